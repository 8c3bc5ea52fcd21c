// The analysis drivers' fixture: the engine started as the program starts it,
// models compiled from text by the real compiler, and helpers that answer the
// Min/Max dialog and fill a Parametric table.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "compiler/SolverCalls.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "solver/MinMax.h"
#include "solver/MinMaxSettings.h"
#include "support/EngineTest.h"
#include "tables/TableStore.h"
#include "solver/analysis/TableRuns.h"
#include "support/TestFolders.h"

namespace ombrel::testing {

// |actual - expected| <= relative * |expected|.
inline ::testing::AssertionResult RelativelyNear(long double actual, long double expected, long double relative) {
  const long double bound = relative * (expected < 0 ? -expected : expected);
  const long double diff = actual > expected ? actual - expected : expected - actual;
  if (diff <= bound) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << static_cast<double>(actual) << " is not within " << static_cast<double>(relative)
                                       << " of " << static_cast<double>(expected);
}

class AnalysisTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
    BatchMode = true;
    InstallTableRunLinks();
    ResetModel();
    TableReverseOrder = UpdateGuessesFlag = false;
    StopOnErrorFlag = false;
  }
  void TearDown() override {
    CompileDriverLinks.minMaxDialog = nullptr;
    MinMaxRunning = MinMaxMode = false;
    UncertaintyMode = UncertaintyTableMode = false;
    StopEngine();
    unsetenv("LC_ALL");
    EngineTest::TearDown();
  }

  static void SetModel(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    MemoryEditor().SetText(text);
  }
  // The Solve command on the model.
  static void Solve(const std::vector<std::string>& lines) {
    SetModel(lines);
    ClearError();
    CompileOnlyMode = false;
    MinMaxRunning = false;
    CompileEquations(false, true);
  }
  // Guess and bounds of the names that begin with `letter`.
  static void Defaults(char letter, Extended guess, Extended lower, Extended upper) {
    TDefaultVarInfoRec& d = DefaultVarInfoTable[static_cast<size_t>(letter - 'A')];
    d.Guess = guess;
    d.Lower = lower;
    d.Upper = upper;
  }
  // A Parametric table of `runs` runs over the named Main variables (the model
  // compiled first, so that they exist); `entered` gives, per run, the
  // entered value of each column or UnsetValue for a cell left to the solve.
  static TTableWindow* MakeTable(int32_t runs, const std::vector<std::string>& names,
                                 const std::vector<std::vector<Extended>>& entered) {
    CompileOnlyMode = true;
    CompileEquations(false, false);
    CompileOnlyMode = false;
    ClearError();
    ParametricColumnVars.assign(1, 0);
    for (const std::string& name : names) ParametricColumnVars.push_back(static_cast<int16_t>(FindVariable(name)));
    ParametricColumnCount = static_cast<int32_t>(names.size());
    TTableWindow* window = SetUpTable(tkParametric, runs, static_cast<int32_t>(names.size()));
    if (!window) return nullptr;
    for (int32_t run = 1; run <= runs && run <= static_cast<int32_t>(entered.size()); ++run) {
      for (size_t c = 0; c < names.size() && c < entered[static_cast<size_t>(run - 1)].size(); ++c) {
        const Extended value = entered[static_cast<size_t>(run - 1)][c];
        if (value != UnsetValue) window->SetmyCell(kShownTable, 0, value, run, static_cast<int32_t>(c) + 1, 1);
      }
    }
    return window;
  }
  static Extended Cell(int32_t run, int32_t column) {
    return FindColumn(TableWindow(tkParametric)->Columns(), column)->Cell(run);
  }
  static uint8_t Entered(int32_t run, int32_t column) {
    return FindColumn(TableWindow(tkParametric)->Columns(), column)->Flag(run);
  }

  static int32_t Number(const std::string& name) { return FindVariable(name); }
  static TVariableRec& Var(const std::string& name) { return MainProgramUnit()->Var(FindVariable(name)); }
  static Extended Value(const std::string& name) {
    const int32_t v = FindVariable(name);
    return MainProgramUnit()->HasVariable(v) ? MainProgramUnit()->Var(v).Value : -12345;
  }

  // The Min/Max command: the dialog chooses `objective` and `independents`
  // with `method`, and the optimisation runs.
  static void Optimise(const std::vector<std::string>& lines, const std::string& objective,
                       const std::vector<std::string>& independents, int16_t method, bool maximize = false) {
    static std::string chosenObjective;
    static std::vector<std::string> chosen;
    chosenObjective = objective;
    chosen = independents;
    MinMaxSettings.Method = method;
    MinMaxSettings.Maximize = maximize;
    CompileDriverLinks.minMaxDialog = [] {
      MinMaxSettings.Objective = static_cast<int16_t>(FindVariable(chosenObjective));
      MinMaxSettings.Count = static_cast<int16_t>(chosen.size());
      for (size_t i = 0; i < chosen.size(); ++i)
        MinMaxSettings.Variables[i] = static_cast<int16_t>(FindVariable(chosen[i]));
      MinMaxMode = true;
      return mrOK;
    };
    SetModel(lines);
    ClearError();
    CompileOnlyMode = false;
    MinMaxRunning = true;
    CompileEquations(false, true);
  }
};

}  // namespace ombrel::testing

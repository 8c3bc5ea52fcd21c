// Hand-made model records for the result windows: a Main program (and more
// units) whose variables and equations are filled field by field, drawn on a
// recording canvas with 7 × 13 pixel characters.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/UnitSettings.h"
#include "results/ResultState.h"
#include "solver/MinMaxSettings.h"
#include "support/EngineTest.h"
#include "support/ModelState.h"
#include "support/RecordingCanvas.h"

namespace ombrel::testing {

// Gives a test a fresh state holding a single unit, Main, that is current and marked as solved.
// State is freed in both SetUp and TearDown, so nothing left by another test can leak in or out.
class ResultsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    FreeModelState();
    ResetResultState();
    UnitSettings = TUnitSettingsRec{};
    MinMaxSettings = TMinMaxSettingsRec{};
    UseRecordingFonts();
    ResultLineHeight = 15;
    ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
    ProgramUnits[0]->Name = "Main";
    ProgramUnits[0]->HasEquations = 1;
    CurrentProgramUnit = main();
    Preferences.ShowLocalVariables = 0;
    SolutionValid = true;
  }
  void TearDown() override {
    FreeModelState();
    ResetResultState();
    EngineTest::TearDown();
  }
  TProgramUnitRec* main() { return ProgramUnits[0].get(); }

  // A variable appended to `unit` and to its display order.
  int32_t AddVar(TProgramUnitRec& unit, const std::string& name, Extended value,
                 TNumberFormat format = {fkAutomatic, 3}, const std::string& units = "") {
    TVariableRec v;
    v.Name = name;
    v.UpperName = name;
    v.Value = value;
    v.DisplayFormat = format;
    v.Units = units;
    v.Status = 1;
    unit.Variables.push_back(v);
    // The count after the append is the new variable's number, the one Var() takes.
    // OrderedVariables is filled from slot 1.
    const int16_t n = unit.VariableCount();
    unit.OrderedVariables[static_cast<size_t>(++unit.OrderedCount)] = n;
    return n;
  }
  // The variable's Value holds what StoreStringValue returns for the text, not the text itself.
  // IsString has to be set as well as the string format.
  int32_t AddString(TProgramUnitRec& unit, const std::string& name, const std::string& text) {
    const int32_t v = AddVar(unit, name, StoreStringValue(text), {fkString, 0});
    unit.Var(v).IsString = 1;
    return v;
  }
  // An equation appended to Main naming the variables given.
  TEquationRec& AddEquation(const std::string& text, int32_t line, int32_t block, const std::vector<int32_t>& vars,
                            Extended rel = 1E-12L, Extended res = 2.5E-3L) {
    auto* e = new TEquationRec;
    e->Text = text;
    e->Line = line;
    e->BlockNumber = block;
    e->RelativeResidual = rel;
    e->Residual = res;
    // The code is a list of references without operators or constants: variables 1 and 3 give
    // tgVariable, 1, tgVariable, 3. That shows which variables an equation uses, but it cannot be
    // evaluated.
    for (int32_t v : vars) {
      e->Code.push_back(tgVariable);
      e->Code.push_back(v);
    }
    (main()->FirstEquation ? main()->LastEquation->Next : main()->FirstEquation) = e;
    // Moved on after the new record is linked, because the link is made through the old last
    // equation.
    main()->LastEquation = e;
    ++main()->EquationCount;
    return *e;
  }
  TProgramUnitRec& AddUnit(const std::string& name, bool subprogram) {
    ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
    TProgramUnitRec& u = *ProgramUnits.back();
    u.Name = name;
    u.UpperName = name;
    u.IsSubprogram = subprogram ? 1 : 0;
    // Main has index 0, so the first unit added gets 1, the number used in names such as "@1\2.T".
    u.UnitIndex = static_cast<int16_t>(ProgramUnits.size() - 1);
    u.WasCalled = 1;
    u.HasEquations = 1;
    return u;
  }

  RecordingCanvas canvas;
};

}  // namespace ombrel::testing

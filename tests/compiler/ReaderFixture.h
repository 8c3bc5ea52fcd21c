// A model read from the in-memory Equations editor, with the solver's calls
// replaced by stand-ins that record what they were asked.
#pragma once

#include <string>
#include <vector>

#include "CompilerFixture.h"
#include "compiler/CompileDriver.h"
#include "compiler/CompileProgress.h"
#include "compiler/DiagramInputs.h"
#include "compiler/Directives.h"
#include "compiler/SolverCalls.h"
#include "compiler/SourceReader.h"
#include "compiler/StatementStages.h"
#include "core/TableStoreLink.h"
#include "core/WarningsList.h"
#include "solver/SolverLinks.h"
#include "support/ReaderState.h"

namespace ombrel::testing {

// What the solver stand-ins were asked, in order.
struct TSolverRecord {
  std::vector<std::string> calls;
  std::vector<std::string> solvedAtOnce;  // texts given to solveOneUnknown
  int32_t failSolveWith = 0;              // ErrorNumber the block solve leaves
};
inline TSolverRecord Solver;

// An editor that also remembers the ranges it was asked to colour.
class TColouringEditor : public TTextEditor {
 public:
  struct TRange {
    int32_t first, last, kind;
  };
  void ColorRange(int32_t first, int32_t last, int32_t kind) override { ranges.push_back({first, last, kind}); }
  std::vector<TRange> ranges;
};

class ReaderTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    Solver = {};
    SolverCalls.solveSingleUnknownEquations = [](bool check) {
      Solver.calls.push_back(check ? "single(check)" : "single");
    };
    SolverCalls.solveOneUnknown = [](TEquationRec* eq, TEquationRec*, bool& solved, int32_t&, bool) {
      solved = false;
      Solver.solvedAtOnce.push_back(eq->Text);
    };
    SolverCalls.checkAllGuessBounds = [] { Solver.calls.push_back("bounds"); };
    SolverCalls.blockEquations = [] { Solver.calls.push_back("block"); };
    SolverCalls.solveAllBlocks = [] {
      Solver.calls.push_back("solve");
      ErrorNumber = Solver.failSolveWith;
    };
    SolverCalls.checkResiduals = [](bool quiet) {
      Solver.calls.push_back(quiet ? "residuals(quiet)" : "residuals");
      SolutionValid = true;
    };
    SolverCalls.checkMinMaxProblem = nullptr;
    SolverCalls.findMinMax = nullptr;
    ResetReaderState();
    RegisterEquationsEditor(&editor_);
  }
  void TearDown() override {
    RegisterEquationsEditor(nullptr);
    ResetReaderState();
    SolverCalls = DefaultSolverCalls;
    CompilerTest::TearDown();
  }

  static void ResetReaderState() { ResetReaderProgramState(); }

  // The Equations text: the lines joined by CR LF.
  void SetText(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    editor_.SetText(text);
  }

  // Reads the text once, as Check/Format does without its summary.
  void Read() {
    CompileOnlyMode = true;
    CompileEquations(false, false);
  }

  // The texts of the main program's equations, each followed by "@" and its line.
  static std::vector<std::string> Statements() {
    std::vector<std::string> out;
    for (const TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next)
      out.push_back(eq->Text + "@" + std::to_string(eq->Line));
    return out;
  }

  TColouringEditor editor_;
};

}  // namespace ombrel::testing

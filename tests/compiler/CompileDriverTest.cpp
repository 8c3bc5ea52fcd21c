#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReaderFixture.h"

namespace ombrel {
namespace {

using testing::ReaderTest;
using testing::Solver;

class CompileDriverTest : public ReaderTest {
 protected:
  // Solve: compile and hand a square model to the solver.
  void Solve() {
    CompileOnlyMode = false;
    CompileEquations(false, false);
  }
  // v1 = v2 + 1 ... v9 = v10 + 1: 9 equations in 10 variables.
  void SetUnderspecified() {
    std::vector<std::string> lines;
    // Each equation holds two unknowns, so none can be settled while it is read, and the chain
    // keeps exactly one degree of freedom (10 - 9).
    for (int i = 1; i <= 9; ++i) lines.push_back("v" + std::to_string(i) + " = v" + std::to_string(i + 1) + " + 1");
    SetText(lines);
  }
};

TEST_F(CompileDriverTest, SquareModelGoesToTheSolverInOrder) {
  SetText({"x + y = 3", "x - y = 1"});
  Solve();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Solver.calls,
            (std::vector<std::string>{"single(check)", "bounds", "block", "solve", "residuals"}));
  EXPECT_EQ(DegreesOfFreedom, 0);
  EXPECT_TRUE(CompiledCurrent);
  EXPECT_TRUE(SolutionValid);
  EXPECT_TRUE(shown().empty());
}

TEST_F(CompileDriverTest, SolveReachesTheRealSolver) {
  // Puts the real solver functions in place of the recording ones, so this test checks values and
  // not Solver.calls.
  SolverCalls = DefaultSolverCalls;
  // New variables take their start from this table; a guess of 1 and open bounds keep the
  // hand-calculated results within reach.
  for (TDefaultVarInfoRec& d : DefaultVarInfoTable) {
    d.Guess = 1;
    d.Lower = -InfinityValue;
    d.Upper = InfinityValue;
  }
  BatchMode = true;
  // By hand: x = (3 + 1) / 2 = 2, y = 3 - x = 1, z = x * y + 0.5 = 2.5 (solved as it is read).
  SetText({"x + y = 3", "x - y = 1", "z = x*y + 0.5", "w = 4 {one unknown, solved when read}", "v = w/8"});
  Solve();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(Variable("x").Value), 2.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(Variable("y").Value), 1.0, 1e-9);
  EXPECT_NEAR(static_cast<double>(Variable("z").Value), 2.5, 1e-9);
  EXPECT_NEAR(static_cast<double>(Variable("v").Value), 0.5, 1e-12);
  EXPECT_TRUE(SolutionValid);
  EXPECT_TRUE(CompiledCurrent);
}

// Each equation has a single unknown and is settled while it is read. Nothing is left for bounds,
// block or solve, yet the residuals are still calculated.
TEST_F(CompileDriverTest, ModelWithoutUnknownsNeedsNoBlocks) {
  SetText({"x = 2", "y = 3"});
  Solve();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Solver.calls, (std::vector<std::string>{"single(check)", "residuals"}));
}

TEST_F(CompileDriverTest, BlockFailureOffersVariableInformationAndEndsSilently) {
  static int shownInfo = 0;
  // The initializer of a static runs only once per process, so the counter is set back here for a
  // repeated run. It is static because a lambda without captures can still reach it.
  shownInfo = 0;
  CompileDriverLinks.showBlockVariableInfo = [] { ++shownInfo; };
  Solver.failSolveWith = 57;
  platform().answers = {mrYes};
  SetText({"x + y = 3", "x - y = 1"});
  Solve();
  // The Yes answer opens the variable information and turns error 57 into a cancellation, which is
  // why the one question stays the only message.
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akErrorYesNo);
  EXPECT_EQ(shown()[0].text, GetMessageText(57));
  EXPECT_EQ(shownInfo, 1);
  EXPECT_FALSE(CompiledCurrent);
  EXPECT_FALSE(SolutionValid);
}

TEST_F(CompileDriverTest, UnderspecifiedModelShowsTheSummaryAndOffersTheDebugWindow) {
  static TProgramUnitRec* debugged = nullptr;
  struct Case {
    TModalResult answer;
    bool compiled;
  };
  // No drops the equations and leaves the model uncompiled; Yes keeps them, runs the block step
  // and hands the main unit to the debug window. Neither answer counts as an error.
  for (const Case c : {Case{mrNo, false}, Case{mrYes, true}}) {
    SCOPED_TRACE(c.answer);
    // Model, messages and recorded calls are all cleared, or the second case would find the
    // equations, the message and the "single(check)" of the first.
    ForgetModel();
    platform().shown.clear();
    Solver = {};
    debugged = nullptr;
    SolverLinks.showDebugWindow = [](TProgramUnitRec* unit, bool) { debugged = unit; };
    platform().answers = {c.answer};
    SetUnderspecified();
    Solve();
    EXPECT_EQ(ErrorNumber, 0);
    ASSERT_EQ(shown().size(), 1u);
    const std::string& text = shown()[0].text;
    EXPECT_EQ(shown()[0].kind, akErrorYesNo);
    // rfind with position 0 can match only at the very start, so this is a prefix test; the rest
    // of the summary is left open.
    EXPECT_EQ(text.rfind("There are 9 equations and 10 variables.", 0), 0u) << text;
    const std::string ask = GetMessageText(47);
    EXPECT_EQ(ask, " Show Debug information?");
    EXPECT_EQ(text.substr(text.size() - ask.size()), ask);
    EXPECT_EQ(CompiledCurrent, c.compiled);
    EXPECT_EQ(debugged, c.compiled ? MainProgramUnit() : nullptr);
    EXPECT_EQ(MainProgramUnit()->FirstEquation != nullptr, c.compiled);
    const std::vector<std::string> calls =
        c.compiled ? std::vector<std::string>{"single(check)", "block"} : std::vector<std::string>{"single(check)"};
    EXPECT_EQ(Solver.calls, calls);
  }
}

TEST_F(CompileDriverTest, UnderspecifiedModelInBatchModeLeavesTheSummary) {
  BatchMode = true;
  SetUnderspecified();
  Solve();
  // No question can be answered in batch mode, so the summary travels as the error text and no
  // dialog appears.
  EXPECT_EQ(ErrorNumber, kErrFreeText);
  EXPECT_EQ(ErrorText.rfind("There are 9 equations and 10 variables.", 0), 0u);
  EXPECT_TRUE(shown().empty());
}

TEST_F(CompileDriverTest, CheckShowsTheSummaryWithoutSolving) {
  SetText({"x + y = 3", "x - y = 1"});
  CompileOnlyMode = true;
  CompileEquations(true, false);
  EXPECT_EQ(ErrorNumber, 0);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akInfoOK);
  EXPECT_EQ(shown()[0].text.rfind("There are 2 equations and 2 variables.", 0), 0u);
  EXPECT_TRUE(Solver.calls.empty());
  EXPECT_TRUE(CompiledCurrent);
}

TEST_F(CompileDriverTest, TheCheckSummaryTellsHowLongTheCompileTook) {
  // Every statement pumps the messages once; this clock moves 400 ms a pump
  // and wraps during the compile.
  class TickingPlatform : public THeadlessPlatform {
   public:
    uint32_t TickCount() override { return now; }
    void PumpMessages() override { now += 400; }
    // 512 ms before the 32-bit wrap. Three statements pump three times, so the clock reads 288
    // after the second pump and 688 after the third; only an unsigned difference still gives 1200
    // ms, the 1.2 sec expected below.
    uint32_t now = 0xFFFFFE00u;
  } ticking;
  InstallPlatform(&ticking);
  SetText({"x + y = 3", "x - y = 1", "z = 2"});
  CompileOnlyMode = true;
  CompileEquations(true, false);
  EXPECT_EQ(ErrorNumber, 0);
  // Messages go to the platform installed at the time, so they are looked up in this object and
  // not through shown().
  ASSERT_EQ(ticking.shown.size(), 1u);
  const std::string& text = ticking.shown[0].text;
  EXPECT_EQ(text.substr(text.find("Compilation")), "Compilation time: 1.2 sec") << text;
}

TEST_F(CompileDriverTest, TheCalculationTimeLeavesOutTheWaitForContinue) {
  // The progress window takes the end before it waits; the wait (8 s here)
  // is not calculation time.
  static uint32_t* clock = nullptr;
  clock = &now;
  SolverCalls.solveAllBlocks = [] {
    *clock += 7;
    CalcEndTicks = *clock;
    // Tells the driver that the end is already taken. Without it the end would be read after the
    // wait and the difference would be 8007 instead of 7.
    CalcEndRecorded = true;
    *clock += 8000;
  };
  SetText({"x + y = 3", "x - y = 1"});
  Solve();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(CalcEndTicks - CalcStartTick, 7u);

  // Without a window nothing is taken early: the end is when the solve returned.
  SolverCalls.solveAllBlocks = [] { *clock += 7; };
  CompiledCurrent = false;
  Solve();
  // This also proves that the first run's CalcEndRecorded does not carry over: a kept end would
  // lie 8000 ms before the new start.
  EXPECT_EQ(CalcEndTicks - CalcStartTick, 7u);
}

TEST_F(CompileDriverTest, TheSummaryCountsOnlyTheVariablesOfTheCurrentText) {
  SetText({"a + b = 3", "a - b = 1", "c = a + b", "d = c", "e = d", "f = e"});
  Solve();
  ASSERT_EQ(ErrorNumber, 0);
  // The text replaced by three equations in four variables, two of them new.
  SetText({"a + x = 3", "a - y = 1", "b = x + y"});
  CompileOnlyMode = true;
  CompileEquations(true, false);
  ASSERT_EQ(shown().size(), 1u);
  // a and b survive from the first text, x and y are new. Counting the leftover c, d, e and f as
  // well would give 8 variables.
  EXPECT_EQ(shown()[0].text.rfind("There are 3 equations and 4 variables.", 0), 0u) << shown()[0].text;
}

TEST_F(CompileDriverTest, EnsureCompiledCompilesOnlyAfterAChange) {
  static int reads = 0;
  reads = 0;
  // The directive stage sees each statement once, so it serves as a read counter; returning false
  // passes the statement on to be compiled as an equation.
  StatementStages[ssDirective] = [](std::string&) {
    ++reads;
    return false;
  };
  SetText({"x + y = 3", "x - y = 1"});
  EnsureCompiled(true);
  EXPECT_EQ(reads, 2);
  EXPECT_TRUE(CompiledCurrent);
  EnsureCompiled(true);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(CurrentProgramUnit, MainProgramUnit());
  EXPECT_TRUE(Solver.calls.empty()) << "a clean compile leaves nothing to prepare";
  CompiledCurrent = false;
  EnsureCompiled(true);
  EXPECT_EQ(reads, 4);
}

TEST_F(CompileDriverTest, EnsureCompiledMarksParametricColumnsUsed) {
  static int32_t column = 0;
  CompileDriverLinks.parametricColumnVariables = [](std::vector<int32_t>& v) {
    v = {column};
    return true;
  };
  column = Add("p");
  SetText({"x = 2"});
  EnsureCompiled(true);
  // No equation mentions p, so only its place in the column list can have raised its status.
  EXPECT_GT(Variable("p").Status, 0);
}

// A compile progress window whose input a test scripts.
class StandInProgress : public TCompileProgressView {
 public:
  void Show() override { ++shows; }
  void Hide() override { ++hides; }
  void ShowLineNumber(int32_t n) override { lines.push_back(n); }
  // Input is delivered only while exactly two line numbers have been shown, the opening 0 and the
  // first one after it, so an abort falls in the middle of the text.
  TCompileInput TakeInput() override { return lines.size() == 2 ? input : TCompileInput::None; }
  int shows = 0, hides = 0;
  std::vector<int32_t> lines;
  TCompileInput input = TCompileInput::None;
};

TEST_F(CompileDriverTest, CompileProgressShowsLinesAndAborts) {
  struct Case {
    TCompileInput input;
    int32_t error;
    bool thirdRead;
  };
  // Shift alone must not stop the compile, while another key or a click on the abort button
  // cancels it before c is read.
  const Case cases[] = {
      {TCompileInput::ShiftKey, 0, true},
      {TCompileInput::KeyPress, kErrCancelled, false},
      {TCompileInput::AbortClick, kErrCancelled, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.input));
    ForgetModel();
    StandInProgress view;
    view.input = c.input;
    RegisterCompileProgressView(&view);
    SetText({"a = 1", "", "b = 2", "c = 3"});
    Read();
    // The view lives for one pass of the loop, so its pointer is withdrawn before it goes out of
    // scope.
    RegisterCompileProgressView(nullptr);
    EXPECT_EQ(ErrorNumber, c.error);
    EXPECT_EQ(view.shows, 1);
    EXPECT_EQ(view.hides, 1);
    EXPECT_EQ(view.lines.front(), 0);
    EXPECT_EQ(view.lines[1], 1);
    EXPECT_EQ(VariableNumber("c") != 0, c.thirdRead);
    EXPECT_TRUE(shown().empty()) << "an abort shows no message";
  }
}

TEST_F(CompileDriverTest, AHiddenStartShowsAndChecksNothing) {
  StandInProgress view;
  view.input = TCompileInput::KeyPress;
  RegisterCompileProgressView(&view);
  HiddenStart = true;
  SetText({"a = 1", "b = 2", "c = 3"});
  Read();
  // The flag is global and is put back before the checks, so later compiles show their progress
  // again.
  HiddenStart = false;
  RegisterCompileProgressView(nullptr);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(view.shows, 0);
  EXPECT_TRUE(view.lines.empty());
  EXPECT_NE(VariableNumber("c"), 0);
}

TEST_F(CompileDriverTest, AbortWithoutAWindowStillStopsTheCompile) {
  // Any part of the program may ask for the abort while messages are pumped;
  // this clock lets every statement pump.
  class AbortingPlatform : public THeadlessPlatform {
    // Every query of the clock moves it a full update interval on, so the pump is always due.
    uint32_t TickCount() override { return now += TCompiling::kUpdateInterval; }
    void PumpMessages() override {
      if (++pumps == 2) AbortRequested = true;
    }
    uint32_t now = 0;
  } aborting;
  InstallPlatform(&aborting);
  BatchMode = true;
  SetText({"a = 1", "b = 2", "c = 3"});
  Read();
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  // The abort comes with the second pump, and b is still unknown: the request is honoured before
  // the second statement is compiled.
  EXPECT_EQ(VariableNumber("b"), 0);
}

TEST_F(CompileDriverTest, AFastReadPumpsAndReadsTheKeysOncePerInterval) {
  // Both cost a round trip to a real display: 200 statements read within one
  // interval pump once and ask for the Ctrl key once.
  class CountingPlatform : public THeadlessPlatform {
   public:
    // A clock that stands still keeps all 200 statements in one interval; the single pump and key
    // read expected below come from the first check being due at once.
    uint32_t TickCount() override { return 5000; }
    bool KeyDown(TKey key) override {
      if (key == TKey::Ctrl) ++ctrlReads;
      return false;
    }
    int ctrlReads = 0;
  } counting;
  InstallPlatform(&counting);
  std::vector<std::string> lines;
  for (int i = 1; i <= 200; ++i) lines.push_back("2*x" + std::to_string(i) + " = " + std::to_string(i));
  SetText(lines);
  Read();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NE(VariableNumber("x200"), 0);
  EXPECT_EQ(counting.pumps, 1);
  EXPECT_EQ(counting.ctrlReads, 1);
}

TEST_F(CompileDriverTest, MinMaxDialogCancelLeavesNoSolution) {
  static int found = 0;
  found = 0;
  // Accepts the problem only when the call is not for a table, as in this run.
  SolverCalls.checkMinMaxProblem = [](bool table) { return !table; };
  SolverCalls.findMinMax = [] { ++found; };
  CompileDriverLinks.minMaxDialog = [] { return mrCancel; };
  MinMaxRunning = true;
  SetText({"y = x^2 + 1"});
  Solve();
  // One equation in x and y leaves one degree of freedom, the one the minimum search would use.
  // Cancelling the dialog must skip the search.
  EXPECT_EQ(DegreesOfFreedom, 1);
  EXPECT_FALSE(SolutionValid);
  EXPECT_EQ(found, 0);

  CompileDriverLinks.minMaxDialog = [] { return mrOK; };
  CompiledCurrent = false;
  Solve();
  EXPECT_EQ(found, 1);
  EXPECT_EQ(Solver.calls.back(), "residuals");
}

// $DOLAST is recognised by a stand-in for the directive stage.
bool DoLastDirective(std::string& s) {
  // True marks the line as consumed, so it is not compiled as an equation; the collecting flag
  // makes the reader store the following lines until $ENDDOLAST.
  if (s != "$DOLAST") return false;
  DoLastPresent = DoLastCollecting = true;
  return true;
}

TEST_F(CompileDriverTest, DoLastBlockIsReadAfterTheSolutionWithTheVariablesFixed) {
  StatementStages[ssDirective] = DoLastDirective;
  SetText({"x + z = 2", "z = 1", "$DOLAST", "y = x + 1", "$ENDDOLAST"});
  Solve();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Statements(), std::vector<std::string>{"y=x+1@1"});
  // x keeps its solved value as a fixed one, which leaves y as the only unknown of the second
  // pass. That pass runs the full sequence of solver steps again.
  EXPECT_EQ(Variable("x").Status, -1);
  EXPECT_GT(Variable("y").Status, 0);
  EXPECT_EQ(Solver.calls, (std::vector<std::string>{"single(check)", "bounds", "block", "solve", "residuals",
                                                    "single(check)", "bounds", "block", "solve", "residuals"}));
  EXPECT_TRUE(DoLastList.empty());
}

TEST_F(CompileDriverTest, DoLastBlockMustBeClosed) {
  StatementStages[ssDirective] = DoLastDirective;
  SetText({"x = 1", "$DOLAST", "y = 2"});
  Solve();
  // The text ends while lines are still being collected; the compile fails with one message and
  // the model does not count as compiled, although x = 1 was valid.
  EXPECT_EQ(ErrorNumber, 701);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, GetMessageText(701));
  EXPECT_FALSE(CompiledCurrent);
}

}  // namespace
}  // namespace ombrel

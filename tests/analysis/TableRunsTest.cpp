// The parametric table run loop on small models whose runs are worked by hand.
#include <algorithm>
#include <cmath>

#include "AnalysisFixture.h"

namespace ombrel {
namespace {

using testing::AnalysisTest;

constexpr Extended U = UnsetValue;

class TableRunsTest : public AnalysisTest {
 protected:
  void Run(int32_t first, int32_t last) {
    TableFirstRun = first;
    TableLastRun = last;
    SolveTable();
  }
};

TEST_F(TableRunsTest, FiveRunsOfASquareFillTheResultsInEitherOrder) {
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "forward");
    ResetModel();
    Defaults('Y', 1, -1e10L, 1e10L);
    SetModel({"y = x^2"});
    ASSERT_NE(MakeTable(5, {"x", "y"}, {{1, U}, {2, U}, {3, U}, {-4, U}, {0.5L, U}}), nullptr);
    TableReverseOrder = reverse;
    Run(1, 5);
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    const Extended expected[] = {1, 4, 9, 16, 0.25L};
    for (int32_t run = 1; run <= 5; ++run) {
      EXPECT_NEAR(static_cast<double>(Cell(run, 2)), static_cast<double>(expected[run - 1]), 1e-9) << run;
      EXPECT_EQ(Entered(run, 2), 0) << "a result is no entered value";
      EXPECT_EQ(Entered(run, 1), 1);
    }
    EXPECT_TRUE(LastTableRunLists().Errors.empty());
  }
}

// u + v = x, u - v = w is one block of two. With one pattern of entered
// cells it is blocked once; in reverse order the first run solved is not the
// range's first, so every run blocks; so does a range whose patterns differ
// (run 3 enters y where the others enter z).
TEST_F(TableRunsTest, OnePatternOfEnteredCellsBlocksOnce) {
  struct Case {
    bool reverse;
    std::vector<std::vector<Extended>> cells;
    int32_t blockings;
  } cases[] = {
      {false, {{3, 1, U, 2}, {5, 1, U, 2}, {7, 1, U, 2}}, 1},
      {true, {{3, 1, U, 2}, {5, 1, U, 2}, {7, 1, U, 2}}, 3},
      {false, {{3, 1, U, 2}, {5, 1, U, 2}, {7, 1, 4, U}}, 3},
  };
  for (const Case& c : cases) {
    ResetModel();
    SetModel({"u + v = x", "u - v = w", "y = z"});
    MakeTable(3, {"x", "w", "y", "z", "u"}, c.cells);
    TableReverseOrder = c.reverse;
    Run(1, 3);
    ASSERT_EQ(ErrorNumber, 0);
    EXPECT_EQ(LastTableBlockings(), c.blockings);
    EXPECT_NEAR(static_cast<double>(Cell(2, 5)), 3, 1e-12) << "u = (x + w) / 2";
    EXPECT_NEAR(static_cast<double>(Cell(3, 5)), 4, 1e-12);
  }
}

// Each run of y^3 = x starts from the last run's y with "Update guess
// values"; the guesses are those from before afterwards.
TEST_F(TableRunsTest, UpdateGuessesStartsEachRunFromTheLastAndRestoresThem) {
  Defaults('Y', 1, 0.001L, 1e10L);
  SetModel({"y^3 = x"});
  MakeTable(3, {"x", "y"}, {{8, U}, {27, U}, {64, U}});
  UpdateGuessesFlag = true;
  Run(1, 3);
  ASSERT_EQ(ErrorNumber, 0);
  // To the one-unknown solver's tolerance.
  EXPECT_NEAR(static_cast<double>(Cell(1, 2)), 2, 1e-5);
  EXPECT_NEAR(static_cast<double>(Cell(3, 2)), 4, 1e-5);
  EXPECT_EQ(Var("y").Guess, 1) << "the guess from before the table solve";
}

// Run 3 enters y, which an equation also sets: message 44 for that run, the
// others solve, and the end reports "One or more errors occurred in runs 3 .".
TEST_F(TableRunsTest, AVariableSetInTheTableAndTheEquationsFailsItsRunOnly) {
  BatchMode = false;
  SetModel({"y = 2*x", "z = 5"});
  MakeTable(4, {"x", "y", "z"}, {{1, U, U}, {2, U, U}, {3, U, 7}, {4, U, U}});
  Run(1, 4);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(LastTableRunLists().Errors, "3 ");
  EXPECT_NEAR(static_cast<double>(Cell(4, 2)), 8, 1e-12);
  EXPECT_NEAR(static_cast<double>(Cell(2, 2)), 4, 1e-12);
  EXPECT_EQ(Cell(3, 2), UnsetValue) << "the failed run's results are emptied";
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "One or more errors occurred in runs 3 .");
}

TEST_F(TableRunsTest, StopIfErrorEndsTheTableAtTheFailingRun) {
  BatchMode = false;
  SetModel({"y = 2*x", "z = 5"});
  MakeTable(4, {"x", "y", "z"}, {{1, U, U}, {2, U, 7}, {3, U, U}, {4, U, U}});
  StopOnErrorFlag = true;
  Run(1, 4);
  EXPECT_NEAR(static_cast<double>(Cell(1, 2)), 2, 1e-12);
  EXPECT_EQ(Cell(3, 2), UnsetValue) << "not reached";
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "Run 2: z is set to a value in the worksheet and in run 2 of the Parametric Table.");
}

// y^2 = x with y kept within 1..10: at x = 0.5 the iteration stops on the
// lower bound with a residual of 0.5. That run keeps its stored results and
// is named in message 46; the others solve.
TEST_F(TableRunsTest, ConstrainedRunsAreNamedInMessage46) {
  BatchMode = false;
  Defaults('Y', 2, 1, 10);
  SetModel({"y^2 + 0*z = x", "z = y"});
  MakeTable(3, {"x", "y"}, {{4, U}, {0.5L, U}, {9, U}});
  Run(1, 3);
  EXPECT_EQ(ErrorNumber, 0);
  // To the Newton solver's tolerance.
  EXPECT_NEAR(static_cast<double>(Cell(1, 2)), 2, 1e-6);
  EXPECT_NEAR(static_cast<double>(Cell(3, 2)), 3, 1e-6);
  EXPECT_NEAR(static_cast<double>(Cell(2, 2)), 1, 1e-6) << "the constrained run keeps its results";
  EXPECT_EQ(LastTableRunLists().Constrained, "2 ");
  EXPECT_TRUE(LastTableRunLists().Errors.empty());
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text,
            "One or more equations in run(s) 2  were constrained and thereby not solved to within the specified "
            "tolerance. ");
}

TEST_F(TableRunsTest, DoLastRefusesTheTableOnce) {
  BatchMode = false;
  SetModel({"y = 2*x", "$DOLAST", "z = y", "$END"});
  MakeTable(2, {"x", "y"}, {{1, U}, {2, U}});
  Run(1, 2);
  EXPECT_TRUE(TableSolveRefused);
  int count = 0;
  for (const auto& box : shown())
    count += box.text == "The $DOLAST directive cannot currently be used with the Parametric Table.  Sorry...";
  EXPECT_EQ(count, 1);
  EXPECT_EQ(Cell(1, 2), UnsetValue);
}

TEST_F(TableRunsTest, ARunThatIsNotSquareIsError1000) {
  SetModel({"y = 2*x + w"});
  MakeTable(2, {"x", "y", "w"}, {{1, U, 1}, {2, U, U}});
  Run(1, 2);
  EXPECT_EQ(LastTableRunLists().Errors, "2 ") << "listed like any other error";
  StopOnErrorFlag = true;
  Run(1, 2);
  EXPECT_EQ(ErrorNumber, kErrFreeText) << "batch mode keeps the error for the caller";
  EXPECT_EQ(ErrorText.rfind("Error in Run 2: ", 0), 0u) << ErrorText;
  EXPECT_NEAR(static_cast<double>(Cell(1, 2)), 3, 1e-12);
}

// A column whose variable takes no part in the equations keeps its values.
TEST_F(TableRunsTest, AColumnOutsideTheEquationsKeepsItsValues) {
  SetModel({"y = 2*x", "unused_ = 0"});
  MakeTable(2, {"x", "y"}, {{1, U}, {2, U}});
  Run(2, 2);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Cell(1, 2), UnsetValue) << "only run 2 was solved";
  EXPECT_NEAR(static_cast<double>(Cell(2, 2)), 4, 1e-12);
}

}  // namespace
}  // namespace ombrel

#include "solver/analysis/SolveTableDialog.h"

namespace ombrel {
namespace {

class SolveTableDialogTest : public testing::AnalysisTest {};

TEST_F(SolveTableDialogTest, OKSolvesTheChosenRunsAndRecordsTheMacroLine) {
  SetModel({"y = 3*x"});
  MakeTable(5, {"x", "y"}, {{1, U}, {2, U}, {3, U}, {4, U}, {5, U}});
  TSolveTableDlg dialog;
  dialog.FormCreate();
  dialog.FormActivate();
  EXPECT_FALSE(dialog.TableBoxEnabled) << "one table: the chooser shows it, disabled";
  ASSERT_EQ(dialog.TableItems.size(), 2u);
  EXPECT_EQ(dialog.TableIndex, 1);
  MacroRecording = true;
  RecordedMacroLines().clear();
  TableSolveLinks.askSaveAppend = [](const std::string& caption, std::string& file, bool& append) {
    EXPECT_EQ(caption, "Save Parametric Table Results in File");
    file = "results.txt";
    append = true;
    return true;
  };
  dialog.SpinFirst = 1;
  dialog.SpinLast = 5;
  EXPECT_EQ(dialog.FormKeyDownEnter(), mrOK) << "Enter acts as OK";
  MacroRecording = false;
  TableSolveLinks.askSaveAppend = nullptr;
  ASSERT_FALSE(RecordedMacroLines().empty());
  EXPECT_EQ(RecordedMacroLines().front(), "SolveTable '" + dialog.TableItems[1] + "' Rows=1..5");
  EXPECT_EQ(dialog.TableItems[1], "Table 1");
  ASSERT_EQ(RecordedMacroLines().size(), 2u) << "the table's results are saved by the next line";
  EXPECT_EQ(RecordedMacroLines()[1], "SaveTable results.txt  /APPEND");
  for (int32_t run = 1; run <= 5; ++run) EXPECT_NEAR(static_cast<double>(Cell(run, 2)), 3.0 * run, 1e-12);
  dialog.FormDestroy();
  EXPECT_FALSE(SolveTableDialogOpen);
}

TEST_F(SolveTableDialogTest, LastRunBelowFirstSolvesExactlyTheFirst) {
  SetModel({"y = 3*x"});
  MakeTable(5, {"x", "y"}, {{1, U}, {2, U}, {3, U}, {4, U}, {5, U}});
  TSolveTableDlg dialog;
  dialog.FormCreate();
  dialog.FormActivate();
  dialog.SpinFirst = 3;
  dialog.SpinLast = 2;
  EXPECT_EQ(dialog.OKBtnClick(), mrOK);
  EXPECT_EQ(TableFirstRun, 3);
  EXPECT_EQ(TableLastRun, 3);
  EXPECT_NEAR(static_cast<double>(Cell(3, 2)), 9, 1e-12);
  EXPECT_EQ(Cell(2, 2), UnsetValue);
  EXPECT_EQ(Cell(4, 2), UnsetValue);
}

// A first run given by a variable whose value is 0: with warnings off the
// table is solved from run 1 without a message; with them on, No keeps the
// dialog open and nothing is solved.
TEST_F(SolveTableDialogTest, ARunVariableOutsideTheTable) {
  SetModel({"y = 3*x", "start = 0"});
  MakeTable(3, {"x", "y"}, {{1, U}, {2, U}, {3, U}});
  SetModel({"y = 3*x", "start = 0"});
  CompileOnlyMode = true;
  CompileEquations(false, false);
  CompileOnlyMode = false;
  Var("start").Value = 0;
  TSolveTableDlg dialog;
  dialog.FormCreate();
  dialog.FormActivate();
  const auto found = std::find(dialog.VarListItems.begin(), dialog.VarListItems.end(), Number("start"));
  ASSERT_NE(found, dialog.VarListItems.end());
  dialog.FirstRunVarClick(TSolveTableDlg::kRunChoiceVariable);
  dialog.FirstVarIndex = static_cast<int32_t>(found - dialog.VarListItems.begin());

  Preferences.DisplayWarnings = 1;
  platform().answers = {mrNo};
  EXPECT_EQ(dialog.OKBtnClick(), mrNone);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text,
            "The value of start must be between 1 and 3.  Its current value is 0.  Continue with default value?");
  EXPECT_EQ(Cell(1, 2), UnsetValue);

  Preferences.DisplayWarnings = 0;
  const size_t boxes = shown().size();
  dialog.SpinLast = 3;
  EXPECT_EQ(dialog.OKBtnClick(), mrOK);
  EXPECT_EQ(shown().size(), boxes);
  EXPECT_EQ(TableFirstRun, 1);
  EXPECT_NEAR(static_cast<double>(Cell(1, 2)), 3, 1e-12);
  EXPECT_EQ(TableWindow(tkParametric)->FirstRunVariable, Number("start"));
}

}  // namespace
}  // namespace ombrel

#include "solver/Uncertainty.h"
#include "solver/UncertaintySettings.h"

namespace ombrel {
namespace {

class TableAnalysisTest : public testing::AnalysisTest {};

// Uncertainty Propagation Table over Y = X1 + 2 X2 with X1 relative 0.1 and X2
// absolute 0.5: U_Y = sqrt((0.1 X1)^2 + 1) per run, worked by hand.
TEST_F(TableAnalysisTest, EachRunGetsItsUncertainties) {
  UncertaintyMode = UncertaintyTableMode = true;
  SetModel({"Y = X1 + 2*X2"});
  MakeTable(3, {"X1", "X2", "Y"}, {{10, 1, U}, {20, 1, U}, {0, 1, U}});
  Var("X1").Uncertainty = 0.1L;
  Var("X1").RelativeUncertaintyFlag = 1;
  Var("X2").Uncertainty = 0.5L;
  TableFirstRun = 1;
  TableLastRun = 3;
  TUncertDlg dialog;
  dialog.TableMode = true;
  dialog.FormActivate();
  EXPECT_EQ(dialog.TableItems, std::vector<std::string>{"Table 1"});
  EXPECT_FALSE(dialog.TableBoxEnabled);
  ASSERT_EQ(dialog.CalculatedItems.size(), 1u);
  ASSERT_EQ(dialog.MeasuredItems.size(), 2u);
  dialog.ListBox1Click(0);
  dialog.MeasuredSelected = {true, true};
  dialog.LastRun = 3;
  ASSERT_EQ(dialog.OKClick(), mrOK);
  SolveTable();
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  const TColumnRec* y = FindColumn(TableWindow(tkParametric)->Columns(), 3);
  const TColumnRec* x1 = FindColumn(TableWindow(tkParametric)->Columns(), 1);
  ASSERT_GE(y->UncertaintyValues.size(), 3u);
  const double expected[] = {std::sqrt(2.0), std::sqrt(5.0), 1.0};
  for (int run = 1; run <= 3; ++run) {
    EXPECT_NEAR(static_cast<double>(y->UncertaintyValues[static_cast<size_t>(run - 1)]), expected[run - 1], 1e-8) << run;
    EXPECT_NEAR(static_cast<double>(Cell(run, 3)), run == 1 ? 12 : run == 2 ? 22 : 2, 1e-12);
  }
  EXPECT_NEAR(static_cast<double>(x1->UncertaintyValues[1]), 2, 1e-12) << "0.1 of 20, made absolute";
}

// Min/Max Table: f = (x - a)^2 + 1 with a entered per run; each run's
// optimum is x = a, f = 1.
TEST_F(TableAnalysisTest, EachRunIsOptimised) {
  Defaults('X', 5, -10, 10);
  SetModel({"f = (x - a)^2 + 1"});
  MakeTable(3, {"a", "x", "f"}, {{-2, U, U}, {3, U, U}, {7, U, U}});
  MinMaxSettings.Objective = static_cast<int16_t>(Number("f"));
  MinMaxSettings.Count = 1;
  MinMaxSettings.Variables[0] = static_cast<int16_t>(Number("x"));
  MinMaxSettings.Method = 2;
  MinMaxMode = true;
  TableFirstRun = 1;
  TableLastRun = 3;
  SolveTable();
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  const double a[] = {-2, 3, 7};
  for (int run = 1; run <= 3; ++run) {
    EXPECT_NEAR(static_cast<double>(Cell(run, 2)), a[run - 1], 1e-3) << run;
    EXPECT_NEAR(static_cast<double>(Cell(run, 3)), 1, 1e-6) << run;
  }
  EXPECT_EQ(Var("x").Guess, 5) << "guesses restored";
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

class TableIntegralTest : public testing::AnalysisTest {};

// F = Integral(y, x) over the runs, y = 2x at x = 0, 1, 2, 3: the trapezoid
// rule is exact for a straight line, so F = x^2 in each run.
TEST_F(TableIntegralTest, AnIntegralRunsOverTheTablesRuns) {
  SetModel({"y = 2*x", "F = Integral(y, x)"});
  MakeTable(4, {"x", "y", "F"}, {{0, U, U}, {1, U, U}, {2, U, U}, {3, U, U}});
  TableFirstRun = 1;
  TableLastRun = 4;
  SolveTable();
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  for (int32_t run = 1; run <= 4; ++run)
    EXPECT_NEAR(static_cast<double>(Cell(run, 3)), (run - 1.0) * (run - 1.0), 1e-12) << run;
}

TEST_F(TableIntegralTest, AnIntegralVariableOutsideTheTableIsError71) {
  BatchMode = false;
  SetModel({"y = 2*x", "F = Integral(y, x)"});
  MakeTable(2, {"y", "F"}, {{U, U}, {U, U}});
  TableFirstRun = 1;
  TableLastRun = 2;
  SolveTable();
  ASSERT_FALSE(shown().empty());
  EXPECT_NE(shown().back().text.find(
                "The second argument of the integral function must be a variable name with pre-defined values in the "
                "Parametric Table."),
            std::string::npos)
      << shown().back().text;
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

class TableRecompileTest : public testing::AnalysisTest {};

// A subscript taken from the run number: the model is compiled again before
// every run, and each run reads its own element.
TEST_F(TableRecompileTest, ARunDependentSubscriptCompilesEveryRun) {
  SetModel({"x[1] = 10", "x[2] = 20", "x[3] = 30", "y = 2*x[TableRun#]"});
  MakeTable(3, {"y"}, {{U}, {U}, {U}});
  TableFirstRun = 1;
  TableLastRun = 3;
  SolveTable();
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  EXPECT_TRUE(RecompileEachRun);
  for (int32_t run = 1; run <= 3; ++run) EXPECT_NEAR(static_cast<double>(Cell(run, 1)), 20.0 * run, 1e-12) << run;
}

// X = 10 at its upper bound: the step up leaves the bounds, which ends the
// run's uncertainty with message 579.
TEST_F(TableRecompileTest, AnUncertaintyBandAcrossABoundFailsTheRun) {
  Defaults('X', 1, 0, 10);
  UncertaintyMode = UncertaintyTableMode = true;
  SetModel({"Y = 2*X"});
  MakeTable(2, {"X", "Y"}, {{5, U}, {10, U}});
  Var("X").Uncertainty = 0.5L;
  TableFirstRun = 1;
  TableLastRun = 2;
  TUncertDlg dialog;
  dialog.TableMode = true;
  dialog.FormActivate();
  dialog.ListBox1Click(0);
  dialog.MeasuredSelected = {true};
  dialog.LastRun = 2;
  ASSERT_EQ(dialog.OKClick(), mrOK);
  BatchMode = false;
  SolveTable();
  EXPECT_EQ(LastTableRunLists().Errors, "2 ");
  const TColumnRec* y = FindColumn(TableWindow(tkParametric)->Columns(), 2);
  EXPECT_NEAR(static_cast<double>(y->UncertaintyValues[0]), 1, 1e-8);
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

class IntegralTableRunsTest : public testing::AnalysisTest {};

// y = Integral(a, t, 0, 1) with a entered per run: the Integral table gets a
// copy of its columns per run, in run order also when the runs are solved
// from the last, and one tab per run.
TEST_F(IntegralTableRunsTest, TheIntegralTableKeepsACopyPerRunInRunOrder) {
  for (bool reverse : {false, true}) {
    SCOPED_TRACE(reverse ? "reverse" : "forward");
    ResetModel();
    SetModel({"$INTEGRALTABLE t:0.5, y", "y = Integral(a, t, 0, 1, 0.5)"});
    MakeTable(3, {"a", "y"}, {{1, U}, {2, U}, {3, U}});
    TableReverseOrder = reverse;
    TableFirstRun = 1;
    TableLastRun = 3;
    SolveTable();
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    for (int32_t run = 1; run <= 3; ++run) EXPECT_NEAR(static_cast<double>(Cell(run, 2)), run, 1e-9);
    TTableWindow* integral = TableWindow(tkIntegral);
    ASSERT_NE(integral, nullptr);
    EXPECT_EQ(integral->RunTabs, (std::vector<std::string>{"Run 1", "Run 2", "Run 3"}));
    const TColumnRec* y = FindColumn(integral->Columns(), 2);
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(y->PerTabValues.size(), 3u);
    // The last row of each run's copy holds y at t = 1: the run's a.
    for (size_t k = 0; k < 3; ++k) {
      const std::vector<Extended>& copy = y->PerTabValues[k];
      Extended last = UnsetValue;
      for (Extended v : copy) {
        if (v != UnsetValue) last = v;
      }
      EXPECT_NEAR(static_cast<double>(last), k + 1.0, 1e-9) << k;
    }
  }
}

}  // namespace
}  // namespace ombrel

// A diagram's calculate button that skips confirmations solves the Parametric
// tables itself: the one it names, or all of them in turn until one fails.
#include "analysis/AnalysisFixture.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramRecords.h"

namespace ombrel::testing {
namespace {

class CalcButtonTablesTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    ResetDiagramState();
    DiagramButtonLinks = {};
  }
  void TearDown() override {
    ResetDiagramState();
    DiagramButtonLinks = {};
    AnalysisTest::TearDown();
  }
  // Two tables over y = 10/x: the first with x = 1, 2; the second with x = 4, 5, 8.
  void TwoTables(Extended firstTableX) {
    SetModel({"y = 10/x"});
    ASSERT_NE(MakeTable(2, {"x", "y"}, {{firstTableX, UnsetValue}, {2, UnsetValue}}), nullptr);
    // Each table's run range is all its runs, as the Tables menu makes them.
    RunRangeFirst = 1, RunRangeLast = 2;
    ASSERT_NE(MakeTable(3, {"x", "y"}, {{4, UnsetValue}, {5, UnsetValue}, {8, UnsetValue}}), nullptr);
    RunRangeFirst = 1, RunRangeLast = 3;
  }
  Extended CellOf(int32_t table, int32_t run) {
    ParametricWindow()->SelectTab(table - 1);
    return Cell(run, 2);
  }
};

TEST_F(CalcButtonTablesTest, TableNumberTwoSolvesOnlyTheSecondTable) {
  TwoTables(1);
  int32_t front = -1;
  DiagramButtonLinks.showWindow = [&](int32_t w) { front = w; };
  doCalcButtonSolve(0, 1, 2, true);
  EXPECT_EQ(front, 0);
  EXPECT_TRUE(RelativelyNear(CellOf(2, 1), 2.5L, 1e-12L));
  EXPECT_TRUE(RelativelyNear(CellOf(2, 3), 1.25L, 1e-12L));
  EXPECT_GT(CellOf(1, 1), kEmptyCellLimit);  // not solved
}

TEST_F(CalcButtonTablesTest, TableNumberZeroSolvesEveryTableInTurn) {
  TwoTables(1);
  doCalcButtonSolve(0, 1, 0, true);
  EXPECT_TRUE(RelativelyNear(CellOf(1, 1), 10.0L, 1e-12L));
  EXPECT_TRUE(RelativelyNear(CellOf(1, 2), 5.0L, 1e-12L));
  EXPECT_TRUE(RelativelyNear(CellOf(2, 2), 2.0L, 1e-12L));
}

TEST_F(CalcButtonTablesTest, AFailingTableStopsTheTablesAfterIt) {
  TwoTables(0);  // 10/0 in the first run of the first table
  doCalcButtonSolve(0, 1, 0, true);
  EXPECT_TRUE(RelativelyNear(CellOf(1, 2), 5.0L, 1e-12L));
  EXPECT_GT(CellOf(2, 1), kEmptyCellLimit);
}

TEST_F(CalcButtonTablesTest, WithoutSkipTheMainWindowsCommandRuns) {
  TwoTables(1);
  int calls = 0;
  DiagramButtonLinks.solveTable = [&] { ++calls; };
  doCalcButtonSolve(0, 1, 2, false);
  EXPECT_EQ(calls, 1);
  EXPECT_GT(CellOf(2, 1), kEmptyCellLimit);
  // In edit mode nothing runs.
  Diagram.Main.ToolBarShown = true;
  doCalcButtonSolve(0, 1, 2, false);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace ombrel::testing

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "SolverTestSupport.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "solver/Blocking.h"
#include "solver/GuardedEvaluate.h"
#include "solver/GuessBounds.h"
#include "solver/SolveDriver.h"
#include "solver/SolverLinks.h"

namespace ombrel {
namespace {

using testing::LayEquation;
using testing::MakeUnknowns;

// What the Integral() evaluation and the term steps do, scripted: the
// evaluation of the equation holding the term reads its end and step.
struct TScript {
  TEquationRec* integralEquation = nullptr;
  Extended end = 1, step = 0.3L;
  std::vector<Extended> stepsAt;  // the integration variable at each term step
  TProgramUnitRec* unit = nullptr;
  int32_t variable = 0;
  void (*onStep)() = nullptr;
};
TScript script;

Extended ScriptedEvaluate(TEquationRec* eq, int32_t routine) {
  if (eq == script.integralEquation) {
    TIntegrationVarRec& slot = script.unit->IntegrationVars[1];
    slot.End = script.end;
    slot.Step = script.step;
  }
  return testing::StandInEvaluate(eq, routine);
}

void RecordStep(TIntegralTerm&) {
  script.stepsAt.push_back(script.unit->Var(script.variable).Value);
  if (script.onStep) script.onStep();
}

class FakeIntegralTable : public TIntegralTableLink {
 public:
  int32_t Slot() const override { return 1; }
  int32_t GridRowCount() const override { return rows; }
  void SetGridRowCount(int32_t n) override { rows = n; }
  void SetCell(int32_t row, int32_t column, Extended value) override { cells[row][column] = value; }
  Extended LastWritten(int32_t column) const override { return last.at(column); }
  void SetLastWritten(int32_t column, Extended value) override { last[column] = value; }
  int32_t rows = 21;
  std::map<int32_t, std::map<int32_t, Extended>> cells;
  std::map<int32_t, Extended> last;
};

class IntegralSteppingTest : public testing::SolverTest {
 protected:
  // y = 2 t, with t stepped from `start` by an Integral() term of the equation.
  void Lay(Extended start, Extended end, Extended step) {
    script = TScript();
    script.integralEquation = LayEquation("y = 2*t");
    script.end = end;
    script.step = step;
    script.unit = main_;
    script.variable = Number("t");
    RemoveFromVarOrder(script.variable);
    V("t").Status = -3;
    V("t").Guess = start;
    auto term = std::make_unique<TIntegralTerm>();
    term->IntegrationVariable = script.variable;
    term->Slot = 1;
    script.integralEquation->OwnSide().IntegralTerms = std::move(term);
    main_->IntegrationVarCount = 1;
    TIntegrationVarRec& slot = main_->IntegrationVars[1];
    slot.VariableNumber = script.variable;
    slot.ColumnCount = 1;
    slot.ColumnVariables = {0, static_cast<int16_t>(script.variable), static_cast<int16_t>(Number("y"))};
    EquationEvaluator = &ScriptedEvaluate;
    SolverLinks.integrals.stepIntegral = &RecordStep;
    MakeUnknowns();
    CheckAllGuessBounds();
    BlockEquations();
    ASSERT_EQ(ErrorNumber, 0);
  }
  static void ExpectSteps(const std::vector<Extended>& expected) {
    ASSERT_EQ(script.stepsAt.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
      EXPECT_NEAR(static_cast<double>(script.stepsAt[i]), static_cast<double>(expected[i]), 1e-15) << i;
  }
  // Rows of the table as (t, y) pairs.
  static void ExpectRows(const FakeIntegralTable& table, const std::vector<std::pair<double, double>>& rows) {
    ASSERT_EQ(table.cells.size(), rows.size());
    for (size_t r = 0; r < rows.size(); ++r) {
      const auto& row = table.cells.at(static_cast<int32_t>(r + 1));
      EXPECT_NEAR(static_cast<double>(row.at(1)), rows[r].first, 1e-15) << "row " << r + 1;
      // y comes from the Newton solve, to its residual tolerance.
      EXPECT_NEAR(static_cast<double>(row.at(2)), rows[r].second, 1e-11) << "row " << r + 1;
    }
  }
};

TEST_F(IntegralSteppingTest, TheLastStepIsShortenedToEndAtTheEndValue) {
  Lay(0, 1, 0.3L);
  SolveAllBlocks();
  ASSERT_EQ(ErrorNumber, 0);
  ExpectSteps({0, 0.3L, 0.6L, 0.9L, 1});
  EXPECT_EQ(V("t").Value, 1);
  EXPECT_NEAR(static_cast<double>(V("y").Value), 2, 1e-15);
}

TEST_F(IntegralSteppingTest, AStepOfTheWrongSignRunsTowardsTheEnd) {
  Lay(10, 0, 1);
  SolveAllBlocks();
  ASSERT_EQ(ErrorNumber, 0);
  ExpectSteps({10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
}

TEST_F(IntegralSteppingTest, IntegralTableRowsLieAtTheOutputPointsOnTheLineBetweenSteps) {
  struct Case {
    const char* what;
    Extended end, step, interval;
    std::vector<std::pair<double, double>> rows;  // t, y = 2 t
  } cases[] = {
      {"rows at 0.25 from steps of 0.3", 1, 0.3L, 0.25L, {{0, 0}, {0.25, 0.5}, {0.5, 1}, {0.75, 1.5}, {1, 2}}},
      {"an end after the last output point gets a row", 0.9L, 0.1L, 0.25L,
       {{0, 0}, {0.25, 0.5}, {0.5, 1}, {0.75, 1.5}, {0.9, 1.8}}},
      {"several rows within one step", 0.6L, 0.3L, 0.1L,
       {{0, 0}, {0.1, 0.2}, {0.2, 0.4}, {0.3, 0.6}, {0.4, 0.8}, {0.5, 1.0}, {0.6, 1.2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshModel();
    FakeIntegralTable table;
    SolverLinks.integralTable = &table;
    Lay(0, c.end, c.step);
    main_->IntegrationVars[1].OutputIncrement = c.interval;
    SolveAllBlocks();
    ASSERT_EQ(ErrorNumber, 0);
    ExpectRows(table, c.rows);
    SolverLinks.integralTable = nullptr;
  }
}

TEST_F(IntegralSteppingTest, EscapeDuringSteppingEndsWithASilentCancel) {
  Lay(0, 1, 0.1L);
  // The key poll runs every 250 ms: each step takes longer here.
  static uint32_t* clock;
  static THeadlessPlatform* headless;
  clock = &now;
  headless = &platform();
  script.onStep = [] {
    *clock += 300;
    if (script.stepsAt.size() == 2) headless->pendingEscapes = 1;
  };
  SolveAllBlocks();
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_LT(script.stepsAt.size(), 10u);
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace ombrel

// The optimisation methods on models whose optimum is known in closed form.
#include <cmath>

#include "AnalysisFixture.h"
#include "solver/GeneticSearch.h"
#include "evaluator/RandomGenerator.h"

namespace ombrel {
namespace {

using testing::AnalysisTest;

class MinMaxTest : public AnalysisTest {};

// y = (x-3)^2 + 1 has its minimum y = 1 at x = 3, inside 0..10.
TEST_F(MinMaxTest, OneVariableMethodsFindTheMinimumOfAParabola) {
  for (int16_t method : {1, 2}) {
    SCOPED_TRACE(method == 1 ? "golden section" : "quadratic");
    ResetModel();
    Defaults('X', 5, 0, 10);
    Optimise({"y = (x-3)^2 + 1"}, "y", {"x"}, method);
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    EXPECT_NEAR(static_cast<double>(Value("x")), 3, 1e-3);
    EXPECT_NEAR(static_cast<double>(Value("y")), 1, 1e-6);
    EXPECT_GT(MinMaxSettings.Calls, 2);
    EXPECT_LE(MinMaxSettings.Calls, MinMaxSettings.MaxCalls);
  }
}

// f = (x-1)^2 + 10 (y+2)^2: minimum 0 at (1, -2).
TEST_F(MinMaxTest, SeveralVariableMethodsFindTheMinimumOfABowl) {
  for (int16_t method : {1, 2}) {
    SCOPED_TRACE(method == 1 ? "direct search" : "variable metric");
    ResetModel();
    Defaults('X', 4, -10, 10);
    Defaults('Y', 3, -10, 10);
    Optimise({"f = (x-1)^2 + 10*(y+2)^2"}, "f", {"x", "y"}, method);
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    EXPECT_NEAR(static_cast<double>(Value("x")), 1, 1e-3);
    EXPECT_NEAR(static_cast<double>(Value("y")), -2, 1e-3);
    EXPECT_NEAR(static_cast<double>(Value("f")), 0, 1e-5);
  }
}

}  // namespace
}  // namespace ombrel

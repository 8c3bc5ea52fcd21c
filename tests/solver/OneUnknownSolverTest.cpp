#include <gtest/gtest.h>

#include <cmath>

#include "SolverTestSupport.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "solver/GuessBounds.h"
#include "solver/NewtonSolver.h"
#include "solver/OneUnknownSolver.h"

namespace ombrel {
namespace {

using testing::LayEquation;
using testing::MakeKnown;
using testing::MakeUnknowns;

class OneUnknownSolverTest : public testing::SolverTest {};

TEST_F(OneUnknownSolverTest, XSquaredIsFourFindsTheRootOnTheSideOfTheGuess) {
  for (Extended guess : {1.0L, -1.0L}) {
    SCOPED_TRACE(static_cast<double>(guess));
    FreshModel();
    TEquationRec* eq = LayEquation("x^2 = 4");
    MakeUnknowns();
    V("x").Guess = guess;
    bool solved = false;
    int32_t counter = 0;
    SolveOneUnknown(eq, nullptr, solved, counter, false);
    ASSERT_EQ(ErrorNumber, 0);
    ASSERT_TRUE(solved);
    EXPECT_NEAR(static_cast<double>(V("x").Value), 2 * static_cast<double>(guess), 1e-12);
    EXPECT_EQ(V("x").Status, -1);
    EXPECT_EQ(main_->UnknownCount, 0);
    EXPECT_EQ(main_->EquationCount, 0);
    EXPECT_EQ(eq->LeftOutFlag, 1);
    EXPECT_EQ(eq->BlockNumber, -1);
    EXPECT_EQ(counter, -1);
    EXPECT_EQ(main_->LastEquation, eq);
  }
}

TEST_F(OneUnknownSolverTest, ThePassSolvesAChainInPassesAndNumbersItsBlocksDownwards) {
  TEquationRec* y = LayEquation("Y = X*2");
  TEquationRec* x = LayEquation("X = 3 + 4");
  TEquationRec* both = LayEquation("A + B = Y");
  MakeUnknowns();
  SolveSingleUnknownEquations(true);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(x->BlockNumber, -1);
  EXPECT_EQ(y->BlockNumber, -2);
  EXPECT_EQ(V("X").Value, 7);
  EXPECT_NEAR(static_cast<double>(V("Y").Value), 14, 1e-12);
  EXPECT_EQ(both->LeftOutFlag, 0) << "two unknowns are left for the Newton solver";
  EXPECT_EQ(main_->UnknownCount, 2);
  EXPECT_EQ(V("A").Status, 1) << "later unknowns are renumbered";
  EXPECT_EQ(V("B").Status, 2);
  EXPECT_EQ(main_->UnknownList[1], Number("A"));
  EXPECT_EQ(main_->EquationCount, 1);
}

TEST_F(OneUnknownSolverTest, EquationsThatCannotBeSolvedAloneGiveTheirErrors) {
  struct Case {
    const char* text;
    int32_t error;
  } cases[] = {
      {"3 = 3", kErrNoVariable},
      {"K*2 = 6", kErrResetsKnownVariable},
      {"x + y = 6", 0},  // not a one-unknown equation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FreshModel();
    TEquationRec* eq = LayEquation(c.text);
    if (FindVariable("K")) MakeKnown("K", 3);
    MakeUnknowns();
    bool solved = true;
    int32_t counter = 0;
    SolveOneUnknown(eq, nullptr, solved, counter, false);
    EXPECT_FALSE(solved);
    EXPECT_EQ(ErrorNumber, c.error);
    EXPECT_EQ(counter, 0);
    EXPECT_EQ(main_->LastEquation, eq);
  }
}

TEST_F(OneUnknownSolverTest, AGuessTakenFromAnotherVariableWaitsForARetry) {
  TEquationRec* eq = LayEquation("x = 5");
  const int32_t g = Add("G");
  main_->Var(g).Value = 4;
  V("x").GuessVar = static_cast<int16_t>(g);
  MakeUnknowns();
  bool solved = false;
  int32_t counter = 0;
  SolveOneUnknown(eq, nullptr, solved, counter, false);
  EXPECT_FALSE(solved);
  EXPECT_EQ(ErrorNumber, 0);
  SolveOneUnknown(eq, nullptr, solved, counter, true);
  EXPECT_TRUE(solved);
  EXPECT_EQ(V("x").Value, 5);
}

TEST_F(OneUnknownSolverTest, EqualLimitsAndAGuessOutsideTheLimitsStopTheAttempt) {
  TEquationRec* eq = LayEquation("x = 5");
  MakeUnknowns();
  V("x").Guess = 2;
  V("x").Lower = V("x").Upper = 2;
  bool solved = false;
  int32_t counter = 0;
  SolveOneUnknown(eq, nullptr, solved, counter, false);
  EXPECT_EQ(ErrorNumber, kErrEqualLimits);
  EXPECT_EQ(MessageParams[1], "x");

  ClearError();
  V("x").Lower = 3;
  V("x").Upper = 9;
  SolveOneUnknown(eq, nullptr, solved, counter, false);
  EXPECT_EQ(ErrorNumber, kErrGuessOutsideLimits);
  EXPECT_FALSE(solved);
  EXPECT_EQ(main_->LastEquation, eq) << "the compiler appends the next equation after it";
}

TEST_F(OneUnknownSolverTest, AnEquationWithoutARealRootFailsWith23AfterEightRetries) {
  static int draws = 0;
  draws = 0;
  SolverRandom = [] {
    ++draws;
    return 0.25L;
  };
  TEquationRec* eq = LayEquation("x^2 = 0 - 4");
  MakeUnknowns();
  SolveSingleUnknownEquations(false);
  EXPECT_EQ(ErrorNumber, kErrSingleNotConverged);
  EXPECT_EQ(MessageParams[1], "x");
  EXPECT_EQ(ErrorHelpContext, 389);
  EXPECT_EQ(draws, 8) << "each retry starts from a random point";
  EXPECT_TRUE(ResidualsAvailable);
  EXPECT_EQ(eq->LeftOutFlag, 0);
  EXPECT_EQ(V("x").Status, 1);
}

TEST_F(OneUnknownSolverTest, EscapeEndsThePassWithASilentCancel) {
  LayEquation("x = 1");
  MakeUnknowns();
  platform().pendingEscapes = 1;
  SolveSingleUnknownEquations(false);
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_EQ(main_->LastEquation, nullptr);
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace ombrel

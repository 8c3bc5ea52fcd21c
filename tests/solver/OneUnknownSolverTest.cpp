#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

// What the passes over the equations in their order do, worked through by hand.
TEST_F(OneUnknownSolverTest, EachEquationIsSolvedInThePassThatReachesItWithOneUnknown) {
  TEquationRec* a = LayEquation("A = B + 1");
  TEquationRec* b = LayEquation("B = C*2");
  TEquationRec* c = LayEquation("C = 5 - D");
  TEquationRec* d = LayEquation("D = 2");
  TEquationRec* g = LayEquation("G = D + 1");
  TEquationRec* open = LayEquation("E + F = A");
  MakeUnknowns();
  open->Residual = 5;
  SolveSingleUnknownEquations(false);
  ASSERT_EQ(ErrorNumber, 0);
  // Pass 1 solves D and then G, which follows it; C waits for pass 2, B for
  // pass 3 and A for pass 4.
  EXPECT_EQ(d->BlockNumber, -1);
  EXPECT_EQ(g->BlockNumber, -2);
  EXPECT_EQ(c->BlockNumber, -3);
  EXPECT_EQ(b->BlockNumber, -4);
  EXPECT_EQ(a->BlockNumber, -5);
  EXPECT_NEAR(static_cast<double>(V("A").Value), 7, 1e-12);
  EXPECT_NEAR(static_cast<double>(V("G").Value), 3, 1e-12);
  EXPECT_EQ(open->LeftOutFlag, 0);
  EXPECT_EQ(open->Residual, UnsetValue) << "every pass marks what it visits unsolved";
  EXPECT_EQ(main_->LastEquation, open) << "the last equation the last pass visited";
  EXPECT_EQ(main_->UnknownCount, 2);

  // The last pass visits only what is left: here, the first equation.
  FreshModel();
  TEquationRec* y = LayEquation("Y = X + 1");
  LayEquation("X = 1");
  MakeUnknowns();
  SolveSingleUnknownEquations(false);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(y->BlockNumber, -2);
  EXPECT_EQ(main_->LastEquation, y);

  // An equation whose unknowns others solved fails when a pass reaches it.
  FreshModel();
  TEquationRec* both = LayEquation("X + Y = 3");
  LayEquation("Y = 1");
  TEquationRec* x = LayEquation("X = 2");
  LayEquation("Z = X*3");
  MakeUnknowns();
  SolveSingleUnknownEquations(false);
  EXPECT_EQ(ErrorNumber, kErrResetsKnownVariable);
  EXPECT_EQ(main_->LastEquation, both);
  EXPECT_EQ(x->BlockNumber, -2);
  EXPECT_EQ(V("Z").Status, -1) << "solved in the first pass, after X";
}

// Random models in random order: visiting only the solvable equations ends as
// the passes over every equation do, to the block numbers, the values, the
// error and the last equation.
TEST_F(OneUnknownSolverTest, VisitingOnlySolvableEquationsEndsAsThePlainPassesDo) {
  struct TOutcome {
    int32_t error = 0;
    int32_t last = -1;
    std::vector<int32_t> blocks;
    std::vector<bool> unset;
    std::vector<double> values;
    std::vector<int16_t> unknowns;
    bool operator==(const TOutcome&) const = default;
  };
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int model = 0; model < 300; ++model) {
    const uint32_t variables = 3 + next(10), equations = 2 + next(12);
    std::vector<std::string> texts;
    for (uint32_t e = 0; e < equations; ++e) {
      std::string text = "V" + std::to_string(next(variables)) + " = " + std::to_string(1 + next(5));
      for (uint32_t t = next(3); t > 0; --t) text += " + V" + std::to_string(next(variables)) + "*2";
      texts.push_back(text);
    }
    auto run = [&](bool solvableOnly) {
      FreshModel();
      std::vector<TEquationRec*> laid;
      for (const std::string& t : texts) laid.push_back(LayEquation(t));
      MakeUnknowns();
      VisitSolvableOnly = solvableOnly;
      SolveSingleUnknownEquations(false);
      VisitSolvableOnly = true;
      TOutcome o;
      o.error = ErrorNumber;
      for (size_t i = 0; i < laid.size(); ++i) {
        if (main_->LastEquation == laid[i]) o.last = static_cast<int32_t>(i);
        o.blocks.push_back(laid[i]->LeftOutFlag ? laid[i]->BlockNumber : 0);
        o.unset.push_back(laid[i]->Residual == UnsetValue);
      }
      for (const TVariableRec& v : main_->Variables) o.values.push_back(static_cast<double>(v.Value));
      o.unknowns.assign(main_->UnknownList.begin() + 1, main_->UnknownList.begin() + 1 + main_->UnknownCount);
      return o;
    };
    const TOutcome plain = run(false);
    EXPECT_TRUE(run(true) == plain) << "model " << model << ": " << texts.front() << " ...";
  }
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

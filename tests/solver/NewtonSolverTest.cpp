#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SolverTestSupport.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"
#include "solver/Blocking.h"
#include "solver/GuardedEvaluate.h"
#include "solver/GuessBounds.h"
#include "solver/IncidenceLists.h"
#include "solver/NewtonSolver.h"
#include "solver/SolveDriver.h"
#include "solver/SolverLinks.h"
#include "solver/SparseLU.h"

namespace ombrel {
namespace {

using testing::LayEquation;
using testing::MakeUnknowns;

class NewtonSolverTest : public testing::SolverTest {
 protected:
  // Guesses, the guess check, blocking and the solve, as a square model is solved.
  void Solve() {
    MakeUnknowns();
    CheckAllGuessBounds();
    ASSERT_EQ(ErrorNumber, 0);
    BlockEquations();
    ASSERT_EQ(ErrorNumber, 0);
    SolveAllBlocks();
  }
  // The three equations of which x = 1, y = 2, z = 3 is a solution.
  void LayCoupledBlock() {
    LayEquation("x + y + z = 6");
    LayEquation("x*y*z = 6");
    LayEquation("x^2 + y^2 + z^2 = 14");
    V("x").Guess = 0.8L;
    V("y").Guess = 2.3L;
    V("z").Guess = 2.9L;
  }
};

TEST_F(NewtonSolverTest, ACoupledNonlinearBlockConverges) {
  LayCoupledBlock();
  Solve();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(main_->BlockCount, 1);
  EXPECT_NEAR(static_cast<double>(V("x").Value), 1, 1e-10);
  EXPECT_NEAR(static_cast<double>(V("y").Value), 2, 1e-10);
  EXPECT_NEAR(static_cast<double>(V("z").Value), 3, 1e-10);
  EXPECT_TRUE(SolutionValid);
  EXPECT_EQ(main_->Structure->Entries.size(), 1u) << "a solve of the main program frees its lists";
}

TEST_F(NewtonSolverTest, TooFewIterationsEndWithError57NamingTheBlock) {
  StopCriteria.MaxIterations = 2;
  LayCoupledBlock();
  Solve();
  EXPECT_EQ(ErrorNumber, kErrNotConverged);
  EXPECT_EQ(main_->SolverState.IterationCount, 3) << "the test follows the count";
  EXPECT_EQ(MessageParams[1], "1");
  EXPECT_EQ(MessageParams[2], "It is recommended that you change guess values and/or limits for variables in this block.");
  EXPECT_EQ(MessageParams[3], "2");
  EXPECT_EQ(ErrorHelpContext, 418);
  EXPECT_FALSE(SolutionValid);
  EXPECT_TRUE(ResidualsAvailable);
  EXPECT_EQ(GetMessageText(ErrorNumber),
            "The problem failed to converge after 2 iterations while solving equations in Block 1. It is "
            "recommended that you change guess values and/or limits for variables in this block. Show "
            "Variable Information for variables in this block?");
}

// A block solved without a block number (none of the driver's) that runs out
// of iterations ends in 51, not in 57, whose text names a block.
TEST_F(NewtonSolverTest, RunningOutOfIterationsWithoutABlockNumberIsError51) {
  StopCriteria.MaxIterations = 2;
  LayCoupledBlock();
  MakeUnknowns();
  CheckAllGuessBounds();
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  std::vector<Extended> work(4, 0);
  NewtonWork = &work;
  main_->RangeFirst = 1;
  main_->RangeLast = 3;
  SolveBlockNewton(0);
  NewtonWork = nullptr;
  EXPECT_EQ(ErrorNumber, kErrDiverged);
  EXPECT_EQ(main_->SolverState.IterationCount, 3);
  EXPECT_EQ(GetMessageText(ErrorNumber),
            "The solution to this equation set has diverged.  The problem may be ill-defined.  Try other guess "
            "values or setting limits.");
}

// A row of the block without its equation is the inconsistency 322: it names
// the block (not set yet at the first evaluation) and selects no equation.
TEST_F(NewtonSolverTest, ABlockRowWithoutItsEquationIsError322) {
  LayCoupledBlock();
  MakeUnknowns();
  CheckAllGuessBounds();
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  for (TSparseEntry& e : main_->Structure->Entries) {
    if (e.Row == 2) e.Equation = nullptr;
  }
  std::vector<Extended> work(4, 0);
  NewtonWork = &work;
  main_->RangeFirst = 1;
  main_->RangeLast = 3;
  main_->SolverState.CurrentBlock = 0;
  main_->LastEquation = main_->FirstEquation;
  SolveBlockNewton(5);
  NewtonWork = nullptr;
  EXPECT_EQ(ErrorNumber, kErrBlockStructure);
  EXPECT_EQ(MessageParams[1], "0");
  EXPECT_EQ(ErrorHelpContext, 362);
  EXPECT_EQ(main_->LastEquation, nullptr);
  EXPECT_EQ(GetMessageText(ErrorNumber),
            "An inconsistency has been encountered in the equation set.  The problem may be ill-defined.  Check "
            "the equations and guess values in block 0.");
}

TEST_F(NewtonSolverTest, AModuleBlockThatDoesNotConvergeIsNamedWithItsModuleAndStaysCurrent) {
  StopCriteria.MaxIterations = 2;
  TProgramUnitRec* pump = Module("Pump");
  ASSERT_TRUE(AllocateStructuralArrays(*pump));
  LayCoupledBlock();
  MakeUnknowns();
  CheckAllGuessBounds();
  BlockEquations();
  CurrentProgramUnit = pump;
  SolveAllBlocks();
  EXPECT_EQ(ErrorNumber, kErrNotConverged);
  EXPECT_EQ(MessageParams[1], "1 in Pump");
  EXPECT_EQ(CurrentProgramUnit, pump);
}

TEST_F(NewtonSolverTest, EqualLimitsGiveError225) {
  LayEquation("x + y = 3");
  LayEquation("2*x - y = 3");
  V("x").Guess = 2;  // the solution: the step leaves y where it is
  V("y").Guess = 1;
  V("y").Lower = V("y").Upper = 1;
  Solve();
  EXPECT_EQ(ErrorNumber, kErrEqualLimits);
  EXPECT_EQ(MessageParams[1], "y");
}

TEST_F(NewtonSolverTest, TwoIdenticalEquationsGetOneRandomRestartThenError19) {
  static int draws = 0;
  draws = 0;
  SolverRandom = [] {
    ++draws;
    return 0.5L + 0.01L * draws;
  };
  LayEquation("x + y = 2");
  LayEquation("x + y = 2");
  Solve();
  EXPECT_EQ(ErrorNumber, kErrBlockInconsistent);
  EXPECT_EQ(draws, 9 * 2) << "nine failed attempts of two variables";
  EXPECT_EQ(main_->SolverState.IterationCount, 2);
  EXPECT_EQ(MessageParams[1], "1");
  EXPECT_EQ(ErrorHelpContext, 362);
  EXPECT_EQ(CurrentProgramUnit, main_);
}

TEST_F(NewtonSolverTest, ALowerLimitOfZeroIsHeldJustAboveZero) {
  // The only root lies below the limit; the step stops at 1e-100 and the change
  // criterion ends the solve at the third iteration, not before.
  LayEquation("x = 0 - 5");
  V("x").Lower = 0;
  Solve();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(V("x").Value, 1e-100L);
  EXPECT_EQ(main_->SolverState.IterationCount, 3);
}

TEST_F(NewtonSolverTest, KeepInsideBoundsMovesValuesJustInsideTheLimits) {
  const int32_t x = Add("X");
  const int32_t top = Add("Top");
  const int32_t text = Add("T$");
  main_->Var(x).Lower = 0;
  main_->Var(x).Upper = 10;
  main_->Var(top).Value = 4;
  main_->Var(text).IsString = 1;
  struct Case {
    int16_t upperVar;
    Extended value, expected;
    bool moved;
  } cases[] = {
      {0, -3, 1e-100L, true},
      {0, 12, 10 - 1e-100L, true},
      {0, 5, 5, false},
      {static_cast<int16_t>(top), 5, 4 - 1e-100L, true},  // the upper limit read from Top
  };
  for (const Case& c : cases) {
    main_->Var(x).UpperVar = c.upperVar;
    Extended value = c.value;
    bool moved = false;
    KeepInsideBounds(x, value, moved);
    EXPECT_EQ(value, c.expected) << static_cast<double>(c.value);
    EXPECT_EQ(moved, c.moved) << static_cast<double>(c.value);
  }
  EXPECT_EQ(ErrorNumber, 0);

  Extended value = -50;
  bool moved = false;
  KeepInsideBounds(text, value, moved);
  EXPECT_EQ(value, -50) << "string variables are left alone";
}

TEST_F(NewtonSolverTest, OnlyTheWarningsOfTheConvergedIterateRemain) {
  static int32_t lines = 0;
  static std::vector<int32_t> clears;
  lines = 3;
  clears.clear();
  WarningsLinks.lineCount = [] { return lines; };
  WarningsLinks.clearAfter = [](int32_t n) { clears.push_back(n); };
  LayCoupledBlock();
  Solve();
  ASSERT_EQ(ErrorNumber, 0);
  const int32_t iterations = main_->SolverState.IterationCount;
  ASSERT_GE(iterations, 2);
  EXPECT_EQ(clears, std::vector<int32_t>(static_cast<size_t>(iterations - 1), 3))
      << "every iteration but the converged one drops its warnings";
}

TEST_F(NewtonSolverTest, AFlatResidualIsWidenedSixTimesBeforeItsDerivativeIsTakenAsZero) {
  static std::vector<std::string> warnings;
  warnings.clear();
  WarningsLinks.add = [](const std::string& text, bool force) {
    if (!force) warnings.push_back(text);
  };
  TEquationRec* eq = LayEquation("x^0 = 2");
  V("x").Value = 1;
  V("x").DisplayFormat = TNumberFormat{fkAutomatic, 4};
  eq->Residual = -1;
  main_->SolverState.IterationCount = 11;
  testing::StandInEvaluations = 0;
  EXPECT_EQ(PartialDerivative(Number("x"), eq), 0);
  EXPECT_EQ(testing::StandInEvaluations, 7) << "the first increment and six widened ones";
  EXPECT_EQ(V("x").Value, 1) << "restored";
  // The last point tried: increments of 1e-5, then 1e-4 ... 10.
  EXPECT_EQ(MessageParams[1], "x = 11");
  EXPECT_EQ(MessageParams[2], "x^0 = 2");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "Unable to numerically evaluate the partial derivative of the residual with respect to x = 11 in "
            "equation x^0 = 2.");
}

// Evaluations that fault in the floating-point unit.
Extended InvalidOperation(TEquationRec*, int32_t) {
  volatile Extended inf = std::numeric_limits<Extended>::infinity();
  return inf - inf;
}
Extended DivisionByZero(TEquationRec*, int32_t) {
  volatile Extended zero = 0;
  return 1 / zero;
}
Extended Overflow(TEquationRec*, int32_t) {
  volatile Extended big = 1e4000L;
  return big * big;
}
Extended OwnError(TEquationRec*, int32_t) {
  volatile Extended zero = 0;
  ErrorNumber = 4;
  return 1 / zero;
}

Extended Clean(TEquationRec*, int32_t) { return 2; }
// Faults, then evaluates another equation, as a Module call solving its
// equations does.
Extended FaultAroundANestedEvaluation(TEquationRec* eq, int32_t) {
  volatile Extended inf = std::numeric_limits<Extended>::infinity();
  const Extended r = inf - inf;
  EquationEvaluator = Clean;
  GuardedEvaluate(eq, 0);
  EquationEvaluator = FaultAroundANestedEvaluation;
  return r;
}

TEST_F(NewtonSolverTest, GuardedEvaluateTurnsFloatingPointFaultsIntoErrors) {
  TEquationRec eq;
  struct Case {
    TEquationEvaluator evaluate;
    int32_t error;
  } cases[] = {{InvalidOperation, 317}, {DivisionByZero, 318}, {Overflow, 319}};
  for (const Case& c : cases) {
    ClearError();
    EquationEvaluator = c.evaluate;
    EXPECT_EQ(GuardedEvaluate(&eq, 0), 1.0L);
    EXPECT_EQ(ErrorNumber, c.error);
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0) << "the flags are left clear";
  }
  ClearError();
  EquationEvaluator = OwnError;
  GuardedEvaluate(&eq, 0);
  EXPECT_EQ(ErrorNumber, 4) << "the evaluation's own error stands";

  ClearError();
  EquationEvaluator = FaultAroundANestedEvaluation;
  GuardedEvaluate(&eq, 0);
  EXPECT_EQ(ErrorNumber, 317) << "a nested evaluation does not hide its caller's fault";
}

// The fourth evaluation solves a Module that fails: the failure frees the lists
// of every unit while the caller's Jacobian is being made.
Extended ModuleFailsInside(TEquationRec* eq, int32_t routine) {
  if (testing::StandInEvaluations == 3) {
    FreeIncidenceLists();
    ErrorNumber = kErrNotConverged;
    return 1;
  }
  return testing::StandInEvaluate(eq, routine);
}

TEST_F(NewtonSolverTest, AModuleFailingInsideAnEvaluationStopsTheCallerWithItsError) {
  LayCoupledBlock();
  EquationEvaluator = ModuleFailsInside;
  Solve();
  EXPECT_EQ(ErrorNumber, kErrNotConverged);
}

}  // namespace
}  // namespace ombrel

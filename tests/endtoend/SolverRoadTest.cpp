// The solver's behaviours through the real compiler and evaluator, on the
// Solve command's road: the step-length control of the Newton iteration, the
// elapsed-time limit, the order of the equations within a block and the
// random start points of the one-unknown retries. (The solver's own tests run
// on a stand-in evaluator.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "compiler/SolverCalls.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "evaluator/Evaluator.h"
#include "solver/Blocking.h"
#include "solver/GuardedEvaluate.h"
#include "solver/IncidenceLists.h"
#include "solver/NewtonSolver.h"
#include "support/EngineTest.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

class SolverRoadTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
    BatchMode = true;
    savedRandom_ = SolverRandom;
  }
  void TearDown() override {
    SolverRandom = savedRandom_;
    EquationEvaluator = EvaluateCode;
    SolverCalls = DefaultSolverCalls;
    StopEngine();
    unsetenv("LC_ALL");
    EngineTest::TearDown();
  }

  // The default guess of the names that begin with `letter`.
  static void Guess(char letter, Extended guess) {
    DefaultVarInfoTable[static_cast<size_t>(letter - 'A')].Guess = guess;
  }

  // The Solve command on these lines, as a new model.
  static void Solve(const std::vector<std::string>& lines) {
    ResetModel();
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    MemoryEditor().SetText(text);
    ClearError();
    CompileOnlyMode = false;
    CompileEquations(false, true);
  }

  static Extended Value(const char* name) {
    TProgramUnitRec* main = MainProgramUnit();
    const int32_t v = FindVariable(name);
    return main->HasVariable(v) ? main->Var(v).Value : -12345;
  }

  TRandomSource savedRandom_ = nullptr;
};

// arctan(u) = 0 from u = 4: the full Newton step lands at u = -18.5, where
// the residual is larger, and then runs off. The step is pulled back instead
// (to u = -0.5), so the block converges in four iterations without a restart.
TEST_F(SolverRoadTest, TheNewtonStepIsPulledBackWhileTheResidualGrows) {
  static int draws = 0;
  draws = 0;
  SolverRandom = [] {
    ++draws;
    return 0.5L;
  };
  Guess('X', 3);
  Guess('Y', 3);
  Solve({"arctan(x + y - 2) = 0", "x - y = 0"});
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(Value("x")), 1, 1e-9);
  EXPECT_NEAR(static_cast<double>(Value("y")), 1, 1e-9);
  EXPECT_LE(MainProgramUnit()->SolverState.IterationCount, 5);
  EXPECT_EQ(draws, 0) << "no random restart was needed";
}

// The limit is checked after each iteration in whole seconds since the solve
// began; the clock here moves two seconds as the blocks are reached.
TEST_F(SolverRoadTest, TheElapsedTimeLimitEndsTheIterationWithError50) {
  static uint32_t* clock = nullptr;
  clock = &now;
  SolverCalls.solveAllBlocks = [] {
    *clock += 2000;
    DefaultSolverCalls.solveAllBlocks();
  };
  StopCriteria.MaxElapsedSeconds = 1;
  Guess('X', 0.8L);
  Guess('Y', 2.3L);
  Guess('Z', 2.9L);
  Solve({"x + y + z = 6", "x*y*z = 6", "x^2 + y^2 + z^2 = 14"});
  EXPECT_EQ(ErrorNumber, kErrTimeExceeded);
  EXPECT_EQ(MainProgramUnit()->SolverState.IterationCount, 1) << "one iteration, then the limit";
  EXPECT_FALSE(SolutionValid);
  // Within the limit the same model solves (x = 1, y = 2, z = 3 by hand).
  StopCriteria.MaxElapsedSeconds = 3;
  Solve({"x + y + z = 6", "x*y*z = 6", "x^2 + y^2 + z^2 = 14"});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(Value("z")), 3, 1e-6) << "to the residual criterion";
}

// Within a block the root of the search comes first, then the others in the
// reverse order of their discovery: for the cycle x -> y -> z -> x the rows
// of x, z, y. By hand the solution is x = y = z = -1.
TEST_F(SolverRoadTest, TheEquationsOfABlockStandInTheOrderOfTheSearch) {
  ResetModel();
  MemoryEditor().SetText("x = 2*y + 1\r\ny = 2*z + 1\r\nz = 2*x + 1\r\n");
  EnsureCompiled(true);
  ASSERT_EQ(ErrorNumber, 0);
  BlockEquations();
  ASSERT_EQ(ErrorNumber, 0);
  TProgramUnitRec* main = MainProgramUnit();
  ASSERT_EQ(main->BlockCount, 1);
  const char* rows[] = {"x=2*y+1", "z=2*x+1", "y=2*z+1"};
  const char* columns[] = {"x", "z", "y"};
  for (int32_t p = 1; p <= 3; ++p) {
    ASSERT_NE(RowEquation(*main->Structure, p), nullptr);
    EXPECT_EQ(RowEquation(*main->Structure, p)->Text, rows[p - 1]) << "row " << p;
    EXPECT_EQ(ColumnVariable(*main->Structure, p), FindVariable(columns[p - 1])) << "column " << p;
  }
  FreeIncidenceLists();
  Solve({"x = 2*y + 1", "y = 2*z + 1", "z = 2*x + 1"});
  ASSERT_EQ(ErrorNumber, 0);
  for (const char* name : {"x", "y", "z"}) EXPECT_NEAR(static_cast<double>(Value(name)), -1, 1e-12) << name;
}

// An equation that failed from its guess is tried again from start points
// spread over -5 to +5 times the guess; a guess of 0 gives 0 every time. The
// first evaluation of each try is its start point.
TEST_F(SolverRoadTest, RetriesStartFromPointsSpreadAroundTheGuess) {
  static std::vector<Extended> starts;
  static bool drawn = false;
  static int draws = 0;
  SolverRandom = [] {
    drawn = true;
    // 0, 0.125, 0.25, ... of the unit interval.
    return 0.125L * static_cast<Extended>(draws++);
  };
  EquationEvaluator = [](TEquationRec* equation, int32_t routine) {
    if (drawn) starts.push_back(MainProgramUnit()->Var(FindVariable("x")).Value);
    drawn = false;
    return EvaluateCode(equation, routine);
  };
  for (const Extended guess : {2.0L, 0.0L}) {
    SCOPED_TRACE(static_cast<double>(guess));
    starts.clear();
    draws = 0;
    Guess('X', guess);
    Solve({"x^2 = 0 - 4"});
    EXPECT_EQ(ErrorNumber, kErrSingleNotConverged);
    ASSERT_EQ(starts.size(), 8u) << "eight retries";
    for (size_t k = 0; k < starts.size(); ++k) {
      EXPECT_EQ(starts[k], (0.125L * k - 0.5L) * 10 * guess) << "retry " << k;
    }
  }
}

}  // namespace
}  // namespace ombrel

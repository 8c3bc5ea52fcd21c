// The solve of a compiled square model, as it runs after a compile: the
// single-unknown pass with its guess check and blocking, the guess check and
// blocking again, the block solve and the residual check. The code is laid down
// by hand and evaluated by the tests' stand-in for the evaluator, so the
// figures are those of the solver with a minimal evaluation.
//
// (a) A chain of 12,000 explicit equations x1 = 1, xi = x(i-1) + 1: all solved
//     by the single-unknown pass.
// (b) The Broyden tridiagonal system in y = -x,
//     (3 + 2 Y[i]) Y[i] - Y[i-1] - 2 Y[i+1] - 1 = 0 with Y[0] = Y[n+1] = 0,
//     from the default guess 1: one block of n unknowns for Newton's method.
// (c) The blocking alone (matching and ordering) of the five-point grid of
//     m x m interior unknowns, its equations in the bench model's order, and
//     of the chain of (a) from 2,500 to 11,990 unknowns: its growth with n.
#include <benchmark/benchmark.h>

#include <string>

#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/Preferences.h"
#include "solver/Blocking.h"
#include "solver/GuardedEvaluate.h"
#include "solver/GuessBounds.h"
#include "solver/OneUnknownSolver.h"
#include "solver/SolveDriver.h"
#include "solver/StandInEvaluator.h"
#include "platform/PlatformServices.h"

using namespace ombrel;

namespace {

void FreshModel() {
  CurrentEquation = nullptr;
  ProgramUnits.clear();
  CurrentProgramUnit = NewProgramUnit();
  CurrentProgramUnit->WasCalled = 1;
  for (TDefaultVarInfoRec& d : DefaultVarInfoTable) {
    d.Guess = 1;
    d.Lower = -InfinityValue;
    d.Upper = InfinityValue;
  }
  StopCriteria = TStopCriteriaRec();  // the program's default criteria
  EquationEvaluator = &testing::StandInEvaluate;
  ClearError();
}

void LayChain(int n) {
  FreshModel();
  testing::LayEquation("x1 = 1");
  for (int i = 2; i <= n; ++i)
    testing::LayEquation("x" + std::to_string(i) + " = x" + std::to_string(i - 1) + " + 1");
  testing::MakeUnknowns();
}

void LayGrid(int m) {
  FreshModel();
  auto u = [](int i, int j) { return "u_" + std::to_string(i) + "_" + std::to_string(j); };
  for (int i = 1; i <= m; ++i) {
    for (int j = 1; j <= m; ++j) {
      std::string text = "4*" + u(i, j);
      if (i > 1) text += " - " + u(i - 1, j);
      if (i < m) text += " - " + u(i + 1, j);
      if (j > 1) text += " - " + u(i, j - 1);
      if (j < m) text += " - " + u(i, j + 1);
      testing::LayEquation(text + " = 0.0001*" + u(i, j));
    }
  }
  testing::MakeUnknowns();
}

std::string Y(int i) { return "Y[" + std::to_string(i) + "]"; }

void LayBroyden(int n) {
  FreshModel();
  testing::LayEquation(Y(0) + " = 0");
  for (int i = 1; i <= n; ++i)
    testing::LayEquation("(3 + 2*" + Y(i) + ")*" + Y(i) + " - " + Y(i - 1) + " - 2*" + Y(i + 1) + " - 1 = 0");
  testing::LayEquation(Y(n + 1) + " = 0");
  testing::MakeUnknowns();
}

// What the compile driver runs after compiling a square model.
void SolveSquareModel() {
  CalcStartTick = Platform().TickCount();
  SolveSingleUnknownEquations(true);
  if (ErrorNumber > 0) return;
  CheckAllGuessBounds();
  if (ErrorNumber > 0) return;
  BlockEquations();
  if (ErrorNumber > 0) return;
  SolveAllBlocks();
  if (ErrorNumber <= 0) CheckResiduals(true);
}

void Report(benchmark::State& state, int32_t blocks, int32_t iterations) {
  state.counters["blocks"] = blocks;
  state.counters["newton_iterations"] = iterations;
  state.counters["evaluations"] = benchmark::Counter(static_cast<double>(testing::StandInEvaluations),
                                                     benchmark::Counter::kAvgIterations);
  state.counters["error"] = ErrorNumber;
}

}  // namespace

static void BM_SolveChainOf12000(benchmark::State& state) {
  testing::StandInEvaluations = 0;
  int32_t blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LayChain(12000);
    state.ResumeTiming();
    SolveSquareModel();
    blocks = MainProgramUnit()->BlockCount;
  }
  Report(state, blocks, 0);
}
BENCHMARK(BM_SolveChainOf12000)->Unit(benchmark::kMillisecond);

static void BM_SolveBroydenTridiagonal(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  testing::StandInEvaluations = 0;
  int32_t blocks = 0, iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LayBroyden(n);
    state.ResumeTiming();
    SolveSquareModel();
    blocks = MainProgramUnit()->BlockCount;
    iterations = MainProgramUnit()->SolverState.IterationCount;
  }
  Report(state, blocks, iterations);
}
BENCHMARK(BM_SolveBroydenTridiagonal)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The blocking of a laid model, timed alone; the blocks are counted.
static void BlockingOf(benchmark::State& state) {
  int32_t blocks = 0;
  for (auto _ : state) {
    BlockEquations();
    if (ErrorNumber > 0) state.SkipWithError("the blocking failed");
    blocks = MainProgramUnit()->BlockCount;
  }
  state.counters["blocks"] = blocks;
  state.counters["unknowns"] = MainProgramUnit()->UnknownCount;
}

static void BM_BlockGrid(benchmark::State& state) {
  LayGrid(static_cast<int>(state.range(0)));
  BlockingOf(state);
}
BENCHMARK(BM_BlockGrid)->Arg(50)->Arg(70)->Arg(100)->Arg(109)->Unit(benchmark::kMillisecond);

static void BM_BlockChain(benchmark::State& state) {
  LayChain(static_cast<int>(state.range(0)));
  BlockingOf(state);
}
BENCHMARK(BM_BlockChain)->Arg(2500)->Arg(4900)->Arg(10000)->Arg(11990)->Unit(benchmark::kMillisecond);

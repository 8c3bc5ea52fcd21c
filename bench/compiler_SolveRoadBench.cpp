// The Solve command's road from the Equations text to the solution: the engine
// started as the program starts it, the model compiled and solved by the real
// compiler, evaluator and solver. Each run starts from a model that was never
// compiled. The counters split the time between the solver's calls (those the
// compiler makes while reading included) and the rest, the compile, and give
// the Newton iterations of the last block.
//   (a) a chain of explicit equations, X[1] = 1, X[i] = X[i-1] + 0.5 i, written
//       first to last and last to first;
//   (b) the Broyden tridiagonal system with x = -y,
//       (3 + 2 Y[i]) Y[i] - Y[i-1] - 2 Y[i+1] - 1 = 0, Y[0] = Y[n+1] = 0, whose
//       classical start point is the default guess 1: n unknowns in one block;
//   (c) n equations that each interpolate in a lookup file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "compiler/CompileDriver.h"
#include "compiler/EngineStart.h"
#include "compiler/SolverCalls.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"

using namespace ombrel;

namespace {

using TClock = std::chrono::steady_clock;

double solverSeconds = 0;
int32_t lastIterations = 0;

// Each solver call timed; the compile is what remains.
template <class F>
void Timed(F call) {
  const TClock::time_point start = TClock::now();
  call();
  solverSeconds += std::chrono::duration<double>(TClock::now() - start).count();
}

void InstallTimedSolverCalls() {
  SolverCalls = DefaultSolverCalls;
  SolverCalls.solveSingleUnknownEquations = [](bool check) {
    Timed([&] { DefaultSolverCalls.solveSingleUnknownEquations(check); });
  };
  SolverCalls.solveOneUnknown = [](TEquationRec* eq, TEquationRec* previous, bool& solved, int32_t& counter,
                                   bool retry) {
    Timed([&] { DefaultSolverCalls.solveOneUnknown(eq, previous, solved, counter, retry); });
  };
  SolverCalls.checkAllGuessBounds = [] { Timed(DefaultSolverCalls.checkAllGuessBounds); };
  SolverCalls.blockEquations = [] { Timed(DefaultSolverCalls.blockEquations); };
  SolverCalls.solveAllBlocks = [] {
    Timed(DefaultSolverCalls.solveAllBlocks);
    lastIterations = CurrentProgramUnit ? CurrentProgramUnit->SolverState.IterationCount : 0;
  };
  SolverCalls.checkResiduals = [](bool quiet) { Timed([&] { DefaultSolverCalls.checkResiduals(quiet); }); };
}

bool EnsureEngine() {
  static const bool started = [] {
    const std::string folder = std::filesystem::path(OwnProgramPath()).parent_path().string();
    BatchMode = true;
    return StartEngine(folder, folder);
  }();
  return started;
}

std::string Chain(int n, bool lastFirst) {
  std::string text;
  for (int k = 2; k <= n; ++k) {
    const int i = lastFirst ? n + 2 - k : k;
    text += "X[" + std::to_string(i) + "] = X[" + std::to_string(i - 1) + "] + 0.5*" + std::to_string(i) + "\r\n";
  }
  return lastFirst ? text + "X[1] = 1\r\n" : "X[1] = 1\r\n" + text;
}

std::string Broyden(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) {
    const std::string y = "Y[" + std::to_string(i) + "]";
    text += "(3 + 2*" + y + ")*" + y;
    if (i > 1) text += " - Y[" + std::to_string(i - 1) + "]";
    if (i < n) text += " - 2*Y[" + std::to_string(i + 1) + "]";
    text += " - 1 = 0\r\n";
  }
  return text;
}

void SolveText(benchmark::State& state, const std::string& text) {
  if (!EnsureEngine()) {
    state.SkipWithError("the engine did not start");
    return;
  }
  InstallTimedSolverCalls();
  double total = 0, solver = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetModel();
    MemoryEditor().SetText(text);
    ClearError();
    CompileOnlyMode = false;
    solverSeconds = 0;
    lastIterations = 0;
    const TClock::time_point start = TClock::now();
    state.ResumeTiming();
    CompileEquations(false, true);
    state.PauseTiming();
    total += std::chrono::duration<double>(TClock::now() - start).count();
    solver += solverSeconds;
    if (ErrorNumber != 0 || !SolutionValid) state.SkipWithError("the model did not solve");
    state.ResumeTiming();
  }
  SolverCalls = DefaultSolverCalls;
  const double runs = static_cast<double>(state.iterations());
  state.counters["compile_ms"] = 1e3 * (total - solver) / runs;
  state.counters["solve_ms"] = 1e3 * solver / runs;
  state.counters["newton_iterations"] = lastIterations;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SolveRoad_ChainFirstToLast(benchmark::State& state) {
  SolveText(state, Chain(static_cast<int>(state.range(0)), false));
}
void BM_SolveRoad_ChainLastToFirst(benchmark::State& state) {
  SolveText(state, Chain(static_cast<int>(state.range(0)), true));
}
void BM_SolveRoad_Broyden(benchmark::State& state) { SolveText(state, Broyden(static_cast<int>(state.range(0)))); }

// n equations Y[k] = INTERPOLATE('file', 'y', 'x', x=k/n) on a lookup file of
// 101 rows, y = x^2, read once while the first equation compiles.
std::string InterpolateCalls(int n) {
  static const std::string file = [] {
    const std::string path = (std::filesystem::temp_directory_path() / "ombrel-bench-lookup.txt").string();
    std::string text = "-1 -2\r\nA3 x\r\nA3 y\r\n";
    for (int r = 0; r <= 100; ++r) text += std::to_string(r / 100.0) + " " + std::to_string(r * r / 1e4) + "\r\n";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    return path;
  }();
  std::string text;
  for (int k = 1; k <= n; ++k)
    text += "Y[" + std::to_string(k) + "] = INTERPOLATE('" + file + "', 'y', 'x', x=" + std::to_string(k) + "/" +
            std::to_string(n) + ")\r\n";
  return text;
}
void BM_SolveRoad_InterpolateCalls(benchmark::State& state) {
  SolveText(state, InterpolateCalls(static_cast<int>(state.range(0))));
}

}  // namespace

BENCHMARK(BM_SolveRoad_ChainFirstToLast)->Arg(1000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_ChainLastToFirst)->Arg(1000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_Broyden)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_InterpolateCalls)->Arg(1000)->Unit(benchmark::kMillisecond);

// The Solve command's road from the Equations text to the solution: the engine
// started as the program starts it, the model compiled and solved by the real
// compiler, evaluator and solver. Each run starts from a model that was never
// compiled. The counters split the time between the solver's calls (those the
// compiler makes while reading included) and the rest, the compile, and give
// the Newton iterations of the last block. The models are those of
// BenchModels.h; reference_error is the largest relative difference of the
// solution from the values computed apart (BenchReferences.h). A last model
// has n equations that each interpolate in a lookup file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "compiler/SolverCalls.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "BenchModels.h"
#include "BenchReferences.h"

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

// The largest relative difference from the reference values of the model,
// computed apart; infinite when a variable is missing.
double ReferenceError(const char* model, int size) {
  CurrentProgramUnit = MainProgramUnit();
  const TProgramUnitRec* main = CurrentProgramUnit;
  double worst = 0;
  for (const bench::TReferenceValue& r : bench::kReferenceValues) {
    if (std::strcmp(r.Model, model) != 0 || r.Size != size) continue;
    const int32_t number = FindVariable(r.Name);
    if (number <= 0) return HUGE_VAL;
    worst = std::max(worst, static_cast<double>(std::fabs(main->Var(number).Value - r.Value) / std::fabs(r.Value)));
  }
  return worst;
}

void SolveText(benchmark::State& state, const std::string& text, const char* model = nullptr) {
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
    if (ErrorNumber != 0 || !SolutionValid) {
      // The harness forbids resuming the clock of a skipped run.
      state.SkipWithError("the model did not solve");
      break;
    }
    state.ResumeTiming();
  }
  SolverCalls = DefaultSolverCalls;
  if (model) state.counters["reference_error"] = ReferenceError(model, static_cast<int>(state.range(0)));
  const double runs = static_cast<double>(state.iterations());
  state.counters["compile_ms"] = 1e3 * (total - solver) / runs;
  state.counters["solve_ms"] = 1e3 * solver / runs;
  state.counters["newton_iterations"] = lastIterations;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SolveRoad_ChainFirstToLast(benchmark::State& state) {
  SolveText(state, bench::Chain(static_cast<int>(state.range(0))), "Chain");
}
void BM_SolveRoad_ChainLastToFirst(benchmark::State& state) {
  SolveText(state, bench::Chain(static_cast<int>(state.range(0)), true), "Chain");
}
void BM_SolveRoad_Broyden(benchmark::State& state) {
  SolveText(state, bench::Broyden(static_cast<int>(state.range(0))), "Broyden");
}
void BM_SolveRoad_Grid(benchmark::State& state) {
  SolveText(state, bench::Grid(static_cast<int>(state.range(0))), "Grid");
}
// With the stop criteria its loop form reads (BenchModels.h).
void BM_SolveRoad_DenseRowColumn(benchmark::State& state) {
  const TStopCriteriaRec saved = StopCriteria;
  StopCriteria.RelativeResidual = StopCriteria.ChangeInVariables = bench::kDenseResidualTolerance;
  SolveText(state, bench::DenseRowColumn(static_cast<int>(state.range(0))), "DenseRowColumn");
  StopCriteria = saved;
}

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

// A mass-spring-damper as two Integrals over t from 0 to 2, the step chosen by
// the step control (argument 0), or n fixed steps written into the calls.
void BM_SolveRoad_Integration(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string step = n > 0 ? ", " + std::to_string(2.0 / n) : std::string();
  SolveText(state, "m = 2\r\nc = 0.8\r\nkk = 50\r\nv = Integral(a, t, 0, 2" + step + ")\r\n"
                   "x = 0.1 + Integral(v, t, 0, 2" + step + ")\r\nm*a = -c*v - kk*x\r\n");
}

// n coupled complex equations (a ladder of impedances) in complex-number mode:
// 2n real equations.
void BM_SolveRoad_ComplexLadder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string text = "$COMPLEX ON\r\nU[0] = 10\r\n";
  for (int k = 1; k <= n; ++k) {
    const std::string i = std::to_string(k), previous = std::to_string(k - 1);
    text += "U[" + i + "] = U[" + previous + "]*(2 + 0.5*i)/(3 - i*" + std::to_string(k % 7 + 1) + ")\r\n";
  }
  // $COMPLEX sets the preference new models start in: later benches of this
  // process must not compile their real models in complex mode.
  const uint8_t saved = Preferences.ComplexMode;
  SolveText(state, text);
  Preferences.ComplexMode = saved;
  if (TProgramUnitRec* main = MainProgramUnit()) main->ComplexMode = saved;
}

// A DUPLICATE over n elements: the second differences of a string under a
// uniform load, 2 X[i] - X[i-1] - X[i+1] = 1/n^2 with both ends at 0, one
// linear block of n unknowns.
void BM_SolveRoad_DuplicateLoop(benchmark::State& state) {
  const std::string n = std::to_string(state.range(0));
  SolveText(state, "X[0] = 0\r\nX[" + n + "+1] = 0\r\nDUPLICATE i=1," + n +
                       "\r\n  2*X[i] - X[i-1] - X[i+1] = 1/" + n + "^2\r\nEND\r\n");
}

// n CALLs of a Module expanded in place, each solving b^3 + b = a for the
// next element of a chain.
void BM_SolveRoad_ModuleCalls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string text = "MODULE NL(a : b)\r\n  b^3 + b = a\r\nEND\r\nx[0] = 2\r\n";
  for (int k = 1; k <= n; ++k)
    text += "CALL NL(x[" + std::to_string(k - 1) + "] + 1 : x[" + std::to_string(k) + "])\r\n";
  SolveText(state, text);
}

}  // namespace

BENCHMARK(BM_SolveRoad_DuplicateLoop)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_ModuleCalls)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_Integration)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_ComplexLadder)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_ChainFirstToLast)->Arg(1000)->Arg(11990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_ChainLastToFirst)->Arg(1000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_Broyden)->Arg(30)->Arg(100)->Arg(1000)->Arg(11990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_Grid)->Arg(10)->Arg(14)->Arg(20)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_DenseRowColumn)->Arg(1000)->Arg(11990)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveRoad_InterpolateCalls)->Arg(1000)->Unit(benchmark::kMillisecond);

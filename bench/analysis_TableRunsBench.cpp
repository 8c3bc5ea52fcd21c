// A Parametric table of 100 runs over a 50-equation nonlinear model whose
// equations form one block: x_k - 0.1 sin(x_(k+1)) = p + k/100, cyclic. The
// table solve is set against the same 100 solves made directly, so that the
// share of the table loop's own work (the run state put back, inputs read,
// results stored, guesses kept) is the difference of the two.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchModels.h"
#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "solver/Blocking.h"
#include "solver/GuessBounds.h"
#include "solver/OneUnknownSolver.h"
#include "solver/SolveDriver.h"
#include "solver/analysis/TableRuns.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"

using namespace ombrel;

namespace {

constexpr int kEquations = 50;
constexpr int kRuns = 100;

std::string ModelText() { return bench::CyclicSine(kEquations); }

Extended RunValue(int run) { return 0.01L * run; }

struct TEngine {
  TEngine() {
    setenv("LC_ALL", "C", 1);
    StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder());
    BatchMode = true;
    InstallTableRunLinks();
    ResetModel();
    MemoryEditor().SetText(ModelText());
    CompileOnlyMode = true;
    CompileEquations(false, false);
    CompileOnlyMode = false;
    ParametricColumnVars.assign(1, 0);
    ParametricColumnVars.push_back(static_cast<int16_t>(FindVariable("p")));
    for (int k = 1; k <= kEquations; ++k)
      ParametricColumnVars.push_back(static_cast<int16_t>(FindVariable("x" + std::to_string(k))));
    ParametricColumnCount = kEquations + 1;
    TTableWindow* window = SetUpTable(tkParametric, kRuns, kEquations + 1);
    for (int run = 1; run <= kRuns; ++run) window->SetmyCell(kShownTable, 0, RunValue(run), run, 1, 1);
  }
};

TEngine& Engine() {
  static TEngine engine;
  return engine;
}

void BM_TableOf100Runs(benchmark::State& state) {
  Engine();
  for (auto _ : state) {
    TableFirstRun = 1;
    TableLastRun = kRuns;
    SolveTable();
    if (ErrorNumber != 0 || !LastTableRunLists().Errors.empty()) state.SkipWithError("a run failed");
  }
  state.counters["runs/s"] = benchmark::Counter(static_cast<double>(kRuns) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TableOf100Runs)->Unit(benchmark::kMillisecond);

// The same 100 points solved one after another as plain solves of the
// compiled model: the solver's share of the table solve.
void BM_SameSolvesWithoutTheTable(benchmark::State& state) {
  Engine();
  MemoryEditor().SetText(ModelText() + "p = 0\r\n");
  CompileOnlyMode = true;
  CompileEquations(false, false);
  CompileOnlyMode = false;
  TProgramUnitRec* main = MainProgramUnit();
  CurrentProgramUnit = main;
  const int32_t p = FindVariable("p");
  SolveSingleUnknownEquations(true);
  CheckAllGuessBounds();
  BlockEquations();
  TableCurrentRun = 1;  // keeps the incidence lists between the solves, as a table run does
  for (auto _ : state) {
    for (int run = 1; run <= kRuns; ++run) {
      main->Var(p).Value = RunValue(run);
      CheckAllGuessBounds();
      SolveAllBlocks();
      if (ErrorNumber != 0) state.SkipWithError("a solve failed");
    }
  }
  TableCurrentRun = 0;
  state.counters["runs/s"] = benchmark::Counter(static_cast<double>(kRuns) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SameSolvesWithoutTheTable)->Unit(benchmark::kMillisecond);

}  // namespace

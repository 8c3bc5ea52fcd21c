// A macro of 100 SOLVE lines on Broyden(1000), headless, as a command-line run
// plays it; and the same macro with no main window to take the lines, which
// leaves only the interpreter's own work (reading, parameters, dispatch and
// the log). Their ratio is the share of a run spent outside the handlers.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchModels.h"
#include "MacroBenchRun.h"
#include "shell/EngineStart.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "shell/MainWindow.h"
#include "shell/macros/MacroInterpreter.h"

using namespace ombrel;

namespace {

struct TRun : bench::TMacroBenchRun {
  TRun() {
    std::ofstream out(folder + "/solve.emf", std::ios::binary);
    for (int i = 0; i < 100; ++i) out << "SOLVE\r\n";
    MemoryEditor().SetText(bench::Broyden(1000));
    BatchMode = true;
  }
};

TRun& Run() {
  static TRun run;
  return run;
}

void BM_Play100Solves(benchmark::State& state) {
  TRun& run = Run();
  for (auto _ : state) {
    const TMacroOutcome outcome = PlayMacro(run.folder + "/solve.emf", false);
    if (outcome.End != TMacroEnd::RanToEnd) state.SkipWithError(outcome.LastError.c_str());
  }
}
BENCHMARK(BM_Play100Solves)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Play100SolvesWithoutHandlers(benchmark::State& state) {
  TRun& run = Run();
  TKUV_D* const kept = MainWindow;
  MainWindow = nullptr;
  for (auto _ : state) PlayMacro(run.folder + "/solve.emf", false);
  MainWindow = kept;
}
BENCHMARK(BM_Play100SolvesWithoutHandlers)->Unit(benchmark::kMillisecond);

}  // namespace

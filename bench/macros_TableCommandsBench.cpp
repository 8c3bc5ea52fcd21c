// A macro of 10,000 PARAMETRIC[...] lines into a 10,000-run table, headless,
// with a repaint link that only marks the grid dirty as the window's does; the
// counter "paints" is the paints a window would make (once, after the run).
// And one ALTERVAL over the 10,000 rows of a column.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MacroBenchRun.h"
#include "shell/EngineStart.h"
#include "core/ProgramState.h"
#include "shell/MainWindow.h"
#include "shell/macros/MacroInterpreter.h"
#include "tables/TableStore.h"

using namespace ombrel;

namespace {

bool dirty = false;
int64_t repaintCalls = 0;

struct TTableCommandsRun : bench::TMacroBenchRun {
  TTableCommandsRun() {
    BatchMode = true;
    std::ofstream table(folder + "/table.emf", std::ios::binary);
    table << "NEWTABLE 'Table 1' 10000 X Y\r\n";
    table.close();
    PlayMacro(folder + "/table.emf", false);
    // Two versions of each macro, played in turn, so every cell really changes.
    for (int k = 0; k < 2; ++k) {
      std::ofstream cells(folder + "/cells" + std::to_string(k) + ".emf", std::ios::binary);
      for (int i = 1; i <= 10000; ++i) cells << "PARAMETRIC['Table 1'," << i << ",1]=" << i * 0.5 + k << "\r\n";
      std::ofstream alter(folder + "/alter" + std::to_string(k) + ".emf", std::ios::binary);
      alter << "ALTERVAL 'Table 1' Y ROWS 1..10000 FIRST=" << 1 + k << " INC=0.25\r\n";
    }
    TableStoreLinks.repaint = [](int32_t) {
      ++repaintCalls;
      dirty = true;
    };
  }
};

TTableCommandsRun& TableCommandsRun() {
  static TTableCommandsRun run;
  return run;
}

void Play(benchmark::State& state, const std::string& name) {
  TTableCommandsRun& run = TableCommandsRun();
  int64_t paints = 0;
  repaintCalls = 0;
  int64_t turn = 0;
  for (auto _ : state) {
    const std::string file = run.folder + "/" + name + std::to_string(turn++ % 2) + ".emf";
    const TMacroOutcome outcome = PlayMacro(file, false);
    if (outcome.End != TMacroEnd::RanToEnd) state.SkipWithError(outcome.LastError.c_str());
    // The window paints what was scheduled once the macro gives the event loop back.
    if (dirty) ++paints, dirty = false;
  }
  state.counters["paints"] = benchmark::Counter(static_cast<double>(paints), benchmark::Counter::kAvgIterations);
  state.counters["repaintCalls"] =
      benchmark::Counter(static_cast<double>(repaintCalls), benchmark::Counter::kAvgIterations);
}

void BM_Play10000CellAssignments(benchmark::State& state) { Play(state, "cells"); }
BENCHMARK(BM_Play10000CellAssignments)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AlterValOver10000Rows(benchmark::State& state) { Play(state, "alter"); }
BENCHMARK(BM_AlterValOver10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

// A macro of 50 NEWPLOT lines over a 1,000-run Parametric table, headless:
// each line scales both axes from its columns and copies 1,000 points.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "MacroBenchRun.h"
#include "core/ProgramState.h"
#include "plots/PlotWindow.h"
#include "shell/macros/MacroInterpreter.h"

using namespace ombrel;

namespace {

struct TPlotCommandsRun : bench::TMacroBenchRun {
  TPlotCommandsRun() {
    BatchMode = true;
    std::ofstream table(folder + "/table.emf", std::ios::binary);
    table << "NEWTABLE 'Table 1' 1000 X Y\r\n"
          << "ALTERVAL 'Table 1' X ROWS 1..1000 FIRST=1 INC=1\r\n"
          << "ALTERVAL 'Table 1' Y ROWS 1..1000 FIRST=5 INC=0.5\r\n";
    table.close();
    PlayMacro(folder + "/table.emf", false);
    std::ofstream plots(folder + "/plots.emf", std::ios::binary);
    for (int i = 0; i < 50; ++i) plots << "NEWPLOT TABLE=PAR1 X=X Y=Y COLOR=" << i % 16 << "\r\n";
  }
};

void BM_Play50NewPlotLines(benchmark::State& state) {
  static TPlotCommandsRun run;
  for (auto _ : state) {
    const TMacroOutcome outcome = PlayMacro(run.folder + "/plots.emf", false);
    if (outcome.End != TMacroEnd::RanToEnd || PlotList.size() != 50) state.SkipWithError("the plots were not made");
    state.PauseTiming();
    PlotWindow().DisposeAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Play50NewPlotLines)->Unit(benchmark::kMillisecond);

}  // namespace

// What the user waits for after OK in the Property Plot dialog: a T-s
// diagram of steam with its dome, six isobars, six isochores and four lines
// of constant quality, from the values read to the finished plot record with
// its labels, titles and scales.
#include <benchmark/benchmark.h>

#include "core/ProgramState.h"
#include "core/PropertyCatalog.h"
#include "core/UnitSettings.h"
#include "plots/PlotWindow.h"
#include "plotsetup/PropertyPlot.h"
#include "properties/SubstanceFactory.h"

namespace ombrel {
namespace {

void StartLibrary() {
  static bool started = false;
  if (started) return;
  started = true;
  DefaultFolder = "/nonexistent-user-library";
  InstallPropertyLibrary();
  BuildPropertyCatalogs();
  UnitSettings = TUnitSettingsRec{};
  UnitSettings.AbsoluteTemperature = 1;
  UnitSettings.EnergyKJ = 1;
}

void BM_SteamTsDiagram(benchmark::State& state) {
  StartLibrary();
  const int32_t steam = FindFluid("Steam");
  int64_t curves = 0;
  for (auto _ : state) {
    state.PauseTiming();
    PlotWindow().DisposeAll();
    TPropPlotDlg d;
    d.FormCreate();
    d.FormActivate();
    d.ListBox1Index = FluidTable[static_cast<size_t>(steam)].AlphabeticalPosition - 1;
    d.ListBox1Click();
    const char* isobars[] = {"10", "100", "620", "2000", "5200", "11000"};
    for (int32_t k = 1; k <= 6; ++k) {
      d.Line(k).Checked = true;
      d.Line(k).Edit->Value = isobars[k - 1];
    }
    d.doQualityBChecked = true;
    state.ResumeTiming();
    d.OKBtnClick();
    benchmark::DoNotOptimize(PlotList.back().get());
    state.PauseTiming();
    curves = static_cast<int64_t>(PlotList.back()->Curves.size());
    d.FormDestroy();
    state.ResumeTiming();
  }
  state.counters["curves"] = static_cast<double>(curves);
}
BENCHMARK(BM_SteamTsDiagram)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel

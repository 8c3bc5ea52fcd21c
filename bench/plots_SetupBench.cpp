// The work a user feels when the Plot Setup dialog proposes scales and makes
// a curve from a table of 30,000 rows, and when the Plot window is activated
// with three curves bound to that table (each refresh reads every row).
#include <benchmark/benchmark.h>

#include <cmath>

#include "plotsetup/PlotSetupDialog.h"
#include "plots/PlotWindow.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

constexpr int32_t kRows = 30000;

// The lambda runs on the first call only, so the three benchmarks share one table, and each calls
// this before its timed loop to keep the filling out of the measurement. Column 0 rises evenly
// from 0.01 to 300; the other three are sine waves between -10 and 10.
TTableWindow& Table() {
  static TTableWindow* window = [] {
    TTableWindow* w = SetUpTable(tkLookup, kRows, 4);
    for (int32_t c = 0; c < 4; ++c) {
      TColumnRec& column = *w->Columns()[static_cast<size_t>(c)];
      column.Header = std::string(1, static_cast<char>('a' + c));
      // Rows count from 1 but storage from 0: row 1 goes to Values[0] and row 30000 to
      // Values[29999].
      for (int32_t r = 1; r <= kRows; ++r)
        column.Values[static_cast<size_t>(r - 1)] = c == 0 ? r * 0.01L : std::sin(r * 0.001L * (c + 1)) * 10;
    }
    return w;
  }();
  return *window;
}

void BM_ScaleProposalOfBothAxes(benchmark::State& state) {
  Table();
  TPlotSetup d;
  d.FormActivate();
  d.YSelected[1] = true;
  for (auto _ : state) {
    d.MinMax(1);
    d.MinMax(2);
  }
  d.CancelBtnClick();
}
BENCHMARK(BM_ScaleProposalOfBothAxes)->Unit(benchmark::kMillisecond);

void BM_NewPlotLineOf30000Rows(benchmark::State& state) {
  Table();
  TPlotSetup d;
  d.FormActivate();
  d.Work.Source = tkLookup;
  d.Work.FirstRow = 1, d.Work.LastRow = kRows;
  d.Work.XColumn = 1, d.Work.YColumn = 2;
  d.Work.XName = "a", d.Work.YName = "b";
  for (auto _ : state) benchmark::DoNotOptimize(d.NewPlotLine(*d.Plot));
  d.CancelBtnClick();
}
BENCHMARK(BM_NewPlotLineOf30000Rows)->Unit(benchmark::kMillisecond);

void BM_CheckHotWireOfThreeBoundCurves(benchmark::State& state) {
  Table();
  TPlotWindow& w = PlotWindow();
  TPlotRec& plot = *w.CreateMPRPtr();
  // Table columns 2, 3 and 4 become curves 1, 2 and 3, all plotted against column 1.
  for (int16_t y = 2; y <= 4; ++y) {
    auto c = std::make_unique<TCurveRec>();
    c->Source = tkLookup;
    c->TableRef = Table().TableNumber(1);
    c->FirstRow = 1, c->LastRow = kRows, c->NPoints = kRows;
    c->XColumn = 1, c->YColumn = y;
    c->XValues.assign(kRows, 0);
    c->YValues.assign(kRows, 0);
    c->AutoUpdate = 1;
    c->CurveNumber = static_cast<int16_t>(y - 1);
    plot.Curves.push_back(std::move(c));
  }
  // Tabs count from 0, so the last plot in the list has index size - 1.
  w.SelectTab(static_cast<int32_t>(PlotList.size()) - 1);
  w.Settings.AxisAutoScale[2] = 1;
  for (auto _ : state) w.CheckHotWire();
  // The plot window outlives this benchmark, so its plots are removed before another one uses it.
  w.DisposeAll();
}
BENCHMARK(BM_CheckHotWireOfThreeBoundCurves)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel

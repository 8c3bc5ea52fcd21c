// X-Y-Z plots: the fit of 1,600 points (the most thinning leaves) on a grid of
// 100 with the longest wait between two pumps of the queue (how late Abort
// may answer), a colour-band repaint of a grid of 50 and a 3-D repaint at
// resolution 50 (about 18,000 quads) on the Qt canvas. The repaints are asked
// under 0.1 s so that the view turns with the mouse.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <memory>

#include "platform/PlatformServices.h"
#include "platform/qt/QtCanvas.h"
#include "plotsetup/ContourData.h"
#include "plots/Plot3DView.h"
#include "plots/PlotPainter.h"
#include "plotsetup/SurfaceFit.h"

namespace ombrel {
namespace {

QGuiApplication& XyzApp() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

Extended Surface(Extended x, Extended y) { return std::sin(3 * x) * std::cos(2 * y) + x * y; }

// A headless platform that measures the longest time between two pumps.
class TPumpClock : public THeadlessPlatform {
 public:
  void PumpMessages() override {
    const auto now = std::chrono::steady_clock::now();
    if (started) longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    started = true;
  }
  std::chrono::steady_clock::time_point last;
  bool started = false;
  double longest = 0;
};

void BM_FitOf1600PointsOnAGridOf100(benchmark::State& state) {
  TPumpClock clock;
  InstallPlatform(&clock);
  TSurfacePoints base;
  for (int i = 0; i < 40; ++i)
    for (int j = 0; j < 40; ++j) {
      const Extended x = (i + 0.3L + 0.4L * std::sin(i * 7.0L + j)) / 40, y = (j + 0.5L) / 40;
      base.X.push_back(x), base.Y.push_back(y), base.Z.push_back(Surface(x, y));
    }
  for (auto _ : state) {
    TSurfacePoints p = base;
    TSurfaceFit fit;
    fit.N = 100;
    bool abort = false;
    fit.Abort = &abort;
    clock.started = false;
    benchmark::DoNotOptimize(FitGrid(p, fit));
  }
  state.counters["max_pump_gap_ms"] = clock.longest;
  InstallPlatform(nullptr);
}
BENCHMARK(BM_FitOf1600PointsOnAGridOf100)->Unit(benchmark::kMillisecond)->Iterations(3);

TSurfaceGrid Grid(int32_t n) {
  TSurfaceGrid g(static_cast<size_t>(n + 1), std::vector<Extended>(static_cast<size_t>(n + 1)));
  for (int32_t i = 0; i <= n; ++i)
    for (int32_t j = 0; j <= n; ++j)
      g[static_cast<size_t>(i)][static_cast<size_t>(j)] = Surface(static_cast<Extended>(i) / n, static_cast<Extended>(j) / n);
  return g;
}

void Repaint(benchmark::State& state, TPlotRec& plot, const TPlotSettingsRec& settings) {
  XyzApp();
  QImage image(900, 650, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    TPlotPainter p(canvas, settings, plot);
    p.DisplayPlot();
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
}

void BM_ColourBandRepaintAtN50(benchmark::State& state) {
  TPlotRec plot;
  auto c = std::make_unique<TCurveRec>();
  c->PlotType = 5, c->XMin = 0, c->XMax = 1, c->YMin = 0, c->YMax = 1, c->XInterval = c->YInterval = 0.2L;
  PackBandGrid(*c, Grid(50), 50, -1, 2, 0.1L);  // 30 bands
  plot.Curves.push_back(std::move(c));
  TPlotSettingsRec settings;
  settings.PlotRect = {90, 52, 690, 552};
  settings.AxisFontSize = {10, 10, 10, 10};
  Repaint(state, plot, settings);
}
BENCHMARK(BM_ColourBandRepaintAtN50)->Unit(benchmark::kMillisecond);

void BM_ThreeDimensionalRepaintAtResolution50(benchmark::State& state) {
  TPlotRec plot;
  auto c = std::make_unique<TCurveRec>();
  c->PlotType = 6, c->XName = "x", c->YName = "y", c->ZName = "z", c->ExtraName = "z";
  Pack3DSurface(*c, Grid(100), nullptr, 100, -1, 2, 0.1L, -1, 2);
  plot.Curves.push_back(std::move(c));
  TPlotSettingsRec settings;
  SetNew3DView(settings);  // resolution 50: step 0.015, 133 x 133 quads
  Repaint(state, plot, settings);
  TPlot3DView view;
  view.Load(settings, *plot.Curves[0]);
  state.counters["quads"] = static_cast<double>(view.View.QuadCount());
}
BENCHMARK(BM_ThreeDimensionalRepaintAtResolution50)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel

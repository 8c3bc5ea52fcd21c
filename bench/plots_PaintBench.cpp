// Painting a large plot on the Qt canvas into an image: 10,000 points drawn
// dotted with a symbol at every tenth, and a 10,000-point spline (thinned to
// its knots and drawn as 200 samples). The issue asks well under 0.1 s each.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

#include "platform/qt/QtCanvas.h"
#include "plots/PlotPainter.h"

namespace ombrel {
namespace {

QGuiApplication& App() {
  // The drag bench in the same program may have made it already.
  if (auto* made = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *made;
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

TPlotRec MakePlot(bool spline) {
  TPlotRec plot;
  auto c = std::make_unique<TCurveRec>();
  const int n = 10000;
  c->NPoints = n;
  for (int i = 0; i < n; ++i) {
    const Extended x = i * 0.001L;
    c->XValues.push_back(x);
    c->YValues.push_back(std::sin(6 * x) * 4 + 5);
  }
  c->XMin = 0, c->XMax = 10, c->XInterval = 1;
  c->YMin = 0, c->YMax = 10, c->YInterval = 2;
  c->LineStyle = spline ? lsSolid : lsDotted;
  c->Spline = spline;
  c->Symbol = spline ? 0 : 2;
  c->SymbolEvery = 10;
  c->Color = 2;
  plot.Curves.push_back(std::move(c));
  return plot;
}

void Paint(benchmark::State& state, bool spline) {
  App();
  TPlotSettingsRec settings;
  settings.PlotRect = {90, 52, 790, 552};
  settings.AxisFontSize = {10, 10, 10, 10};
  TPlotRec plot = MakePlot(spline);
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

void BM_DottedCurveOf10000PointsWithSymbols(benchmark::State& state) { Paint(state, false); }
BENCHMARK(BM_DottedCurveOf10000PointsWithSymbols)->Unit(benchmark::kMillisecond);

void BM_SplineThrough10000Points(benchmark::State& state) { Paint(state, true); }
BENCHMARK(BM_SplineThrough10000Points)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel

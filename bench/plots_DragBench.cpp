// Dragging a text over a plot of 10,000 points: each pointer move runs the
// gesture and repaints the plot area from the image of the plot kept since
// the press, with the text's outline over it; beside it, the same move when
// the whole plot is drawn again each time, which the kept image avoids.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

#include "plots/PlotGestures.h"
#include "plots/PlotWindow.h"
#include "plots/forms/PlotForm.h"

namespace ombrel {
namespace {

QGuiApplication& DragApp() {
  if (auto* made = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return *made;
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

// A plot of one dotted 10,000-point curve with symbols and a legend text at (300, 100).
TPlotRec& MakeDragPlot() {
  TPlotWindow& w = PlotWindow();
  w.DisposeAll();
  w.CreateMPRPtr();
  w.SelectTab(0);
  w.Settings.PlotRect = {90, 52, 790, 552};
  w.Settings.AxisFontSize = {10, 10, 10, 10};
  TPlotRec& plot = *w.Current();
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
  c->LineStyle = lsDotted;
  c->Symbol = 2;
  c->SymbolEvery = 10;
  c->Color = 2;
  plot.Curves.push_back(std::move(c));
  auto t = std::make_unique<TPlotTextRec>();
  t->TextString = "Legend";
  t->TextLeft = 300, t->TextTop = 100;
  plot.TextItems.push_back(std::move(t));
  return plot;
}

void Drag(benchmark::State& state, bool kept) {
  DragApp();
  TPlotRec& plot = MakeDragPlot();
  TPlotWindow& w = PlotWindow();
  TPlotGestures g(w);
  TPlotImageCache cache;
  QImage window(900, 650, QImage::Format_ARGB32_Premultiplied);
  auto paint = [&] {
    QPainter painter(&window);
    cache.Paint(painter, window.size(), 1.0, w.Settings, plot, Qt::white, g.Overlay());
  };
  g.Links.repaint = [&] { cache.MarkStale(); };
  paint();  // the window as shown before the press: the text measured
  const TPlotTextRec& text = *plot.TextItems[0];
  const TPoint press{text.TextLeft + 5, text.TextTop + 5};
  g.MouseDown(press, TMouseButton::Left, {});
  paint();
  const int before = cache.Drawings;
  int step = 0;
  for (auto _ : state) {
    // To and fro across 200 pixels, one pixel a move.
    const int offset = (step / 200) % 2 ? 200 - step % 200 : step % 200;
    ++step;
    g.MouseMove(TPoint{press.X + offset, press.Y + offset / 2}, {});
    if (!kept) cache.MarkStale();
    paint();
    benchmark::DoNotOptimize(window.constBits());
  }
  g.MouseUp(TPoint{press.X, press.Y}, TMouseButton::Left, {});
  state.counters["plot drawings per move"] =
      static_cast<double>(cache.Drawings - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  w.DisposeAll();
}

void BM_DragTextOverKeptPlotImage(benchmark::State& state) { Drag(state, true); }
BENCHMARK(BM_DragTextOverKeptPlotImage)->Unit(benchmark::kMicrosecond);

void BM_DragTextRedrawingThePlot(benchmark::State& state) { Drag(state, false); }
BENCHMARK(BM_DragTextRedrawingThePlot)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ombrel

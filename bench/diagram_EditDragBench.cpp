// Dragging 20 selected elements (10 text items, 10 drawn objects) of a
// diagram of 200 items and 50 objects: one mouse move through the editor and
// the repaint of the rectangles it invalidates, on a Qt image. A drag must keep
// up with 60 moves a second, and the heap must not grow while it runs.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>

#include <malloc.h>

#include <cstdlib>
#include <memory>

#include "core/ProgramUnits.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramEdit.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramSelection.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtCanvas.h"

namespace ombrel {
namespace {

QGuiApplication& DragApp() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  // The last argument 0 keeps a platform already set in the environment. Otherwise Qt draws
  // offscreen and needs no display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The application is made on the first call and not deleted, and argc and argv are static
  // because Qt refers to them for its whole life.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

// Stands in for the diagram window: it answers the editor with fixed values and gathers the
// invalidated rectangles in dirty, which the benchmark empties before each move and repaints after
// it.
class TBenchHost : public TDiagramEditHost {
 public:
  TBenchHost() : image_(8, 8, QImage::Format_RGB32), painter_(&image_), canvas_(painter_) {}
  int32_t Number() const override { return 0; }
  bool RunMode() const override { return false; }
  std::string EditText() const override { return ""; }
  bool EditVisible() const override { return false; }
  void ShowEdit(const TRect&, const std::string&, bool) override {}
  void HideEdit() override {}
  void SelectAllInEdit() override {}
  // A QRect made from two points includes both corners, so Left 10 and Right 20 cover 11 pixels.
  void Invalidate(const TRect& r) override { dirty += QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom)); }
  TCanvas& MeasureCanvas() override { return canvas_; }
  TInputEditState& EditState() override { return editing; }
  int32_t ClientWidth() const override { return 960; }
  int32_t ClientHeight() const override { return 920; }
  QRegion dirty;
  TInputEditState editing;

 private:
  // The order of these three matters: the painter is opened on the image and the canvas on the
  // painter, and destruction in reverse ends the painter while its image still exists.
  QImage image_;
  QPainter painter_;
  TQtCanvas canvas_;
};

void BuildSelectedDiagram() {
  ResetDiagramState();
  ClearFirstSelected();
  ProgramUnits.clear();
  ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
  CurrentProgramUnit = ProgramUnits[0].get();
  for (int v = 0; v < 100; ++v) {
    TVariableRec var;
    var.Name = var.UpperName = "T_" + std::to_string(v);
    var.Value = 300 + v;
    var.Status = 1;
    ProgramUnits[0]->Variables.push_back(var);
  }
  for (int i = 0; i < 200; ++i) {
    TDiagramTextRec t;
    t.Kind = static_cast<uint8_t>(i % 3);
    // Runs from 1 to 100 and then again, so each of the 100 variables made above is used by two
    // items.
    t.Variable = static_cast<int16_t>(1 + i % 100);
    t.Text = t.Kind == dkText ? "Label_" + std::to_string(i) : "1";
    // Five columns 180 apart and forty rows 22 apart: item 199 lands at x 730, y 868. Right and
    // bottom stay unmeasured until the first paint.
    t.Bounds = {static_cast<int16_t>(10 + (i % 5) * 180), static_cast<int16_t>(10 + (i / 5) * 22), kNotMeasured,
                kNotMeasured};
    // Selects items 0, 20, 40 and so on to 180, which makes ten. The k % 5 test below selects the
    // ten objects.
    t.Selected = i % 20 == 0 ? 1 : 0;
    Diagram.TextItems.push_back(t);
  }
  for (int k = 0; k < 50; ++k) {
    TDiagramObject o;
    o.Rec.Kind = static_cast<uint8_t>(k % 3);
    // The product is taken before the remainder, so x starts again at 0 with object 45, while y
    // reaches only 833 and does not wrap.
    const int16_t x = static_cast<int16_t>(20 * k % 900), y = static_cast<int16_t>(17 * k % 880);
    o.Rec.Bounds = {x, y, static_cast<int16_t>(x + 60), static_cast<int16_t>(y + 40)};
    o.Rec.ArrowHead = o.Rec.Kind == okLine ? 1 : 0;
    o.Rec.Selected = k % 5 == 0 ? 1 : 0;
    Diagram.DrawObjects.push_back(o);
  }
  // The Selected flags were written straight into the records, so the first-selected entry of
  // window 0 has to be set by hand as well.
  FirstSelectedOf(0) = {0, 1};
}

void BM_DragTwentySelectedElements(benchmark::State& state) {
  DragApp();
  BuildSelectedDiagram();
  THeadlessPlatform platform;
  uint32_t now = 1000;
  // The platform gets a pointer to now, so adding 300 after the press moves its clock without any
  // waiting.
  platform.clock = &now;
  InstallPlatform(&platform);
  QImage image(960, 920, QImage::Format_RGB32);
  image.fill(Qt::white);
  TDiagramDrawState draw;
  TBenchHost host;
  TDiagramEditor editor(host);
  {  // measured once, so that items have their sizes
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    TDiagramPainter(canvas, Diagram.Main, draw).Paint();
  }
  // A copy, because the drag moves the item and the turning points below must stay fixed. Item 0
  // is one of the selected ones, so the press lands on the selection.
  const TShortRect grab = Diagram.TextItems[0].Bounds;
  editor.MouseDown(TEditButton::Left, {}, grab.Left + 2, grab.Top + 2);
  now += 300;
  int32_t x = grab.Left + 2, step = 1, moves = 0;
  int64_t pixels = 0;
  size_t heapBefore = 0;
  for (auto _ : state) {
    if (moves == 100) heapBefore = mallinfo2().uordblks;  // after the first allocations settle
    x += step;
    // x swings between 1 and 41 pixels right of the item's old left edge: at 41 the step turns to
    // -1, at 1 it turns back to +1. The drag can thus go on for any number of iterations within
    // the image.
    if (x > grab.Left + 40 || x < grab.Left + 2) step = -step;
    host.dirty = QRegion();
    editor.MouseMove({}, x, grab.Top + 2);
    const QRect b = host.dirty.boundingRect().adjusted(-1, -1, 1, 1);
    // Counts the widened bounding rectangle and not the region itself: a dirty area of 100 x 20
    // counts as 102 x 22, or 2244 pixels.
    pixels += static_cast<int64_t>(b.width()) * b.height();
    QPainter painter(&image);
    // The clip is the exact region, so the fill and the painting change nothing in the gaps
    // between its rectangles, although b covers them.
    painter.setClipRegion(host.dirty);
    painter.fillRect(b, Qt::white);
    TQtCanvas canvas(painter);
    // QRect's right() is the last column inside, so 1 is added to get the edge beyond it: left 10
    // and width 5 give right() 14 and a clip edge of 15.
    canvas.Clip = {b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    TDiagramPainter p(canvas, Diagram.Main, draw);
    p.Paint();
    ++moves;
  }
  const size_t heapAfter = mallinfo2().uordblks;
  editor.MouseUp(TEditButton::Left, {}, x, grab.Top + 2);
  // platform is a local object, so it is taken out before the function returns, and only after
  // MouseUp has ended the drag.
  InstallPlatform(nullptr);
  state.counters["dirty_px_per_move"] = moves ? static_cast<double>(pixels) / moves : 0;
  // heapBefore is taken at the start of move 101, so a shorter run reports 0. The casts come
  // before the subtraction because the sizes are unsigned, and a shrinking heap would otherwise
  // wrap to a huge number.
  state.counters["heap_growth_bytes"] =
      moves > 100 ? static_cast<double>(heapAfter) - static_cast<double>(heapBefore) : 0;
  state.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DragTwentySelectedElements)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace ombrel

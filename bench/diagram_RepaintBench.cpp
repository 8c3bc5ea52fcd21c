// Repainting a diagram of 200 items and 50 drawn objects on a Qt image, and
// committing one typed input, which repaints only the rectangle it invalidates.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

#include "core/ProgramUnits.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramInputs.h"
#include "diagram/DiagramRecords.h"
#include "platform/qt/QtCanvas.h"

namespace ombrel {
namespace {

// Both benchmarks of this file call this, and the static pointer makes them share one application,
// as Qt allows only one at a time.
QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

// Starts by clearing the old diagram and program units, so each call of a benchmark function
// begins with the same 200 items and 50 objects instead of adding to the last ones.
void BuildDiagram() {
  ResetDiagramState();
  ProgramUnits.clear();
  ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
  CurrentProgramUnit = ProgramUnits[0].get();
  TProgramUnitRec& main = *ProgramUnits[0];
  for (int v = 0; v < 100; ++v) {
    TVariableRec var;
    var.Name = var.UpperName = "T_" + std::to_string(v);
    var.Value = 300 + v;
    var.Lower = -1e30L;
    var.Upper = 1e30L;
    var.Units = "kJ/kg-K";
    var.Status = 1;
    main.Variables.push_back(var);
  }
  for (int i = 0; i < 200; ++i) {
    TDiagramTextRec t;
    t.Kind = static_cast<uint8_t>(i % 3);
    t.Variable = static_cast<int16_t>(1 + i % 100);
    t.Text = t.Kind == dkText ? "Label_" + std::to_string(i) + " m\\u2" : "1";
    const int16_t x = static_cast<int16_t>(10 + (i % 5) * 180), y = static_cast<int16_t>(10 + (i / 5) * 22);
    // Only the top left corner is given. The marks in the other two places say that the size is
    // still to be measured.
    t.Bounds = {x, y, kNotMeasured, kNotMeasured};
    Diagram.TextItems.push_back(t);
  }
  for (int k = 0; k < 50; ++k) {
    TDiagramObject o;
    o.Rec.Kind = static_cast<uint8_t>(k % 3);
    const int16_t x = static_cast<int16_t>(20 * k % 900), y = static_cast<int16_t>(17 * k % 880);
    o.Rec.Bounds = {x, y, static_cast<int16_t>(x + 60), static_cast<int16_t>(y + 40)};
    o.Rec.ArrowHead = o.Rec.Kind == okLine ? 1 : 0;
    o.Rec.FillStyle = o.Rec.Kind == okBox ? 2 : 0;
    Diagram.DrawObjects.push_back(o);
  }
  ResultsCurrent = true;
}

void BM_RepaintWholeDiagram(benchmark::State& state) {
  App();
  BuildDiagram();
  QImage image(960, 920, QImage::Format_RGB32);
  TDiagramDrawState draw;
  draw.RunMode = true;
  for (auto _ : state) {
    image.fill(Qt::white);
    // The painter lives for one iteration only, so it has ended before the next fill touches the
    // image.
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    TDiagramPainter p(canvas, Diagram.Main, draw);
    p.Paint();
    benchmark::DoNotOptimize(Diagram.Main.Extent.Right);
  }
}
BENCHMARK(BM_RepaintWholeDiagram)->Unit(benchmark::kMillisecond);

// The window's controls for a commit, measuring on an image.
class TImageWindow : public TDiagramWindowControls {
 public:
  TImageWindow() : image_(8, 8, QImage::Format_RGB32), painter_(&image_), canvas_(painter_) {}
  int32_t Number() const override { return 0; }
  bool RunMode() const override { return true; }
  std::string EditText() const override { return text; }
  bool EditVisible() const override { return true; }
  void ShowEdit(const TRect&, const std::string&, bool) override {}
  void HideEdit() override {}
  void SelectAllInEdit() override {}
  void Invalidate(const TRect& r) override { dirty.push_back(r); }
  TCanvas& MeasureCanvas() override { return canvas_; }
  // The text that each commit reads through EditText. It stays the same, so every iteration
  // commits the same input.
  std::string text = "42";
  // Kept as separate rectangles in the order they arrive. The benchmark clears the list before
  // each commit and joins the rectangles into a region after it.
  std::vector<TRect> dirty;

 private:
  // Declared in the order in which they depend on each other: canvas_ uses painter_, which draws
  // on image_. Reordering them would change both construction and destruction.
  QImage image_;
  QPainter painter_;
  TQtCanvas canvas_;
};

void BM_CommitOneInputRepaintsItsRectangle(benchmark::State& state) {
  App();
  BuildDiagram();
  QImage image(960, 920, QImage::Format_RGB32);
  TDiagramDrawState draw;
  draw.RunMode = true;
  TImageWindow window;
  TInputEditState edit;
  int64_t pixels = 0;
  for (auto _ : state) {
    window.dirty.clear();
    // Set again on every pass, so that each commit starts from the same state whatever UnloadHide
    // leaves in edit.
    edit.Hit = edit.Edited = 1;
    UnloadHide(window, edit);
    // The repaint the commit asks for: its rectangles only.
    QRegion region;
    // Right and Bottom belong to the rectangle, hence the + 1: Left 10 and Right 20 give a width
    // of 11.
    for (const TRect& r : window.dirty) region += QRect(r.Left, r.Top, r.Right - r.Left + 1, r.Bottom - r.Top + 1);
    // Assigned and not summed, so the counter shows the area of the last commit and not a total
    // over the iterations.
    pixels = region.boundingRect().width() * region.boundingRect().height();
    const QRect b = region.boundingRect();
    QPainter painter(&image);
    // The clip is the bounding rectangle, so what lies between two separate rectangles is painted
    // too. This is the same area that pixels counts.
    painter.setClipRect(b);
    TQtCanvas canvas(painter);
    // right() and bottom() give the last pixel inside, while the clip takes the edge one beyond
    // it.
    canvas.Clip = {b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    TDiagramPainter p(canvas, Diagram.Main, draw);
    p.Paint();
  }
  state.counters["dirty_px"] = static_cast<double>(pixels);
}
BENCHMARK(BM_CommitOneInputRepaintsItsRectangle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel

// Refreshing all diagram windows with 10 formatted-text boxes of 20 variable
// references each: every box replaces its references by the new values
// (what InvalidateAllWindows does before the repaint), and then with the
// boxes drawn onto a Qt image as the repaint does.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <memory>

#include "core/ProgramUnits.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramRichText.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/RichTextRenderer.h"

namespace ombrel {
namespace {

// The application is needed only by the benchmark that draws. A platform already named in the
// environment is kept, because setenv is told not to overwrite.
QGuiApplication& RichBoxApp() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

// Makes 200 variables and ten boxes that refer to each of them exactly once, so a refresh has 200
// references to replace.
void BuildBoxes() {
  ResetDiagramState();
  ProgramUnits.clear();
  ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
  CurrentProgramUnit = ProgramUnits[0].get();
  TProgramUnitRec& main = *ProgramUnits[0];
  for (int v = 0; v < 200; ++v) {
    TVariableRec var;
    var.Name = var.UpperName = "T_" + std::to_string(v);
    var.Value = 300 + v;
    var.Units = "kJ/kg-K";
    var.Status = 1;
    main.Variables.push_back(var);
  }
  TRichCharFormat f;
  f.Face = "Arial";
  for (int b = 0; b < 10; ++b) {
    std::string text;
    // For box 1 and r 7 this adds "value 7: #3T_27" and a line end: 1 + 7 % 5 is 3 and 1 * 20 + 7
    // is 27. Every fourth reference ends a line, so a box has five lines of text.
    for (int r = 0; r < 20; ++r) text += "value " + std::to_string(r) + ": #" + std::to_string(1 + r % 5) + "T_" +
                                         std::to_string(b * 20 + r) + (r % 4 == 3 ? "\n" : " ");
    TDiagramObject o;
    o.Rec.Kind = okTextBox;
    // The boxes are 85 high and start 90 apart. The last one ends at 905, still inside the image
    // of 920 rows.
    const int16_t y = static_cast<int16_t>(10 + b * 90);
    o.Rec.Bounds = {10, y, 610, static_cast<int16_t>(y + 85)};
    // A box keeps its text as RTF bytes, so the plain text is turned into a document and written
    // out first.
    const std::string rtf = WriteRtf(RichDocumentFromText(text, f));
    o.RichText.assign(rtf.begin(), rtf.end());
    Diagram.DrawObjects.push_back(std::move(o));
  }
  CopyfromLinesAll(0);
  // The first refresh happens here, outside the timing, so the timed ones all meet boxes whose
  // references have been replaced before.
  RefreshRichBoxes();
}

void BM_RefreshTenBoxesOfTwentyReferences(benchmark::State& state) {
  BuildBoxes();
  for (auto _ : state) benchmark::DoNotOptimize(RefreshRichBoxes());
  ResetDiagramState();
}
BENCHMARK(BM_RefreshTenBoxesOfTwentyReferences)->Unit(benchmark::kMillisecond);

void BM_RefreshAndRepaintTenBoxes(benchmark::State& state) {
  RichBoxApp();
  // Installed before the first box is drawn, since the drawing in the loop relies on it.
  InstallRichTextDrawer();
  BuildBoxes();
  QImage image(640, 920, QImage::Format_RGB32);
  for (auto _ : state) {
    RefreshRichBoxes();
    // Cleared while no painter is open on the image: the one of the previous pass ended with its
    // iteration.
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(painter);
    for (TDiagramObject& o : Diagram.DrawObjects) {
      const TShortRect& b = o.Rec.Bounds;
      DrawRichTextBox(o, canvas, {b.Left, b.Top, b.Right, b.Bottom}, true, 1.0);
    }
  }
  ResetDiagramState();
}
BENCHMARK(BM_RefreshAndRepaintTenBoxes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel

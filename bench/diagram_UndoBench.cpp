// The undo copy a press takes in a diagram of 200 items (some of them
// drop-downs) and 50 drawn objects, ten of them groups with their pictures
// drawn at three times the scale.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>

#include "diagram/DiagramObjectEdit.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramUndo.h"
#include "platform/qt/QtSvgPicture.h"

namespace ombrel {
namespace {

void BuildUndoDiagram() {
  ResetDiagramState();
  for (int i = 0; i < 200; ++i) {
    TDiagramTextRec t;
    t.Kind = static_cast<uint8_t>(i % 3);
    t.Variable = static_cast<int16_t>(1 + i % 100);
    t.Text = "Label_" + std::to_string(i);
    const int16_t x = static_cast<int16_t>(10 + (i % 5) * 180), y = static_cast<int16_t>(10 + (i / 5) * 22);
    t.Bounds = {x, y, static_cast<int16_t>(x + 90), static_cast<int16_t>(y + 16)};
    // Kind repeats every 3 items and this test every 4, so at most one item in twelve gets a
    // drop-down.
    if (t.Kind == dkInput && i % 4 == 1) {
      t.DropDown.emplace();
      // Gives six entries such as "Choice_2//x=2", so the undo copy has nested lists of strings to
      // duplicate as well.
      for (int k = 0; k < 6; ++k) t.DropDown->Items.push_back("Choice_" + std::to_string(k) + "//x=" + std::to_string(k));
    }
    Diagram.TextItems.push_back(t);
  }
  // Ten groups of three objects and a label each, drawn by the Qt picture maker.
  for (int g = 0; g < 10; ++g) {
    const int16_t x = static_cast<int16_t>(20 + g * 90), y = static_cast<int16_t>(500 + (g % 3) * 40);
    for (int k = 0; k < 3; ++k) {
      TDiagramObject o;
      o.Rec.Kind = static_cast<uint8_t>(k);
      // The three objects overlap, each 10 to the right of the one before: for group 0 they start
      // at 20, 30 and 40. The label sits 5 below them.
      o.Rec.Bounds = {static_cast<int16_t>(x + 10 * k), y, static_cast<int16_t>(x + 60 + 10 * k), static_cast<int16_t>(y + 50)};
      // The records are marked directly, because GroupSelection works on what is selected. These
      // three and the label are the only marked ones at that point.
      o.Rec.Selected = 1;
      Diagram.DrawObjects.push_back(o);
    }
    TDiagramTextRec label;
    label.Text = "Group_" + std::to_string(g);
    label.Bounds = {x, static_cast<int16_t>(y + 55), static_cast<int16_t>(x + 60), static_cast<int16_t>(y + 70)};
    label.Selected = 1;
    Diagram.TextItems.push_back(label);
    GroupSelection(0);
    // Clears the selection before the next round. Otherwise the next group would take in this one
    // too.
    UnselectWindow(0);
  }
  for (int k = 0; k < 40; ++k) {
    TDiagramObject o;
    o.Rec.Kind = static_cast<uint8_t>(k % 3);
    const int16_t x = static_cast<int16_t>(20 * k % 900), y = static_cast<int16_t>(17 * k % 880);
    o.Rec.Bounds = {x, y, static_cast<int16_t>(x + 60), static_cast<int16_t>(y + 40)};
    Diagram.DrawObjects.push_back(o);
  }
}

void BM_MakeBackupOnAPress(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
  // Must be installed before the diagram is built, since grouping has the pictures drawn. It is
  // static, so the installed pointer stays valid until it is taken out at the end.
  static TQtPictureMaker maker;
  InstallPictureMaker(&maker);
  BuildUndoDiagram();
  size_t pictureBytes = 0;
  // Summed before the timing starts, so that the reported time can be set against the size of the
  // pictures.
  for (const TDiagramObject& o : Diagram.DrawObjects) pictureBytes += o.Rec.Picture.size();
  for (auto _ : state) {
    MakeBackup();
    benchmark::DoNotOptimize(Diagram.BackupObjects.data());
  }
  // The counts are read from the diagram and not written as constants, so they show what is really
  // left after the grouping.
  state.counters["objects"] = static_cast<double>(Diagram.DrawObjects.size());
  state.counters["items"] = static_cast<double>(Diagram.TextItems.size());
  state.counters["picture_kB"] = static_cast<double>(pictureBytes) / 1024;
  InstallPictureMaker(nullptr);
}
BENCHMARK(BM_MakeBackupOnAPress)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ombrel

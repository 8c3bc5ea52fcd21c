// A run-mode diagram window with 50 buttons repainted (their pictures are
// drawn once and shared), and a Save of the inputs of 1,000 diagram variables.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/ProgramUnits.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramVarFile.h"
#include "diagram/forms/DiagramForm.h"

namespace ombrel {
namespace {

// A QApplication and not a QGuiApplication, because the form and its push buttons are widgets.
QApplication& App() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void Variables(int count) {
  ProgramUnits.clear();
  ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
  CurrentProgramUnit = ProgramUnits[0].get();
  TProgramUnitRec& main = *ProgramUnits[0];
  main.Name = "Main";
  // Entry 0 is only a filler. The loop adds the variable numbers from 1 on, so entry k holds k:
  // for a count of 10 there are 11 entries, 0 to 10.
  main.OrderedVariables.assign(1, 0);
  for (int v = 0; v < count; ++v) {
    TVariableRec var;
    var.Name = var.UpperName = "T_" + std::to_string(v);
    var.Value = var.Guess = 300.25L + v;
    var.Lower = -1e30L;
    var.Upper = 1e30L;
    var.Units = "kJ/kg-K";
    var.DisplayFormat = {1, 3};
    var.Status = 1;
    main.Variables.push_back(var);
    main.OrderedVariables.push_back(static_cast<int16_t>(v + 1));
  }
  // Leaves out the filler, so it is one less than the length of OrderedVariables.
  main.OrderedCount = count;
}

void BM_RunModeWindowWith50Buttons(benchmark::State& state) {
  App();
  ResetDiagramState();
  Variables(10);
  const uint8_t kinds[] = {bkCalculate, bkLink, bkPlot, bkPrint};
  for (int k = 0; k < 50; ++k) {
    TPlotButtonRec b;
    b.Kind = kinds[k % 4];
    b.Tag = k % 4;
    b.Caption = "Button " + std::to_string(k);
    b.HasGlyph = true;
    // Runs from 1 to 27 and starts again at button 27, so the 50 buttons show 27 different glyphs
    // and 23 of them appear twice.
    b.GlyphNumber = static_cast<int16_t>(1 + k % 27);
    // Five columns and ten rows. The last button ends at x 550, y 323, inside the form of 600 x
    // 380, so the grab covers them all.
    const int16_t x = static_cast<int16_t>(10 + (k % 5) * 110), y = static_cast<int16_t>(10 + (k / 5) * 32);
    b.Bounds = {x, y, static_cast<int16_t>(x + 100), static_cast<int16_t>(y + 25)};
    Diagram.Buttons.push_back(b);
  }
  auto form = std::make_unique<TDiagramForm>(0);
  form->resize(600, 380);
  form->show();
  form->SyncControls();
  // Handles the pending show and layout events now, so that they do not fall into the first timed
  // grab.
  QApplication::processEvents();
  // Counts the button widgets that really exist in the window, which tells whether the records
  // became controls.
  state.counters["buttons"] = static_cast<double>(form->Area->findChildren<QPushButton*>().size());
  for (auto _ : state) {
    QPixmap shot = form->Area->grab();
    benchmark::DoNotOptimize(shot);
  }
  // The window is destroyed before the diagram it shows is reset. Left to the end of the function,
  // it would outlive those records.
  form.reset();
  ResetDiagramState();
}
BENCHMARK(BM_RunModeWindowWith50Buttons)->Unit(benchmark::kMillisecond);

void BM_SaveInputsOf1000Variables(benchmark::State& state) {
  Variables(1000);
  const std::string path = (std::filesystem::temp_directory_path() / "ombrel-bench-inputs.var").string();
  // Each pass writes to the same path, so only one file is left to remove afterwards.
  for (auto _ : state) benchmark::DoNotOptimize(WriteDiagramInputs(path, "/home/ann/Models/Plant.kuv"));
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveInputsOf1000Variables)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ombrel

// The idle pass with the main tool bar, offscreen, on the solved 12,000-equation
// chain in the Equations window. It runs whenever the event loop is about to
// wait, so after every event: a pass that changes nothing, one that turns the
// Save button each time, and one with a name selected in the editor (the
// hover hint's lookup).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "BenchModels.h"
#include "app/ProgramWindows.h"
#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "equations/forms/EquationForm.h"
#include "equations/forms/OwnerDrawMemo.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/Speedbar.h"
#include "support/TestFolders.h"

using namespace ombrel;

namespace {

// The program's windows; another bench of this program may have made them already.
struct TToolbarScreen {
  TToolbarScreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C", 1);
    static int argc = 1;
    static char name[] = "bench_shell";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) app = std::make_unique<TProgramApplication>(argc, argv);
    frame = dynamic_cast<TKUV_DForm*>(ChildWindows());
    if (!frame) {
      main = std::make_unique<TKUV_D>();
      windows = std::make_unique<TProgramWindows>();
      RunStartup({}, testing::BuiltProgramFolder(), testing::BuiltProgramFolder(), *main, *windows, nullptr);
      windows->StartupDone();
      frame = windows->Frame();
    }
    equations = dynamic_cast<TEquationForm*>(frame->ChildWindow(cwEquations));
    QApplication::processEvents();
  }
  // The model solved, the Equations window in front.
  void SolvedModel() {
    if (solved) return;
    // The variables of a model another bench left would count against the limit.
    ResetModel();
    equations->Editor->SetText(bench::Chain(12000));
    ClearCompiledEquations();
    CompiledCurrent = false;
    QTest::keyClick(frame, Qt::Key_F2);
    frame->ShowAndFocus(cwEquations);
    QApplication::processEvents();
    solved = SolutionValid;
  }
  std::unique_ptr<TProgramApplication> app;
  std::unique_ptr<TKUV_D> main;
  std::unique_ptr<TProgramWindows> windows;
  TKUV_DForm* frame = nullptr;
  TEquationForm* equations = nullptr;
  bool solved = false;
};

TToolbarScreen& ToolbarScreen() {
  static TToolbarScreen screen;
  return screen;
}

void BM_IdlePassUnchanged(benchmark::State& state) {
  TToolbarScreen& s = ToolbarScreen();
  s.SolvedModel();
  if (!s.solved) state.SkipWithError("the model was not solved");
  s.equations->Editor->SetSelection(0, 0);
  s.frame->Idle();
  for (auto _ : state) s.frame->Idle();
}
BENCHMARK(BM_IdlePassUnchanged)->Unit(benchmark::kMicrosecond);

void BM_IdlePassSaveButtonTurns(benchmark::State& state) {
  TToolbarScreen& s = ToolbarScreen();
  s.SolvedModel();
  s.equations->Editor->SetSelection(0, 0);
  for (auto _ : state) {
    ModelSaved = !ModelSaved;
    s.frame->Idle();
  }
  ModelSaved = true;
}
BENCHMARK(BM_IdlePassSaveButtonTurns)->Unit(benchmark::kMicrosecond);

void BM_IdlePassWithANameSelected(benchmark::State& state) {
  TToolbarScreen& s = ToolbarScreen();
  s.SolvedModel();
  // "X[6000]" on line 6000: the hint looks the name up among the 12,000 variables.
  TOwnerDrawMemo& editor = *s.equations->Editor;
  const int32_t at = editor.LineStart(5999);
  editor.SetSelection(at, 7);
  for (auto _ : state) s.frame->Idle();
  editor.SetSelection(0, 0);
}
BENCHMARK(BM_IdlePassWithANameSelected)->Unit(benchmark::kMicrosecond);

}  // namespace

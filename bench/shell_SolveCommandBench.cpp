// F2 on the screen: the time from the key press in the main window to the
// Solution window's link being told the caption, on a 12,000-equation model in
// the Equations window (offscreen); one keystroke typed into that model; the
// Preferences dialog opened and closed, and the compile after its OK; a help
// text of the largest size shown, and one auto-save of that model; the
// compile with and without the compile progress window, its messages pumped;
// one calculator line against the 12,000 variables of that model.
// The model is put into the editor before each run with nothing compiled.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/ProgramWindows.h"
#include "compiler/CompileDriver.h"
#include "compiler/CompileProgress.h"
#include "compiler/forms/CompilingForm.h"
#include "shell/EngineStart.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "equations/forms/EquationForm.h"
#include "equations/forms/OwnerDrawMemo.h"
#include "evaluator/HelpWindow.h"
#include "evaluator/forms/AddHelpDlg.h"
#include "files/ModelFiles.h"
#include "results/forms/ResidualForm.h"
#include "platform/qt/QtPlatform.h"
#include "results/forms/ResultView.h"
#include "shell/Calculator.h"
#include "shell/PreferencesDialog.h"
#include "shell/forms/MainForm.h"
#include "shell/forms/PreferencesDlg.h"
#include "support/TestFolders.h"

using namespace ombrel;

namespace {

class TCaptionLink : public TResultWindowsLink {
 public:
  void SetSolutionCaption(const std::string& caption) override { last = caption; }
  bool VarinSolution() const override { return true; }
  std::string last;
};

struct TScreen {
  TScreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C", 1);
    static int argc = 1;
    static char name[] = "bench_shell";
    static char* argv[] = {name, nullptr};
    // The progress bench of this program may have made the application.
    if (!QApplication::instance()) app = std::make_unique<TProgramApplication>(argc, argv);
    windows = std::make_unique<TProgramWindows>();
    RunStartup({}, testing::BuiltProgramFolder(), testing::BuiltProgramFolder(), main, *windows, nullptr);
    windows->StartupDone();
    RegisterResultWindows(&captions);
    QApplication::processEvents();
  }
  std::unique_ptr<TProgramApplication> app;
  TKUV_D main;
  std::unique_ptr<TProgramWindows> windows;
  TCaptionLink captions;
};

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

std::string ChainModel(int n) {
  std::string text = "x1 = 1\r\n";
  for (int i = 2; i <= n; ++i) text += "x" + std::to_string(i) + " = x" + std::to_string(i - 1) + " + 0.5\r\n";
  return text;
}

void BM_F2ToSolution(benchmark::State& state) {
  TScreen& s = Screen();
  const std::string model = ChainModel(static_cast<int>(state.range(0)));
  TOwnerDrawMemo* editor = s.windows->Equations()->Editor;
  for (auto _ : state) {
    state.PauseTiming();
    editor->SetText(model);
    ClearCompiledEquations();
    CompiledCurrent = false;
    s.captions.last.clear();
    state.ResumeTiming();
    QTest::keyClick(s.windows->Frame(), Qt::Key_F2);
    if (s.captions.last != "Solution") state.SkipWithError("the model was not solved");
  }
}
BENCHMARK(BM_F2ToSolution)->Arg(1000)->Arg(12000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeystrokeInALongModel(benchmark::State& state) {
  TScreen& s = Screen();
  TOwnerDrawMemo* editor = s.windows->Equations()->Editor;
  editor->SetText(ChainModel(12000));
  editor->SetSelection(editor->LineStart(6000), 0);
  for (auto _ : state) QTest::keyClicks(editor, "y");
}
BENCHMARK(BM_KeystrokeInALongModel)->Unit(benchmark::kMicrosecond);

// The Residuals window of the solved 12,000-equation chain on the screen
// (offscreen), repainted scrolled to the middle after its first full layout.
void BM_ResidualsRepaintInTheMiddle(benchmark::State& state) {
  TScreen& s = Screen();
  s.windows->Equations()->Editor->SetText(ChainModel(12000));
  ClearCompiledEquations();
  CompiledCurrent = false;
  QTest::keyClick(s.windows->Frame(), Qt::Key_F2);
  s.main.Residuals1Click();
  auto* form = dynamic_cast<TResidualForm*>(s.windows->Frame()->ChildWindow(cwResiduals));
  if (!form) {
    state.SkipWithError("no Residuals window");
    return;
  }
  form->resize(800, 600);
  form->View->viewport()->repaint();
  form->View->ScrollTo(0, form->Engine.VertRange / 2);
  for (auto _ : state) form->View->viewport()->repaint();
  state.counters["lines"] = static_cast<double>(form->Engine.ResidualLines.size());
}
BENCHMARK(BM_ResidualsRepaintInTheMiddle)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its first complete layout after activation, which draws every line once.
void BM_ResidualsFirstLayout(benchmark::State& state) {
  TScreen& s = Screen();
  auto* form = dynamic_cast<TResidualForm*>(s.windows->Frame()->ChildWindow(cwResiduals));
  if (!form || form->Engine.ResidualLines.empty()) {
    state.SkipWithError("run after BM_ResidualsRepaintInTheMiddle");
    return;
  }
  for (auto _ : state) {
    form->Engine.FormActivate();
    form->View->viewport()->repaint();
  }
}
BENCHMARK(BM_ResidualsFirstLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Preferences dialog on the screen (offscreen): made, filled, shown and
// closed by OK with nothing changed; the recompile of the commands left out.
void BM_PreferencesOpenAndOk(benchmark::State& state) {
  TScreen& s = Screen();
  for (auto _ : state) {
    TPreferencesDlg dialog;
    dialog.FormCreate();
    TPreferencesDlgForm form(dialog, s.windows->Frame());
    form.show();
    form.OKBtn->click();
    if (form.isVisible()) state.SkipWithError("OK did not close the dialog");
    dialog.FormDestroy();
  }
}
BENCHMARK(BM_PreferencesOpenAndOk)->Unit(benchmark::kMillisecond)->UseRealTime();

// Unit System, OK at once, on the solved 12,000-equation chain: the dialog's
// OK and the compile that follows it.
void BM_UnitSystemOkRecompile(benchmark::State& state) {
  TScreen& s = Screen();
  s.windows->Equations()->Editor->SetText(ChainModel(12000));
  ClearCompiledEquations();
  CompiledCurrent = false;
  QTest::keyClick(s.windows->Frame(), Qt::Key_F2);
  const auto saved = PreferencesDialogLinks.showModal;
  PreferencesDialogLinks.showModal = [](TPreferencesDlg& d) {
    d.FormActivate();
    return d.OKBtnClick();
  };
  for (auto _ : state) {
    s.main.UnitSystem1Click();
    if (ErrorNumber != 0) state.SkipWithError("the model did not compile");
  }
  PreferencesDialogLinks.showModal = saved;
}
BENCHMARK(BM_UnitSystemOkRecompile)->Unit(benchmark::kMillisecond)->UseRealTime();

// A help text of the largest size shown: the file read, joined and put in the
// window (offscreen).
void BM_HelpTextOfTheLimitShown(benchmark::State& state) {
  TScreen& s = Screen();
  (void)s;
  const std::string path = (std::filesystem::temp_directory_path() / "ombrel-bench-help.txt").string();
  {
    std::string text;
    while (text.size() + 64 < static_cast<size_t>(kHelpBufferSize))
      text += "A line of help text for the routine, as a library gives it.\r\n";
    std::ofstream(path, std::ios::binary) << text;
  }
  TAddHelpDlg* window = HelpWindowForm();
  for (auto _ : state) {
    THelpWindow request;
    request.HelpFileName = path;
    request.SubjectName = "PUMP";
    request.HasSections = false;
    request.SetupWindow();
    window->ShowRequestText(request);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_HelpTextOfTheLimitShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// One auto-save tick of the 12,000-equation chain in the Equations window:
// the quiet copy written while the user's typing waits.
void BM_AutoSave12000(benchmark::State& state) {
  TScreen& s = Screen();
  TOwnerDrawMemo* editor = s.windows->Equations()->Editor;
  editor->SetText(ChainModel(12000));
  const std::string folder = std::filesystem::temp_directory_path().string();
  ModelFileName = folder + "/ombrel-bench-autosave.KUV";
  s.main.SetAutoSaveTimer(true, 600000);
  for (auto _ : state) {
    editor->SetModified(true);
    s.main.AutoSaveTimerTimer();
  }
  if (!std::filesystem::exists(s.main.TempFileName)) state.SkipWithError("no copy was written");
  std::filesystem::remove(s.main.TempFileName);
  ModelFileName.clear();
}
BENCHMARK(BM_AutoSave12000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The compile of the 12,000-equation chain as Check/Format compiles it, the
// messages pumped on every statement as the program pumps them; argument 1
// with the compile progress window registered, 0 without it.
void BM_CompileWithProgressWindow(benchmark::State& state) {
  TScreen& s = Screen();
  TQtPlatform qt;
  InstallPlatform(&qt);
  const std::string model = ChainModel(12000);
  if (state.range(0) == 0) RegisterCompileProgressView(nullptr);
  for (auto _ : state) {
    state.PauseTiming();
    s.windows->Equations()->Editor->SetText(model);
    ClearCompiledEquations();
    CompiledCurrent = false;
    CompileOnlyMode = true;
    ClearError();
    state.ResumeTiming();
    CompileEquations(false, false);
    if (ErrorNumber != 0) state.SkipWithError("the model did not compile");
  }
  RegisterCompileProgressView(s.windows->Compiling());
  InstallPlatform(nullptr);
}
BENCHMARK(BM_CompileWithProgressWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

class TMemoryCalculatorEditor : public TCalculatorEditor {
 public:
  void SetText(const std::string&) override {}
  std::string LineText(int32_t) const override { return line; }
  int32_t CaretLine() const override { return 0; }
  void InsertResultLine(int32_t, const std::string& text) override { result = text; }
  void SetPlainAttributes() override {}
  void SetEditorFont(const std::string&, int32_t) override {}
  std::string line, result;
};

// One line and Enter on the solved chain of 12,000 variables: a query, and a
// definition of a variable of the calculator's own (the chain one shorter,
// which leaves room for it).
void BM_CalculatorLine(benchmark::State& state) {
  TScreen& s = Screen();
  const bool define = state.range(0) == 1;
  s.windows->Equations()->Editor->SetText(ChainModel(define ? 11999 : 12000));
  ClearCompiledEquations();
  CompiledCurrent = false;
  QTest::keyClick(s.windows->Frame(), Qt::Key_F2);
  TMemoryCalculatorEditor editor;
  TCalculator calculator(editor);
  calculator.FormCreate();
  calculator.FormActivate();
  editor.line = define ? "NewVar = x1 + x11999/2" : "?x6000*2 + x12000";
  for (auto _ : state) calculator.EditorKeyDown(13);
  if (define ? !SolutionValid : editor.result.empty()) state.SkipWithError("the line was not evaluated");
  state.counters["variables"] = MainProgramUnit()->VariableCount();
  calculator.FormClose();
}
BENCHMARK(BM_CalculatorLine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

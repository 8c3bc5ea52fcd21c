// The program on the display it is given, started and linked as its own
// start-up does (offscreen unless QT_QPA_PLATFORM names another; bench/run-on-x
// runs it on an X display too), on 10,000-equation models: the chain opened
// by a macro file as a command-line run plays it; Check's compile with the
// compile progress window, and the Check command; Solve with the Calculation
// Progress window (its Continue pressed as soon as it shows) of the chain and
// of Broyden's system; Solve Table of 10 and 40 runs of the chain with its first
// link as the table's input, the table's window shown.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "BenchModels.h"
#include "app/ProgramLinks.h"
#include "app/ProgramWindows.h"
#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "equations/forms/EquationForm.h"
#include "equations/forms/OwnerDrawMemo.h"
#include "platform/qt/QtPlatform.h"
#include "shell/MainWindow.h"
#include "shell/macros/MacroInterpreter.h"
#include "solver/ProgressWindow.h"
#include "solver/analysis/TableRuns.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"

using namespace ombrel;

namespace {

constexpr int kEquations = 10000;

struct TProgram {
  TProgram() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C", 1);
    char tmpl[] = "/tmp/ombrel-screenbench-XXXXXX";
    folder = mkdtemp(tmpl);
    // The user's settings and logs stay in the scratch folder.
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    static int argc = 1;
    static char name[] = "bench_app";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<TProgramApplication>(argc, argv);
    // Made after the application, whose keys it filters, as the program makes it.
    platform = std::make_unique<TQtPlatform>();
    InstallToolkitServices(*platform);
    windows = std::make_unique<TProgramWindows>();
    RunStartup({}, testing::BuiltProgramFolder(), folder, main, *windows, nullptr);
    windows->StartupDone();
    QApplication::processEvents();
    std::ofstream(folder + "/chain.txt", std::ios::binary) << bench::Chain(kEquations);
    std::ofstream(folder + "/open.emf", std::ios::binary) << "OPEN " << folder << "/chain.txt\r\n";
    // Continue pressed for the user once the solve's summary shows, and a
    // message box (Check's summary; an error, which the run then reports)
    // closed as it shows.
    QObject::connect(&pressContinue, &QTimer::timeout, [] {
      if (ProgressDlg && ProgressDlg->Snapshot().ContinueShown) ProgressDlg->ContinueClick();
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible()) box->close();
    });
    pressContinue.start(1);
  }
  ~TProgram() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  // A text typed in after the model's reset: the variables of the one before
  // would count against the model's limit.
  void SetModel(const std::string& text) {
    ResetModel();
    windows->Equations()->Editor->SetText(text);
    ClearCompiledEquations();
    CompiledCurrent = false;
    ClearError();
  }
  std::string folder;
  std::unique_ptr<TProgramApplication> app;
  std::unique_ptr<TQtPlatform> platform;
  TKUV_D main;
  std::unique_ptr<TProgramWindows> windows;
  QTimer pressContinue;
};

TProgram& Program() {
  static TProgram program;
  return program;
}

void BM_OpenThroughMacro(benchmark::State& state) {
  TProgram& p = Program();
  for (auto _ : state) {
    state.PauseTiming();
    p.SetModel("");
    state.ResumeTiming();
    BatchMode = true;
    const TMacroOutcome outcome = PlayMacro(p.folder + "/open.emf", false);
    BatchMode = false;
    if (outcome.End != TMacroEnd::RanToEnd || !CompiledCurrent) state.SkipWithError("the model was not opened");
  }
}
BENCHMARK(BM_OpenThroughMacro)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each run on the model typed in anew, nothing compiled: the command timed.
template <typename TCommand>
void RunOnFreshModel(benchmark::State& state, const std::string& model, TCommand command) {
  TProgram& p = Program();
  for (auto _ : state) {
    state.PauseTiming();
    p.SetModel(model);
    state.ResumeTiming();
    command(p.main);
  }
}

// Check's compile, its summary box left out.
void BM_CheckCompile(benchmark::State& state) {
  RunOnFreshModel(state, bench::Chain(kEquations), [&state](TKUV_D&) {
    CompileOnlyMode = true;
    CompileEquations(false, false);
    CompileOnlyMode = false;
    if (ErrorNumber != 0) state.SkipWithError("the model did not compile");
  });
}
BENCHMARK(BM_CheckCompile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Check command of the menu, its summary box closed as soon as it shows.
void BM_CheckCommand(benchmark::State& state) {
  RunOnFreshModel(state, bench::Chain(kEquations), [&state](TKUV_D& main) {
    main.CheckFormat1Click();
    if (ErrorNumber != 0 || !CompiledCurrent) state.SkipWithError("the model did not compile");
  });
}
BENCHMARK(BM_CheckCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument 0: the chain, solved one equation at a time as it is read; 1:
// Broyden's tridiagonal system, one block of 10,000 solved by Newton's method.
void BM_Solve(benchmark::State& state) {
  RunOnFreshModel(state, state.range(0) == 0 ? bench::Chain(kEquations) : bench::Broyden(kEquations),
                  [&state](TKUV_D& main) {
                    main.Solve1Click();
                    if (!SolutionValid) state.SkipWithError("the model was not solved");
                  });
}
BENCHMARK(BM_Solve)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the number of runs; the round trips of a row are the difference.
void BM_SolveTable(benchmark::State& state) {
  TProgram& p = Program();
  const int runs = static_cast<int>(state.range(0));
  std::string model = bench::Chain(kEquations);
  model.replace(0, model.find('\r'), "X[1] = p");
  p.SetModel(model);
  CompileOnlyMode = true;
  CompileEquations(false, false);
  CompileOnlyMode = false;
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("p")), static_cast<int16_t>(FindVariable("X[10000]"))};
  ParametricColumnCount = 2;
  TTableWindow* window = SetUpTable(tkParametric, runs, 2);
  for (int run = 1; run <= runs; ++run) window->SetmyCell(kShownTable, 0, run, run, 1, 1);
  // The table on the screen, as the user watches its rows fill.
  p.main.ParametricTable1Click();
  if (!ChildWindows() || !ChildWindows()->Exists(cwParametric)) state.SkipWithError("no Parametric Table window");
  for (auto _ : state) {
    TableFirstRun = 1;
    TableLastRun = runs;
    SolveTable();
    if (ErrorNumber != 0 || !LastTableRunLists().Errors.empty()) state.SkipWithError("a run failed");
  }
}
BENCHMARK(BM_SolveTable)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

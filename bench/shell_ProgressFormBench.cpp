// The progress window's price: the 100-run table solve of the analysis bench
// with the Calculation Progress window registered and shown (offscreen) set
// against the same solve with none; one Draw that paints and one that the
// 500 ms throttle skips; and the processor time of the 10-second wait for
// Continue, which blocks between events instead of spinning.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <chrono>
#include <cstdlib>
#include <string>

#include "BenchModels.h"
#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtPlatform.h"
#include "app/ProgramWindows.h"
#include "solver/ProgressWindow.h"
#include "solver/analysis/TableRuns.h"
#include "solver/forms/ProgressForm.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"

using namespace ombrel;

namespace {

constexpr int kEquations = 50;
constexpr int kRuns = 100;

// The table setup looks up "p" and "x1" to "x50" by name, so the model text has to define them.
std::string ModelText() { return bench::CyclicSine(kEquations); }

struct TTableModel {
  TTableModel() {
    // The last argument 0 keeps a platform already chosen in the environment, while 1 forces the
    // locale. Both must be set before the application is constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C", 1);
    // QApplication keeps referring to argc and argv for its whole life, so they are static.
    static int argc = 1;
    static char name[] = "bench_shell";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process; another benchmark may have made it already.
    if (!QApplication::instance()) new TProgramApplication(argc, argv);
    static TQtPlatform platform;
    StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder());
    InstallPlatform(&platform);
    InstallTableRunLinks();
    ResetModel();
    MemoryEditor().SetText(ModelText());
    CompileOnlyMode = true;
    CompileEquations(false, false);
    CompileOnlyMode = false;
    // Slot 0 is a filler, so columns count from 1: p in slot 1, x1 to x50 in slots 2 to 51, which
    // gives 51 columns.
    ParametricColumnVars.assign(1, 0);
    ParametricColumnVars.push_back(static_cast<int16_t>(FindVariable("p")));
    for (int k = 1; k <= kEquations; ++k)
      ParametricColumnVars.push_back(static_cast<int16_t>(FindVariable("x" + std::to_string(k))));
    ParametricColumnCount = kEquations + 1;
    TTableWindow* window = SetUpTable(tkParametric, kRuns, kEquations + 1);
    // One value per run, from 0.01 in run 1 to 1.00 in run 100.
    for (int run = 1; run <= kRuns; ++run) window->SetmyCell(kShownTable, 0, 0.01L * run, run, 1, 1);
  }
};

// Built on the first call and shared afterwards; the benchmarks call it for its effect on the
// global state and ignore the result.
TTableModel& Model() {
  static TTableModel model;
  return model;
}

void SolveTableWith(benchmark::State& state, bool form) {
  Model();
  BatchMode = false;
  // Static so that the lambda can count without a capture, and reset because the library may call
  // this function several times with different iteration counts.
  static int made = 0;
  made = 0;
  if (form) {
    RegisterProgressView([] {
      ++made;
      return std::make_unique<TProgressForm>();
    });
  } else {
    RegisterProgressView({});
  }
  for (auto _ : state) {
    TableFirstRun = 1;
    TableLastRun = kRuns;
    CalcStartTick = Platform().TickCount();
    SolveTable();
    // A run that fails could end early and make the timing look better than it is.
    if (ErrorNumber != 0 || !LastTableRunLists().Errors.empty()) state.SkipWithError("a run failed");
  }
  // Each solve must have made exactly one window: 20 iterations need a count of 20, otherwise the
  // comparison with the engine alone means nothing.
  if (form && made != static_cast<int>(state.iterations())) state.SkipWithError("no progress window");
  // The registration is global, so it is emptied for the benchmarks that follow.
  RegisterProgressView({});
}

void BM_TableOf100RunsEngineAlone(benchmark::State& state) { SolveTableWith(state, false); }
void BM_TableOf100RunsWithProgressForm(benchmark::State& state) { SolveTableWith(state, true); }
BENCHMARK(BM_TableOf100RunsEngineAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TableOf100RunsWithProgressForm)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window made, shown and freed once, as each table solve does.
void BM_ProgressWindowMadeAndShown(benchmark::State& state) {
  Model();
  BatchMode = false;
  RegisterProgressForm();
  for (auto _ : state) {
    CreateProgressDlg();
    ReleaseProgressDlg();
  }
  RegisterProgressView({});
}
BENCHMARK(BM_ProgressWindowMadeAndShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// Draw with the window shown: painting (forced), and the call the throttle returns from.
void Draws(benchmark::State& state, bool painting) {
  Model();
  BatchMode = false;
  RegisterProgressForm();
  CreateProgressDlg();
  // One forced paint before the timing, so that the first drawing of the window is not measured in
  // either variant.
  ProgressDlg->ForceDraw = true;
  ProgressDlg->Draw();
  ProgressDlg->ForceDraw = painting;
  CalcStartTick = 0;
  for (auto _ : state) ProgressDlg->Draw();
  ReleaseProgressDlg();
  RegisterProgressView({});
}
void BM_ProgressDrawPainting(benchmark::State& state) { Draws(state, true); }
void BM_ProgressDrawThrottled(benchmark::State& state) { Draws(state, false); }
BENCHMARK(BM_ProgressDrawPainting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgressDrawThrottled)->Unit(benchmark::kMicrosecond);

// User plus system time of the whole process, all threads included: 1.25 s and 0.5 s give 1.75.
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// Nobody presses Continue: the wait ends by itself after 10 s.
void BM_ContinueWaitOf10Seconds(benchmark::State& state) {
  Model();
  BatchMode = false;
  RegisterProgressForm();
  for (auto _ : state) {
    CreateProgressDlg();
    // Both clocks start after the window is made, so the counters cover the wait alone. A blocking
    // wait leaves cpu_s far below wall_s; a spinning one would bring them close together.
    const double cpu = CpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    ProgressDlg->WaitEvent();
    state.counters["wall_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    state.counters["cpu_s"] = CpuSeconds() - cpu;
    ReleaseProgressDlg();
  }
  RegisterProgressView({});
}
// The count is fixed at one because each pass lasts 10 s; real time is used since a blocked wait
// takes hardly any processor time.
BENCHMARK(BM_ContinueWaitOf10Seconds)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

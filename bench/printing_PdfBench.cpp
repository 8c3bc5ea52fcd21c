// A 50-page print job (3,000 lines of equations) to a PDF file, and the same
// job drawn into nothing, to tell the job's own cost from the PDF writer's;
// the same job in the preview: the time to its first page and of each Next.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QApplication>
#include <QTimer>
#include <chrono>

#include "core/Preferences.h"
#include "equations/EquationsPrint.h"
#include "platform/qt/QtPrintDevice.h"
#include "printing/PrintServices.h"
#include "printing/forms/PreviewDlg.h"

namespace ombrel {
namespace {

// Qt reads the platform variable while the application object is constructed, so it is set first.
// Qt also keeps references to argc and argv, which is why they are static.
QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_printing";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static auto* app = new QApplication(argc, argv);
  return *app;
}

std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i)
    lines.push_back("T_" + std::to_string(i) + " = T_" + std::to_string(i + 1) + " + 0.5 * q_dot [K]  {line " +
                    std::to_string(i) + "}");
  return lines;
}

// With allPages false the page range is 9999, far beyond the job's 50 or so pages, so the text is
// still laid out but no page falls in the range.
void PrintJob(benchmark::State& state, bool allPages) {
  App();
  TQtPrintDevice device;
  device.SelectPrinter(kPrintToPdfName, QDir::tempPath().toStdString() + "/ombrel-bench.pdf");
  SetPrintDevice(&device);
  Preferences.PrintSpacing = 0;
  const std::vector<std::string> lines = Lines();
  std::array<int32_t, 16> tabs{};
  // Stops are 48 apart: tabs[1] is 48, tabs[2] is 96 and tabs[15] is 720, while tabs[0] stays 0.
  for (size_t k = 1; k < 16; ++k) tabs[k] = 48 * static_cast<int32_t>(k);
  for (auto _ : state) {
    ResetPrintState();
    PrintAllPages = allPages;
    PrintPageRange = "9999";
    Printing = true;
    BeginPrintJob("bench", 1);
    PrintEquationsText(lines, tabs, 96);
    EndPrintJob(false);
    Printing = false;
    state.counters["pages"] = PrintPageNumber;
  }
  // The device is a local object, so the global pointer to it is cleared before it goes out of
  // scope.
  SetPrintDevice(nullptr);
}

void BM_PrintToPdf(benchmark::State& state) { PrintJob(state, true); }
void BM_PrintNoPageInRange(benchmark::State& state) { PrintJob(state, false); }
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintNoPageInRange)->Unit(benchmark::kMillisecond)->Iterations(3);

using Clock = std::chrono::steady_clock;
// The preview is created inside the registered factory, out of the benchmark's reach, so the two
// exchange their times through these variables.
Clock::time_point jobStart, lastWait;
double firstPageSeconds = 0, nextSeconds = 0;
int32_t waits = 0;

// Presses Next as soon as each page waits, noting when the page was ready.
class TimedPreview : public TPreviewDlg {
 public:
  TimedPreview() : TPreviewDlg(QSize(1280, 800)) {}
  // The first wait is timed from the start of the job, later ones from the end of the previous
  // wait. A zero timer fires only when an event loop runs, so the click is queued before the base
  // class starts waiting.
  void WaitEvent() override {
    const Clock::time_point now = Clock::now();
    if (waits == 0) firstPageSeconds = std::chrono::duration<double>(now - jobStart).count();
    else nextSeconds += std::chrono::duration<double>(now - lastWait).count();
    ++waits;
    QTimer::singleShot(0, this, [this] { NextBtnClick(); });
    TPreviewDlg::WaitEvent();
    // Taken after the wait has ended, so the next interval covers making the following page and
    // not the wait itself.
    lastWait = Clock::now();
  }
};

void BM_PreviewFirstPageAndNext(benchmark::State& state) {
  App();
  TQtPrintDevice device;
  device.SelectPrinter(kPrintToPdfName, QDir::tempPath().toStdString() + "/ombrel-bench.pdf");
  SetPrintDevice(&device);
  RegisterPrintPreview([]() -> TPrintPreview* { return new TimedPreview; });
  Preferences.PrintSpacing = 0;
  const std::vector<std::string> lines = Lines();
  std::array<int32_t, 16> tabs{};
  for (size_t k = 1; k < 16; ++k) tabs[k] = 48 * static_cast<int32_t>(k);
  double first = 0, next = 0;
  int32_t runs = 0, nexts = 0;
  for (auto _ : state) {
    ResetPrintState();
    // Zero tells WaitEvent that the next page is the first of a new job; nextSeconds is a running
    // sum and must restart with it.
    waits = 0;
    nextSeconds = 0;
    PrintPreviewing = true;
    Printing = true;
    jobStart = Clock::now();
    BeginPrintJob("bench", 1);
    PrintEquationsText(lines, tabs, 96);
    EndPrintJob(false);
    Printing = false;
    first += firstPageSeconds;
    next += nextSeconds;
    // The first wait belongs to the first page, so 50 waits give 49 timed Next steps.
    nexts += waits - 1;
    ++runs;
    state.counters["pages"] = PrintPageNumber;
  }
  // Mean over the runs, in milliseconds: first pages after 0.3 s and 0.5 s in two runs give 1000 *
  // 0.8 / 2 = 400.
  state.counters["first_page_ms"] = 1000 * first / runs;
  state.counters["next_ms"] = nexts > 0 ? 1000 * next / nexts : 0;
  RegisterPrintPreview(nullptr);
  SetPrintDevice(nullptr);
}
BENCHMARK(BM_PreviewFirstPageAndNext)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace ombrel

// A 50-page print job (3,000 lines of equations) to a PDF file, and the same
// job drawn into nothing, to tell the job's own cost from the PDF writer's.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>

#include "core/Preferences.h"
#include "equations/EquationsPrint.h"
#include "platform/qt/QtPrintDevice.h"
#include "printing/PrintServices.h"

namespace ombrel {
namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "bench_printing";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static auto* app = new QGuiApplication(argc, argv);
  return *app;
}

std::vector<std::string> Lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 3000; ++i)
    lines.push_back("T_" + std::to_string(i) + " = T_" + std::to_string(i + 1) + " + 0.5 * q_dot [K]  {line " +
                    std::to_string(i) + "}");
  return lines;
}

void PrintJob(benchmark::State& state, bool allPages) {
  App();
  TQtPrintDevice device;
  device.SelectPrinter(kPrintToPdfName, QDir::tempPath().toStdString() + "/ombrel-bench.pdf");
  SetPrintDevice(&device);
  Preferences.PrintSpacing = 0;
  const std::vector<std::string> lines = Lines();
  std::array<int32_t, 16> tabs{};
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
  SetPrintDevice(nullptr);
}

void BM_PrintToPdf(benchmark::State& state) { PrintJob(state, true); }
void BM_PrintNoPageInRange(benchmark::State& state) { PrintJob(state, false); }
BENCHMARK(BM_PrintToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PrintNoPageInRange)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ombrel

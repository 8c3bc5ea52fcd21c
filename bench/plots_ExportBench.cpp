// A 10,000-point plot exported at 1,200 dpi (scale 12) as a JPEG file and as
// an SVG file through the Qt picture maker: the time of one export and the
// peak of resident memory it adds (peak_MB), the file's size (file_MB).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/Preferences.h"
#include "platform/qt/QtSvgPicture.h"
#include "plots/PlotPainter.h"
#include "plots/PlotPictures.h"
#include "plots/PlotWindow.h"

namespace ombrel {
namespace {

QGuiApplication& ExportApp() {
  static int argc = 1;
  static char name[] = "bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

// Resident memory now and at its peak since the last reset, in kB.
long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void SetUpPlot() {
  TPlotWindow& w = PlotWindow();
  w.DisposeAll();
  w.CreateMPRPtr();
  w.SelectTab(0);
  w.Settings.PlotRect = {90, 52, 790, 552};
  w.Settings.AxisFontSize = {10, 10, 10, 10};
  auto c = std::make_unique<TCurveRec>();
  const int n = 10000;
  c->NPoints = n;
  for (int i = 0; i < n; ++i) {
    const Extended x = i * 0.001L;
    c->XValues.push_back(x);
    c->YValues.push_back(std::sin(6 * x) * 4 + 5);
  }
  c->XMin = 0, c->XMax = 10, c->XInterval = 1;
  c->YMin = 0, c->YMax = 10, c->YInterval = 2;
  c->Symbol = 2;
  c->SymbolEvery = 10;
  c->Color = 2;
  w.Current()->Curves.push_back(std::move(c));
}

void Export(benchmark::State& state, int32_t mode, const char* name) {
  ExportApp();
  static TQtPictureMaker maker;
  InstallPictureMaker(&maker);
  SetUpPlot();
  Preferences.PlotCopyResolution = 4;
  Preferences.PlotCopyInColor = 1;
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  const std::string written = mode == cmVectorFile ? VectorFileName(path) : path;
  long peak = 0;
  for (auto _ : state) {
    ResetPeak();
    const long base = StatusKb("VmRSS:");
    if (!CopyToClip(PlotWindow(), mode, path, 90)) state.SkipWithError("export failed");
    peak = std::max(peak, StatusKb("VmHWM:") - base);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(written)) / (1024 * 1024);
  std::filesystem::remove(written);
  PlotWindow().DisposeAll();
  InstallPictureMaker(nullptr);
}

void BM_ExportJpeg1200(benchmark::State& state) { Export(state, cmJpegFile, "ombrel-export-bench.jpg"); }
void BM_ExportSvg1200(benchmark::State& state) { Export(state, cmVectorFile, "ombrel-export-bench.emf"); }

BENCHMARK(BM_ExportJpeg1200)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportSvg1200)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace ombrel

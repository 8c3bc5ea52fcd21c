// WORD.FILESAVEAS of a 50-page document (2,500 lines of text) holding ten
// pictures of 60 kB each, headless: the RTF is written with every picture in
// hexadecimal and replaces the file whole.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <fstream>
#include <random>
#include <string>

#include "MacroBenchRun.h"
#include "platform/PictureSurfaces.h"
#include "platform/PlatformServices.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/MacroWordCommands.h"

using namespace ombrel;

namespace {

// Every picture becomes one PNG-shaped stream of 60 kB: the reader only walks
// its chunks, so noise in IDAT stands for a plot's compressed pixels.
class TNoisePngMaker : public TPictureMaker {
 public:
  std::unique_ptr<TRasterSurface> NewRaster(int32_t, int32_t) override { return nullptr; }
  std::unique_ptr<TVectorSurface> NewVector(const std::string&) override { return nullptr; }
  bool RenderSvg(const std::vector<uint8_t>&, TRasterImage&) override { return false; }
  bool EncodePng(const TRasterImage&, std::vector<uint8_t>& png) override {
    auto put32 = [&](uint32_t v) {
      for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(v >> s));
    };
    auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
      put32(static_cast<uint32_t>(data.size()));
      png.insert(png.end(), type, type + 4);
      png.insert(png.end(), data.begin(), data.end());
      put32(0);
    };
    png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    chunk("IHDR", {0, 0, 2, 128, 0, 0, 1, 224, 8, 2, 0, 0, 0});  // 640 x 480
    std::vector<uint8_t> noise(60000);
    std::mt19937 random(7);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(random());
    chunk("IDAT", noise);
    chunk("IEND", {});
    return true;
  }
};

struct TWordSaveRun : bench::TMacroBenchRun {
  TWordSaveRun() {
    BatchMode = true;
    InstallPictureMaker(&maker);
    TRasterImage image;
    MakeRasterImage(640, 480, image);
    Platform().SetClipboardPicture({}, image);
    std::ofstream m(folder + "/build.emf", std::ios::binary);
    m << "WORD.FILENEW\r\n";
    for (int line = 1; line <= 2500; ++line) {
      m << "WORD.INSERT('Run " << line << ": T = " << 20 + line % 80 << " [C], P = " << 100 + line % 13
        << " [kPa], the result of a study of fifty pages')\r\n";
      if (line % 250 == 0) m << "WORD.PASTESPECIAL(BITMAP)\r\n";
    }
    m.close();
    PlayMacro(folder + "/build.emf", false);
  }
  TNoisePngMaker maker;
};

void BM_SaveFiftyPagesWithTenPictures(benchmark::State& state) {
  static TWordSaveRun run;
  if (!WordDocument()) {
    state.SkipWithError("the document was not built");
    return;
  }
  const std::string line = "WORD.FILESAVEAS('" + run.folder + "/report.doc')";
  for (auto _ : state) {
    bool matched = false;
    DoMacroCommand(line, matched, false);
    if (!matched) state.SkipWithError("the line was not taken");
  }
  struct stat st{};
  stat((run.folder + "/REPORT.DOC").c_str(), &st);
  state.counters["bytes"] = static_cast<double>(st.st_size);
}
BENCHMARK(BM_SaveFiftyPagesWithTenPictures)->Unit(benchmark::kMillisecond);

}  // namespace

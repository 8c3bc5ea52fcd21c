// Writes one bench model's equation text to a file, so that the solve tool can
// be timed on it as a whole process: in its DUPLICATE form, as a user writes it
// (chain-back has no loop form and stays flat). The dense model's stop
// criteria go beside it in the preferences file its first line includes.
// Usage: bench_models <chain|chain-back|broyden|grid|dense> <n> <file>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchModels.h"
#include "shell/EngineStart.h"
#include "core/FileNames.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"

namespace {

void KeepRunning() {}

// The preferences as the program starts with them, but for the residual and
// change tolerances.
bool WriteStopCriteria(const std::string& path, ombrel::Extended residual) {
  using namespace ombrel;
  const std::string folder = std::filesystem::path(OwnProgramPath()).parent_path().string();
  BatchMode = true;
  SetProgramEndHandler(KeepRunning);
  bool written = StartEngine(folder, folder);
  if (written) {
    DefaultStopCriteria.RelativeResidual = residual;
    DefaultStopCriteria.ChangeInVariables = residual;
    written = WritePreferences(path);
  }
  StopEngine();
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_models <chain|chain-back|broyden|grid|dense> <n> <file>\n");
    return 2;
  }
  const std::string kind = argv[1];
  const int n = std::atoi(argv[2]);
  if (n < 1) {
    std::fprintf(stderr, "bench_models: the size must be a positive number\n");
    return 2;
  }
  std::string text;
  if (kind == "chain") {
    text = ombrel::bench::ChainLoops(n);
  } else if (kind == "chain-back") {
    text = ombrel::bench::Chain(n, true);
  } else if (kind == "broyden") {
    text = ombrel::bench::BroydenLoops(n);
  } else if (kind == "grid") {
    text = ombrel::bench::GridLoops(n);
  } else if (kind == "dense") {
    text = ombrel::bench::DenseRowColumnLoops(n);
  } else {
    std::fprintf(stderr, "bench_models: unknown model %s\n", kind.c_str());
    return 2;
  }
  if (kind == "dense") {
    const std::string prf = (std::filesystem::path(argv[3]).parent_path() / ombrel::bench::kDenseStopFile).string();
    if (!WriteStopCriteria(prf, ombrel::bench::kDenseResidualTolerance)) {
      std::fprintf(stderr, "bench_models: cannot write %s\n", prf.c_str());
      return 1;
    }
  }
  std::FILE* file = std::fopen(argv[3], "wb");
  if (!file) {
    std::perror(argv[3]);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  if (std::fclose(file) != 0 || !written) {
    std::perror(argv[3]);
    return 1;
  }
  return 0;
}

// Writes one bench model's equation text to a file, so that the solve tool can
// be timed on it as a whole process.
// Usage: bench_models <chain|chain-back|broyden|grid|dense> <n> <file>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchModels.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: bench_models <chain|chain-back|broyden|grid|dense> <n> <file>\n");
    return 2;
  }
  const std::string kind = argv[1];
  const int n = std::atoi(argv[2]);
  std::string text;
  if (kind == "chain") {
    text = ombrel::bench::Chain(n);
  } else if (kind == "chain-back") {
    text = ombrel::bench::Chain(n, true);
  } else if (kind == "broyden") {
    text = ombrel::bench::Broyden(n);
  } else if (kind == "grid") {
    text = ombrel::bench::Grid(n);
  } else if (kind == "dense") {
    text = ombrel::bench::DenseRowColumn(n);
  } else {
    std::fprintf(stderr, "bench_models: unknown model %s\n", kind.c_str());
    return 2;
  }
  if (n < 1) {
    std::fprintf(stderr, "bench_models: the size must be a positive number\n");
    return 2;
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

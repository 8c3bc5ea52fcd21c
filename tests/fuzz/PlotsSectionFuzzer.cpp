// libFuzzer target: the plots section of model files of every version. Built
// only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/PlotsSectionHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadPlotsSectionFromBytes(data, size);
  return 0;
}

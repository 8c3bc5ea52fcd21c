// libFuzzer target: the Plot window's private clipboard formats. Built only
// with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/PlotClipFormatsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadPlotClipFormatsFromBytes(data, size);
  return 0;
}

// libFuzzer target: the strings file of a diagram's string input. Built only
// with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/DiagramStringsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::RunDiagramStringsFromBytes(data, size);
  return 0;
}

// libFuzzer target: the frame-size readers of AVI and MPEG headers. Built
// only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/AviHeaderHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::RunAviHeaderFromBytes(data, size);
  return 0;
}

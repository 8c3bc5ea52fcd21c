// libFuzzer target: colour-band and 3-D curves whose headers do not match
// their arrays. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/XyzCurveHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::DrawXyzCurveFromBytes(data, size);
  return 0;
}

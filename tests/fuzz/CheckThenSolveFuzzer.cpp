// libFuzzer target: one model text read twice, as Check and then Solve read
// it. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/ModelBlocksHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::CheckThenSolveFromBytes(data, size);
  return 0;
}

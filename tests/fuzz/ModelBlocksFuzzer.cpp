// libFuzzer target: Modules, Subprograms and DUPLICATE loops through the
// reader. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/ModelBlocksHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadModelBlocksFromBytes(data, size);
  return 0;
}

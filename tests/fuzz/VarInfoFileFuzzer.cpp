// libFuzzer target: variable-information files through the loader and the
// merging Save. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/VarInfoFileHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadVarInfoFromBytes(data, size);
  return 0;
}

// libFuzzer target: model, library and plain-text files read as Open reads
// them. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/ModelFileHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadModelFileFromBytes(data, size);
  return 0;
}

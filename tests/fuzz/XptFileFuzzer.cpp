// libFuzzer target: text exports read as Open reads them. Built only with
// clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/XptFileHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadXptFileFromBytes(data, size);
  return 0;
}

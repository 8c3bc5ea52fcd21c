// libFuzzer target: textbook menu files through their reader. Built only with
// clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/TextbookMenuHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadTextbookMenuFromBytes(data, size);
  return 0;
}

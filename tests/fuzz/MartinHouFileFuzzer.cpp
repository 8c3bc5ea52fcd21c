// libFuzzer target: random ".MHE" user Martin-Hou fluid files through their
// reader and a few states of the fluid they describe. Built only with clang++
// (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/MartinHouFileHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadMartinHouFileFromBytes(data, size);
  return 0;
}

// libFuzzer target: random ".IDG" user ideal-gas files through their reader
// and the properties of the gas they describe. Built only with clang++ (see
// CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/IdealGasFileHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadIdealGasFileFromBytes(data, size);
  return 0;
}

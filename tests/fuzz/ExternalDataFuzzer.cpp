// libFuzzer target: the JANAF.DLP records and the ".MIX" header through their
// readers. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/ExternalDataHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadExternalDataFromBytes(data, size);
  return 0;
}

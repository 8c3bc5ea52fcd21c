// libFuzzer target: unit list files through the dialog's Load and Save and the
// $INCLUDE reader. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/UnitListFileHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadUnitListFromBytes(data, size);
  return 0;
}

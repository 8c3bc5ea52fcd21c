// libFuzzer target: stored Parametric table files through Retrieve and Store.
// Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/StoredTableHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::RetrieveStoredTableFromBytes(data, size);
  return 0;
}

// libFuzzer target: LibraryManager.txt through its reader and writer. Built
// only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/LibraryManagerHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadLibraryManagerFromBytes(data, size);
  return 0;
}

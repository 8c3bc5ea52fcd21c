// libFuzzer target: lookup files and tables sections of every form, through
// every reader of them. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/LookupFilesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadLookupFilesFromBytes(data, size);
  return 0;
}

// libFuzzer target: the ".MDI" set-up file and a distributable program's
// record. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/DistributableFilesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadDistributableFilesFromBytes(data, size);
  return 0;
}

// libFuzzer target: the start-up files and the text decoder on random bytes.
// Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/StartupFilesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadStartupFileFromBytes(data, size);
  return 0;
}

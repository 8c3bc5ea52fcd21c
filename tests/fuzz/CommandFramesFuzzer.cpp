// libFuzzer target: the frames of the DDE socket, on both sides. Built only
// with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/CommandFramesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadCommandFramesFromBytes(data, size);
  return 0;
}

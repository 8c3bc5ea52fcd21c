// libFuzzer target: metafile pictures of drawn objects, as model files and the
// clipboard carry them. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/EmfPictureHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::PlayEmfFromBytes(data, size);
  return 0;
}

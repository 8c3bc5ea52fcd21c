// libFuzzer target: Windows metafiles, the background pictures of diagram
// windows as model files carry them. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/WmfPictureHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::PlayWmfFromBytes(data, size);
  return 0;
}

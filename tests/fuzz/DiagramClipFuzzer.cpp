// libFuzzer target: the Diagram window's clipboard formats (drawn objects
// with groups, pictures and boxes; diagram items with drop-downs). Built
// only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/DiagramClipHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadDiagramClipFromBytes(data, size);
  return 0;
}

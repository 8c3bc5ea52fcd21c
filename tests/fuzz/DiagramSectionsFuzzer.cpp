// libFuzzer target: the diagram sections of model files of every version.
// Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/DiagramSectionsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadDiagramSectionsFromBytes(data, size);
  return 0;
}

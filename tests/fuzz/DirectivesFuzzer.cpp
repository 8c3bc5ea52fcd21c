// libFuzzer target: random directives and the data they import, through the
// reader. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/DirectivesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadDirectivesFromBytes(data, size);
  return 0;
}

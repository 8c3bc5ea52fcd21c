// libFuzzer target: random macro lines through the command dispatcher on a
// loaded model. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/MacroLinesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::RunMacroLinesFromBytes(data, size);
  return 0;
}

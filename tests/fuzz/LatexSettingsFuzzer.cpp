// libFuzzer target: the LaTeX report dialog's settings file. Built only with
// clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/LatexSettingsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::RunLatexSettingsFromBytes(data, size);
  return 0;
}

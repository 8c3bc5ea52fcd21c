// libFuzzer target: random statements of the equation language compiled and
// formatted into boxes. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FormatStatementHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!ombrel::fuzz::FormatStatementsFromBytes(data, size)) std::abort();
  return 0;
}

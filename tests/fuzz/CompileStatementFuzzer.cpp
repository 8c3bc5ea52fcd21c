// libFuzzer target: random statements of the equation language through
// CompileStatement. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/CompileStatementHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::CompileStatementsFromBytes(data, size);
  return 0;
}

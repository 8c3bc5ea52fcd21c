// libFuzzer target: plain equation text files read as the start-up reads a
// model named on the command line. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/PlainTextModelHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadPlainTextModelFromBytes(data, size);
  return 0;
}

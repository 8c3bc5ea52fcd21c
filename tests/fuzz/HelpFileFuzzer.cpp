// libFuzzer target: help files, library listings and ".CTX" files through the
// help window's requests. Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/HelpFileHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::RunHelpRequestFromBytes(data, size);
  return 0;
}

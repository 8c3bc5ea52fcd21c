// libFuzzer target: RTF streams through the rich-text reader and writer.
// Built only with clang++ (see CMakeLists.txt).
#include <cstddef>
#include <cstdint>

#include "fuzz/RichTextHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ombrel::fuzz::ReadRichTextFromBytes(data, size);
  return 0;
}

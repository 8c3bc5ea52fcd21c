// RTF streams from fuzzer bytes, as model files and imported files bring
// them: read, and a stream read whole written, read and written again to the
// same bytes. The fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

void ReadRichTextFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

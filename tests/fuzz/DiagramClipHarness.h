// The Diagram window's two clipboard formats read from fuzzer bytes. The fuzz
// target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0 chooses the format (odd: the items, even: the drawn objects); the
// rest is the stream. A stream read whole is written, read back and written
// again: both writes must agree; a refused one must give nothing.
void ReadDiagramClipFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

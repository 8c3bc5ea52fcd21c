// The frames of the DDE socket read from fuzzer bytes, by the program's side
// and by the client's: the fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0: bit 0 chooses the side (requests or replies), the next four bits
// the size of the pieces the rest arrives in (1 to 16 bytes). Every frame read
// must be written back as the same frame.
void ReadCommandFramesFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

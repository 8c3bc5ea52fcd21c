// Movie headers from fuzzer bytes: the AVI and MPEG frame-size readers on the
// bytes themselves and, through a file, the dialog's reader. The fuzz target
// and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0 chooses the reader (its value modulo 3: AVI bytes, MPEG bytes, the
// file holding them); the rest are the movie's bytes.
void RunAviHeaderFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

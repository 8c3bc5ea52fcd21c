// The set-up file and the tail of a distributable program, fed with fuzzer
// bytes: the fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0 chooses the reader (even: the ".MDI" set-up file; odd: the end of a
// program file with its record, marker and embedded models); the rest is the file.
void ReadDistributableFilesFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

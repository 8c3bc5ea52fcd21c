// Model files built from fuzzer bytes and read as Open reads them: the fuzz
// target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0 chooses the form (0 binary model, 1 library, 2 plain text) and, in
// its bit 2, the program's decimal comma; the rest is the file. A file read
// whole is written twice, and the two writes must agree.
void ReadModelFileFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

// Text exports (".XPT") built from fuzzer bytes and read as Open reads them:
// the fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0: bit 0 merges, bit 2 gives the program a decimal comma; the rest is
// the file. A file read whole is exported, imported and exported again: the
// two exports must agree.
void ReadXptFileFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

// Lookup files built from fuzzer bytes and read by every reader of them: the
// Lookup window's (".LKT", ".TXT", ".CSV"), the run-time one of the equations,
// and the tables section of a model file. The fuzz target and the corpus
// regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0 chooses the form (its value modulo 4: ".LKT", ".TXT", ".CSV", or a
// model file's tables section); the rest are the file's bytes. A file a
// reader takes is written again and read back; everything is freed after.
void ReadLookupFilesFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

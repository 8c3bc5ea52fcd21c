// Plain equation text files built from fuzzer bytes and read as the start-up
// reads a model named on the command line: the fuzz target and the corpus
// regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0 chooses the program's decimal separator (odd: a comma); the rest is
// the file. The text is read into the in-memory editor of a model of its own.
void ReadPlainTextModelFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

// LibraryManager.txt from fuzzer bytes: read as the user-library scan reads
// it, marked, extended, written and read back. The fuzz target and the corpus
// regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

void ReadLibraryManagerFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

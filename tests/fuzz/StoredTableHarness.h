// Stored Parametric tables (".PAR") built from fuzzer bytes and retrieved into
// a small model; a table that reads is stored again and retrieved once more.
// The fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

void RetrieveStoredTableFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

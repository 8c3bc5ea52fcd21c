// A variable-information file (".VAR") from fuzzer bytes, loaded as Open and
// $INCLUDE load it into a small main program, then saved and loaded back. The
// fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

void ReadVarInfoFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

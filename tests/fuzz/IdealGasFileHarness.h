// An ".IDG" user ideal-gas file made of fuzzer bytes, read as the user gas's
// constructor reads it and, when it reads, used for a few properties: the fuzz
// target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

void ReadIdealGasFileFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

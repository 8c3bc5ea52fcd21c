// An ".MHE" user Martin-Hou fluid file made of fuzzer bytes, read as the user
// fluid's constructor reads it and, when it reads, used for a few states: the
// fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

void ReadMartinHouFileFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

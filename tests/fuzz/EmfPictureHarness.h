// A metafile from fuzzer bytes played on a canvas that checks what it is
// given. The fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// The bytes are the whole metafile, played into a rectangle of 200 × 100.
void PlayEmfFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

// A Windows metafile from fuzzer bytes played on a canvas that checks what it
// is given. The fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// The bytes are the whole metafile (with or without its placeable header),
// played into a rectangle of 200 x 100.
void PlayWmfFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

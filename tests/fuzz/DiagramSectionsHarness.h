// A model file's two diagram sections built from fuzzer bytes and read as the
// file of one version would hold them. The fuzz target and the corpus
// regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0 chooses the file's version (its low five bits index the versions at
// which the layout or an upgrade changes); the rest is the two sections.
// Sections read whole are written, read back and written again: both writes
// must agree.
void ReadDiagramSectionsFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

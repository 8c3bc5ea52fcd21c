// A model file's plots section built from fuzzer bytes and read as the file
// of one version would hold it. The fuzz target and the corpus regression
// test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0 chooses the file's version (its low five bits index the versions at
// which the layout or an upgrade changes) and, by its top bit, a header
// without mode letter; the rest is the section. A section read whole is
// written, read back and written again: both writes must agree.
void ReadPlotsSectionFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

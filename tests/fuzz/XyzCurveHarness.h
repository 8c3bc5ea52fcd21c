// The arrays of a colour-band or 3-D curve as a model file may hold them,
// built from fuzzer bytes: the band drawing, the surface read-out of a band
// grid, the 3-D view's height callback and read-out must read only within
// the arrays whatever their header claims. The fuzz target and the corpus
// regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0: the plot type (band or 3-D); bytes 1 and 2: the X and Y array
// lengths (0..255); then the arrays' values as doubles, each small integer
// header value being as likely as a random one.
void DrawXyzCurveFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

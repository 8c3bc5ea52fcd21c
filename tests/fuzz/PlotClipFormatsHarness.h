// The Plot window's private clipboard formats read from fuzzer bytes, as
// another program could leave them on the clipboard. The fuzz target and the
// corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// The low bit of byte 0 chooses the format (0 drawn objects, 1 text items);
// the rest is the clipboard's data. Data read whole is written and read back
// (both writes must agree) and pasted into a plot.
void ReadPlotClipFormatsFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

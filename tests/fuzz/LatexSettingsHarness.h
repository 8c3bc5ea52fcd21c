// The LaTeX report dialog's settings file built from fuzzer bytes and read
// into the dialog's state; the fuzz target and the corpus test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// The bytes are the file; what the reader sets must stay in its ranges.
void RunLatexSettingsFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

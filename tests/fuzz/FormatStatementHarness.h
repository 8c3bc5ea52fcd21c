// Statements built from fuzzer bytes (as the compiler's target builds them),
// compiled into a fresh model and formatted into boxes: the fuzz target and
// the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// False when a box broke a limit of the box lists (a text over 30
// characters); everything made is freed either way.
bool FormatStatementsFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

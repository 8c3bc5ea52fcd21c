// A textbook menu file (".TXB") from fuzzer bytes: its lines, format, menu
// and every group's problems as the menu and the Select Problem dialog read
// them. The fuzz target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

void ReadTextbookMenuFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

// A unit list file (".unt") from fuzzer bytes, read as the dialog's Load and a
// model's $INCLUDE read it, then saved and read back. The fuzz target and the
// corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

void ReadUnitListFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

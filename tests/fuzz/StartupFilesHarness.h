// The files the engine reads at start (Constants.txt, UNITS.TXT, KUV.PRF,
// KUV.DFT) and the decoding of text files, fed with fuzzer bytes: the fuzz
// target and the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// Byte 0 chooses the reader (its value modulo 5: the constants, the units,
// the preferences, the defaults, the text decoder); the rest is the file.
void ReadStartupFileFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

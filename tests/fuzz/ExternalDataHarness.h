// The data files of the procedures the program answers itself, from fuzzer
// bytes: the substance records of JANAF.DLP and the header of a predefined
// mixture (".MIX") of the outside fluid-property library. The fuzz target and
// the corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

void ReadExternalDataFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

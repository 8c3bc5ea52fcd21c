// A string input's strings file built from fuzzer bytes and read by the Text
// Item dialog's strings editing; the fuzz target and the corpus test share it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ombrel::fuzz {

// The bytes are the file; the drop-down must end with the file's non-empty
// lines, none longer than 255 characters and none holding a line end.
void RunDiagramStringsFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

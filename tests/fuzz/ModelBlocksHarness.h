// Model texts of Modules, Subprograms, CALLs, $COMMON and DUPLICATE loops built
// from fuzzer bytes and read as a Check does: the fuzz target and the corpus
// regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel::fuzz {

// The model text that `data` stands for: byte 0 holds the mode flags, each
// further byte a token (below 64) or itself.
void ModelBlocksTextFromBytes(const uint8_t* data, size_t size, uint8_t& flags, std::string& text);
// Reads the model twice (the second time taking over what the first made) in
// a model of its own, with no equation solved as it is read, and frees it all.
void ReadModelBlocksFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

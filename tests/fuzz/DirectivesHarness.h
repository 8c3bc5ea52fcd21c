// Model texts of directives built from fuzzer bytes and read as a Check does,
// with the clipboard as the data $IMPORT reads: the fuzz target and the
// corpus regression test share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel::fuzz {

// The model text and the clipboard text that `data` stands for: byte 0 holds
// the mode flags, each further byte a token of the directives (below 64) or
// itself, until a byte 255, after which the bytes are the clipboard's text.
void DirectiveTextFromBytes(const uint8_t* data, size_t size, uint8_t& flags, std::string& text,
                            std::string& clipboard);
// Reads the model twice (the second time taking over what the first made) in a
// model of its own, and frees it all.
void ReadDirectivesFromBytes(const uint8_t* data, size_t size);

}  // namespace ombrel::fuzz

// Conversion between the engine's Windows-1252 bytes and the UTF-8 of the screen,
// the clipboard and the file system.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

std::string Win1252ToUtf8(const std::string& text);
// Characters with no Windows-1252 form become '?'.
std::string Utf8ToWin1252(const std::string& text);
// One character: the code point of a byte, and the byte of a code point (-1
// when it has none).
uint32_t Win1252CodePoint(unsigned char byte);
int Win1252ByteOf(uint32_t codePoint);

}  // namespace ombrel

// Conversion between the engine's Windows-1252 bytes and the UTF-8 of the screen,
// the clipboard and the file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel {

std::string Win1252ToUtf8(const std::string& text);
// Characters with no Windows-1252 form become '?'.
std::string Utf8ToWin1252(const std::string& text);
// One character: the code point of a byte, and the byte of a code point (-1
// when it has none).
uint32_t Win1252CodePoint(unsigned char byte);
int Win1252ByteOf(uint32_t codePoint);

// The Windows-1252 form of strictly valid UTF-8 (no overlong forms, surrogates
// or code points above U+10FFFF). False when `text` is not valid UTF-8; `out`
// is then unspecified. When a character has no Windows-1252 form, the result is
// true, `unmappedAt` is the byte offset of the first such character in `text`
// and `unmappedCodePoint` its code point (it stands as '?' in `out`); otherwise
// `unmappedAt` is npos.
bool DecodeUtf8ToWin1252(std::string_view text, std::string& out, size_t& unmappedAt,
                         uint32_t& unmappedCodePoint);

}  // namespace ombrel

// Searching a plain character buffer: the compiler finds line ends with it while
// it reads the Equations text, and the gutter painter finds where source lines
// begin.
#pragma once

#include <cstdint>
#include <string_view>

namespace ombrel {

// FindInBuffer options.
constexpr uint16_t kFindDown = 0x0001;       // else up
constexpr uint16_t kFindMatchCase = 0x0020;
constexpr uint16_t kFindWholeWord = 0x0800;

// The whole-word rule's delimiters: every character but 0-9, A-Z, a-z and "_".
bool IsWordDelimiter(char c);

// The first character of the match of `pattern` in buffer[0..length), searching
// down from behind the selection or up from in front of it; nullptr when there
// is none or an argument is unusable (no buffer, empty buffer or pattern, start
// outside the buffer). Without kFindMatchCase case is ignored as the Windows-1252
// upper case has it.
const char* FindInBuffer(const char* buffer, int32_t length, int32_t selStart,
                         int32_t selLength, std::string_view pattern, uint16_t options);

}  // namespace ombrel

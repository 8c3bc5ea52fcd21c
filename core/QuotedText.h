// Single-quoted stretches inside equation text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// Stands in for a character inside quotes while a text is rewritten.
constexpr char kMaskedChar = static_cast<char>(160);

// When the character at `position` (1-based) lies in a single-quoted stretch,
// the quotes included, replaces it by kMaskedChar and returns true.
bool MaskQuotedChar(std::string& text, int32_t position);
// For every character of `text`, 1 when MaskQuotedChar would mask it: one pass
// over the text for callers that test every position.
std::vector<uint8_t> QuotedStretches(const std::string& text);
// The text is enclosed in single quotes (at least the two of them).
bool IsQuotedText(const std::string& text);
// The text without one pair of enclosing single quotes.
std::string StripOuterQuotes(const std::string& text);

}  // namespace ombrel

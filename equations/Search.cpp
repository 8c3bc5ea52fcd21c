#include "equations/Search.h"

#include <array>

#include "core/ShortString.h"

namespace ombrel {

namespace {

bool IsWordChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// Moves `c` to the start of the next word to try. Down, the rest of the word at
// `c` is skipped first, so a search from a word's first character starts with
// the following word. False when no positions are left.
bool SkipToWordStart(const char*& c, int32_t& count, int32_t direction) {
  if (direction > 0) {
    while (count > 0 && IsWordChar(*c)) {
      ++c;
      --count;
    }
    while (count > 0 && !IsWordChar(*c)) {
      ++c;
      --count;
    }
    return count > 0;
  }
  while (count > 0 && !IsWordChar(*c)) {
    --c;
    --count;
  }
  while (count > 0 && IsWordChar(*c)) {
    --c;
    --count;
  }
  // Back on the word's first character; a word that begins the buffer counts.
  ++c;
  ++count;
  return count > 0;
}

}  // namespace

bool IsWordDelimiter(char c) { return !IsWordChar(c); }

const char* FindInBuffer(const char* buffer, int32_t length, int32_t selStart,
                         int32_t selLength, std::string_view pattern, uint16_t options) {
  if (length <= 0 || pattern.empty() || !buffer) return nullptr;
  const int32_t n = static_cast<int32_t>(pattern.size());
  int32_t direction, start, count;
  if (options & kFindDown) {
    direction = 1;
    start = selStart + selLength;
    count = length - start - n + 1;
    if (count < 0 || start + count > length) return nullptr;
  } else {
    direction = -1;
    start = selStart - n;
    count = start + 1;
  }
  if (start < 0 || start > length) return nullptr;

  std::array<char, 256> table;
  for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<char>(i);
  std::string wanted(pattern);
  if (!(options & kFindMatchCase)) {
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = AnsiUpCaseChar(static_cast<char>(i));
    wanted = AnsiUpperCase(wanted);
  }
  const bool wholeWord = options & kFindWholeWord;
  const char* end = buffer + length;
  const char* c = buffer + start;
  while (count > 0) {
    if (wholeWord && !SkipToWordStart(c, count, direction)) return nullptr;
    int32_t k = 0;
    while (k < n && table[static_cast<unsigned char>(c[k])] == wanted[static_cast<size_t>(k)]) ++k;
    if (k == n && (!wholeWord || c + n >= end || IsWordDelimiter(c[n]))) return c;
    c += direction;
    --count;
  }
  return nullptr;
}

}  // namespace ombrel

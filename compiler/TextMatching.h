// The small character and keyword matches the statement compiler's stages
// share; it brings the message numbers they report with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/CharTables.h"
#include "core/MessageNumbers.h"
#include "core/ShortString.h"

namespace ombrel {

inline bool InSet(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }
// The argument separator of the decimal-separator setting, as text.
inline std::string ArgumentSeparatorText() { return std::string(1, ArgumentSeparator); }
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameTextNoCase(text.substr(0, prefix.size()), prefix);
}
// `text` begins with the word `keyword` in any case, not with a longer name
// such as Repeats or FunctionValue.
inline bool StartsWithKeyword(std::string_view text, std::string_view keyword) {
  if (!StartsWithNoCase(text, keyword)) return false;
  if (text.size() == keyword.size()) return true;
  const char next = text[keyword.size()];
  return !IsLetter(next) && !IsDigit(next) && !InSet("_$!%&~#.@[", next);
}
inline bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && SameTextNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace ombrel

// Variable names as the windows show them: with "Display subscripts and Greek
// symbols" on, a name becomes display markup (Symbol-font Greek letters,
// subscripts, accents) that each window draws.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ombrel {

// Entry d (1..27) is the Symbol-font letter 64 + d (capital) or 96 + d (small).
// Capital marks the Greek capitals whose shape differs from a Latin letter.
struct TGreekLetterRec {
  std::string_view Name;  // capacity 7
  bool Capital;
};
extern const std::array<TGreekLetterRec, 28> GreekLetterNames;

// The Symbol-font infinity sign.
constexpr char kInfinitySign = static_cast<char>(165);

// Rewrites `name` into display markup cut to maxLength; `greek` tells whether the
// head became a Symbol-font letter. With the preference off the name stays.
void FormatVarName(std::string& name, size_t maxLength, bool& greek);
// The mark of a raised part in the markup of a name ("|" in the name).
constexpr char kRaisedPartMark = 14;
// A name as the windows typeset it: an array element's "[" becomes "_" and its
// "]" goes; with `formatted`, FormatVarName's markup and the escapes "\_",
// "\^", "\.", "\:" and "|" made into parts.
// Every `from` replaced by `to`, left to right; replaced text is not searched again.
void ReplaceAllText(std::string& text, std::string_view from, std::string_view to);
std::string NameMarkup(const std::string& name, bool formatted, bool& greek);
// Units with "**" as "^" and "^" put before their exponents: m2 becomes m^2, s-2 s^-2.
std::string MarkUnitExponents(const std::string& units);

// The estimated width in pixels, from DisplayCharWidth.
int32_t NameDisplayWidth(const std::string& name);
// The display name (at most 30 characters) of a variable: a Module's variable
// shown in Main, "@" unit number "\" rest, gets its unit's name.
// `programUnitName` gives the name of a unit number below the count of units.
void QualifiedVarName(const std::string& variableName,
                      const std::function<std::optional<std::string>(int32_t)>& programUnitName,
                      std::string& name);

}  // namespace ombrel

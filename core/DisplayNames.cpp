/*
 * Turns variable names and units into the markup that windows draw. FormatVarName splits a name
 * into head and suffix, replaces an accent word in the suffix and maps a Greek head to one
 * Symbol-font letter; NameMarkup runs it and rewrites the escapes as parts that begin with an
 * underscore. NameDisplayWidth estimates the width of such markup, while QualifiedVarName and
 * MarkUnitExponents work on their own.
 */
#include "core/DisplayNames.h"

#include <cctype>

#include "core/CharTables.h"
#include "core/DisplayFonts.h"
#include "core/Preferences.h"
#include "core/ShortString.h"

namespace ombrel {

// An entry's index determines its letter, so entries must not be moved or removed. Empty names
// keep the unused places filled and never equal a non-empty head.
const std::array<TGreekLetterRec, 28> GreekLetterNames = {{
    {"", false},
    {"ALPHA", false},  {"BETA", false},    {"CHI", false},   {"DELTA", true},
    {"EPSILON", false}, {"PHI", true},     {"GAMMA", true},  {"ETA", false},
    {"IOTA", false},   {"JTHETA", true},   {"KAPPA", false}, {"LAMBDA", true},
    {"MU", false},     {"NU", false},      {"", false},      {"", false},
    {"THETA", true},   {"RHO", false},     {"SIGMA", true},  {"TAU", false},
    {"UPSILON", false}, {"", false},       {"OMEGA", true},  {"XI", true},
    {"PSI", true},     {"ZETA", false},    {"", false},
}};

namespace {

constexpr size_t kQualifiedNameCapacity = 30;

struct TSuffixMarker {
  std::string_view marker;
  std::string_view markup;
};

// In the order they are tested. A marker counts only when it ends the suffix or a
// delimiter or a further subscript follows it, so X_DOTY keeps its suffix and
// m_dot_h is m with a dot and the subscript h.
constexpr TSuffixMarker kMarkers[] = {
    {"_DOT", "\\."}, {"|STAR", "*"}, {"_DDOT", "\\:"},
    {"|PLUS", "|+"}, {"_BAR", "\\_"}, {"_HAT", "\\^"},
};

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The Greek entry a head names, by its first letter except for the names whose
// letter sits elsewhere in the Symbol font.
int GreekEntryOf(const std::string& upperHead) {
  if (upperHead == "ETA") return 8;
  if (upperHead == "OMEGA") return 23;
  if (upperHead == "PHI") return 6;
  if (upperHead == "PSI") return 25;
  if (upperHead == "THETA") return 17;
  char c = upperHead[0];
  return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : 0;
}

// Accepts digits only, no sign. The limit of 9 digits keeps the largest value, 999,999,999, within
// int32_t.
bool ParseInteger(const std::string& text, int32_t& n) {
  if (text.empty() || text.size() > 9) return false;
  n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

}  // namespace

void FormatVarName(std::string& name, size_t maxLength, bool& greek) {
  greek = false;
  if (!Preferences.DisplaySubscripts) return;

  std::string head, suffix;
  size_t underscore = name.find('_');
  // DELTA run together with more text makes the rest a part of its own: DeltaT becomes head Delta
  // and suffix _@T. Delta_T, with its underscore at index 5, takes the ordinary split.
  if (StartsWith(UpperCase(name), "DELTA") && underscore != 5) {
    head = name.substr(0, 5);
    suffix = "_@" + name.substr(5);
  } else {
    size_t cut = underscore;
    size_t bar = name.find('|');
    if (bar != std::string::npos && (underscore == std::string::npos || bar < underscore)) cut = bar;
    head = name.substr(0, cut);
    if (cut != std::string::npos) suffix = name.substr(cut);
    CutInPlace(head, maxLength);
  }

  std::string upperSuffix = UpperCase(suffix);
  if (StartsWith(upperSuffix, "_INFINITY")) {
    // The marker _INFINITY has 9 characters, and what follows it is kept. The return comes before
    // the Greek step, so the head stays as spelled and greek stays false.
    name = CutTo(head + "_" + kInfinitySign + suffix.substr(9), maxLength);
    return;
  }
  for (const TSuffixMarker& m : kMarkers) {
    if (!StartsWith(upperSuffix, m.marker)) continue;
    if (suffix.size() > m.marker.size() && suffix[m.marker.size()] != '_' &&
        DelimiterSet.find(suffix[m.marker.size()]) == std::string::npos)
      continue;
    suffix = std::string(m.markup) + suffix.substr(m.marker.size());
    break;
  }

  if (!head.empty()) {
    if (static_cast<unsigned char>(head[0]) == static_cast<unsigned char>(kInfinitySign)) {
      greek = true;
    } else {
      std::string upperHead = UpperCase(head);
      int d = GreekEntryOf(upperHead);
      // The whole word must match, since the entry was mostly found by first letter: a head of A
      // leads to ALPHA but stays A.
      if (d >= 1 && d <= 27 && upperHead == GreekLetterNames[static_cast<size_t>(d)].Name) {
        // GAMMA becomes G (64 + 7), while Gamma and gamma become g (96 + 7). ALPHA, whose Capital
        // is false, becomes a.
        bool capital = GreekLetterNames[static_cast<size_t>(d)].Capital && head == upperHead;
        head = std::string(1, static_cast<char>((capital ? 64 : 96) + d));
        greek = true;
      }
    }
  }
  name = CutTo(head + suffix, maxLength);
}

// The text in from must not be empty: it would match at every position and the loop would never
// end.
void ReplaceAllText(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

std::string NameMarkup(const std::string& nameIn, bool formatted, bool& greek) {
  std::string name = nameIn;
  greek = false;
  if (!name.empty() && name.back() == ']') {
    name.pop_back();
    if (size_t open = name.find('['); open != std::string::npos) name[open] = '_';
  }
  if (!formatted) return name;
  FormatVarName(name, 255, greek);
  // x_dot arrives here as x\. and leaves as x_. instead. The replacements also run with the
  // preference off, when FormatVarName returns the name unchanged.
  ReplaceAllText(name, "\\_", "__");
  ReplaceAllText(name, "\\^", "_^");
  ReplaceAllText(name, "\\.", "_.");
  ReplaceAllText(name, "\\:", "_:");
  ReplaceAllText(name, "|", std::string("_") + kRaisedPartMark);
  return name;
}

std::string MarkUnitExponents(const std::string& units) {
  std::string s = units;
  ReplaceAllText(s, "**", "^");
  static constexpr std::string_view kExponentChars = "-0123456789";
  for (size_t i = 1; i < s.size(); ++i) {
    const char prev = UpCaseChar(s[i - 1]);
    if (prev < 'A' || prev > 'Z' || kExponentChars.find(s[i]) == std::string_view::npos) continue;
    // The following character helps decide: in kJ/kg-K the hyphen is followed by K and stays a
    // separator. The end of the text, a blank or ] stands in as a digit, so the 2 of m2 passes.
    char next = i + 1 < s.size() ? s[i + 1] : '9';
    if (next == ' ' || next == ']') next = '9';
    if (kExponentChars.find(next) == std::string_view::npos) continue;
    if (s[i] == '-' && !std::isdigit(static_cast<unsigned char>(next))) continue;
    s.insert(i, 1, '^');
    ++i;
  }
  return s;
}

int32_t NameDisplayWidth(const std::string& name) {
  if (!Preferences.DisplaySubscripts)
    return static_cast<int32_t>(name.size()) * DisplayCharWidth;
  if (name.empty()) return 0;
  // The first character counts without a test, so T_1 is 2 characters wide: T and 1.
  int32_t count = 1;
  bool quoted = false;
  for (size_t i = 1; i < name.size(); ++i) {
    char c = name[i];
    if (c == '\'') quoted = !quoted;
    if (c == '_' && !quoted) {
      // "_." "_@" "_\" "__" and the character after them are markup, not letters.
      if (i + 1 < name.size() && std::string_view(".@\\_").find(name[i + 1]) != std::string_view::npos)
        i += 2;
      continue;
    }
    ++count;
  }
  return count * DisplayCharWidth;
}

void QualifiedVarName(const std::string& variableName,
                      const std::function<std::optional<std::string>(int32_t)>& programUnitName,
                      std::string& name) {
  // Cut here and again at the end, since the unit's name may be longer than its number.
  name = CutTo(variableName, kQualifiedNameCapacity);
  if (name.empty() || name[0] != '@') return;
  name.erase(0, 1);
  size_t slash = name.find('\\');
  if (slash == std::string::npos) return;
  std::string unit = name.substr(0, slash);
  std::string rest = name.substr(slash);
  int32_t number = 0;
  // A unit that is no number, or for which no name is returned, keeps its text. With unit 2 named
  // Flow, @2\T.in ends as Flow\T: in.
  if (ParseInteger(unit, number) && programUnitName) {
    if (std::optional<std::string> unitName = programUnitName(number)) unit = *unitName;
  }
  if (size_t dot = rest.find('.'); dot != std::string::npos) rest.replace(dot, 1, ": ");
  name = CutTo(unit + rest, kQualifiedNameCapacity);
}

}  // namespace ombrel

// Names and free text turned into LaTeX: Greek letters, superscripts,
// subscripts, accents, array indices, exponents and multi-letter names.
// Declared in report/LatexWriter.h.
#include <cctype>
#include <string>

#include "core/CharTables.h"
#include "core/DisplayNames.h"
#include "core/ShortString.h"
#include "report/LatexCodes.h"
#include "report/LatexWriter.h"

namespace ombrel {

using namespace latex;

// The one definition behind the header's extern. The links start empty, and calling an empty
// std::function throws, so test a link before use.
TLatexLinks LatexLinks;

namespace {

// Bytes from 192 up are the accented letters of Windows-1252, except 215 and 247, the
// multiplication and division signs. The cast matters: isalpha on a negative char is undefined.
bool IsNameLetter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return std::isalpha(u) || (u >= 192 && u != 215 && u != 247);
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 32; }

bool Has(const std::string& set, char c) { return set.find(c) != std::string::npos; }

void RemoveChar(std::string& text, char c) {
  std::string out;
  for (char x : text)
    if (x != c) out += x;
  text = out;
}

// The capital flag says whether a name typed all in capitals gets a capital command: GAMMA becomes
// \Gamma, but ALPHA stays \alpha.
struct TGreek {
  const char* name;
  bool capital;
};
// Entries are tried in this order. The empty names are unused slots, which both users of the table
// must skip.
constexpr TGreek kGreek[26] = {
    {"ALPHA", false}, {"BETA", false},  {"CHI", false},   {"DELTA", true},   {"EPSILON", false},
    {"PHI", true},    {"GAMMA", true},  {"ETA", false},   {"IOTA", false},   {"JTHETA", true},
    {"KAPPA", false}, {"LAMBDA", true}, {"MU", false},    {"NU", false},     {"PI", false},
    {"", false},      {"THETA", true},  {"RHO", false},   {"SIGMA", true},   {"TAU", false},
    {"UPSILON", false}, {"", false},    {"OMEGA", true},  {"XI", true},      {"PSI", true},
    {"ZETA", false},
};

}  // namespace

// Brackets and braces end a name but not an operand, because LatexSuperscripts counts bracket
// depth itself and has to see them.
LatexWriterState::LatexWriterState(TMakeLatexState* dialog) : Dialog(dialog) {
  const std::string tail = std::string(1, kUnaryMinus) + "\r\"";
  NameDelimiters = " =+-*/^{}(),:;[]" + tail;
  OperandDelimiters = " =+-*/^,:;?" + tail;
}

// Without a dialog the built-in defaults apply, so the rewriters also work on a state made with no
// argument.
const TMakeLatexState& LatexWriterState::Options() const {
  static const TMakeLatexState defaults;
  return Dialog ? *Dialog : defaults;
}

// Numbers count from 1; anything outside 1 to 16 gives black.
std::string LatexColourName(int32_t n) {
  static const char* const k[] = {"blue",  "red",  "green",   "purple", "brown",  "yellow", "green",  "olive",
                                  "cyan",  "gray", "fuchsia", "navy",   "teal",   "silver", "orange", "white"};
  return n >= 1 && n <= 16 ? k[n - 1] : "black";
}

std::string LatexBackgroundColourName(int32_t n) {
  static const char* const k[] = {"yellow", "silver", "teal", "aqua", "fuchsia", "red", "green", "olive", "navy"};
  return n >= 1 && n <= 9 ? k[n - 1] : "white";
}

std::string LatexCellColourName(int32_t n) {
  static const char* const k[] = {"aqua", "gray", "yellow", "teal", "fuchsia", "lime", "buff"};
  return n >= 1 && n <= 7 ? k[n - 1] : "white";
}

std::string TrimBlanks(std::string_view text) { return TrimLeft(TrimRight(text)); }

// A start beyond the end fails the loop test at once and gives npos, so callers may pass any
// position.
size_t FindNoCase(const std::string& text, const std::string& word, size_t from) {
  if (word.empty() || text.size() < word.size()) return std::string::npos;
  for (size_t i = from; i + word.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < word.size() && UpCaseChar(text[i + k]) == UpCaseChar(word[k])) ++k;
    if (k == word.size()) return i;
  }
  return std::string::npos;
}

std::string EscapeTexText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "$\\backslash$"; break;
      case '$': case '%': case '#': case '&': case '_': case '{': case '}':
        out += '\\';
        out += c;
        break;
      case '^': out += "\\^{}"; break;
      case '~': out += "\\~{}"; break;
      default:
        // Control characters would end lines or confuse TeX's reader.
        out += IsControl(c) ? ' ' : c;
    }
  }
  return out;
}

// Parking swaps each of $%#&{} for kDollar plus its place in kChars, and the second mode turns the
// codes back with a backslash in front: # has place 2, becomes kDollar + 2, then \#. The codes
// must stay consecutive and in the order of kChars.
void LatexSpecialChars(std::string& text, bool park) {
  static const std::string kChars = "$%#&{}";
  if (park) {
    for (char& c : text) {
      const size_t k = kChars.find(c);
      if (k != std::string::npos) c = static_cast<char>(kDollar + k);
    }
    // An & at the very end stays plain, so unparking puts no backslash before it.
    if (!text.empty() && text.back() == kAmpersand) text.back() = '&';
    return;
  }
  std::string out;
  for (char c : text) {
    if (c >= kDollar && c <= kCloseBrace) {
      out += '\\';
      out += kChars[static_cast<size_t>(c - kDollar)];
    } else {
      out += c;
    }
  }
  text = out;
}

bool IsGreekName(const std::string& name) {
  const std::string up = UpperCase(name);
  for (const TGreek& g : kGreek)
    if (*g.name && up == g.name) return true;
  return false;
}

// Replaces whole-word Greek names with commands, wrapped in $ in text mode. A name must stand
// between delimiters, underscores, backslashes or the ends of the text, so eta_1 changes and beta1
// does not.
void LatexGreekLetters(std::string& text, bool math, const LatexWriterState& state) {
  // A lone gamma_ in any case is read as the capital letter and ends up as \Gamma.
  if (text.size() == 6 && AnsiLowerCase(text) == "gamma_") text = "GAMMA";
  const std::string allowed = state.NameDelimiters + "_\\";
  const std::string wrap = math ? "" : "$";
  for (const TGreek& g : kGreek) {
    const std::string entry = g.name;
    if (entry.empty()) continue;
    const bool delta = entry == "DELTA";
    size_t from = 0;
    while (true) {
      const size_t p = FindNoCase(text, entry, from);
      if (p == std::string::npos) break;
      const size_t end = p + entry.size();
      const bool beforeOk = p == 0 || Has(allowed, text[p - 1]);
      // Delta alone may run straight into the next letters: DELTAT becomes {\Delta T}, and in
      // DELTAP_1 the group ends before the underscore.
      const bool afterOk = delta || end >= text.size() || Has(allowed, text[end]);
      if (!beforeOk || !afterOk) {
        // The match lies inside a longer word, as ETA does in THETA. The marker goes in after its
        // first letter and the search resumes behind it.
        text.insert(p + 1, 1, kToken);
        from = p + 2;
        continue;
      }
      bool capitals = true;
      for (size_t k = p; k < end; ++k)
        if (!std::isupper(static_cast<unsigned char>(text[k]))) capitals = false;
      std::string name = AnsiLowerCase(entry);
      if (capitals && g.capital) name[0] = UpCaseChar(name[0]);
      name.insert(1, 1, kToken);
      std::string replacement;
      size_t stop = end;
      if (delta) {
        while (stop < text.size() && !Has(allowed, text[stop])) ++stop;
        replacement = wrap + "{\\" + name + " " + text.substr(end, stop - end) + "}" + wrap;
      } else {
        replacement = wrap + "\\" + name + wrap;
      }
      text.replace(p, stop - p, replacement);
      // Resume behind the replacement, since a backslash counts as a valid left neighbour and the
      // new command could match again.
      from = p + replacement.size();
    }
    // Markers must go before the next entry is searched: the one left in THETA while looking for
    // ETA would hide THETA itself.
    RemoveChar(text, kToken);
  }
}

// Braces the run after each ^, or after each | when bar is set: x^2+1 becomes x^{2}+1. At bracket
// depth 0 the run ends at an operand delimiter or control character. The search restarts from the
// left each round, so a power inside an exponent is handled in a later round.
void LatexSuperscripts(std::string& text, bool math, bool bar, const LatexWriterState& state) {
  const char sign = bar ? '|' : '^';
  const std::string wrap = math ? "" : "$";
  while (true) {
    const size_t p = text.find(sign);
    if (p == std::string::npos) break;
    size_t j = p + 1;
    int depth = 0;
    while (j < text.size()) {
      const char c = text[j];
      // A sign straight after the mark belongs to the exponent, as in x^-2; later signs at depth 0
      // end it.
      const bool sign1 = j == p + 1 && (c == '-' || c == '+');
      // In bar mode an index, command or subscript stays outside the braces: T|star[1] becomes
      // T^{star}[1].
      if (bar && (c == '[' || c == '\\' || c == '_')) break;
      if (depth == 0 && !sign1 && (Has(state.OperandDelimiters, c) || IsControl(c))) break;
      if (c == '(' || c == '[' || c == '{') ++depth;
      if (c == ')' || c == ']' || c == '}') {
        // A closing bracket that was opened before the mark ends the run, so (x^2) becomes
        // (x^{2}).
        if (--depth < 0) break;
      }
      ++j;
    }
    std::string run = text.substr(p + 1, j - p - 1);
    // A final backslash starts the next command and is left in the text.
    if (!run.empty() && run.back() == '\\') run.pop_back();
    // The length is taken before StripOuterParens can shorten the run, because the replacement
    // must cover the original characters.
    const size_t taken = run.size();
    StripOuterParens(run);
    // The marker stands for ^ until the loop is over; a real ^ would be found again and the loop
    // would not end.
    text.replace(p, 1 + taken, wrap + kToken + "{" + run + "}" + wrap);
  }
  for (char& c : text)
    if (c == kToken) c = '^';
}

// The accented base reaches back to the nearest name delimiter or $, so T_dot becomes \dot{T}. An
// earlier underscore does not stop it: x_1_dot becomes \dot{x_1}.
void LatexAccents(std::string& text, const std::string& suffix, const std::string& accent, bool math,
                  const LatexWriterState& state) {
  const std::string wrap = math ? "" : "$";
  size_t from = 0;
  while (true) {
    const size_t p = FindNoCase(text, suffix, from);
    if (p == std::string::npos) break;
    size_t b = p;
    while (b > 0 && !Has(state.NameDelimiters, text[b - 1]) && text[b - 1] != '$') --b;
    const std::string base = text.substr(b, p - b);
    const std::string replacement = wrap + accent + "{" + base + "}" + wrap;
    text.replace(b, p + suffix.size() - b, replacement);
    from = b + replacement.size();
  }
}

void LatexAllAccents(std::string& text, bool math, const std::string& trailing, const LatexWriterState& state) {
  LatexAccents(text, "_dot", "\\dot" + trailing, math, state);
  LatexAccents(text, "_ddot", "\\ddot" + trailing, math, state);
  LatexAccents(text, "_bar", "\\bar" + trailing, math, state);
  LatexAccents(text, "_hat", "\\hat" + trailing, math, state);
}

void LatexArrayIndices(std::string& text) {
  std::string out;
  bool quoted = false;
  std::vector<bool> joined;  // per open index: it was joined to the one before
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Quoted text is copied with its brackets; an unpaired quote protects everything up to the
    // end.
    if (c == '\'') quoted = !quoted;
    if (quoted) {
      out += c;
      continue;
    }
    if (c == '[') {
      // x[1][2]: the second index joins the first, x_{1,2}, rather than a
      // double subscript LaTeX refuses.
      if (!out.empty() && out.back() == '}' && i > 0 && text[i - 1] == ']') {
        out.back() = ',';
      } else {
        out += "_{";
      }
      joined.push_back(true);
      continue;
    }
    // Without an open index a closing bracket is copied as it is.
    if (c == ']' && !joined.empty()) {
      joined.pop_back();
      out += '}';
      continue;
    }
    out += c;
  }
  // Units brackets come in parked and are restored only now, since a real [ in the loop would have
  // become a subscript.
  for (char& c : out)
    if (c == kUnitsOpen) c = '[';
  text = out;
}

// Gathers everything from an underscore to the next stop character into one group. Further
// underscores become kSubscriptSeparator, because TeX refuses a double subscript: T_a_b gives a
// single group holding a, the separator and b.
void LatexSubscripts(std::string& text, bool math) {
  std::string stops = " =+-*/^(){},:;";
  stops += kUnaryMinus;
  stops += "\r\"\\";
  if (!math) stops += '$';
  const std::string wrap = math ? "" : "$";
  ReplaceAllText(text, "_ ", "");
  std::string out;
  bool open = false;
  bool justOpened = false;
  int brackets = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_') {
      // The word after the underscore becomes one placeholder code. Adding 8 skips its letters,
      // and the loop's own step skips the underscore.
      if (text.compare(i + 1, 8, "infinity") == 0) {
        if (!open) {
          out += wrap + "_{";
          open = true;
        } else {
          out += kSubscriptSeparator;
        }
        out += kInfinity;
        i += 8;
        justOpened = false;
        continue;
      }
      if (!open) {
        out += wrap + "_{";
        open = true;
        justOpened = true;
      } else {
        out += kSubscriptSeparator;
      }
      continue;
    }
    if (open) {
      // An index joins the open subscript, and stop characters inside its brackets do not close
      // the group: in T_a[i+1] the whole i+1 stays in.
      if (c == '[') {
        ++brackets;
        out += kSubscriptSeparator;
        justOpened = false;
        continue;
      }
      if (c == ']' && brackets > 0) {
        --brackets;
        continue;
      }
      // The group is already in mathematics, where another $ would end it.
      if (c == '$') continue;
      // A stop character right after the opening is kept inside, so T_+ gives T_{+} and not an
      // empty group.
      if (brackets == 0 && !justOpened && Has(stops, c)) {
        out += "}" + wrap;
        open = false;
      }
    }
    justOpened = false;
    out += c;
  }
  if (open) out += "}" + wrap;
  text = out;
}

// Wraps runs of two or more characters that begin with a letter in \V{}, since TeX would set the
// bare letters as a product. Commands and brace groups are copied unchanged: mdot_{in} becomes
// \V{mdot} _{in}.
void LatexMultiLetterNames(std::string& text) {
  std::string stops = DelimiterSet + "\\_";
  // The added blank ends a name that closes the text; the pop_back at the end removes one
  // character again.
  std::string s = text + " ";
  std::string out;
  size_t i = 0;
  bool afterFrac = false;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '{') {
      // Copy just the brace that opens the numerator, so that the names inside it still get
      // wrapped.
      if (afterFrac) {
        afterFrac = false;
        out += c;
        ++i;
        continue;
      }
      int depth = 0;
      size_t j = i;
      for (; j < s.size(); ++j) {
        if (s[j] == '{') ++depth;
        if (s[j] == '}' && --depth == 0) break;
      }
      const size_t end = j < s.size() ? j + 1 : s.size();
      out.append(s, i, end - i);
      i = end;
      continue;
    }
    if (c == '\\') {
      size_t j = i + 1;
      // A control space's name runs to the next blank: "\\ dt" stays as it is.
      if (j < s.size() && s[j] == ' ') {
        ++j;
        while (j < s.size() && s[j] != ' ' && s[j] != '\\' && s[j] != '{' && !IsControl(s[j])) ++j;
      }
      while (j < s.size() && s[j] != ' ' && s[j] != '{' && s[j] != '\\' && IsNameLetter(s[j])) ++j;
      const std::string command = s.substr(i, j - i);
      out += command;
      i = j;
      if (command == "\\frac") {
        while (i < s.size() && s[i] == ' ') out += s[i++];
        afterFrac = true;
        continue;
      }
      // The argument is copied together with the command; otherwise a pending afterFrac would take
      // its brace for a numerator.
      if (command == "\\SC" && i < s.size() && s[i] == '{') {
        int depth = 0;
        size_t k = i;
        for (; k < s.size(); ++k) {
          if (s[k] == '{') ++depth;
          if (s[k] == '}' && --depth == 0) break;
        }
        const size_t end = k < s.size() ? k + 1 : s.size();
        out.append(s, i, end - i);
        i = end;
      }
      continue;
    }
    afterFrac = false;
    if (IsNameLetter(c)) {
      size_t j = i;
      while (j < s.size() && !Has(stops, s[j]) && !IsControl(s[j])) ++j;
      const std::string run = s.substr(i, j - i);
      const bool before = i > 0 && s[i - 1] == '\\';
      const bool after = j < s.size() && s[j] == '\\';
      if (run.size() >= 2 && !before && !after) {
        out += "\\V{" + run + "} ";
      } else {
        out += run;
      }
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  out.pop_back();
  text = out;
}

// Walks back over digits and decimal separators to see whether a number stands before the letter.
// In 2.5E3 it reaches the start and says yes; in x1E3 it meets the x and says no, as the E belongs
// to the name.
bool IsExponentE(const std::string& text, size_t position) {
  if (position == 0 || position >= text.size()) return false;
  bool digit = false;
  for (size_t k = position; k-- > 0;) {
    const char c = text[k];
    if (IsDigit(c) || c == DecimalSeparator) {
      digit = digit || IsDigit(c);
      continue;
    }
    if (c != kToken && (IsDelimiter(c) || IsControl(c))) return k + 1 != position && digit;
    return false;
  }
  return digit;
}

// Turns the E of a number into a power of ten: 1.5E+03 becomes 1.5\times 10^{3}. With keepE the E
// stays, boxed with its exponent. At most 26 letters are examined.
void LatexExponents(std::string& text, bool keepE) {
  std::vector<char> letters;
  size_t from = 0;
  for (int examined = 0; examined < 26; ++examined) {
    size_t p = text.find_first_of("Ee", from);
    if (p == std::string::npos) break;
    size_t j = p + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    while (j < text.size() && (IsDigit(text[j]) || text[j] == DecimalSeparator || text[j] == '+')) ++j;
    std::string exponent = text.substr(p + 1, j - p - 1);
    bool hasDigit = false;
    for (char c : exponent) hasDigit = hasDigit || IsDigit(c);
    if (!IsExponentE(text, p) || !hasDigit) {
      // A letter that is no exponent is parked. The letters list keeps the originals from left to
      // right, and the last loop puts them back in that order.
      letters.push_back(text[p]);
      text[p] = kToken;
      from = p + 1;
      continue;
    }
    for (int k = 0; k < 2 && !exponent.empty() && exponent[0] == '+'; ++k) exponent.erase(0, 1);
    // One leading zero goes, -05 becoming -5. The length tests keep -0 and 0 from losing their
    // only digit.
    if (exponent.size() > 2 && exponent[0] == '-' && exponent[1] == '0') exponent.erase(1, 1);
    if (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
    std::string replacement;
    if (keepE) {
      replacement = std::string("\\mbox{") + kToken + exponent + "}";
      letters.push_back('E');
    } else {
      replacement = "\\times 10^{" + exponent + "}";
    }
    text.replace(p, j - p, replacement);
    from = p + replacement.size();
  }
  size_t next = 0;
  for (char& c : text)
    if (c == kToken) c = next < letters.size() ? letters[next++] : 'E';
}

// Text-mode markup shared by comments and the Report: raised and lowered
// parts, Greek letters, accents, arrows, comparison signs and TeX specials.
void TextModeMarkup(std::string& text, const LatexWriterState& state) {
  // Order matters here: accents must come before subscripts, which would otherwise take _dot for a
  // lowered part.
  LatexSuperscripts(text, false, false, state);
  LatexSuperscripts(text, false, true, state);
  LatexGreekLetters(text, false, state);
  LatexAllAccents(text, false, "", state);
  // The two-headed arrow goes first, because the pattern for the right arrow also matches its
  // tail.
  ReplaceAllText(text, "<->", "$\\leftrightarrow$");
  ReplaceAllText(text, "->", "$\\rightarrow$");
  ReplaceAllText(text, "<-", "$\\leftarrow$");
  // Single comparison signs wait until the arrows are gone, or they would break them up.
  std::string out;
  for (char c : text) {
    if (c == '<') {
      out += "$<$";
    } else if (c == '>') {
      out += "$>$";
    } else {
      out += c;
    }
  }
  text = out;
  LatexSpecialChars(text, false);
  LatexSubscripts(text, false);
  LiteralTextChars(text);
  LatexAring(text, false);
}

std::string LiteralMathChars(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      // The trailing blank ends the command name, so a following letter cannot join it.
      case '\\': out += "\\backslash "; break;
      case '{': out += "\\{"; break;
      case '}': out += "\\}"; break;
      case '~': out += "\\sim "; break;
      case '^':
        // Only one ^ of a row is kept, as TeX reads two of them as the start of a character code.
        if (out.empty() || out.back() != '^') out += c;
        break;
      default: out += c;
    }
  }
  return out;
}

void LiteralTextChars(std::string& text) {
  std::string out;
  for (char c : text) {
    // Only the parked code is replaced; real backslashes here belong to commands written by
    // earlier steps.
    if (c == kBackslash) {
      out += "$\\backslash$";
    } else if (c == '~') {
      // A tie would swallow the character.
      out += "\\~{}";
    } else {
      out += c;
    }
  }
  text = out;
}

// Byte E5 is the a with ring in Windows-1252. \aa is a text command, hence the \mbox in
// mathematics.
void LatexAring(std::string& text, bool math) {
  ReplaceAllText(text, "\xE5", math ? "\\mbox{\\aa}" : "\\aa");
}

// Lowers everything from an underscore to the next blank: T_in [C] becomes T{$_{in}$} [C].
std::string LatexTitleMarkup(const std::string& title, size_t capacity) {
  std::string out;
  for (size_t i = 0; i < title.size(); ++i) {
    const char c = title[i];
    if (c == '&') {
      out += "\\&";
    } else if (c == '_') {
      size_t j = i + 1;
      while (j < title.size() && title[j] != ' ') ++j;
      out += "{$_{" + title.substr(i + 1, j - i - 1) + "}$}";
      i = j - 1;
    } else {
      out += c;
    }
  }
  // The capacity counts the added markup too, not just the characters of the title.
  if (out.size() > capacity) out.resize(capacity);
  return out;
}

// Runs one name through the rewriters in math mode. T_dot_in becomes \dot{T}_in after the accents
// and \dot{T}_{in} after the subscripts. Multi-letter wrapping comes late because it copies the
// finished brace groups untouched.
void LatexVariableName(std::string& name, const LatexWriterState& state) {
  LatexGreekLetters(name, true, state);
  // Braces are dropped now, including those around a delta group, because the steps below add
  // braces that must survive.
  RemoveChar(name, '{');
  RemoveChar(name, '}');
  // Parking and unparking in a row puts a backslash before each special character, apart from a
  // final &.
  LatexSpecialChars(name, true);
  LatexSpecialChars(name, false);
  LatexAllAccents(name, true, "", state);
  LatexSuperscripts(name, true, true, state);
  LatexSubscripts(name, true);
  for (char& c : name) {
    if (c == '`') c = '\'';
    if (c == kSubscriptSeparator) c = ArgumentSeparator;
  }
  ReplaceAllText(name, std::string(1, kInfinity), "\\infty");
  LatexMultiLetterNames(name);
  // A name such as T|plus has reached T^{plus} by now and ends as T^{+}.
  ReplaceAllText(name, "^{plus}", "^{+}");
  ReplaceAllText(name, "^{star}", "^{*}");
}

}  // namespace ombrel

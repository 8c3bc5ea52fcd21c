// An equation line rewritten as the body of a LaTeX display: unit
// conversions, fractions, function and property calls, integrals, sums and
// products, then the name markup. The steps work on text and each sees the
// output of the ones before.
// Declared in report/LatexWriter.h.
#include <cctype>
#include <string>

#include "core/CharTables.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/FunctionCatalog.h"
#include "core/NumericUtils.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "core/UnitConversion.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "report/LatexCodes.h"
#include "report/LatexWriter.h"

namespace ombrel {

using namespace latex;

namespace {

// Rewrites in place through a second string, because ReplaceAllNoCase delivers its result in a
// separate argument.
void ReplaceNoCase(std::string& text, const std::string& from, const std::string& to) {
  std::string replaced;
  ReplaceAllNoCase(from, to, text, replaced);
  text = std::move(replaced);
}

// LatexOneFraction uses this pair to jump over bracketed groups. A kUnitsOpen mark raises the
// depth like a bracket, and only the characters in IsClose lower it again.
bool IsOpen(char c) { return c == '(' || c == '[' || c == '{' || c == kUnitsOpen; }
bool IsClose(char c) { return c == ')' || c == ']' || c == '}'; }

// Lower-cases the whole name before raising the first letter, so "SUM" and "sum" both give "Sum".
// An empty name stays empty.
std::string CapitalisedName(const std::string& name) {
  std::string s = AnsiLowerCase(name);
  if (!s.empty()) s[0] = UpCaseChar(s[0]);
  return s;
}

// The ")" that closes the "(" at `open`, or npos.
size_t MatchingParen(const std::string& text, size_t open) {
  // Only round brackets are counted, so braces or square brackets in between have no effect. Text
  // that ends before the depth returns to zero gives npos, which callers must test.
  int depth = 0;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

// The first `c` at or after `from` outside parentheses (and braces when asked).
size_t FindOutside(const std::string& text, size_t from, char c, bool braces) {
  // The depth goes negative at a closing bracket that was opened before `from`. A search started
  // inside a call therefore stops matching at that call's end, but a later opening bracket can
  // bring the depth back to zero. A caller that needs the hit inside the call must compare it with
  // the closing position, as LatexConvert does.
  int depth = 0;
  for (size_t i = from; i < text.size(); ++i) {
    const char x = text[i];
    if (depth == 0 && x == c) return i;
    if (x == '(' || (braces && x == '{')) ++depth;
    if (x == ')' || (braces && x == '}')) --depth;
  }
  return std::string::npos;
}

// Once parentheses have become \left( and \right), the text before a ")" ends in "\right". Cutting
// there leaves the bare last argument: " 1 \right" gives " 1 ".
std::string CutBeforeRight(std::string text) {
  const size_t r = FindNoCase(text, "\\right");
  if (r != std::string::npos) text.resize(r);
  return text;
}

}  // namespace

// Gives ConvertUnits something to work with for dimensionless input: blank units become "1". Other
// text comes back as passed in, leading blanks included.
std::string TrimUnitText(const std::string& units) {
  const std::string t = TrimLeft(units);
  if (t.size() == 1 && t[0] == kPercent) return "%";
  if (t.empty()) return "1";
  return units;
}

void LatexConvert(std::string& line, LatexWriterState& state) {
  // The changed first letter hides ConvertTemp from the CONVERT search below. The last replacement
  // restores it, always spelled "ConvertTemp" however it was typed.
  ReplaceNoCase(line, "CONVERTTEMP", "TONVERTTEMP");
  size_t from = 0;
  while (true) {
    const size_t p = FindNoCase(line, "CONVERT", from);
    if (p == std::string::npos) break;
    size_t after = p + 7;
    // The word must end here; a longer name that merely starts with "convert" is stepped over, as
    // is the word at the very end of the line.
    if (after >= line.size() || !IsDelimiter(line[after])) {
      from = after;
      continue;
    }
    size_t q = after;
    while (q < line.size() && line[q] == ' ') ++q;
    line.erase(after, q - after);
    if (after >= line.size() || line[after] != '(') {
      from = after;
      continue;
    }
    const size_t close = MatchingParen(line, after);
    const size_t sep = FindOutside(line, after + 1, ArgumentSeparator, false);
    // A separator beyond the closing parenthesis belongs to a later call, so this one has a single
    // argument and is not rewritten.
    if (close == std::string::npos || sep == std::string::npos || sep > close) {
      from = after;
      continue;
    }
    // ConvertUnits is given ordinary "$" and "%" characters instead of the internal marks. The
    // loop at the end of the method turns them into marks again across the whole line.
    auto cleanUnits = [](std::string u) {
      u = TrimBlanks(u);
      size_t k = u.find(kDollar);
      if (k != std::string::npos) u[k] = '$';
      k = u.find(kPercent);
      if (k != std::string::npos) u[k] = '%';
      return u;
    };
    std::string fromUnits = cleanUnits(line.substr(after + 1, sep - after - 1));
    std::string toUnits = cleanUnits(line.substr(sep + 1, close - sep - 1));
    const bool withFrom = !fromUnits.empty();
    Extended factor = 1;
    std::string factorText;
    // The lookup runs with a cleared ErrorNumber and the earlier value is put back afterwards, so
    // writing a report neither loses a pending error nor leaves a new one behind.
    const int32_t keptError = ErrorNumber;
    ErrorNumber = 0;
    ConvertUnits(TrimUnitText(fromUnits), TrimUnitText(toUnits), factor, factorText);
    ErrorNumber = keptError;
    // Scientific notation becomes a power of ten, without a plus sign and without a leading zero.
    // "1.5E+03" goes through "03" to "3" and gives 1.5\times 10^(3); "1E-05" gives 1\times
    // 10^(-5). An exponent that reduces to "0" or "-0" leaves just the mantissa.
    const size_t e = factorText.find_first_of("Ee");
    if (e != std::string::npos) {
      const std::string mantissa = factorText.substr(0, e);
      std::string exponent = factorText.substr(e + 1);
      if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '0')) exponent.erase(0, 1);
      if (exponent.size() > 1 && exponent[0] == '-' && exponent[1] == '0') exponent.erase(1, 1);
      if (exponent.size() > 1 && exponent[0] == '0') exponent.erase(0, 1);
      factorText = exponent.empty() || exponent == "0" || exponent == "-0"
                       ? mantissa
                       : mantissa + "\\times 10^(" + exponent + ")";
    }
    factorText += "\\ ";
    // This also covers the exponent's sign, so 10^(-5) is written as 10^( \mbox{-} 5).
    ReplaceAllText(factorText, "-", " \\mbox{-} ");
    // Slashes inside units are hidden as kKeptSlash; otherwise LatexFractions would take "kJ/kg"
    // for a division and split it. That method turns them back into "/" when it is done.
    for (std::string* u : {&fromUnits, &toUnits}) {
      for (char& c : *u)
        if (c == '/') c = kKeptSlash;
      *u = TrimLeft(*u);
    }
    if (toUnits.empty()) toUnits = "1";
    std::string text;
    if (withFrom) {
      text = std::string(" \\left") + kConvertBar + factorText + "\\frac {" + toUnits + "}{" + fromUnits +
             "}\\right" + kConvertBar;
    } else {
      text = std::string(" \\left") + kConvertBar + factorText + toUnits + " \\right" + kConvertBar;
    }
    // The braces make the conversion one group, which LatexOneFraction skips as a whole when it
    // looks for the ends of an operand.
    line.replace(p, close + 1 - p, "{" + text + "}");
    // The added 2 counts the two braces, so the search resumes right behind the inserted group and
    // never rescans it.
    from = p + text.size() + 2;
  }
  for (char& c : line) {
    if (c == '$') c = kDollar;
    if (c == '%') c = kPercent;
  }
  ReplaceNoCase(line, "TONVERTTEMP", "ConvertTemp");
  (void)state;
}

// Removes one pair of parentheses, and only if the first one closes at the very end. "(a+b)"
// becomes "a+b", while "(a)+(b)" stays because its first parenthesis closes at the third
// character. When nothing is removed, the surrounding blanks stay too.
void StripOuterParens(std::string& text) {
  const std::string t = TrimBlanks(text);
  if (t.size() < 2 || t.front() != '(' || t.back() != ')') return;
  if (MatchingParen(t, 0) != t.size() - 1) return;
  text = t.substr(1, t.size() - 2);
}

// Besides answering, this may rewrite its argument: a name of two or more characters is wrapped as
// \V{...}. Operands that start with a digit, hold "_", "|" or "\", or contain control codes are
// still simple but stay unwrapped. Any delimiter makes the answer false and leaves the operand
// unchanged.
bool IsSimpleOperand(std::string& operand) {
  const std::string t = TrimBlanks(operand);
  for (char c : t)
    if (IsDelimiter(c)) return false;
  if (t.size() >= 2 && t.find_first_of("_|\\") == std::string::npos && !IsDigit(t[0])) {
    bool plain = true;
    for (char c : t) plain = plain && static_cast<unsigned char>(c) >= 32;
    if (plain) operand = "\\V{" + t + "}";
  }
  return true;
}

// Rewrites the first "/" in the line. The line is cut into the text before the numerator, the two
// operands and the rest, and only the operands change. With "+" among the operand delimiters,
// "a+x^2/y" splits into "a+", "x^2" and "y".
void LatexOneFraction(std::string& line, LatexWriterState& state) {
  const size_t slash = line.find('/');
  if (slash == std::string::npos) return;
  const std::string& ops = state.OperandDelimiters;
  // Numerator: back from the slash.
  size_t start = 0;  // first character of the numerator
  int depth = 0;
  for (size_t k = slash; k-- > 0;) {
    const char c = line[k];
    if (IsClose(c)) {
      ++depth;
      continue;
    }
    // An opening bracket met at depth zero encloses the whole fraction, so the numerator starts
    // just inside it.
    if (IsOpen(c)) {
      if (depth == 0) {
        start = k + 1;
        break;
      }
      --depth;
      continue;
    }
    // "^" does not end an operand, which keeps a power together with its base. The distance test
    // ignores a delimiter directly before the slash, such as the blank in "a /b", so the numerator
    // cannot end up empty because of it.
    if (depth == 0 && c != '^' && ops.find(c) != std::string::npos && slash - k >= 2) {
      start = k + 1;
      break;
    }
  }
  const std::string kept = line.substr(0, start);
  std::string numerator = TrimLeft(line.substr(start, slash - start));
  // Denominator: forward from the slash.
  size_t end = line.size();
  depth = 0;
  // Blanks and one sign directly after the slash belong to the denominator, so "a/ -b" keeps "-b"
  // even though a sign may be a delimiter elsewhere.
  bool signAllowed = true;
  for (size_t k = slash + 1; k < line.size(); ++k) {
    const char c = line[k];
    if (c == ' ' && signAllowed) continue;
    if (signAllowed && (c == '-' || c == '+')) {
      signAllowed = false;
      continue;
    }
    signAllowed = false;
    if (IsOpen(c)) {
      ++depth;
      continue;
    }
    if (IsClose(c)) {
      if (depth == 0) {
        end = k;
        break;
      }
      --depth;
      continue;
    }
    if (depth == 0 && c != '^' && c != ' ' && ops.find(c) != std::string::npos) {
      end = k;
      break;
    }
  }
  std::string denominator = line.substr(slash + 1, end - slash - 1);
  StripOuterParens(numerator);
  StripOuterParens(denominator);
  // The test works on copies because IsSimpleOperand may wrap the numerator before the denominator
  // fails. The \frac forms below need the unwrapped text.
  std::string n = numerator, d = denominator;
  std::string result;
  if (IsSimpleOperand(n) && IsSimpleOperand(d)) {
    result = n + kKeptSlash + d;
  } else if (kept.size() >= 6 && kept.compare(kept.size() - 6, 5, "\\frac") == 0) {
    result = "{\\frac " + numerator + "}{ " + denominator + " }";
  } else {
    result = "\\frac {" + numerator + "}{ " + denominator + " }";
  }
  line = kept + result + line.substr(end);
}

// The loop ends because a pass consumes one "/" and writes either \frac or kKeptSlash in its
// place. A slash inside a denominator, as in "a/(b/c)", survives the first pass and is taken by
// the next. Only afterwards do the kept slashes become visible again.
void LatexFractions(std::string& line, LatexWriterState& state) {
  while (line.find('/') != std::string::npos) LatexOneFraction(line, state);
  for (char& c : line)
    if (c == kKeptSlash) c = '/';
}

namespace {

// Accepts a name only at the start of a word, so "sin" is not found inside "arcsin". The argument
// marks count as word boundaries because earlier replacements may have put one directly before the
// name.
bool CallStartOk(const std::string& line, size_t p) {
  if (p == 0) return true;
  const char c = line[p - 1];
  return IsDelimiter(c) || c == kArgsOpen || c == kArgsClose;
}

// The "(" after the name at p (blanks skipped), or npos.
size_t ParenAfter(const std::string& line, size_t after) {
  while (after < line.size() && line[after] == ' ') ++after;
  return after < line.size() && line[after] == '(' ? after : std::string::npos;
}

}  // namespace

// Replaces calls of `name` by `operatorText` and encloses the parenthesised arguments in kArgsOpen
// and kArgsClose, which LatexExpression later turns into braces. For "sin (x)" the blank is
// dropped and the marks go around "(x)". At most 26 occurrences are examined, rejected ones
// included.
void LatexFunctionName(const std::string& name, const std::string& operatorText, std::string& line) {
  size_t from = 0;
  for (int search = 0; search < 26; ++search) {
    const size_t p = FindNoCase(line, name, from);
    if (p == std::string::npos) break;
    const size_t after = p + name.size();
    const size_t paren = ParenAfter(line, after);
    if (!CallStartOk(line, p) || paren == std::string::npos) {
      if (after >= line.size() && CallStartOk(line, p)) break;
      // The mark splits a rejected occurrence, and the search moves on behind it. The copy loop
      // below drops these marks, so the name comes out unchanged.
      line.insert(p + 1, 1, kSkippedName);
      from = p + 2;
      continue;
    }
    const size_t close = MatchingParen(line, paren);
    // The edits run from right to left, so `paren`, `after` and `p` are still valid when they are
    // used.
    if (close != std::string::npos) line.insert(close + 1, 1, kArgsClose);
    line.insert(paren, 1, kArgsOpen);
    line.erase(after, paren - after);
    // One kToken stands in for the operator until the search is over. The operator text often
    // contains the name itself, as \sin does, and must not be found again.
    line.replace(p, name.size(), std::string(1, kToken));
    from = p + 1;
  }
  std::string out;
  for (char c : line) {
    if (c == kSkippedName) continue;
    if (c == kToken) {
      out += operatorText;
    } else {
      out += c;
    }
  }
  line = out;
}

// Writes the call in postfix form: factorial(n) becomes n!, and factorial(n-1) keeps its
// parentheses as (n-1)!, since the mark would otherwise apply to the 1 alone.
void LatexFactorial(std::string& line) {
  size_t from = 0;
  for (int search = 0; search < 11; ++search) {
    const size_t p = FindNoCase(line, "FACTORIAL", from);
    if (p == std::string::npos) break;
    const size_t after = p + 9;
    const size_t paren = ParenAfter(line, after);
    const size_t close = paren == std::string::npos ? paren : MatchingParen(line, paren);
    if (!CallStartOk(line, p) || close == std::string::npos) {
      from = after;
      continue;
    }
    const std::string argument = line.substr(paren + 1, close - paren - 1);
    const bool keepParens = argument.find_first_of("+-*/^") != std::string::npos;
    const std::string text = (keepParens ? "(" + argument + ")" : argument) + "!";
    line.replace(p, close + 1 - p, text);
    from = p + text.size();
  }
}

namespace {

// Builds the TeX command name for a property. Only the first underscore is removed, so "A_B" gives
// "ab".
std::string PropertyMacroName(const std::string& name) {
  std::string s = name;
  const size_t u = s.find('_');
  if (u != std::string::npos) s.erase(u, 1);
  return AnsiLowerCase(s);
}

}  // namespace

const std::vector<std::string>& PreambleMacroNames() {
  // Entries must be spelled as PropertyMacroName returns them, in lower case without the
  // underscore, because MissingPropertyMacros compares them exactly.
  static const std::vector<std::string> names = {
      "temperature", "pressure", "volume",   "density",   "intenergy",      "enthalpy",   "entropy",
      "molarmass",   "quality",  "viscosity", "conductivity", "prandtl",     "cp",         "cv",
      "specheat",    "soundspeed", "wetbulb", "humrat",   "acentricfactor", "relhum",     "dewpoint",
      "volexpcoef",  "surfacetension", "tcrit", "pcrit",  "vcrit",          "fugacity"};
  return names;
}

std::vector<std::string> MissingPropertyMacros() {
  std::vector<std::string> lines;
  const auto& defined = PreambleMacroNames();
  for (int32_t i = 1; i <= kPropertyFunctionCount; ++i) {
    const TFunctionCatalogRec* rec = PropertyFunctionCatalog[static_cast<size_t>(i)];
    if (!rec) continue;
    const std::string macro = PropertyMacroName(rec->Name);
    // A TeX command word consists of letters only, so a name with a digit or a remaining
    // underscore gets no definition.
    bool letters = !macro.empty();
    for (char c : macro) letters = letters && std::isalpha(static_cast<unsigned char>(c));
    if (!letters) continue;
    bool known = false;
    for (const std::string& d : defined) known = known || d == macro;
    if (known) continue;
    std::string shown = rec->Name;
    // A bare underscore would start a subscript in math mode.
    ReplaceAllText(shown, "_", "\\_");
    // \providecommand: a name TeX already knows keeps its meaning rather than
    // stopping the build.
    lines.push_back("\\providecommand{\\" + macro + "}{\\mathrm{" + shown + "}}");
  }
  return lines;
}

// Turns a property name into its macro and its first argument into \F{...}. For a catalog name
// Enthalpy, "Enthalpy \left( Water,T" becomes "\enthalpy \left( \F{Water},T". The searched text
// ends in a blank and a backslash, so this works only after LatexExpression has written \left.
void LatexPropertyFunctions(std::string& line) {
  for (int32_t i = 1; i <= kPropertyFunctionCount; ++i) {
    const TFunctionCatalogRec* rec = PropertyFunctionCatalog[static_cast<size_t>(i)];
    if (!rec || rec->Name.empty()) continue;
    const std::string macro = "\\" + PropertyMacroName(rec->Name);
    const std::string pattern = rec->Name + " \\";
    size_t from = 0;
    for (int k = 0; k < 26; ++k) {
      const size_t p = FindNoCase(line, pattern, from);
      if (p == std::string::npos) break;
      if (p > 0 && !IsDelimiter(line[p - 1]) && line[p - 1] != kArgsOpen && line[p - 1] != kArgsClose) {
        from = p + 1;
        continue;
      }
      line.replace(p, rec->Name.size(), macro);
      size_t paren = line.find('(', p + macro.size());
      if (paren == std::string::npos) break;
      size_t a = paren + 1;
      if (a < line.size() && line[a] == ' ') line.erase(a, 1);
      size_t b = a;
      while (b < line.size() && line[b] != ArgumentSeparator && line[b] != kDollar && line[b] != ')' &&
             line[b] != '\\' && line[b] != '_')
        ++b;
      const std::string fluid = line.substr(a, b - a);
      line.replace(a, b - a, "\\F{" + fluid + "}");
      // The 4 covers "\F{" and "}", which puts the next search behind the wrapped argument.
      from = a + fluid.size() + 4;
    }
  }
}

// `before` is the position of the character ahead of the name; npos means the name starts the
// line, which is accepted. `after` must be the position of the "(" itself.
bool IsCallAt(size_t before, size_t after, const std::string& line) {
  if (after >= line.size() || line[after] != '(') return false;
  if (before == std::string::npos || before >= line.size()) return true;
  return IsDelimiter(line[before]);
}

void LatexIntegral(std::string& line, bool& found) {
  ReplaceAllText(line, std::string(1, ArgumentSeparator) + " ", std::string(1, ArgumentSeparator));
  const std::string pattern = "INTEGRAL \\LEFT(";
  size_t p = std::string::npos;
  for (size_t from = 0;;) {
    const size_t q = FindNoCase(line, pattern, from);
    if (q == std::string::npos) break;
    const size_t paren = q + pattern.size() - 1;
    // Later hits overwrite `p`, so the last integral is taken. In a nested pair that is the inner
    // one, which must be finished before the outer can use it as its integrand.
    if (IsCallAt(q == 0 ? std::string::npos : q - 1, paren, line)) p = q;
    from = q + 1;
  }
  if (p != std::string::npos) {
    found = true;
    const size_t paren = p + pattern.size() - 1;
    const char sep = ArgumentSeparator;
    const size_t s1 = FindOutside(line, paren + 1, sep, false);
    if (s1 != std::string::npos) {
      const std::string integrand = TrimBlanks(line.substr(paren + 1, s1 - paren - 1));
      size_t v = s1 + 1;
      while (v < line.size() && line[v] == ' ') ++v;
      size_t ve = v;
      while (ve < line.size() && line[ve] != sep && line[ve] != ')' && line[ve] != ' ' && line[ve] != '\\') ++ve;
      const std::string variable = line.substr(v, ve - v);
      if (ve < line.size() && line[ve] == sep) {
        const size_t s2 = FindOutside(line, ve + 1, sep, false);
        const size_t close = s2 == std::string::npos ? s2 : line.find(')', s2 + 1);
        if (close != std::string::npos) {
          const std::string lower = TrimBlanks(line.substr(ve + 1, s2 - ve - 1));
          std::string upper = CutBeforeRight(line.substr(s2 + 1, close - s2 - 1));
          // An optional step size after the upper limit is not displayed: "1,0.1" is cut to "1".
          const size_t step = FindOutside(upper, 0, sep, false);
          if (step != std::string::npos) upper.resize(step);
          upper = TrimBlanks(upper);
          line.replace(p, close + 1 - p,
                       "\\int_{" + lower + "}^{" + upper + "} " + integrand + "\\ d" + variable);
        }
      } else {
        std::string text = "\\int " + integrand + "\\ d" + variable;
        size_t end = ve;
        size_t r = end;
        while (r < line.size() && line[r] == ' ') ++r;
        if (FindNoCase(line, "\\right)", r) == r) end = r + 7;
        line.replace(p, end - p, text);
      }
    }
  }
  size_t t = 0;
  while ((t = FindNoCase(line, "INTEGRALTABLE", t)) != std::string::npos) {
    t += 13;
    // The test keeps the spacing from being inserted twice when LatexExpression runs this method a
    // second time.
    if (line.compare(t, 3, "\\  ") != 0) line.insert(t, "\\  ");
  }
}

// Looks for the form LatexFunctionName leaves behind, \F{...} followed by kArgsOpen, so it depends
// on that step and on the \left rewriting. Only calls whose second argument contains "=" become a
// sum or product with limits; "x, i=1, n" gives \sum \limits_{i=1}^{n} x. Others remain ordinary
// calls.
void LatexSumProduct(const std::string& word, std::string& line) {
  const std::string pattern = "\\F{" + word + "}" + std::string(1, kArgsOpen) + " \\LEFT(";
  size_t from = 0;
  while (true) {
    const size_t p = FindNoCase(line, pattern, from);
    if (p == std::string::npos) return;
    from = p + 1;
    const size_t paren = p + pattern.size() - 1;
    if (!IsCallAt(p == 0 ? std::string::npos : p - 1, paren, line)) continue;
    const char sep = ArgumentSeparator;
    // Braces count as nesting here, so a separator inside a braced group does not split the
    // arguments.
    const size_t s1 = FindOutside(line, paren + 1, sep, true);
    if (s1 == std::string::npos) continue;
    std::string expression = TrimBlanks(line.substr(paren + 1, s1 - paren - 1));
    // Without the parentheses, a term after "+" or "-" would read as standing outside the sum.
    if (expression.find_first_of("+-") != std::string::npos) expression = "(" + expression + ")";
    const size_t s2 = FindOutside(line, s1 + 1, sep, true);
    if (s2 == std::string::npos) continue;
    const std::string lower = TrimBlanks(line.substr(s1 + 1, s2 - s1 - 1));
    if (lower.find('=') == std::string::npos) continue;
    const size_t close = line.find(')', s2 + 1);
    if (close == std::string::npos) continue;
    const std::string upper = TrimBlanks(CutBeforeRight(line.substr(s2 + 1, close - s2 - 1)));
    if (lower.empty() || upper.empty()) continue;
    const std::string symbol = UpCaseChar(word[0]) == 'S' ? "\\sum" : "\\prod";
    // kArgsOpen is written back because its kArgsClose still follows the replaced text, and the
    // two must stay paired to become matching braces.
    line.replace(p, close + 1 - p,
                 std::string(1, kArgsOpen) + symbol + " \\limits_{" + lower + "}^{" + upper + "} " + expression);
  }
}

// Adds visible space after the first 51 separators; later ones are copied as they are.
// LatexExpression calls it after the steps that split arguments, so the spacing does not end up in
// limits or variables.
void LatexArgumentSeparators(std::string& line) {
  std::string out;
  int count = 0;
  for (char c : line) {
    out += c;
    if (c == ArgumentSeparator && count < 51) {
      out += "\\ ";
      ++count;
    }
  }
  line = out;
}

// The first list that matches a call decides its form. Afterwards kArgsOpen stands between name
// and parenthesis, so a later list holding the same name no longer recognises the call.
void LatexFunctionNames(std::string& line, LatexWriterState& state) {
  static const char* const kOperators[][2] = {
      {"sqrt", "\\sqrt"},       {"ln", "\\ln"},           {"log10", "\\log"},       {"sin", "\\sin"},
      {"cos", "\\cos"},         {"tan", "\\tan"},         {"sinh", "\\sinh"},       {"cosh", "\\cosh"},
      {"tanh", "\\tanh"},       {"min", "\\min"},         {"max", "\\max"},         {"arcsin", "\\arcsin"},
      {"arccos", "\\arccos"},   {"arctan", "\\arctan"},   {"arcsinh", "\\arcsinh"}, {"arccosh", "\\arccosh"},
      {"arctanh", "\\arctanh"}, {"exp", "\\exp"}};
  for (const auto& op : kOperators) LatexFunctionName(op[0], op[1], line);
  for (int32_t i = 1; i <= kBuiltInFunctionCount; ++i) {
    const TFunctionCatalogRec* rec = FunctionCatalog[static_cast<size_t>(i)];
    if (!rec) continue;
    if (rec->Group == fgNamedFunction) {
      LatexFunctionName(rec->Name, "\\F{" + CapitalisedName(rec->Name) + "}", line);
    } else if (rec->Group == fgBessel) {
      // Uses the two characters after the underscore as letter and order: a name ending in "_J1"
      // is shown as "J_1 ".
      const size_t u = rec->Name.find('_');
      if (u != std::string::npos && u + 2 < rec->Name.size())
        LatexFunctionName(rec->Name, std::string(1, rec->Name[u + 1]) + "_" + rec->Name[u + 2] + " ", line);
    }
  }
  for (int32_t i = 1; i <= FuncProcCount; ++i) {
    const TFuncProcRec* f = FuncProcs[static_cast<size_t>(i)].get();
    if (!f || f->Name.empty() || IsGreekName(f->Name) || f->Name.find_first_of("_|") != std::string::npos) continue;
    if (UpperCase(f->Name) == "FACTORIAL") {
      LatexFactorial(line);
    } else {
      LatexFunctionName(f->Name, "\\F{" + f->Name + "}", line);
    }
  }
  for (const auto& ext : ExternalFunctions) {
    if (!ext) continue;
    // The search uses the full name but the display stops at the first underscore, so "Ab_cd" is
    // shown as "Ab". A name that starts with an underscore is not rewritten.
    std::string name = ext->Name;
    const size_t u = name.find('_');
    if (u != std::string::npos) name.resize(u);
    if (!name.empty()) LatexFunctionName(ext->Name, "\\F{" + CapitalisedName(name) + "}", line);
  }
  (void)state;
}

// The order matters. Conversions come first so that their unit slashes are hidden from
// LatexFractions, and fractions and function names are handled while parentheses are still bare,
// because those steps test for a plain "(" next to a name or operand.
void LatexExpression(std::string& line, LatexWriterState& state) {
  LatexConvert(line, state);
  LatexGreekLetters(line, true, state);
  LatexSuperscripts(line, true, false, state);
  LatexFractions(line, state);
  LatexFunctionNames(line, state);
  ReplaceAllText(line, "(", "\x01");
  // From here on a call reads "Name \left( ... \right)". The property, integral and sum steps
  // search for exactly this spacing.
  ReplaceAllText(line, ")", " \\right) ");
  ReplaceAllText(line, "\x01", " \\left( ");
  LatexAllAccents(line, true, " ", state);
  LatexKeywords(line, state);
  LatexPropertyFunctions(line);
  LatexSubscripts(line, true);
  LatexArrayIndices(line);
  bool found = false;
  LatexIntegral(line, found);
  // The second run takes the outer integral of a nested pair, or the earlier of two side by side.
  if (found) LatexIntegral(line, found);
  LatexSumProduct("SUM", line);
  LatexSumProduct("PRODUCT", line);
  LatexArgumentSeparators(line);
  LatexSuperscripts(line, true, true, state);
  // The marks become braces only now, since the steps above use them to tell argument groups from
  // other braces.
  for (char& c : line) {
    if (c == kArgsOpen) c = '{';
    if (c == kArgsClose) c = '}';
  }
  LatexExponents(line, false);
  LatexSpecialChars(line, false);
  LatexMultiLetterNames(line);
  ReplaceAllText(line, "*", "\\cdot ");
  for (char& c : line)
    if (c == kBackslash) c = '/';
  ReplaceAllText(line, "^{plus}", "^{+}");
  // Must follow the "*" replacement, or a superscript star would turn into \cdot.
  ReplaceAllText(line, "^{star}", "^{*}");
  LatexAring(line, true);
}

}  // namespace ombrel

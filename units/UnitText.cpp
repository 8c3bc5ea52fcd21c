/*
 * Brackets and tidies unit texts and compares dimensions. ParenthesizeFactor adds parentheses that
 * composing may need, and EntryMessageParam later drops the superfluous inner ones from the units
 * for display.
 */
#include "units/UnitText.h"

#include "core/ShortString.h"

namespace ombrel {

std::string UnitsOrDimensionless(std::string_view units) {
  return units.empty() ? std::string("dimensionless") : std::string(units);
}

std::string Parenthesize(std::string_view s) {
  std::string r;
  r.reserve(s.size() + 2);
  r += '(';
  r += s;
  r += ')';
  return r;
}

bool IsEnclosed(std::string_view s) {
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
  // "(m)/(s)" starts and ends with parentheses but is no enclosed whole.
  int depth = 0;
  // The last character is left out, so a depth of 0 inside the loop means the opening parenthesis
  // was closed early.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == '(') ++depth;
    if (s[i] == ')' && --depth == 0) return false;
  }
  return true;
}

// "m/s" becomes "(m/s)", while "m" and "(m/s)" come back unchanged.
std::string ParenthesizeFactor(std::string_view s) {
  if (IsEnclosed(s)) return std::string(s);
  const bool wrap = (!s.empty() && s.front() == '-') || s.find_first_of("*/^") != std::string_view::npos;
  return wrap ? Parenthesize(s) : std::string(s);
}

// Removes one nested pair per pass and rescans until none goes: "(a*(b)*c)/d" becomes "(a*b*c)/d".
// Outermost pairs stay, as do pairs next to a "/", before a "^" or at either end of the text.
void DropInnerParentheses(std::string& s) {
  bool again = true;
  while (again) {
    again = false;
    int depth = 0;
    size_t open = std::string::npos;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '(') {
        ++depth;
        if (depth >= 2) open = i;
      } else if (s[i] == ')') {
        --depth;
        if (depth < 1 || open == std::string::npos) continue;
        const bool keep = open == 0 || s[open - 1] == '/' || i + 1 == s.size() || s[i + 1] == '/' ||
                          s[i + 1] == '^';
        if (keep) {
          open = std::string::npos;
          continue;
        }
        // The closing parenthesis goes first, since erasing the opening one would shift its index.
        s.erase(i, 1);
        s.erase(open, 1);
        again = true;
        break;
      }
    }
  }
}

void SpaceMultiplySigns(std::string& s) {
  if (s.find('*') == std::string::npos) return;
  std::string r;
  r.reserve(s.size() + 8);
  for (char c : s) {
    if (c == '*') {
      r += " * ";
    } else {
      r += c;
    }
  }
  s.swap(r);
}

// "m*g" with empty units gives "m * g [dimensionless]". The cut comes last, so a long text can
// lose its closing bracket.
std::string EntryMessageParam(std::string_view expression, std::string_view units) {
  std::string s(expression);
  SpaceMultiplySigns(s);
  std::string u = UnitsOrDimensionless(units);
  DropInnerParentheses(u);
  SpaceMultiplySigns(u);
  s += " [";
  s += u;
  s += ']';
  CutInPlace(s, kMessageParamCapacity);
  return s;
}

bool SameDimensions(const TDimensionVector& a, const TDimensionVector& b) {
  for (size_t k = 0; k < a.size(); ++k) {
    if (a[k] == b[k]) continue;
    // Only the pair 0 and 1 is let through: angle exponents 0 and 2 still differ.
    if (k == dsAngle && ((a[k] == 0 && b[k] == 1) || (a[k] == 1 && b[k] == 0))) continue;
    return false;
  }
  return true;
}

}  // namespace ombrel

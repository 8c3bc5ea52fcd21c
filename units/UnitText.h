// The unit-text algebra of the units check: how composed units and operand
// texts are bracketed, and how a message parameter is tidied for reading.
#pragma once

#include <string>
#include <string_view>

#include "core/UnitConversion.h"

namespace ombrel {

// u, or "dimensionless" when u is empty.
std::string UnitsOrDimensionless(std::string_view units);
// "(" + s + ")".
std::string Parenthesize(std::string_view s);
// s in parentheses when it starts with "-" or holds "*", "/" or "^", unless it
// is already enclosed.
std::string ParenthesizeFactor(std::string_view s);
// s in parentheses when it holds "-" or "+".
std::string ParenthesizeTerm(std::string_view s);
// Drops the inner parentheses that reading does not need.
void DropInnerParentheses(std::string& s);
// Every "*" becomes " * ".
void SpaceMultiplySigns(std::string& s);
// A message parameter: inner parentheses dropped, multiplications spaced,
// at most 120 characters.
std::string TidyMessageParam(std::string s);
// Exact equality of exponents, angle exponents 0 and 1 counting as equal.
bool SameDimensions(const TDimensionVector& a, const TDimensionVector& b);

}  // namespace ombrel

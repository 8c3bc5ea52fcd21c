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
// s starts with "(" whose ")" is its last character.
bool IsEnclosed(std::string_view s);
// s in parentheses when it starts with "-" or holds "*", "/" or "^", unless it
// is already enclosed.
std::string ParenthesizeFactor(std::string_view s);
// Drops the inner parentheses that reading does not need.
void DropInnerParentheses(std::string& s);
// Every "*" becomes " * ".
void SpaceMultiplySigns(std::string& s);
// "expression [units]" for a message: the expression keeps every parenthesis
// (it holds only those its meaning needs), the units are tidied; multiplications
// spaced, at most 120 characters.
std::string EntryMessageParam(std::string_view expression, std::string_view units);
// Exact equality of exponents, angle exponents 0 and 1 counting as equal.
bool SameDimensions(const TDimensionVector& a, const TDimensionVector& b);

}  // namespace ombrel

// The small rewrites a statement's text goes through before it is checked and
// translated, and the integer values of loop limits computed from text while
// the model compiles. Every step works on the text in place and reports
// through ErrorNumber; a failed step may leave the text partly rewritten.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

// Set while the model is compiled for the New Parametric Table dialog: limits
// and subscripts that cannot be known yet are then tolerated.
extern bool TableSetupCompile;

// The statement string list: entry 0 the statement as the syntax check got it,
// entries 1.. the texts of its string constants in order of appearance.
extern std::vector<std::string> StatementStrings;

// What the compiler needs of the Parametric table during a table run; empty
// until the tables install it (no column is then known).
struct TTableRunLinks {
  // True when variable `variable` of the current unit is a column of the
  // Parametric table; `cell` then gets the column's entry in run `run` and
  // `isSet` whether that entry holds a value.
  bool (*columnCell)(int32_t variable, int32_t run, Extended& cell, bool& isSet) = nullptr;
};
extern TTableRunLinks TableRunLinks;

// During a table run: whether variable `variable` is a Parametric-table column
// and, when its cell of the current run holds a value of magnitude below 32766,
// that value in `value` (true). Outside a table run nothing is a column.
bool TableRunCellValue(int32_t variable, bool& isColumn, Extended& value);
// Rounds to the nearest integer (halves to even), held within 32 bits.
int32_t RoundToInt32(Extended x);

// Deletes blanks that carry no meaning; blanks inside single quotes stay. A
// blank between two names or numbers is error 9 (244 for a line beginning IF).
// Each leading blank moves CurrentFromChar on by one.
void RemoveStatementBlanks(std::string& text);
// The character that brackets a hidden string constant.
constexpr char kHiddenQuote = 5;

// Moves each quoted string into StatementStrings and leaves in its place
// character 5, one "&" per character, character 5. An unmatched quote is 343.
void HideStringConstants(std::string& text);
// Puts the strings of StatementStrings back into the placeholders, which the
// syntax check has turned into quote, "&" run, quote.
void RestoreStringConstants(std::string& text);
// Complex mode: X_R becomes Real(X) (real) and X_I Imag(X) (not real).
void ComplexSuffixToFunction(bool real, std::string& text);
// Complex mode: m<a becomes PolarToRect(m,a).
void PolarToRectNotation(std::string& text);
// (2*3)[m] becomes ((2*3)*1[m]): units after a group without letters become a
// product with a unit constant.
void UnitsAfterParentheses(std::string& text);

// Integer arithmetic over a loop limit's text: numbers, known variables, the
// four operators and parentheses. -999 (or 0) with ErrorNumber on failure.
int32_t EvaluateLimitExpression(const std::string& text);
// The limit of the construct `command` (for the message): error 227 is given
// the command's name and the value -1; error 481 is cleared.
int32_t EvaluateLimitText(const std::string& text, const std::string& command);

}  // namespace ombrel

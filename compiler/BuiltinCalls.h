// The built-in and external function stages of the name resolver: a call of a
// catalogue function or of a function of a loaded user library is rewritten
// into its opcode character and argument list, which the translator then
// reads like any parenthesised expression.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ombrel {

struct TNameFrame;
struct TArgListRec;
struct TFunctionCatalogRec;

bool CompileBuiltinCall(TNameFrame& frame);
bool CompileExternalCall(TNameFrame& frame);

// What a scan of an argument list found. Positions are 1-based in the
// statement text; a separator position is 0 when the list has none.
struct TArgumentScan {
  int32_t Count = 0;           // arguments, each element of an index range counted
  int32_t Open = 0;            // the "("
  int32_t FirstSeparator = 0;  // separators at the list's own level, outside brackets
  int32_t LastSeparator = 0;
  int32_t FirstBracket = 0;    // the first "[" at the list's own level
  int32_t Close = 0;           // the ")" that closes the list
  // The StringValues index of the last string taken out, -1 when the first
  // argument is a string variable, 0 for neither.
  int32_t StringResult = 0;
};

// Scans the list whose "(" is at `open`. With `extractStrings` every quoted
// string is stored, becomes the string result and leaves the text together
// with the separator after it. With `list` every argument adds its word, an
// index range its range word and -1 for each further element. Errors 1, 14,
// 162 and 790.
void ScanArgumentList(std::string& text, int32_t open, bool extractStrings, TArgListRec* list,
                      TArgumentScan& scan);

// One catalogue call being compiled.
struct TBuiltinCall {
  TNameFrame& Frame;
  const TFunctionCatalogRec& Record;
  TArgumentScan Scan;
};

// Replaces `count` characters from 1-based `at` of the statement by `insert`,
// keeping RewriteOffset, which relates later positions to the Equations text.
void ReplaceStatementText(std::string& text, int32_t at, int32_t count, std::string_view insert);
// The text of an integer as the translator reads it: a negative one with the
// unary-minus character, which a separator or "(" may precede.
std::string IntegerText(int64_t n);

}  // namespace ombrel

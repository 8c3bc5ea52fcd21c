// Characters parked while a line is rewritten for the LaTeX report: each
// stands for text that a later replacement step must not touch, and is put
// back at the end. The writers use these codes and no others.
#pragma once

namespace ombrel::latex {

constexpr char kToken = 11;            // a token being built; becomes its final text
constexpr char kSkippedName = 12;      // a skipped occurrence of a function name; removed
constexpr char kDollar = 14;           // "$" of the source; "\$"
constexpr char kPercent = 15;          // "%"; "\%"
constexpr char kHash = 16;             // "#"; "\#"
constexpr char kAmpersand = 17;        // "&"; "\&"
constexpr char kOpenBrace = 18;        // "{"; "\{"
constexpr char kCloseBrace = 19;       // "}"; "\}"
constexpr char kConvertBar = 22;       // a bar around a unit-conversion factor; "|"
constexpr char kInfinity = 23;         // "infinity" after an underscore; "\infty"
constexpr char kSubscriptSeparator = 24;  // the argument separator inside a subscript
constexpr char kStringConstant = 25;   // a string constant taken out; "\SC{...}"
constexpr char kBackquote = 26;        // "`"; "'"
constexpr char kBackslash = 27;        // "\"; "/" in equations, " \backslash " in comments
constexpr char kArgsOpen = 28;         // brace opening a function's argument list; "{"
constexpr char kArgsClose = 29;        // its closing brace; "}"
constexpr char kUnitsOpen = 30;        // "[" opening a units text
constexpr char kKeptSlash = 31;        // a slash that stays a slash
constexpr char kUnitsDot = static_cast<char>(183);  // a product dot inside units; " \! \cdot \!"

}  // namespace ombrel::latex

// The character tables of the equation language. An operator's code word is its
// position in PrecedenceString; the separators follow the decimal separator.
#pragma once

#include <string>

namespace ombrel {

constexpr char kEndMark = static_cast<char>(193);
constexpr char kUnaryMinus = static_cast<char>(192);

extern std::string PrecedenceString;
extern std::string DelimiterSet;
extern std::string TokenDelimiters;
extern std::string NumberCharacters;
extern std::string DigitsAndPoint;
extern char EquationSeparator;
extern char ArgumentSeparator;
extern const std::string LetterCharacters;
// The user's decimal separator: '.' or ','.
extern char DecimalSeparator;
// The character the text being read was written with as decimal separator.
extern char SourceDecimalSeparator;

// Sets every table for the system's decimal separator. Any separator other than
// '.' or ',' shows message 396 and continues with ','.
void InitCharacterTables(char systemDecimalSeparator);

// 1-based position of `c` in PrecedenceString (as InitCharacterTables last set
// it), 0 when absent.
int OperatorWord(char c);
// Whether `c` is in DelimiterSet, or in TokenDelimiters (likewise).
bool IsDelimiter(char c);
bool IsTokenDelimiterCharacter(char c);

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace ombrel

/*
 * Holds the characters that separate, join and form the parts of a statement, and answers lookups
 * about them from 256-entry tables. The strings are the source and the tables are derived from
 * them, once at start-up and again in InitCharacterTables, which fits both to the decimal
 * separator. A change to a string elsewhere does not reach OperatorWord or the delimiter tests.
 */
#include "core/CharTables.h"

#include <array>
#include <cstdint>

#include "core/ErrorState.h"

namespace ombrel {

namespace {
// The order matters: a character's place here, counted from 1, is its operator word, so ")" is 2
// and "+" is 5.
const std::string kPrecedence = std::string(1, kEndMark) + ")(,+-=*/" + kUnaryMinus + "^:";
const std::string kDelimiters =
    std::string(" =+-*/^(){},:;[]") + kUnaryMinus + "\r\"";
// Differs from kDelimiters only in lacking the square brackets.
const std::string kTokenDelimiters = std::string(" =+-*/^(){},:;") + kUnaryMinus + "\r\"";
const std::string kNumberCharacters = "0123456789.E+-";
}  // namespace

std::string PrecedenceString = kPrecedence;

namespace {
// Each character's operator word and its delimiter classes, read at every
// character of every statement the compiler walks: tables made from the
// strings whenever InitCharacterTables sets them.
constexpr uint8_t kDelimiterClass = 1, kTokenDelimiterClass = 2;
struct TCharacterTables {
  std::array<uint8_t, 256> operatorWords{}, classes{};
  TCharacterTables(const std::string& precedence, const std::string& delimiters, const std::string& tokens) {
    // Walking backwards lets the first place win if a character occurs twice. Characters not in
    // the string keep 0.
    for (size_t p = precedence.size(); p-- > 0;)
      operatorWords[static_cast<unsigned char>(precedence[p])] = static_cast<uint8_t>(p + 1);
    for (char c : delimiters) classes[static_cast<unsigned char>(c)] |= kDelimiterClass;
    for (char c : tokens) classes[static_cast<unsigned char>(c)] |= kTokenDelimiterClass;
  }
};
// Must be declared after the three strings, since objects in one source file are initialised in
// order.
TCharacterTables tables(kPrecedence, kDelimiters, kTokenDelimiters);
}  // namespace
std::string DelimiterSet = kDelimiters;
std::string TokenDelimiters = kTokenDelimiters;
std::string NumberCharacters = kNumberCharacters;
std::string DigitsAndPoint = "0123456789.";
char EquationSeparator = ';';
char ArgumentSeparator = ',';
const std::string LetterCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
char DecimalSeparator = '.';
char SourceDecimalSeparator = '.';

void InitCharacterTables(char systemDecimalSeparator) {
  PrecedenceString = kPrecedence;
  DelimiterSet = kDelimiters;
  TokenDelimiters = kTokenDelimiters;
  NumberCharacters = kNumberCharacters;
  EquationSeparator = ';';
  ArgumentSeparator = ',';
  DecimalSeparator = systemDecimalSeparator;
  if (DecimalSeparator != '.') {
    // A separator other than a point or comma is replaced by a comma after a warning.
    if (DecimalSeparator != ',') {
      ShowAlert(GetMessageText(kMsgDecimalSeparator), akWarningOK, true);
      DecimalSeparator = ',';
    }
    // The comma now belongs to numbers, so ";" takes over between arguments and ":" between
    // equations.
    EquationSeparator = ':';
    ArgumentSeparator = ';';
    // Index 3 is the comma's place, so ";" inherits its word 4 and the comma drops to 0.
    PrecedenceString[3] = ';';
    for (char& c : NumberCharacters) {
      if (c == '.') c = ',';
    }
  }
  DigitsAndPoint = std::string("0123456789") + DecimalSeparator;
  // Comes last, as the tables must see the changed PrecedenceString.
  tables = TCharacterTables(PrecedenceString, DelimiterSet, TokenDelimiters);
}

// The cast keeps characters above 127 from becoming negative indexes where char is signed.
int OperatorWord(char c) { return tables.operatorWords[static_cast<unsigned char>(c)]; }

bool IsDelimiter(char c) { return (tables.classes[static_cast<unsigned char>(c)] & kDelimiterClass) != 0; }

bool IsTokenDelimiterCharacter(char c) {
  return (tables.classes[static_cast<unsigned char>(c)] & kTokenDelimiterClass) != 0;
}

}  // namespace ombrel

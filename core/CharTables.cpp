#include "core/CharTables.h"

#include "core/ErrorState.h"

namespace ombrel {

namespace {
const std::string kPrecedence = std::string(1, kEndMark) + ")(,+-=*/" + kUnaryMinus + "^:";
const std::string kDelimiters =
    std::string(" =+-*/^(){},:;[]") + kUnaryMinus + "\r\"";
const std::string kTokenDelimiters = std::string(" =+-*/^(){},:;") + kUnaryMinus + "\r\"";
const std::string kNumberCharacters = "0123456789.E+-";
}  // namespace

std::string PrecedenceString = kPrecedence;
std::string DelimiterSet = kDelimiters;
std::string TokenDelimiters = kTokenDelimiters;
std::string NumberCharacters = kNumberCharacters;
std::string DigitsAndPoint = "0123456789.";
char EquationSeparator = ';';
char ArgumentSeparator = ',';
const std::string LetterCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
char DecimalSeparator = '.';

void InitCharacterTables(char systemDecimalSeparator) {
  PrecedenceString = kPrecedence;
  DelimiterSet = kDelimiters;
  TokenDelimiters = kTokenDelimiters;
  NumberCharacters = kNumberCharacters;
  EquationSeparator = ';';
  ArgumentSeparator = ',';
  DecimalSeparator = systemDecimalSeparator;
  if (DecimalSeparator != '.') {
    if (DecimalSeparator != ',') {
      ShowAlert(GetMessageText(kMsgDecimalSeparator), akWarningOK, true);
      DecimalSeparator = ',';
    }
    EquationSeparator = ':';
    ArgumentSeparator = ';';
    PrecedenceString[3] = ';';
    for (char& c : NumberCharacters) {
      if (c == '.') c = ',';
    }
  }
  DigitsAndPoint = std::string("0123456789") + DecimalSeparator;
}

int OperatorWord(char c) {
  size_t p = PrecedenceString.find(c);
  return p == std::string::npos ? 0 : static_cast<int>(p + 1);
}

}  // namespace ombrel

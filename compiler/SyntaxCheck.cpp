#include "compiler/SyntaxCheck.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "compiler/TextMatching.h"
#include "compiler/StatementText.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/NumericUtils.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"

namespace ombrel {

int32_t RewriteOffset = 0;
bool StringOutputFlag = false;
TSyntaxCheckResult LastSyntaxCheck;

namespace {

bool Holds(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Two-character pieces written one after the other, so that a text is looked
// through once for all of them: each character of a piece gets a class, and
// each class the classes that may follow it.
struct TPairSet {
  std::array<uint8_t, 256> classOf{};  // 0: in no piece
  std::array<uint16_t, 16> follows{};  // bit k: a piece continues with class k
  constexpr explicit TPairSet(std::string_view p) {
    uint8_t classes = 0;
    auto classify = [&](char c) {
      uint8_t& k = classOf[static_cast<unsigned char>(c)];
      if (k == 0) {
        if (classes == 15) throw "too many characters for a pair set";
        k = ++classes;
      }
      return k;
    };
    for (size_t k = 0; k + 1 < p.size(); k += 2) {
      const uint8_t first = classify(p[k]);
      follows[first] = static_cast<uint16_t>(follows[first] | (1u << classify(p[k + 1])));
    }
  }
};

bool HoldsAnyPair(std::string_view text, const TPairSet& set) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const uint8_t first = set.classOf[static_cast<unsigned char>(text[i])];
    if (first != 0 && ((set.follows[first] >> set.classOf[static_cast<unsigned char>(text[i + 1])]) & 1u) != 0)
      return true;
  }
  return false;
}

constexpr TPairSet kOperandAfterOperator("=*^+=/");
constexpr TPairSet kEmptyOperands("^),,,:*)/)+)-))(");
constexpr TPairSet kSignPairs("**--+--+++=-(-");

bool HoldsNoCase(const std::string& text, std::string_view upperPart) {
  return UpperCase(text).find(upperPart) != std::string::npos;
}

void StringError(int32_t number) {
  ErrorHelpContext = kHelpStrings;
  RaiseError(number);
}

// Steps 3 to 5: texts that cannot begin an operand after an operator, and empty
// arguments. A trailing "%," stands for an argument 1.
void CheckSurface(std::string& text) {
  text = TrimRight(text);
  if (!text.empty() && std::string_view("=+-(^*/").find(text.back()) != std::string_view::npos) {
    RaiseError(kErrSyntax);
  }
  if (HoldsAnyPair(text, kOperandAfterOperator)) RaiseError(kErrSyntax);
  if (ErrorNumber == 0 && Holds(text, "()")) RaiseError(kErrSyntax);
  // Every empty last argument is looked at, not only the first: one left in
  // the text would compile into a separator with no value.
  for (size_t at = text.find(",)"); at != std::string::npos; at = text.find(",)", at + 2)) {
    if (at == 0 || text[at - 1] != '%') {
      RaiseError(kErrSyntax);
      break;
    }
    text.insert(at + 1, 1, '1');
  }
  if (HoldsAnyPair(text, kEmptyOperands)) RaiseError(kErrSyntax);
}

void NormaliseSigns(std::string& text) {
  // Most statements hold none of the pieces, and then no replacement applies.
  if (!HoldsAnyPair(text, kSignPairs)) return;
  ReplaceAllLong("**", "^", text);
  ReplaceAllLong("--", "+", text);
  ReplaceAllLong("+-", "-", text);
  ReplaceAllLong("-+", "-", text);
  ReplaceAllLong("++", "+", text);
  ReplaceAllLong("=-", std::string("=") + kUnaryMinus, text);
  ReplaceAllLong("(-", std::string("(") + kUnaryMinus, text);
}

// Step 7: the depths and the place of the equal sign (0-based, npos when none).
size_t ScanDepths(const std::string& text, int32_t& parens, int32_t& brackets) {
  parens = 0;
  brackets = 0;
  size_t equals = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') {
      ++parens;
    } else if (c == ')') {
      if (--parens < 0) {
        RaiseError(kErrSyntax);
        return equals;
      }
    } else if (c == '=' && parens == 0) {
      if (equals != std::string::npos) {
        RaiseError(kErrTwoEqualSigns);
        return equals;
      }
      equals = i;
      if (i > 0 && std::string_view("+-*/^").find(text[i - 1]) != std::string_view::npos) {
        RaiseError(kErrSyntax);
        return equals;
      }
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      --brackets;
    }
  }
  return equals;
}

// In place: the text only loses characters, so the writing never overtakes the reading.
void MarkUnarySigns(std::string& text) {
  size_t kept = 0;
  char previous = '+';
  for (const char c : text) {
    const bool sign = (c == '+' || c == '-') && OperatorWord(previous) >= 3;
    previous = c;
    if (sign && c == '+') {
      --RewriteOffset;
      continue;
    }
    text[kept++] = sign ? kUnaryMinus : c;
  }
  text.resize(kept);
}

// Step 11. False when the check must end at once, leaving the placeholders.
bool CheckStringRules(const std::string& text, size_t rightStart) {
  // Every rule needs a string name or a quote.
  if (text.find('$') == std::string::npos && text.find('\'') == std::string::npos) return true;
  size_t scanStop = text.size();
  if (Holds(text, "$)=(")) {
    if (!StringOutputFlag) {
      bool reached = false;
      size_t i = rightStart;
      for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\'' || c == '$') {
          reached = true;
          break;
        }
        if (DelimiterSet.find(c) != std::string::npos) break;
      }
      scanStop = i;
      if (!reached) StringError(kErrStringAssignment);
    }
  } else if (Holds(text, ")=('") && !Holds(text, "$[") && !HoldsNoCase(text, "LOOKUP(")) {
    StringError(kErrStringOperation);
    return false;
  }
  if (ErrorNumber == 0 && Holds(text, "')=") && !Holds(text, "$")) StringError(kErrStringOperation);
  if (ErrorNumber == 0 && (Holds(text, "$+") || Holds(text, "$^"))) StringError(kErrStringOperation);
  if (ErrorNumber == 0 && (Holds(text, "$*") || Holds(text, "$/") || Holds(text, "$-"))) {
    const bool bracketBefore = text.find('[') < scanStop;
    if (!bracketBefore && !HoldsNoCase(text, "CONVERT")) StringError(kErrStringOperation);
  }
  return true;
}

}  // namespace

void CheckStatementSyntax(std::string& text) {
  ClearError();
  LastSyntaxCheck = {};
  StatementStrings.assign(1, text);
  HideStringConstants(text);
  if (ErrorNumber != 0) return;
  std::replace(text.begin(), text.end(), kHiddenQuote, '\'');

  if (!text.empty() && text[0] == '-') text[0] = kUnaryMinus;
  CheckSurface(text);
  if (ErrorNumber != 0) return;
  NormaliseSigns(text);

  int32_t parens = 0, brackets = 0;
  const size_t equals = ScanDepths(text, parens, brackets);
  if (ErrorNumber != 0) return;
  LastSyntaxCheck.ParenDepth = parens;
  LastSyntaxCheck.BracketDepth = brackets;
  if (parens != 0) {
    RaiseError(kErrUnmatchedParens);
    return;
  }
  if (equals == std::string::npos) {
    if (CurrentFuncProc == 0 && text.size() >= 2 && SameTextNoCase(std::string_view(text).substr(0, 2), "IF")) {
      ErrorHelpContext = kHelpIfThenElse;
      RaiseError(kErrIfOutsideRoutine);
    } else {
      RaiseError(kErrNoEqualSign);
    }
    return;
  }
  if (brackets != 0) {
    RaiseError(kErrUnmatchedBrackets);
    return;
  }

  std::string form;
  form.reserve(text.size() + 6);
  form += '(';
  form.append(text, 0, equals);
  form += ")=(";
  form.append(text, equals + 1, std::string::npos);
  form += ')';
  form += kEndMark;
  text.swap(form);
  LastSyntaxCheck.EqualsPosition = static_cast<int32_t>(equals) + 3;
  MarkUnarySigns(text);

  // The right side begins after the ")=(" that closes the left side.
  size_t rightStart = text.size();
  int32_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) {
      rightStart = i + 3;
      break;
    }
  }
  if (!CheckStringRules(text, rightStart)) return;

  if (ErrorNumber == 0 && CurrentProgramUnit && CurrentProgramUnit->ComplexMode) {
    PolarToRectNotation(text);
    if (ErrorNumber == 0) ComplexSuffixToFunction(true, text);
    if (ErrorNumber == 0) ComplexSuffixToFunction(false, text);
  }
  if (ErrorNumber == 0) UnitsAfterParentheses(text);
  RestoreStringConstants(text);
}

}  // namespace ombrel

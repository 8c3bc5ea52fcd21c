/*
 * Evaluates the index expressions of an array name while a statement compiles and puts their
 * values into the text. EvaluateSubscripts walks the brackets, cuts the content at separators and
 * ranges, and hands over each piece that is not plain digits. EvaluateIndexExpression computes
 * such a piece from the terms ReadTerm reads, with NameValue supplying the names. The steps report
 * through ErrorNumber, and some clear it again when a table run or a special compile mode offers a
 * value after all. RewriteAsArrayElement takes the other way and turns the name into a call.
 */
#include "compiler/Subscripts.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "compiler/TextMatching.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "compiler/StatementText.h"
#include "compiler/SyntaxCheck.h"
#include "compiler/Translator.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/VariableIndex.h"

namespace ombrel {

int32_t ToleratedSubscriptCount = 0;

namespace {

// The index expression's values are held on a stack of this many.
constexpr size_t kIndexStackSize = 25;

bool IsArithmetic(char c) { return c == '*' || c == '/' || c == '+' || c == '-'; }
// The unary minus ends a term like the others, but it is no operator between two terms, so
// ReadTerm refuses it there.
bool IsSubscriptOperator(char c) { return IsArithmetic(c) || c == kUnaryMinus; }

// Characters that make a subscript hold a name but cannot begin one.
bool IsNameMarkInSubscript(char c) {
  switch (c) {
    case '!': case '$': case '%': case '&': case '\\': case '_': case '`': case '~': return true;
    default: return false;
  }
}

void BadSubscript() {
  ErrorHelpContext = kHelpArrays;
  RaiseError(kErrBadSubscript);
}

int32_t StatementPosition() { return CurrentEquation ? CurrentEquation->FromChar : CurrentFromChar; }

// A variable of the current unit that is not set: error 14 (661 in an
// uncertainty run), turned into what a table run or an only-compiling command
// makes of it. True when a value could be taken after all.
bool UnsetVariableValue(int32_t v, std::string_view name, std::string_view expression, Extended& value) {
  // The error is raised first in every case; only the two paths that find a value clear it and
  // return true.
  if (UncertaintyMode) {
    RaiseError(kErrUncertaintyIndex, std::string(name));
  } else {
    BadSubscript();
  }
  if (TableCurrentRun > 0) {
    bool isColumn = false;
    Extended cell = 0;
    const bool found = TableRunCellValue(v, isColumn, cell);
    // Set even when this run's cell gives no value, since the variable is a column and its entry
    // can differ in another run.
    if (isColumn) RecompileEachRun = true;
    if (!found) return false;
    ClearError();
    value = RoundToInt32(cell);
    return true;
  }
  if (!CompileOnlyMode) return false;
  SetMessageParam(1, "Subscript");
  SetMessageParam(2, std::string(expression));
  SetMessageParam(3, "subscript");
  RaiseFreeTextError(MinMaxRunning ? kErrLimitUnknown : kErrEvaluatorWarning, GetMessageText(kMsgCannotBeDetermined));
  if (!TableSetupCompile) return false;
  ClearError();
  // The count goes up before it is added, so the first unknown subscript becomes 991 and the next
  // 992, and two of them do not fall on the same array element.
  value = 990 + (++ToleratedSubscriptCount);
  return true;
}

// `name` must not be empty, which ReadTerm makes sure of. A string name is refused before any
// lookup.
Extended NameValue(std::string_view name, std::string_view expression) {
  if (name.back() == '$') {
    ErrorHelpContext = kHelpStrings;
    RaiseError(kErrStringOperation);
    return 0;
  }
  const std::string written(name);
  if (CurrentFuncProc != 0) {
    const TLocalVariableRec* local = LocalVariableNamed(name);
    if (!local) {
      RaiseError(kErrNotDefined, written);
      return 0;
    }
    // A local has no value before the routine runs.
    RaiseError(kErrSubscriptNotSet);
    // The value travels with an error, so EvaluateIndexExpression does not use it: it returns 100
    // when this was the first term and 0 when it was a later one.
    return RoundToInt32(local->Value);
  }
  const int32_t v = FindVariable(name);
  if (ErrorNumber > 0) return 0;
  if (v == 0) {
    if (TableCurrentRun > 0 && SameTextNoCase(name, "TABLERUN#")) {
      // The run number becomes part of the compiled text, so the text is good for this run only.
      RecompileEachRun = true;
      return TableCurrentRun;
    }
    RaiseError(kErrNotDefined, written);
    return 0;
  }
  const TVariableRec& var = CurrentProgramUnit->Var(v);
  if (var.Status < 0) {
    const Extended value = RoundToInt32(var.Value);
    RecaseName(written, var.Name, StatementPosition(), rkVariable);
    return value;
  }
  Extended value = 0;
  // The result needs no test: without a value the error stays set and `value` stays 0.
  UnsetVariableValue(v, name, expression, value);
  return value;
}

// One term at `i`; leaves `i` after it. A leading minus belongs to the first.
Extended ReadTerm(std::string_view s, size_t& i, bool first, std::string_view expression) {
  bool negate = false;
  // Only the first term may carry a sign. In 2*-1 the second term would begin with an operator,
  // which leaves it empty and makes the subscript bad.
  if (first && (s[i] == '-' || s[i] == kUnaryMinus)) {
    negate = true;
    ++i;
  }
  if (i >= s.size()) {
    BadSubscript();
    return 0;
  }
  Extended value = 0;
  const char c = s[i];
  // Index expressions know no parentheses, so i*(j+1) is refused.
  if (c == '(' || c == ')') {
    BadSubscript();
    return 0;
  }
  size_t end = i;
  if (IsDigit(c)) {
    bool digitsOnly = true;
    int64_t n = 0;
    while (end < s.size() && !IsSubscriptOperator(s[end])) {
      digitsOnly = digitsOnly && IsDigit(s[end]);
      // Stops adding after 18 digits, which always fit in 64 bits; a longer run is left to
      // TextToInteger.
      if (digitsOnly && end - i < 18) n = n * 10 + (s[end] - '0');
      ++end;
    }
    // A subscript of up to 18 digits is its own value; anything else is read
    // as a number is.
    bool ok = digitsOnly && end - i <= 18;
    if (!ok) TextToInteger(std::string(s.substr(i, end - i)), n, ok);
    if (!ok) {
      BadSubscript();
      return 0;
    }
    value = static_cast<Extended>(n);
  } else {
    // Stopping at ".." keeps the end of a range out of the name.
    while (end < s.size() && !IsSubscriptOperator(s[end]) && !IsDelimiter(s[end]) &&
           s[end] != ArgumentSeparator && s.substr(end, 2) != "..") {
      ++end;
    }
    if (end == i) {
      BadSubscript();
      return 0;
    }
    value = NameValue(s.substr(i, end - i), expression);
  }
  i = end;
  // After a term only the end or one of the four operators may follow. An error already found is
  // kept, not replaced by this more general one.
  if (i < s.size() && !IsArithmetic(s[i]) && ErrorNumber <= 0) BadSubscript();
  return negate ? -value : value;
}

// The errors of the first term become what the name compiler expects.
int32_t FirstTermResult() {
  // These two errors stay set and come with marker values. Of the rest, a string operation and an
  // uncertainty index keep their numbers, and everything else becomes a bad subscript.
  switch (ErrorNumber) {
    case kErrEvaluatorWarning: return -999;
    case kErrSubscriptNotSet: return 100;
    default: break;
  }
  if (ErrorNumber == kErrStringOperation) return 0;
  ErrorHelpContext = kHelpArrays;
  if (ErrorNumber != kErrUncertaintyIndex) ErrorNumber = kErrBadSubscript;
  // Comes after the change of number above, so an undefined name also counts here and gives the
  // subscript 1 without an error.
  if (ErrorNumber == kErrBadSubscript && DetachedCompile) {
    ClearError();
    return 1;
  }
  return 0;
}

}  // namespace

// Products are worked out at once in `current`, while the operands of + and - are held and
// combined at the end. In 2+3*4-1 the stack holds 2 and 12, `current` ends as 1, and the result is
// 13. Unlike a loop limit, nothing is rounded before the end: 7/2*2 gives 7, and 5/2 alone gives 2
// by rounding to even.
int32_t EvaluateIndexExpression(const std::string& text, int32_t from, int32_t to) {
  // Bounds outside the text are pulled in, and a reversed pair gives an empty expression, which is
  // refused.
  const size_t begin = static_cast<size_t>(std::max(from, 1) - 1);
  const size_t end = std::min(static_cast<size_t>(std::max(to, 0)), text.size());
  const std::string_view s = begin < end ? std::string_view(text).substr(begin, end - begin) : std::string_view();
  if (s.empty()) {
    BadSubscript();
    return 0;
  }
  std::array<Extended, kIndexStackSize> held{};
  std::array<char, kIndexStackSize> heldOps{};
  size_t count = 0;
  Extended current = 0;
  char product = 0;
  size_t i = 0;
  for (bool first = true;; first = false) {
    // Reached when the text ends with an operator, as in i+.
    if (i >= s.size()) {
      RaiseError(kErrSyntax);
      return 0;
    }
    const Extended term = ReadTerm(s, i, first, s);
    // Only the first term's error is translated for the caller; a later one keeps its number and
    // gives 0.
    if (ErrorNumber > 0) return first ? FirstTermResult() : 0;
    if (product == '*') {
      current *= term;
    } else if (product == '/') {
      if (term == 0) {
        RaiseError(kErrDivisionByZero);
        return 0;
      }
      current /= term;
    } else {
      current = term;
    }
    product = 0;
    if (i >= s.size()) break;
    const char op = s[i++];
    if (op == '*' || op == '/') {
      product = op;
      continue;
    }
    // At most 24 values are held, and `current` is the twenty-fifth.
    if (count + 1 >= kIndexStackSize) {
      BadSubscript();
      return 0;
    }
    held[count] = current;
    heldOps[count++] = op;
  }
  Extended result = count > 0 ? held[0] : current;
  // From left to right, so 5-2-1 is 2; the last operator takes `current` as its right side.
  for (size_t k = 0; k < count; ++k) {
    const Extended right = k + 1 < count ? held[k + 1] : current;
    result = heldOps[k] == '+' ? result + right : result - right;
  }
  return RoundToInt32(result);
}

size_t AfterSubscript(const std::string& text, size_t open) {
  int32_t depth = 0;
  for (size_t j = open; j < text.size(); ++j) {
    if (text[j] == '[') ++depth;
    if (text[j] == ']' && --depth == 0) return j + 1;
  }
  return text.size();
}

// Each piece runs from `start` to the next separator, range or closing bracket, and `plain` tells
// whether it held nothing but digits. For X[i+1] with i = 2 the piece becomes 3, the text X[3] and
// `position` 5, just behind the bracket.
int32_t EvaluateSubscripts(std::string& text, int32_t& position, bool& holdsName) {
  holdsName = false;
  const size_t open = static_cast<size_t>(position - 1);
  if (DetachedCompile) {
    // A detached compile evaluates nothing: the subscript is stepped over as written, and
    // `holdsName` stays false.
    position = static_cast<int32_t>(AfterSubscript(text, open) + 1);
    return ErrorNumber;
  }
  size_t start = open + 1;
  int32_t depth = 1;
  bool plain = true;
  // Evaluates characters start..j-1 and writes the value in place of a text
  // that is not a plain number; j is moved to the character after the value.
  auto replace = [&](size_t& j) {
    // Digits alone are their own value and stay as written; only an empty or
    // overlong run needs the evaluator's verdict.
    if (plain && ErrorNumber <= 0 && j > start && j - start <= 18) return;
    const int32_t value = EvaluateIndexExpression(text, static_cast<int32_t>(start + 1), static_cast<int32_t>(j));
    // A plain piece comes this far only when it is empty, overlong or met by an earlier error, and
    // the evaluator then just checks it; its digits are not rewritten.
    if (ErrorNumber != 0 || plain) return;
    const std::string digits = std::to_string(value);
    text.replace(start, j - start, digits);
    RewriteOffset -= static_cast<int32_t>(digits.size()) - static_cast<int32_t>(j - start);
    // The text has changed length, so `j` is set back onto the separator or bracket that ended the
    // piece.
    j = start + digits.size();
  };
  size_t j = start;
  for (; j < text.size(); ++j) {
    const char c = text[j];
    const char before = text[j - 1];
    if (IsNameMarkInSubscript(c)) {
      if (j == start) {
        RaiseError(kErrBadSubscript);
        break;
      }
      holdsName = true;
      plain = false;
    } else if (c == '#' || IsLetter(c)) {
      holdsName = true;
      plain = false;
    } else if (IsArithmetic(c)) {
      plain = false;
    } else if (IsDigit(c)) {
    } else if (c == ArgumentSeparator && depth == 1) {
      if (IsSubscriptOperator(before)) {
        BadSubscript();
        break;
      }
      // With nothing between two separators the piece is empty, and the evaluator reports it as a
      // bad subscript.
      replace(j);
      if (ErrorNumber != 0) break;
      start = j + 1;
      plain = true;
    } else if (c == '.') {
      // A point is accepted only as half of "..", and only where a caller allows ranges, so 2.5 is
      // no subscript.
      if (j + 1 >= text.size() || text[j + 1] != '.' || !(CallRangesAllowed || FunctionRangesAllowed)) {
        BadSubscript();
        break;
      }
      replace(j);
      if (ErrorNumber != 0) break;
      // Steps over the second point, so that the end of the range starts behind it.
      ++j;
      start = j + 1;
      plain = true;
    } else if (c == '[') {
      // A nested bracket stays part of the piece around it; only the "]" at depth 1 ends the
      // subscript, and a separator deeper down is refused.
      ++depth;
    } else if (c == ']') {
      if (IsSubscriptOperator(before)) {
        RaiseError(kErrSyntax);
        break;
      }
      if (depth == 1) {
        replace(j);
        if (ErrorNumber == 0) {
          position = static_cast<int32_t>(j + 2);
          return 0;
        }
        break;
      }
      --depth;
    } else if (c == kUnaryMinus) {
      // A sign is accepted only as the first character of a piece, matching what ReadTerm can
      // read.
      if (j != start) {
        RaiseError(kErrBadSubscript);
        break;
      }
      plain = false;
    } else {
      BadSubscript();
      break;
    }
  }
  // Every break above leaves an error set, so without one the text ended before the closing
  // bracket.
  if (ErrorNumber == 0) RaiseError(kErrUnmatchedBrackets);
  position = static_cast<int32_t>(j + 1);
  return ErrorNumber;
}

void RewriteAsArrayElement(TNameFrame& frame) {
  const std::string& upper = frame.UpperName;
  const size_t open = upper.find('[');
  // A name without a complete subscript is left untouched. Finding "[" first also proves the name
  // is not empty before its last character is read.
  if (open == std::string::npos || upper.back() != ']') return;
  std::string call = "ARRAYELMT('" + upper.substr(0, open) + "'";
  call += ArgumentSeparator;
  // Takes what stands between the outer brackets: X[I+1] gives I+1, and the call reads
  // ARRAYELMT('X',I+1).
  call.append(upper, open + 1, upper.size() - open - 2);
  call += ')';
  // Start and End are 1-based and both inside the name, hence the 1 added here and the 1 taken off
  // for the index.
  const size_t length = static_cast<size_t>(frame.End - frame.Start + 1);
  frame.Text.replace(static_cast<size_t>(frame.Start - 1), length, call);
  RewriteOffset -= static_cast<int32_t>(call.size()) - static_cast<int32_t>(length);
  frame.Position = frame.Start - 1;
}

}  // namespace ombrel

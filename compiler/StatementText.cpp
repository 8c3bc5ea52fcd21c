/*
 * Rewrites the text of a statement in small steps and computes loop limits as 32-bit integers
 * while the model compiles. HideStringConstants parks the string constants in StatementStrings and
 * RestoreStringConstants puts them back, so the rewrites CheckStatementSyntax runs in between see
 * only placeholders. A limit is evaluated by recursive descent: a sum is cut into products, a
 * product into factors, and a factor in parentheses starts again as a sum. Success is told by
 * ErrorNumber and not by the returned value, so an error already set before a limit is evaluated
 * ends the work after its first factor.
 */
#include "compiler/StatementText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

#include "compiler/TextMatching.h"
#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/QuotedText.h"
#include "core/ShortString.h"
#include "core/VariableIndex.h"

namespace ombrel {

bool TableSetupCompile = false;
std::vector<std::string> StatementStrings;
TTableRunLinks TableRunLinks;

namespace {

// A string constant is a string value, which holds at most 255 characters.
constexpr size_t kQuoteSpan = 255;
// A limit written as -999 gives the same value without an error, so a caller has to test
// ErrorNumber to tell the two apart.
constexpr int32_t kUnknownLimit = -999;
// Parentheses of a limit nested deeper than this are refused, so that a
// hostile text cannot exhaust the stack.
constexpr int32_t kMaxLimitDepth = 255;

// 32-bit integer arithmetic that wraps as the machine does instead of
// overflowing, so that no text can make it undefined.
int32_t Wrap(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(x))); }

// The pieces handed down are views into the caller's text, which has to outlive the evaluation.
// `depth` grows only where Factor goes back to Sum, so it counts nested parentheses and not the
// length of the text.
class TLimitEvaluator {
 public:
  int32_t Sum(std::string_view text, int32_t depth);

 private:
  int32_t Product(std::string_view text, int32_t depth);
  int32_t Factor(std::string_view text, int32_t depth);
  int32_t Name(std::string_view name);
};

bool Failed() { return ErrorNumber > 0; }

// Works from left to right over the terms between signs outside parentheses. A leading sign
// applies to the whole first term: -2*3+4 takes the product 6, negates it and adds 4, giving -2.
int32_t TLimitEvaluator::Sum(std::string_view text, int32_t depth) {
  if (depth > kMaxLimitDepth) {
    RaiseError(kErrInterpreting, std::string(text));
    return 0;
  }
  bool negate = false;
  size_t start = 0;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negate = text[0] == '-';
    start = 1;
  }
  int64_t total = 0;
  char op = '+';
  int32_t parens = 0;
  // Runs one step past the end, where the '\0' stands for a last operator, so that the final term
  // is handled by the same code as the others.
  for (size_t i = start; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c == '(') ++parens;
    if (c == ')') --parens;
    if (i < text.size() && !(parens == 0 && (c == '+' || c == '-'))) continue;
    int32_t term = Product(text.substr(start, i - start), depth);
    if (Failed()) return term;
    if (negate) {
      // Negated in 64 bits because the lowest 32-bit integer has no positive counterpart; Wrap
      // brings it back to itself.
      term = Wrap(-static_cast<int64_t>(term));
      negate = false;
    }
    total = op == '+' ? Wrap(total + term) : Wrap(total - term);
    op = c;
    start = i + 1;
  }
  return Wrap(total);
}

// Starts from 1 with a pending '*', so the first factor needs no case of its own. Each division
// drops its fraction before the next step: 7/2*2 goes 7, 3, 6.
int32_t TLimitEvaluator::Product(std::string_view text, int32_t depth) {
  int64_t total = 1;
  char op = '*';
  size_t start = 0;
  int32_t parens = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '\0';
    if (c == '(') ++parens;
    if (c == ')') --parens;
    if (i < text.size() && !(parens == 0 && (c == '*' || c == '/'))) continue;
    const int32_t factor = Factor(text.substr(start, i - start), depth);
    if (Failed()) return factor;
    if (op == '*') {
      // `total` is back within 32 bits after each step, so this product of two 32-bit values
      // cannot overflow the 64-bit one.
      total = Wrap(total * factor);
    } else if (factor == 0) {
      // Always a division by zero, also when only compiling: the silent cancel
      // would hide the fault.
      RaiseError(kErrDivisionByZero);
      return kUnknownLimit;
    } else if (factor == -1) {
      // Dividing the lowest 32-bit integer by -1 overflows in C++, so this divisor is handled as a
      // wrapped negation.
      total = Wrap(-total);
    } else {
      total = static_cast<int32_t>(total) / factor;
    }
    op = c;
    start = i + 1;
  }
  return Wrap(total);
}

// The order of the tests decides the meaning: a group in parentheses first, then a number, then a
// string name, and what is left is looked up as a variable.
int32_t TLimitEvaluator::Factor(std::string_view text, int32_t depth) {
  if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
    // Wholly in parentheses only when the first "(" closes at the end.
    int32_t parens = 0;
    // In (A)(B) the first "(" closes at index 2 and not at the end; taking off the outer
    // characters there would leave A)(B.
    size_t close = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '(') ++parens;
      if (text[i] == ')' && --parens == 0) {
        close = i;
        break;
      }
    }
    if (close == text.size() - 1) return Sum(text.substr(1, text.size() - 2), depth + 1);
  }
  if (!text.empty() && InSet(DigitsAndPoint, text[0])) {
    int64_t n = 0;
    bool ok = true;
    for (char c : text) {
      // Testing n before it is multiplied keeps it far inside 64 bits however many digits follow.
      // The last digit is covered by the test after the loop: 2147483647 passes and 2147483648 is
      // refused, also behind a minus, since Sum applies the sign later.
      if (!IsDigit(c) || n > INT32_MAX) {
        ok = false;
        break;
      }
      n = n * 10 + (c - '0');
    }
    if (!ok || n > INT32_MAX) {
      RaiseError(kErrInterpreting, std::string(text));
      return 0;
    }
    return static_cast<int32_t>(n);
  }
  if (!text.empty() && text.back() == '$') {
    ErrorHelpContext = kHelpStrings;
    RaiseError(kErrStringOperation);
    return kUnknownLimit;
  }
  return Name(text);
}

// Inside a routine only its local variables count, and the variables of the program unit are not
// looked at. Outside, a variable serves when its Status is negative; otherwise the table run and
// the dialog compile are the two ways left to get a value.
int32_t TLimitEvaluator::Name(std::string_view name) {
  if (CurrentFuncProc != 0) {
    if (LocalVariableNamed(name)) {
      int32_t position = 0;
      Extended value = 0;
      FindLocalVariable(name, CurrentFuncProc, position, value);
      return RoundToInt32(value);
    }
    RaiseError(kErrLimitUnknown);
    return kUnknownLimit;
  }
  const int32_t v = FindVariable(name);
  if (Failed()) return kUnknownLimit;
  if (v == 0) {
    if (TableCurrentRun > 0 && SameTextNoCase(name, "TABLERUN#")) {
      // The limit is now fixed in the compiled code but differs from run to run, so the model has
      // to be compiled again for each run.
      RecompileEachRun = true;
      return TableCurrentRun;
    }
    RaiseError(kErrLimitUnknown);
    return kUnknownLimit;
  }
  const TVariableRec& var = CurrentProgramUnit->Var(v);
  if (var.Status < 0) return RoundToInt32(var.Value);
  // Raised before the fallbacks are tried; a path that finds a value after all has to clear it
  // again.
  RaiseError(kErrLimitUnknown);
  if (TableCurrentRun > 0) {
    bool isColumn = false;
    Extended cell = 0;
    if (TableRunCellValue(v, isColumn, cell)) {
      ClearError();
      RecompileEachRun = true;
      return RoundToInt32(cell);
    }
    return kUnknownLimit;
  }
  if (CompileOnlyMode && !MinMaxRunning) {
    SetMessageParam(1, "Loop limit");
    SetMessageParam(2, std::string(name));
    SetMessageParam(3, "loop limit");
    RaiseFreeTextError(kErrEvaluatorWarning, GetMessageText(kMsgCannotBeDetermined));
  }
  if (TableSetupCompile) {
    ClearError();
    return 2;
  }
  return kUnknownLimit;
}

// The blanks that RemoveStatementBlanks treats as separating two words.
bool IsBlankDelimiter(char c, bool complexMode) {
  // In complex mode the angle sign separates words too, so blanks around it are dropped and not
  // reported as a missing operator.
  return IsDelimiter(c) || (complexMode && c == PolarAngleSign);
}

bool IsTokenDelimiter(char c) { return IsTokenDelimiterCharacter(c); }

}  // namespace

// NaN gives 0, and values outside the range are caught before the cast, where converting them
// would be undefined. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundToInt32(Extended x) {
  if (!(x == x)) return 0;
  if (x >= static_cast<Extended>(INT32_MAX)) return INT32_MAX;
  if (x <= static_cast<Extended>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(RoundHalfEven(x));
}

// The two answers are separate: a column whose cell is empty or too large sets `isColumn` yet
// returns false, and the subscript code relies on that difference.
bool TableRunCellValue(int32_t variable, bool& isColumn, Extended& value) {
  isColumn = false;
  value = 0;
  if (TableCurrentRun <= 0 || !TableRunLinks.columnCell) return false;
  bool isSet = false;
  Extended cell = 0;
  isColumn = TableRunLinks.columnCell(variable, TableCurrentRun, cell, isSet);
  // Written as a negated "less than" so that a NaN cell is refused as well.
  if (!isColumn || !isSet || !(std::fabs(cell) < 32766)) return false;
  value = cell;
  return true;
}

// Copies the text without its blanks into `out`, judging each blank by the character kept before
// it and the one after it. X = 2 * 3 becomes X=2*3, while in A B neither neighbour is a delimiter
// and the statement is refused.
void RemoveStatementBlanks(std::string& text) {
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == 1 || c == '\r'; }), text.end());
  if (text.find(' ') == std::string::npos) return;
  const std::string& source = text;
  const bool complexMode = CurrentProgramUnit && CurrentProgramUnit->ComplexMode;
  // Taken after the erase above, because its entries are matched to `source` by index.
  const std::vector<uint8_t> quoted = QuotedStretches(source);
  std::string out;
  out.reserve(source.size());
  bool masked = false;
  for (size_t i = 0; i < source.size(); ++i) {
    if (source[i] != ' ') {
      // The run up to the next blank goes over whole.
      const size_t blank = std::min(source.find(' ', i), source.size());
      out.append(source, i, blank - i);
      // The loop's own step then lands on the blank itself.
      i = blank - 1;
      continue;
    }
    bool nextToDelimiter;
    if (out.empty()) {
      ++CurrentFromChar;
      nextToDelimiter = true;
    } else {
      nextToDelimiter = IsBlankDelimiter(out.back(), complexMode);
      if (!nextToDelimiter && CurrentFuncProc != 0 && StartsWithNoCase(out, "GOTO")) {
        // In a routine the rest of a GOTO statement stays as written, so GOTO 10 keeps the blank
        // before its label.
        out.append(source, i, std::string::npos);
        break;
      }
    }
    if (!nextToDelimiter && i + 1 < source.size()) nextToDelimiter = IsBlankDelimiter(source[i + 1], complexMode);
    if (quoted[i]) {
      out += kMaskedChar;
      masked = true;
      continue;
    }
    if (nextToDelimiter) continue;
    // `out` may hold a single character here, so the source fills it up to two before the
    // comparison with IF.
    const std::string start = (out + source.substr(i, 2)).substr(0, 2);
    if (StartsWithNoCase(start, "IF")) {
      ErrorHelpContext = kHelpIfThenElse;
      RaiseError(kErrIfOutsideRoutine);
    } else {
      RaiseError(kErrMissingOperator);
    }
    // The unread rest is added so that the failed statement keeps its tail.
    out.append(source, i, std::string::npos);
    text.swap(out);
    return;
  }
  if (masked) {
    for (char& c : out) {
      if (c == kMaskedChar) c = ' ';
    }
  }
  text.swap(out);
}

// Strings are appended, so the caller must have put the statement in entry 0 first, as
// CheckStatementSyntax does. The placeholder is as long as the constant with its quotes, which
// leaves the positions of all other characters unchanged.
void HideStringConstants(std::string& text) {
  size_t from = 0;
  for (;;) {
    const size_t open = text.find('\'', from);
    if (open == std::string::npos) return;
    const size_t close = text.find('\'', open + 1);
    if (close == std::string::npos) {
      // Entry 0 still shows the statement as it was before any constant was hidden, which reads
      // better in the message.
      RaiseError(kErrUnmatchedQuote, "in " + (StatementStrings.empty() ? text : StatementStrings[0]));
      return;
    }
    // Past this limit the text would have to be cut, which changes what the
    // statement says: refuse it instead.
    if (close - open > kQuoteSpan) {
      RaiseError(kErrStatementTooLong);
      return;
    }
    StatementStrings.push_back(text.substr(open + 1, close - open - 1));
    text[open] = kHiddenQuote;
    for (size_t i = open + 1; i < close; ++i) text[i] = '&';
    text[close] = kHiddenQuote;
    from = close + 1;
  }
}

// Strings and placeholders are paired by order alone, so a rewrite between hiding and restoring
// must neither drop, double nor reorder a placeholder.
void RestoreStringConstants(std::string& text) {
  if (StatementStrings.size() < 2) return;
  // One pass, placeholder by placeholder in order, so that an empty string
  // (a placeholder with no "&") keeps its own place.
  std::string out;
  out.reserve(text.size());
  size_t entry = 1;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\'' && entry < StatementStrings.size()) {
      const size_t close = text.find('\'', i + 1);
      // Only a quote followed by nothing but "&" up to the next quote is a placeholder; other
      // quotes are copied as they are.
      if (close != std::string::npos && text.find_first_not_of('&', i + 1) == close) {
        out += '\'';
        out += StatementStrings[entry++];
        out += '\'';
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  // Drops the used strings but keeps the statement, so a second call changes nothing.
  StatementStrings.resize(1);
  text.swap(out);
}

// Walks delimiters and names in turn. The suffix letter matches in either case, and at least one
// character must stand before the underscore, so _R alone is no complex part.
void ComplexSuffixToFunction(bool real, std::string& text) {
  const char letter = real ? 'R' : 'I';
  const char* function = real ? "Real(" : "Imag(";
  auto isDelimiter = [](char c) { return IsDelimiter(c); };
  std::string out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  while (i < text.size()) {
    if (isDelimiter(text[i])) {
      out += text[i++];
      continue;
    }
    size_t end = i;
    while (end < text.size() && !isDelimiter(text[end])) ++end;
    const std::string_view name(text.data() + i, end - i);
    // The delimiter before the name is looked for from the name back to the
    // second character of the statement: a name right after the opening
    // parenthesis of the left side keeps its suffix as written.
    const bool rewrite = name.size() >= 3 && name[name.size() - 2] == '_' &&
                         UpCaseChar(name.back()) == letter && i >= 2;
    if (rewrite) {
      out += function;
      out.append(name.substr(0, name.size() - 2));
      out += ')';
    } else {
      out.append(name);
    }
    i = end;
  }
  text.swap(out);
}

// Each pass replaces one angle sign by a call and searches again from the start, until none is
// left.
void PolarToRectNotation(std::string& text) {
  for (size_t p = text.find(PolarAngleSign); p != std::string::npos; p = text.find(PolarAngleSign)) {
    size_t start = p;
    while (start > 0 && !IsTokenDelimiter(text[start - 1])) --start;
    size_t end = p + 1;
    // Parentheses opened inside the angle belong to it, so in 2*m<f(a+b)+1 the angle is f(a+b) and
    // the result is 2*PolarToRect(m,f(a+b))+1.
    int32_t depth = 0;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        // This parenthesis was opened before the angle began and closes something around it.
        if (depth == 0) break;
        --depth;
      } else if (depth == 0 && IsTokenDelimiter(c)) {
        break;
      }
    }
    std::string rewritten = text.substr(0, start);
    rewritten += "PolarToRect(";
    rewritten.append(text, start, p - start);
    rewritten += ArgumentSeparator;
    rewritten.append(text, p + 1, end - p - 1);
    rewritten += ')';
    rewritten.append(text, end, std::string::npos);
    text.swap(rewritten);
  }
}

void UnitsAfterParentheses(std::string& text) {
  // Each letter-free group is rewritten on its own; a group with letters is
  // left as written and does not stop the others.
  for (size_t at = text.find(")["); at != std::string::npos; at = text.find(")[", at + 1)) {
    const size_t open = text.rfind('(', at);
    if (open == std::string::npos) continue;
    bool letters = false;
    for (size_t i = open + 1; i < at; ++i) letters = letters || IsLetter(text[i]);
    const size_t close = text.find(']', at);
    if (letters || close == std::string::npos) continue;
    // The three insertions go from the back to the front, so that the indexes still to be used
    // stay valid.
    text.insert(close + 1, ")");
    text.insert(at + 1, "*1");
    text.insert(open, "(");
    // One "(" and the two characters of "*1" now stand before the bracket; `at` lands on the 1,
    // and the search goes on behind it.
    at += 3;
  }
}

int32_t EvaluateLimitExpression(const std::string& text) {
  TLimitEvaluator evaluator;
  return evaluator.Sum(text, 0);
}

// Error 481 is forgiven first and the computed value kept. An unknown limit gives -1 under the
// command's name, and any other error passes through with the evaluator's value.
int32_t EvaluateLimitText(const std::string& text, const std::string& command) {
  int32_t value = EvaluateLimitExpression(text);
  if (ErrorNumber == kErrSubscriptNotSet) ClearError();
  if (ErrorNumber == kErrLimitUnknown) {
    SetMessageParam(1, UpperCase(CutTo(command, kNameCapacity)));
    ErrorHelpContext = kHelpLimitCommand;
    value = -1;
  }
  return value;
}

}  // namespace ombrel

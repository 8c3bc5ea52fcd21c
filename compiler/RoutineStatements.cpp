#include "compiler/RoutineStatements.h"

#include <memory>
#include <string_view>

#include "compiler/TextMatching.h"
#include "compiler/CompileStatement.h"
#include "compiler/Names.h"
#include "compiler/RoutineCalls.h"
#include "compiler/SourceReader.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"

namespace ombrel {

TRoutineCompileState RoutineCompile;

namespace {

constexpr int32_t kMaxGotoLabel = 32766;
constexpr char kProtectedEqual = 2;  // the first of the marks below
constexpr char kRelationalMark = static_cast<char>(opRelational);

// The place of the statement being compiled; the IF parts and generated
// statements are compiled at it.
struct TStatementPlace {
  int32_t fromChar = 0, toChar = 0, line = 0;
};

// An IF statement (IF or IFNOT ... THEN ...) or, for any other text, one
// statement followed by the linking of a pending IF, compiled at `place`.
void CompileIfStatementAt(std::string& text, const TStatementPlace& place);

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// "REPEAT" opens a loop: the statement becomes its label. "UNTIL c" closes the
// last open one with a conditional jump back to it.
void RewriteRepeatUntil(std::string& text) {
  TRoutineCompileState& s = RoutineCompile;
  if (StartsWithKeyword(text, "REPEAT")) {
    RecaseKeyword(text, "REPEAT");
    ++s.RepeatCount;
    s.RepeatStack.push_back(s.RepeatCount);
    text = std::to_string(kFirstRepeatLabel + s.RepeatCount) + ":";
    s.InternalStatement = true;
    return;
  }
  if (!StartsWithKeyword(text, "UNTIL")) return;
  if (s.RepeatStack.empty()) {
    ErrorHelpContext = kHelpRepeat;
    RaiseError(kErrRepeatUntil);
    return;
  }
  RecaseKeyword(text, "UNTIL");
  const int32_t n = s.RepeatStack.back();
  s.RepeatStack.pop_back();
  text = "IFNOT " + text.substr(5) + " THEN GOTO " + std::to_string(kFirstRepeatLabel + n);
}

// The position of the first ":" when everything before it is digits and
// blanks (a statement label), else npos.
size_t LabelColon(const std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return std::string::npos;
  if (colon + 1 < text.size() && text[colon + 1] == '=') return std::string::npos;
  bool digit = false;
  for (size_t i = 0; i < colon; ++i) {
    if (IsDigit(text[i])) {
      digit = true;
    } else if (text[i] != ' ') {
      return std::string::npos;
    }
  }
  return digit ? colon : std::string::npos;
}

// "10: x := 1" is the label statement "10:" followed by "x := 1".
void CompileLabelPrefix(std::string& text, const TStatementPlace& place) {
  const size_t colon = LabelColon(text);
  if (colon == std::string::npos) return;
  std::string label = text.substr(0, colon + 1);
  text = Trim(text.substr(colon + 1));
  CompileIfStatementAt(label, place);
}

// GOTO n: the code is the label tag and n.
void CompileGoto(const std::string& text) {
  RecaseKeyword(text, "GOTO");
  std::string rest;
  for (size_t i = 5; i < text.size(); ++i) {
    if (text[i] != ' ') rest += text[i];
  }
  if (rest.size() > 5 || !AllDigits(rest)) {
    RaiseError(kErrGotoLabel);
    return;
  }
  const int32_t label = std::stoi(rest);
  if (label < 1 || label > kMaxGotoLabel) {
    ErrorHelpContext = kHelpLabels;
    RaiseError(kErrGotoLabel);
    return;
  }
  EmitCode(tgLabel);
  EmitCode(label);
}

void CheckAssignmentOperator(std::string& text) {
  const size_t assign = text.find(":=");
  if (assign != std::string::npos) {
    text.erase(assign, 1);
    return;
  }
  if (text.find('=') == std::string::npos || Preferences.AllowEqualInFunctions || LoadingLibrary) return;
  ErrorHelpContext = kHelpAssignment;
  RaiseError(kErrAssignmentOperator);
}

// A leading label: into the statement's label field, and off the text.
void TakeLabel(std::string& text) {
  const size_t colon = text.find(':');
  if (colon == std::string::npos || !AllDigits(std::string_view(text).substr(0, colon))) return;
  const std::string digits = text.substr(0, colon);
  const int32_t label = digits.size() > 9 ? -1 : std::stoi(digits);
  const bool allowed = RoutineCompile.InternalStatement || label == kEndLabel ||
                       (label >= 1 && label <= kMaxUserLabel + RoutineCompile.RepeatCount);
  if (!allowed) {
    ErrorHelpContext = kHelpLabels;
    RaiseError(kErrLabelRange);
    return;
  }
  if (CurrentEquation) CurrentEquation->OwnSide().Label = label;
  text.erase(0, colon + 1);
}

// The target of an assignment must be a variable name (or a Lookup cell).
void CheckLeftSide(const std::string& text) {
  const size_t equal = text.find('=');
  const std::string left = text.substr(0, equal);
  CheckVariableName(left);
  if (ErrorNumber == 0 || ErrorNumber == kErrFreeText) return;
  if (ErrorNumber == kErrSubscriptNotSet) {
    ClearError();
    return;
  }
  if (StartsWithNoCase(left, "LOOKUP(") || StartsWithNoCase(left, "LOOKUP$")) {
    ClearError();
    return;
  }
  ClearError();
  ErrorHelpContext = kHelpFunctionLocal;
  RaiseError(kErrRoutineEquation);
}

// "(" + condition + ")", a bare expression meaning "= 1".
std::string WrapCondition(const std::string& condition) {
  const bool compares = condition.find_first_of("=<>") != std::string::npos;
  return "(" + condition + (compares ? ")" : "=1)");
}

// The operand that ends just before 0-based `end`: a parenthesised group,
// with the relational mark before it when it has one. npos when none ends there.
size_t GroupStartBefore(const std::string& text, size_t end) {
  size_t i = end;
  while (i > 0 && text[i - 1] == ' ') --i;
  if (i == 0 || text[i - 1] != ')') return std::string::npos;
  int32_t depth = 0;
  for (size_t k = i; k-- > 0;) {
    if (text[k] == ')') ++depth;
    if (text[k] == '(' && --depth == 0) return k > 0 && text[k - 1] == kRelationalMark ? k - 1 : k;
  }
  return std::string::npos;
}

// The parenthesised operand that starts at or after 0-based `from`, and the
// position after its ")". False when there is none.
bool GroupAfter(const std::string& text, size_t from, size_t& start, size_t& end) {
  size_t i = from;
  while (i < text.size() && text[i] == ' ') ++i;
  start = i;
  if (i < text.size() && text[i] == kRelationalMark) ++i;
  if (i >= text.size() || text[i] != '(') return false;
  int32_t depth = 0;
  for (; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) {
      end = i + 1;
      return true;
    }
  }
  return false;
}

void BooleanOperatorError() {
  ErrorHelpContext = kHelpLogicalOperands;
  RaiseError(kErrBooleanOperator);
}

// The comparison at 0-based `at` (its characters already the separator and
// blanks) becomes the relational operation over its enclosing group.
void WrapComparison(std::string& text, size_t at, int32_t subCode, const std::string& condition) {
  for (size_t i = at + 1; i < text.size() && text[i] != ')'; ++i) {
    if (text[i] == '<' || text[i] == '>') {
      SetMessageParam(1, std::string(1, text[i]));
      SetMessageParam(2, condition);
      RaiseFreeTextError(kErrFreeText, GetMessageText(kErrIfSyntax) + "  " + GetMessageText(kErrIllegalCharacter));
      return;
    }
  }
  text[at] = ArgumentSeparator;
  int32_t depth = 0;
  for (size_t k = at; k-- > 0;) {
    if (text[k] == ')') ++depth;
    if (text[k] != '(') continue;
    if (depth > 0) {
      --depth;
      continue;
    }
    text.insert(k + 1, std::to_string(subCode) + ArgumentSeparator);
    text.insert(k, 1, kRelationalMark);
    return;
  }
  BooleanOperatorError();
}

// " AND " or " OR " at 0-based `at` (`length` characters) joins the operand
// before it and the group after it.
void WrapBoolean(std::string& text, size_t at, size_t length, int32_t subCode) {
  const size_t leftStart = GroupStartBefore(text, at);
  size_t rightStart = 0, rightEnd = 0;
  if (leftStart == std::string::npos || !GroupAfter(text, at + length, rightStart, rightEnd)) {
    BooleanOperatorError();
    return;
  }
  const std::string left = text.substr(leftStart, at - leftStart);
  const std::string right = text.substr(rightStart, rightEnd - rightStart);
  const std::string joined =
      "(" + std::string(1, kRelationalMark) + "(" + std::to_string(subCode) + ArgumentSeparator + left +
      ArgumentSeparator + right + "))";
  text.replace(leftStart, rightEnd - leftStart, joined);
}

size_t FindInUpperCase(const std::string& text, std::string_view word) {
  return UpperCase(text).find(word);
}

// The statements of one THEN or ELSE part: a single statement, which may be a
// CALL that makes only one.
TEquationRec* CompileBranch(std::string text, const TStatementPlace& place) {
  text = Trim(text);
  TEquationRec* const before = CurrentEquation;
  TIfBranchPair* const pending = RoutineCompile.PendingIfPair;
  RoutineCompile.PendingIfPair = nullptr;
  if (StartsWithNoCase(text, "CALL ")) {
    CompileCallStatement(text);
  } else if (!text.empty()) {
    CompileEquationText(text, place.fromChar, place.toChar, place.line, false);
  }
  RoutineCompile.PendingIfPair = pending;
  if (ErrorNumber != 0) return nullptr;
  TEquationRec* const made = CurrentEquation != before ? CurrentEquation : nullptr;
  // A branch is one statement: a CALL of several outputs must stand on its own line.
  if (made && before && before->Next != made) {
    RaiseError(kErrIfSyntax);
    return nullptr;
  }
  return made;
}

}  // namespace

void ResetRoutineCompileState(bool header) {
  TRoutineCompileState& s = RoutineCompile;
  s.RepeatCount = 0;
  s.RepeatStack.clear();
  if (!header) {
    s.IfBlockCount = 0;
    s.IfBlockStack.clear();
    s.PendingIfPair = nullptr;
    s.LastIfCondition = nullptr;
    s.InternalStatement = false;
  }
}

void CompileRoutineStatement(std::string& text, int32_t fromChar, int32_t toChar, int32_t line) {
  const TStatementPlace place{fromChar, toChar, line};
  RewriteRepeatUntil(text);
  if (ErrorNumber != 0) return;
  CompileLabelPrefix(text, place);
  if (ErrorNumber != 0 || text.empty()) return;
  CompileIfStatementAt(text, place);
}

bool PrepareRoutineStatement(std::string& text, bool isCondition) {
  if (StartsWithNoCase(text, "GOTO ")) {
    CompileGoto(text);
    return true;
  }
  if (!isCondition) CheckAssignmentOperator(text);
  if (ErrorNumber != 0) return true;
  TakeLabel(text);
  if (ErrorNumber != 0 || text.empty()) return true;
  if (!isCondition) CheckLeftSide(text);
  return ErrorNumber != 0;
}

void CompileLabelStatement(int32_t label) {
  std::string text = std::to_string(label) + ":";
  const bool internal = RoutineCompile.InternalStatement;
  RoutineCompile.InternalStatement = true;
  CompileIfStatementAt(text, {CurrentFromChar, CurrentToChar, CurrentLineNumber});
  RoutineCompile.InternalStatement = internal;
}

void LinkIfBranches(TIfBranchPair*& pair) {
  if (!pair || ErrorNumber != 0) {
    pair = nullptr;
    return;
  }
  // No statement was made after the IF yet: it stays pending.
  TEquationRec* const next = CurrentEquation;
  if (!next || next == pair->WhenTrue || next == pair->WhenFalse) return;
  if (!pair->WhenFalse) pair->WhenFalse = next;
  pair->After = next;
  pair = nullptr;
}

namespace {

void CompileIfStatementAt(std::string& text, const TStatementPlace& place) {
  TRoutineCompileState& s = RoutineCompile;
  const std::string upper = UpperCase(text);
  auto startsIf = [&](std::string_view word) {
    return upper.size() > word.size() && upper.compare(0, word.size(), word) == 0 &&
           (upper[word.size()] == ' ' || upper[word.size()] == '(');
  };
  const bool negated = startsIf("IFNOT");
  const bool isIf = negated || startsIf("IF");
  if (!isIf) {
    CompileEquationText(text, place.fromChar, place.toChar, place.line, false);
    LinkIfBranches(s.PendingIfPair);
    return;
  }
  const size_t conditionStart = negated ? 5 : 2;
  const size_t then = upper.find("THEN ", conditionStart);
  if (then == std::string::npos || then == 0 || (upper[then - 1] != ' ' && upper[then - 1] != ')')) {
    RaiseError(kErrThenMissing);
    return;
  }
  std::string condition = WrapCondition(text.substr(conditionStart, then - conditionStart));
  TIfBranchPair* const previous = s.PendingIfPair;
  auto pair = std::make_unique<TIfBranchPair>();
  TranslateCondition(condition, negated);
  if (ErrorNumber != 0) return;
  TEquationRec* const before = CurrentEquation;
  CompileEquationText(condition, place.fromChar, place.toChar, place.line, true);
  if (ErrorNumber != 0) return;
  if (!CurrentEquation || CurrentEquation == before) {
    RaiseError(kErrIfSyntax);
    return;
  }
  TEquationRec* const condEq = CurrentEquation;
  s.LastIfCondition = condEq;
  TIfBranchPair* linked = previous;
  LinkIfBranches(linked);
  condEq->OwnSide().IfBranch = std::move(pair);
  TIfBranchPair* const current = condEq->Side().IfBranch.get();
  s.PendingIfPair = current;

  std::string thenPart = text.substr(then + 5);
  std::string elsePart;
  const size_t elseAt = UpperCase(thenPart).find(" ELSE ");
  s.IfHadElse = elseAt != std::string::npos;
  if (s.IfHadElse) {
    elsePart = thenPart.substr(elseAt + 6);
    thenPart.resize(elseAt);
  }
  current->WhenTrue = CompileBranch(thenPart, place);
  if (ErrorNumber != 0) return;
  if (!current->WhenTrue) {
    RaiseError(kErrIfSyntax);
    return;
  }
  if (s.IfHadElse) {
    current->WhenFalse = CompileBranch(elsePart, place);
    if (ErrorNumber != 0) return;
    if (!current->WhenFalse) {
      RaiseError(kErrIfSyntax);
      return;
    }
  }
  RecaseKeyword(text, negated ? "IFNOT" : "IF");
  RecaseKeyword(text, "THEN");
  if (s.IfHadElse) RecaseKeyword(text, "ELSE");
}

}  // namespace

void TranslateCondition(std::string& text, bool negated) {
  const std::string condition = text;
  auto replaceAll = [&](std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  replaceAll("=<", "<=");
  replaceAll("=>", ">=");
  // A state given by name in a property function (h=..., T=...) is no
  // comparison, nor is any sign or word inside a quoted string. The blanks are
  // still in the text: ", T = a" is such a state too.
  for (size_t i = 7; i < text.size(); ++i) {
    if (text[i] != '=') continue;
    size_t letter = i;
    while (letter > 0 && text[letter - 1] == ' ') --letter;
    if (letter < 2 || !InSet("BDHPRSTUVWX", UpCaseChar(text[letter - 1]))) continue;
    size_t separator = letter - 1;
    while (separator > 0 && text[separator - 1] == ' ') --separator;
    if (separator > 0 && text[separator - 1] == ArgumentSeparator) text[i] = kProtectedEqual;
  }
  static constexpr std::string_view kQuotedSigns = "=<> ";
  static constexpr std::string_view kQuotedMarks = "\x02\x03\x04\x06";
  bool quoted = false;
  for (char& c : text) {
    if (c == '\'') quoted = !quoted;
    const size_t sign = quoted ? kQuotedSigns.find(c) : std::string_view::npos;
    if (sign != std::string_view::npos) c = kQuotedMarks[sign];
  }
  struct TOperator {
    std::string_view text;
    int32_t code, negatedCode;
  };
  static constexpr TOperator kComparisons[] = {
      {"<=", rcLessEqual, rcGreater}, {">=", rcGreaterEqual, rcLess}, {"<>", rcNotEqual, rcEqual},
      {"<", rcLess, rcGreaterEqual},  {">", rcGreater, rcLessEqual},  {"=", rcEqual, rcNotEqual},
  };
  while (ErrorNumber == 0) {
    bool found = false;
    for (const TOperator& op : kComparisons) {
      const size_t at = text.find(op.text);
      if (at == std::string::npos) continue;
      if (op.text.size() == 2) text[at + 1] = ' ';
      WrapComparison(text, at, negated ? op.negatedCode : op.code, condition);
      found = true;
      break;
    }
    if (found) continue;
    size_t at = FindInUpperCase(text, " AND ");
    size_t length = 5;
    int32_t code = negated ? rcOr : rcAnd;
    if (at == std::string::npos) {
      at = FindInUpperCase(text, " OR ");
      length = 4;
      code = negated ? rcAnd : rcOr;
    }
    if (at == std::string::npos) break;
    WrapBoolean(text, at, length, code);
  }
  for (char& c : text) {
    const size_t mark = kQuotedMarks.find(c);
    if (mark != std::string_view::npos) c = kQuotedSigns[mark];
  }
  text += "=0";
}

}  // namespace ombrel

#include "compiler/DuplicateLoops.h"

#include <string_view>

#include "compiler/TextMatching.h"
#include "compiler/CompileProgress.h"
#include "compiler/CompileStatement.h"
#include "compiler/DuplicateTemplates.h"
#include "compiler/IfBlocks.h"
#include "compiler/RoutineStatements.h"
#include "compiler/Names.h"
#include "compiler/SourceReader.h"
#include "compiler/StatementText.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"

namespace ombrel {

std::vector<std::unique_ptr<TDuplicateRec>> DuplicateList;
TDuplicateRec* CurrentDuplicate = nullptr;
bool InnerDuplicateClosed = false;
bool DuplicateWarningShown = false;

namespace {

constexpr size_t kDuplicateWordLength = 9;  // "DUPLICATE"
constexpr const char* kInnerLoopLine = "DUPLICATE";

void RaiseSyntaxError() { RaiseError(kErrDuplicateSyntax, std::string(1, ArgumentSeparator)); }

// The index must be a name and no index of an enclosing loop.
void CheckDuplicateIndexName(const std::string& name) {
  CheckVariableName(name);
  if (ErrorNumber != 0) return;
  if (IsDuplicateIndex(UpperCase(CutTo(name, kNameCapacity))))
    RaiseError(kErrDuplicateIndexInUse, name, name, "Duplicate statement");
}

void OpenLoop(const std::string& line) {
  if (CurrentFuncProc != 0 && !LoadingLibrary && Preferences.DisplayWarnings && !DuplicateWarningShown) {
    ShowAlert(GetMessageText(kMsgDuplicateInRoutine), akWarningOK, false);
    DuplicateWarningShown = true;
  }
  RecaseKeyword(line, "Duplicate");
  std::string rest = line.substr(kDuplicateWordLength);
  std::erase(rest, ' ');
  const size_t equals = rest.find('=');
  if (equals == std::string::npos) {
    RaiseSyntaxError();
    return;
  }
  const std::string index = rest.substr(0, equals);
  if (index.empty()) {
    RaiseSyntaxError();
    return;
  }
  CheckDuplicateIndexName(index);
  if (ErrorNumber != 0) return;
  auto loop = std::make_unique<TDuplicateRec>();
  loop->FromChar = CurrentFromChar;
  loop->ToChar = CurrentToChar;
  loop->Line = CurrentLineNumber;
  loop->IndexName = CutTo(index, kNameCapacity);
  const std::string bounds = rest.substr(equals + 1);
  const size_t split = bounds.find(ArgumentSeparator);
  if (split == std::string::npos) {
    RaiseSyntaxError();
    return;
  }
  loop->LowerText = CutTo(bounds.substr(0, split), kShortStringCapacity);
  loop->UpperText = CutTo(bounds.substr(split + 1), kShortStringCapacity);
  if (!DuplicateList.empty()) {
    if (InnerDuplicateClosed) {
      ErrorHelpContext = kHelpLimitCommand;
      RaiseError(kErrDuplicateNested);
      return;
    }
    TDuplicateRec* outer = DuplicateList.back().get();
    outer->Inner = loop.get();
    loop->Parent = outer;
    outer->Lines.push_back({kInnerLoopLine, CurrentFromChar, CurrentToChar, CurrentLineNumber});
  } else {
    InnerDuplicateClosed = false;
  }
  CurrentDuplicate = loop.get();
  DuplicateList.push_back(std::move(loop));
}

// Puts the current values of the loops' indices into `text`; true when no
// loop has gone past its first value.
bool SubstituteDuplicateIndices(std::string& text) {
  bool firstIteration = true;
  // Kept from call to call: every copy of every body line comes here. The
  // values put in are digits, so it stays the upper case of `text`.
  thread_local std::string upper;
  upper.assign(text);
  for (char& c : upper) c = UpCaseChar(c);
  for (const auto& loop : DuplicateList) {
    if (loop->CurrentValue > loop->LowerValue) firstIteration = false;
    loop->Substituted = 0;
    const std::string name = UpperCase(loop->IndexName);
    if (name.empty()) continue;
    const std::string value = std::to_string(loop->CurrentValue);
    for (size_t at = upper.find(name); at != std::string::npos; at = upper.find(name, at)) {
      if (!IsWholeWordAt(name, upper, static_cast<int32_t>(at) + 1, DelimiterSet)) {
        at += name.size();
        continue;
      }
      text.replace(at, name.size(), value);
      upper.replace(at, name.size(), value);
      loop->Substituted = 1;
      at += value.size();
    }
  }
  return firstIteration;
}

int32_t EvaluateDuplicateBound(const std::string& boundText) {
  std::string text = boundText;
  SubstituteDuplicateIndices(text);
  const int32_t value = EvaluateLimitText(text, "Duplicate");
  if (ErrorNumber == kErrLimitUnknown) {
    SetMessageParam(1, "DUPLICATE");
    ErrorHelpContext = kHelpLimitCommand;
    return -1;
  }
  return value;
}

// The body line as written, compiled apart from every chain, with copies of
// the loop records: what the Formatted Equations window shows of the loop.
void AttachTemplate(TEquationRec& eq, const TDuplicateLineRec& line) {
  std::string text = line.Text;
  // A CALL stands for several statements: none of them is the line as written.
  if (StartsWithKeyword(TrimLeft(text), "CALL")) return;
  DetachedCompile = true;
  DetachedEquation = nullptr;
  CompileStatement(text, line.FromChar, line.ToChar, line.Line);
  DetachedCompile = false;
  TEquationRec* compiled = DetachedEquation;
  DetachedEquation = nullptr;
  CurrentEquation = &eq;
  if (!compiled) return;
  auto record = std::make_unique<TDuplicateTemplateRec>();
  record->Equation = compiled;
  std::unique_ptr<TDuplicateLoopCopy>* tail = &record->Loops;
  for (const auto& loop : DuplicateList) {
    *tail = std::make_unique<TDuplicateLoopCopy>();
    (*tail)->IndexName = loop->IndexName;
    (*tail)->LowerText = loop->LowerText;
    (*tail)->UpperText = loop->UpperText;
    (*tail)->Substituted = loop->Substituted;
    tail = &(*tail)->Next;
  }
  eq.OwnSide().DuplicateTemplate = std::move(record);
}

// One substituted body line through the compile path of the reader; true
// when the block-IF rewriting took it.
bool CompileBodyLine(const TDuplicateLineRec& line, std::string& text, bool firstIteration) {
  if (CurrentFuncProc != 0) {
    const bool handled = RewriteIfBlock(text);
    if (ErrorNumber != 0) return handled;
    if (handled) {
      if (!firstIteration) {
        if (RoutineCompile.LastIfCondition) RoutineCompile.LastIfCondition->DuplicateCopy = 1;
        if (CurrentEquation) CurrentEquation->DuplicateCopy = 1;
      }
      return true;
    }
  }
  Compiling.Update(line.Line);
  TEquationRec* const before = CurrentEquation;
  const std::string written = text;
  CompileDuplicateBodyLine(line, text);
  TEquationRec* eq = CurrentEquation;
  if (!eq || eq == before) return false;
  eq->FromChar = line.FromChar;
  eq->ToChar = line.ToChar + 1;
  eq->Line = line.Line;
  if (ErrorNumber != 0) return false;
  // In complex mode the real half keeps the copy mark when the imaginary
  // half becomes the current equation.
  eq->DuplicateCopy = 1;
  SettleCompiledStatement(written, before, line.FromChar, line.ToChar, false);
  return false;
}

void ExpandDuplicate(TDuplicateRec* loop);

void ExpandBody(TDuplicateRec& loop) {
  for (const TDuplicateLineRec& line : loop.Lines) {
    if (ErrorNumber != 0 || AbortRequested) return;
    if (Trim(line.Text).empty()) continue;
    if (line.Text == kInnerLoopLine) {
      ExpandDuplicate(loop.Inner);
      if (loop.Inner) loop.Inner->CurrentValue = loop.Inner->LowerValue;
      continue;
    }
    std::string text = line.Text;
    // The body line is the current place while it compiles: a failure is
    // shown there, not at the END that expands the loop.
    CurrentFromChar = line.FromChar;
    CurrentToChar = line.ToChar;
    CurrentLineNumber = line.Line;
    const bool firstIteration = SubstituteDuplicateIndices(text);
    TEquationRec* const before = CurrentEquation;
    const bool takenByIf = CompileBodyLine(line, text, firstIteration);
    TEquationRec* eq = CurrentEquation;
    if (takenByIf) continue;
    if (ErrorNumber == 0 && !AbortRequested && eq && eq != before) {
      eq->DuplicateCopy = 1;
      if (eq->HasSide()) eq->OwnSide().DuplicateTemplate.reset();
      if (firstIteration) AttachTemplate(*eq, line);
    } else {
      CurrentFromChar = line.FromChar;
      CurrentToChar = line.ToChar;
    }
  }
}

void ExpandDuplicate(TDuplicateRec* loop) {
  if (!loop) return;
  auto failAtHeader = [&] {
    CurrentLineNumber = loop->Line;
    CurrentFromChar = loop->FromChar;
    CurrentToChar = loop->ToChar;
  };
  const int32_t lower = EvaluateDuplicateBound(loop->LowerText);
  loop->LowerValue = lower;
  if (ErrorNumber != 0) return failAtHeader();
  const int32_t upper = EvaluateDuplicateBound(loop->UpperText);
  if (ErrorNumber != 0) return failAtHeader();
  // A loop without a line compiles nothing, however far its index runs.
  if (loop->Lines.empty()) return;
  for (int64_t i = static_cast<int64_t>(lower) - 1; i < upper && ErrorNumber == 0 && !AbortRequested;) {
    ++i;
    PollUserBreak();
    loop->CurrentValue = static_cast<int32_t>(i);
    ExpandBody(*loop);
  }
}

}  // namespace

bool DuplicateLoopOpen() { return CurrentDuplicate != nullptr; }

bool IsDuplicateIndex(const std::string& upperName) {
  for (const auto& loop : DuplicateList) {
    if (UpperCase(loop->IndexName) == upperName) return true;
  }
  return false;
}

void DisposeDuplicates() {
  ForgetDuplicateTemplates();
  CurrentDuplicate = nullptr;
  DuplicateList.clear();
}

bool ProcessDuplicateLine(std::string& statement) {
  const std::string line = Trim(statement);
  const std::string upper = UpperCase(line);
  if (StartsWithKeyword(upper, "DUPLICATE")) {
    OpenLoop(line);
    return true;
  }
  if (!CurrentDuplicate) return false;
  if (upper.compare(0, 3, "END") == 0 && upper != "ENDIF") {
    RecaseKeyword(line, "END");
    InnerDuplicateClosed = true;
    CurrentDuplicate = CurrentDuplicate->Parent;
    if (!CurrentDuplicate) {
      // The loop records are freed even when the expansion stops at an error.
      const int32_t fromChar = CurrentFromChar, toChar = CurrentToChar, endLine = CurrentLineNumber;
      ForgetDuplicateTemplates();
      ExpandDuplicate(DuplicateList.empty() ? nullptr : DuplicateList.front().get());
      DisposeDuplicates();
      if (ErrorNumber == 0) {
        CurrentFromChar = fromChar;
        CurrentToChar = toChar;
        CurrentLineNumber = endLine;
      }
    }
    return true;
  }
  CurrentDuplicate->Lines.push_back({statement, CurrentFromChar, CurrentToChar, CurrentLineNumber});
  return true;
}

}  // namespace ombrel

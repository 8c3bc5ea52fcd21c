#include "compiler/CompileStatement.h"

#include <string_view>

#include "compiler/TextMatching.h"
#include "compiler/Operands.h"
#include "compiler/RoutineCalls.h"
#include "compiler/RoutineStatements.h"
#include "compiler/StatementText.h"
#include "compiler/SyntaxCheck.h"
#include "compiler/Translator.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"

namespace ombrel {

namespace {

constexpr unsigned char kFirstMark = 192;
constexpr unsigned char kFirstOpcodeMark = 194;

// The translator reads the characters 192 and 193 as the unary minus and the
// end mark, and 194 to 255 as opcodes where an operand may begin (after a
// delimiter, or after a comparison sign that a rewrite turns into one); typed
// into the text they would compile into code that no operator takes. Outside
// quotes they are refused as what they are: no letters a name may begin with.
bool RefuseOperatorMarks(const std::string& line) {
  bool quoted = false;
  char before = ' ';
  for (char c : line) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\'') quoted = !quoted;
    const bool mark =
        u >= kFirstMark && (u < kFirstOpcodeMark || IsDelimiter(before) || before == '<' || before == '>');
    if (!quoted && mark) {
      ErrorHelpContext = kHelpVariableNames;
      RaiseError(kErrIllegalName, std::string(1, c));
      return true;
    }
    before = c;
  }
  return false;
}

// The calculator's line: compiled into Main as a record of its own, so that
// Main's chain, counts, last equation and solution state stay as they were.
void CompileSingleStatement(std::string& line, int32_t fromChar, int32_t toChar, int32_t lineNumber) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) {
    RaiseError(kErrStackError);
    return;
  }
  CurrentProgramUnit = main;
  CurrentFuncProc = 0;
  CurrentModule = 0;
  TEquationRec* const last = main->LastEquation;
  const bool solved = SolutionValid;
  const bool detached = DetachedCompile;
  DetachedCompile = true;
  DetachedEquation = nullptr;
  ClearStatementState();
  line = TrimLeft(line);
  // Never the CALL road: a call expands into the model's equations.
  if (!RefuseOperatorMarks(line)) CompileEquationText(line, fromChar, toChar, lineNumber, false);
  DetachedCompile = detached;
  main->LastEquation = last;
  SolutionValid = solved;
}

}  // namespace

void ClearStatementState() {
  FreePendingPieces();
  PendingUserCall.reset();
  StatementStrings.clear();
  CallRangesAllowed = false;
  FunctionRangesAllowed = false;
  AtSignNamesAllowed = false;
  RewriteOffset = 0;
  StringOutputFlag = false;
}

void CompileStatement(std::string& line, int32_t fromChar, int32_t toChar, int32_t lineNumber,
                      TEquationTranslation* translation) {
  if (SingleStatementMode) {
    CompileSingleStatement(line, fromChar, toChar, lineNumber);
    return;
  }
  CallRangesAllowed = false;
  FunctionRangesAllowed = false;
  line = TrimLeft(line);
  if (RefuseOperatorMarks(line)) return;
  if (line.size() >= 5 && SameTextNoCase(std::string_view(line).substr(0, 5), "CALL ")) {
    CompileCallStatement(line);
  } else if (CurrentFuncProc == 0) {
    CompileEquationText(line, fromChar, toChar, lineNumber, false, translation);
  } else {
    CompileRoutineStatement(line, fromChar, toChar, lineNumber);
  }
}

void CompileEquationText(std::string& text, int32_t fromChar, int32_t toChar, int32_t lineNumber,
                         bool isCondition, TEquationTranslation* translation) {
  PendingUserCall.reset();
  FreePendingPieces();
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) {
    RaiseError(kErrStackError);
    return;
  }
  // A record compiled apart from every chain is not where the next one links.
  if (!(CurrentEquation && CurrentEquation == DetachedEquation)) unit->LastEquation = CurrentEquation;
  ClearError();
  RewriteOffset = 0;
  CurrentFromChar = fromChar;
  CurrentToChar = toChar;
  RemoveStatementBlanks(text);
  if (ErrorNumber != 0 || text.empty()) return;
  if (CurrentFuncProc == 0 && !DetachedCompile) ++unit->EquationCount;
  const TEquationRec* before = CurrentEquation;
  const bool reused = NewEquation(text, lineNumber);
  TEquationRec* eq = CurrentEquation;
  // A record that could not be made leaves CurrentEquation as it was.
  if (!eq || eq == before) return;
  if (!reused) {
    TFuncProcRec* routine = FuncProcAt(CurrentFuncProc);
    if (routine && CheckOnlyCompile) routine->ResultAssigned = 1;
    eq->Text = text;
    const bool complete = routine && PrepareRoutineStatement(text, isCondition);
    if (!complete && ErrorNumber == 0 && !text.empty() && !(translation && translation->Replace(*eq, text))) {
      std::string work = text;
      CheckStatementSyntax(work);
      if (ErrorNumber == 0) TranslateToPostfix(work);
      if (ErrorNumber == 0 && translation) translation->Translated(*eq, text);
    }
  }
  if (ErrorNumber != 0) eq->LeftOutFlag = 0;
  SettleConstantEquation();
}

}  // namespace ombrel

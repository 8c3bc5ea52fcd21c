/*
 * Turns calls of user routines and external procedures into text and argument lists that the
 * ordinary equation compiler can finish. A function call in an expression is rewritten in place,
 * while a CALL statement becomes one generated assignment per output, each sent through
 * CompileEquationText. Both count arguments in two ways, with a range such as X[1..3] taken as its
 * elements or as one word, so a call can match its routine either way. The stages that return bool
 * answer whether the name was theirs, not whether the call succeeded, so ErrorNumber must be
 * tested after each one.
 */
#include "compiler/RoutineCalls.h"

#include <string_view>
#include <vector>

#include "compiler/ArgumentRanges.h"
#include "compiler/BuiltinCalls.h"
#include "compiler/TextMatching.h"
#include "compiler/CompileStatement.h"
#include "compiler/ModuleCalls.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "compiler/RoutineStatements.h"
#include "compiler/SourceReader.h"
#include "compiler/StatementText.h"
#include "compiler/SyntaxCheck.h"
#include "compiler/Translator.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/Preferences.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "evaluator/externals/ExternalRoutines.h"

namespace ombrel {

// Raised around each output statement of an external procedure call and lowered straight after,
// also when that output could not be made.
bool CompilingExternalProcedureCall = false;

namespace {


// The routine of that name that stands in the text being read. A record left
// from an earlier compile is not called: its routine may have been deleted or
// its header changed further down.
int32_t FindRoutine(const std::string& upperName) {
  // Slots count from 1, which leaves 0 free to mean that there is no such routine.
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    const TFuncProcRec* routine = FuncProcAt(k);
    if (!routine || routine->UpperName != upperName) continue;
    // The first record with the name decides: if it does not stand in the text, the search ends
    // with 0 and later slots are not tried.
    return routine->StandsInText() ? k : 0;
  }
  return 0;
}

// The 0-based position of the first ":" outside quotes and brackets; npos for none.
size_t FindCallColon(const std::string& text) {
  // In ('a:b',x:y) the colon at position 3 is inside quotes, so the result is 8. The callers cut
  // the inputs and outputs apart at this position.
  bool quoted = false;
  int32_t brackets = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '[') ++brackets;
    if (c == ']') --brackets;
    if (c == ':' && brackets == 0) return i;
  }
  return std::string::npos;
}

// The list of routine `slot` among the call lists of `eq`.
TArgListRec* RoutineCallList(TEquationRec* eq, int32_t slot) {
  if (!eq) return nullptr;
  // Kind holds the slot for user routines. The external procedures' lists are made with -1 and so
  // cannot match a slot.
  for (TArgListRec* list = eq->Side().CallList.get(); list; list = list->Next.get()) {
    if (list->Kind == slot) return list;
  }
  return nullptr;
}

// CALL ERROR(...) and CALL WARNING(...) of a routine: the built-in function's
// value assigned to a name of its own.
void CompileErrorStatement(const std::string& upperName, const std::string& arguments) {
  if (CurrentFuncProc == 0) {
    ErrorHelpContext = kHelpErrorStatement;
    RaiseError(kErrErrorOutsideRoutine);
    return;
  }
  // CALL ERROR('x',3) is compiled as ERROR:=ERROR('x',3).
  std::string statement = upperName + ":=" + upperName + arguments;
  CallRangesAllowed = true;
  CompileEquationText(statement, CurrentFromChar, CurrentToChar, CurrentLineNumber, false);
  LinkIfBranches(RoutineCompile.PendingIfPair);
}

}  // namespace

// False leaves the name to the other stages of the resolver. True means the name was dealt with
// here, either rewritten or refused with ErrorNumber set.
bool CompileUserFunctionCall(TNameFrame& frame) {
  TFuncProcRec* own = FuncProcAt(CurrentFuncProc);
  // This comes before the test for a call because a function sets its result by its bare name,
  // without parentheses.
  if (own && frame.UpperName == own->UpperName) own->ResultAssigned = 1;
  if (!frame.IsCall) return false;
  const int32_t slot = FindRoutine(frame.UpperName);
  if (slot == 0) return false;
  TFuncProcRec* routine = FuncProcAt(slot);
  // A routine may not call itself: its own name with an argument list is accepted only at the very
  // start of the statement.
  if (slot == CurrentFuncProc) {
    // On the left side the name is the routine's own result.
    if (frame.Start <= 2) return false;
    RaiseError(kErrRecursion);
    return true;
  }
  if (!routine->WasCalled || Preferences.ComplexMode) {
    routine->WasCalled = 1;
    MarkStatementForRecompile();
  }
  TArgListRec* list = NewArgList(slot, routine->Name, PendingUserCall);
  if (!list) return true;
  FunctionRangesAllowed = true;
  TArgumentScan scan;
  ScanArgumentList(frame.Text, frame.End + 1, false, list, scan);
  if (ErrorNumber != 0) return true;
  list->InputCount = static_cast<int32_t>(list->Words.size());
  const int32_t headerArguments = routine->HeaderArgList ? routine->HeaderArgList->ArgumentCount : 0;
  // An error needs both counts to disagree, so a call may fit by its parameters or by the header's
  // expanded arguments. Procedures are exempt because their generated calls carry the output
  // number as an extra argument; CompileProcedureCall has already checked their counts.
  if (!routine->IsProcedure() && scan.Count != routine->ParameterCount && list->ArgumentCount != headerArguments) {
    RaiseError(kErrFunctionArguments);
    return true;
  }
  RecaseName(frame.Name, routine->Name, EquationTextPosition(frame.Start), rkFunction);
  // name(a, b) becomes (a, b, slot) followed by the opcode character.
  std::string& text = frame.Text;
  // The edits run from right to left so that scan.Close stays valid. With slot 3, F(a,b) has Close
  // = 6: the opcode goes in after the ")", then ",3" before it, and the name is cut last, leaving
  // (a,b,3) and the opcode.
  text.insert(static_cast<size_t>(scan.Close), 1, static_cast<char>(opUserFunction));
  text.insert(static_cast<size_t>(scan.Close - 1), ArgumentSeparatorText() + IntegerText(slot));
  ReplaceStatementText(text, frame.Start, frame.End - frame.Start + 1, "");
  // The name is gone, so the position steps back to just before the "(" that took its place; the
  // arguments behind it are still plain names.
  frame.Position = frame.Start - 1;
  return true;
}

void CompileCallStatement(std::string& text) {
  RecaseKeyword(text, "CALL");
  // Drops CALL and the one character after it, so the statement must be at least five characters
  // long.
  std::string rest = text.substr(5);
  // The start of the statement is kept across the removal of blanks, because the recasing and the
  // generated statements below still refer to it.
  const int32_t from = CurrentFromChar;
  RemoveStatementBlanks(rest);
  CurrentFromChar = from;
  if (ErrorNumber != 0) return;
  const size_t open = rest.find('(');
  if (open == std::string::npos || open == 0) {
    ErrorHelpContext = kHelpProcedures;
    RaiseError(kErrMissingFunction);
    return;
  }
  const std::string name = rest.substr(0, open);
  const std::string upperName = UpperCase(name);
  const std::string arguments = rest.substr(open);
  // The order sets which name wins: a procedure in the text, then a Module, then an external
  // procedure, and last the built-in ERROR and WARNING. A user procedure named ERROR therefore
  // hides the built-in one.
  bool recognised = CompileProcedureCall(name, arguments);
  if (ErrorNumber != 0) return;
  if (!recognised) {
    // Inside a routine or a Module the call is left to run time; in the main program it is
    // compiled directly.
    const bool runTime = CurrentFuncProc != 0 || CurrentProgramUnit != MainProgramUnit();
    recognised = runTime ? CompileModuleCallAtRunTime(name, arguments) : CompileModuleCall(name, arguments);
  }
  if (ErrorNumber != 0) return;
  if (!recognised) recognised = CompileExternalProcedureCall(name, arguments);
  if (ErrorNumber != 0) return;
  if (!recognised && (upperName == "ERROR" || upperName == "WARNING")) {
    CompileErrorStatement(upperName, arguments);
    return;
  }
  if (!recognised) {
    ErrorHelpContext = kHelpProcedures;
    RaiseError(kErrMissingFunction);
  }
}

bool CompileProcedureCall(const std::string& name, const std::string& arguments) {
  const int32_t slot = FindRoutine(UpperCase(CutTo(name, kNameCapacity)));
  TFuncProcRec* routine = FuncProcAt(slot);
  if (!routine) return false;
  TCallCounts counts;
  // With no list given, this pass only counts; the words are collected from the output statements
  // below.
  ScanCallArguments(arguments, 0, 0, nullptr, counts);
  if (ErrorNumber != 0) return true;
  // For (A[1..3],b:c) Inputs is 4 and InputWords is 2. Agreement with either of the routine's
  // counts is enough, and the outputs follow the same rule.
  const bool inputsDiffer = routine->ParameterCount != counts.Inputs && routine->InputWordCount != counts.InputWords;
  const bool outputsDiffer = routine->OutputCount != counts.Outputs && routine->OutputWordCount != counts.OutputWords;
  if (inputsDiffer || outputsDiffer) {
    ErrorHelpContext = kHelpProcedures;
    RaiseError(kErrCallCounts);
    return true;
  }
  const size_t colon = FindCallColon(arguments);
  if (colon == std::string::npos) {
    ErrorHelpContext = kHelpProcedures;
    RaiseError(kErrColonMissing);
    return true;
  }
  // Leaves out the opening parenthesis. The outputs keep the closing one, which NextArgumentName
  // takes as the end of the last name.
  const std::string inputs = arguments.substr(1, colon - 1);
  std::string outputs = arguments.substr(colon + 1);
  TArgumentNames names;
  std::vector<TEquationRec*> made;
  TArgListRec* first = nullptr;
  // CALL P(a,b:x,y) in the main program gives x=P(a,b,1) and y=P(a,b,2); the last argument tells
  // the routine which output is wanted.
  for (int32_t k = 1; k <= routine->OutputCount && ErrorNumber == 0; ++k) {
    int32_t word = 0;
    TEquationRec* const eq = CompileCallOutput(names, outputs, name, inputs, k, word);
    if (!eq) break;
    MarkStatementForRecompile();
    eq->SingleSolveAllowed = 0;
    eq->ComplexHalf = 2;
    if (ErrorNumber != 0) break;
    if (k == 1) {
      // The first output's list already holds the input words, and the loop adds the word of each
      // output to it in order.
      first = RoutineCallList(eq, slot);
      if (!first) {
        RaiseError(kErrSyntax);
        break;
      }
      LinkIfBranches(RoutineCompile.PendingIfPair);
    }
    AddArgWord(first, word);
    made.push_back(eq);
  }
  RecaseName(name, routine->Name, CurrentFromChar, rkFunction);
  if (ErrorNumber != 0 || !first) return true;
  // Every output statement's list carries the words of all inputs and outputs.
  const int32_t outputCount = static_cast<int32_t>(made.size());
  first->OutputCount = outputCount;
  // Starts at 1 because made[0] owns the list being copied. The copy has to wait until the loop
  // above has added the last output word.
  for (size_t j = 1; j < made.size(); ++j) {
    TArgListRec* list = RoutineCallList(made[j], slot);
    if (!list) {
      RaiseError(kErrSyntax);
      return true;
    }
    list->Words = first->Words;
    list->Capacity = first->Capacity;
    list->ArgumentCount = first->ArgumentCount;
    list->WordsPerArgument = first->WordsPerArgument;
    list->OutputCount = outputCount;
  }
  return true;
}

// Takes the next output off `names` and `outputs` and compiles its assignment; `word` returns that
// output's argument word. The result is null after an error in the name or when no new equation
// came about.
TEquationRec* CompileCallOutput(TArgumentNames& names, std::string& outputs, const std::string& name,
                                const std::string& inputs, int32_t k, int32_t& word) {
  std::string output;
  NextArgumentName(names, output, kNameCapacity, word, outputs);
  if (ErrorNumber != 0) return nullptr;
  // Must be set before the statement is compiled and cleared after it, so that it applies to this
  // one output.
  StringOutputFlag = !output.empty() && output.back() == '$';
  const std::string assign = CurrentFuncProc != 0 ? ":=" : "=";
  std::string statement = output + assign + name + "(" + inputs + ArgumentSeparatorText() + std::to_string(k) + ")";
  CallRangesAllowed = true;
  TEquationRec* const before = CurrentEquation;
  CompileEquationText(statement, CurrentFromChar, CurrentToChar, CurrentLineNumber, false);
  StringOutputFlag = false;
  TEquationRec* const eq = CurrentEquation;
  // An unchanged CurrentEquation means that nothing was added. A non-null result does not rule out
  // an error in the statement, so callers test ErrorNumber as well.
  return eq && eq != before ? eq : nullptr;
}

bool CompileExternalProcedureCall(const std::string& name, const std::string& arguments) {
  TExternalProcedureRec* rec = FindExternalProcedureByName(CutTo(name, kNameCapacity));
  if (!rec) return false;
  RecaseName(name, rec->Name, CurrentFromChar, rkExternalRoutine);
  // `head` owns the list until it is hung on the last output equation; an early return frees it.
  std::unique_ptr<TArgListRec> head;
  TArgListRec* list = NewArgList(-1, rec->Name, head);
  if (!list) return true;
  TCallCounts counts;
  ScanCallArguments(arguments, 0, 0, list, counts);
  if (ErrorNumber != 0) return true;
  rec->CallInputs = counts.Inputs;
  rec->CallOutputs = counts.Outputs;
  const size_t colon = FindCallColon(arguments);
  // A colon at position 1, as in (:x), means there is no input at all, which is refused like a
  // missing colon.
  if (colon == std::string::npos || colon < 2) {
    ErrorHelpContext = kHelpProcedures;
    RaiseError(kErrColonMissing);
    return true;
  }
  std::string inputs = arguments.substr(1, colon - 1);
  std::string outputs = arguments.substr(colon + 1);
  // The routine always receives a text first: a blank one unless the call
  // begins with a quoted string or a string variable.
  size_t end = 0;
  while (end < inputs.size() && !InSet(DelimiterSet, inputs[end])) ++end;
  const bool stringFirst = (!inputs.empty() && inputs[0] == '\'') || inputs.substr(0, end).find('$') != std::string::npos;
  int32_t inputCount = counts.Inputs;
  // The added text needs its own word, -2, at the front, so that the words stay in step with the
  // inputs.
  if (!stringFirst) {
    inputs = "' '" + ArgumentSeparatorText() + inputs;
    ++inputCount;
    list->Words.insert(list->Words.begin(), -2);
  }
  // The operands after the inputs: their count, the output count and the number.
  const std::string sep = ArgumentSeparatorText();
  // For CALL E(a,b:x) with Number 4 the inputs become ' ',a,b,3,1,4. CompileCallOutput then adds
  // the output number: x=E(' ',a,b,3,1,4,1).
  inputs += sep + std::to_string(inputCount) + sep + std::to_string(counts.Outputs) + sep + std::to_string(rec->Number);
  TArgumentNames names;
  TEquationRec* last = nullptr;
  for (int32_t k = 1; k <= counts.Outputs && ErrorNumber == 0; ++k) {
    int32_t word = 0;
    CompilingExternalProcedureCall = true;
    TEquationRec* const eq = CompileCallOutput(names, outputs, rec->Name, inputs, k, word);
    CompilingExternalProcedureCall = false;
    if (!eq) break;
    MarkStatementForRecompile();
    eq->SingleSolveAllowed = 0;
    eq->ComplexHalf = 2;
    if (k == 1) LinkIfBranches(RoutineCompile.PendingIfPair);
    last = eq;
  }
  if (ErrorNumber == 0 && last) {
    // Only a call whose outputs all compiled gets its list, placed behind those the last equation
    // already has.
    std::unique_ptr<TArgListRec>* tailLink = &last->OwnSide().CallList;
    while (*tailLink) tailLink = &(*tailLink)->Next;
    *tailLink = std::move(head);
  }
  return true;
}

void NextArgumentName(TArgumentNames& list, std::string& name, size_t maxLength, int32_t& word,
                      std::string& text) {
  // Elements left from a range are handed out before more text is read. Their word is -1, since
  // the first element carried the word for the whole range.
  if (!list.Pending.empty()) {
    name = list.Pending.front();
    list.Pending.erase(list.Pending.begin());
    word = -1;
    return;
  }
  int32_t parens = 0, brackets = 0;
  size_t end = 0;
  for (; end < text.size(); ++end) {
    const char c = text[end];
    if (c == '[') ++brackets;
    if (c == ']') --brackets;
    if (c == '(') ++parens;
    // The text begins after the call's "(", so the first unmatched ")" is the call's own and ends
    // the last argument.
    if (c == ')' && --parens < 0) break;
    if (brackets == 0 && parens == 0 && (c == ArgumentSeparator || c == ':')) break;
  }
  std::string argument = Trim(text.substr(0, end));
  const std::string untaken = text;
  // Also removes the separator; the limit covers a text that ends without one. From "x,y)" the
  // first call takes x and leaves "y)".
  text.erase(0, std::min(end + 1, text.size()));
  word = 0;
  // X[1..3] returns X[1] with the index of the stored range text and keeps X[2] and X[3] in
  // Pending. ScanCallArguments writes the same pattern of words.
  if (argument.find('[') != std::string::npos && argument.find("..") != std::string::npos) {
    ListRangeElements(argument, [&](const std::string& element) { list.Pending.push_back(element); });
    if (ErrorNumber != 0) return;
    word = StoreStringValue(RangeWordText(argument));
    if (list.Pending.empty()) {
      name.clear();
      return;
    }
    name = list.Pending.front();
    list.Pending.erase(list.Pending.begin());
    return;
  }
  // The limit is meant for names; text with an operator or a parenthesis is an expression and is
  // cut to maxLength below instead.
  if (argument.size() > kNameCapacity && untaken.find_first_of("*/+-(^") == std::string::npos) {
    RaiseError(kErrNameTooLong, CutTo(argument, kNameCapacity));
    return;
  }
  name = CutTo(argument, maxLength);
}

void ScanCallArguments(const std::string& text, size_t open, int32_t splitAfter, TArgListRec* list,
                       TCallCounts& counts) {
  counts = TCallCounts{};
  // `count` and `words` hold the separators passed so far, one less than the number of arguments;
  // `finish` adds the missing one and resets both for the outputs.
  int32_t count = 0, words = 0, depth = 0, brackets = 0;
  size_t bracketOpen = 0;
  bool quoted = false, inOutputs = false, rangeArgument = false;
  // A range has added its words at its "]"; any other argument adds word 0.
  auto endArgument = [&] {
    if (list && !rangeArgument) AddArgWord(list, 0);
    rangeArgument = false;
  };
  auto finish = [&](bool outputs) {
    if (outputs) {
      counts.Outputs = count + 1;
      counts.OutputWords = words + 1;
    } else {
      counts.Inputs = count + 1;
      counts.InputWords = words + 1;
    }
    count = words = 0;
  };
  bool closed = false;
  for (size_t i = open; i < text.size() && ErrorNumber == 0; ++i) {
    const char c = text[i];
    if (c == '\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) {
        endArgument();
        closed = true;
        break;
      }
    } else if (c == '[') {
      // Only the outermost bracket is remembered, so an index that itself contains brackets is
      // read as part of one range.
      if (brackets++ == 0) bracketOpen = i;
    } else if (c == ']') {
      if (brackets > 0 && --brackets == 0 &&
          std::string_view(text).substr(bracketOpen, i - bracketOpen).find("..") != std::string_view::npos) {
        // Walks back to the delimiter before the name, since the range functions need the name
        // together with its brackets.
        size_t start = bracketOpen;
        while (start > 0 && !InSet(DelimiterSet, text[start - 1])) --start;
        const std::string name = text.substr(start, i + 1 - start);
        if (start == bracketOpen) {
          RaiseError(kErrSyntax);
          return;
        }
        const int32_t elements = CountRangeElements(name);
        if (ErrorNumber != 0) return;
        // The separator or the end of the list counts one element, so X[1..3] adds only 2 here,
        // while `words` still rises by one.
        count += elements - 1;
        if (list && elements > 0) {
          // The first word refers to the range text and a -1 follows for each further element:
          // three words for X[1..3].
          AddArgWord(list, StoreStringValue(RangeWordText(name)));
          for (int32_t k = 1; k < elements; ++k) AddArgWord(list, -1);
          rangeArgument = true;
        }
      }
    } else if (depth == 1 && brackets == 0 && c == ArgumentSeparator) {
      ++count;
      ++words;
      endArgument();
      // `count` includes range elements and must equal splitAfter exactly; a range that jumps past
      // it sets no split. The stored position is that of the separator, counted from 1.
      if (!inOutputs && count == splitAfter) counts.SplitPosition = static_cast<int32_t>(i + 1);
    } else if (depth == 1 && brackets == 0 && c == ':' && !inOutputs) {
      endArgument();
      finish(false);
      inOutputs = true;
      counts.HasColon = true;
    }
  }
  if (ErrorNumber != 0) return;
  if (quoted) {
    RaiseError(kErrMissingQuoteMark);
    return;
  }
  if (!closed) {
    RaiseError(kErrUnmatchedParens);
    return;
  }
  // Without a colon everything counts as inputs. An empty side still counts as one argument, so
  // "()" gives Inputs = 1.
  finish(inOutputs);
  if (list) {
    list->InputCount = counts.Inputs;
    list->OutputCount = counts.Outputs;
  }
}

}  // namespace ombrel

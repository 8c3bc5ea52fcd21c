/*
 * Opens a record for each user Function or Procedure when its header is read, and checks and
 * indexes that record when its END arrives. A PROCEDURE header is first rewritten as a FUNCTION
 * header, so both kinds open by one path, and the output counts are filled in afterwards. The open
 * routine is held in CurrentFuncProc from the header to the END, and a second header in between is
 * refused. Errors travel through the global ErrorNumber, which must be tested after each step that
 * can fail; a true result only says that the line was taken, not that it compiled.
 */
#include "compiler/RoutineHeaders.h"

#include <memory>
#include <new>
#include <string_view>

#include "compiler/ArgumentRanges.h"
#include "compiler/TextMatching.h"
#include "compiler/DuplicateLoops.h"
#include "compiler/Names.h"
#include "compiler/RoutineCalls.h"
#include "compiler/RoutineStatements.h"
#include "compiler/SourceReader.h"
#include "compiler/StatementText.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/FunctionCatalog.h"
#include "core/Handles.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "platform/PlatformServices.h"

namespace ombrel {

std::vector<std::string> RoutineOrder;

namespace {

// "FUNCTION " in front of the header's name.
constexpr int32_t kKeywordLength = 9;

// What the PROCEDURE stage counted of the outputs, for the FUNCTION stage's
// routine.
struct TOutputCounts {
  int32_t outputs = 0;
  int32_t words = 0;
  int32_t colonPosition = 0;
};

// The 1-based place where a routine's name starts in the header, for re-casing.
int32_t NamePosition(const std::string& line) {
  // The search starts at the first blank, so extra blanks are skipped: in "FUNCTION  F(x)" the
  // name is at index 10 and the result is CurrentFromChar + 10. A line without a blank gives
  // CurrentFromChar itself.
  size_t at = line.find_first_not_of(' ', line.find(' ') == std::string::npos ? line.size() : line.find(' '));
  return CurrentFromChar + static_cast<int32_t>(at == std::string::npos ? 0 : at);
}

// Counts the outputs of a PROCEDURE header's text after the colon: array
// ranges count their elements; each argument is one word.
bool CountOutputs(const std::string& outputs, TOutputCounts& counts) {
  if (outputs.find(')') == std::string::npos) {
    RaiseError(kErrMissingDelimiter);
    return false;
  }
  // Separators inside brackets belong to a subscript list and must not split an argument. With a
  // comma as separator, "a, X[1..2,1..3])" is two arguments: a counts 1 output and X counts 6,
  // giving 7 outputs in 2 words.
  int32_t brackets = 0;
  size_t start = 0;
  auto argument = [&](size_t end) {
    const std::string text = Trim(outputs.substr(start, end - start));
    ++counts.outputs;
    ++counts.words;
    if (text.find('[') == std::string::npos || text.find("..") == std::string::npos) return true;
    const int32_t elements = CountRangeElements(text);
    // Whatever was wrong with the range, the user sees the one error about call counts; the first
    // error has to be cleared before the other is raised.
    if (ErrorNumber != 0) {
      ClearError();
      RaiseError(kErrCallCounts);
      return false;
    }
    // The argument was already counted once above, so only its further elements are added.
    counts.outputs += elements - 1;
    return true;
  };
  const size_t close = outputs.rfind(')');
  for (size_t i = 0; i < close; ++i) {
    const char c = outputs[i];
    if (c == '[') ++brackets;
    if (c == ']') --brackets;
    if (c == ArgumentSeparator && brackets == 0) {
      if (!argument(i)) return false;
      start = i + 1;
    }
  }
  return argument(close);
}

// True means that an error has been raised and the caller must stop; a header is allowed only
// outside any routine or Module and before the first main equation.
bool RoutineOrModuleOpen() {
  if (CurrentFuncProc != 0 || CurrentModule != 0) {
    RaiseError(kErrRoutinesNested);
    return true;
  }
  if (MainEquationSeen) {
    RaiseError(kErrRoutineAfterMain);
    return true;
  }
  return false;
}

// The slot of `upperName`: an unchanged routine's own record, or a fresh one in
// the old routine's slot or after the last. 0 with error 40 when all are used.
int32_t FindOrAllocFuncProcSlot(const std::string& upperName, const std::string& headerText, bool& isNew) {
  // Slots count from 1, which leaves 0 free to mean failure. The header text is compared as
  // written, so a change of blanks or case alone also discards the old record and yields a fresh
  // one in the same slot.
  isNew = true;
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    TFuncProcRec* old = FuncProcAt(k);
    if (!old || old->UpperName != upperName) continue;
    if (old->HeaderText == headerText && !old->IsLibrary) {
      isNew = false;
      return k;
    }
    // A library read again replaces its own routines without a word.
    if (LoadingLibrary && !old->LibraryPath.empty() &&
        UpperCase(old->LibraryPath) != UpperCase(LoadingLibraryPath)) {
      SetMessageParam(1, (old->IsProcedure() ? "Procedure " : "Function ") + old->Name);
      SetMessageParam(2, old->LibraryPath);
      SetMessageParam(3, LoadingLibraryPath);
      ShowAlert(GetMessageText(kMsgRoutineOverwritten), akWarningOK, false);
    }
    DisposeFuncProc(k);
    return k;
  }
  if (FuncProcCount >= kMaxFuncProcs) {
    RaiseError(kErrTooManyRoutines);
    return 0;
  }
  return FuncProcCount + 1;
}

// A new local appended to the routine's chain.
TLocalVariableRec* AppendLocal(TFuncProcRec& routine, int32_t slot, const std::string& name) {
  TLocalVariableRec* rec = NewRecord<TLocalVariableRec>();
  if (!rec) return nullptr;
  // The number is the chain length before the append, so locals are numbered from 0 in order of
  // creation. The chain takes ownership of the record, and the returned pointer is only borrowed.
  const int32_t number = static_cast<int32_t>(routine.Locals.size());
  InitVariableInfo(*rec, slot, number, name);
  routine.Locals.emplace_back(rec);
  return rec;
}

// The parameters of the argument text (after "(", every argument ending in a
// separator): one local each, array ranges spread into their elements.
void ParseParameters(TFuncProcRec& routine, int32_t slot, std::string text) {
  TArgumentNames names;
  TArgListRec* header = routine.HeaderArgList.get();
  // The text can run out while elements of a last range argument are still pending, so both are
  // tested. A[1..2] as the only parameter takes two passes and makes two locals.
  while ((!Trim(text).empty() || !names.Pending.empty()) && ErrorNumber == 0) {
    std::string name;
    int32_t word = 0;
    NextArgumentName(names, name, kNameCapacity, word, text);
    if (ErrorNumber != 0) return;
    AddArgWord(header, word);
    if (ErrorNumber != 0) return;
    // An empty argument, as in F(), adds neither a local nor a parameter.
    if (name.empty()) continue;
    CheckVariableName(name);
    // A subscript without a set value is accepted in a parameter name, unless the name still holds
    // a separator, which is reported as a range with variables. Any other complaint about the name
    // becomes a plain argument syntax error.
    if (ErrorNumber == kErrSubscriptNotSet) {
      const bool separator = name.find(ArgumentSeparator) != std::string::npos;
      ClearError();
      if (separator) RaiseError(kErrRangeWithVariables);
    } else if (ErrorNumber != 0) {
      ClearError();
      RaiseError(kErrArgumentSyntax);
    }
    if (ErrorNumber != 0) return;
    ++routine.ParameterCount;
    if (!AppendLocal(routine, slot, name)) return;
  }
  // For a Procedure this still includes the output words, as does ParameterCount;
  // ProcessProcedureHeader takes them out once the routine is open.
  routine.InputWordCount = header->ArgumentCount;
}

void OpenNewRoutine(int32_t slot, const std::string& name, const std::string& headerText,
                    const std::string& arguments) {
  TFuncProcRec* routine = NewRecord<TFuncProcRec>();
  if (!routine) return;
  // The slot owns the record from here on, so the early returns below leave a partly filled
  // routine in place rather than leaking it.
  FuncProcs[static_cast<size_t>(slot)].reset(routine);
  if (slot > FuncProcCount) FuncProcCount = slot;
  routine->HeaderLine = CurrentLineNumber;
  routine->CreatedWhileLoading = LoadingLibrary ? 1 : 0;
  routine->HeaderFrom = routine->DefinedAt = CurrentFromChar;
  routine->HeaderTo = CurrentToChar;
  routine->Name = CutTo(name, kNameCapacity);
  routine->UpperName = UpperCase(routine->Name);
  routine->HeaderText = headerText;
  routine->IsLibrary = LoadingLibrary ? 1 : 0;
  if (LoadingLibrary) routine->LibraryPath = LoadingLibraryPath;
  // The list must exist before ParseParameters, which adds its argument words to it.
  routine->HeaderArgList = std::make_unique<TArgListRec>();
  routine->HeaderArgList->Kind = -1;
  routine->HeaderArgList->Name = routine->Name;
  TEquationRec* none = nullptr;
  EnterUnitReuseChain(none);
  // The result variable is no string, whatever its name.
  TLocalVariableRec* result = AppendLocal(*routine, slot, routine->Name);
  if (!result) return;
  result->IsString = 0;
  result->DisplayFormat.kind = fkAutomatic;
  ParseParameters(*routine, slot, arguments);
}

// FUNCTION name(arguments): the routine opens.
void OpenRoutine(const std::string& line) {
  if (RoutineOrModuleOpen()) return;
  ResetRoutineCompileState(true);
  RecaseKeyword(line, "FUNCTION");
  const std::string headerText = CutTo(line, kShortStringCapacity);
  std::string text = line.substr(8);
  const int32_t from = CurrentFromChar;
  RemoveStatementBlanks(text);
  // Put back after the blanks are removed, because the header positions stored below and
  // NamePosition all count from the start of the statement.
  CurrentFromChar = from;
  if (ErrorNumber != 0) {
    ClearError();
    RaiseError(kErrHeaderSyntax);
    return;
  }
  const size_t open = text.find('(');
  if (open == std::string::npos || open == 0 || text.back() != ')') {
    RaiseError(kErrHeaderSyntax);
    return;
  }
  const std::string name = text.substr(0, open);
  CheckVariableName(name);
  if (ErrorNumber != 0) {
    ClearError();
    RaiseError(kErrHeaderSyntax);
    return;
  }
  // The closing parenthesis becomes a separator so that every argument ends the same way: "F(a,b)"
  // hands "a,b," to ParseParameters.
  text.back() = ArgumentSeparator;
  // User routines are left out of this check because an existing one of the same name is reused or
  // replaced by FindOrAllocFuncProcSlot just below.
  CheckRoutineNameClash(name, false);
  if (ErrorNumber != 0) {
    SetMessageParam(2, "KUV function");
    return;
  }
  bool isNew = true;
  const int32_t slot = FindOrAllocFuncProcSlot(UpperCase(CutTo(name, kNameCapacity)), headerText, isNew);
  if (slot == 0) return;
  // The routine counts as open from here, even if its parameters turn out to be wrong, so its END
  // still finds something to close. The returns above leave no routine open.
  CurrentFuncProc = slot;
  RoutineOrder.push_back("FuncProc " + std::to_string(slot));
  CurrentEquation = nullptr;
  if (isNew) {
    OpenNewRoutine(slot, name, headerText, text.substr(open + 1));
  } else {
    TFuncProcRec* routine = FuncProcAt(slot);
    // The model's routine of the same header now holds the library's body.
    if (LoadingLibrary) routine->CreatedWhileLoading = 1;
    // With an unchanged header the locals and parameter counts stay as they are; only the old
    // statements are offered for reuse and the positions renewed. ResultAssigned is reset because
    // the body must assign the result again in this reading.
    EnterUnitReuseChain(routine->FirstStatement);
    routine->ResultAssigned = 0;
    routine->DefinedAt = CurrentFromChar;
    routine->HeaderFrom = CurrentFromChar;
    routine->HeaderTo = CurrentToChar;
    routine->HeaderLine = CurrentLineNumber;
  }
  TFuncProcRec* routine = FuncProcAt(slot);
  if (routine) RecaseName(name, routine->Name, NamePosition(line), rkFunction);
  if (ErrorNumber != 0 || !routine) return;
  routine->DefinedInThisReading = 1;
  // ResetRoutineCompileState(true) clears only the REPEAT state, so the IF state is cleared here;
  // a leftover block would make CloseRoutine report a missing ENDIF.
  RoutineCompile.IfBlockStack.clear();
  RoutineCompile.IfBlockCount = 0;
  RoutineCompile.PendingIfPair = nullptr;
}

// The locals by number and their hash table, built when the body is complete.
void BuildLocalVariableIndex(TFuncProcRec& routine, int32_t slot) {
  routine.LocalCount = static_cast<int32_t>(routine.Locals.size());
  try {
    routine.LocalArray.clear();
    for (const auto& local : routine.Locals) routine.LocalArray.push_back(local.get());
    // Entry 0 is never filled, since a hash slot of 0 or less means none; hence the extra element.
    // Three locals give a size of 12 and 13 entries.
    routine.LocalHashSize = 4 * routine.LocalCount;
    routine.LocalHash.assign(static_cast<size_t>(routine.LocalHashSize) + 1, nullptr);
  } catch (const std::bad_alloc&) {
    routine.LocalHashSize = 0;
    routine.LocalHash.clear();
    RaiseError(kErrOutOfMemory);
    return;
  }
  routine.HasCommonLocals = 0;
  for (const auto& local : routine.Locals) {
    if (local->LocalNumber < 0) routine.HasCommonLocals = 1;
    const int32_t at = FindLocalVarHashSlot(local->UpperName, slot);
    // An occupied entry is kept, so the first of two locals that land on the same slot stays the
    // one found.
    if (at > 0 && !routine.LocalHash[static_cast<size_t>(at)]) routine.LocalHash[static_cast<size_t>(at)] = local.get();
  }
}

// END of the open routine: the end label, the checks, and the local index.
void CloseRoutine(const std::string& label) {
  const int32_t slot = CurrentFuncProc;
  const int32_t endFrom = CurrentFromChar;
  TFuncProcRec* routine = FuncProcAt(slot);
  // Compiled while the routine is still current, so the label joins its statements. It also serves
  // as the following statement for an IF that ends the body, which would otherwise have nothing to
  // continue with.
  CompileLabelStatement(label.empty() ? kEndLabel : std::stoi(label));
  const int32_t labelError = ErrorNumber;
  LeaveUnitReuseChain();
  // Every step below runs; a later error replaces an earlier one.
  if (routine) {
    // Only a Function has to assign its own name; a Procedure, known by its output count, is
    // exempt.
    if (routine->ResultAssigned == 0 && routine->OutputCount == 0) {
      ClearError();
      RaiseError(kErrResultNotAssigned);
    }
    // The earlier error is set aside so that the index is built from a clean state, and comes back
    // only if building raised none. GOTO labels are then resolved only when no error remains.
    const int32_t before = ErrorNumber;
    ClearError();
    BuildLocalVariableIndex(*routine, slot);
    if (ErrorNumber == 0 && before != 0) ErrorNumber = before;
    routine->EndPosition = endFrom;
    // The routine may run before the reading ends (an equation solved at once).
    if (ErrorNumber == 0) ResolveGotoLabels(slot);
  }
  if (ErrorNumber == 0 && labelError != 0) ErrorNumber = labelError;
  if (TProgramUnitRec* main = MainProgramUnit()) {
    // Each END moves the start of the main program's text past itself, so the last routine closed
    // decides it.
    main->TextFrom = endFrom + 1;
    main->TextTo = 32766;
  }
  CurrentFuncProc = 0;
  CurrentEquation = nullptr;
  if (!RoutineCompile.IfBlockStack.empty()) {
    RoutineCompile.IfBlockStack.clear();
    ClearError();
    RaiseError(kErrEndifMissing);
  }
  RoutineCompile.PendingIfPair = nullptr;
}

}  // namespace

bool IsEndLine(std::string_view line) {
  // "END" and "END{" match but "ENDIF" does not. The length test comes first, so the fourth
  // character is read only when there is one.
  return StartsWithNoCase(line, "END") && (line.size() == 3 || line[3] == ' ' || line[3] == '{');
}

bool ProcessProcedureHeader(std::string& statement) {
  std::string line = Trim(statement);
  if (line.empty() || !StartsWithKeyword(line, "PROCEDURE")) return false;
  if (RoutineOrModuleOpen()) return true;
  RecaseKeyword(line, "PROCEDURE");
  line = "FUNCTION" + line.substr(9);
  const size_t colon = line.find(':');
  if (colon == std::string::npos) {
    RaiseError(kErrColonMissing);
    return true;
  }
  const std::string outputs = line.substr(colon + 1);
  // Blanks before the colon go with it: the kept header reads FUNCTION P(a, b, c).
  size_t cut = colon;
  while (cut > 0 && line[cut - 1] == ' ') --cut;
  // "FUNCTION P(a, b : c)" has its colon at index 16 and cut at 15; the blank and the colon
  // together become one separator.
  line.replace(cut, colon + 1 - cut, std::string(1, ArgumentSeparator));
  TOutputCounts counts;
  // The 1-based place of that separator counted from the name: with cut at 15 it is 16 - 9 = 7,
  // the seventh character of "P(a, b, c)".
  counts.colonPosition = static_cast<int32_t>(cut + 1) - kKeywordLength;
  // Counted before the routine is opened, so a header with faulty outputs opens nothing.
  if (!CountOutputs(outputs, counts)) return true;
  ProcessFunctionLine(line);
  TFuncProcRec* routine = FuncProcAt(CurrentFuncProc);
  // A routine reused with an unchanged header already has its output counts; taking the outputs
  // off ParameterCount again would make it too small. For P(a, b: c) it goes from 3 to 2 once.
  if (ErrorNumber == 0 && routine && routine->OutputCount == 0) {
    routine->OutputCount = counts.outputs;
    routine->OutputWordCount = counts.words;
    routine->InputWordCount = (routine->HeaderArgList ? routine->HeaderArgList->ArgumentCount : 0) - counts.words;
    routine->ParameterCount -= counts.outputs;
    routine->ColonPosition = counts.colonPosition;
  }
  return true;
}

bool ProcessFunctionLine(std::string& statement) {
  std::string line = TrimLeft(statement);
  if (StartsWithKeyword(line, "FUNCTION")) {
    OpenRoutine(line);
    return true;
  }
  std::string label;
  std::string rest = line;
  const size_t colon = line.find(':');
  // Everything before the colon must be digits or blanks, as in "10: END"; otherwise the colon is
  // no label mark and the whole line is tested for END.
  if (colon != std::string::npos && colon > 0 &&
      line.find_first_not_of("0123456789 ", 0) >= colon) {
    label = Trim(line.substr(0, colon));
    rest = TrimLeft(line.substr(colon + 1));
  }
  // The END of a DUPLICATE loop is the loop's.
  if (!IsEndLine(rest) || DuplicateLoopOpen()) return false;
  if (CurrentFuncProc == 0) {
    // With a Module open the END is not a routine's, so false leaves the line to the caller; with
    // nothing open it is an error.
    if (CurrentModule != 0) return false;
    RaiseError(kErrMisplacedEnd);
    return true;
  }
  RecaseKeyword(rest, "END");
  // Nine digits always fit the int that std::stoi returns in CloseRoutine, while a longer number
  // could make it throw.
  if (label.size() > 9) label = "0";
  CloseRoutine(label);
  return true;
}

void CheckRoutineNameClash(const std::string& name, bool includeUserRoutines) {
  const std::string upper = UpperCase(CutTo(name, kNameCapacity));
  // Raises the error and returns nothing, so the first clash found ends the check and names the
  // kind shown in the message.
  auto taken = [&](const std::string& kind) { RaiseError(kErrNameTaken, name, kind); };
  if (FindBuiltInFunction(upper) != 0) return taken("built-in mathematical function");
  if (includeUserRoutines) {
    for (int32_t k = 1; k <= FuncProcCount; ++k) {
      TFuncProcRec* routine = FuncProcAt(k);
      if (!routine || routine->UpperName != upper) continue;
      if (!routine->IsLibrary && routine->DefinedAt < 0) {
        // A routine left from an earlier reading gives up its name.
        routine->Name = CutTo("X" + std::to_string(k) + routine->Name, kNameCapacity);
        routine->UpperName = UpperCase(routine->Name);
        continue;
      }
      return taken(routine->OutputCount < 1 ? "Function" : "Procedure");
    }
  }
  if (FindPropertyFunction(upper) != 0) return taken("property function");
  // A routine whose library turns out not to open takes no name.
  for (const auto& rec : ExternalFunctions) {
    // Only the first entry of this name is tried; if it cannot be found by its number the search
    // stops without a clash.
    if (UpperCase(rec->Name) != upper) continue;
    if (FindExternalFunction(rec->Number)) return taken("external function");
    break;
  }
  for (const auto& rec : ExternalProcedures) {
    if (UpperCase(rec->Name) != upper) continue;
    if (FindExternalProcedure(rec->Number)) return taken("external procedure");
    break;
  }
  // While a library is being loaded its names are not held against library units.
  if (!LoadingLibrary) {
    for (size_t i = 1; i < ProgramUnits.size(); ++i) {
      const TProgramUnitRec& unit = *ProgramUnits[i];
      if (unit.IsLibrary && unit.UpperName == upper)
        return taken(unit.IsSubprogram ? "external Subprogram" : "external Module");
    }
  }
}

}  // namespace ombrel

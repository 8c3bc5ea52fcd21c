/*
 * Handles the lines that open and close a Module or Subprogram, and the $COMMON directive.
 * OpenModule resets the unit, makes it current and declares its arguments, so the statements after
 * it compile into that unit until END leads to CloseModule. There inputs and outputs are settled,
 * equations are counted against variables, and CALLs that waited for the block are compiled.
 * CurrentModule and CurrentProgramUnit carry the open unit from line to line, and in a Module
 * $COMMON has to come before the equations.
 */
#include "compiler/ModuleHeaders.h"

#include <string_view>
#include <vector>

#include "compiler/ArgumentRanges.h"
#include "compiler/ArrayRangeItems.h"
#include "compiler/CompileDriver.h"
#include "compiler/TextMatching.h"
#include "compiler/DuplicateLoops.h"
#include "compiler/ModuleCalls.h"
#include "compiler/Names.h"
#include "compiler/RoutineHeaders.h"
#include "compiler/RoutineStatements.h"
#include "compiler/SourceReader.h"
#include "compiler/VariableOrder.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Guesses.h"
#include "core/Handles.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "evaluator/IntegralTerms.h"

namespace ombrel {

namespace {

constexpr size_t kModuleWordLength = 6;       // "MODULE"
constexpr size_t kSubprogramWordLength = 10;  // "SUBPROGRAM"
// Status of a variable whose value comes from outside the Module's own solve: its inputs and its
// $COMMON variables.
constexpr int16_t kKnownStatus = -1;

// An argument of a Module header failed: the main program is current again.
void FailArgument(int32_t error = 0) {
  // With 0 the error already raised stays as it is.
  if (error != 0) RaiseError(error);
  CurrentProgramUnit = MainProgramUnit();
}

// The argument `name` of the header: a variable of the Module. False on error.
bool AddModuleArgument(TProgramUnitRec& unit, const std::string& name, bool output) {
  if (name.empty()) {
    FailArgument(kErrHeaderSyntax);
    return false;
  }
  CheckVariableName(name);
  if (ErrorNumber == 0) {
    const int32_t variable = FindOrAddVariable(name, CurrentFromChar, CurrentToChar);
    if (ErrorNumber == 0) {
      // Inputs and outputs share one numbering, outputs after inputs: with 2 inputs the first
      // output is argument 3. The limit is tested before a count is raised, so neither array is
      // written past its end.
      const int32_t position = output ? unit.InputCount + unit.OutputCount + 1 : unit.InputCount + 1;
      if (position > kMaxUnitArguments) {
        RaiseError(kErrTooManyModuleArguments, std::to_string(kMaxUnitArguments));
      } else {
        if (output) {
          ++unit.OutputCount;
          unit.OutputVariables[static_cast<size_t>(unit.OutputCount)] = static_cast<int16_t>(variable);
        } else {
          ++unit.InputCount;
        }
        unit.ArgumentVariables[static_cast<size_t>(position)] = static_cast<int16_t>(variable);
        unit.ArgumentValues[static_cast<size_t>(position)] = UnsetValue;
      }
    }
  }
  if (ErrorNumber != 0) {
    FailArgument();
    return false;
  }
  return true;
}

// One argument as written: a name, or a range standing for its elements.
bool TakeModuleArgument(TProgramUnitRec& unit, const std::string& argument, bool output) {
  TArgListRec* header = unit.HeaderArgList.get();
  // A range needs both "[" and "..": "X[1..3]" is spread into its elements, while "X[2]" is an
  // ordinary single argument.
  if (argument.find('[') == std::string::npos || argument.find("..") == std::string::npos) {
    if (!AddModuleArgument(unit, argument, output)) return false;
    AddArgWord(header, 0);
    return ErrorNumber == 0;
  }
  std::vector<std::string> elements;
  ListRangeElements(argument, [&](const std::string& element) { elements.push_back(element); });
  if (ErrorNumber != 0) {
    FailArgument();
    return false;
  }
  // HeaderArgList gets one word per argument and so stays in step with them. The input range
  // "X[1..3]" stores the index of its text, then -1 and -1; single arguments and output ranges
  // store 0.
  const int32_t rangeWord = output ? 0 : StoreStringValue(RangeWordText(argument));
  for (size_t k = 0; k < elements.size(); ++k) {
    AddArgWord(header, output ? 0 : (k == 0 ? rangeWord : -1));
    if (ErrorNumber != 0 || !AddModuleArgument(unit, elements[k], output)) {
      FailArgument();
      return false;
    }
  }
  return true;
}

// The argument text after "(": inputs up to ":" or ")", then (after ":") the
// outputs up to ")".
void ParseModuleArguments(TProgramUnitRec& unit, const std::string& text) {
  bool output = false;
  int32_t brackets = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '[') ++brackets;
    if (c == ']') --brackets;
    // Inside brackets a separator belongs to an index, as in "X[1,2]", and does not end the
    // argument.
    if (brackets != 0) continue;
    const bool ends = c == ArgumentSeparator || c == ')' || (c == ':' && !output);
    if (!ends) continue;
    if (!TakeModuleArgument(unit, text.substr(start, i - start), output)) return;
    start = i + 1;
    if (c == ':') {
      unit.HeaderColon = 1;
      output = true;
    } else if (c == ')') {
      // Without a colon the arguments all stand as inputs for now; CloseModule divides them once
      // the equations are counted.
      if (!output) unit.HeaderColon = 0;
      return;
    }
  }
  // The list never closed: a missing colon or a missing ")".
  FailArgument(output ? kErrHeaderSyntax : kErrColonMissing);
}

void OpenModule(const std::string& line, const std::string& keyword, bool subprogram) {
  if (CurrentModule != 0 || CurrentFuncProc != 0) {
    RaiseError(kErrRoutinesNested);
    return;
  }
  RoutineCompile.RepeatCount = 0;
  RoutineCompile.RepeatStack.clear();
  RecaseKeyword(keyword, subprogram ? "SUBPROGRAM" : "MODULE");
  // ProcessModuleLine has already put "MODULE" in place of "SUBPROGRAM", so cutting the shorter
  // word fits both kinds of header.
  std::string text = line.substr(kModuleWordLength);
  std::erase(text, ' ');
  const size_t open = text.find('(');
  if (open == std::string::npos || open == 0) {
    RaiseError(kErrHeaderSyntax);
    return;
  }
  const std::string name = text.substr(0, open);
  if (!LoadingLibrary) {
    CheckRoutineNameClash(name, true);
    if (ErrorNumber != 0) return;
  }
  TProgramUnitRec* unit = FindOrAddModuleUnit(name);
  if (!unit) return;
  if (ErrorNumber != 0) {
    if (!(unit->HeaderRead && unit->HeaderLine != CurrentLineNumber)) ClearError();
    if (ErrorNumber != 0) return;
  }
  unit->TextFrom = CurrentFromChar;
  unit->OrderedCount = 0;
  unit->UnknownCount = 0;
  unit->HeaderRead = 1;
  unit->HeaderText = line;
  unit->HeaderLine = CurrentLineNumber;
  unit->IsSubprogram = subprogram ? 1 : 0;
  unit->HasEquations = 0;
  // Unchanged equations of the last reading are taken over.
  EnterUnitReuseChain(unit->FirstEquation);
  unit->Name = CutTo(name, kNameCapacity);
  unit->UpperName = UpperCase(unit->Name);
  unit->InputCount = 0;
  unit->OutputCount = 0;
  unit->LastEquation = nullptr;
  unit->EquationCount = 0;
  unit->IntegrationVarCount = 0;
  CurrentEquation = nullptr;
  unit->RangeFirst = 0;
  unit->Complete = 0;
  unit->NotSquare = 0;
  unit->ComplexMode = 0;
  unit->PrivateUnit = 0;
  unit->IsLibrary = LoadingLibrary ? 1 : 0;
  unit->SavedArgumentsValid = 0;
  // Set before the arguments are parsed, because AddModuleArgument adds its variables to the
  // current unit.
  CurrentProgramUnit = unit;
  CurrentModule = unit->UnitIndex;
  RoutineOrder.push_back("MODSUB " + std::to_string(unit->UnitIndex));
  ParseModuleArguments(*unit, text.substr(open + 1));
}

void CloseModule() {
  TProgramUnitRec* unit = ProgramUnitAt(CurrentModule);
  // Cleared at once, so the block counts as closed on the error returns below as well.
  CurrentModule = 0;
  LeaveUnitReuseChain();
  TProgramUnitRec* main = MainProgramUnit();
  if (!unit) {
    CurrentProgramUnit = main;
    return;
  }
  CurrentProgramUnit = unit;
  NumberIntegrationVariables(unit->IntegrationVarCount);
  if (ErrorNumber != 0) return;
  for (int32_t slot = 1; slot <= unit->IntegrationVarCount && slot <= kMaxIntegrationVars; ++slot)
    RemoveFromVarOrder(unit->IntegrationVars[static_cast<size_t>(slot)].VariableNumber);
  unit->TextTo = CurrentFromChar;
  unit->EquationCount = static_cast<int16_t>(CountEquations(*unit));
  if (!unit->HeaderColon) {
    const int32_t arguments = unit->InputCount;
    // Without a colon the inputs are what the equations leave undetermined. With 7 ordered
    // variables, 5 equations, no integration variables and 4 arguments, d is 2: the first 2
    // arguments are inputs and the other 2 outputs.
    const int32_t d = unit->OrderedCount - unit->EquationCount - unit->IntegrationVarCount;
    unit->OutputCount = static_cast<int16_t>(arguments - d);
    unit->InputCount = static_cast<int16_t>(d);
    // A negative d would index before the array, so the loop is skipped then and the check below
    // reports the unit.
    for (int32_t k = 1; d >= 0 && k <= unit->OutputCount && d + k <= kMaxUnitArguments; ++k)
      unit->OutputVariables[static_cast<size_t>(k)] = unit->ArgumentVariables[static_cast<size_t>(d + k)];
  }
  // In a header without a colon this holds by the way d was derived, so such a unit fails on
  // missing inputs or outputs instead. A check-only compile lets an unbalanced unit pass, but not
  // one without inputs or outputs.
  const bool balanced = unit->EquationCount + unit->InputCount + unit->IntegrationVarCount == unit->OrderedCount;
  // A CALL of a unit whose header comes later left its statements out: the
  // second reading counts the Module whole.
  const bool awaitingSecondPass = CompilePass == 1 && SecondPassNeeded;
  if (!awaitingSecondPass && (unit->InputCount <= 0 || unit->OutputCount <= 0 || (!balanced && !CheckOnlyCompile))) {
    // The reader's error report shows the unit's compile summary: it stays current.
    unit->NotSquare = 1;
    RaiseError(kErrModuleNotSquare);
    return;
  }
  // The inputs become known after the balance check, because its count of ordered variables still
  // includes them.
  for (int32_t k = 1; k <= unit->InputCount; ++k) {
    const int16_t v = unit->ArgumentVariables[static_cast<size_t>(k)];
    RemoveFromVarOrder(v);
    if (unit->HasVariable(v)) unit->Var(v).Status = kKnownStatus;
  }
  SortModuleVariables(1, unit->OrderedCount);
  // Must be set before the waiting CALLs are compiled at the end; CompileModuleCall would
  // otherwise queue them again. They also need Main as the current unit and CurrentEquation back
  // at the end of its chain, which the steps between provide.
  unit->Complete = 1;
  CurrentProgramUnit = main;
  if (main) {
    main->TextFrom = CurrentToChar + 1;
    main->TextTo = kOpenModuleTextEnd;
  }
  // Equations of the main program read before the Module go on after it.
  CurrentEquation = nullptr;
  if (main && MainEquationSeen) {
    for (TEquationRec* eq = main->FirstEquation; eq; eq = eq->Next) CurrentEquation = eq;
  }
  CompileDeferredModuleCalls(*unit);
}

// The items of a $COMMON list: split at list separators outside brackets,
// ranges spread into their elements.
std::vector<std::string> CommonNames(const std::string& list) {
  std::vector<std::string> names;
  int32_t brackets = 0;
  size_t start = 0;
  for (size_t i = 0; i <= list.size() && ErrorNumber == 0; ++i) {
    // The end of the list acts as one more separator, so the last item is closed by the same
    // branch. Empty items are passed over: "A,,B" gives A and B.
    const char c = i < list.size() ? list[i] : ArgumentSeparator;
    if (c == '[') ++brackets;
    if (c == ']') --brackets;
    if (c != ArgumentSeparator || brackets != 0) continue;
    const std::string item = CutTo(list.substr(start, i - start), kNameCapacity);
    start = i + 1;
    if (item.empty()) continue;
    if (item.find("..") == std::string::npos) {
      names.push_back(item);
      continue;
    }
    for (std::string& element : ExpandArrayRange(item)) names.push_back(std::move(element));
  }
  return names;
}

void ModuleCommon(TProgramUnitRec& unit, const std::vector<std::string>& names) {
  if (unit.HasEquations) {
    RaiseError(kErrCommonNotFirst, (unit.IsSubprogram ? "Subprogram " : "Module ") + unit.Name);
    return;
  }
  TProgramUnitRec* main = MainProgramUnit();
  for (const std::string& name : names) {
    // FindVariable and AddVariable work on the current unit, so Main is made current for its half
    // of the pair. The Module is put back before the error check, so an error does not leave Main
    // current.
    CurrentProgramUnit = main;
    int32_t mainVariable = FindVariable(name);
    if (mainVariable == 0 && ErrorNumber == 0) {
      AddVariable(name);
      // AddVariable appends, so the new variable's number is the count.
      mainVariable = main->VariableCount();
    }
    CurrentProgramUnit = &unit;
    if (ErrorNumber != 0) return;
    int32_t variable = FindVariable(name);
    if (ErrorNumber != 0) return;
    if (variable == 0) {
      AddVariable(name);
      if (ErrorNumber != 0) return;
      variable = unit.VariableCount();
    }
    // Known in the Module: it takes no part in the count check nor the solve.
    RemoveFromVarOrder(variable);
    TVariableRec& v = unit.Var(variable);
    // CopyModuleVariables reads this link on expansion and writes the equation that ties the copy
    // to Main's variable.
    v.CommonLink = static_cast<int16_t>(mainVariable);
    v.Status = kKnownStatus;
    unit.CommonVariables.push_back(static_cast<int16_t>(variable));
  }
}

void RoutineCommon(TFuncProcRec& routine, int32_t slot, const std::string& list,
                   const std::vector<std::string>& names) {
  if (routine.CommonText != list && routine.HasCommonLocals) routine.HeaderText.clear();
  routine.CommonText = CutTo(list, kShortStringCapacity);
  TProgramUnitRec* unit = CurrentProgramUnit;
  for (const std::string& name : names) {
    int32_t variable = FindVariable(name);
    if (ErrorNumber != 0) return;
    if (variable == 0) {
      AddVariable(name);
      if (ErrorNumber != 0) return;
      variable = unit->VariableCount();
    }
    bool present = false;
    for (const auto& local : routine.Locals) {
      // A shared variable is entered among the locals under its negative number: variable 7 of the
      // unit is local -7. The number also shows that a name is already entered, so naming it twice
      // adds nothing.
      if (local->LocalNumber == -variable) present = true;
    }
    if (present) continue;
    routine.HasCommonLocals = 1;
    TLocalVariableRec* local = NewRecord<TLocalVariableRec>();
    if (!local) return;
    InitVariableInfo(*local, slot, -variable, name);
    const TVariableRec& v = unit->Var(variable);
    local->Units = v.Units;
    local->DisplayFormat = v.DisplayFormat;
    local->DisplayCode = v.DisplayCode;
    local->UnitsMark = 0;
    routine.Locals.emplace_back(local);
  }
}

}  // namespace

TProgramUnitRec* FindModuleUnit(const std::string& upperName) {
  // Slot 0 is passed over and empty slots are allowed for. The name has to arrive in upper case,
  // as UpperName is stored.
  for (size_t i = 1; i < ProgramUnits.size(); ++i) {
    if (ProgramUnits[i] && ProgramUnits[i]->UpperName == upperName) return ProgramUnits[i].get();
  }
  return nullptr;
}

bool ProcessModuleLine(std::string& statement) {
  std::string line = CutTo(Trim(statement), kShortStringCapacity);
  if (StartsWithKeyword(line, "SUBPROGRAM")) {
    const std::string keyword = line.substr(0, kSubprogramWordLength);
    // True means that the line was taken, even if an error was raised; the caller tells the two
    // apart by ErrorNumber.
    OpenModule("MODULE" + line.substr(kSubprogramWordLength), keyword, true);
    return true;
  }
  if (StartsWithKeyword(line, "MODULE")) {
    OpenModule(line, line.substr(0, kModuleWordLength), false);
    return true;
  }
  // The END of a DUPLICATE loop inside the Module is the loop's.
  if (!IsEndLine(line) || DuplicateLoopOpen()) return false;
  if (CurrentModule == 0) {
    RaiseError(kErrMisplacedEnd);
    return true;
  }
  RecaseKeyword(line, "END");
  CloseModule();
  return true;
}

bool ProcessCommonDirective(std::string& statement) {
  const std::string line = Trim(statement);
  if (line.empty() || line[0] != '$' || !StartsWithNoCase(std::string_view(line).substr(1), "COMMON")) return false;
  if (LoadingLibrary) {
    RaiseError(kErrCommonInLibrary);
    return true;
  }
  // Seven characters are "$COMMON": "$COMMON a, b[1..2]" leaves "A,B[1..2]".
  std::string list = UpperCase(line.substr(7));
  std::erase(list, ' ');
  const std::vector<std::string> names = CommonNames(list);
  if (ErrorNumber != 0) return true;
  // An open routine is tested before an open Module. In the main text neither branch applies, and
  // the directive counts as handled without effect.
  if (CurrentFuncProc != 0) {
    if (TFuncProcRec* routine = FuncProcAt(CurrentFuncProc)) RoutineCommon(*routine, CurrentFuncProc, list, names);
  } else if (CurrentModule != 0 && CurrentProgramUnit && CurrentProgramUnit != MainProgramUnit()) {
    ModuleCommon(*CurrentProgramUnit, names);
  }
  return true;
}

}  // namespace ombrel

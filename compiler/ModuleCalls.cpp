/*
 * Compiles CALL statements in one of two ways. CompileModuleCall expands a Module into the calling
 * unit: it checks the argument counts, copies the variables, compiles one equation per argument
 * and then appends renumbered copies of the Module's equations. Subprograms and Modules with
 * integration variables go to CompileModuleCallAtRunTime, which compiles one statement per output
 * instead. A CALL above its block is queued on the unit and replayed by
 * CompileDeferredModuleCalls. The steps share CurrentProgramUnit, CurrentEquation and ErrorNumber,
 * so errors are checked before a later step builds on an earlier one.
 */
#include "compiler/ModuleCalls.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "compiler/BuiltinCalls.h"
#include "compiler/TextMatching.h"
#include "compiler/CompileStatement.h"
#include "compiler/ModuleHeaders.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "compiler/RoutineCalls.h"
#include "compiler/RoutineStatements.h"
#include "compiler/SourceReader.h"
#include "compiler/SyntaxCheck.h"
#include "compiler/Translator.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Handles.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/Substance.h"
#include "core/VariableIndex.h"
#include "properties/SubstanceFactory.h"

namespace ombrel {

namespace {

// The Kind that tells a CALL's argument list from other lists in an equation's CallList;
// DropModuleCallLists selects by it.
constexpr int32_t kModuleCallKind = -20;

// The uncut names of the copies that in-place expansions of this reading cut
// to 30 characters, by caller variable: two Module variables whose copy names
// agree once cut would otherwise merge into one unknown.
std::unordered_map<int32_t, std::string> CutCopyNames;

std::string UnitKind(const TProgramUnitRec& unit) { return unit.IsSubprogram ? "Subprogram" : "Module"; }

void RaiseModuleError(int32_t error, const TProgramUnitRec& unit) {
  ErrorHelpContext = kHelpModules;
  RaiseError(error, UnitKind(unit));
}

// The unit a CALL names; nullptr when it names none of this reading (left to
// the later stages). Error 38 for the unit being compiled.
TProgramUnitRec* CalledUnit(const std::string& name, bool& refused) {
  // Two outcomes share the nullptr result. With refused false the callers return false and the
  // name is left to others; with refused true they return true, because the statement is already
  // dealt with, by an error or by being passed over.
  refused = false;
  // OpenModule stores unit names cut to the same capacity and in upper case, so a longer name in a
  // CALL still finds its unit.
  TProgramUnitRec* unit = FindModuleUnit(UpperCase(CutTo(name, kNameCapacity)));
  if (!unit) return nullptr;
  // A line compiled apart from every chain (a DUPLICATE template) makes no
  // copies, statements or variables of a call.
  if (DetachedCompile) {
    refused = true;
    return nullptr;
  }
  if (unit == CurrentProgramUnit) {
    RaiseError(kErrRecursion);
    refused = true;
    return nullptr;
  }
  if (!unit->IsLibrary && !unit->HeaderRead) return nullptr;
  return unit;
}

// The CALL's inputs and outputs against the header. Without a colon in the
// header the arguments after the unit's inputs are its outputs.
bool CountsMatch(const TProgramUnitRec& unit, TCallCounts& counts) {
  if (!counts.HasColon && !unit.HeaderColon) {
    // The scan counted each argument as an input here. For a unit of 2 inputs, a CALL with 5
    // arguments becomes 2 inputs and 3 outputs; one with a single argument becomes -1 outputs and
    // fails the output test below.
    counts.Outputs = counts.Inputs - unit.InputCount;
    counts.Inputs = unit.InputCount;
  }
  if (counts.Inputs != unit.InputCount) {
    // The colon error is given just when the header has a colon and the CALL has none; other
    // differences are reported as wrong counts.
    RaiseModuleError(!counts.HasColon && unit.HeaderColon ? kErrModuleColonMismatch : kErrModuleCallCounts, unit);
    return false;
  }
  if (counts.Outputs != unit.OutputCount) {
    RaiseModuleError(kErrModuleCallCounts, unit);
    return false;
  }
  return true;
}

// Nodes are owned through Next, so a copied equation needs a chain of its own. The tail points at
// the slot to fill next, which keeps the order without a special case for the first node; a null
// list gives a null head.
std::unique_ptr<TArgListRec> CopyArgList(const TArgListRec* list) {
  std::unique_ptr<TArgListRec> head;
  std::unique_ptr<TArgListRec>* tail = &head;
  for (; list; list = list->Next.get()) {
    *tail = std::make_unique<TArgListRec>();
    TArgListRec& copy = **tail;
    copy.Name = list->Name;
    copy.Kind = list->Kind;
    copy.InputCount = list->InputCount;
    copy.OutputCount = list->OutputCount;
    copy.Words = list->Words;
    copy.Capacity = list->Capacity;
    copy.ArgumentCount = list->ArgumentCount;
    copy.WordsPerArgument = list->WordsPerArgument;
    tail = &copy.Next;
  }
  return head;
}

void DropModuleCallLists(std::unique_ptr<TArgListRec>& head) {
  std::unique_ptr<TArgListRec>* link = &head;
  // link points at the owning pointer, so the head and later nodes are removed alike. After a
  // removal link stays where it is, because that slot now holds the next node, which has to be
  // tested too.
  while (*link) {
    if ((*link)->Kind == kModuleCallKind) {
      *link = std::move((*link)->Next);
    } else {
      link = &(*link)->Next;
    }
  }
}

void AppendCallList(TEquationRec& eq, std::unique_ptr<TArgListRec> list) {
  std::unique_ptr<TArgListRec>* tail = &eq.OwnSide().CallList;
  while (*tail) tail = &(*tail)->Next;
  *tail = std::move(list);
}

// Marks a generated statement as CALL statements mark theirs.
void MarkGenerated(TEquationRec& eq) {
  eq.SingleSolveAllowed = 0;
  eq.ComplexHalf = 2;
}

// "@" + unit + "\" + expansion + "." + the Module variable's name, before it is cut to 30.
std::string UncutCopyName(const TProgramUnitRec& unit, int32_t expansion, const std::string& name) {
  // For unit 3, expansion 2 and the variable "T1" this gives "@3\2.T1". The expansion number keeps
  // the copies of two CALLs of one Module apart.
  return "@" + std::to_string(unit.UnitIndex) + "\\" + std::to_string(expansion) + "." + name;
}

// The caller's copy of Module variable `v` in expansion `expansion`; 0 with
// error 850 when its cut name would be that of another variable in use.
int32_t CopyVariable(TProgramUnitRec& unit, int32_t v, int32_t expansion) {
  TProgramUnitRec* caller = CurrentProgramUnit;
  const TVariableRec& mv = unit.Var(v);
  const std::string uncut = UncutCopyName(unit, expansion, mv.Name);
  const std::string name = CutTo(uncut, kNameCapacity);
  if (uncut.size() > kNameCapacity) {
    // Looked up before FindOrAddVariable, which would hand back the variable that already has the
    // cut name and so turn two unknowns into one.
    const int32_t existing = FindVariable(name);
    if (ErrorNumber != 0) return 0;
    if (existing > 0 && caller->Var(existing).Status != 0) {
      const auto origin = CutCopyNames.find(existing);
      // If the other variable is itself a cut copy, the message gives its uncut name; the two cut
      // names are equal and would not tell the user which variables collide.
      std::string other = caller->Var(existing).Name;
      if (origin != CutCopyNames.end()) other = "the copy of " + origin->second;
      RaiseError(kErrModuleCopyNamesMerge, unit.Name, mv.Name, name);
      SetMessageParam(4, other);
      return 0;
    }
  }
  const int32_t copy = FindOrAddVariable(name, CurrentFromChar, CurrentToChar);
  if (ErrorNumber != 0) return 0;
  if (uncut.size() > kNameCapacity) CutCopyNames[copy] = uncut;
  return copy;
}

// Copies every Module variable in use (or bound by $COMMON) into the caller.
// copyOf[v] is the copy of Module variable v, 0 for none.
bool CopyModuleVariables(TProgramUnitRec& unit, std::vector<int32_t>& copyOf) {
  TProgramUnitRec* caller = CurrentProgramUnit;
  const TProgramUnitRec* main = MainProgramUnit();
  // Raised before the first copy is named, so the names differ from those of earlier CALLs.
  // CompileModuleCall reads the same number back for the prefix of the copied equations.
  const int32_t expansion = ++unit.ExpansionCount;
  unit.CallTexts.push_back("CALL " + unit.Name);
  // Variable numbers start at 1, so the table has one slot more than there are variables and slot
  // 0 stays 0.
  copyOf.assign(static_cast<size_t>(unit.VariableCount()) + 1, 0);
  for (int32_t v = 1; v <= unit.VariableCount() && ErrorNumber == 0; ++v) {
    const int16_t link = unit.Var(v).CommonLink;
    if (unit.Var(v).Status == 0 && link == 0) continue;
    // A $COMMON variable is tied to its variable in Main by an equation of its own, such as
    // "@3\1.T=T" for unit 3 and expansion 1.
    if (link > 0 && main && link <= main->VariableCount()) {
      std::string binding =
          CutTo(UncutCopyName(unit, expansion, unit.Var(v).Name), kNameCapacity) + "=" + main->Var(link).Name;
      // Names beginning with "@" are admitted for this one text. The switch goes back before the
      // error check, so a failed binding does not leave it on.
      AtSignNamesAllowed = true;
      CompileEquationText(binding, CurrentFromChar, CurrentToChar, CurrentLineNumber, false);
      AtSignNamesAllowed = false;
      if (ErrorNumber != 0) return false;
      if (TEquationRec* eq = CurrentEquation) {
        eq->OutsideText = 1;
        MarkGenerated(*eq);
        const std::vector<int32_t>& code = eq->Code;
        // This code pattern shows that the binding compiled to two plain variables. Guess, bounds
        // and units of Main's variable are then written into the Module's own record, from which
        // the copy takes them further down; the order of the two steps matters.
        if (code.size() >= 4 && code[0] == tgVariable && code[2] == tgVariable) {
          TVariableRec& mv = unit.Var(v);
          const TVariableRec& m = main->Var(link);
          mv.Guess = m.Guess;
          mv.Lower = m.Lower;
          mv.Upper = m.Upper;
          mv.Units = m.Units;
        }
      }
    }
    const int32_t copy = CopyVariable(unit, v, expansion);
    if (ErrorNumber != 0) return false;
    copyOf[static_cast<size_t>(v)] = copy;
    const TVariableRec& mv = unit.Var(v);
    TVariableRec& cv = caller->Var(copy);
    cv.Value = mv.Value;
    cv.Guess = mv.Guess;
    cv.Lower = mv.Lower;
    cv.Upper = mv.Upper;
    cv.Units = mv.Units;
    cv.DisplayFormat = mv.DisplayFormat;
    cv.KeyOrder = 0;
    cv.AutoUnits = 0;
    // BlockNumber links the pair both ways: the Module variable holds the number of its copy and
    // the copy holds the number of its Module variable. A later expansion overwrites the Module's
    // side, which then leads to the newest copy.
    unit.Var(v).BlockNumber = static_cast<int16_t>(copy);
    cv.BlockNumber = static_cast<int16_t>(v);
  }
  // Guesses and bounds that name Module variables name their copies.
  auto copied = [&](int16_t reference) -> int16_t {
    return reference > 0 && reference < static_cast<int32_t>(copyOf.size())
               ? static_cast<int16_t>(copyOf[static_cast<size_t>(reference)])
               : 0;
  };
  // A second pass is needed because a reference may point forward: if variable 2 takes its guess
  // from variable 5, copyOf[5] is still 0 while variable 2 is being copied. A reference to a
  // variable without a copy becomes 0.
  for (int32_t v = 1; v <= unit.VariableCount(); ++v) {
    const int32_t copy = copyOf[static_cast<size_t>(v)];
    if (copy == 0) continue;
    const TVariableRec& mv = unit.Var(v);
    TVariableRec& cv = caller->Var(copy);
    cv.GuessVar = copied(mv.GuessVar);
    cv.LowerVar = copied(mv.LowerVar);
    cv.UpperVar = copied(mv.UpperVar);
  }
  return ErrorNumber == 0;
}

// The right side of an argument equation: its code between the left-side
// variable and the "=", with its constants and string constants.
struct TCollectedArguments {
  std::vector<int32_t> code;
  std::vector<Extended> constants;
  std::vector<int32_t> strings;
};

void CollectRightSide(const TEquationRec& eq, TCollectedArguments& collected) {
  const std::vector<int32_t>& code = eq.Code;
  if (code.size() < 3 || code[0] != tgVariable) return;
  // The first two words are the left-side variable and the last is the "=". From tgVariable, 12,
  // tgVariable, 4, owEquals the words tgVariable, 4 are kept. The size test above keeps the range
  // from running backwards.
  collected.code.insert(collected.code.end(), code.begin() + 2, code.end() - 1);
  collected.constants.insert(collected.constants.end(), eq.Constants.begin(), eq.Constants.end());
  collected.strings.insert(collected.strings.end(), eq.Side().StringConstants.begin(), eq.Side().StringConstants.end());
}

// An argument equation whose both sides are single variables: the copy of the
// Module's argument takes the guess and the tighter bounds of both.
void TightenArgumentBounds(const TEquationRec& eq) {
  const std::vector<int32_t>& code = eq.Code;
  TProgramUnitRec* caller = CurrentProgramUnit;
  // Five words are exactly two variables with their numbers and the "="; an argument that is an
  // expression or a constant leaves guess and bounds alone.
  if (code.size() != 5 || code[0] != tgVariable || code[2] != tgVariable || code[4] != owEquals) return;
  if (!caller->HasVariable(code[1]) || !caller->HasVariable(code[3])) return;
  TVariableRec& copy = caller->Var(code[1]);
  const TVariableRec& argument = caller->Var(code[3]);
  copy.Guess = argument.Guess;
  // The ranges are intersected: a copy with 0 to 100 and an argument with 10 to 200 leave 10 to
  // 100.
  copy.Lower = std::max(copy.Lower, argument.Lower);
  copy.Upper = std::min(copy.Upper, argument.Upper);
}

// Property objects made anew for the copy of an equation.
void CopyPropertyObjects(const TEquationRec& from, TEquationRec& to) {
  std::unique_ptr<TPropertyObject>* tail = &to.OwnSide().PropertyObjects;
  for (const TPropertyObject* object = from.Side().PropertyObjects.get(); object; object = object->NextObject.get()) {
    const auto* substance = dynamic_cast<const TSubstance*>(object);
    // Objects that are not a TSubstance are passed over. The tail moves on after a copy is in
    // place, so the new chain keeps the order, and copies made before an error stay owned by the
    // equation.
    if (!substance) continue;
    std::unique_ptr<TSubstance> copy;
    CopySubstanceObject(*substance, copy);
    if (ErrorNumber != 0 || !copy) return;
    *tail = std::move(copy);
    tail = &(*tail)->NextObject;
  }
}

void CopyModuleEquations(const TProgramUnitRec& unit, const std::vector<int32_t>& copyOf, const std::string& prefix) {
  TProgramUnitRec* caller = CurrentProgramUnit;
  for (const TEquationRec* eq = unit.FirstEquation; eq && ErrorNumber == 0; eq = eq->Next) {
    TEquationRec* copy = NewRecord<TEquationRec>();
    if (!copy) return;
    copy->Text = CutTo(prefix + eq->Text, kShortStringCapacity);
    copy->Constants = eq->Constants;
    copy->ConstantCapacity = eq->ConstantCapacity;
    copy->ConstantUnits = eq->ConstantUnits;
    copy->UnitsCapacity = eq->UnitsCapacity;
    copy->Code = eq->Code;
    copy->CodeCapacity = eq->CodeCapacity;
    if (eq->HasSide()) {
      const TEquationSideRec& from = eq->Side();
      TEquationSideRec& to = copy->OwnSide();
      to.StringConstants = from.StringConstants;
      to.StringConstantCapacity = from.StringConstantCapacity;
      to.CallList = CopyArgList(from.CallList.get());
      to.ListCalls = CopyArgList(from.ListCalls.get());
    }
    copy->FromChar = eq->FromChar;
    copy->ToChar = eq->ToChar;
    copy->Line = eq->Line;
    copy->CheckUnitsFlag = eq->CheckUnitsFlag;
    copy->DuplicateCopy = eq->DuplicateCopy;
    copy->CalledUnitIndex = eq->CalledUnitIndex;
    copy->ComplexHalf = eq->ComplexHalf;
    copy->SingleSolveAllowed = eq->SingleSolveAllowed;
    copy->OutsideText = 1;
    std::vector<int32_t>& code = copy->Code;
    // An operand is stepped over together with its opcode, since its number could equal tgVariable
    // and be taken for one. The bound i + 1 keeps the operand inside the code. If copyOf[3] is 13,
    // tgVariable, 3 becomes tgVariable, 13.
    for (size_t i = 0; i + 1 < code.size(); ++i) {
      const int32_t word = code[i];
      if (!TakesOperandWord(word)) continue;
      ++i;
      if ((word == tgVariable || word == tgImaginaryPart) && code[i] > 0 &&
          code[i] < static_cast<int32_t>(copyOf.size()) && copyOf[static_cast<size_t>(code[i])] != 0)
        code[i] = copyOf[static_cast<size_t>(code[i])];
    }
    // Linked before its objects are made, so that a failure leaves it owned.
    if (caller->LastEquation) {
      caller->LastEquation->Next = copy;
    } else {
      caller->FirstEquation = copy;
    }
    caller->LastEquation = copy;
    CurrentEquation = copy;
    ++caller->EquationCount;
    CopyPropertyObjects(*eq, *copy);
  }
}

}  // namespace

void ResetModuleCallState() { CutCopyNames.clear(); }

bool CompileModuleName(TNameFrame& frame) {
  if (!frame.IsCall) return false;
  TProgramUnitRec* unit = FindModuleUnit(frame.UpperName);
  // WasCalled must already be set, which is why CompileModuleCallAtRunTime sets it before
  // compiling its output statements; otherwise the name in "output = name(inputs, k)" would not be
  // taken here.
  if (!unit || !unit->WasCalled) return false;
  // The whole name shrinks to one opcode character, and Position is put just ahead of it. The
  // character does not tell which unit is meant, so the equation keeps the unit's number in
  // CalledUnitIndex.
  ReplaceStatementText(frame.Text, frame.Start, frame.End - frame.Start + 1,
                       std::string(1, static_cast<char>(opModuleName)));
  frame.Position = frame.Start - 1;
  if (CurrentEquation) CurrentEquation->CalledUnitIndex = unit->UnitIndex;
  return true;
}

bool CompileModuleCall(const std::string& name, const std::string& arguments) {
  bool refused = false;
  TProgramUnitRec* unit = CalledUnit(name, refused);
  if (refused) return true;
  if (!unit) return false;
  // Subprograms leave before the complex-mode test, so that error concerns Modules alone.
  if (unit->IsSubprogram) return CompileModuleCallAtRunTime(name, arguments);
  if (Preferences.ComplexMode) {
    ErrorHelpContext = kHelpModules;
    RaiseError(kErrModuleComplexMode);
    return true;
  }
  // The block stands below: its equations are not read yet in this reading.
  if (!unit->IsLibrary && !unit->Complete) {
    // The statement is rebuilt as text and stored with its place, since the replay compiles it
    // from the start after the reader has moved on.
    unit->DeferredCalls.push_back(
        {"CALL " + name + arguments, CurrentFromChar, CurrentToChar, CurrentLineNumber, ReadingOutsideText});
    return true;
  }
  // This test has to follow the deferral: the integration variables are counted while the block is
  // read, so an unfinished Module could still show 0.
  if (unit->IntegrationVarCount > 0) return CompileModuleCallAtRunTime(name, arguments);
  TProgramUnitRec* caller = CurrentProgramUnit;
  unit->WasCalled = 1;
  unit->Inlined = 1;
  // The first caller is kept; later expansions do not replace it.
  if (unit->CallerUnit == 0) unit->CallerUnit = caller->UnitIndex;
  TCallCounts counts;
  ScanCallArguments(arguments, 0, unit->InputCount, nullptr, counts);
  if (ErrorNumber != 0) return true;
  // The counts are checked before anything is copied, so a CALL with wrong counts leaves no
  // variables or equations of an expansion behind.
  if (!CountsMatch(*unit, counts)) return true;

  std::vector<int32_t> copyOf;
  if (!CopyModuleVariables(*unit, copyOf)) return true;
  const int32_t expansion = unit->ExpansionCount;

  auto list = std::make_unique<TArgListRec>();
  list->Name = unit->Name;
  list->Kind = kModuleCallKind;
  list->InputCount = unit->InputCount;
  list->OutputCount = unit->OutputCount;
  // Drops the "(" that arguments begins with.
  std::string text = arguments.substr(1);
  TArgumentNames names;
  TCollectedArguments collected;
  TEquationRec* last = nullptr;
  const int32_t argumentCount = unit->InputCount + unit->OutputCount;
  for (int32_t k = 1; k <= argumentCount && ErrorNumber == 0; ++k) {
    std::string argument;
    int32_t word = 0;
    NextArgumentName(names, argument, kShortStringCapacity, word, text);
    if (ErrorNumber != 0) return true;
    AddArgWord(list.get(), word);
    if (ErrorNumber != 0) return true;
    const int16_t moduleVariable = unit->ArgumentVariables[static_cast<size_t>(k)];
    const int32_t copy = moduleVariable > 0 && moduleVariable < static_cast<int32_t>(copyOf.size())
                             ? copyOf[static_cast<size_t>(moduleVariable)]
                             : 0;
    // An argument whose Module variable got no copy, being neither in use nor bound by $COMMON,
    // has nothing to bind to and is reported as a count error.
    if (copy == 0) {
      RaiseModuleError(kErrModuleCallCounts, *unit);
      return true;
    }
    // For a Module argument copied as "@3\1.P" and the written argument "H+1" the statement is
    // "@3\1.P=H+1".
    std::string statement = caller->Var(copy).Name + "=" + argument;
    // The three switches hold for this one compilation and are taken back before the returns
    // below, so ordinary statements never see them.
    CallRangesAllowed = true;
    StringOutputFlag = true;
    AtSignNamesAllowed = true;
    TEquationRec* const before = CurrentEquation;
    CompileEquationText(statement, CurrentFromChar, CurrentToChar, CurrentLineNumber, false);
    AtSignNamesAllowed = false;
    StringOutputFlag = false;
    CallRangesAllowed = false;
    TEquationRec* eq = CurrentEquation;
    // An unchanged CurrentEquation means that the text made no new equation; marking it would
    // alter the equation of an earlier statement.
    if (!eq || eq == before) return true;
    MarkGenerated(*eq);
    // With three arguments the first two equations count as outside the text and the third does
    // not, because it stands for the CALL line.
    eq->OutsideText = k < argumentCount ? 1 : 0;
    if (ErrorNumber != 0) return true;
    TightenArgumentBounds(*eq);
    CollectRightSide(*eq, collected);
    last = eq;
  }
  if (!last) return true;
  // Lists of this kind that compiling the argument left behind go first, so the equation ends up
  // with exactly one CALL list.
  DropModuleCallLists(last->OwnSide().CallList);
  AppendCallList(*last, std::move(list));
  // A negative index marks an equation that already stands for a CALL, so the argument code is not
  // appended a second time. Unit 3 is stored as -3.
  if (last->CalledUnitIndex >= 0) {
    last->CalledUnitIndex = -unit->UnitIndex;
    TEquationRec* const saved = CurrentEquation;
    // EmitCode and the two append functions write into CurrentEquation, so the last argument
    // equation is made current for them and the former one is put back afterwards.
    CurrentEquation = last;
    EmitCode(tgModuleArgsStart);
    for (const int32_t word : collected.code) EmitCode(word);
    EmitCode(tgModuleArgsEnd);
    for (const Extended value : collected.constants) AppendEquationConstant(0, value);
    for (const int32_t index : collected.strings) AppendEquationStringConstant(index);
    CurrentEquation = saved;
  }
  if (ErrorNumber != 0) return true;
  const std::string prefix = "@" + std::to_string(unit->UnitIndex) + "\\" + std::to_string(expansion) + ": ";
  CopyModuleEquations(*unit, copyOf, prefix);
  return true;
}

void CompileDeferredModuleCalls(TProgramUnitRec& unit) {
  std::vector<TProgramUnitRec::TDeferredCall> calls;
  // The queue is emptied before the replay, so a CALL is not compiled twice and a new deferral
  // cannot disturb the loop.
  calls.swap(unit.DeferredCalls);
  const int32_t fromChar = CurrentFromChar, toChar = CurrentToChar, line = CurrentLineNumber;
  const bool outside = ReadingOutsideText;
  for (const TProgramUnitRec::TDeferredCall& call : calls) {
    CurrentFromChar = call.FromChar;
    CurrentToChar = call.ToChar;
    CurrentLineNumber = call.Line;
    ReadingOutsideText = call.OutsideText;
    TEquationRec* const before = CurrentEquation;
    // CompileStatement works on a copy, because SettleCompiledStatement needs the statement as it
    // was stored.
    std::string text = call.Text;
    CompileStatement(text, call.FromChar, call.ToChar, call.Line);
    if (ErrorNumber == 0) SettleCompiledStatement(call.Text, before, call.FromChar, call.ToChar, false);
    // Leaves before the saved place is restored, so the error keeps the position of the CALL that
    // failed.
    if (ErrorNumber != 0) return;
  }
  CurrentFromChar = fromChar;
  CurrentToChar = toChar;
  CurrentLineNumber = line;
  ReadingOutsideText = outside;
}

bool CompileModuleCallAtRunTime(const std::string& name, const std::string& arguments) {
  bool refused = false;
  TProgramUnitRec* unit = CalledUnit(name, refused);
  if (refused) return true;
  if (!unit) return false;
  if (!AllocateStructuralArrays(*unit)) return true;
  TStructuralArrays& s = *unit->Structure;
  // The structure starts afresh with each CALL compiled: lists zeroed, entries cut to the single
  // entry 0, counts at 0. Remains of an earlier CALL would otherwise mix in.
  std::fill(s.RowLists.begin(), s.RowLists.end(), 0);
  std::fill(s.ColumnLists.begin(), s.ColumnLists.end(), 0);
  s.Entries.resize(1);
  s.FreeEntries = 0;
  s.HeadsInUse = 0;
  unit->WasCalled = 1;
  unit->Inlined = 0;
  // Unlike the expansion, which keeps the first caller, this records the latest one, or 0 when no
  // unit is current.
  unit->CallerUnit = CurrentProgramUnit ? CurrentProgramUnit->UnitIndex : 0;

  auto list = std::make_unique<TArgListRec>();
  list->Name = unit->Name;
  list->Kind = kModuleCallKind;
  TCallCounts counts;
  ScanCallArguments(arguments, 0, unit->InputCount, list.get(), counts);
  if (ErrorNumber != 0) return true;
  const bool callColon = counts.HasColon;
  const int32_t split = counts.SplitPosition;
  if (!CountsMatch(*unit, counts)) return true;
  // Inputs: the text between "(" and the first ":" or, without one, the
  // separator after the last input.
  std::string inputs, outputs;
  const size_t colon = arguments.find(':');
  if (callColon && colon != std::string::npos) {
    // "(A,B:C,D)" has its colon at index 4 and gives the inputs "A,B" and the outputs "C,D)".
    inputs = arguments.substr(1, colon - 1);
    outputs = arguments.substr(colon + 1);
  } else if (split > 0) {
    // split counts from 1: in "(A,B,C)" with two inputs it is 5, the second comma, which gives the
    // inputs "A,B" and the outputs "C)".
    inputs = arguments.substr(1, static_cast<size_t>(split) - 2);
    outputs = arguments.substr(static_cast<size_t>(split));
  } else {
    RaiseModuleError(kErrModuleColonMismatch, *unit);
    return true;
  }
  TArgumentNames names;
  // The list already holds the words of every argument, inputs then outputs.
  for (int32_t k = 1; k <= unit->OutputCount; ++k) {
    int32_t word = 0;
    TEquationRec* const eq = CompileCallOutput(names, outputs, name, inputs, k, word);
    if (ErrorNumber != 0) {
      // Whatever error an output statement raised is replaced by the count error, which tells the
      // user whether a Module or a Subprogram is concerned.
      ClearError();
      RaiseModuleError(kErrModuleCallCounts, *unit);
      return true;
    }
    if (!eq) return true;
    MarkGenerated(*eq);
    if (k == 1) LinkIfBranches(RoutineCompile.PendingIfPair);
    // The last output statement takes the argument list, as the last argument equation does in an
    // expansion. The list is moved, so this can happen once.
    if (k == unit->OutputCount) {
      list->InputCount = unit->InputCount;
      list->OutputCount = unit->OutputCount;
      DropModuleCallLists(eq->OwnSide().CallList);
      AppendCallList(*eq, std::move(list));
    }
  }
  return true;
}

void AppendEquationConstant(int32_t unitsIndex, Extended value) {
  TEquationRec* eq = CurrentEquation;
  if (!eq) {
    RaiseError(kErrStackError);
    return;
  }
  // Constants and ConstantUnits grow together, so equal positions belong to one constant. The
  // capacities count 10 and 4 per entry and rise in steps of 50 and 20: a sixth constant needs 60
  // and 24, which takes them from 50 to 100 and from 20 to 40.
  eq->Constants.push_back(value);
  eq->ConstantUnits.push_back(unitsIndex);
  while (static_cast<int32_t>(eq->Constants.size()) * 10 > eq->ConstantCapacity) eq->ConstantCapacity += 50;
  while (static_cast<int32_t>(eq->ConstantUnits.size()) * 4 > eq->UnitsCapacity) eq->UnitsCapacity += 20;
}

void AppendEquationStringConstant(int32_t stringIndex) {
  TEquationRec* eq = CurrentEquation;
  if (!eq) {
    RaiseError(kErrStackError);
    return;
  }
  TEquationSideRec& side = eq->OwnSide();
  side.StringConstants.push_back(stringIndex);
  // The capacity follows the same rule of 4 per entry: a sixth string needs 24 and raises it from
  // 20 to 40.
  while (static_cast<int32_t>(side.StringConstants.size()) * 4 > side.StringConstantCapacity)
    side.StringConstantCapacity += 20;
}

}  // namespace ombrel

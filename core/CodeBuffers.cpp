#include "core/CodeBuffers.h"

#include <algorithm>
#include <new>

#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Handles.h"
#include "core/ModelReset.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"

namespace ombrel {

TEquationRec* CurrentEquation = nullptr;
TEquationRec* ReuseChain = nullptr;
TEquationRec* SavedReuseChain = nullptr;
bool MainEquationSeen = false;
TEquationRec* DetachedEquation = nullptr;
bool UnitsCheckOn = true;
int32_t CurrentFromChar = 0;
int32_t CurrentToChar = 0;
bool ReadingOutsideText = false;

namespace {

bool UnitReuseChainHeld = false;

constexpr int32_t kCodeStep = 200;
constexpr int32_t kConstantStep = 50;
constexpr int32_t kUnitsStep = 20;
constexpr int32_t kStringConstantStep = 20;
constexpr int32_t kArgWordStep = 200;
constexpr int32_t kWordBytes = 4;
constexpr int32_t kExtendedBytes = 10;  // as stored

// Makes room for one more element, growing the recorded capacity by one step
// of bytes. The vector itself grows geometrically, so long statements are not
// copied once per step. False (error 75) when the room cannot be had.
template <class T>
bool EnsureRoom(std::vector<T>& table, int32_t& capacityBytes, int32_t stepBytes, int32_t elementBytes) {
  if (capacityBytes / elementBytes >= static_cast<int32_t>(table.size()) + 1) {
    if (table.size() < table.capacity()) return true;
    // The first entry takes the whole recorded room at once, not a growth per entry.
    try {
      table.reserve(static_cast<size_t>(capacityBytes / elementBytes));
    } catch (const std::bad_alloc&) {
      ReportOutOfMemory();
      return false;
    }
    return true;
  }
  if (TakeSimulatedAllocationFailure()) {
    ReportOutOfMemory();
    return false;
  }
  const int32_t newCapacity = std::max(capacityBytes, 0) + stepBytes;
  const size_t needed = static_cast<size_t>(newCapacity / elementBytes);
  try {
    // Doubling only when the vector is full: doubling at every step would ask
    // for gigabytes after a few dozen steps.
    if (table.capacity() < needed) table.reserve(std::max(needed, table.capacity() * 2));
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return false;
  }
  capacityBytes = newCapacity;
  return true;
}

TEquationRec* StatementOrStackError() {
  if (!CurrentEquation) RaiseError(kErrStackError);
  return CurrentEquation;
}

void MarkCodeVariablesUsed(const TEquationRec& eq) {
  const std::vector<int32_t>& code = eq.Code;
  for (size_t i = 0; i < code.size(); ++i) {
    const int32_t word = code[i];
    if (word == tgModuleArgsStart) break;
    if (!TakesOperandWord(word)) continue;
    if (i + 1 >= code.size()) break;
    ++i;
    if (word == tgVariable || word == tgImaginaryPart) MarkVariableUsed(code[i], {});
  }
}

void AppendCall(std::unique_ptr<TArgListRec>& head, std::unique_ptr<TArgListRec> TEquationSideRec::*list) {
  TEquationRec* eq = CurrentEquation;
  if (!head || !eq) {
    RaiseError(kErrStackError);
    return;
  }
  std::unique_ptr<TArgListRec> record = std::move(head);
  head = std::move(record->Next);
  std::unique_ptr<TArgListRec>* tail = &(eq->OwnSide().*list);
  while (*tail) tail = &(*tail)->Next;
  *tail = std::move(record);
}

}  // namespace

void EnterUnitReuseChain(TEquationRec*& unitChain) {
  // A body left open holds its chain still: its leftovers go first.
  LeaveUnitReuseChain();
  SavedReuseChain = ReuseChain;
  ReuseChain = unitChain;
  unitChain = nullptr;
  UnitReuseChainHeld = true;
}

void LeaveUnitReuseChain() {
  if (!UnitReuseChainHeld) return;
  DisposeEquationChain(ReuseChain);
  ReuseChain = SavedReuseChain;
  SavedReuseChain = nullptr;
  UnitReuseChainHeld = false;
}

void ForgetUnitReuseChain() {
  SavedReuseChain = nullptr;
  UnitReuseChainHeld = false;
}

bool ReuseCompiledEquation(std::string_view text) {
  TEquationRec* current = CurrentEquation;
  if (!current) return false;
  TEquationRec** link = &ReuseChain;
  while (*link && (*link)->Text != text) link = &(*link)->Next;
  TEquationRec* old = *link;
  if (!old) return false;
  *link = old->Next;
  // The old record's tables now belong to the new one; only its shell is freed.
  *current = std::move(*old);
  if (EquationRecordLinks.equationFreed) EquationRecordLinks.equationFreed(old);
  delete old;
  if (CurrentFuncProc == 0) {
    MarkCodeVariablesUsed(*current);
  } else if (TFuncProcRec* routine = FuncProcAt(CurrentFuncProc)) {
    // What compiling the statement would have noted of the routine.
    const std::vector<int32_t>& code = current->Code;
    for (size_t i = 0; i < code.size(); ++i) {
      if (code[i] == tgRunNumber) routine->UsesRunNumber = 1;
      if (code[i] == tgLocal && i + 1 < code.size() && code[i + 1] == 0) routine->ResultAssigned = 1;
      if (TakesOperandWord(code[i])) ++i;
    }
  }
  for (const TIntegralTerm* term = current->Side().IntegralTerms.get(); term; term = term->Next.get()) {
    MarkVariableUsed(term->IntegrationVariable, {});
  }
  current->LeftOutFlag = 0;
  if (current->Side().PropertyObjects && CompilerLinks.renewPropertyObjects)
    CompilerLinks.renewPropertyObjects(*current);
  return true;
}

bool NewEquation(std::string_view text, int32_t line) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) {
    RaiseError(kErrStackError);
    return false;
  }
  // A pending error ends the statement before it has a record: a record made now
  // would be linked nowhere and lost.
  if (ErrorNumber != 0) {
    CurrentEquation = nullptr;
    return false;
  }
  TEquationRec* eq = NewRecord<TEquationRec>();
  if (!eq) return false;
  // No code room yet: a DUPLICATE template gives its copy the exact length, and
  // any other statement takes the recorded room with its first word.
  CurrentEquation = eq;
  const bool reused = !DetachedCompile && ReuseCompiledEquation(text);
  if (!reused) SolutionValid = false;

  if (DetachedCompile) {
    DetachedEquation = eq;
  } else if (unit->LastEquation) {
    unit->LastEquation->Next = eq;
  } else if (CurrentFuncProc == 0) {
    unit->FirstEquation = eq;
  } else if (TFuncProcRec* routine = FuncProcAt(CurrentFuncProc)) {
    routine->FirstStatement = eq;
  }
  if (CurrentFuncProc == 0 && CurrentModule == 0) MainEquationSeen = true;
  if (CurrentModule != 0) unit->HasEquations = 1;
  if (CompilerLinks.clearPendingPropertyCall) CompilerLinks.clearPendingPropertyCall();

  eq->Line = line;
  eq->Next = nullptr;
  eq->FromChar = CurrentFromChar;
  eq->ToChar = CurrentToChar + 1;
  if (!reused) eq->CheckUnitsFlag = UnitsCheckOn ? 1 : 0;
  eq->OutsideText = ReadingOutsideText ? 1 : 0;
  if (!DetachedCompile) unit->LastEquation = eq;
  return reused;
}

void EmitCode(int32_t word) {
  TEquationRec* eq = StatementOrStackError();
  if (!eq) return;
  if (EnsureRoom(eq->Code, eq->CodeCapacity, kCodeStep, kWordBytes)) eq->Code.push_back(word);
}

void AddConstant(std::string_view unitText, Extended value) {
  TEquationRec* eq = StatementOrStackError();
  if (!eq) return;
  // Both blocks hold five entries per step, so they grow together.
  if (!EnsureRoom(eq->Constants, eq->ConstantCapacity, kConstantStep, kExtendedBytes) ||
      !EnsureRoom(eq->ConstantUnits, eq->UnitsCapacity, kUnitsStep, kWordBytes))
    return;
  const std::string_view units = unitText.substr(0, kNameCapacity);
  const int32_t unitIndex = units.empty() ? 0 : StoreStringValue(std::string(units));
  eq->Constants.push_back(value);
  eq->ConstantUnits.push_back(unitIndex);
  EmitCode(tgConstant);
}

void AddStringConstant(int32_t stringIndex) {
  TEquationRec* eq = StatementOrStackError();
  if (!eq) return;
  TEquationSideRec& side = eq->OwnSide();
  if (!EnsureRoom(side.StringConstants, side.StringConstantCapacity, kStringConstantStep, kWordBytes)) return;
  side.StringConstants.push_back(stringIndex);
  EmitCode(tgStringConstant);
}

TArgListRec* NewArgList(int32_t kind, std::string_view name, std::unique_ptr<TArgListRec>& head) {
  TArgListRec* list = NewRecord<TArgListRec>();
  if (!list) return nullptr;
  list->Name = CutTo(name, kNameCapacity);
  list->Kind = kind;
  list->Next = std::move(head);
  head.reset(list);
  return list;
}

void AddArgWord(TArgListRec* list, int32_t word) {
  if (!list) {
    RaiseError(kErrStackError);
    return;
  }
  const int32_t arguments = list->Words.empty() ? 0 : list->ArgumentCount;
  if (word >= 0 && arguments >= TArgListRec::kMaxArguments) {
    RaiseError(kErrTooManyArguments, list->Name);
    return;
  }
  if (!EnsureRoom(list->Words, list->Capacity, kArgWordStep, kWordBytes)) return;
  list->Words.push_back(word);
  list->ArgumentCount = arguments;
  if (word >= 0) {
    ++list->ArgumentCount;
    list->WordsPerArgument[static_cast<size_t>(list->ArgumentCount)] = 1;
  } else {
    ++list->WordsPerArgument[static_cast<size_t>(list->ArgumentCount)];
  }
}

void AppendEquationCall(std::unique_ptr<TArgListRec>& head) { AppendCall(head, &TEquationSideRec::CallList); }

void AppendBuiltinCall(std::unique_ptr<TArgListRec>& head) { AppendCall(head, &TEquationSideRec::ListCalls); }

}  // namespace ombrel

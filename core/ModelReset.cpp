/*
 * Tears down the compiled model at several depths, from a single equation up to the whole program
 * state. Equations of units and routines alike go through DisposeEquation, so a unit's
 * LastEquation is cleared before the record returns to its pool. The routine and unit disposers
 * first empty slots in FuncProcs and ProgramUnits and then pack those tables, so stored positions
 * can shift. ResetModel strings these steps together with hooks that other subsystems install,
 * while ClearCompiledEquations runs a shorter sequence that leaves the variable records in place.
 */
#include "core/ModelReset.h"

#include <algorithm>

#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FileReading.h"
#include "core/FuncProcs.h"
#include "core/HookTable.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"

namespace ombrel {

namespace {

THookTable<TResetHook> resetHooks;

void RunHook(TResetHook slot) { resetHooks.Run(slot); }

bool IsKeptLibraryUnit(const TProgramUnitRec& unit) { return unit.IsLibrary && !UnloadingLibraries; }

// A freed equation must not stay reachable as a unit's last equation (units
// being disposed are already empty entries).
void ForgetLastEquation(const TEquationRec* eq) {
  for (auto& unit : ProgramUnits) {
    if (unit && unit->LastEquation == eq) unit->LastEquation = nullptr;
  }
}

void DisposeUnitEquations(TProgramUnitRec& unit) {
  DisposeEquationChain(unit.FirstEquation);
  unit.LastEquation = nullptr;
}

// Walks the code word by word and steps over the word after an opcode that takes an operand.
// Without that skip, an operand whose number happens to equal a wanted opcode would count as a
// call.
bool CallsAnyOf(const TEquationRec& eq, std::initializer_list<int32_t> opcodes) {
  const std::vector<int32_t>& code = eq.Code;
  for (size_t i = 0; i < code.size(); ++i) {
    const int32_t word = code[i];
    if (TakesOperandWord(word)) {
      ++i;
    } else if (std::find(opcodes.begin(), opcodes.end(), word) != opcodes.end()) {
      return true;
    }
  }
  return false;
}

// Covers only the equation chain of the current unit; statements of routines keep their text. The
// records and their code stay, as only the text is emptied.
void ForgetTextsCalling(std::initializer_list<int32_t> opcodes) {
  if (!CurrentProgramUnit) return;
  for (TEquationRec* eq = CurrentProgramUnit->FirstEquation; eq; eq = eq->Next) {
    if (CallsAnyOf(*eq, opcodes)) eq->Text.clear();
  }
}

}  // namespace

void SetResetHook(TResetHook slot, std::function<void()> hook) { resetHooks.Set(slot, std::move(hook)); }

void ClearResetHooks() { resetHooks.Clear(); }

bool ResetHookFilled(TResetHook slot) { return resetHooks.Filled(slot); }

void DisposeEquation(TEquationRec*& handle) {
  TEquationRec* eq = handle;
  if (!eq) return;
  // The successor must be read before the record is freed. Where the handle is the link that led
  // here, such as a unit's FirstEquation, this also takes the record out of the chain.
  handle = eq->Next;
  ForgetLastEquation(eq);
  FreeEquationRecord(eq);
}

void DisposeEquationChain(TEquationRec*& head) {
  while (head) DisposeEquation(head);
}

void DisposeDuplicateTemplate(TEquationRec& equation) {
  // OwnSide makes a side record when there is none, so the test avoids an allocation just to clear
  // an empty field.
  if (equation.HasSide()) equation.OwnSide().DuplicateTemplate.reset();
}

void DisposeLocalVariables(std::vector<std::unique_ptr<TLocalVariableRec>>& locals) { locals.clear(); }

void DisposeFuncProc(int32_t index) {
  TFuncProcRec* routine = FuncProcAt(index);
  if (!routine) return;
  DisposeEquationChain(routine->FirstStatement);
  for (const auto& local : routine->Locals) {
    // The owner is found by number and may be this very routine, so the slot is emptied only after
    // the loop. A local whose owner is no longer found is dropped, since there is no name to keep
    // it under.
    const TFuncProcRec* owner = FuncProcAt(local->RoutineNumber);
    if (!local->FormatSet || !owner) continue;
    // The copy carries its owner's name, by which a later local of the same name
    // and owner takes its units and format back.
    TLocalVariableRec kept = *local;
    kept.UpperName = owner->UpperName;
    KeptLocalInfo.push_back(std::move(kept));
  }
  DisposeLocalVariables(routine->Locals);
  FuncProcs[static_cast<size_t>(index)].reset();
}

void DisposeFuncProcs() {
  for (int32_t k = 1; k <= kMaxFuncProcs; ++k) {
    const TFuncProcRec* routine = FuncProcAt(k);
    if (routine && (!routine->IsLibrary || UnloadingLibraries)) DisposeFuncProc(k);
  }
  // Closes the gaps while keeping the order: routines left in slots 2 and 5 move to 1 and 2, and
  // the count becomes 2. The target is never ahead of the slot being read, so no routine still to
  // be visited is overwritten.
  int32_t kept = 0;
  for (int32_t k = 1; k <= kMaxFuncProcs; ++k) {
    if (!FuncProcs[static_cast<size_t>(k)]) continue;
    ++kept;
    if (kept != k) FuncProcs[static_cast<size_t>(kept)] = std::move(FuncProcs[static_cast<size_t>(k)]);
  }
  FuncProcCount = kept;
}

void ClearVariables(TProgramUnitRec& unit) {
  // Swapping with an empty vector gives the memory back, which clear() would not promise.
  std::vector<TVariableRec>().swap(unit.Variables);
  unit.ArrayBases = {};
  unit.OrderedCount = 0;
  unit.UnknownCount = 0;
  ClearVarHash(unit);
}

void DisposeProgramUnit(std::unique_ptr<TProgramUnitRec>& unit) {
  if (!unit) return;
  ClearVariables(*unit);
  DisposeUnitEquations(*unit);
  // Moved to the main unit before the reset, or CurrentProgramUnit would point at freed memory.
  if (CurrentProgramUnit == unit.get()) CurrentProgramUnit = MainProgramUnit();
  unit.reset();
}

void DisposeModuleUnits() {
  // Entry 0 is passed over, so its equations are not freed here. Disposed entries stay in place as
  // nulls until the loop ends, which keeps the index valid; they are erased together afterwards.
  for (size_t i = 1; i < ProgramUnits.size(); ++i) {
    if (IsKeptLibraryUnit(*ProgramUnits[i])) {
      ProgramUnits[i]->WasCalled = 0;
    } else {
      DisposeProgramUnit(ProgramUnits[i]);
    }
  }
  std::erase_if(ProgramUnits, [](const auto& unit) { return !unit; });
  if (TProgramUnitRec* main = MainProgramUnit()) main->TextFrom = 0;
}

void ClearCommentList() { RunHook(TResetHook::CommentList); }

void DisposeLookupFiles(bool forgetCode) {
  RunHook(TResetHook::LookupFiles);
  if (forgetCode) ForgetLookupEquationTexts();
}

void ForgetLookupEquationTexts() { ForgetTextsCalling({opLookup, opLookupCol, opLookupRow}); }

void ForgetTableValueEquationTexts() { ForgetTextsCalling({opTableValue}); }

void ForgetUnitsChecks() {
  // Stopping at FuncProcCount relies on the routines being packed from slot 1.
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    if (TFuncProcRec* r = FuncProcAt(k); r && !r->IsLibrary)
      for (TEquationRec* e = r->FirstStatement; e; e = e->Next) e->UnitCheckStatus = kUnitsNotChecked;
  }
  for (auto& u : ProgramUnits)
    if (u)
      for (TEquationRec* e = u->FirstEquation; e; e = e->Next) e->UnitCheckStatus = kUnitsNotChecked;
}

void ClearCompiledEquations() {
  CompiledCurrent = false;
  // In any other pass the routines stay, and only the units' equations and variable marks are
  // cleared below.
  if (CompilePass == 1) DisposeFuncProcs();
  RunHook(TResetHook::ClearedPropertyCaches);
  for (auto& unit : ProgramUnits) {
    if (IsKeptLibraryUnit(*unit)) continue;
    DisposeUnitEquations(*unit);
    for (TVariableRec& v : unit->Variables) {
      v.Status = 0;
      v.ArraysRow = kNotInArraysTable;
    }
    // Entry 0 keeps its value, and the array must hold at least that entry for the range to be
    // valid.
    std::fill(unit->ArgumentValues.begin() + 1, unit->ArgumentValues.end(), UnsetValue);
  }
}

void ResetModel() {
  RunHook(TResetHook::VariableInfoPositions);
  RunHook(TResetHook::HelpMenu);
  ClearCommentList();
  RunHook(TResetHook::Diagram);
  RunHook(TResetHook::ReportWindow);
  TEquationsEditor& editor = EquationsEditor();
  editor.ClearText();
  editor.SetSelection(0, 0);
  RunHook(TResetHook::EquationsWindow);
  RunHook(TResetHook::MainCaption);
  if (!LoadingLibrary) RunHook(TResetHook::Tables);
  TProgramUnitRec* main = MainProgramUnit();
  if (main) ClearVariables(*main);
  if (!LoadingLibrary) RunHook(TResetHook::Plots);
  // No texts need forgetting, because the equations that hold them are freed next.
  DisposeLookupFiles(false);
  for (auto& unit : ProgramUnits) {
    if (!IsKeptLibraryUnit(*unit)) DisposeUnitEquations(*unit);
  }
  DisposeFuncProcs();
  DisposeModuleUnits();
  RunHook(TResetHook::ResultWindows);

  ErrorNumber = 0;
  SolutionValid = false;
  BlocksKnown = false;
  CompiledCurrent = false;
  MinMaxRunning = false;
  MinMaxMode = false;
  ModelErrorRaised = false;
  RunHook(TResetHook::EvaluatorState);
  RunHook(TResetHook::SolverSettings);
  main = MainProgramUnit();
  if (main) {
    main->IntegrationVarCount = 0;
    main->LastEquation = nullptr;
  }
  RunHook(TResetHook::PrintSettings);
  RunHook(TResetHook::PropertyCaches);
  RunHook(TResetHook::DialogOptions);

  RunHook(TResetHook::UnitSettings);
  Preferences = DefaultPreferences;

  CurrentProgramUnit = main;
  RunHook(TResetHook::LookupReferences);
  ActiveChildWindow = cwEquations;
  RunHook(TResetHook::IncidenceLists);
  RunHook(TResetHook::EquationsTabs);

  RunHook(TResetHook::CompilerFlags);
  UnitsCheckOn = true;
  RunHook(TResetHook::RunFlags);
  RunHook(TResetHook::VariableInfoState);
  VariableComments.clear();
  ModelTextEncoding = TTextEncoding::Utf8;
  RunHook(TResetHook::ResultSelection);
}

}  // namespace ombrel

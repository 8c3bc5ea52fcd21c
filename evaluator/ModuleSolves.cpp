#include "evaluator/ModuleSolves.h"

#include <cstdlib>

#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/ProgramUnits.h"
#include "evaluator/Evaluator.h"
#include "evaluator/EvaluatorFrame.h"
#include "evaluator/RunTimeChecks.h"
#include "evaluator/UserRoutines.h"

namespace ombrel {

namespace {

constexpr Extended kMissingUnitValue = 999;

// The Main values that the unit's $COMMON variables take, copied into them;
// true when they equal those of the last solve.
bool TakeCommonValues(TProgramUnitRec& unit) {
  const TProgramUnitRec* main = MainProgramUnit();
  bool same = unit.SavedCommonValues.size() == unit.CommonVariables.size();
  for (size_t i = 0; i < unit.CommonVariables.size(); ++i) {
    const int16_t v = unit.CommonVariables[i];
    if (!unit.HasVariable(v)) continue;
    TVariableRec& mv = unit.Var(v);
    if (!main || !main->HasVariable(mv.CommonLink)) continue;
    const TVariableRec& m = main->Var(mv.CommonLink);
    mv.Value = m.Value;
    mv.Guess = m.Guess;
    mv.Lower = m.Lower;
    mv.Upper = m.Upper;
    mv.Units = m.Units;
    mv.DisplayFormat = m.DisplayFormat;
    mv.DisplayCode = m.DisplayCode;
    if (same && unit.SavedCommonValues[i] != m.Value) same = false;
  }
  return same;
}

void SaveSolution(TProgramUnitRec& unit) {
  const int32_t arguments = std::min<int32_t>(unit.InputCount + unit.OutputCount, kMaxUnitArguments);
  for (int32_t k = 1; k <= arguments; ++k) {
    const int16_t v = unit.ArgumentVariables[static_cast<size_t>(k)];
    unit.ArgumentValues[static_cast<size_t>(k)] = unit.HasVariable(v) ? unit.Var(v).Value : UnsetValue;
  }
  unit.SavedCommonValues.clear();
  for (const int16_t v : unit.CommonVariables)
    unit.SavedCommonValues.push_back(unit.HasVariable(v) ? unit.Var(v).Value : UnsetValue);
  unit.SavedArgumentsValid = 1;
}

}  // namespace

void CallModule(TEvalFrame& f) {
  const int32_t index = std::abs(f.eq->CalledUnitIndex);
  TProgramUnitRec* unit = index > 0 ? ProgramUnitAt(index) : nullptr;
  if (!unit || unit == MainProgramUnit() || !EvaluatorLinks.solveModuleUnit) {
    RaiseError(kErrRoutineNotFound, unit ? unit->Name : std::string());
    ReturnAtOnce(f, kMissingUnitValue);
    return;
  }
  if (f.routine != 0 && !unit->IsSubprogram) {
    ErrorHelpContext = kHelpModules;
    RaiseError(kErrModuleInRoutine);
    if (f.sp >= 1) f.s[f.sp] = UnsetValue;
    if (unit->IsLibrary) unit->LastEquation = f.eq;
    ReturnAtOnce(f, UnsetValue);
    return;
  }
  // Modules that call each other at run time nest like routines, and as deep.
  if (RoutineNesting >= kMaxRoutineNesting) {
    RaiseError(kErrRecursion);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  if (!HasSlots(f, unit->InputCount + 1)) return;
  const int32_t output = IntegerOf(f.s[f.sp--]);
  if (output < 1 || output > unit->OutputCount || unit->InputCount + output > kMaxUnitArguments) {
    RaiseError(kErrStackError);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  TProgramUnitRec* const caller = CurrentProgramUnit;
  CurrentProgramUnit = unit;
  unit->WasCalled = 1;
  bool repeat = unit->SavedArgumentsValid != 0;
  for (int32_t k = unit->InputCount; k >= 1; --k) {
    const Extended value = f.s[f.sp--];
    const int16_t v = unit->ArgumentVariables[static_cast<size_t>(k)];
    if (unit->HasVariable(v)) unit->Var(v).Value = value;
    if (unit->ArgumentValues[static_cast<size_t>(k)] != value) repeat = false;
  }
  // A $COMMON value is an input too: a solve with another one is no repeat.
  if (!TakeCommonValues(*unit)) repeat = false;
  UpdateLinkedVariables();
  const int16_t result = unit->OutputVariables[static_cast<size_t>(output)];
  if (repeat) {
    if (unit->HasVariable(result))
      unit->Var(result).Value = unit->ArgumentValues[static_cast<size_t>(unit->InputCount + output)];
  } else if (ErrorNumber <= 0) {
    ++unit->SolveCount;
    unit->SolverState.MaxResidual = 0;
    unit->SolverState.MaxChange = 0;
    unit->SavedArgumentsValid = 0;
    ++RoutineNesting;
    EvaluatorLinks.solveModuleUnit();
    --RoutineNesting;
    if (ErrorNumber <= 0) SaveSolution(*unit);
  }
  CurrentFuncProc = f.routine;
  if (ErrorNumber > 0) {
    // The failure is shown in the Subprogram's own equations.
    const bool ownSubprogram = unit->IsSubprogram && !unit->IsLibrary;
    CurrentProgramUnit = ownSubprogram ? unit : caller;
    ReturnAtOnce(f, kFailValue);
    return;
  }
  const Extended value = unit->HasVariable(result) ? unit->Var(result).Value : UnsetValue;
  CurrentProgramUnit = caller;
  f.s[++f.sp] = value;
}

}  // namespace ombrel

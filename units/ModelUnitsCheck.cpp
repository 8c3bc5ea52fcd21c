// The units check of the whole model, declared in units/UnitsCheck.h.
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "units/UnitsCheck.h"

namespace ombrel {

// CheckEquationUnits reports through the global ErrorNumber, so that is zeroed before the check
// and the caller's value is put back afterwards. The low 16 bits are kept in the equation and
// answer later calls until the status is kUnitsNotChecked again.
int16_t CachedUnitStatus(TEquationRec& equation, int32_t routineIndex) {
  if (equation.UnitCheckStatus != kUnitsNotChecked) return equation.UnitCheckStatus;
  const int32_t saved = ErrorNumber;
  ErrorNumber = 0;
  CheckEquationUnits(&equation, 0, routineIndex, 0);
  equation.UnitCheckStatus = static_cast<int16_t>(ErrorNumber & 0xFFFF);
  ErrorNumber = saved;
  return equation.UnitCheckStatus;
}

// Stops at the first equation with a problem and returns true; equations after it keep their
// earlier status.
bool CheckModelUnits() {
  if (!Preferences.CheckUnitsAutomatically || ErrorNumber != 0 || !SolutionValid) return false;
  auto check = [](TEquationRec* e, int32_t routine) {
    ErrorNumber = 0;
    CheckEquationUnits(e, 0, routine, 0);
    e->UnitCheckStatus = static_cast<int16_t>(ErrorNumber & 0xFFFF);
    // Only a positive number counts as a problem; a negative one is stored in the status but does
    // not stop the check.
    const bool problem = ErrorNumber > 0;
    ErrorNumber = 0;
    return problem;
  };
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    TFuncProcRec* r = FuncProcAt(k);
    if (!r || r->IsLibrary) continue;
    for (TEquationRec* e = r->FirstStatement; e; e = e->Next)
      if (check(e, k)) return true;
  }
  // The loop points CurrentProgramUnit at each unit it checks, so it leaves by break, never by
  // return, to reach the line that restores the pointer.
  TProgramUnitRec* saved = CurrentProgramUnit;
  bool found = false;
  for (auto& u : ProgramUnits) {
    if (!u || (u.get() != MainProgramUnit() && !u->WasCalled)) continue;
    CurrentProgramUnit = u.get();
    for (TEquationRec* e = u->FirstEquation; e && !found; e = e->Next) found = check(e, 0);
    if (found) break;
  }
  CurrentProgramUnit = saved;
  return found;
}

}  // namespace ombrel

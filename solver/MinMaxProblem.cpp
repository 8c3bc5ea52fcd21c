// Whether the compiled model is an optimisation problem: 1 to 10 degrees of
// freedom, the integration variables left out.
// Declared in solver/MinMax.h.
#include <string>

#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/Guesses.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "solver/AnalysisMessages.h"
#include "solver/Blocking.h"
#include "solver/MinMax.h"
#include "solver/ParametricRuns.h"
#include "solver/SolverLinks.h"

namespace ombrel {

namespace {

// A called routine that binds $COMMON variables cannot give independent variables.
bool CommonRoutineCalled() {
  for (int32_t i = 1; i <= FuncProcCount; ++i) {
    const TFuncProcRec* r = FuncProcAt(i);
    // Routines that are defined but not called do not count.
    if (r && r->HasCommonLocals && r->WasCalled) return true;
  }
  return false;
}

// Shows the problem and opens the debug window if the user agrees and the link is set. Min/Max
// mode is switched off whatever the answer.
void OfferDebugWindow(const std::string& text) {
  ErrorText = (text + GetMessageText(kMsgShowDebug)).substr(0, 255);
  if (ShowAlert(ErrorText, akErrorYesNo, true) == mrYes && SolverLinks.showDebugWindow)
    SolverLinks.showDebugWindow(MainProgramUnit(), false);
  MinMaxMode = false;
}

}  // namespace

// Each integration slot's variable is stepped, not chosen: it leaves the unknowns.
void NumberIntegrationSlots(TProgramUnitRec& unit) {
  // The link is optional, so it is tested before use.
  if (SolverLinks.integrals.numberIntegrationVariables)
    SolverLinks.integrals.numberIntegrationVariables(unit.IntegrationVarCount);
  // Slots count from 1, and the second limit keeps the index within the supported number of slots.
  for (int32_t slot = 1; slot <= unit.IntegrationVarCount && slot <= kMaxIntegrationVars; ++slot) {
    const int32_t v = unit.IntegrationVars[static_cast<size_t>(slot)].VariableNumber;
    RemoveFromVarOrder(v);
    if (unit.HasVariable(v)) unit.Var(v).Status = -3;
  }
}

// Takes the integration variables out, prepares the compile summary, checks the degrees of freedom
// and then blocks the equations. Each message is shown here, so a caller only needs the result.
bool CheckMinMaxProblem(bool tableMode) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return false;
  CurrentProgramUnit = main;
  NumberIntegrationSlots(*main);
  // In table mode the columns entered for the first run are passed to the summary as values
  // already set; otherwise the number is 0.
  const int32_t tableSet = tableMode ? EnteredColumnsInRun(TableFirstRun) : 0;
  std::string summary;
  CompileSummaryText(*main, tableSet, summary);
  // With no degree of freedom there is nothing left to vary. The hint about $COMMON is added only
  // when such a routine was called.
  if (DegreesOfFreedom < 1) {
    SetMessageParam(1, std::to_string(DegreesOfFreedom));
    std::string text = GetMessageText(kErrNoDegreesOfFreedom);
    if (CommonRoutineCalled()) text += GetMessageText(kMsgCommonNotOptimised);
    OfferDebugWindow(text);
  } else if (DegreesOfFreedom > kMaxIndependentVariables) {
    SetMessageParam(1, std::to_string(DegreesOfFreedom));
    SetMessageParam(2, std::to_string(kMaxIndependentVariables));
    OfferDebugWindow(GetMessageText(kErrTooManyDegreesOfFreedom));
  }
  // Blocking runs even when the count was refused, and the result below then stays false. An error
  // raised on the way also makes it false.
  BlockEquations();
  CurrentProgramUnit = main;
  return DegreesOfFreedom >= 1 && DegreesOfFreedom <= kMaxIndependentVariables && ErrorNumber <= 0;
}

}  // namespace ombrel

#include "solver/SolveDriver.h"

#include <cmath>
#include <vector>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/Preferences.h"
#include "evaluator/Evaluator.h"
#include "solver/Blocking.h"
#include "solver/IncidenceLists.h"
#include "solver/IntegralStepping.h"
#include "solver/NewtonSolver.h"
#include "solver/ProgressWindow.h"
#include "solver/SolverLinks.h"
#include "solver/SolverMemory.h"
#include "solver/SparseLU.h"

namespace ombrel {

namespace {

// A plain solve: no table run, min/max run or uncertainty propagation owns the
// progress window and the incidence lists.
bool PlainSolve() { return TableCurrentRun == 0 && !MinMaxRunning && !UncertaintyMode; }

// SolveAllBlocks calls in progress: a Module solved inside an evaluation of its
// caller's block runs one within the caller's, whose incidence lists it must
// leave alone even when it fails (the caller may still try restarts on them).
int32_t SolveNesting = 0;

}  // namespace

Extended LargestUnitResidual(const TProgramUnitRec& unit) {
  Extended largest = 0;
  for (const TEquationRec* eq = unit.FirstEquation; eq; eq = eq->Next) {
    if (eq->Residual == UnsetValue) continue;
    largest = std::fmax(largest, std::fabs(eq->Residual));
  }
  return largest;
}

void SolveBlocks(int32_t from, int32_t to) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !unit->Structure) return;
  const bool integralMode = ProgressDlg && ProgressDlg->IntegralMode;
  if (unit == MainProgramUnit() && !MinMaxRunning && !integralMode && ProgressDlg) ProgressDlg->DrawAtBlocksStart();
  TSolverState& state = unit->SolverState;
  if (unit->BlockCount == 0) {
    state.IterationCount = 1;
    state.MaxResidual = 0;
    state.MaxChange = 0;
    if (!integralMode && ProgressDlg) {
      ProgressDlg->ForceDraw = false;
      ProgressDlg->Draw();
    }
    return;
  }
  const std::vector<int16_t>& ends = unit->Structure->BlockEnds;
  for (int32_t b = std::max(from, 1); b <= to && b <= unit->BlockCount; ++b) {
    unit->RangeFirst = static_cast<int16_t>(ends[static_cast<size_t>(b - 1)] + 1);
    unit->RangeLast = ends[static_cast<size_t>(b)];
    state.RangeSize = unit->RangeLast - unit->RangeFirst + 1;
    SolveBlockNewton(b);
    if (ErrorNumber > 0 || AbortRequested) break;
  }
  if (AbortRequested && ErrorNumber <= 0) CheckUserAbort();
}

void SolveAllBlocks() {
  FailedEquation = nullptr;
  TProgramUnitRec* const unit = CurrentProgramUnit;
  if (!unit) return;
  if (unit->UnknownCount > kMaxVariables) {
    ErrorNumber = kErrTooManyUnknowns;
    return;
  }
  std::vector<Extended> work;
  if (!GrowReported([&] { work.assign(static_cast<size_t>(unit->UnknownCount) + 1, 0); })) return;
  // A Module solved from inside an evaluation of its caller keeps the
  // caller's work vector for it.
  std::vector<Extended>* const callerWork = NewtonWork;
  NewtonWork = &work;

  const bool main = unit == MainProgramUnit();
  const bool outermost = SolveNesting == 0;
  ++SolveNesting;
  if (main && PlainSolve() && !ProgressDlg) CreateProgressDlg();
  if (unit->IntegrationVarCount == 0) {
    SolveBlocks(-1, kLastBlock);
  } else {
    StepIntegrationVariables(*unit);
  }
  if (!AbortRequested && ErrorNumber <= 0 && main && PlainSolve() && ProgressDlg) {
    ProgressDlg->Completed = true;
    unit->SolverState.MaxResidual = LargestUnitResidual(*unit);
    ProgressDlg->ForceDraw = true;
    ProgressDlg->Draw();
    ProgressDlg->WaitEvent();
  }
  --SolveNesting;
  if ((main || ErrorNumber > 0) && PlainSolve() && outermost) {
    // A Module that failed inside an evaluation may be current: its block is
    // the one to show.
    TProgramUnitRec* const failed = CurrentProgramUnit ? CurrentProgramUnit : unit;
    ReleaseProgressDlg();
    FreeIncidenceLists();
    if (ErrorNumber == kErrNotConverged || ErrorNumber == kErrBlockInconsistent) CurrentProgramUnit = failed;
  }
  NewtonWork = callerWork;
}

void SolveModuleUnit() {
  TProgramUnitRec* const unit = CurrentProgramUnit;
  if (!unit || unit == MainProgramUnit()) return;
  if (!AllocateStructuralArrays(*unit)) return;
  if (unit->Structure->HeadsInUse == 0 && unit->UnknownCount > 0) {
    BlockEquationSet();
    if (ErrorNumber > 0) return;
  }
  // A unit solved before the guesses of the model were checked (by an
  // equation solved as it is read) starts its unknowns from their guesses.
  for (int32_t p = 1; p <= unit->UnknownCount; ++p) {
    const int16_t v = unit->UnknownList[static_cast<size_t>(p)];
    if (unit->HasVariable(v) && unit->Var(v).Value == UnsetValue) unit->Var(v).Value = unit->Var(v).Guess;
  }
  SolveAllBlocks();
}

void CheckResiduals(bool quiet) {
  TProgramUnitRec* const saved = CurrentProgramUnit;
  TProgramUnitRec* failing = nullptr;
  for (auto& unit : ProgramUnits) {
    if (failing || AbortRequested) break;
    if (!unit || !(unit->UnitIndex == 0 || (unit->IsSubprogram && unit->WasCalled && !unit->PrivateUnit)))
      continue;
    for (TEquationRec* eq = unit->FirstEquation; eq && !AbortRequested; eq = eq->Next) {
      unit->LastEquation = eq;
      if (std::fabs(eq->RelativeResidual) > StopCriteria.RelativeResidual && eq->Residual != UnsetValue) {
        failing = unit.get();
        break;
      }
    }
  }
  if (failing) {
    ErrorNumber = kErrConstrained;
    if (quiet) {
      CurrentProgramUnit = saved;
      return;
    }
    if (ShowAlert(GetMessageText(kErrConstrained), akErrorYesNo, false) == mrYes) {
      if (SolverLinks.showDebugWindow) SolverLinks.showDebugWindow(failing, true);
      SolutionValid = false;
    }
    ErrorNumber = 0;
    ErrorHelpContext = 0;
  } else if (!AbortRequested) {
    SolutionValid = true;
  }
  CurrentProgramUnit = saved;
}

}  // namespace ombrel

#include "compiler/CompileDriver.h"

#include "compiler/CompileProgress.h"
#include "compiler/Directives.h"
#include "compiler/ExportDirective.h"
#include "compiler/SolverCalls.h"
#include "compiler/SourceReader.h"
#include "compiler/TextMatching.h"
#include "core/CodeBuffers.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/ModelReset.h"
#include "core/NumericUtils.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/WarningsList.h"
#include "core/WindowLinks.h"
#include "solver/IncidenceLists.h"
#include "solver/SolveDriver.h"
#include "solver/SolverLinks.h"

namespace ombrel {

bool DoLastPresent = false;
bool DoLastCollecting = false;
bool DoLastPass = false;
std::vector<std::string> DoLastList;
bool SecondPassNeeded = false;
bool IntegralTableRequested = false;
TCompileDriverLinks CompileDriverLinks;

namespace {

// A failed $SAVELOOKUP or $EXPORT ends the command: its message is shown at
// once and the command ends as cancelled, or, unattended, the error stays for
// the caller.
void ShowRequestError() {
  if (ErrorNumber == kErrCancelled || BatchMode) return;
  ShowEquationError(ErrorNumber, 0, 0, 0);
  ErrorNumber = kErrCancelled;
}

// Integration variables are stepped, not solved for.
void NumberMainIntegrationVariables(TProgramUnitRec& main) {
  if (SolverLinks.integrals.numberIntegrationVariables)
    SolverLinks.integrals.numberIntegrationVariables(main.IntegrationVarCount);
  for (int32_t slot = 1; slot <= main.IntegrationVarCount && slot <= kMaxIntegrationVars; ++slot)
    RemoveFromVarOrder(main.IntegrationVars[static_cast<size_t>(slot)].VariableNumber);
}

// Reads the model once more when the read before asked for a second pass.
void ReadWithSecondPass(bool showCheckSummary, bool setupIntegralTable) {
  CompilePass = 1;
  ReadEquationSource(showCheckSummary, setupIntegralTable);
  if (!SecondPassNeeded) return;
  ClearError();
  CompilePass = 2;
  ClearCompiledEquations();
  // The $DOLAST block is collected again by the second reading.
  if (!DoLastPass) {
    DoLastPresent = DoLastCollecting = false;
    DoLastList.clear();
  }
  ReadEquationSource(showCheckSummary, setupIntegralTable);
  CompilePass = 1;
}

// The min/max problem: false when SolveAfterCompile ends with it.
bool RunMinMax() {
  SolutionValid = true;
  TableCurrentRun = 0;
  if (!SolverCalls.checkMinMaxProblem || !SolverCalls.checkMinMaxProblem(false)) return false;
  if (!DistributableMode && !CalcButtonSkipConfirmations && CompileDriverLinks.minMaxDialog) {
    if (CompileDriverLinks.minMaxDialog() != mrOK) {
      SolutionValid = false;
      return false;
    }
    SolverCalls.checkAllGuessBounds();
  }
  if (SolverCalls.findMinMax) SolverCalls.findMinMax();
  return true;
}

// The square case; false when SolveAfterCompile ends with it.
bool SolveSquareModel(TProgramUnitRec& main, bool uncertainty) {
  AbortRequested = false;
  main.RangeFirst = 0;
  if (ErrorNumber == 0) {
    TableCurrentRun = 0;
    if (uncertainty) return false;
    SolverCalls.solveSingleUnknownEquations(true);
  }
  if (ErrorNumber == 0 && !AbortRequested) {
    if (MinMaxRunning) {
      if (!RunMinMax()) return false;
    } else {
      CalcStartTick = Platform().TickCount();
      if (main.UnknownCount == 0) {
        SolutionValid = true;
      } else {
        SolverCalls.checkAllGuessBounds();
        if (ErrorNumber == 0) {
          SolverCalls.blockEquations();
          if (ErrorNumber != 0) return false;
          TableCurrentRun = 0;
          SolverCalls.solveAllBlocks();
          if (ErrorNumber == kErrNotConverged || ErrorNumber == kErrBlockInconsistent) {
            const TModalResult answer = ShowAlert(GetMessageText(ErrorNumber), akErrorYesNo, true);
            ClearError();
            if (answer == mrYes && CompileDriverLinks.showBlockVariableInfo)
              CompileDriverLinks.showBlockVariableInfo();
            ErrorNumber = kErrCancelled;
          }
        }
      }
    }
  }
  if (ErrorNumber == 0) {
    SolverCalls.checkResiduals(false);
  } else {
    ShowUnitError();
  }
  return true;
}

// Not square: the compile summary, and the Debug window when the user asks for
// it; false when SolveAfterCompile ends with it.
bool OfferDebugWindow(TProgramUnitRec& main) {
  CurrentProgramUnit = &main;
  TableCurrentRun = 0;
  SolverCalls.solveSingleUnknownEquations(true);
  if (ErrorNumber != 0) {
    ShowUnitError();
    return true;
  }
  std::string summary;
  CompileSummaryText(main, 0, summary);
  if (BatchMode) {
    RaiseFreeTextError(kErrFreeText, summary);
    return true;
  }
  const TModalResult answer = ShowAlert(summary + GetMessageText(kMsgShowDebug), akErrorYesNo, true);
  if (CompileDriverLinks.closeFormattedEquations) CompileDriverLinks.closeFormattedEquations();
  if (answer != mrYes) {
    // The incidence lists of the one-unknown pass point into the equations.
    FreeIncidenceLists();
    ClearCompiledEquations();
    return true;
  }
  SolverCalls.blockEquations();
  if (ErrorNumber != 0) return false;
  if (SolverLinks.showDebugWindow) SolverLinks.showDebugWindow(&main, false);
  return true;
}

}  // namespace

void ShowUnitError() {
  const TEquationRec* eq = CurrentProgramUnit ? CurrentProgramUnit->LastEquation : nullptr;
  if (eq) {
    ShowEquationError(ErrorNumber, eq->FromChar, eq->ToChar, eq->Line);
  } else {
    ShowEquationError(ErrorNumber, 0, 0, 0);
  }
}

void EnsureCompiled(bool prepareSolver) {
  ClearError();
  CompileOnlyMode = true;
  if (!prepareSolver) CheckOnlyCompile = true;
  if (CompiledCurrent) {
    prepareSolver = false;
  } else {
    CompileEquations(false, false);
  }
  SolutionValid = false;
  TProgramUnitRec* main = MainProgramUnit();
  CurrentProgramUnit = main;
  std::vector<int32_t> columns;
  if (prepareSolver && main && CompileDriverLinks.parametricColumnVariables &&
      CompileDriverLinks.parametricColumnVariables(columns)) {
    for (int32_t v : columns) MarkVariableUsed(v, {});
  }
  if (prepareSolver && ErrorNumber == 0) {
    Platform().SetCursor(TCursorKind::Hourglass);
    if (!CompiledCurrent) SolverCalls.solveSingleUnknownEquations(true);
    CompiledCurrent = ErrorNumber == 0;
    ClearError();
  }
  Platform().SetCursor(TCursorKind::Normal);
}

void CompileEquations(bool showCheckSummary, bool setupIntegralTable) {
  // The lists of the last blocking point into equations this compile replaces.
  FreeIncidenceLists();
  BlocksKnown = false;
  DoLastPresent = DoLastCollecting = DoLastPass = false;
  IntegralTableRequested = false;
  RecompileEachRun = false;
  SecondPassNeeded = false;
  IfLinesActive = true;
  IfStack.clear();
  SkippedLines.clear();
  MarkReferenceStates();

  ReadWithSecondPass(showCheckSummary, setupIntegralTable);

  if (DoLastPresent && SolutionValid && ErrorNumber == 0) {
    TProgramUnitRec* main = MainProgramUnit();
    const int16_t fixed = TableCurrentRun > 0 ? -2 : -1;
    for (int32_t p = 1; p <= main->OrderedCount; ++p) {
      const int16_t v = main->OrderedVariables[static_cast<size_t>(p)];
      if (main->HasVariable(v)) main->Var(v).Status = fixed;
    }
    // Every variable of the active list is on the first-use list.
    main->UnknownCount = 0;
    main->EquationCount = 0;
    SecondPassNeeded = false;
    DoLastPass = true;
    ReadWithSecondPass(showCheckSummary, setupIntegralTable);
    DoLastPass = false;
  }
  DoLastList.clear();
  DropStaleReferenceStates();
  if (!IntegralTableRequested && CompileDriverLinks.freeIntegralTable) CompileDriverLinks.freeIntegralTable();
}

void SolveAfterCompile() {
  ErrorHelpContext = 0;
  Platform().SetCursor(TCursorKind::Hourglass);
  const uint32_t now = Platform().TickCount();
  CalcStartTick = now;
  CalcEndRecorded = false;
  Compiling.LastProgressTime = now;
  StartUserBreakPoll(now);
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return;
  CurrentProgramUnit = main;
  NumberMainIntegrationVariables(*main);
  DegreesOfFreedom = main->UnknownCount - main->EquationCount;
  SolutionValid = false;

  const bool uncertainty = UncertaintyMode || UncertaintyTableMode;
  if (DegreesOfFreedom == 0 || (MinMaxRunning && !uncertainty)) {
    if (!SolveSquareModel(*main, uncertainty)) return;
  } else if (!OfferDebugWindow(*main)) {
    return;
  }
  if (!CalcEndRecorded) CalcEndTicks = Platform().TickCount();

  const int32_t kept = ErrorNumber;
  SaveLookupTables();
  bool requestFailed = kept == 0 && ErrorNumber != 0;
  if (ErrorNumber == 0 && WarningsPresent &&
      ShowAlert(GetMessageText(kMsgShowWarnings), akWarningYesNo, true) == mrYes &&
      CompileDriverLinks.showWarnings) {
    CompileDriverLinks.showWarnings();
  }
  if (!ExportLines.empty() && ErrorNumber == 0) {
    ExportValues(0);
    requestFailed = ErrorNumber != 0;
  }
  if (requestFailed) ShowRequestError();
  if ((DegreesOfFreedom == 0 && !MinMaxRunning) || (DegreesOfFreedom > 0 && MinMaxRunning)) {
    if (CompileDriverLinks.fillArraysTable)
      CompileDriverLinks.fillArraysTable(ActiveChildWindow != cwDiagram && ErrorNumber == 0);
  }
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwDebug)) frame->ShowAndFocus(cwDebug);
  if (!requestFailed) ErrorNumber = kept;
}

TQuietCompile::TQuietCompile()
    : view_(EquationsEditor().SaveView()), batchMode_(BatchMode) {
  BatchMode = true;
}

TQuietCompile::~TQuietCompile() {
  BatchMode = batchMode_;
  EquationsEditor().RestoreView(view_);
}

}  // namespace ombrel

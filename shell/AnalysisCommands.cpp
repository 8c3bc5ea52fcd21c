// The Calculate menu's table, min/max and uncertainty commands of TKUV_D
// (shell/MainWindow.h).
#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "diagram/DiagramInputs.h"
#include "results/ResultState.h"
#include "shell/MainWindow.h"
#include "solver/MinMax.h"
#include "solver/MinMaxSettings.h"
#include "solver/ParametricRuns.h"
#include "solver/UncertaintySettings.h"
#include "solver/analysis/AnalysisDialogs.h"
#include "solver/analysis/TableRuns.h"
#include "tables/TableGrid.h"
#include "tables/TableStore.h"
#include "tables/UncertColumnWidths.h"

namespace ombrel {

namespace {

constexpr int32_t kMsgUnitProblems = 463;
constexpr int32_t kMsgUncertaintyResults = 537;

// The Parametric table window, or message 304 when there is none.
TTableWindow* NeedParametricTable() {
  TTableWindow* window = ParametricWindow();
  if (!window) {
    SetMessageParam(1, "Parametric");
    ShowAlert(GetMessageText(kErrTableMissing), akErrorOK, true);
  }
  return window;
}

void RepaintParametricGrid() {
  if (TTableGrid* grid = TableGridOf(tkParametric)) grid->Repaint();
}

// False when the value typed in the Diagram was refused: the command ends.
bool CommitDiagram() { return !DiagramCommandLinks.commit || DiagramCommandLinks.commit(); }
void DiagramAfterRun() {
  if (DiagramCommandLinks.afterRun) DiagramCommandLinks.afterRun();
}

void CloseFormattedEquations() {
  if (CompileDriverLinks.closeFormattedEquations) CompileDriverLinks.closeFormattedEquations();
}

}  // namespace

bool TKUV_D::StartAnalysis(TTableWindow** table) {
  ClearError();
  if (Calculating) return false;
  if (table) {
    *table = NeedParametricTable();
    if (!*table) return false;
  }
  CloseCalculator();
  if (table) (*table)->UndoCopy.reset();
  return true;
}

void TKUV_D::WarnUnitProblems() {
  if (HasUnitErrors()) ShowAlert(GetMessageText(kMsgUnitProblems), akWarningOK, true);
}

void TKUV_D::SolveTable1Click() {
  TTableWindow* window = nullptr;
  if (!StartAnalysis(&window)) return;
  UncertaintyMode = UncertaintyTableMode = false;
  ReleaseDebugWindow();
  if (!CommitDiagram()) return;
  if (!window->RegisterEdit()) return;
  window->DisposeUncertainty();
  CloseFormattedEquations();
  MinMaxMode = MinMaxRunning = false;
  {
    TCalculationGuard busy(*this);
    if (AnalysisDialogLinks.solveTable) AnalysisDialogLinks.solveTable();
  }
  RepaintParametricGrid();
  DiagramAfterRun();
  if (ShowUnitWarningsFlag) WarnUnitProblems();
}

void TKUV_D::MinMax1Click() {
  if (!StartAnalysis()) return;
  TableCurrentRun = 0;
  CloseFormattedEquations();
  UncertaintyMode = UncertaintyTableMode = false;
  MinMaxRunning = true;
  ReleaseDebugWindow();
  if (!CommitDiagram()) return;
  CloseResultWindows();
  CompileOnlyMode = false;
  // The search counts its calls from 0; a count left at 0 means no search ran.
  MinMaxSettings.Calls = 0;
  CompileEquations(false, true);
  MinMaxDone = SolutionValid && MinMaxSettings.Calls > 0;
  MinMaxIterations = MinMaxDone ? MinMaxSettings.Calls : 0;
  DiagramAfterRun();
  ShowSolveOutcome();
}

void TKUV_D::MinMaxTable1Click() {
  TTableWindow* window = nullptr;
  if (!StartAnalysis(&window)) return;
  CloseFormattedEquations();
  UncertaintyMode = UncertaintyTableMode = false;
  MinMaxRunning = true;
  ReleaseDebugWindow();
  if (!CommitDiagram()) return;
  CloseResultWindows();
  TCalculationGuard busy(*this);
  CompileOnlyMode = true;
  TableCurrentRun = 1;
  CompileEquations(false, false);
  CompileOnlyMode = false;
  if (ErrorNumber == 0 && CheckMinMaxProblem(true) && AnalysisDialogLinks.minMaxTable &&
      AnalysisDialogLinks.minMaxTable() == mrOK) {
    window->DisposeUncertainty();
    SolveTable();
    RepaintParametricGrid();
    DiagramAfterRun();
  }
  WarnUnitProblems();
}

void TKUV_D::UncertaintyPropagation1Click() {
  if (!StartAnalysis()) return;
  TableCurrentRun = 0;
  ReleaseDebugWindow();
  MinMaxMode = MinMaxRunning = false;
  CloseFormattedEquations();
  CloseResultWindows();
  CompileOnlyMode = false;
  UncertaintyMode = true;
  UncertaintyTableMode = false;
  if (TProgramUnitRec* main = MainProgramUnit())
    for (TVariableRec& v : main->Variables) v.MeasuredMark = 0;
  TCalculationGuard busy(*this);
  CompileEquations(false, false);
  if (ErrorNumber > 0 || DegreesOfFreedom != 0) {
    UncertaintyMode = false;
    return;
  }
  const TModalResult result = AnalysisDialogLinks.uncertainty ? AnalysisDialogLinks.uncertainty(false) : mrCancel;
  UncertaintyMode = false;
  if (result != mrOK || ErrorNumber > 0 || !SolutionValid) return;
  UncertaintyDone = true;
  TResultWindowsLink* results = ResultWindows();
  const TProgramUnitRec* main = MainProgramUnit();
  const int16_t calculated = UncertaintySettings.Calculated();
  if (TChildWindowLink* frame = ChildWindows()) frame->ShowAndFocus(cwSolution);
  if (results && main && main->HasVariable(calculated))
    results->SetSolutionCaption(GetMessageText(kMsgUncertaintyResults) + main->Var(calculated).Name);
  UpdateAllGuesses();
}

void TKUV_D::UncertaintyPropagationTable1Click() {
  TTableWindow* window = nullptr;
  if (!StartAnalysis(&window)) return;
  ReleaseDebugWindow();
  CloseFormattedEquations();
  CloseResultWindows();
  MinMaxMode = MinMaxRunning = false;
  TCalculationGuard busy(*this);
  TableCurrentRun = 1;
  CompileOnlyMode = UncertaintyMode = UncertaintyTableMode = true;
  CompileEquations(false, false);
  CompileOnlyMode = false;
  TModalResult result = mrCancel;
  if (ErrorNumber == 0) {
    window->DisposeUncertainty();
    if (AnalysisDialogLinks.uncertainty) result = AnalysisDialogLinks.uncertainty(true);
  }
  if (ErrorNumber <= 0) {
    if (result == mrOK) {
      SolveTable();
      if (ErrorNumber != 0) UncertaintyMode = UncertaintyTableMode = false;
      if (ErrorNumber == 0) SetUncertColWidths(*window, TableCellTextWidth);
    } else {
      UncertaintyMode = UncertaintyTableMode = false;
    }
    RepaintParametricGrid();
    WarnUnitProblems();
  } else {
    UncertaintyMode = UncertaintyTableMode = false;
  }
}

}  // namespace ombrel

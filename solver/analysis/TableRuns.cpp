/*
 * Solves the chosen runs of the Parametric table one after the other. SolveTable is the outer
 * step: it calls SolveTableRuns, then deals with an error that is left. SolveTableRuns compiles
 * the model, saves its state in Loop and has SolveOneRun put that state back, read the row's
 * inputs, solve and store the results. ErrorNumber steers all of it: above 0 is an error, below 0
 * a warning, and a positive one still set after a run ends the loop, as does AbortRequested.
 * TableFirstRun, TableLastRun and TableReverseOrder must be set beforehand.
 */
#include "solver/analysis/TableRuns.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "compiler/CompileDriver.h"
#include "compiler/ExportDirective.h"
#include "compiler/IntegralTableSetup.h"
#include "compiler/StatementText.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/Guesses.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "evaluator/Evaluator.h"
#include "solver/AnalysisMessages.h"
#include "solver/Blocking.h"
#include "solver/GuessBounds.h"
#include "solver/IncidenceLists.h"
#include "solver/MinMax.h"
#include "solver/OneUnknownSolver.h"
#include "solver/ParametricRuns.h"
#include "solver/ProgressWindow.h"
#include "solver/SolveDriver.h"
#include "solver/SolverLinks.h"
#include "solver/UncertaintySettings.h"
#include "tables/TableStore.h"

namespace ombrel {

bool TableSolveRefused = false;
TTableSolveLinks TableSolveLinks;

namespace {

constexpr size_t kRunListCapacity = 255;

// The model as it stood before the first run, put back before every run.
struct TRunState {
  int16_t UnknownCount = 0;
  std::vector<int16_t> UnknownList;
  int16_t EquationCount = 0;
  std::vector<int16_t> Status;
  std::vector<uint8_t> LeftOut;
};

struct TLoop {
  TRunState saved;
  TTableRunLists lists;
  // Whether the next run must find its blocks anew; DecideReblocking clears it when one blocking
  // serves the whole table.
  bool blockingNeeded = true;
  int32_t setCount = 0;
  int32_t blockings = 0;
  int32_t lastRun = 0;
  bool stoppedAtError = false;
};

TLoop Loop;

TProgramUnitRec& Main() { return *MainProgramUnit(); }

void AddToList(std::string& list, int32_t run) {
  const std::string entry = std::to_string(run) + " ";
  // An entry that does not fit is left out whole, so no run number is cut. Runs 1 to 88 in order
  // fill the list exactly: 9 entries of 2 characters and 79 of 3 make 255.
  if (list.size() + entry.size() <= kRunListCapacity) list += entry;
}

void SaveRunState() {
  TProgramUnitRec& unit = *CurrentProgramUnit;
  TRunState& s = Loop.saved;
  s.UnknownCount = unit.UnknownCount;
  // The list counts from 1, so one element more than UnknownCount is copied: 3 unknowns take slots
  // 0 to 3.
  s.UnknownList.assign(unit.UnknownList.begin(), unit.UnknownList.begin() + unit.UnknownCount + 1);
  s.EquationCount = unit.EquationCount;
  s.Status.clear();
  for (TVariableRec& v : unit.Variables) {
    s.Status.push_back(v.Status);
    v.SavedValue = v.Value;
  }
  s.LeftOut.clear();
  // The flags are kept by position in the equation list, which must stay the same until
  // RestoreRunState walks it; a recompile therefore saves the state again.
  for (const TEquationRec* eq = unit.FirstEquation; eq; eq = eq->Next) s.LeftOut.push_back(eq->LeftOutFlag);
}

void RestoreRunState() {
  ModelErrorRaised = false;
  TProgramUnitRec& unit = *CurrentProgramUnit;
  const TRunState& s = Loop.saved;
  unit.UnknownCount = s.UnknownCount;
  std::copy(s.UnknownList.begin(), s.UnknownList.end(), unit.UnknownList.begin());
  unit.EquationCount = s.EquationCount;
  for (size_t i = 0; i < unit.Variables.size() && i < s.Status.size(); ++i) {
    TVariableRec& v = unit.Variables[i];
    v.Status = s.Status[i];
    // Only variables with Status -1, those the equations settled before the runs, get their value
    // back; the others keep what the last run left until the row or the solve sets them.
    if (v.Status == -1) v.Value = v.SavedValue;
  }
  size_t k = 0;
  for (TEquationRec* eq = unit.FirstEquation; eq; eq = eq->Next, ++k) {
    if (k < s.LeftOut.size()) eq->LeftOutFlag = s.LeftOut[k];
    for (TIntegralTerm* t = eq->Side().IntegralTerms.get(); t; t = t->Next.get()) {
      // A table integral builds its sum from run to run, so only the other integrals start again
      // from zero.
      if (t->TableForm) continue;
      t->PreviousIntegrand = t->CurrentIntegrand = t->StepDx = t->Integral = 0;
      t->StepsTaken = t->Phase = 0;
    }
  }
}

void SaveAllGuesses() {
  for (auto& unit : ProgramUnits) {
    if (!unit) continue;
    unit->SavedGuesses.clear();
    for (const TVariableRec& v : unit->Variables) unit->SavedGuesses.push_back(v.Guess);
    unit->SavedGuessSize = static_cast<int32_t>(unit->SavedGuesses.size()) * 10;
  }
}

void RestoreAllGuesses() {
  for (auto& unit : ProgramUnits) {
    if (!unit) continue;
    for (size_t i = 0; i < unit->Variables.size() && i < unit->SavedGuesses.size(); ++i)
      unit->Variables[i].Guess = unit->SavedGuesses[i];
  }
}

void SetGuessesFromValues() {
  for (auto& unit : ProgramUnits) {
    if (!unit) continue;
    for (TVariableRec& v : unit->Variables) {
      if (v.Value == UnsetValue || v.IsString) continue;
      // A value outside the bounds gives the nearest bound: 12 with bounds 0 and 10 gives 10. The
      // max keeps the limits in the order std::clamp requires, so an Upper below Lower gives
      // Lower.
      v.Guess = std::clamp(v.Value, v.Lower, std::max(v.Lower, v.Upper));
    }
  }
}

void ClearUnitErrorEquation() { CurrentProgramUnit->LastEquation = nullptr; }

// The column of the Parametric table that a table integral's variable fills.
void PrepareTableIntegrals() {
  TProgramUnitRec& unit = *CurrentProgramUnit;
  for (TEquationRec* eq = unit.FirstEquation; eq && ErrorNumber <= 0; eq = eq->Next) {
    for (TIntegralTerm* t = eq->Side().IntegralTerms.get(); t && ErrorNumber <= 0; t = t->Next.get()) {
      if (!t->TableForm) continue;
      // The running sum lives in the term itself from one run to the next, so a table integral is
      // refused when every run compiles the model again.
      if (RecompileEachRun) {
        RaiseError(kErrTableIntegralRecompiled);
        return;
      }
      const int32_t column = TableColumnOfVariable(t->IntegrationVariable);
      if (column == 0) {
        const std::string name =
            unit.HasVariable(t->IntegrationVariable) ? unit.Var(t->IntegrationVariable).Name : std::string();
        RaiseError(kErrTableIntegralVariable, name);
        ErrorHelpContext = 107;
        unit.LastEquation = eq;
        return;
      }
      t->TableColumn = column;
      t->TableColumnRec = TableColumn(column);
      t->PreviousIntegrand = t->CurrentIntegrand = t->StepDx = t->Integral = 0;
    }
  }
}

void StoreRunResults(int32_t run) {
  TTableWindow* window = ParametricWindow();
  if (!window) return;
  TProgramUnitRec& main = Main();
  for (auto& column : window->Columns()) {
    if (!main.HasVariable(column->Variable) || main.Var(column->Variable).Status == 0) continue;
    window->SetmyCell(kShownTable, 0, main.Var(column->Variable).Value, run, column->Number, 0);
  }
}

void StepTableIntegrals() {
  TProgramUnitRec& unit = *CurrentProgramUnit;
  for (TEquationRec* eq = unit.FirstEquation; eq; eq = eq->Next) {
    for (TIntegralTerm* t = eq->Side().IntegralTerms.get(); t; t = t->Next.get()) {
      if (t->TableForm && SolverLinks.integrals.stepIntegral) SolverLinks.integrals.stepIntegral(*t);
    }
  }
  TTableWindow* integral = TableWindow(tkIntegral);
  if (!integral) return;
  // A copy of the Integral table's columns is kept for each run stepped. In reverse, runs 5, 4, 3
  // each go in front and end up as 3, 4, 5.
  for (auto& column : integral->Columns()) {
    // Kept in run order, also when the runs are solved from the last.
    if (TableReverseOrder) {
      column->PerTabValues.insert(column->PerTabValues.begin(), column->Values);
    } else {
      column->PerTabValues.push_back(column->Values);
    }
  }
}

void DecideReblocking() {
  for (int32_t c = 1; c <= TableColumnCount(); ++c) {
    // Which cells are inputs decides which variables are unknown, and so the blocks. If each
    // column is input in all runs or in none, one blocking serves them all; a column given in runs
    // 1 and 2 but not in 3 leaves the flag set, and later runs block again. Holding Ctrl keeps it
    // set as well.
    const bool first = RunInputFlag(TableFirstRun, c);
    for (int32_t run = TableFirstRun + 1; run <= TableLastRun; ++run) {
      if (RunInputFlag(run, c) != first) return;
    }
  }
  if (Platform().KeyDown(TKey::Ctrl)) return;
  Loop.blockingNeeded = false;
}

bool NextTableRun(int32_t& run) {
  // The run starts one step outside the range, so the first call gives its first member: for runs
  // 3 to 5, 2 becomes 3, or in reverse 6 becomes 5.
  if (TableReverseOrder) {
    if (run > TableFirstRun) {
      --run;
      return true;
    }
    return false;
  }
  if (run < TableLastRun) {
    ++run;
    return true;
  }
  return false;
}

void ReadRunInputs(int32_t run) {
  TProgramUnitRec& unit = *CurrentProgramUnit;
  // Integration variables are marked before the row is read, so that their Status -3 exposes a
  // cell that tries to set one.
  for (int32_t slot = 1; slot <= unit.IntegrationVarCount && slot <= kMaxIntegrationVars; ++slot) {
    const int32_t v = unit.IntegrationVars[static_cast<size_t>(slot)].VariableNumber;
    if (!unit.HasVariable(v)) continue;
    RemoveFromVarOrder(v);
    unit.Var(v).Status = -3;
  }
  ClearError();
  ErrorHelpContext = 0;
  Loop.setCount = 0;
  TTableWindow* window = ParametricWindow();
  if (!window) return;
  for (auto& column : window->Columns()) {
    if (ErrorNumber > 0) break;
    if (!RunInputFlag(run, column->Number)) continue;
    if (!unit.HasVariable(column->Variable)) continue;
    TVariableRec& var = unit.Var(column->Variable);
    // Status -1 is a value the equations have settled on their own; a cell for it would fix the
    // variable twice.
    if (var.Status == -1) {
      RaiseError(kErrSetInTableAndEquations, var.Name, std::to_string(run));
      ClearUnitErrorEquation();
      break;
    }
    if (var.Status == -3) {
      RaiseError(kErrIntegrationVariable, var.Name);
      ClearUnitErrorEquation();
      break;
    }
    var.Value = column->Cell(run);
    // A variable of Status 0 takes the cell's value but does not count as set, and the list of
    // unknowns is left alone.
    if (var.Status != 0) {
      RemoveFromVarOrder(column->Variable);
      unit.Var(column->Variable).Status = -2;
      ++Loop.setCount;
    }
  }
}

void ShowErrorOfRun() {
  const TEquationRec* eq = CurrentProgramUnit ? CurrentProgramUnit->LastEquation : nullptr;
  if (eq) {
    ShowEquationError(ErrorNumber, eq->FromChar, eq->ToChar, eq->Line);
  } else {
    ShowEquationError(ErrorNumber, 0, 0, -4);
  }
}

// The partial derivatives of the run's result by its measured variables.
void TablePartialDerivatives(int32_t run) {
  TProgramUnitRec& main = Main();
  TUncertaintySettingsRec& settings = UncertaintySettings;
  const int32_t y = settings.Calculated();
  if (!main.HasVariable(y)) return;
  auto uncertaintyCell = [&](int32_t variable) -> Extended* {
    TColumnRec* column = TableColumn(TableColumnOfVariable(variable));
    if (!column || column->UncertaintyIndex < 0 || column->UncertaintyValues.empty()) return nullptr;
    if (run < 1 || static_cast<size_t>(run) > column->UncertaintyValues.size()) return nullptr;
    return &column->UncertaintyValues[static_cast<size_t>(run - 1)];
  };
  const Extended y0 = main.Var(y).Value;
  Extended sum = 0;
  for (int32_t i = 1; i <= settings.MeasuredCount && ErrorNumber <= 0; ++i) {
    TUncertaintyEntryRec& entry = settings.Measured(i);
    const int32_t x = entry.Variable;
    if (!main.HasVariable(x)) continue;
    const Extended x0 = main.Var(x).Value;
    // A relative step would vanish at x0 = 0, and with it the divisor of the derivative, so near
    // zero the step is absolute. 200 is moved to 200.002 and 199.998; 0 to 0.00001 and -0.00001.
    Extended steps[2] = {std::fabs(x0) <= 1e-5L ? x0 + 1e-5L : x0 * 1.00001L,
                         std::fabs(x0) <= 1e-5L ? x0 - 1e-5L : x0 * 0.99999L};
    Extended results[2] = {0, 0};
    for (int k = 0; k < 2 && ErrorNumber <= 0; ++k) {
      bool moved = false;
      KeepInsideBounds(x, steps[k], moved);
      if (moved) {
        RaiseError(kErrUncertaintyBand, main.Var(x).Name);
        break;
      }
      main.Var(x).Value = steps[k];
      SolveAllBlocks();
      results[k] = main.Var(y).Value;
    }
    // Put back before the error check, so a failed solve does not leave x moved; the relative
    // uncertainty below also needs the unmoved value.
    main.Var(x).Value = x0;
    if (ErrorNumber > 0) break;
    // The difference is divided by the steps really used, so a negative x0, where the first step
    // lies lower, still gives the right sign.
    entry.Derivative = (results[0] - results[1]) / (steps[0] - steps[1]);
    Extended u = 0;
    if (entry.UncertaintyVariable >= 1 && entry.UncertaintyVariable <= main.VariableCount()) {
      const TColumnRec* column = TableColumn(TableColumnOfVariable(entry.UncertaintyVariable));
      if (!column || column->Cell(run) == UnsetValue) {
        RaiseError(kErrUncertaintyCellEmpty, main.Var(entry.UncertaintyVariable).Name, std::to_string(run));
        break;
      }
      u = column->Cell(run);
    } else {
      u = main.Var(x).Uncertainty;
    }
    // A relative 0.05 at x = 200 becomes 10; with a derivative of 3 the term then adds 30 squared,
    // 900, to the sum.
    if (main.Var(x).RelativeUncertaintyFlag) u *= main.Var(x).Value;
    sum += (entry.Derivative * u) * (entry.Derivative * u);
    if (Extended* cell = uncertaintyCell(x)) {
      const TVariableRec& var = main.Var(x);
      *cell = var.RelativeUncertaintyFlag ? var.Uncertainty * var.Value : var.Uncertainty;
    }
  }
  if (ErrorNumber > 0) return;
  main.Var(y).Value = y0;
  main.Var(y).Uncertainty = std::sqrt(sum);
  if (Extended* cell = uncertaintyCell(y)) *cell = main.Var(y).Uncertainty;
  if (ResolveAfterUncertainty) {
    ResolveAfterUncertainty = false;
    SolveAllBlocks();
  }
}

// One compile of the model for the table solve, without its solve.
void CompileForTable() {
  const bool compileOnly = CompileOnlyMode;
  CompileOnlyMode = true;
  CompileEquations(false, false);
  CompileOnlyMode = compileOnly;
  CurrentProgramUnit = MainProgramUnit();
}

void SolveOneRun(int32_t run) {
  TProgramUnitRec& main = Main();
  TableCurrentRun = run;
  ProgressDraw();
  PollUserBreak();
  RestoreRunState();
  if (RecompileEachRun) {
    // The old guesses go back before the compile and are saved again after it. The unknowns and
    // equations may then be other ones, so the blocks and the saved state are renewed too.
    RestoreAllGuesses();
    CompileForTable();
    Loop.blockingNeeded = true;
    SaveAllGuesses();
    if (ErrorNumber <= 0) SaveRunState();
  }
  ReadRunInputs(run);
  for (int32_t p = 1; p <= main.UnknownCount && ErrorNumber <= 0; ++p)
    CheckGuessBounds(main.UnknownList[static_cast<size_t>(p)]);
  if (ErrorNumber <= 0) {
    NumberIntegrationSlots(main);
    // Each unknown given by the row is one fewer to solve for. With 10 equations and 12 unknowns
    // the row must give 2; with only 1 the run fails here. A minimum or maximum search skips the
    // test because it needs unknowns left to vary.
    if (!MinMaxMode && main.EquationCount != main.UnknownCount) {
      std::string summary;
      CompileSummaryText(main, Loop.setCount, summary);
      ErrorText = ("Error in Run " + std::to_string(run) + ": " + summary).substr(0, 255);
      ErrorNumber = kErrRunNotSquare;
      ClearUnitErrorEquation();
    }
  }
  if (ErrorNumber <= 0) SolveSingleUnknownEquations(false);
  CurrentProgramUnit = &main;
  if (ErrorNumber <= 0 && main.UnknownCount > 0) {
    CheckAllGuessBounds();
    CurrentProgramUnit = &main;
    if (ErrorNumber <= 0) {
      if (MinMaxMode) {
        main.FirstBlockToSolve = 0;
        FindMinMax();
      } else {
        if (Loop.blockingNeeded) {
          BlockEquations();
          CurrentProgramUnit = &main;
          ++Loop.blockings;
          if (ErrorNumber > 0) {
            Loop.lastRun = -1;  // the closing steps are not carried out
            return;
          }
        }
        SolveAllBlocks();
        CurrentProgramUnit = &main;
        if (UncertaintyTableMode && ErrorNumber <= 0) TablePartialDerivatives(run);
        if ((ErrorNumber == kErrNotConverged || ErrorNumber == kErrBlockInconsistent) && StopOnErrorFlag) {
          Platform().SetCursor(TCursorKind::Normal);
          if (ShowAlert("Run " + std::to_string(run) + ": " + GetMessageText(ErrorNumber), akWarningOKCancel, true) ==
                  mrOK &&
              CompileDriverLinks.showBlockVariableInfo)
            CompileDriverLinks.showBlockVariableInfo();
          ErrorNumber = kErrCancelled;
        }
      }
    }
  }
  TTableWindow* window = ParametricWindow();
  // With StopOnErrorFlag the failed run is neither stored nor listed: AbortRequested skips the
  // part below and ends the loop in SolveTableRuns.
  if (ErrorNumber > 0 && StopOnErrorFlag) {
    AbortRequested = true;
    if (window) window->ClearTableRun(run);
  }
  if (!AbortRequested) {
    if (ErrorNumber < 0) {
      AddToList(Loop.lists.Warnings, run);
    } else if (ErrorNumber > 0) {
      AddToList(Loop.lists.Errors, run);
      if (window) window->ClearTableRun(run);
      // A run ended by the model's ERROR function keeps the values it reached.
      if (ModelErrorRaised && ErrorNumber == kErrFreeText) {
        StoreRunResults(run);
        StepTableIntegrals();
      }
      // Cleared so that the loop in SolveTableRuns, which goes on only while ErrorNumber is not
      // above 0, reaches the next run.
      ClearError();
    } else {
      // An error from this check only puts the run on the Constrained list; its values are still
      // stored.
      CheckResiduals(true);
      if (ErrorNumber != 0) {
        AddToList(Loop.lists.Constrained, run);
        ClearError();
      }
      StoreRunResults(run);
      StepTableIntegrals();
    }
    // Unless each run recompiles, which puts the saved guesses back, the next run starts from
    // these values. SolveTableRuns restores the saved guesses after the last run.
    if (UpdateGuessesFlag) SetGuessesFromValues();
  }
  if (ErrorNumber > 0) AbortRequested = true;
  if (run == TableFirstRun) DecideReblocking();
  ExportValues(run);
}

void ReportRunLists() {
  // At most one message appears: errors come before warnings, and warnings before constrained
  // runs. TableCurrentRun is 0 meanwhile because the message concerns the whole table. Constrained
  // runs are not reported while an error is still set, which leaves that error for SolveTable to
  // show.
  auto report = [](const std::string& list, const char* what) {
    ErrorNumber = kMsgRunsFailed;
    SetMessageParam(1, list.substr(0, 120));
    SetMessageParam(2, what);
    TableCurrentRun = 0;
    ShowEquationError(kMsgRunsFailed, 0, 0, -4);
    ClearError();
    if (TChildWindowLink* frame = ChildWindows()) frame->ShowAndFocus(cwParametric);
  };
  if (!Loop.lists.Errors.empty()) {
    report(Loop.lists.Errors, "One or more errors");
  } else if (!Loop.lists.Warnings.empty() && Preferences.DisplayWarnings) {
    report(Loop.lists.Warnings, "One or more warnings");
  } else if (ErrorNumber <= 0 && !Loop.lists.Constrained.empty()) {
    ErrorNumber = kMsgRunsConstrained;
    SetMessageParam(1, Loop.lists.Constrained);
    TableCurrentRun = 0;
    ShowErrorOfRun();
    ClearError();
  }
}

}  // namespace

const TTableRunLists& LastTableRunLists() { return Loop.lists; }
bool TableSolveStopped() { return Loop.stoppedAtError; }
int32_t LastTableBlockings() { return Loop.blockings; }

void SolveTableRuns() {
  Loop = TLoop();
  InstallTableRunLinks();
  TProgramUnitRec* main = MainProgramUnit();
  TTableWindow* window = ParametricWindow();
  if (!main || !window) return;
  FailedEquation = nullptr;
  TableCurrentRun = TableReverseOrder ? TableLastRun : TableFirstRun;
  CompileForTable();
  if (DoLastPresent) {
    ErrorHelpContext = 464;
    ShowAlert(GetMessageText(kErrDoLastInTable), akErrorOK, true);
    ErrorNumber = kErrDoLastInTable;
  }
  if (ErrorNumber > 0) {
    if (ErrorNumber != kErrDoLastInTable) ShowErrorOfRun();
    main->LastEquation = nullptr;
    // Tells SolveTable that the message is out; ErrorNumber stays set for the caller.
    TableSolveRefused = true;
    return;
  }
  CurrentProgramUnit = main;
  PrepareTableIntegrals();
  if (ErrorNumber > 0) return;
  SaveAllGuesses();
  // Equations that can be solved without the table are solved once, before the state is saved, so
  // their results come back with every RestoreRunState.
  SolveSingleUnknownEquations(true);
  CurrentProgramUnit = main;
  if (ErrorNumber > 0) return;
  SaveRunState();
  AbortRequested = false;
  // The rows are cleared beforehand, so a loop that stops early leaves no old results in the rows
  // it did not reach.
  for (int32_t run = TableFirstRun; run <= TableLastRun; ++run) window->ClearTableRun(run);
  CalcStartTick = Platform().TickCount();
  Loop.blockingNeeded = true;
  main->BlockCount = 0;
  main->FirstBlockToSolve = 0;
  ModelSaved = false;
  if (!UncertaintyTableMode) {
    ClearError();
    SetupIntegralTable();
    if (ErrorNumber <= 0) {
      if (TTableWindow* integral = TableWindow(tkIntegral)) {
        for (auto& column : integral->Columns()) column->PerTabValues.clear();
      }
    }
    ClearError();
  }
  CreateProgressDlg();

  int32_t run = TableReverseOrder ? TableLastRun + 1 : TableFirstRun - 1;
  int32_t stoppedAt = run;
  while (!AbortRequested && ErrorNumber <= 0 && NextTableRun(run)) {
    stoppedAt = run;
    SolveOneRun(run);
    if (Loop.lastRun < 0) return;
  }
  Loop.lastRun = stoppedAt;

  if (ErrorNumber <= 0) SaveLookupTables();
  if (TTableWindow* integral = TableWindow(tkIntegral)) {
    // One tab per run solved, in run order as the copies are kept; the tab
    // of the run where the loop stopped is selected.
    integral->FirstRunOfTabs = TableFirstRun;
    integral->RunTabs.clear();
    // Runs 1 to 10 stopped at 4 give tabs Run 1 to Run 4 with index 3; in reverse, stopped at 7,
    // they give Run 7 to Run 10 with index 0.
    const int32_t last = TableReverseOrder ? TableLastRun : stoppedAt;
    const int32_t first = TableReverseOrder ? std::max(stoppedAt, TableFirstRun) : TableFirstRun;
    for (int32_t r = first; r <= last; ++r) integral->RunTabs.push_back("Run " + std::to_string(r));
    integral->TabIndex = static_cast<int32_t>(integral->RunTabs.size()) - 1;
    if (TableReverseOrder) integral->TabIndex = 0;
  }
  RestoreAllGuesses();
  for (int32_t c = 1; c <= TableColumnCount(); ++c) window->FillSumAvg(c);
  Platform().SetCursor(TCursorKind::Normal);
  if (ErrorNumber <= 0 && CompileDriverLinks.fillArraysTable) CompileDriverLinks.fillArraysTable(false);
  // Comes last because it can clear ErrorNumber, which the steps above still test.
  ReportRunLists();
}

void SolveTable() {
  Platform().SetCursor(TCursorKind::Hourglass);
  TableSolveRefused = false;
  ClearError();
  SolveTableRuns();
  FreeIncidenceLists();
  CalcEndTicks = Platform().TickCount();
  SolutionValid = true;
  TProgramUnitRec* main = MainProgramUnit();
  // A refused compile has shown its error already and keeps it; other positive errors are shown
  // here and cleared, so that the Parametric window still comes forward below.
  if (ErrorNumber != 0 && !TableSolveRefused) {
    Loop.stoppedAtError = ErrorNumber > 0;
    if (ErrorNumber == kErrRunNotSquare) {
      SolutionValid = false;
      // Batch mode asks nothing: ErrorText and ErrorNumber are left for the caller.
      if (BatchMode) {
        ErrorNumber = kErrFreeText;
        Platform().SetCursor(TCursorKind::Normal);
        ReleaseProgressDlg();
        return;
      }
      ErrorText = (ErrorText + GetMessageText(kMsgShowDebug)).substr(0, 255);
      Platform().SetCursor(TCursorKind::Normal);
      if (ShowAlert(ErrorText, akErrorYesNo, true) == mrYes) {
        ClearError();
        AbortRequested = false;
        BlockEquations();
        if (ErrorNumber == 0 && SolverLinks.showDebugWindow) SolverLinks.showDebugWindow(main, false);
      } else {
        ClearError();
      }
    } else if (ErrorNumber > 0) {
      ShowErrorOfRun();
      ClearError();
    }
  }
  ResidualsAvailable = true;
  if (ErrorNumber == 0) {
    if (TChildWindowLink* frame = ChildWindows()) {
      frame->ShowAndFocus(cwParametric);
      if (frame->Exists(cwDebug)) frame->ShowAndFocus(cwDebug);
    }
    std::string file;
    bool append = false;
    if (MacroRecording && TableSolveLinks.askSaveAppend &&
        TableSolveLinks.askSaveAppend("Save Parametric Table Results in File", file, append))
      AppendMacroLine("SaveTable " + file + (append ? "  /APPEND" : ""));
  }
  Platform().SetCursor(TCursorKind::Normal);
  ReleaseProgressDlg();
}

void InstallTableRunLinks() {
  // Looks up a variable's cell for one run. False means the variable has no column, and cell and
  // isSet are then untouched. The run is not checked here, so the caller must pass one that lies
  // in the table.
  TableRunLinks.columnCell = [](int32_t variable, int32_t run, Extended& cell, bool& isSet) {
    const int32_t column = TableColumnOfVariable(variable);
    if (column == 0) return false;
    const TColumnRec* c = TableColumn(column);
    cell = c->Cell(run);
    isSet = RunInputFlag(run, column);
    return true;
  };
}

}  // namespace ombrel

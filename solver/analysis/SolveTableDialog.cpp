/*
 * Carries the dialog from opening to the table solve. FormCreate must come before FormActivate,
 * which looks up the window's stored run variables in the list FormCreate built. OKBtnClick copies
 * the options into the program-wide flags, then settles the range in TableFirstRun and
 * TableLastRun, where SolveTable finds it; a refused run value answers mrNone before any run is
 * solved. List item 0 stands for all tables, so tab t (from 0) is item t + 1.
 */
#include "solver/analysis/SolveTableDialog.h"

#include <algorithm>
#include <cmath>

#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WarningsList.h"
#include "core/WindowLinks.h"
#include "solver/AnalysisMessages.h"
#include "solver/ParametricRuns.h"
#include "solver/analysis/TableRuns.h"
#include "tables/TableStore.h"

namespace ombrel {

bool SolveTableDialogOpen = false;

namespace {

// A run taken from a variable's value: rounded, and asked about (479) when it
// lies outside low..high. False when the user does not go on.
bool RunFromVariable(int16_t variable, int32_t low, int32_t high, int32_t fallback, int32_t& run) {
  // An unknown variable counts as 0, and so does a value that is not finite or is 2e9 or more in
  // size. Both callers pass a low of at least 1, so that 0 falls outside the range. With 10 runs,
  // 7.2 gives run 7, while 12 asks and, on Yes, gives the fallback: 1 for the first run, 10 for
  // the last. With warnings off the fallback is taken without asking.
  const TProgramUnitRec* main = MainProgramUnit();
  const TVariableRec* v = main && main->HasVariable(variable) ? &main->Var(variable) : nullptr;
  const Extended value = v ? v->Value : 0;
  const int64_t rounded = std::isfinite(static_cast<double>(value)) && std::fabs(value) < 2e9L ? RoundHalfEven(value) : 0;
  if (rounded >= low && rounded <= high) {
    run = static_cast<int32_t>(rounded);
    return true;
  }
  if (Preferences.DisplayWarnings) {
    SetMessageParam(1, v ? v->Name : std::string());
    SetMessageParam(2, std::to_string(low));
    SetMessageParam(3, std::to_string(high));
    SetMessageParam(4, std::to_string(rounded));
    if (ShowAlert(GetMessageText(kMsgRunVariableRange), akWarningYesNo, true) != mrYes) return false;
  }
  run = fallback;
  return true;
}

void AppendSolveTableLine(const std::string& name, const std::string& first, const std::string& last) {
  if (MacroRecording) AppendMacroLine("SolveTable '" + name + "' Rows=" + first + ".." + last);
}

}  // namespace

void TSolveTableDlg::FormCreate() {
  SolveTableDialogOpen = true;
  FirstRunVar = LastRunVar = kRunChoiceNumber;
  VarListItems.clear();
  const TProgramUnitRec* main = MainProgramUnit();
  if (!main) return;
  for (int32_t v = 1; v <= main->VariableCount(); ++v) {
    const TVariableRec& var = main->Var(v);
    // The list holds variable numbers, so a list index must go through VarListItems before it
    // names a variable.
    if (var.Status <= 0 && !var.IsString && !var.Name.empty()) VarListItems.push_back(static_cast<int16_t>(v));
  }
}

void TSolveTableDlg::FormActivate() {
  TTableWindow* window = ParametricWindow();
  TableItems = {"All Parametric Tables"};
  TableIndex = 0;
  if (window) {
    for (int32_t t = 1; t <= window->TableCount(); ++t) TableItems.push_back(window->TableCaption(t));
    TableIndex = window->TabIndex + 1;
  }
  TableBoxEnabled = TableItems.size() > 2;
  SpinsEnabled = true;
  SpinMaximum = TableRunCount();
  // A stored run below 1 means no range yet: the spins then cover run 1 to the table's last.
  SpinFirst = TableFirstRun < 1 ? 1 : TableFirstRun;
  SpinLast = TableLastRun < 1 ? SpinMaximum : TableLastRun;
  UpdateGuessBox = UpdateGuessesFlag;
  StoponErrorBox = StopOnErrorFlag;
  ShowUnitWarningsEnabled = Preferences.CheckUnitsAutomatically != 0;
  ShowUnitWarningsCB = ShowUnitWarningsEnabled && ShowUnitWarningsFlag;
  UseDiagramEnabled = diagramHasInput && diagramHasInput();
  UseDiagramW = UseDiagramEnabled && UseDiagramInputFlag;
  BackwardsCB = TableReverseOrder;
  auto choose = [&](int16_t variable, int32_t& choice, int32_t& index) {
    if (variable == 0) return;
    choice = kRunChoiceVariable;
    const auto found = std::find(VarListItems.begin(), VarListItems.end(), variable);
    // A stored variable that is no longer in the list falls back to the first item; with an empty
    // list that 0 points at nothing, which variableAt in OKBtnClick turns into variable 0.
    index = found == VarListItems.end() ? 0 : static_cast<int32_t>(found - VarListItems.begin());
  };
  if (window) {
    choose(window->FirstRunVariable, FirstRunVar, FirstVarIndex);
    choose(window->LastRunVariable, LastRunVar, LastVarIndex);
  }
}

void TSolveTableDlg::FormDestroy() { SolveTableDialogOpen = false; }

void TSolveTableDlg::FirstRunVarClick(int32_t choice) {
  FirstRunVar = choice;
  if (choice == kRunChoiceVariable && FirstVarIndex < 0 && !VarListItems.empty()) FirstVarIndex = 0;
}

void TSolveTableDlg::LastRunVarClick(int32_t choice) {
  LastRunVar = choice;
  if (choice == kRunChoiceVariable && LastVarIndex < 0 && !VarListItems.empty()) LastVarIndex = 0;
}

void TSolveTableDlg::TableIDBoxChange(int32_t index) {
  TableIndex = index;
  if (index <= 0) {
    SpinsEnabled = false;
    return;
  }
  TTableWindow* window = ParametricWindow();
  if (!window) return;
  // Selecting the tab comes before reading RunRangeFirst and RunRangeLast, the same order as in
  // OKBtnClick's loop over all tables.
  window->SelectTab(index - 1);
  SpinsEnabled = true;
  TableFirstRun = RunRangeFirst;
  TableLastRun = RunRangeLast;
  SpinFirst = TableFirstRun;
  SpinLast = TableLastRun;
  SpinMaximum = TableRunCount();
}

TModalResult TSolveTableDlg::OKBtnClick() {
  // The options are stored before anything can refuse, so they stay set even when the answer is
  // mrNone or mrCancel.
  UpdateGuessesFlag = UpdateGuessBox;
  StopOnErrorFlag = StoponErrorBox;
  ShowUnitWarningsFlag = ShowUnitWarningsCB;
  UseDiagramInputFlag = UseDiagramW;
  TTableWindow* window = ParametricWindow();
  if (!window) return mrCancel;
  ClearError();
  if (TableIndex > 0) {
    AppendSolveTableLine(TableItems[static_cast<size_t>(TableIndex)], std::to_string(SpinFirst), std::to_string(SpinLast));
    window->SelectTab(TableIndex - 1);
    const int32_t runs = TableRunCount();
    auto variableAt = [&](int32_t index) -> int16_t {
      return index >= 0 && index < static_cast<int32_t>(VarListItems.size()) ? VarListItems[static_cast<size_t>(index)]
                                                                             : 0;
    };
    if (FirstRunVar == kRunChoiceVariable) {
      window->FirstRunVariable = variableAt(FirstVarIndex);
      if (!RunFromVariable(window->FirstRunVariable, 1, runs, 1, TableFirstRun)) return mrNone;
    } else {
      window->FirstRunVariable = 0;
      TableFirstRun = SpinFirst >= 1 && SpinFirst <= runs ? SpinFirst : 1;
    }
    if (LastRunVar == kRunChoiceVariable) {
      window->LastRunVariable = variableAt(LastVarIndex);
      if (!RunFromVariable(window->LastRunVariable, TableFirstRun, runs, runs, TableLastRun)) return mrNone;
    } else {
      window->LastRunVariable = 0;
      // std::clamp needs an upper limit not below its lower one, hence the max. With 10 runs and
      // first run 3, a SpinLast of 99999 gives 10 and 2 gives 3.
      TableLastRun = std::clamp(SpinLast, TableFirstRun, std::max(runs, TableFirstRun));
    }
    TableReverseOrder = BackwardsCB;
    if (runsStarting) runsStarting();
    SolveTable();
    RunRangeFirst = TableFirstRun;
    RunRangeLast = TableLastRun;
    window->MultipleTableRefresh();
  } else {
    if (runsStarting) runsStarting();
    // Each table runs over its own range. The loop goes on to the next table unless SolveTable
    // leaves ErrorNumber above 0, as it does when the compile is refused.
    for (int32_t t = 0; t < window->TableCount() && ErrorNumber <= 0; ++t) {
      window->SelectTab(t);
      TableFirstRun = RunRangeFirst;
      TableLastRun = RunRangeLast;
      AppendSolveTableLine(window->TableCaption(0), std::to_string(TableFirstRun), std::to_string(TableLastRun));
      SolveTable();
    }
  }
  if (ErrorNumber <= 0 && WarningsPresent &&
      ShowAlert(GetMessageText(kMsgShowWarnings), akWarningYesNo, true) == mrYes && CompileDriverLinks.showWarnings)
    CompileDriverLinks.showWarnings();
  ModelSaved = false;
  return mrOK;
}

}  // namespace ombrel

#include "solver/Uncertainty.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "solver/AnalysisMessages.h"
#include "solver/Blocking.h"
#include "solver/GuessBounds.h"
#include "solver/IncidenceLists.h"
#include "solver/OneUnknownSolver.h"
#include "solver/ParametricRuns.h"
#include "solver/ProgressWindow.h"
#include "solver/SolveDriver.h"
#include "solver/UncertaintySettings.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

TProgramUnitRec& Main() { return *MainProgramUnit(); }

// The error with the equation that failed selected.
void ShowErrorAtEquation() {
  const TEquationRec* eq = Main().LastEquation;
  if (eq) {
    ShowEquationError(ErrorNumber, eq->FromChar, eq->ToChar, eq->Line);
  } else {
    ShowEquationError(ErrorNumber, 0, 0, -4);
  }
}

// One solve of the propagation; skipped once a solve has failed.
void SolveForUncertainty() {
  if (ErrorNumber > 0) return;
  TableCurrentRun = 0;
  SolveAllBlocks();
}

bool ValidVariable(int32_t v) { return v >= 1 && v <= Main().VariableCount(); }

}  // namespace

void ClearUncertaintyMarks() {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return;
  for (TVariableRec& v : main->Variables) v.UncertaintyListMark = kNoUncertaintyMark;
}

Extended AbsoluteUncertainty(const TVariableRec& variable) {
  return variable.RelativeUncertaintyFlag ? variable.Uncertainty * variable.Value : variable.Uncertainty;
}

Extended UncertaintyStepUp(Extended x0) { return std::fabs(x0) <= 1e-5L ? x0 + 1e-5L : x0 * 1.00001L; }
Extended UncertaintyStepDown(Extended x0) { return std::fabs(x0) <= 1e-5L ? x0 - 1e-5L : x0 * 0.99999L; }

void PropagateUncertainty(bool remeasured) {
  TProgramUnitRec& main = Main();
  CurrentProgramUnit = &main;
  // The solves below belong to the propagation, not to a plain solve.
  const bool wasUncertainty = UncertaintyMode;
  UncertaintyMode = true;
  ClearError();
  if (remeasured) SolveSingleUnknownEquations(true);
  if (ErrorNumber <= 0) CheckAllGuessBounds();
  if (ErrorNumber <= 0) BlockEquations();
  CurrentProgramUnit = &main;
  if (ErrorNumber > 0) {
    ShowErrorAtEquation();
    UncertaintyMode = wasUncertainty;
    return;
  }
  CreateProgressDlg();
  if (ProgressDlg) ProgressDlg->ForceDraw = true;
  ResolveAfterUncertainty = false;
  SolveForUncertainty();
  if (ErrorNumber <= 0) SolutionValid = true;

  TUncertaintySettingsRec& settings = UncertaintySettings;
  const int32_t calculated = settings.Calculated();
  if (ValidVariable(calculated)) {
    const Extended y0 = main.Var(calculated).Value;
    main.Var(calculated).Guess = y0;
    for (int32_t i = 1; i <= settings.MeasuredCount; ++i) {
      const int32_t x = settings.Measured(i).Variable;
      if (ValidVariable(x)) main.Var(x).Guess = main.Var(x).Value;
    }
    Extended sum = 0;
    for (int32_t i = 1; i <= settings.MeasuredCount; ++i) {
      TUncertaintyEntryRec& entry = settings.Measured(i);
      if (!ValidVariable(entry.Variable)) continue;
      const int32_t x = entry.Variable;
      const Extended x0 = main.Var(x).Value;
      bool moved = false;
      Extended upper = UncertaintyStepUp(x0);
      KeepInsideBounds(x, upper, moved);
      main.Var(x).Value = upper;
      SolveForUncertainty();
      const Extended yUp = main.Var(calculated).Value;
      Extended lower = UncertaintyStepDown(x0);
      KeepInsideBounds(x, lower, moved);
      main.Var(x).Value = lower;
      SolveForUncertainty();
      const Extended yDown = main.Var(calculated).Value;
      entry.Derivative = (yUp - yDown) / (upper - lower);
      main.Var(x).Value = x0;

      Extended u = 0;
      if (ValidVariable(entry.UncertaintyVariable)) {
        const TVariableRec& given = main.Var(entry.UncertaintyVariable);
        if (given.Status != -1) {
          const int32_t kept = ErrorNumber;
          SetMessageParam(1, given.Name);
          ShowAlert(GetMessageText(kErrUncertaintyVariableUnset), akWarningOK, true);
          ErrorNumber = kept;
          continue;
        }
        u = given.Value;
      } else {
        u = main.Var(x).Uncertainty;
      }
      if (main.Var(x).RelativeUncertaintyFlag) u *= main.Var(x).Value;
      sum += (entry.Derivative * u) * (entry.Derivative * u);
    }
    TVariableRec& y = main.Var(calculated);
    y.Value = y0;
    // An uncertainty from states that were never solved is no result.
    y.Uncertainty = ErrorNumber > 0 ? UnsetValue : std::sqrt(sum);
    y.RelativeUncertaintyFlag = 0;
    if (ResolveAfterUncertainty) {
      ResolveAfterUncertainty = false;
      SolveForUncertainty();
    }
  }
  if (ErrorNumber > 0) ShowErrorAtEquation();
  CalcEndTicks = Platform().TickCount();
  ReleaseProgressDlg();
  FreeIncidenceLists();
  UncertaintyMode = wasUncertainty;
}

// --- TUncertDlg ----------------------------------------------------------

void TUncertDlg::FormActivate() {
  SetUncertEnabled = OKEnabled = false;
  TProgramUnitRec& main = Main();
  CurrentProgramUnit = &main;
  CalculatedItems.clear();
  MeasuredItems.clear();
  HelpTopic = TableMode ? 204 : 203;
  if (TableMode) {
    IncludeShown = MoveLabelsShown = false;
    TableItems.clear();
    if (TTableWindow* window = ParametricWindow()) {
      for (int32_t t = 1; t <= window->TableCount(); ++t) TableItems.push_back(window->TableCaption(t));
      TableIndex = window->TabIndex;
    }
    TableBoxEnabled = TableItems.size() > 1;
    FirstRun = std::max(TableFirstRun, 1);
    LastRun = TableLastRun;
    for (int32_t c = 1; c <= TableColumnCount(); ++c) {
      const TColumnRec* column = TableColumn(c);
      if (!column || !main.HasVariable(column->Variable)) continue;
      (RunInputFlag(FirstRun, c) ? MeasuredItems : CalculatedItems).push_back(static_cast<int16_t>(column->Variable));
    }
  } else {
    IncludeShown = true;
    SolveSingleUnknownEquations(true);
    if (ErrorNumber > 0) ClearError();
    for (int32_t p = 1; p <= main.OrderedCount; ++p) {
      const int16_t v = main.OrderedVariables[static_cast<size_t>(p)];
      if (!main.HasVariable(v) || main.Var(v).Name.empty() || main.Var(v).Name[0] == '@') continue;
      (main.Var(v).Status == -1 ? MeasuredItems : CalculatedItems).push_back(v);
    }
  }
  CalculatedIndex = CalculatedItems.empty() ? -1 : 0;
  for (size_t i = 0; i < CalculatedItems.size(); ++i) {
    if (main.Var(CalculatedItems[i]).UncertaintyListMark == 0) CalculatedIndex = static_cast<int32_t>(i);
  }
  MeasuredSelected.assign(MeasuredItems.size(), false);
  for (size_t i = 0; i < MeasuredItems.size(); ++i) MeasuredSelected[i] = main.Var(MeasuredItems[i]).UncertaintyListMark > 0;
  // The earlier choice shown selected may be run again as it stands.
  ListBox2Click();
  MoveLabelsShown = false;
  if (!TableMode) {
    for (size_t i = 0; i < CalculatedItems.size(); ++i) MoveLabelsShown = MoveLabelsShown || IsRed(static_cast<int32_t>(i));
  }
}

bool TUncertDlg::IsRed(int32_t index) const {
  return index >= 0 && index < static_cast<int32_t>(CalculatedItems.size()) &&
         Main().Var(CalculatedItems[static_cast<size_t>(index)]).MeasuredMark < 0;
}

void TUncertDlg::ListBox1Click(int32_t index) {
  CalculatedIndex = index;
  IncludeEnabled = IsRed(index);
}

void TUncertDlg::ListBox2Click() {
  const bool any = std::find(MeasuredSelected.begin(), MeasuredSelected.end(), true) != MeasuredSelected.end();
  SetUncertEnabled = OKEnabled = any;
}

void TUncertDlg::IncludeBtnClick() {
  if (!IsRed(CalculatedIndex)) return;
  MeasuredItems.push_back(CalculatedItems[static_cast<size_t>(CalculatedIndex)]);
  MeasuredSelected.push_back(true);
  CalculatedItems.erase(CalculatedItems.begin() + CalculatedIndex);
  SetUncertEnabled = OKEnabled = true;
  CalculatedIndex = CalculatedItems.empty() ? -1 : 0;
  IncludeEnabled = IsRed(CalculatedIndex);
}

void TUncertDlg::SetUncertBClick() {
  ClearUncertaintyMarks();
  TUncertaintySettingsRec& settings = UncertaintySettings;
  int16_t count = 0;
  for (size_t i = 0; i < MeasuredItems.size() && count < kMaxMeasuredVariables; ++i) {
    if (!MeasuredSelected[i]) continue;
    ++count;
    TUncertaintyEntryRec& entry = settings.Measured(count);
    if (entry.Variable != MeasuredItems[i]) entry.UncertaintyVariable = 0;
    entry.Variable = MeasuredItems[i];
    Main().Var(MeasuredItems[i]).UncertaintyListMark = count;
  }
  settings.MeasuredCount = count;
  if (openMeasuredUncertainties) openMeasuredUncertainties();
}

bool TUncertDlg::BuildMeasuredList(bool& remeasured) {
  TProgramUnitRec& main = Main();
  std::vector<int16_t> chosen;
  for (size_t i = 0; i < MeasuredItems.size(); ++i) {
    if (MeasuredSelected[i]) chosen.push_back(MeasuredItems[i]);
  }
  if (static_cast<int32_t>(chosen.size()) > kMaxMeasuredVariables) {
    ShowAlert("Uncertainty analysis is limited to a maximum of 30 measured variables.", akInfoOK, false);
    return false;
  }
  for (int16_t v : chosen) {
    if (main.Var(v).Uncertainty != UnsetValue) continue;
    if (ShowAlert("The uncertainty for each measured variable must be specified.  Do you wish to do that now?",
                  akInfoYesNo, false) == mrYes)
      SetUncertBClick();
    return false;
  }
  TUncertaintySettingsRec& settings = UncertaintySettings;
  remeasured = false;
  for (size_t i = 0; i < chosen.size(); ++i) {
    TUncertaintyEntryRec& entry = settings.Measured(static_cast<int32_t>(i) + 1);
    if (entry.Variable != chosen[i]) entry.UncertaintyVariable = 0;
    entry.Variable = chosen[i];
    TVariableRec& var = main.Var(chosen[i]);
    var.UncertaintyListMark = static_cast<int16_t>(i + 1);
    remeasured = remeasured || var.MeasuredMark == -1;
    var.MeasuredMark = 1;
  }
  settings.MeasuredCount = static_cast<int16_t>(chosen.size());
  return true;
}

TModalResult TUncertDlg::OKClick() {
  ClearUncertaintyMarks();
  if (CalculatedIndex < 0 || CalculatedIndex >= static_cast<int32_t>(CalculatedItems.size())) return mrNone;
  TProgramUnitRec& main = Main();
  const int16_t calculated = CalculatedItems[static_cast<size_t>(CalculatedIndex)];
  UncertaintySettings.Entries[0].Variable = calculated;
  main.Var(calculated).UncertaintyListMark = 0;
  bool remeasured = false;
  if (!BuildMeasuredList(remeasured)) return mrNone;
  main.Var(calculated).UncertaintyListMark = 0;
  if (TableMode) {
    TTableWindow* window = ParametricWindow();
    const int32_t runs = TableRunCount();
    if (window) {
      for (auto& column : window->Columns()) {
        const int32_t v = column->Variable;
        column->UncertaintyIndex = main.HasVariable(v) ? main.Var(v).UncertaintyListMark : kNoUncertaintyIndex;
        if (column->UncertaintyIndex >= 0) column->UncertaintyValues.assign(static_cast<size_t>(runs) + 2, UnsetValue);
      }
      window->ShowUncert = 1;
    }
    TableFirstRun = std::max(1, FirstRun);
    TableLastRun = std::min(std::max(LastRun, TableFirstRun), std::max(runs, TableFirstRun));
    return mrOK;
  }
  PropagateUncertainty(remeasured);
  return mrOK;
}

void TUncertDlg::FormDestroy() {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return;
  for (TVariableRec& v : main->Variables) v.MeasuredMark = 0;
}

// --- TMeasuredUncertaintiesDlg --------------------------------------------

TVariableRec& TMeasuredUncertaintiesDlg::RowVar(int32_t row) const {
  return Main().Var(UncertaintySettings.Measured(rows_[static_cast<size_t>(row - 1)]).Variable);
}

int16_t& TMeasuredUncertaintiesDlg::RowUncertaintyVar(int32_t row) const {
  return UncertaintySettings.Measured(rows_[static_cast<size_t>(row - 1)]).UncertaintyVariable;
}

void TMeasuredUncertaintiesDlg::FormActivate() {
  HelpTopic = TableMode ? 204 : 203;
  refused_ = false;
  rows_.clear();
  kept_.clear();
  for (int32_t i = 1; i <= UncertaintySettings.MeasuredCount; ++i) {
    if (!ValidVariable(UncertaintySettings.Measured(i).Variable)) continue;
    rows_.push_back(i);
    const TVariableRec& v = RowVar(static_cast<int32_t>(rows_.size()));
    kept_.push_back({v.Uncertainty, v.RelativeUncertaintyFlag, UncertaintySettings.Measured(i).UncertaintyVariable});
  }
  SelectedRow = 1;
  SelectedColumn = !rows_.empty() && RowVar(1).RelativeUncertaintyFlag ? 4 : 3;
}

std::string TMeasuredUncertaintiesDlg::CellText(int32_t row, int32_t column) const {
  static const char* const kHeaders[] = {"Variable", "Value", "Units", "Absolute", "Relative"};
  if (column < 0 || column > 4) return "";
  if (row == 0) return kHeaders[column];
  if (row < 1 || row >= RowCount()) return "";
  const TVariableRec& v = RowVar(row);
  switch (column) {
    case 0: return v.Name;
    case 1: return FormatValue(v.DisplayFormat, v.Value);
    case 2: return v.Units;
    default: break;
  }
  const bool relative = v.RelativeUncertaintyFlag != 0;
  if ((column == 3) == relative) return "";
  if (refused_ && row == refusedRow_ && column == refusedColumn_) return refusedText_;
  const int16_t given = RowUncertaintyVar(row);
  if (ValidVariable(given)) return Main().Var(given).Name;
  if (v.Uncertainty < UnsetValue)
    return column == 3 ? FormatValue(v.DisplayFormat, v.Uncertainty) : FormatValue({fkAutomatic, 3}, v.Uncertainty);
  return "unspecified";
}

std::string TMeasuredUncertaintiesDlg::EditText(int32_t row, int32_t column) const {
  if (row < 1 || row >= RowCount() || column < 2 || column > 4) return "";
  if (refused_ && row == refusedRow_ && column == refusedColumn_) return refusedText_;
  const TVariableRec& v = RowVar(row);
  if (column == 2) return v.Units;
  const int16_t given = RowUncertaintyVar(row);
  if (ValidVariable(given)) return Main().Var(given).Name;
  return v.Uncertainty < UnsetValue ? FormatValue(v.DisplayFormat, v.Uncertainty) : "unspecified";
}

void TMeasuredUncertaintiesDlg::SetEditText(int32_t row, int32_t column, const std::string& text, bool toEnd) {
  if (row < 1 || row >= RowCount() || column < 2 || column > 4) return;
  const int32_t last = toEnd ? RowCount() - 1 : row;
  for (int32_t r = row; r <= last; ++r) {
    TVariableRec& v = RowVar(r);
    if (column == 2) {
      v.Units = text.substr(0, 30);
      v.AutoUnits = 0;
      continue;
    }
    std::string entry;
    for (char c : text) {
      if (c != ' ') entry += c;
    }
    lastText_ = entry;
    lastRow_ = row;
    lastColumn_ = column;
    if (entry.empty()) continue;
    int16_t& given = RowUncertaintyVar(r);
    given = 0;
    Extended number = 0;
    if (TryTextToExtended(entry, number)) {
      v.Uncertainty = number;
      continue;
    }
    CurrentProgramUnit = MainProgramUnit();
    const int32_t found = FindVariable(entry);
    given = static_cast<int16_t>(ValidVariable(found) ? found : 0);
    // The record may have moved: look it up again.
    TVariableRec& again = RowVar(r);
    again.Uncertainty = given && Main().Var(given).Status == -1 ? Main().Var(given).Value : 0;
  }
}

bool TMeasuredUncertaintiesDlg::CheckEntry() {
  refused_ = false;
  std::string text = lastText_;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  lastText_.clear();
  if (text.empty()) return true;
  int32_t refusal = 0;
  const char first = text[0];
  if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '.')) {
    CurrentProgramUnit = MainProgramUnit();
    const int32_t found = FindVariable(text);
    if (!ValidVariable(found)) {
      SetMessageParam(1, text);
      refusal = kErrUnrecognizedVariable;
    } else if (TableMode) {
      const int32_t column = TableColumnOfVariable(found);
      if (column == 0 || !RunInputFlag(std::max(TableFirstRun, 1), column)) {
        SetMessageParam(1, text);
        SetMessageParam(2, lastRow_ >= 1 && lastRow_ < RowCount() ? RowVar(lastRow_).Name : std::string());
        refusal = kErrUncertaintyVariableNotInTable;
      }
    } else if (Main().Var(found).Status != -1) {
      SetMessageParam(1, text);
      refusal = kErrUncertaintyVariableUnset;
    }
  } else {
    Extended number = 0;
    if (!TryTextToExtended(text, number)) {
      SetMessageParam(1, text);
      refusal = kErrUnrecognizedVariable;
    }
  }
  if (refusal == 0) return true;
  ShowAlert(GetMessageText(refusal), akErrorOK, false);
  refused_ = true;
  refusedRow_ = lastRow_;
  refusedColumn_ = lastColumn_;
  refusedText_ = text;
  SelectedRow = lastRow_;
  SelectedColumn = lastColumn_;
  return false;
}

bool TMeasuredUncertaintiesDlg::SelectCell(int32_t row, int32_t column) {
  // A refused entry keeps its cell until a new entry there is accepted.
  if (!lastText_.empty()) {
    if (!CheckEntry()) return false;
  } else if (refused_ && (row != refusedRow_ || column != refusedColumn_)) {
    return false;
  }
  SelectedRow = row;
  SelectedColumn = column;
  return true;
}

void TMeasuredUncertaintiesDlg::MouseDown(int32_t row, int32_t column) {
  if (row < 1 || row >= RowCount()) return;
  TVariableRec& v = RowVar(row);
  const bool set = v.Uncertainty < UnsetValue && v.Value < UnsetValue;
  if (column == 4 && !v.RelativeUncertaintyFlag) {
    if (set && v.Value != 0) v.Uncertainty /= v.Value;
    v.RelativeUncertaintyFlag = 1;
  } else if (column == 3 && v.RelativeUncertaintyFlag) {
    if (set) v.Uncertainty *= v.Value;
    v.RelativeUncertaintyFlag = 0;
  }
}

bool TMeasuredUncertaintiesDlg::OKClick() {
  if (!CheckEntry()) return false;
  for (int32_t row = 1; row < RowCount(); ++row) {
    const TVariableRec& v = RowVar(row);
    if (v.Uncertainty < UnsetValue) continue;
    Platform().Beep();
    SelectedRow = row;
    SelectedColumn = v.RelativeUncertaintyFlag ? 4 : 3;
    return false;
  }
  return true;
}

void TMeasuredUncertaintiesDlg::CancelClick() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    TVariableRec& v = RowVar(static_cast<int32_t>(i) + 1);
    v.Uncertainty = kept_[i].Uncertainty;
    v.RelativeUncertaintyFlag = kept_[i].Relative;
    UncertaintySettings.Measured(rows_[i]).UncertaintyVariable = kept_[i].Variable;
  }
}

}  // namespace ombrel

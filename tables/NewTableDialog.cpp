#include "tables/NewTableDialog.h"

#include <algorithm>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "tables/TableDialogLinks.h"
#include "tables/TableStore.h"
#include "tables/TableUndo.h"

namespace ombrel {

TTableDialogLinks TableDialogLinks;

namespace {

TProgramUnitRec* Main() { return MainProgramUnit(); }

bool Listed(const std::vector<TNewTableDlg::TItem>& list, const std::string& name) {
  return std::any_of(list.begin(), list.end(), [&](const TNewTableDlg::TItem& i) { return i.Name == name; });
}

bool HasTableValueCode(const TEquationRec& eq) {
  for (size_t i = 0; i < eq.Code.size(); i += TakesOperandWord(eq.Code[i]) ? 2 : 1)
    if (eq.Code[i] == opTableValue) return true;
  return false;
}

// Equations that read tables or integrate keep no stored text: the table changed.
void ReleaseTableEquationTexts() {
  if (!CurrentProgramUnit) return;
  for (TEquationRec* eq = CurrentProgramUnit->FirstEquation; eq; eq = eq->Next)
    if (eq->Side().IntegralTerms || HasTableValueCode(*eq)) eq->Text.clear();
}

}  // namespace

void TNewTableDlg::FormCreate() {
  InsertPosition = -1;
  DialogShowing = true;
}

void TNewTableDlg::FormDestroy() { DialogShowing = false; }

void TNewTableDlg::FillVarList() {
  VarList.clear();
  const TProgramUnitRec* main = Main();
  if (!main) return;
  for (int32_t v = 1; v <= main->VariableCount(); ++v) {
    const std::string& name = main->Var(v).Name;
    if (!name.empty() && name[0] == '@') continue;
    if (!ShowArrayVars && !name.empty() && name.back() == ']') continue;
    if (Listed(TableList, name)) continue;
    VarList.push_back({name, static_cast<int16_t>(v), false});
  }
}

void TNewTableDlg::MoveTableVariables() {
  TTableWindow* w = TableWindow(tkParametric);
  if (!w) return;
  const TProgramUnitRec* main = Main();
  for (const auto& column : w->Columns()) {
    const int32_t v = column->Variable;
    auto it = std::find_if(VarList.begin(), VarList.end(), [&](const TItem& i) { return i.Variable == v; });
    if (it != VarList.end()) {
      TableList.push_back({it->Name, it->Variable, false});
      VarList.erase(it);
    } else if (main && main->HasVariable(v)) {
      TableList.push_back({main->Var(v).Name, static_cast<int16_t>(v), false});
    }
  }
}

void TNewTableDlg::FormActivate() {
  TTableWindow* w = TableWindow(tkParametric);
  if (w) MakeUndo(*w);
  HelpContext = 51;
  TableList.clear();
  FillVarList();
  if (InsertMode) {
    Caption = "Insert/Delete Variables";
    TableNameBoxEnabled = TableChoice;
    TableNameBox.clear();
    if (w) {
      for (int32_t n = 1; n <= w->TableCount(); ++n) TableNameBox.push_back(w->TableCaption(n));
      TableNameIndex = w->TabIndex;
    }
    MoveTableVariables();
  } else {
    Caption = "New Parametric Table";
    TableNameEdit = "Table " + std::to_string(w ? w->TableCount() + 1 : 1);
    SpinRuns = std::clamp(SpinRuns, 1, kMaxRuns);
  }
  SetButtons();
  DragSource = PressedList = lsNone;
}

void TNewTableDlg::SetButtons() {
  auto any = [](const std::vector<TItem>& l) {
    return std::any_of(l.begin(), l.end(), [](const TItem& i) { return i.Selected; });
  };
  OKEnabled = !TableList.empty();
  IncludeEnabled = any(VarList);
  ExcludeEnabled = any(TableList);
}

void TNewTableDlg::MoveSelected(std::vector<TItem>& from, std::vector<TItem>& to) {
  int32_t k = 0;
  for (const TItem& item : from) {
    if (!item.Selected) continue;
    TItem moved{item.Name, item.Variable, false};
    if (InsertPosition < 0) {
      to.push_back(moved);
    } else {
      const size_t at = std::min(static_cast<size_t>(InsertPosition + k), to.size());
      to.insert(to.begin() + static_cast<std::ptrdiff_t>(at), moved);
    }
    ++k;
  }
  from.erase(std::remove_if(from.begin(), from.end(), [](const TItem& i) { return i.Selected; }), from.end());
}

void TNewTableDlg::IncludeBtnClick() {
  MoveSelected(VarList, TableList);
  SetButtons();
  if (DragSource == lsVarList) DragSource = lsNone;
}

void TNewTableDlg::ExcludeBtnClick() {
  MoveSelected(TableList, VarList);
  SetButtons();
  if (DragSource == lsTableList) DragSource = lsNone;
}

void TNewTableDlg::VarListClick(int32_t index, bool shift) {
  for (TItem& i : TableList) i.Selected = false;
  const int32_t n = static_cast<int32_t>(VarList.size());
  if (shift && index >= 0 && index < n) {
    int32_t other = -1;
    for (int32_t i = index - 1; i >= 0 && other < 0; --i)
      if (VarList[static_cast<size_t>(i)].Selected) other = i;
    for (int32_t i = index + 1; i < n && other < 0; ++i)
      if (VarList[static_cast<size_t>(i)].Selected) other = i;
    if (other >= 0)
      for (int32_t i = std::min(index, other); i <= std::max(index, other); ++i) VarList[static_cast<size_t>(i)].Selected = true;
  }
  SetButtons();
}

void TNewTableDlg::TableListClick() {
  for (TItem& i : VarList) i.Selected = false;
  SetButtons();
}

void TNewTableDlg::ShowArrayVarsClick(bool checked) {
  ShowArrayVars = checked;
  FillVarList();
  SetButtons();
}

void TNewTableDlg::TableNameBoxChange(int32_t index) {
  TTableWindow* w = TableWindow(tkParametric);
  if (!w || index < 0 || index >= w->TableCount()) return;
  w->SelectTab(index);
  TableNameIndex = w->TabIndex;
  TableList.clear();
  FillVarList();
  MoveTableVariables();
  SetButtons();
}

void TNewTableDlg::MouseDown(int32_t list, int32_t x, int32_t y) {
  PressedList = list;
  DragStartX = x;
  DragStartY = y;
}

bool TNewTableDlg::MouseMove(int32_t x, int32_t y) {
  if (PressedList == lsNone || DragSource != lsNone) return false;
  if (std::abs(x - DragStartX) + std::abs(y - DragStartY) <= 5) return false;
  DragSource = PressedList;
  return true;
}

void TNewTableDlg::MouseUp() { PressedList = DragSource = lsNone; }

void TNewTableDlg::DragDrop(int32_t target, int32_t y, int32_t itemHeight, int32_t topRow, int32_t current) {
  const int32_t source = DragSource;
  if (target == lsTableList && source == lsVarList) return IncludeBtnClick();
  if (target == lsVarList && source == lsTableList) return ExcludeBtnClick();
  if (target != lsTableList || source != lsTableList || TableList.empty()) return MouseUp();
  const int32_t count = static_cast<int32_t>(std::count_if(TableList.begin(), TableList.end(),
                                                           [](const TItem& i) { return i.Selected; }));
  int32_t from = current;
  if (count == 1)
    from = static_cast<int32_t>(std::find_if(TableList.begin(), TableList.end(), [](const TItem& i) { return i.Selected; }) -
                                TableList.begin());
  const int32_t last = static_cast<int32_t>(TableList.size()) - 1;
  if (from < 0 || from > last) return MouseUp();
  const int32_t to = std::clamp(y / std::max(itemHeight, 1) + topRow, 0, last);
  TItem item = TableList[static_cast<size_t>(from)];
  TableList.erase(TableList.begin() + from);
  TableList.insert(TableList.begin() + to, item);
  MouseUp();
}

bool TNewTableDlg::RebuildColumns() {
  TTableWindow* w = TableWindow(tkParametric);
  if (!w) return false;
  const TProgramUnitRec* main = Main();
  const int32_t n = static_cast<int32_t>(TableList.size());
  const int32_t runs = std::max(TableRows[tkParametric], 0);
  TColumnList& old = w->Columns();
  for (auto& column : old) column->OldNumber = 0;
  for (int32_t h = 1; h <= n; ++h) {
    const int32_t v = TableList[static_cast<size_t>(h - 1)].Variable;
    if (v < 0 || !main || !main->HasVariable(v)) return false;
    for (auto& column : old)
      if (column->Variable == v && column->OldNumber == 0) {
        column->OldNumber = h;
        break;
      }
  }
  // The new list is complete before it replaces the old one, so a failed
  // allocation leaves the table as it was.
  TColumnList rebuilt;
  std::vector<int16_t> vars(1, 0);
  for (int32_t i = 1; i <= n; ++i) {
    const int32_t v = TableList[static_cast<size_t>(i - 1)].Variable;
    vars.push_back(static_cast<int16_t>(v));
    auto kept = std::find_if(old.begin(), old.end(), [&](const auto& c) { return c && c->OldNumber == i; });
    if (kept != old.end()) {
      rebuilt.push_back(nullptr);
      continue;
    }
    std::unique_ptr<TColumnRec> column = NewColumn(runs + 1, kParametricWindow);
    if (!column) return false;
    const TVariableRec& var = main->Var(v);
    column->Number = i;
    column->Variable = v;
    column->Header = CutTo(var.Name, kNameCapacity);
    column->Format = var.DisplayFormat;
    column->IsString = var.IsString;
    rebuilt.push_back(std::move(column));
  }
  for (int32_t i = 1; i <= n; ++i) {
    auto& slot = rebuilt[static_cast<size_t>(i - 1)];
    if (slot) continue;
    auto kept = std::find_if(old.begin(), old.end(), [&](const auto& c) { return c && c->OldNumber == i; });
    slot = std::move(*kept);
    slot->Number = i;
  }
  old = std::move(rebuilt);
  ParametricColumnVars = vars;
  ParametricColumnCount = n;
  w->GridColumns = n + 1;
  TableCols[tkParametric] = n;
  w->MultipleTableRefresh();
  w->Shown = true;
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(tkParametric);
  if (TableStoreLinks.shown) TableStoreLinks.shown(tkParametric);
  return true;
}

bool TNewTableDlg::MakeNewTable() {
  const TProgramUnitRec* main = Main();
  // Every item is checked before any count changes.
  for (const TItem& item : TableList)
    if (item.Variable < 0 || !main || !main->HasVariable(item.Variable)) return false;
  std::string name = Trim(TableNameEdit);
  TTableWindow* w = TableWindow(tkParametric);
  if (w) {
    w->MultipleTableRefresh();
    int32_t number = 0;
    if (w->ExistingName(name, number)) name += "(copy)";
  }
  const int32_t runs = std::clamp(SpinRuns, 1, kMaxRuns);
  const std::vector<int16_t> oldVars = ParametricColumnVars;
  const int32_t oldCount = ParametricColumnCount;
  ParametricColumnVars.assign(1, 0);
  for (const TItem& item : TableList) ParametricColumnVars.push_back(item.Variable);
  ParametricColumnCount = static_cast<int32_t>(TableList.size());
  if (!CreateParametricTable(runs, name)) {
    ParametricColumnVars = oldVars;
    ParametricColumnCount = oldCount;
    return false;
  }
  if (TableStoreLinks.shown) TableStoreLinks.shown(tkParametric);
  if (TTableWindow* made = TableWindow(tkParametric)) made->Shown = true;
  if (MacroRecording) {
    std::string line = "NewTable '" + name + "'" + "  Runs=" + std::to_string(runs) + " ";
    for (const TItem& item : TableList) line += item.Name + " ";
    AppendMacroLine(line);
  }
  return true;
}

TModalResult TNewTableDlg::OKBtnClick() {
  if (TTableWindow* w = TableWindow(tkParametric)) w->DisposeUncertainty();
  if (InsertMode) {
    if (!RebuildColumns()) return mrNone;
  } else {
    if (Trim(TableNameEdit).empty()) {
      ThrottledBeep();
      Focus = "TableNameEdit";
      return mrNone;
    }
    if (!MakeNewTable()) {
      ThrottledBeep();
      return mrNone;
    }
  }
  ReleaseTableEquationTexts();
  if (TTableWindow* w = TableWindow(tkParametric)) w->MultipleTableRefresh();
  return mrOK;
}

void TNewTableDlg::CancelBtnClick() {
  if (TTableWindow* w = TableWindow(tkParametric)) DisposeUndo(*w);
}

bool CreateParametricTable(int32_t runs, const std::string& name) {
  const int32_t firstRun = RunRangeFirst, lastRun = RunRangeLast;
  RunRangeFirst = 1;
  RunRangeLast = runs;
  TTableWindow* w = SetUpTable(tkParametric, runs, ParametricColumnCount);
  if (!w) {
    RunRangeFirst = firstRun;
    RunRangeLast = lastRun;
    return false;
  }
  w->Name = CutTo(name, 255);
  w->MultipleTableRefresh();
  ParametricColumnCount = TableCols[tkParametric];
  ModelSaved = false;
  return true;
}

}  // namespace ombrel

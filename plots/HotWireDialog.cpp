/*
 * Runs a dialog that chooses the table, columns and row range a curve follows, with its controls
 * held as plain fields. The caller fills the HW fields, FormActivate turns them into lists and
 * selections, the change handlers rebuild the lists when the user picks another table, and
 * OKBtnClick writes the choice back. The shared state is kind_, which decides the table window,
 * the row limits and how a column is identified: by variable number, by 1-based position or by
 * name. FormActivate has to come first, since it sets kind_ and the lists.
 */
#include "plots/HotWireDialog.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ProgramUnits.h"
#include "tables/TableStore.h"

namespace ombrel {

std::function<bool(THotWirePropDlg&)> ShowHotWirePropDlg;

namespace {

bool Unset(Extended v) { return v >= UnsetValue * 0.99999L; }

std::string VariableName(int32_t number) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(number) ? main->Var(number).Name : std::string();
}

bool ByVariable(int32_t kind) { return kind == tkParametric || kind == tkIntegral; }

}  // namespace

int32_t THotWirePropDlg::Rows() const {
  return kind_ >= 1 && kind_ <= 4 ? std::max(0, TableRows[static_cast<size_t>(kind_)]) : 0;
}

// Arrays count their rows from ArraysFirstIndex: with first index 0 and 10 rows, the first row may
// be 0 to 9 and the last 1 to 9. The other kinds count from 1. CheckColumn needs HWFirstValidRow
// to turn a row into a cell.
void THotWirePropDlg::SetRowLimits() {
  const int32_t rows = Rows();
  if (kind_ == tkArrays) {
    FirstMin = ArraysFirstIndex;
    FirstMax = LastMax = ArraysFirstIndex + rows - 1;
    LastMin = ArraysFirstIndex + 1;
    HWFirstValidRow = ArraysFirstIndex;
  } else {
    FirstMin = LastMin = 1;
    FirstMax = LastMax = rows;
    HWFirstValidRow = 1;
  }
}

// An integral table with fewer than two run tabs offers no choice: the box stays empty and hidden,
// and OKBtnClick then leaves HWTableNo as the caller set it.
void THotWirePropDlg::TableIDFill() {
  TableIDBox.clear();
  TableIDVisible = false;
  TTableWindow* window = TableWindow(kind_);
  if (!window) return;
  if (kind_ == tkParametric || kind_ == tkLookup) {
    for (int32_t i = 1; i <= window->TableCount(); ++i) TableIDBox.push_back(window->TableCaption(i));
    TableIDVisible = true;
  } else if (kind_ == tkIntegral && window->RunTabs.size() >= 2) {
    TableIDBox = window->RunTabs;
    TableIDVisible = true;
  }
}

void THotWirePropDlg::SetXList() {
  ListBoxX.clear();
  if (TTableWindow* window = TableWindow(kind_)) {
    for (const auto& column : window->Columns())
      ListBoxX.push_back(ByVariable(kind_) ? VariableName(column->Variable) : GetColumnName(column.get()));
  }
  // An X choice that still fits the new list is kept, so callers that want the first entry set
  // XIndex to -1 beforehand. SetYList goes back to the first entry regardless.
  if (XIndex < 0 || XIndex >= static_cast<int32_t>(ListBoxX.size())) XIndex = ListBoxX.empty() ? -1 : 0;
}

void THotWirePropDlg::SetYList() {
  ListBoxY.clear();
  if (TTableWindow* window = TableWindow(kind_)) {
    for (const auto& column : window->Columns())
      ListBoxY.push_back(ByVariable(kind_) ? VariableName(column->Variable) : GetColumnName(column.get()));
  }
  YIndex = ListBoxY.empty() ? -1 : 0;
}

void THotWirePropDlg::FormActivate() {
  WhichTableEnabled = HWCurveCount <= 1;
  remembered_ = {};
  kind_ = HWTableKind;
  WhichTableBox.clear();
  WhichTableIndex = -1;
  for (int32_t kind = tkParametric; kind <= tkIntegral; ++kind) {
    if (!TableWindow(kind)) continue;
    if (kind == kind_) WhichTableIndex = static_cast<int32_t>(WhichTableBox.size());
    WhichTableBox.push_back({GetTableKindName(kind), kind});
  }
  // When the requested kind has no window, the first kind that has one takes its place, and the
  // limits and lists below must be built from that one.
  if (WhichTableIndex < 0 && !WhichTableBox.empty()) {
    WhichTableIndex = 0;
    kind_ = WhichTableBox[0].Kind;
  }
  SetRowLimits();
  AllRowsCB = HWAllRows;
  TableIDFill();
  // HWTableNo counts from 1 here: 3 selects entry 2, and a number outside the box selects entry 0.
  TableIDIndex = HWTableNo - 1 >= 0 && HWTableNo - 1 < static_cast<int32_t>(TableIDBox.size()) ? HWTableNo - 1 : 0;
  SpinFirst = HWFirstRow;
  SpinLast = HWLastRow;
  XIndex = -1;
  SetXList();
  SetYList();
  // Finds the curve's present column in the list by the identifier its kind uses; without a match
  // the first entry stays selected.
  auto select = [&](int32_t id, const std::string& name, bool x) {
    const std::vector<std::string>& list = x ? ListBoxX : ListBoxY;
    int32_t& index = x ? XIndex : YIndex;
    TTableWindow* window = TableWindow(kind_);
    if (!window || list.empty()) return;
    index = 0;
    if (kind_ == tkLookup) {
      if (id - 1 >= 0 && id - 1 < static_cast<int32_t>(list.size())) index = id - 1;
    } else if (kind_ == tkArrays) {
      for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) index = static_cast<int32_t>(i);
    } else {
      const TColumnList& columns = window->Columns();
      for (size_t i = 0; i < columns.size() && i < list.size(); ++i)
        if (columns[i]->Variable == id) index = static_cast<int32_t>(i);
    }
  };
  select(HWXColumn, HWXName, true);
  select(HWYColumn, HWYName, false);
  GroupsEnabled = HWCurveCount <= 1;
  SpinsEnabled = !AllRowsCB;
}

void THotWirePropDlg::WhichTableBoxChange() {
  // The table picked for the kind being left is kept, so that coming back restores it; the clamp
  // below covers a list that has become shorter.
  remembered_[static_cast<size_t>(kind_)] = TableIDIndex;
  if (WhichTableIndex < 0 || WhichTableIndex >= static_cast<int32_t>(WhichTableBox.size())) return;
  kind_ = WhichTableBox[static_cast<size_t>(WhichTableIndex)].Kind;
  TableIDFill();
  TableIDIndex = std::clamp(remembered_[static_cast<size_t>(kind_)], 0,
                            std::max(0, static_cast<int32_t>(TableIDBox.size()) - 1));
  SetRowLimits();
  XIndex = -1;
  SetXList();
  SetYList();
}

void THotWirePropDlg::TableIDBoxChange() {
  TTableWindow* window = TableWindow(kind_);
  if (window && (kind_ == tkParametric || kind_ == tkLookup) && TableIDIndex != window->TabIndex)
    window->SelectTab(TableIDIndex);
  // SetYList resets YIndex, so both choices are saved first and put back where the new lists are
  // long enough.
  const int32_t x = XIndex, y = YIndex;
  SetXList();
  SetYList();
  if (x >= 0 && x < static_cast<int32_t>(ListBoxX.size())) XIndex = x;
  if (y >= 0 && y < static_cast<int32_t>(ListBoxY.size())) YIndex = y;
  SetRowLimits();
}

void THotWirePropDlg::AllRowsCBClick() {
  if (AllRowsCB) {
    const int32_t low = kind_ == tkArrays ? ArraysFirstIndex : 1;
    SpinFirst = low;
    SpinLast = low + Rows() - 1;
  }
  SpinsEnabled = !AllRowsCB;
}

// Stores the chosen column's identifier and name for the caller, then, if asked, looks for the
// first empty cell in the row range. False means nothing was chosen, the column is missing or the
// user declined.
bool THotWirePropDlg::CheckColumn(bool x, bool ask) {
  TTableWindow* window = TableWindow(kind_);
  const int32_t index = x ? XIndex : YIndex;
  const std::vector<std::string>& list = x ? ListBoxX : ListBoxY;
  if (!window || index < 0 || index >= static_cast<int32_t>(list.size())) return false;
  const std::string& name = list[static_cast<size_t>(index)];
  const TColumnList& columns = window->Columns();
  const TColumnRec* column = nullptr;
  int32_t id = 0;
  if (kind_ == tkLookup) {
    id = index + 1;
    column = FindColumn(columns, id);
  } else if (kind_ == tkArrays) {
    for (const auto& c : columns)
      if (GetColumnName(c.get()) == name) column = c.get();
  } else {
    id = columns[static_cast<size_t>(index)]->Variable;
    column = columns[static_cast<size_t>(index)].get();
  }
  if (!column) {
    ShowAlert(x ? "Missing data" : ("Missing data for " + name).substr(0, 17 + 47), akErrorOK, true);
    return false;
  }
  (x ? HWXColumn : HWYColumn) = id;
  (x ? HWXName : HWYName) = name.substr(0, std::min<size_t>(30, name.size()));
  if (!ask || kind_ == tkIntegral) return true;
  // Cells count from 1: with a first valid row of 0, row 0 is cell 1 and row 9 is cell 10.
  const int32_t shift = kind_ == tkLookup ? 1 - HWFirstValidRow : (kind_ == tkArrays ? 1 - HWFirstValidRow : 0);
  for (int32_t r = HWFirstRow; r <= HWLastRow; ++r) {
    if (!Unset(column->Cell(r + shift))) continue;
    SetMessageParam(1, std::to_string(r) + " for " + name + GetMessageText(478));
    return ShowAlert(GetMessageText(429), akWarningYesNo, true) == mrYes;
  }
  return true;
}

bool THotWirePropDlg::OKBtnClick() {
  HWTableKind = kind_;
  HWFirstRow = SpinFirst;
  HWLastRow = SpinLast;
  HWAllRows = AllRowsCB;
  TTableWindow* window = TableWindow(kind_);
  if (TableIDVisible) {
    HWTableNo = TableIDIndex;
    if (kind_ == tkIntegral && window) HWTableNo = TableIDIndex + window->FirstRunOfTabs;
  }
  // With several curves only the column names are passed back; column identifiers, the table
  // record and the check for empty cells are left out.
  if (HWCurveCount >= 2) {
    if (XIndex >= 0 && XIndex < static_cast<int32_t>(ListBoxX.size())) HWXName = ListBoxX[static_cast<size_t>(XIndex)];
    if (YIndex >= 0 && YIndex < static_cast<int32_t>(ListBoxY.size())) HWYName = ListBoxY[static_cast<size_t>(YIndex)];
    return true;
  }
  HWTableRec = nullptr;
  if (window && (kind_ == tkParametric || kind_ == tkLookup)) HWTableRec = window->TableNumber(TableIDIndex + 1);
  // Lookup tables are asked about empty Y cells only.
  if (!CheckColumn(true, kind_ != tkLookup)) return false;
  return CheckColumn(false, true);
}

}  // namespace ombrel

#include "tables/RunDialogs.h"

#include <algorithm>
#include <string>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "tables/TableEditing.h"
#include "tables/TableGrid.h"
#include "tables/TableStore.h"
#include "tables/TableUndo.h"

namespace ombrel {

namespace {

constexpr int32_t kMsgDeleteTable = 416;

// Every sum of the current Parametric table follows a fill.
void FillSums(TTableWindow& w) {
  if (Preferences.ParametricSumRow == 0) return;
  for (const auto& c : w.Columns()) w.FillSumAvg(c->Number);
}

// The window's tab captions, for a dialog's table list.
std::vector<std::string> TabCaptions(TTableWindow& w) {
  std::vector<std::string> captions;
  for (int32_t n = 1; n <= w.TableCount(); ++n) captions.push_back(w.TableCaption(n));
  return captions;
}

// Message 416 said yes: the window goes with its only table, else the current table alone.
void DeleteWholeTable(int32_t kind) {
  TTableWindow* w = TableWindow(kind);
  if (!w) return;
  if (w->TableCount() <= 1) {
    DisposeAll(kind);
  } else {
    w->DeleteSingleTable(w->CurrentTable);
    w->SelectTab(0);
  }
}

}  // namespace

// ---- Alter Parametric Table Values -------------------------------------------

void TAlterValuesDlg::FormCreate() {
  DialogShowing = true;
  HelpContext = 52;
  LastIncBox = 1;
  ClearValues = false;
}

void TAlterValuesDlg::FormDestroy() { DialogShowing = false; }

void TAlterValuesDlg::FillList() {
  ListBox.clear();
  if (TTableWindow* w = TableWindow(tkParametric))
    for (const auto& c : w->Columns()) ListBox.push_back(c->Header);
  ListIndex = ListBox.empty() ? -1 : 0;
  FillFirstValue();
}

void TAlterValuesDlg::FormActivate() {
  TableKind = tkParametric;
  TTableWindow* w = TableWindow(tkParametric);
  if (!w) return;
  StartTableNo = w->CurrentTable;
  w->MultipleTableRefresh();
  MakeUndo(*w);
  TableNameBox = TabCaptions(*w);
  TableNameIndex = w->TabIndex;
  SpinFirst = RunRangeFirst;
  SpinLast = RunRangeLast;
  FillList();
  ValueControlsEnabled = !ClearValues;
}

void TAlterValuesDlg::TableNameBoxChange(int32_t index) {
  TTableWindow* w = TableWindow(tkParametric);
  if (!w || index < 0 || index >= w->TableCount()) return;
  w->SelectTab(index);
  TableNameIndex = w->TabIndex;
  MakeUndo(*w);
  SpinFirst = 1;
  SpinLast = TableRows[tkParametric];
  FillList();
}

void TAlterValuesDlg::ListBoxClick(int32_t index) {
  ListIndex = index;
  FillFirstValue();
}

void TAlterValuesDlg::FillFirstValue() {
  TTableWindow* w = TableWindow(tkParametric);
  const TColumnRec* c = w ? FindColumn(w->Columns(), ListIndex + 1) : nullptr;
  if (!c) return;
  FirstValue = c->Cell(1) > kEmptyCellLimit ? std::string() : FormatValue(c->Format, c->Cell(1));
  if (w->StrVarType(c->Number)) {
    ClearValues = true;
    SetValuesEnabled = false;
    ValueControlsEnabled = false;
  } else {
    SetValuesEnabled = true;
  }
}

void TAlterValuesDlg::ClearValuesClick() {
  ClearValues = true;
  ValueControlsEnabled = false;
}

void TAlterValuesDlg::SetValuesClick() {
  ClearValues = false;
  ValueControlsEnabled = true;
}

bool TAlterValuesDlg::FillTable() {
  TTableWindow* w = TableWindow(tkParametric);
  if (!w) return false;
  // The range stays within the runs: the grid row after them may be the sum row.
  const int32_t runs = std::max(TableRows[tkParametric], 1);
  RunRangeFirst = std::clamp(SpinFirst, 1, runs);
  RunRangeLast = std::clamp(SpinLast, RunRangeFirst, runs);
  Extended first = 0, second = 0;
  Focus.clear();
  if (!ClearValues) {
    bool ok = false;
    first = TextToNumber(FirstValue, ok);
    if (!ok) Focus = "FirstValue";
    if (ok) {
      second = TextToNumber(IncorLast, ok);
      if (!ok) Focus = "IncorLast";
    }
    if (!ok) {
      ThrottledBeep();
      return false;
    }
  }
  if (ListIndex < 0 || !FindColumn(w->Columns(), ListIndex + 1)) {
    ThrottledBeep();
    return false;
  }
  const TCursorKind cursor = Platform().Cursor();
  Platform().SetCursor(TCursorKind::Hourglass);
  if (ClearValues) {
    ClearColumnValues(ListIndex + 1);
  } else {
    SetColumnValues(ListIndex + 1, first, second, LastIncBox);
  }
  Platform().SetCursor(cursor);
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(tkParametric);
  return true;
}

TModalResult TAlterValuesDlg::OKBtnClick() {
  const bool filled = FillTable();
  ModelSaved = false;
  return filled ? mrOK : mrNone;
}

void TAlterValuesDlg::CancelBtnClick() {
  TTableWindow* w = TableWindow(tkParametric);
  if (!w) return;
  if (w->CurrentTable != StartTableNo && StartTableNo >= 1) w->SelectTab(StartTableNo - 1);
  Undo(*w);
  DisposeUndo(*w);
}

void ClearColumnValues(int32_t column) {
  TTableWindow* w = TableWindow(tkParametric);
  TColumnRec* c = w ? FindColumn(w->Columns(), column) : nullptr;
  if (!c) return;
  for (int32_t r = RunRangeFirst; r <= RunRangeLast && r <= c->Cells(); ++r) {
    const size_t i = static_cast<size_t>(r - 1);
    if (c->InputFlags[i] != 0) {
      c->InputFlags[i] = 0;
      w->ClearTableRun(r);
    }
    c->Values[i] = UnsetValue;
  }
  FillSums(*w);
}

void SetColumnValues(int32_t column, Extended first, Extended second, int32_t mode) {
  TTableWindow* w = TableWindow(tkParametric);
  TColumnRec* c = w ? FindColumn(w->Columns(), column) : nullptr;
  if (!c) return;
  Extended x = first, s = second;
  if (mode == 0) s = RunRangeFirst < RunRangeLast ? (s - x) / (RunRangeLast - RunRangeFirst) : s - x;
  for (int32_t r = RunRangeFirst; r <= RunRangeLast && r <= c->Cells(); ++r) {
    const size_t i = static_cast<size_t>(r - 1);
    c->Values[i] = x;
    c->InputFlags[i] = 1;
    w->ClearTableRun(r);
    x = mode == 2 ? x * s : x + s;
  }
  FillSums(*w);
}

// ---- Insert or Delete Lookup Table Columns -------------------------------------

void TInsertColsDlg::FormCreate() {
  DialogShowing = true;
  NumCols = 1;
  InsertMode = true;
  InsertPos = ipLeft;
  AfterNo = 2;
  HelpContext = 61;
}

void TInsertColsDlg::FormDestroy() { DialogShowing = false; }

void TInsertColsDlg::FormActivate() {
  TTableWindow* w = TableWindow(tkLookup);
  if (w) {
    TableIDBox = TabCaptions(*w);
    TableIDIndex = w->TabIndex;
  }
  ErrorNumber = 0;
  InsertMode ? InsertButtonClick() : DeleteButtonClick();
  AfterColEnabled = InsertPos == ipAfter;
}

void TInsertColsDlg::InsertButtonClick() {
  InsertMode = true;
  AtRightCaption = "At right";
  AtLeftCaption = "At left";
}

void TInsertColsDlg::DeleteButtonClick() {
  InsertMode = false;
  if (InsertPos == ipRight) SetPosition(ipLeft);
  AtRightCaption = "From right";
  AtLeftCaption = "From left";
}

void TInsertColsDlg::SetPosition(uint8_t position) {
  InsertPos = std::min<uint8_t>(position, ipAfter);
  AfterColEnabled = InsertPos == ipAfter;
}

TModalResult TInsertColsDlg::OKBtnClick() {
  TTableWindow* w = TableWindow(tkLookup);
  if (!w) return mrCancel;
  const TCursorKind cursor = Platform().Cursor();
  Platform().SetCursor(TCursorKind::Hourglass);
  if (TableIDIndex >= 0 && TableIDIndex != w->TabIndex) w->SelectTab(TableIDIndex);
  int32_t v = std::clamp(NumCols, 1, kMaxCols);
  if (!InsertMode) v = -v;
  const int32_t C = TableCols[tkLookup];
  int32_t d = 0;
  if (InsertPos == ipRight) d = InsertMode ? C : std::max(C + v, 0);
  // An after-column beyond the table is brought down to the last column.
  if (InsertPos == ipAfter) d = AfterNo = std::clamp(AfterNo, 1, std::max(C, 1));
  if (v - d < -C) v = d - C;
  Platform().SetCursor(cursor);
  if (C + v == 0) {
    if (ShowAlert(GetMessageText(kMsgDeleteTable), akWarningOKCancel, true) == mrOK) DeleteWholeTable(tkLookup);
    return mrOK;
  }
  TTableGrid* shown = TableGridOf(tkLookup);
  TTableGrid unshown(tkLookup);
  return InsertDeleteLookupColumns(shown ? *shown : unshown, d, v) == 1 ? mrOK : mrNone;
}

void TInsertRunsDlg::FormCreate() {
  DialogShowing = true;
  NumRows = 1;
  InsertMode = true;
  InsertPos = ipTop;
  AfterNo = 1;
}

void TInsertRunsDlg::FormDestroy() { DialogShowing = false; }

void TInsertRunsDlg::FormActivate() {
  ErrorNumber = 0;
  TTableWindow* w = TableWindow(TableKind);
  if (w) MakeUndo(*w);
  const bool parametric = TableKind == tkParametric;
  HelpContext = parametric ? 54 : 60;
  Caption = parametric ? "Insert or Delete Parametric Table Runs" : "Insert or Delete Lookup Table Rows";
  InsertCaption = parametric ? "Insert Runs" : "Insert Rows";
  DeleteCaption = parametric ? "Delete Runs" : "Delete Rows";
  AfterCaption = parametric ? "After run" : "After row";
  NumberCaption = parametric ? "No. of runs" : "No. of rows";
  TableIDBox.clear();
  if (w) {
    TableIDBox = TabCaptions(*w);
    TableIDIndex = w->TabIndex;
  }
  InsertMode ? InsertButtonClick() : DeleteButtonClick();
  AfterRowEnabled = InsertPos == ipAfter;
}

void TInsertRunsDlg::InsertButtonClick() {
  InsertMode = true;
  AtBottomCaption = "At bottom";
  AtTopCaption = "At top";
}

void TInsertRunsDlg::DeleteButtonClick() {
  InsertMode = false;
  AtBottomCaption = "From the bottom";
  AtTopCaption = "From the top";
}

void TInsertRunsDlg::SetPosition(uint8_t position) {
  InsertPos = std::min<uint8_t>(position, ipAfter);
  AfterRowEnabled = InsertPos == ipAfter;
}

void TInsertRunsDlg::TableIDBoxChange(int32_t index) {
  TTableWindow* w = TableWindow(TableKind);
  if (!w || index < 0 || index >= w->TableCount()) return;
  TableIDIndex = index;
  w->SelectTab(index);
}

TModalResult TInsertRunsDlg::OKBtnClick() {
  TTableWindow* w = TableWindow(TableKind);
  if (!w) return mrCancel;
  w->DisposeUncertainty();
  // Without a sum row the chosen table becomes current (which drops the undo copy).
  const bool sumRow = TableKind == tkParametric && w->SumRows > 0;
  if (!sumRow && TableIDIndex >= 0 && TableIDIndex != w->TabIndex) w->SelectTab(TableIDIndex);
  const int32_t N = TableRows[static_cast<size_t>(TableKind)];
  int32_t v = std::clamp(NumRows, 1, kMaxRows);
  if (!InsertMode) v = -v;
  int32_t d = 0;
  if (InsertPos == ipBottom) d = InsertMode ? N : std::max(N + v, 0);
  // An after-run beyond the table is brought down to the last run.
  if (InsertPos == ipAfter) d = AfterNo = std::clamp(AfterNo, 1, std::max(N, 1));
  if (v - d < -N) v = d - N;
  if (N + v == 0) {
    if (ShowAlert(GetMessageText(kMsgDeleteTable), akWarningOKCancel, true) == mrOK) DeleteWholeTable(TableKind);
    return mrOK;
  }
  if (!InsertDeleteRuns(*w, d, v)) {
    if (ErrorNumber > 0) return mrOK;
  }
  w->Height += 1;
  return mrOK;
}

void TInsertRunsDlg::CancelBtnClick() {
  if (TTableWindow* w = TableWindow(TableKind)) DisposeUndo(*w);
}

std::string TableKindWord(int32_t kind) {
  switch (kind) {
    case tkParametric: return " Parametric ";
    case tkLookup: return " Lookup ";
    case tkArrays: return " Arrays ";
    default: return " Integral ";
  }
}

TModalResult TDeleteTableDlg::FormActivate() {
  TTableWindow* w = TableWindow(TableKind);
  if (!w || w->TableCount() == 0) return mrCancel;
  HelpContext = TableKind == tkLookup ? 62 : 56;
  TableListBox.clear();
  for (int32_t n = 1; n <= w->TableCount(); ++n)
    TableListBox.push_back({std::to_string(n) + ". " + w->TableCaption(n), n - 1 == w->TabIndex});
  TableListBoxClick();
  return mrNone;
}

void TDeleteTableDlg::TableListBoxClick() {
  const auto count = std::count_if(TableListBox.begin(), TableListBox.end(), [](const TLine& l) { return l.Selected; });
  Caption = "Delete " + std::to_string(count) + TableKindWord(TableKind) + "table" + (count != 1 ? "s" : "");
  DeleteEnabled = count >= 1;
}

TModalResult TDeleteTableDlg::DeleteClick() {
  TTableWindow* w = TableWindow(TableKind);
  if (!w) return mrCancel;
  ErrorNumber = 0;
  for (int32_t n = static_cast<int32_t>(TableListBox.size()); n >= 1 && ErrorNumber == 0; --n)
    if (TableListBox[static_cast<size_t>(n - 1)].Selected) w->DeleteSingleTable(n);
  ModelSaved = false;
  if (w->TableCount() > 0) {
    w->SelectTab(0);
  } else {
    DestroyTableWindow(TableKind);
  }
  return mrOK;
}

}  // namespace ombrel

#include "tables/RunDialogs.h"

#include <algorithm>
#include <string>

#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "tables/TableEditing.h"
#include "tables/TableStore.h"
#include "tables/TableUndo.h"

namespace ombrel {

namespace {

constexpr int32_t kMsgDeleteTable = 416;

}  // namespace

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
    for (int32_t n = 1; n <= w->TableCount(); ++n) TableIDBox.push_back(w->TableCaption(n));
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
    if (ShowAlert(GetMessageText(kMsgDeleteTable), akWarningOKCancel, true) != mrOK) return mrOK;
    if (w->TableCount() <= 1) {
      DisposeAll(TableKind);
    } else {
      w->DeleteSingleTable(w->CurrentTable);
      w->SelectTab(0);
    }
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

#include "tables/NewLookupDialog.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "tables/TableStore.h"
#include "tables/TableUndo.h"

namespace ombrel {

void TNewLookupDlg::FormActivate() {
  ColumnsMax = 1000;
  RowsMax = 9000;
  TitleEdit = "Lookup 1";
  if (TTableWindow* w = TableWindow(tkLookup)) {
    MakeUndo(*w);
    TitleEdit = "Lookup " + std::to_string(w->TableCount() + 1);
  }
}

TModalResult TNewLookupDlg::OKBtnClick() {
  TitleSelected = false;
  const std::string title = Trim(TitleEdit);
  TTableWindow* w = TableWindow(tkLookup);
  int32_t number = 0;
  if (title.empty() || (w && w->ExistingName(title, number))) {
    SetMessageParam(1, "Lookup Table");
    ErrorNumber = kErrDuplicateTableName;
    ShowAlert(GetMessageText(kErrDuplicateTableName), akErrorOK, false);
    TitleSelected = true;
    return mrNone;
  }
  w = SetUpTable(tkLookup, std::clamp(RowsEdit, 1, RowsMax), std::clamp(ColumnsEdit, 1, ColumnsMax));
  if (!w) return mrNone;
  w->Name = CutTo(TitleEdit, 255);
  w->MultipleTableRefresh();
  w->Shown = true;
  if (TableStoreLinks.shown) TableStoreLinks.shown(tkLookup);
  ModelSaved = false;
  return mrOK;
}

void TNewLookupDlg::CancelBtnClick() {
  if (TTableWindow* w = TableWindow(tkLookup)) DisposeUndo(*w);
}

std::string TNewLookupDlg::MacroLine() const {
  return "NewLookup '" + TitleEdit + "'" + "  Rows=" + std::to_string(RowsEdit) + "  Cols=" + std::to_string(ColumnsEdit);
}

}  // namespace ombrel

// The New Lookup Table dialog (TNewLookupDlg), engine side: a title, rows
// and columns, and a new empty Lookup table from them.
#pragma once

#include <cstdint>
#include <string>

#include "platform/PlatformServices.h"

namespace ombrel {

class TNewLookupDlg {
 public:
  std::string Caption = "New Lookup Table";
  int32_t HelpContext = 57;
  std::string TitleEdit = "Lookup";
  int32_t ColumnsEdit = 2, RowsEdit = 20;
  int32_t ColumnsMax = 1000, RowsMax = 9000;
  // The title is selected after a refused OK.
  bool TitleSelected = false;

  void FormActivate();
  // mrOK: the table is made and shown; mrNone: message 641, the dialog stays open.
  TModalResult OKBtnClick();
  void CancelBtnClick();
  // "NewLookup 'Lookup 3'  Rows=20  Cols=2", recorded by the menu command.
  std::string MacroLine() const;
};

}  // namespace ombrel

// The table dialogs' forms, registered by tables/forms; with none registered
// a dialog is not shown and its command does nothing (an unattended run).
#pragma once

#include "platform/PlatformServices.h"

namespace ombrel {

class TNewTableDlg;
class TNewLookupDlg;
class TInsertRunsDlg;
class TDeleteTableDlg;
class TAlterValuesDlg;
class TInsertColsDlg;

struct TTableDialogLinks {
  // Runs the dialog modally after its FormActivate; the form calls the handlers.
  TModalResult (*newTable)(TNewTableDlg& dialog) = nullptr;
  TModalResult (*newLookup)(TNewLookupDlg& dialog) = nullptr;
  TModalResult (*insertRuns)(TInsertRunsDlg& dialog) = nullptr;
  TModalResult (*deleteTables)(TDeleteTableDlg& dialog) = nullptr;
  TModalResult (*alterValues)(TAlterValuesDlg& dialog) = nullptr;
  TModalResult (*insertCols)(TInsertColsDlg& dialog) = nullptr;
};
extern TTableDialogLinks TableDialogLinks;

}  // namespace ombrel

// The dialogs of the table windows and the Tables menu.
#pragma once

#include <cstdint>
#include <string>

#include "platform/PlatformServices.h"
#include "tables/TableEditing.h"

class QWidget;

namespace ombrel {

// Modal; true on OK with the fields as the user left them.
bool RunSortDialog(QWidget* parent, const std::string& caption, TSortFields& fields);
// Modal; true on OK with the option (0..2) and the start column.
bool RunLookupPasteDialog(QWidget* parent, int32_t& option, int32_t& startColumn);
class TTableChgDlg;
class TFormatTableDlg;
class TInsertRunsDlg;
TModalResult RunInsertRunsForm(QWidget* parent, TInsertRunsDlg& dialog);
class TDeleteTableDlg;
TModalResult RunDeleteTablesForm(QWidget* parent, TDeleteTableDlg& dialog);
// The modal result: mrOK, mrCancel or 6 (Delete).
int32_t RunFormatTableForm(QWidget* parent, TFormatTableDlg& dialog);
TModalResult RunAlterValuesForm(QWidget* parent, TTableChgDlg& dialog);
class TAlterValuesDlg;
TModalResult RunAlterValuesTableForm(QWidget* parent, TAlterValuesDlg& dialog);
class TInsertColsDlg;
TModalResult RunInsertColsForm(QWidget* parent, TInsertColsDlg& dialog);
class TTabInfoDlg;
// The modal result: mrOK, mrCancel, or the dialog's own (Duplicate, Delete, Saved).
int32_t RunTabInfoForm(TTabInfoDlg& dialog);
// Registers the forms of the table dialogs (tables/TableDialogLinks.h).
void LinkTableDialogs(QWidget* parent);

}  // namespace ombrel

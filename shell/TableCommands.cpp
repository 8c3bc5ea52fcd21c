// The Tables menu's commands: each compiles the model as far as it needs and
// runs its table dialog.
// Members of TKUV_D (shell/MainWindow.h).
#include <algorithm>

#include "compiler/CompileDriver.h"
#include "compiler/SourceReader.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "shell/MainWindow.h"
#include "tables/LookupTableFiles.h"
#include "tables/NewLookupDialog.h"
#include "tables/NewTableDialog.h"
#include "tables/RunDialogs.h"
#include "tables/StoredTables.h"
#include "tables/TableDialogLinks.h"
#include "tables/TableStore.h"
#include "tables/TableUndo.h"

namespace ombrel {

namespace {

// EnsureCompiled reports through shared state, so its outcome is read from there: an error number
// above zero, equations not current, no current unit or a unit without variables each give false.
// The callers then skip their table dialog, which would have no variables to offer.
bool CompiledWithVariables() {
  EnsureCompiled(false);
  return ErrorNumber <= 0 && CompiledCurrent && CurrentProgramUnit && CurrentProgramUnit->VariableCount() > 0;
}

// Takes the dialog through create, activate, show and destroy in that order. InsertPosition is set
// between FormCreate and FormActivate, so creation cannot overwrite it and activation already sees
// it. Without a newTable link the result is mrCancel, and every result but mrOK runs
// CancelBtnClick while the dialog's data still exists.
TModalResult RunNewTableDialog(TNewTableDlg& dialog, int32_t insertPosition = -1) {
  dialog.FormCreate();
  dialog.InsertPosition = insertPosition;
  dialog.FormActivate();
  TModalResult result = TableDialogLinks.newTable ? TableDialogLinks.newTable(dialog) : mrCancel;
  if (result != mrOK) dialog.CancelBtnClick();
  dialog.FormDestroy();
  return result;
}

constexpr const char* kStoredTableFilter = "Parametric table files (*.par)|*.par";
constexpr const char* kOpenLookupFilter =
    "KUV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files (*.CSV)|*.CSV|All types (*.*)|*.*";
constexpr const char* kSaveLookupFilter =
    "KUV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV Export files (*.CSV)|*.CSV";

// Table kinds and child-window slots are numbered separately, so the kind is converted before the
// frame is asked. With no frame, or no window in that slot, nothing happens.
void ShowAtFront(int32_t kind) {
  TChildWindowLink* frame = ChildWindows();
  const int32_t slot = TableKindToWindowKind(kind);
  if (frame && frame->Exists(slot)) frame->ShowAndFocus(slot);
}

}  // namespace

void TKUV_D::StoreParametricTable1Click() {
  TTableWindow* window = TableWindow(tkParametric);
  if (!window) return;
  TFileDialogRec dialog;
  dialog.Save = true;
  dialog.Title = "Store Parametric Table in File";
  dialog.Filter = kStoredTableFilter;
  dialog.DefaultExt = "PAR";
  dialog.FileName = window->TableCaption(0) + ".par";
  // The caption may hold a colon, which a Windows file name cannot: a table captioned "Table 1: A"
  // is proposed as "Table 1  A.par".
  std::replace(dialog.FileName.begin(), dialog.FileName.end(), ':', ' ');
  if (!FileDialogs().Run(dialog)) return;
  StoreTable(dialog.FileName, ModelFileName);
  AddSearchFolderOf(dialog.FileName);
}

// The search folder is passed on before the file is read, so that step has happened even when the
// retrieval fails. The window comes to the front only after a successful read.
void TKUV_D::RetrieveParametricTable1Click() {
  TFileDialogRec dialog;
  dialog.Title = "Retrieve Parametric Table from File";
  dialog.Filter = kStoredTableFilter;
  dialog.DefaultExt = "PAR";
  dialog.FileMustExist = true;
  if (!FileDialogs().Run(dialog)) return;
  AddSearchFolderOf(dialog.FileName);
  if (!RetrieveParametricTable(dialog.FileName, ModelFileName)) return;
  ShowAtFront(tkParametric);
}

void TKUV_D::OpenLookupTable1Click() {
  if (TTableWindow* w = TableWindow(tkLookup)) w->MultipleTableRefresh();
  TFileDialogRec dialog;
  dialog.Filter = kOpenLookupFilter;
  dialog.MultiSelect = true;
  dialog.FileMustExist = true;
  if (!PreferenceFolders.empty()) dialog.InitialDir = PreferenceFolders[0];
  if (!FileDialogs().Run(dialog) || dialog.FileNames.empty()) return;
  AddSearchFolderOf(dialog.FileNames.front());
  ModelSaved = false;
  if (TTableWindow* w = TableWindow(tkLookup)) DisposeUndo(*w);
  // The loop below and the tests after it read ErrorNumber, so an error left from an earlier
  // command would make the first file look failed.
  ClearError();
  int32_t result = 0;
  bool read = false;
  // The files are read in the order the dialog lists them, up to the first failure. With three
  // files and an error in the second, the first stays loaded and the third is not tried.
  for (const std::string& path : dialog.FileNames) {
    result = OpenLookupFile(path);
    if (result == 0 && ErrorNumber == 0) {
      read = true;
      // The window is looked up again after each read, because there may have been no lookup
      // window before the first file.
      TableWindow(tkLookup)->TableFileName = path;
      if (MacroRecording) AppendMacroLine("OpenLookup " + path);
    }
    if (ErrorNumber > 0 || result > 0) break;
  }
  // OpenLookupFile has reported its own failures; a missing ".LKT" is left for here.
  if (result == 0 && ErrorNumber == kErrFileNotFound) ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
  // The tables read before a failure are lookup data the next calculation must see.
  if (read) ClearCompiledEquations();
  // After a failure the window is not brought forward, though tables read before it stay and the
  // compiled equations have been cleared.
  if (result != 0 || ErrorNumber > 0 || !TableWindow(tkLookup)) return;
  ShowAtFront(tkLookup);
  ActiveChildWindow = TableKindToWindowKind(tkLookup);
  MarkChanged();
}

// The window takes the chosen name as its file only when the write leaves no error, so a failed
// save keeps the earlier file name. ClearError comes first, or an old error would be taken for a
// failed save.
void TKUV_D::SaveLookupTable1Click() {
  TTableWindow* window = TableWindow(tkLookup);
  if (!window) return;
  TFileDialogRec dialog;
  dialog.Save = true;
  dialog.Filter = kSaveLookupFilter;
  dialog.DefaultExt = "LKT";
  dialog.OverwritePrompt = true;
  dialog.FileName = window->TableFileName;
  // A table made in the window has no file yet: its name is proposed.
  if (dialog.FileName.empty()) dialog.FileName = window->Name;
  if (!FileDialogs().Run(dialog)) return;
  ClearError();
  SaveLookupFile(dialog.FileName);
  if (ErrorNumber == 0) window->TableFileName = dialog.FileName;
  AddSearchFolderOf(dialog.FileName);
}

void TKUV_D::NewParametricTable1Click() {
  if (CompiledWithVariables()) {
    TNewTableDlg dialog;
    RunNewTableDialog(dialog);
  }
  EquationsEditor().ClearUndo();
  MarkChanged();
}

// From the menu the dialog lets the user choose the table and gets position -1. From elsewhere the
// choice is off and InsertColumnPosition says where the columns go. The model counts as changed
// only after mrOK.
void TKUV_D::InsertDeleteVars1Click(bool fromMenu) {
  if (CompiledWithVariables() && TableWindow(tkParametric)) {
    TNewTableDlg dialog;
    dialog.InsertMode = true;
    dialog.TableChoice = fromMenu;
    if (RunNewTableDialog(dialog, fromMenu ? -1 : InsertColumnPosition) == mrOK) MarkChanged();
  }
  EquationsEditor().ClearUndo();
}

// The undo records are dropped and the macro line is written only after mrOK, when the dialog
// holds the accepted settings. A cancelled dialog leaves no line in the recorded macro.
void TKUV_D::NewLookupTable1Click() {
  TNewLookupDlg dialog;
  dialog.FormActivate();
  const TModalResult result = TableDialogLinks.newLookup ? TableDialogLinks.newLookup(dialog) : mrCancel;
  if (result == mrOK) {
    if (TTableWindow* w = TableWindow(tkLookup)) DisposeUndo(*w);
    if (MacroRecording) AppendMacroLine(dialog.MacroLine());
  } else {
    dialog.CancelBtnClick();
  }
  MarkChanged();
}

// TableKind is set before FormCreate, so both creation and activation already know which kind of
// table they serve.
void TKUV_D::InsertDeleteRuns(int32_t kind) {
  if (!TableWindow(kind)) return;
  TInsertRunsDlg dialog;
  dialog.TableKind = kind;
  dialog.FormCreate();
  dialog.FormActivate();
  const TModalResult result = TableDialogLinks.insertRuns ? TableDialogLinks.insertRuns(dialog) : mrCancel;
  if (result != mrOK) dialog.CancelBtnClick();
  dialog.FormDestroy();
  MarkChanged();
}

void TKUV_D::AlterValues1Click() {
  TTableWindow* window = TableWindow(tkParametric);
  if (!window) return;
  // RegisterEdit comes before the dialog opens, while the table still holds its old values.
  window->RegisterEdit();
  TAlterValuesDlg dialog;
  dialog.FormCreate();
  dialog.FormActivate();
  const TModalResult result = TableDialogLinks.alterValues ? TableDialogLinks.alterValues(dialog) : mrCancel;
  if (result != mrOK) dialog.CancelBtnClick();
  dialog.FormDestroy();
}

void TKUV_D::InsertDeleteLookupCols1Click() {
  TTableWindow* window = TableWindow(tkLookup);
  if (!window) return;
  window->RegisterEdit();
  TInsertColsDlg dialog;
  dialog.FormCreate();
  dialog.FormActivate();
  if (TableDialogLinks.insertCols) TableDialogLinks.insertCols(dialog);
  dialog.FormDestroy();
  MarkChanged();
}

// FormActivate can itself answer mrCancel, and the dialog is then never shown. That answer, a
// missing link or any result but mrOK ends the command with the compiled equations and the changed
// mark untouched.
void TKUV_D::DeleteTables(int32_t kind) {
  TDeleteTableDlg dialog;
  dialog.TableKind = kind;
  if (dialog.FormActivate() == mrCancel || !TableDialogLinks.deleteTables) return;
  if (TableDialogLinks.deleteTables(dialog) != mrOK) return;
  // The next calculation compiles again without the deleted tables.
  ClearCompiledEquations();
  MarkChanged();
}

}  // namespace ombrel

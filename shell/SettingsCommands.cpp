// The Options menu's doors into the Preferences dialog: after OK the model is
// compiled again in the new settings, and a recorded macro gets the line that
// repeats the unit or criteria choice.
// Members of TKUV_D (shell/MainWindow.h).
#include "compiler/CompileDriver.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "equations/EquationWindow.h"
#include "shell/MainWindow.h"
#include "shell/PreferencesDialog.h"

namespace ombrel {

bool TKUV_D::RunPreferencesDialog(int32_t tab) {
  TModalResult result = mrCancel;
  {
    TPreferencesDlg dialog;
    dialog.PixelsPerInch = ScreenPixelsPerInch();
    dialog.FormCreate();
    dialog.TabIndex = tab;
    dialog.TabSetClick();
    if (PreferencesDialogLinks.showModal) result = PreferencesDialogLinks.showModal(dialog);
    if (result != mrOK) dialog.CancelBtnClick();
    dialog.FormDestroy();
  }
  if (result != mrOK) return false;
  ClearCompiledEquations();
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwFormatted)) frame->Close(cwFormatted);
  EquationsChanged();
  ActiveChildWindow = cwNone;
  // Not followed by solving, and quiet like the compile of an opened model; an
  // error stays in ErrorNumber with the new settings in force.
  CompileOnlyMode = true;
  // The compile empties the variable lists and fills them again, pumping
  // messages on the way: the open result windows keep showing the last
  // solution until it is done.
  TResultWindowsLink* results = ResultWindows();
  if (results) results->HoldDrawing(true);
  {
    TQuietCompile quiet;
    CompileEquations(false, false);
  }
  if (results) results->HoldDrawing(false);
  return true;
}

namespace {

// The tool bar and the recent-file items follow the preferences.
void FollowShellPreferences(TKUV_D& window) {
  if (PreferencesDialogLinks.setSpeedbarVisible) PreferencesDialogLinks.setSpeedbarVisible(!Preferences.SpeedbarHidden);
  if (Preferences.RecentFileCount == 0) window.FixFileNameList();
}

}  // namespace

void TKUV_D::RecordUnitsMacroLine() { AppendMacroLine(UnitsMacroLine(UnitSettings)); }

void TKUV_D::UnitSystem1Click() {
  if (RunPreferencesDialog(ppUnitSystem) && MacroRecording) RecordUnitsMacroLine();
  FollowShellPreferences(*this);
}

void TKUV_D::StopCriteria1Click() {
  if (RunPreferencesDialog(ppStopCrit) && MacroRecording) AppendMacroLine(StopCritMacroLine(StopCriteria));
}

void TKUV_D::Preferences1Click() {
  RunPreferencesDialog(ppOptions);
  FollowShellPreferences(*this);
}

}  // namespace ombrel

// The main window's timer-driven auto-save: a quiet copy of the model beside it.
#include "shell/AutoSave.h"

#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "shell/MainWindow.h"

namespace ombrel {

TAutoSaveLinks AutoSaveLinks;

void TKUV_D::SetAutoSaveTimer(bool enabled, int32_t intervalMs) {
  AutoSaveTimer.Enabled = enabled;
  AutoSaveTimer.Interval = intervalMs;
  if (view_) view_->SetAutoSaveTimer(enabled, intervalMs);
}

void TKUV_D::StartAutoSaveTimer() {
  const int32_t minutes = Preferences.AutoSaveMinutes;
  SetAutoSaveTimer(minutes >= 1 && !DistributableMode, minutes * 60000);
}

void TKUV_D::AutoSaveTimerTimer() {
  if (!AutoSaveTimer.Enabled || BatchMode || MacroRecording || MacroWindowRunning || DDEActive ||
      DistributableMode || DialogShowing)
    return;
  // Ticks arrive in the loops of message boxes and of a calculation's pumping:
  // no copy is written in the middle of a solve or under a question.
  if (Calculating || autoSaving_ || (AutoSaveLinks.modalWindowOpen && AutoSaveLinks.modalWindowOpen())) return;
  TEquationsEditor& editor = EquationsEditor();
  // A change elsewhere (the Report window's typing, a diagram) counts as the editor's does.
  if (!editor.Modified() && ModelSaved) return;
  autoSaving_ = true;
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{autoSaving_};

  if (ModelFileName.empty()) {
    const int32_t interval = AutoSaveTimer.Interval;
    SetAutoSaveTimer(false, interval);
    while (AutoSaveLinks.askForName && AutoSaveLinks.askForName() == mrOK) {
      SaveAs1Click();
      if (!ModelFileName.empty()) {
        SetAutoSaveTimer(true, interval);
        return;
      }
    }
    return;
  }

  // The copy must not leave an error behind for the command the user runs next.
  const int32_t error = ErrorNumber;
  const TEquationsEditor::TView view = editor.SaveView();
  TempFileName = AutoSaveFileName(ModelFileName);
  struct TPutBack {
    TEquationsEditor& editor;
    const TEquationsEditor::TView& view;
    ~TPutBack() {
      editor.SetSelection(0, 0);
      editor.RestoreView(view);
      editor.SetReadingLock(false);
    }
  } putBack{editor, view};
  editor.SetReadingLock(true);
  SaveModelFile(TempFileName, false, false, true);
  ErrorNumber = error;
}

}  // namespace ombrel

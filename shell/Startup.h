// The program's main block: the order in which the main window, the running-copy
// numbering, the command line, the child windows and the first model come,
// up to the message loop. The windows are made through TStartupView, so the
// order runs and is tested without a display.
#pragma once

#include <string>

#include "platform/InstanceNames.h"
#include "shell/CommandLine.h"
#include "shell/MainWindow.h"

namespace ombrel {

class TStartupView {
 public:
  virtual ~TStartupView() = default;
  // The frame, hidden, attached to the main window's engine side.
  virtual void CreateMainWindow(TKUV_D& main) = 0;
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // The Equations window (slot 1) and the Find and Replace dialogs, hidden.
  virtual void CreateChildWindows() = 0;
  virtual void ShowMainWindow(bool minimised) = 0;
  // Shown and ready for typing: in front, focused, selection at 0.
  virtual void ShowEquationsWindow() = 0;
  virtual void FocusEditor() = 0;
  virtual bool CtrlHeld() = 0;
  // The splash window around the library scan: shown before it, its wait and
  // its closing after it.
  virtual void SplashBeforeLibraries() {}
  virtual void SplashAfterLibraries() {}
};

struct TStartupOutcome {
  bool RunLoop = false;   // the message loop runs next
  int ExitStatus = 0;     // otherwise the program ends with this status
  bool PlayMacroFile = false;  // MacroFileName runs unattended, and its status ends the program
};

// Runs the start-up. `names` are the running-copy names (nullptr when their
// folder is unsafe or missing).
TStartupOutcome RunStartup(const TParameters& params, const std::string& programFolder,
                           const std::string& currentFolder, TKUV_D& main, TStartupView& view,
                           TInstanceNames* names);

}  // namespace ombrel

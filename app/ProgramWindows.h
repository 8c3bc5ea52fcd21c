// The program's windows as the start-up makes them: the main frame, the
// Equations window and the Find and Replace dialogs, wired to the engine.
// The program and the window tests make them the same way.
#pragma once

#include <QApplication>

#include <memory>
#include <string>

#include "shell/Startup.h"

namespace ombrel {

class TCalculatorWindowLink;
class TCompilingForm;
class TEquationForm;
class TFindDialog;
class TKUV_DForm;
class TReplaceDialog;
class TSpeedbarForm;
class TAboutBoxForm;

// The application object: an exception that escapes a command is caught here,
// at the event loop, and ends the program through the fatal-error path.
class TProgramApplication : public QApplication {
 public:
  TProgramApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

class TProgramWindows : public TStartupView {
 public:
  TProgramWindows();
  ~TProgramWindows() override;

  void CreateMainWindow(TKUV_D& main) override;
  void SetApplicationTitle(const std::string& title) override;
  void CreateChildWindows() override;
  void ShowMainWindow(bool minimised) override;
  void ShowEquationsWindow() override;
  void FocusEditor() override;
  bool CtrlHeld() override;
  void SplashBeforeLibraries() override;
  void SplashAfterLibraries() override;

  // The program waits at the splash for the user; windows made for tests do not.
  bool waitAtSplash = false;

  // The start-up is over: the user's input reaches the windows.
  void StartupDone();

  TKUV_DForm* Frame() { return frame_.get(); }
  TEquationForm* Equations() { return equations_; }
  TCompilingForm* Compiling() { return compiling_.get(); }
  TSpeedbarForm* Speedbar() { return speedbar_; }

 private:
  // The main tool bar: its clicks run as the menu commands do, and it takes the idle pass.
  void CreateSpeedbar();
  std::unique_ptr<TKUV_DForm> frame_;
  TEquationForm* equations_ = nullptr;
  TSpeedbarForm* speedbar_ = nullptr;
  TFindDialog* find_ = nullptr;
  TReplaceDialog* replace_ = nullptr;
  std::unique_ptr<TCompilingForm> compiling_;
  std::unique_ptr<TAboutBoxForm> splash_;
  std::unique_ptr<TCalculatorWindowLink> calculator_;
};

}  // namespace ombrel

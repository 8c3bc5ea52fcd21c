// The program: the Qt platform services under the engine, the start-up in its
// order, the message loop, and the last clean-up. An exception that escapes a
// command ends the program through the fatal-error path.
#include <QApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>

#include "app/ProgramLinks.h"
#include "app/ProgramWindows.h"
#include "core/FileNames.h"
#include "platform/InstanceNames.h"
#include "platform/qt/CommandServer.h"
#include "platform/qt/QtPlatform.h"
#include "shell/CrashRecovery.h"
#include "shell/Startup.h"
#include "shell/dde/DdeServer.h"
#include "shell/macros/MacroInterpreter.h"

int main(int argc, char** argv) {
  ombrel::TParameters params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);
  // A macro run needs no screen: without a display, scripts and CI run it offscreen.
  if (ombrel::ReadStartupSwitches(params).BatchMode && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ombrel::TProgramApplication app(argc, argv);
  QApplication::setApplicationName("ombrel");
  QApplication::setQuitOnLastWindowClosed(false);
  ombrel::TQtPlatform platform;
  ombrel::InstallToolkitServices(platform);
  ombrel::InstallFatalSignalHandlers();

  const std::string programFolder = std::filesystem::path(ombrel::OwnProgramPath()).parent_path().string();

  ombrel::TInstanceNames names;
  const bool namesUsable = names.Open(ombrel::TInstanceNames::DefaultFolder());
  int status = 0;
  {
    ombrel::TKUV_D main;
    ombrel::TProgramWindows windows;
    // Offscreen nobody sees the splash to continue it.
    windows.waitAtSplash = QGuiApplication::platformName() != "offscreen";
    const ombrel::TStartupOutcome outcome = ombrel::RunStartup(
        params, programFolder, ombrel::CurrentFolder(), main, windows, namesUsable ? &names : nullptr);
    windows.StartupDone();
    if (outcome.PlayMacroFile) {
      status = ombrel::PlayCommandLineMacro(ombrel::MacroFileName);
    } else if (outcome.RunLoop) {
      // Other programs drive this copy through its socket while the loop runs.
      ombrel::TDdeServer dde;
      ombrel::TCommandServer commands(dde);
      dde.SetConnections(&commands);
      dde.terminate = [] { QCoreApplication::exit(0); };
      if (namesUsable) commands.Listen(ombrel::TInstanceNames::DefaultFolder(), ombrel::InstanceName);
      status = app.exec();
    } else {
      status = outcome.ExitStatus;
    }
    if (outcome.RunLoop || outcome.ExitStatus != 1) main.FormDestroy();
  }
  ombrel::InstallPlatform(nullptr);
  return status;
}

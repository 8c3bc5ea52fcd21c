// The program: installs the Qt platform services under the engine and starts
// the engine from the folder of the program file.
#include <QApplication>

#include <filesystem>

#include "compiler/EngineStart.h"
#include "core/FileNames.h"
#include "core/PreferencesFile.h"
#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Ombrel");
  ombrel::TQtPlatform platform;
  ombrel::InstallPlatform(&platform);

  const std::string folder = std::filesystem::path(ombrel::OwnProgramPath()).parent_path().string();
  const bool started = ombrel::StartEngine(folder, folder);

  if (started) ombrel::SaveDefaultUnitsList();
  ombrel::StopEngine();
  ombrel::InstallPlatform(nullptr);
  return started ? 0 : 1;
}

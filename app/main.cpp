// The program: installs the Qt platform services under the engine and starts
// the engine from the folder of the program file.
#include <QApplication>

#include <filesystem>

#include "core/FileNames.h"
#include "core/FunctionCatalog.h"
#include "core/PreferencesFile.h"
#include "core/ProgramInit.h"
#include "core/PropertyCatalog.h"
#include "core/UnitConversion.h"
#include "evaluator/Evaluator.h"
#include "evaluator/RandomGenerator.h"
#include "platform/qt/QtPlatform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Ombrel");
  ombrel::TQtPlatform platform;
  ombrel::InstallPlatform(&platform);

  using ombrel::TStartupHook;
  ombrel::SetStartupHook(TStartupHook::RandomSeed, ombrel::SeedRandomFromClock);
  ombrel::SetStartupHook(TStartupHook::FailedEquationMark, [] { ombrel::FailedEquation = nullptr; });
  const std::string folder = std::filesystem::path(ombrel::OwnProgramPath()).parent_path().string();
  const bool started = ombrel::InitializeProgram(folder, folder);

  if (started) ombrel::SaveDefaultUnitsList();
  ombrel::DisposeUnitsTable();
  ombrel::DisposeFunctionCatalog();
  ombrel::DisposePropertyCatalogs();
  ombrel::InstallPlatform(nullptr);
  return started ? 0 : 1;
}

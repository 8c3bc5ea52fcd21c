#include "fuzz/StartupFilesHarness.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/BuiltInConstants.h"
#include "core/DefaultsFile.h"
#include "core/DviFile.h"
#include "core/ErrorState.h"
#include "core/FileReading.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/UnitConversion.h"
#include "core/UnitSettings.h"
#include "platform/PlatformServices.h"

namespace ombrel::fuzz {

namespace {

enum TReader : uint8_t { kConstants, kUnits, kPreferences, kDefaults, kText, kDvi, kReaderCount };

// A folder of its own for the files, made once per process and removed at its end.
struct TFuzzFolder {
  TFuzzFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ombrel-startup-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~TFuzzFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

const std::string& Folder() {
  static const TFuzzFolder folder;
  return folder.path;
}

std::string WriteFile(const char* name, const uint8_t* data, size_t size) {
  const std::string path = Folder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  return path;
}

void KeepRunning() {}

// The settings the readers change, as a fresh start has them.
void ResetSettings() {
  DefaultUnitSettings = UnitSettings = TUnitSettingsRec{};
  DefaultStopCriteria = StopCriteria = TStopCriteriaRec{};
  DefaultPreferences = Preferences = TPreferencesRec{};
  PreferenceFolders.assign(3, std::string());
  RecentFiles.clear();
  DefaultUnitsList.clear();
  ProgramFolder = DefaultFolder = Folder();
  DistributableMode = false;
  ConstantsList.clear();
  DisposeUnitsTable();
  ClearError();
}

}  // namespace

void ReadStartupFileFromBytes(const uint8_t* data, size_t size) {
  if (size == 0) return;
  THeadlessPlatform platform;
  InstallPlatform(&platform);
  SetProgramEndHandler(KeepRunning);
  ResetSettings();
  const uint8_t* file = data + 1;
  const size_t length = size - 1;
  switch (data[0] % kReaderCount) {
    case kConstants:
      WriteFile("Constants.txt", file, length);
      LoadConstants(Folder());
      break;
    case kUnits:
      LoadUnitsTextFile(WriteFile("UNITS.TXT", file, length));
      break;
    case kPreferences:
      ReadPreferences(WriteFile("KUV.PRF", file, length));
      break;
    case kDefaults:
      ReadStartupDefaultsOf(WriteFile("KUV.DFT", file, length), Folder() + "/KUV.DFT");
      break;
    case kText: {
      int32_t line = 0;
      uint32_t codePoint = 0;
      DecodeTextBytes(std::string(reinterpret_cast<const char*>(file), length), line, codePoint);
      break;
    }
    case kDvi: {
      TDefaultVarInfoTable table{};
      ReadDviFile(WriteFile("X.DVI", file, length), table);
      break;
    }
  }
  ResetSettings();
  SetProgramEndHandler(nullptr);
  InstallPlatform(nullptr);
}

}  // namespace ombrel::fuzz

// A fixture for the start-up settings: every program-wide setting the defaults,
// preferences and start-up touch is saved before each test and put back after
// it, and ending the program only counts the calls.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/BuiltInConstants.h"
#include "core/DefaultsFile.h"
#include "core/Guesses.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/UnitSettings.h"
#include "support/EngineTest.h"

namespace ombrel::testing {

// Inline gives all sources that include this header one shared counter; SetUp sets it back to zero
// for each test.
inline int programEndCalls = 0;

// The snapshot is taken after the base class has set up and put back before it tears down, so the
// two nest. A derived fixture that overrides SetUp or TearDown must call these. A further setting
// has to be added in three places: TSaved, Snapshot and Restore.
class SettingsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Must come before the assignments below, or the test's own folders would be saved as the
    // originals.
    saved_ = Snapshot();
    programEndCalls = 0;
    SetProgramEndHandler([] { ++programEndCalls; });
    // Both folders are the same temporary one, so files written there serve as the program's and
    // as the default folder's.
    ProgramFolder = DefaultFolder = folder_.path();
    DistributableMode = false;
  }
  void TearDown() override {
    Restore(saved_);
    SetProgramEndHandler(nullptr);
    // Clears a write failure a test may have simulated, so that it does not reach the next test.
    SimulatedWriteErrno = 0;
    EngineTest::TearDown();
  }

  // A file that cannot be opened gives an empty vector, not an error.
  static std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Replaces existing contents. The stream is a temporary, so the file is flushed and closed
  // before the call returns.
  static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }
  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // The buffer starts as zeros, so a byte the conversion leaves alone compares equal between two
  // calls.
  static std::vector<uint8_t> PreferenceBytes(const TPreferencesRec& p) {
    std::vector<uint8_t> b(kPreferencesSize);
    PreferencesToBytes(p, b.data());
    return b;
  }
  static std::vector<uint8_t> UnitBytes(const TUnitSettingsRec& s) {
    std::vector<uint8_t> b(kUnitSettingsSize);
    UnitSettingsToBytes(s, b.data());
    return b;
  }
  // Reads low byte first, so FE FF gives -2. The caller must make sure that at + 1 is inside the
  // vector.
  static int16_t I16At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
  }
  // Each byte is widened to unsigned before the shift, because a top byte of 0x80 or more shifted
  // by 24 would not fit a signed int.
  static int32_t I32At(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int32_t>(static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
                                static_cast<uint32_t>(b[at + 2]) << 16 |
                                static_cast<uint32_t>(b[at + 3]) << 24);
  }

  // The test framework makes a new fixture object for each test, so each one starts with its own
  // folder.
  TempFolder folder_;

 private:
  // Snapshot fills these members by position. Many neighbours share a type, so changing the order
  // here without changing it there would still compile and exchange settings silently.
  struct TSaved {
    TUnitSettingsRec units, defaultUnits;
    TStopCriteriaRec criteria, defaultCriteria;
    TPreferencesRec prefs, defaultPrefs;
    TIntegrationSettingsRec integration;
    TDefaultVarInfoTable varInfo, defaultsVarInfo;
    std::vector<std::string> folders, recent, unitsList;
    std::string userName, unitsFile, programFolder, defaultFolder;
    std::vector<TConstantRec> constants;
    bool constantsAvailable, writable;
  };
  static TSaved Snapshot() {
    return {UnitSettings,     DefaultUnitSettings, StopCriteria,      DefaultStopCriteria,
            Preferences,      DefaultPreferences,  IntegrationSettings, DefaultVarInfoTable,
            DefaultsVarInfoTable, PreferenceFolders, RecentFiles,      DefaultUnitsList,
            UserName,         DefaultUnitsFile,    ProgramFolder,     DefaultFolder,
            ConstantsList,    ConstantsAvailable,  ProgramFolderWritable};
  }
  static void Restore(const TSaved& s) {
    UnitSettings = s.units;
    DefaultUnitSettings = s.defaultUnits;
    StopCriteria = s.criteria;
    DefaultStopCriteria = s.defaultCriteria;
    Preferences = s.prefs;
    DefaultPreferences = s.defaultPrefs;
    IntegrationSettings = s.integration;
    DefaultVarInfoTable = s.varInfo;
    DefaultsVarInfoTable = s.defaultsVarInfo;
    PreferenceFolders = s.folders;
    RecentFiles = s.recent;
    DefaultUnitsList = s.unitsList;
    UserName = s.userName;
    DefaultUnitsFile = s.unitsFile;
    ProgramFolder = s.programFolder;
    DefaultFolder = s.defaultFolder;
    ConstantsList = s.constants;
    ConstantsAvailable = s.constantsAvailable;
    ProgramFolderWritable = s.writable;
    // Not part of the snapshot: it goes back to the fixed value that SetUp also gives it.
    DistributableMode = false;
  }
  TSaved saved_;
};

}  // namespace ombrel::testing

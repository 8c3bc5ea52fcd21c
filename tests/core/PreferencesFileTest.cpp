// The preferences record's stored layout, the preferences file and the default units list.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/BuiltInConstants.h"
#include "core/ErrorState.h"
#include "core/PreferencesFile.h"
#include "core/ShortString.h"
#include "core/UnitSettings.h"
#include "SettingsFixture.h"

namespace ombrel {
namespace {

// Offsets of the file's blocks for n folders and m recent files.
constexpr size_t kFoldersAt = 1982;
// Each list is a 32-bit count followed by 256-byte strings, a length byte and 255 characters. With
// three folders the recent files start at 1982 + 4 + 768 = 2754, and with three recent files the
// user name starts at 3526. The 1982 itself is the 26 variable information entries of 64 bytes
// after offset 318.
size_t RecentAt(size_t n) { return kFoldersAt + 4 + 256 * n; }
size_t UserAt(size_t n, size_t m) { return RecentAt(n) + 4 + 256 * m; }

// Gives each test known default preferences, folders, recent files and user name. The first folder
// is the test's own folder, so reading the file back does not move DefaultFolder elsewhere unless
// a test changes that entry.
class PreferencesFileTest : public testing::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    DefaultPreferences = TPreferencesRec{};
    PreferenceFolders = {folder_.path(), "", ""};
    RecentFiles = {"C:\\MODELS\\ONE.KUV", "C:\\MODELS\\TWO.KUV", "C:\\MODELS\\THREE.KUV"};
    UserName = "Alice";
  }
  // Built from folder_, which belongs to the base class and so exists before this member is
  // initialised. The file name also appears in the range messages that the tests compare.
  std::string path_ = folder_ / "KUV.PRF";
};

// Gives chosen fields distinct values and looks for them at fixed offsets in the stored record. A
// field of the wrong width or in the wrong place shifts what follows it, so a failing check points
// to the first fields to look at.
TEST_F(PreferencesFileTest, RecordFieldsSitAtTheirStoredOffsets) {
  TPreferencesRec p;
  p.UniformVariableCase = 0x31;
  p.PrinterFontSize = 0x1234;
  p.DisplaySubscripts = 0x32;
  p.ScreenFont = -2;
  // Four 16-bit sizes stored without gaps: the first is at 65 and the fourth at 65 + 3 * 2 = 71,
  // which is an odd offset, so the stored record is packed.
  p.PlotFontSize = {1, 2, 3, 4};
  p.PlotBorderThick = 0x33;
  p.MaxStepFraction = 0.125L;
  p.CommentStyle = {5, 6};
  p.PrintInColor = 0x34;
  p.Reserved148 = 0x35;
  p.StepInterval = 0x0102;
  p.Reserved172 = 0x0304;
  p.StepFraction = -0.5L;
  // Five 32-bit values from 184 on; checking the first at 184 and the last at 200 fixes the width
  // and the number of the entries between them.
  p.TabStops = {0x01020304, 0, 0, 0, -1};
  // The last byte of the record: the tab stops end at 203, and 204 + 4 * 10 + 9 = 253.
  p.ReservedValues[4][9] = 0x36;
  uint8_t b[kPreferencesSize];
  PreferencesToBytes(p, b);
  const std::vector<uint8_t> v(b, b + kPreferencesSize);
  EXPECT_EQ(b[3], 0x31);
  EXPECT_EQ(I16At(v, 10), 0x1234);
  EXPECT_EQ(b[17], 0x32);
  EXPECT_EQ(I16At(v, 25), -2);
  EXPECT_EQ(I16At(v, 65), 1);
  EXPECT_EQ(I16At(v, 71), 4);
  EXPECT_EQ(b[75], 0x33);
  EXPECT_EQ(ExtendedOfBytes(b + 84), 0.125L);
  EXPECT_EQ(I16At(v, 130), 6);
  EXPECT_EQ(b[144], 0x34);
  EXPECT_EQ(b[148], 0x35);
  EXPECT_EQ(I16At(v, 160), 0x0102);
  EXPECT_EQ(I16At(v, 172), 0x0304);
  EXPECT_EQ(ExtendedOfBytes(b + 174), -0.5L);
  EXPECT_EQ(I32At(v, 184), 0x01020304);
  EXPECT_EQ(I32At(v, 200), -1);
  EXPECT_EQ(b[253], 0x36);

  // Every byte comes back: a pattern everywhere but in the extended values.
  uint8_t pattern[kPreferencesSize];
  // As 7 is odd, i * 7 + 1 does not repeat within 256 steps, so the 254 bytes all differ before
  // the extended values go in and a swapped pair would show.
  for (size_t i = 0; i < kPreferencesSize; ++i) pattern[i] = static_cast<uint8_t>(i * 7 + 1);
  // Ten arbitrary bytes need not form a valid 80-bit number and might change when loaded and
  // stored. These five fields get exact values instead, such as 84 / 8 = 10.5.
  for (size_t at : {84, 94, 104, 114, 174}) ExtendedToBytes(static_cast<Extended>(at) / 8, pattern + at);
  TPreferencesRec q;
  PreferencesFromBytes(q, pattern);
  uint8_t back[kPreferencesSize];
  PreferencesToBytes(q, back);
  EXPECT_EQ(std::memcmp(back, pattern, kPreferencesSize), 0);
}

// Checks the whole file twice over: block by block at fixed offsets, then by reading it into
// cleared settings and writing it again. The second part also covers bytes that no offset check
// looks at.
TEST_F(PreferencesFileTest, WrittenThenReadWritesTheSameBytes) {
  DefaultUnitSettings.UnitSystem = 1;
  DefaultUnitSettings.Reserved[15] = 0x5A;
  DefaultStopCriteria = TStopCriteriaRec{1E-7L, 1E-11L, 500, 60};
  DefaultPreferences.PlotWidth = 321;
  DefaultVarInfoTable[2].Units = "kJ/kg";
  DefaultVarInfoTable[2].Guess = 3.5L;
  // The integration settings have no block of their own. WritePreferences copies them into the
  // preferences record, which is why the step interval is looked for at 64 + 160 below.
  IntegrationSettings.StepInterval = 7;
  IntegrationSettings.StepFraction = 0.01L;
  ASSERT_TRUE(WritePreferences(path_));
  const std::vector<uint8_t> first = FileBytes(path_);

  // After the 3526 bytes up to the user name come a 32-bit length, a field of 1 + 128 bytes and
  // five 32-bit words, 3679 bytes in all.
  ASSERT_EQ(first.size(), UserAt(3, 3) + 4 + 129 + 20);
  EXPECT_EQ(I32At(first, 0), 2);
  EXPECT_EQ(first[4], 1) << "unit settings at 4";
  // Two ten-byte extended values precede the iteration limit in this block, hence the 20.
  EXPECT_EQ(I32At(first, 36 + 20), 500) << "stop criteria at 36";
  EXPECT_EQ(I16At(first, 64 + 33), 321) << "preferences at 64";
  EXPECT_EQ(I16At(first, 64 + 160), 7) << "the integration settings are stored first";
  // The third entry of 64 bytes; its units string has its length byte at 33, and "kJ/kg" has 5
  // characters.
  EXPECT_EQ(first[318 + 2 * 64 + 33], 5) << "variable information at 318";
  EXPECT_EQ(I32At(first, kFoldersAt), 3);
  EXPECT_EQ(first[kFoldersAt + 4], folder_.path().size());
  EXPECT_EQ(I32At(first, RecentAt(3)), 3);
  EXPECT_EQ(first[RecentAt(3) + 4], 17) << "C:\\MODELS\\ONE.KUV";
  // The length of the name is stored twice: as a 32-bit word and again as the length byte of the
  // string that follows.
  EXPECT_EQ(I32At(first, UserAt(3, 3)), 5);
  EXPECT_EQ(first[UserAt(3, 3) + 4], 5);
  EXPECT_EQ(std::string(first.begin() + UserAt(3, 3) + 5, first.begin() + UserAt(3, 3) + 10), "Alice");
  for (size_t i = first.size() - 20; i < first.size(); ++i) EXPECT_EQ(first[i], 0);

  // Read back (WritePreferences did), the working settings follow the file.
  EXPECT_EQ(UnitSettings.UnitSystem, 1);
  EXPECT_EQ(StopCriteria.MaxIterations, 500);
  EXPECT_EQ(Preferences.PlotWidth, 321);
  EXPECT_EQ(UserName, "Alice");
  EXPECT_EQ(RecentFiles.size(), 3u);

  // Clearing these first means the second file can match the first only if ReadPreferences really
  // restored them.
  DefaultPreferences = {};
  DefaultUnitSettings = {};
  UserName.clear();
  ASSERT_TRUE(ReadPreferences(path_));
  ASSERT_TRUE(WritePreferences(folder_ / "again.prf"));
  EXPECT_EQ(FileBytes(folder_ / "again.prf"), first);
  EXPECT_TRUE(shown().empty());
}

// What the dialogs would never store is not taken from a file either.
TEST_F(PreferencesFileTest, StoredSettingsOutsideTheirLimitsTakeTheirInitialValues) {
  // WritePreferences stores these values unchecked; the limits are applied when it reads the file
  // back, so one call exercises both. The working settings are then compared with the initial
  // values.
  DefaultStopCriteria.RelativeResidual = std::numeric_limits<Extended>::infinity();
  DefaultStopCriteria.ChangeInVariables = std::numeric_limits<Extended>::quiet_NaN();
  DefaultUnitSettings.AngleRadians = 0;
  DefaultUnitSettings.AngleFactor = 0;
  DefaultPreferences.AutoSaveMinutes = 1000;
  DefaultPreferences.PlotFontSize[2] = 500;
  // A step fraction is the inverse of a number of steps, so 0 gives none. The initial values used
  // instead stand for 1 / 0.0005 = 2000 and 1 / 0.004 = 250 steps.
  IntegrationSettings.MaxStepFraction = 0;     // no number of steps
  IntegrationSettings.StepFraction = -0.5L;    // 2 steps: fewer than 10
  IntegrationSettings.StepInterval = 7;        // within 1..100
  ASSERT_TRUE(WritePreferences(path_));        // which reads the file back
  EXPECT_EQ(StopCriteria.RelativeResidual, 1E-6L);
  EXPECT_EQ(StopCriteria.ChangeInVariables, 1E-9L);
  EXPECT_EQ(UnitSettings.AngleFactor, kDegreesAngleFactor);
  EXPECT_EQ(Preferences.AutoSaveMinutes, 0) << "the dialog shows such an interval as off";
  EXPECT_EQ(Preferences.PlotFontSize[2], 10);
  EXPECT_EQ(IntegrationSettings.MaxStepFraction, 0.0005L);
  EXPECT_EQ(IntegrationSettings.StepFraction, -0.004L);
  EXPECT_EQ(IntegrationSettings.StepInterval, 7);
  std::vector<std::string> texts;
  for (const auto& box : shown()) texts.push_back(box.text);
  // One box for each of the seven bad fields, in the order of checking rather than of storage: the
  // stop criteria come before the unit settings, although they are stored after them. The valid
  // step interval of 7 gets no box.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "The setting \"Relative Residuals\" stored in KUV.PRF is out of range (inf); its initial value 1e-06 is used.",
                       "The setting \"Change in Variables\" stored in KUV.PRF is out of range (nan); its initial value 1e-09 is used.",
                       "The setting \"Trig Functions\" stored in KUV.PRF is out of range (0); its initial value 0.01745329252 is used.",
                       "The setting \"Use fixed step size with\" stored in KUV.PRF is out of range (-0.5); its initial value -0.004 is used.",
                       "The setting \"Maximum number of steps\" stored in KUV.PRF is out of range (0); its initial value 0.0005 is used.",
                       "The setting \"Autosave every\" stored in KUV.PRF is out of range (1000); its initial value 0 is used.",
                       "The setting \"Size\" stored in KUV.PRF is out of range (500); its initial value 10 is used.",
                   }));
  // Radians take the factor 1 and nothing else.
  platform().shown.clear();
  // The first read also corrected the default settings, so the angle factor is the one bad value
  // left and exactly one box is expected.
  DefaultUnitSettings.AngleRadians = 1;
  DefaultUnitSettings.AngleFactor = 0.017453293L;
  ASSERT_TRUE(WritePreferences(path_));
  EXPECT_EQ(UnitSettings.AngleFactor, 1);
  EXPECT_EQ(shown().size(), 1u);
}

TEST_F(PreferencesFileTest, CountsOfFoldersAndRecentFiles) {
  // A single folder is stored as given, with a count of 1, but the reader wants at least two and
  // otherwise falls back to three empty entries.
  PreferenceFolders = {folder_.path()};
  DefaultPreferences.RecentFileCount = 0;
  ASSERT_TRUE(WritePreferences(path_));
  const std::vector<uint8_t> b = FileBytes(path_);
  EXPECT_EQ(I32At(b, kFoldersAt), 1);
  EXPECT_EQ(I32At(b, RecentAt(1)), 0) << "the recent-file list is off";
  EXPECT_EQ(PreferenceFolders, (std::vector<std::string>{"", "", ""}))
      << "fewer than two folders read as three empty entries";
  EXPECT_TRUE(RecentFiles.empty());

  // Both lists are cut when written: 20 folders become 15, and 12 recent files become the 8 that
  // RecentFileCount allows. The folder count shifts all that follows, so the recent files are
  // looked for at RecentAt(15) = 5826.
  PreferenceFolders.assign(20, "");
  DefaultPreferences.RecentFileCount = 8;
  RecentFiles.assign(12, "X.KUV");
  ASSERT_TRUE(WritePreferences(path_));
  const std::vector<uint8_t> c = FileBytes(path_);
  EXPECT_EQ(I32At(c, kFoldersAt), 15);
  EXPECT_EQ(I32At(c, RecentAt(15)), 8);
}

TEST_F(PreferencesFileTest, VersionOneSetsTheKeyVariableCommentStyle) {
  DefaultPreferences.KeyVarCommentColor = 11;
  DefaultPreferences.KeyVarCommentStyle = 3;
  ASSERT_TRUE(WritePreferences(path_));
  EXPECT_EQ(Preferences.KeyVarCommentColor, 11) << "version 2 keeps them";
  std::vector<uint8_t> b = FileBytes(path_);
  // The version is the little-endian 32-bit word at the start, so changing its lowest byte turns 2
  // into 1. A version 1 file gets colour 5 and style 1 whatever it has stored, in the default and
  // the working settings alike.
  b[0] = 1;
  WriteFile(path_, b);
  ASSERT_TRUE(ReadPreferences(path_));
  EXPECT_EQ(DefaultPreferences.KeyVarCommentColor, 5);
  EXPECT_EQ(DefaultPreferences.KeyVarCommentStyle, 1);
  EXPECT_EQ(Preferences.KeyVarCommentColor, 5);
}

TEST_F(PreferencesFileTest, RemembersTwoReservedFieldsAcrossTheRead) {
  DefaultPreferences.Reserved148 = 3;
  DefaultPreferences.Reserved172 = 4;
  ASSERT_TRUE(WritePreferences(path_));
  // The two fields survive from different records: Reserved148 from the working preferences and
  // Reserved172 from the defaults. The 3 and 4 in the file are dropped in favour of 9 and of -6
  // without its sign.
  Preferences.Reserved148 = 9;
  DefaultPreferences.Reserved172 = -6;
  ASSERT_TRUE(ReadPreferences(path_));
  EXPECT_EQ(Preferences.Reserved148, 9);
  EXPECT_EQ(DefaultPreferences.Reserved148, 9);
  EXPECT_EQ(DefaultPreferences.Reserved172, 6) << "made non-negative";
  EXPECT_EQ(DefaultPreferences.ShowLocalVariables, 1);
}

TEST_F(PreferencesFileTest, FileEndingAfterTheRecentFilesKeepsTheUserName) {
  ASSERT_TRUE(WritePreferences(path_));
  std::vector<uint8_t> b = FileBytes(path_);
  // Cut exactly where the user name block would begin. Such a file counts as complete, so the read
  // succeeds without a box; a cut a few bytes later, inside that block, is an error.
  b.resize(UserAt(3, 3));
  WriteFile(path_, b);
  UserName = "Bob";
  EXPECT_TRUE(ReadPreferences(path_));
  EXPECT_EQ(UserName, "Bob");
  EXPECT_TRUE(shown().empty());
}

// A failed read must leave all settings as they were, so values read from the earlier blocks may
// not reach the globals until the last block has been read.
TEST_F(PreferencesFileTest, ShortOrDamagedFileChangesNothing) {
  DefaultPreferences.PlotWidth = 111;
  ASSERT_TRUE(WritePreferences(path_));
  const std::vector<uint8_t> good = FileBytes(path_);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> hugeCount = good;
  // The count of recent files becomes 0x7F7F7F7F, over two thousand million entries of 256 bytes.
  // It has to be checked against the file's size before room is made for it.
  std::memset(&hugeCount[RecentAt(3)], 0x7F, 4);
  std::vector<uint8_t> cutInName = good;
  cutInName.resize(UserAt(3, 3) + 4 + 10);  // the name, but not the five words after it
  // Offset 900 lies six bytes into the tenth variable information entry, as 318 + 9 * 64 = 894.
  // The unit settings, stop criteria and preferences before it are intact, which makes this the
  // case where a partial update would show.
  const Case cases[] = {
      {"inside the variable information", std::vector<uint8_t>(good.begin(), good.begin() + 900)},
      {"a count the file cannot hold", hugeCount},
      {"inside the user name", cutInName},
  };
  for (const Case& c : cases) {
    WriteFile(path_, c.bytes);
    // The file holds 111, and the two records get different values, so neither taking the file's
    // value nor copying one record to the other could pass unnoticed.
    DefaultPreferences.PlotWidth = 7;
    Preferences.PlotWidth = 8;
    DefaultUnitSettings.UnitSystem = 1;
    DefaultVarInfoTable[0].Guess = 42;
    PreferenceFolders = {"keep", "these", "folders"};
    UserName = "Carol";
    // The boxes pile up over the three cases, so each case compares with the number shown before
    // it.
    const size_t boxes = shown().size();
    EXPECT_FALSE(ReadPreferences(path_)) << c.what;
    ASSERT_EQ(shown().size(), boxes + 1) << c.what;
    EXPECT_EQ(shown().back().text, "Unexpected I/O error: number 100") << c.what;
    EXPECT_EQ(DefaultPreferences.PlotWidth, 7) << c.what;
    EXPECT_EQ(Preferences.PlotWidth, 8) << c.what;
    EXPECT_EQ(DefaultUnitSettings.UnitSystem, 1) << c.what;
    EXPECT_EQ(DefaultVarInfoTable[0].Guess, 42) << c.what;
    EXPECT_EQ(PreferenceFolders[1], "these") << c.what;
    EXPECT_EQ(UserName, "Carol") << c.what;
  }
}

TEST_F(PreferencesFileTest, UserNameLongerThanItsFieldIsCut) {
  ASSERT_TRUE(WritePreferences(path_));
  std::vector<uint8_t> b = FileBytes(path_);
  b.resize(UserAt(3, 3));
  // Both the 32-bit length and the length byte claim 200 characters, and 200 are present, but the
  // field holds 128. The reader has to limit the length itself instead of trusting either number.
  const int32_t k = 200;
  const uint8_t* kb = reinterpret_cast<const uint8_t*>(&k);
  b.insert(b.end(), kb, kb + 4);
  b.push_back(200);  // the length byte of a foreign writer
  b.insert(b.end(), 200, 'n');
  b.insert(b.end(), 20, 0);
  WriteFile(path_, b);
  ASSERT_TRUE(ReadPreferences(path_));
  EXPECT_EQ(UserName, std::string(128, 'n'));
}

TEST_F(PreferencesFileTest, FailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(WritePreferences(path_));
  const std::vector<uint8_t> before = FileBytes(path_);
  DefaultPreferences.PlotWidth = 999;
  // Makes the write fail as on a full disk. The old file must keep its bytes and the temporary
  // file beside it must be gone. The settings in memory keep the new width, since reading the old
  // file back would undo the user's change.
  SimulatedWriteErrno = ENOSPC;
  EXPECT_FALSE(WritePreferences(path_));
  EXPECT_EQ(ErrorNumber, 389);
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_EQ(FileBytes(path_), before);
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp~"));
  EXPECT_EQ(DefaultPreferences.PlotWidth, 999) << "not read back";
}

TEST_F(PreferencesFileTest, DistributableProgramWritesNothing) {
  DistributableMode = true;
  // Success is reported although no file is made, so a caller cannot take true as proof that the
  // file exists.
  EXPECT_TRUE(WritePreferences(path_));
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(PreferencesFileTest, FirstFolderBecomesTheDefaultFolder) {
  const std::string models = folder_ / "Models";
  std::filesystem::create_directories(models);
  WriteText(models + "/Constants.txt", "pi2#\tTwice pi\t6.28\t-\t6.28\t-\r\n");
  WriteText(models + "/SI_DefaultUnits.unt", "kPa\r\nkJ/kg\r\n");
  // Emptied so that a reload shows: the lists stay empty while the default folder is unchanged and
  // fill from the Models folder once it moves there.
  ConstantsList.clear();
  DefaultUnitsList.clear();

  // The program folder written in other letter case is the program folder.
  PreferenceFolders = {UpperCase(folder_.path()), "", ""};
  ASSERT_TRUE(WritePreferences(path_));
  EXPECT_EQ(DefaultFolder, folder_.path());
  EXPECT_TRUE(ConstantsList.empty()) << "nothing reloaded";

  // The trailing backslash is removed before the folder is stored, so file names built from it
  // have a single separator.
  PreferenceFolders = {models + "\\", "", ""};
  ASSERT_TRUE(WritePreferences(path_));
  EXPECT_EQ(DefaultFolder, models);
  ASSERT_EQ(ConstantsList.size(), 1u);
  EXPECT_EQ(ConstantsList[0].Name, "pi2#");
  EXPECT_EQ(DefaultUnitsFile, models + "/SI_DefaultUnits.unt");
  EXPECT_EQ(DefaultUnitsList, (std::vector<std::string>{"kPa", "kJ/kg"}));

  // With no first folder, the folder of the preferences file.
  DefaultFolder = folder_.path();
  PreferenceFolders = {"", "", ""};
  ASSERT_TRUE(WritePreferences(models + "/Mine.prf"));
  EXPECT_EQ(DefaultFolder, models);
}

TEST_F(PreferencesFileTest, DefaultUnitsListIsSavedOnlyWhenChanged) {
  DefaultUnitsFile = folder_ / "SI_DefaultUnits.unt";
  DefaultUnitsList = {"kPa", "C"};
  DefaultUnitsChanged = false;
  // Saving on exit is allowed throughout, which leaves DefaultUnitsChanged alone to decide whether
  // the file is written.
  SaveDefaultUnitsOnExit = true;
  SaveDefaultUnitsList();
  EXPECT_FALSE(std::filesystem::exists(DefaultUnitsFile));
  DefaultUnitsChanged = true;
  SaveDefaultUnitsList();
  const std::vector<uint8_t> b = FileBytes(DefaultUnitsFile);
  EXPECT_EQ(std::string(b.begin(), b.end()), "kPa\r\nC\r\n");
}

}  // namespace
}  // namespace ombrel

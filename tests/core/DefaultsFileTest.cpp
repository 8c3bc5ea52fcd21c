// The defaults block: the shipped file, the writer, the reader of every version
// and the paths that end the program.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "core/DefaultsFile.h"
#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "SettingsFixture.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::programEndCalls;

// Older versions are assembled by hand from BlockStart plus the bytes that version held, and the
// current one goes through the real writer. Reads fill the Default... records first and then the
// working settings, so tests check both sides.
class DefaultsFileTest : public testing::SettingsTest {
 protected:
  // What every version begins with: 15 unit-settings bytes, the stop criteria,
  // the table and the version byte.
  static std::vector<uint8_t> BlockStart(const TUnitSettingsRec& units, const TStopCriteriaRec& criteria,
                                         const TDefaultVarInfoTable& table, uint8_t version) {
    // The sizes add up to 15 + 28 + 26 * 64 + 1 = 1708 bytes, with the version byte last at offset
    // 1707. What follows it depends on the version, so the caller appends that part.
    TBinaryWriter w(true);
    WriteUnitSettings(w, units, 15);
    WriteStopCriteria(w, criteria);
    WriteDefaultVarInfoTable(w, table);
    w.WriteU8(version);
    return w.Bytes();
  }
  static void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
  }
  // The default name in the test folder is reused, so a later Save in the same test replaces the
  // earlier file.
  std::string Save(const std::vector<uint8_t>& bytes, const std::string& name = "KUV.DFT") {
    std::string path = folder_ / name;
    WriteFile(path, bytes);
    return path;
  }
  // Each letter gets its own numbers, so an entry read from the wrong place shows up. Index 3
  // holds guess 3.5, limits -3 and 103, 3 digits and "kPa"; index 9 has 9 % 7 = 2 digits. Halves
  // and whole numbers are exact in binary, so they can be compared for equality.
  static TDefaultVarInfoTable Table(uint8_t kind) {
    TDefaultVarInfoTable t;
    for (size_t i = 0; i < t.size(); ++i) {
      t[i].Guess = static_cast<Extended>(i) + 0.5L;
      t[i].Lower = -static_cast<Extended>(i);
      t[i].Upper = 100 + static_cast<Extended>(i);
      t[i].DisplayFormat = TNumberFormat{kind, static_cast<int16_t>(i % 7)};
      t[i].Units = i % 2 ? "kPa" : "";
    }
    return t;
  }
  // Takes the extended value that starts at byte `at`. The offset is not checked, so callers
  // assert the block size first.
  static Extended ExtAt(const std::vector<uint8_t>& b, size_t at) { return ExtendedOfBytes(&b[at]); }
};

// Pins the file's layout by absolute offset, without the reader, and only then loads it. A
// matching mistake in writer and reader would pass a round trip but fail here.
TEST_F(DefaultsFileTest, ShippedFileHoldsTheInitialValues) {
  const std::vector<uint8_t> b = FileBytes(testing::BuiltProgramFile("KUV.DFT"));
  // This has to stop the test on failure, since the checks below index straight into the bytes.
  ASSERT_EQ(b.size(), kDefaultsBlockSize);
  EXPECT_EQ(b[1707], 15) << "version";
  // Unit settings, both copies: SI, mass, C, kPa, degrees, kJ.
  for (size_t at : {size_t{0}, size_t{1708}}) {
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + at, b.begin() + at + 6),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 1}));
  }
  // The criteria follow the 15 unit bytes: two 10-byte numbers at 15 and 25, then two 32-bit
  // integers at 35 and 39. They end at 43, where the table begins.
  EXPECT_EQ(ExtAt(b, 15), 1E-6L);
  EXPECT_EQ(ExtAt(b, 25), 1E-9L);
  EXPECT_EQ(I32At(b, 35), 250);
  EXPECT_EQ(I32At(b, 39), 3600);
  // The first and last letters are enough to prove the stride. Letter 25 starts at 43 + 64 * 25 =
  // 1643, and its 64 bytes end just before the version byte at 1707.
  for (size_t letter : {size_t{0}, size_t{25}}) {
    const size_t at = 43 + 64 * letter;
    EXPECT_EQ(ExtAt(b, at), 1.0L);
    EXPECT_EQ(ExtAt(b, at + 10), -InfinityValue);
    EXPECT_EQ(ExtAt(b, at + 20), InfinityValue);
    EXPECT_EQ(b[at + 30], 3) << "automatic format";
    EXPECT_EQ(I16At(b, at + 31), 3) << "digits";
    EXPECT_EQ(b[at + 33], 0) << "no units";
  }
  // The second copy of the unit settings is the full 32 bytes, so the preferences start at 1708 +
  // 32 = 1740. The offsets below are relative to that.
  const size_t p = 1740;
  EXPECT_EQ(b[p + 15], 1);
  EXPECT_EQ(b[p + 23], 1);
  EXPECT_EQ(I16At(b, p + 33), 300);
  EXPECT_EQ(I16At(b, p + 39), 30);
  EXPECT_EQ(I16At(b, p + 65), 10);
  EXPECT_EQ(I16At(b, p + 76), -1);
  EXPECT_EQ(I16At(b, p + 78), 9);
  EXPECT_EQ(ExtAt(b, p + 84), 0.0005L);
  EXPECT_EQ(ExtAt(b, p + 174), -0.004L);
  EXPECT_EQ(b[p + 150], 2);
  EXPECT_EQ(b[p + 152], 1);
  EXPECT_EQ(I16At(b, p + 160), 5);
  EXPECT_EQ(I16At(b, p + 162), 10);
  EXPECT_EQ(I16At(b, p + 168), 5);
  EXPECT_EQ(I16At(b, p + 170), 1);

  // An empty path makes the reader take KUV.DFT from ProgramFolder, so the folder must point at
  // the built program first.
  ProgramFolder = testing::BuiltProgramFolder();
  ASSERT_TRUE(ReadStartupDefaults(""));
  EXPECT_EQ(StopCriteria.MaxIterations, 250);
  EXPECT_EQ(DefaultVarInfoTable[7].Guess, 1.0L);
  EXPECT_EQ(UnitSettings.EnergyKJ, 1);
  EXPECT_EQ(UnitSettings.AngleFactor, kDefaultsDegreesAngleFactor);
  EXPECT_EQ(IntegrationSettings.MaxStepFraction, 0.0005L);
  EXPECT_EQ(ImaginaryUnitLetter, 'i');
  EXPECT_TRUE(shown().empty());
}

TEST_F(DefaultsFileTest, CurrentVersionReadsBackFieldForField) {
  TUnitSettingsRec units;
  units.UnitSystem = 1;
  units.MolarBasis = 1;
  units.AbsoluteTemperature = 1;
  units.PressureUnit = 1;
  units.EnergyKJ = 1;
  // The factor follows from the units chosen above. It is set before saving because the whole
  // record is compared byte by byte after reading.
  ApplyDefaultsAngleFactor(units);
  // Sixteen different nonzero values reveal a reserved byte that is dropped, moved or cleared on
  // the way through the file.
  for (uint8_t i = 0; i < 16; ++i) units.Reserved[i] = static_cast<uint8_t>(0xA0 + i);
  TPreferencesRec prefs;
  prefs.PlotWidth = 123;
  prefs.TabStops = {1, -2, 3, -4, 5};
  prefs.ReservedValues[4][9] = 0x7F;
  prefs.Reserved172 = 44;
  prefs.ComplexMode = 1;
  prefs.ImaginaryJ = 1;
  prefs.StepFraction = 0.25L;
  prefs.StepInterval = 9;
  DefaultUnitSettings = units;
  DefaultStopCriteria = TStopCriteriaRec{2E-7L, 3E-10L, 77, 88};
  DefaultsVarInfoTable = Table(1);
  DefaultPreferences = prefs;
  const std::string path = folder_ / "copy.dft";
  ASSERT_TRUE(WriteDefaultsFile(path, false, nullptr));
  const std::vector<uint8_t> bytes = FileBytes(path);
  ASSERT_EQ(bytes.size(), kDefaultsBlockSize);

  // Three bytes are already in the writer, so the block must be appended behind them. The
  // comparison skips those 3 bytes.
  TBinaryWriter open(true);
  open.WriteBytes("abc", 3);
  ASSERT_TRUE(WriteDefaultsFile("", true, &open));
  EXPECT_EQ(std::vector<uint8_t>(open.Bytes().begin() + 3, open.Bytes().end()), bytes)
      << "the keep-open form writes the same block at the file's position";

  // The records are cleared so that the values checked below can only have come from the file.
  DefaultUnitSettings = {};
  DefaultStopCriteria = {};
  DefaultsVarInfoTable = {};
  DefaultPreferences = {};
  ASSERT_TRUE(ReadStartupDefaults(path));
  EXPECT_EQ(UnitBytes(DefaultUnitSettings), UnitBytes(units));
  EXPECT_EQ(PreferenceBytes(DefaultPreferences), PreferenceBytes(prefs));
  EXPECT_EQ(DefaultStopCriteria.RelativeResidual, 2E-7L);
  EXPECT_EQ(DefaultStopCriteria.ChangeInVariables, 3E-10L);
  EXPECT_EQ(DefaultStopCriteria.MaxIterations, 77);
  EXPECT_EQ(DefaultStopCriteria.MaxElapsedSeconds, 88);
  const TDefaultVarInfoTable expected = Table(1);
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(DefaultsVarInfoTable[i].Guess, expected[i].Guess) << i;
    EXPECT_EQ(DefaultsVarInfoTable[i].Lower, expected[i].Lower) << i;
    EXPECT_EQ(DefaultsVarInfoTable[i].Upper, expected[i].Upper) << i;
    EXPECT_EQ(DefaultsVarInfoTable[i].DisplayFormat.kind, 1) << i;
    EXPECT_EQ(DefaultsVarInfoTable[i].DisplayFormat.digits, expected[i].DisplayFormat.digits) << i;
    EXPECT_EQ(DefaultsVarInfoTable[i].Units, expected[i].Units) << i;
  }
  // The defaults become the working settings.
  EXPECT_EQ(UnitBytes(UnitSettings), UnitBytes(units));
  EXPECT_EQ(StopCriteria.MaxIterations, 77);
  EXPECT_EQ(DefaultVarInfoTable[3].Units, "kPa");
  EXPECT_EQ(IntegrationSettings.StepFraction, 0.25L);
  EXPECT_EQ(IntegrationSettings.StepInterval, 9);
  EXPECT_EQ(ImaginaryUnitLetter, 'j');
  EXPECT_EQ(Preferences.ComplexMode, 1);
  EXPECT_EQ(Preferences.CommentColor, (std::array<int16_t, 2>{1, 2}));
}

// Version 12 has no second, 32-byte copy of the unit settings. Bytes 16 to 31 are therefore absent
// from the file, and the reader must leave them as they are in memory instead of zeroing them.
TEST_F(DefaultsFileTest, VersionTwelveKeepsTheUnitSettingsItHoldsNoBytesFor) {
  TUnitSettingsRec stored;
  stored.UnitSystem = 1;
  stored.PressureUnit = 1;
  // Stored as 0 on purpose: the result must still be 1, which shows that the file's value is not
  // used.
  stored.EnergyKJ = 0;
  TPreferencesRec prefs;
  prefs.PlotWidth = 222;
  prefs.Reserved164 = 7;
  prefs.KeyVarCommentColor = 0;
  prefs.MaxStepFraction = 0.001L;
  prefs.AutoSaveMinutes = 3;
  prefs.CheckUnitsAutomatically = 0;
  std::vector<uint8_t> block = BlockStart(stored, TStopCriteriaRec{}, Table(1), 12);
  ASSERT_EQ(block.size(), 1708u) << "the preferences start at 1,708";
  Append(block, PreferenceBytes(prefs));
  const std::string path = Save(block);

  // The values 1 to 16 are put in memory before the read, so a cleared or overwritten byte is
  // noticed.
  for (uint8_t i = 0; i < 16; ++i) DefaultUnitSettings.Reserved[i] = static_cast<uint8_t>(i + 1);
  ASSERT_TRUE(ReadStartupDefaults(path));
  for (uint8_t i = 0; i < 16; ++i) EXPECT_EQ(DefaultUnitSettings.Reserved[i], i + 1) << "byte " << 16 + i;
  EXPECT_EQ(DefaultUnitSettings.UnitSystem, 1);
  EXPECT_EQ(DefaultUnitSettings.PressureUnit, 1);
  EXPECT_EQ(DefaultUnitSettings.EnergyKJ, 1) << "every version reads kJ from the 15-byte copy";
  EXPECT_EQ(DefaultPreferences.PlotWidth, 222);
  // The first tab stop equals the 7 stored in Reserved164 and the other four are zero. The comment
  // colour stored as 0 becomes 5, so these fields are not simply copied from the block.
  EXPECT_EQ(DefaultPreferences.TabStops, (std::array<int32_t, 5>{7, 0, 0, 0, 0}));
  EXPECT_EQ(DefaultPreferences.KeyVarCommentColor, 5);
  EXPECT_EQ(DefaultPreferences.KeyVarCommentStyle, 1);
  EXPECT_EQ(IntegrationSettings.MaxStepFraction, 0.001L) << "from version 9 on, from the preferences";
  EXPECT_EQ(Preferences.AutoSaveMinutes, 3);
  EXPECT_EQ(Preferences.CheckUnitsAutomatically, 0);
}

TEST_F(DefaultsFileTest, VersionTwoMapsTheEighteenOldBytes) {
  // b1 to b17 after the version byte, which is b0; b15 is not used.
  const uint8_t old[17] = {/* 1-7 */ 2, 1, 1, 1, 1, 2, 1, /* 8-9 */ 3, 0, /* 10-11: 2345 */ 0x29, 0x09,
                           /* 12-13 */ 1, 0, /* 14 */ 1, /* 15 */ 99, /* 16 */ 1, /* 17 */ 0};
  std::vector<uint8_t> block = BlockStart(TUnitSettingsRec{}, TStopCriteriaRec{1E-6L, 1E-6L, 10, 20}, Table(1), 2);
  block.insert(block.end(), std::begin(old), std::end(old));
  // The 18 counts the version byte together with the 17 that follow it, for 1725 bytes in total.
  ASSERT_EQ(block.size(), 43u + 1664 + 18);
  const std::string path = Save(block);

  // Values the conversion has to deal with are planted first. PlotWidth, ScreenFont, ConfirmMark
  // and DisplayWarnings must be overwritten, while the 77 in Reserved29 must survive.
  DefaultPreferences.PlotWidth = 1;
  DefaultPreferences.ScreenFont = 5;
  DefaultPreferences.ConfirmMark = 1;
  DefaultPreferences.Reserved29 = 77;
  DefaultPreferences.DisplayWarnings = 1;
  ASSERT_TRUE(ReadStartupDefaults(path));
  const TPreferencesRec& p = DefaultPreferences;
  EXPECT_EQ(p.OldTableValues, 2);
  EXPECT_EQ(p.BlueTyping, 2);
  EXPECT_EQ(p.FunctionNameCase, 1);
  EXPECT_EQ(p.UniformVariableCase, 1);
  EXPECT_EQ(p.OldPrintedComments, 1);
  EXPECT_EQ(p.AllowEqualInFunctions, 1);
  EXPECT_EQ(p.KeywordCase, 2);
  EXPECT_EQ(p.HideSolutionAfterChange, 1);
  EXPECT_EQ(p.PrinterFont, 3);
  EXPECT_EQ(p.PrinterFontSize, 345) << "2,345 -> 1,345 -> 345";
  EXPECT_EQ(p.PrintSpacing, 1);
  EXPECT_EQ(p.UseArraysWindow, 1);
  EXPECT_EQ(p.ShowLocalVariables, 1) << "old byte 15 is not used";
  EXPECT_EQ(p.ParametricSumRow, 1);
  EXPECT_EQ(p.DisplaySubscripts, 1);
  EXPECT_EQ(p.ConfirmMark, 0);
  EXPECT_EQ(p.DisplayWarnings, 0);
  EXPECT_EQ(p.WrapLines, 0);
  EXPECT_EQ(p.LineBreakMarks, 1);
  EXPECT_EQ(p.PrintIndent, 1);
  EXPECT_EQ(p.ScreenFont, 0);
  EXPECT_EQ(p.ScreenFontSize, 0);
  EXPECT_EQ(p.Reserved29, 77) << "bytes the old layout does not name keep their values";
  EXPECT_EQ(p.RecentFileCount, 0);
  EXPECT_EQ(p.PlotWidth, 300) << "filled as new";
  EXPECT_EQ(p.PlotGrid, -1);
  // The stored defaults keep 0 here, while the working copy checked at the end gets 10 minutes.
  // The same split holds for StepFraction: 0 in the record, -0.004 in IntegrationSettings.
  EXPECT_EQ(p.AutoSaveMinutes, 0);
  EXPECT_EQ(p.StepFraction, 0.0L);
  // Before version 9: integration defaults, and a change tolerance of at most 1e-9.
  EXPECT_EQ(IntegrationSettings.StepInterval, 5);
  EXPECT_EQ(IntegrationSettings.StepFraction, -0.004L);
  // The file holds 1E-6 for both criteria. Only the change tolerance is lowered to its cap of
  // 1E-9; the residual keeps the stored value.
  EXPECT_EQ(DefaultStopCriteria.ChangeInVariables, 1E-9L);
  EXPECT_EQ(DefaultStopCriteria.RelativeResidual, 1E-6L);
  // Before version 4 every letter shows in the automatic format.
  for (const TDefaultVarInfoRec& d : DefaultsVarInfoTable) EXPECT_EQ(d.DisplayFormat.kind, fkAutomatic);
  // The working copy expands the old single settings (comments 2, printed 1, table values 2).
  const TPreferencesRec& w = Preferences;
  EXPECT_EQ(w.CommentColor, (std::array<int16_t, 2>{1, 2}));
  EXPECT_EQ(w.CommentStyle, (std::array<int16_t, 2>{1, 1}));
  EXPECT_EQ(w.PrintCommentStyle, (std::array<int16_t, 2>{2, 1}));
  EXPECT_EQ(w.CalculatedTableColor, 1);
  EXPECT_EQ(w.CalculatedTableStyle, 1);
  EXPECT_EQ(w.PrintEnteredTableStyle, 0);
  EXPECT_EQ(w.PrintCalculatedTableStyle, 2);
  EXPECT_EQ(w.AutoSaveMinutes, 10);
  EXPECT_EQ(w.CheckUnitsAutomatically, 1);
}

// Offsets 0 to 32 come from the file and the rest is filled with defaults. The two fields lie on
// either side of that border: the 4 arrives, but the 555 is cut off and the width becomes 300.
TEST_F(DefaultsFileTest, VersionThreeReadsThirtyThreePreferenceBytes) {
  TPreferencesRec prefs;
  prefs.RecentFileCount = 4;  // offset 31, inside the 33 bytes
  prefs.PlotWidth = 555;      // offset 33, beyond them
  std::vector<uint8_t> block = BlockStart(TUnitSettingsRec{}, TStopCriteriaRec{}, Table(0), 3);
  std::vector<uint8_t> bytes = PreferenceBytes(prefs);
  block.insert(block.end(), bytes.begin(), bytes.begin() + 33);
  ASSERT_TRUE(ReadStartupDefaults(Save(block)));
  EXPECT_EQ(DefaultPreferences.RecentFileCount, 4);
  EXPECT_EQ(DefaultPreferences.PlotWidth, 300);
  EXPECT_EQ(DefaultsVarInfoTable[0].DisplayFormat.kind, fkAutomatic);
}

// Three old numbers are expanded independently. Comment setting 2, for example, gives colours 1
// and 2 with style 1 for both kinds, printed setting 1 gives styles 2 and 1, and table setting 2
// gives colour 1 with style 1.
TEST_F(DefaultsFileTest, BeforeVersionSixTheOldSingleSettingsExpand) {
  struct Case {
    uint8_t comments, printed, tableValues;
    std::array<int16_t, 2> colors, styles, printStyles;
    int16_t calculatedColor, calculatedStyle;
  };
  const Case cases[] = {
      {0, 0, 0, {0, 0}, {0, 0}, {0, 0}, 0, 0}, {1, 2, 1, {1, 2}, {0, 0}, {2, 1}, 0, 1},
      {2, 3, 2, {1, 2}, {1, 1}, {0, 0}, 1, 1}, {3, 1, 3, {1, 2}, {2, 2}, {2, 1}, 0, 2},
      // A comment setting above 3 keeps the colours 1 and 2 and the styles as stored.
      {4, 0, 0, {1, 2}, {3, 3}, {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    TPreferencesRec prefs;
    prefs.BlueTyping = c.comments;
    prefs.OldPrintedComments = c.printed;
    prefs.OldTableValues = c.tableValues;
    // These stored values differ from what the expansion writes. The 3s therefore show whether the
    // styles were replaced or kept, and the 4 must turn into 0.
    prefs.CommentStyle = {3, 3};
    prefs.EnteredTableColor = 4;
    std::vector<uint8_t> block = BlockStart(TUnitSettingsRec{}, TStopCriteriaRec{}, Table(1), 5);
    Append(block, PreferenceBytes(prefs));
    ASSERT_TRUE(ReadStartupDefaults(Save(block)));
    const TPreferencesRec& w = Preferences;
    // The settings are 8-bit, so without the cast the failure message would print them as
    // characters instead of numbers.
    EXPECT_EQ(w.CommentColor, c.colors) << int(c.comments);
    EXPECT_EQ(w.CommentStyle, c.styles) << int(c.comments);
    EXPECT_EQ(w.PrintCommentStyle, c.printStyles) << int(c.printed);
    EXPECT_EQ(w.CalculatedTableColor, c.calculatedColor) << int(c.tableValues);
    EXPECT_EQ(w.CalculatedTableStyle, c.calculatedStyle) << int(c.tableValues);
    EXPECT_EQ(w.EnteredTableColor, 0);
    EXPECT_EQ(w.PrintCalculatedTableStyle, 2);
    EXPECT_EQ(DefaultPreferences.CommentStyle, (std::array<int16_t, 2>{3, 3})) << "only the working copy";
  }
}

// The test folder starts without a KUV.DFT. Ending the program is only counted here, so control
// comes back and the function returns false.
TEST_F(DefaultsFileTest, MissingFileShowsMessage560AndEndsTheProgram) {
  EXPECT_FALSE(ReadStartupDefaults(""));
  EXPECT_EQ(programEndCalls, 1);
  EXPECT_EQ(ErrorNumber, 560);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, GetMessageText(560));
}

// A cut at 1000 bytes falls inside the table, well after the stop criteria, which end at 43.
// MaxIterations must still be 42, so nothing may be stored until the whole block has been read.
TEST_F(DefaultsFileTest, DamagedFileIsReportedAndChangesNothing) {
  std::vector<uint8_t> block = BlockStart(TUnitSettingsRec{}, TStopCriteriaRec{1, 1, 1, 1}, Table(1), 15);
  block.resize(1000);
  DefaultStopCriteria.MaxIterations = 42;
  EXPECT_FALSE(ReadStartupDefaults(Save(block)));
  EXPECT_EQ(programEndCalls, 1);
  // The I/O error, then which file it was.
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].text, "Unexpected I/O error: number 100");
  EXPECT_EQ(shown()[1].text, GetMessageText(560));
  EXPECT_EQ(ErrorNumber, 560);
  EXPECT_EQ(DefaultStopCriteria.MaxIterations, 42);
}

// Here the program's own file can't be opened, which is a different path from a missing defaults
// file. The 2 is the system's number for "no such file", and message 560 is not shown.
TEST_F(DefaultsFileTest, UnreadableProgramFileEndsTheProgram) {
  const std::string missing = folder_ / "gone";
  EXPECT_FALSE(ReadStartupDefaultsOf(missing, ""));
  EXPECT_EQ(programEndCalls, 1);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Error 2 while reading " + missing);
}

// The file is built as program, defaults block, description record and marker, in that order. The
// marker in the last four bytes identifies it, the record before it gives the block's position,
// and no KUV.DFT is needed.
TEST_F(DefaultsFileTest, DistributableProgramReadsTheBlockItsRecordNames) {
  DefaultStopCriteria = TStopCriteriaRec{1E-5L, 1E-10L, 12, 34};
  TBinaryWriter block(true);
  WriteDefaultsBlock(block);
  std::vector<uint8_t> program(500, 0xCC);  // the program itself
  const int32_t position = static_cast<int32_t>(program.size());
  Append(program, block.Bytes());
  std::vector<uint8_t> record(10001, 0);
  // The record holds the block's start, 500 here, as a 32-bit integer at offset 1035. That offset
  // is not aligned, hence the memcpy.
  std::memcpy(&record[1035], &position, 4);
  Append(program, record);
  const uint32_t marker = kDistributableMarker;
  const uint8_t* m = reinterpret_cast<const uint8_t*>(&marker);
  program.insert(program.end(), m, m + 4);
  const std::string path = Save(program, "Standalone");

  // Cleared so that the 12 iterations checked below must come from the embedded block.
  DefaultStopCriteria = {};
  ASSERT_TRUE(ReadStartupDefaultsOf(path, ""));
  EXPECT_TRUE(DistributableMode);
  EXPECT_EQ(StopCriteria.MaxIterations, 12);
  EXPECT_EQ(StopCriteria.ChangeInVariables, 1E-10L);
  EXPECT_TRUE(shown().empty());

  // A file too short for its description record.
  std::vector<uint8_t> cut(program.end() - 200, program.end());
  // The last 200 bytes still end in the marker, so the file is taken for a distributable one, but
  // the 10001-byte record no longer fits. One recorded program end also confirms that the
  // successful read above caused none.
  const std::string damaged = Save(cut, "Damaged");
  EXPECT_FALSE(ReadStartupDefaultsOf(damaged, ""));
  EXPECT_EQ(programEndCalls, 1);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "IO error 100 encountered while trying to read file " + damaged + ".");
}

// A full disk is simulated after a good file exists. The new limit of 999 must not reach it, not
// even in part, so the bytes are compared with a copy taken before the failure.
TEST_F(DefaultsFileTest, FailedWriteKeepsTheOldFileAndSetsTheErrorNumber) {
  const std::string path = folder_ / "KUV.DFT";
  ASSERT_TRUE(WriteDefaultsFile("", false, nullptr)) << "the program folder's file";
  const std::vector<uint8_t> before = FileBytes(path);
  ASSERT_EQ(before.size(), kDefaultsBlockSize);
  DefaultStopCriteria.MaxIterations = 999;
  SimulatedWriteErrno = ENOSPC;
  EXPECT_FALSE(WriteDefaultsFile("", false, nullptr));
  EXPECT_EQ(ErrorNumber, 389);
  EXPECT_EQ(shown().size(), 1u) << "reported";
  EXPECT_EQ(FileBytes(path), before);
}

// The flag describes the program folder, not the file that was read. The first read succeeds from
// elsewhere.dft and still leaves it false; once KUV.DFT exists, the next read sets it to true.
TEST_F(DefaultsFileTest, ProgramFolderWithoutWritableDefaultsDoesNotStopTheStart) {
  WriteDefaultsFile(folder_ / "elsewhere.dft", false, nullptr);
  ASSERT_TRUE(ReadStartupDefaults(folder_ / "elsewhere.dft"));
  EXPECT_FALSE(ProgramFolderWritable) << "the program folder has no KUV.DFT";
  WriteDefaultsFile("", false, nullptr);
  ASSERT_TRUE(ReadStartupDefaults(""));
  EXPECT_TRUE(ProgramFolderWritable);
}

}  // namespace
}  // namespace ombrel

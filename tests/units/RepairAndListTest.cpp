// The conversion-factor repair of an equation line and the unit list's edits.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/CharTables.h"
#include "core/PreferencesFile.h"
#include "core/ProgramUnits.h"
#include "core/UnitSettings.h"
#include <unistd.h>
#include "core/WindowLinks.h"
#include "shell/EngineStart.h"
#include "support/EngineTest.h"
#include "support/TestFolders.h"
#include "units/ConvertRepair.h"
#include "units/UnitsList.h"

namespace ombrel {
namespace {

// Checks two kinds of edit: writing a convert factor into an equation line, and changing the list
// of units offered to the user. The repair tests use either a plain string or a line of the
// in-memory editor. The list tests drive TSelUnitsModel without a window: Activate fills its
// sorted Items from the global DefaultUnitsList, the edits work on Items, and Paste carries them
// back to the global. DefaultUnitsChanged and DefaultUnitsInUse are global too and decide whether
// a change of unit system may replace the list, so the list fixture sets them before each test.
class RepairTest : public testing::EngineTest {};

TEST_F(RepairTest, WrapsTheRightOperandElseTheLeftAsWholeNames) {
  struct TCase {
    const char* line;
    const char* textA;
    const char* textB;
    const char* unitsA;
    const char* unitsB;
    // The wrapped operand is converted from its own units to the other side's: w [m] added to z
    // [ft] becomes (w)*convert(m,ft). If textB is not found, textA is wrapped with the two units
    // exchanged, and if neither is found the line stays as it was. Names match whole and without
    // regard to case, so the y of "yield" is passed over and Y keeps its capital.
    const char* repaired;
  } cases[] = {
      {"x = y", "x", "y", "m", "cm", "x = (y)*convert(cm,m)"},
      {"z + w = 3 [m]", "z", "w", "ft", "m", "z + (w)*convert(m,ft) = 3 [m]"},
      {"yield = y", "yield", "y", "m", "cm", "yield = (y)*convert(cm,m)"},
      {"X = Y", "x", "y", "m", "cm", "X = (Y)*convert(cm,m)"},
      // A composed text written otherwise is not found: the left one is.
      {"q = a * b", "q", "a*b", "m^2", "cm^2", "(q)*convert(m^2,cm^2) = a * b"},
      {"u = v", "", "p", "", "%", "u = v"},
      // A dimensionless side gives an empty convert argument.
      {"u = p", "u", "p", "", "%", "u = (p)*convert(%,)"},
  };
  for (const TCase& c : cases) {
    std::string line = c.line;
    InsertConvertFactorInText(line, c.textA, c.textB, c.unitsA, c.unitsB);
    EXPECT_EQ(line, c.repaired) << c.line;
  }
}

TEST_F(RepairTest, ALineOfTheEditorKeepsItsOtherLinesAndItsTail) {
  // With 300 characters the tail makes the line longer than 255, so a repair that went through a
  // short string would lose its end.
  const std::string tail(300, 'c');
  MemoryEditor().SetText("a = y\r\nx = y \"" + tail + "\"\r\n");
  InsertConvertFactor(2, "x", "y", "m", "cm");
  EXPECT_EQ(MemoryEditor().LineText(0), "a = y");
  EXPECT_EQ(MemoryEditor().LineText(1), "x = (y)*convert(cm,m) \"" + tail + "\"");
  const char saved = DecimalSeparator;
  // With a comma as decimal separator the arguments of convert are parted by a semicolon. The
  // separator is global, so it is put back below; EXPECT_EQ does not leave the test on a failure,
  // and the restore still runs.
  DecimalSeparator = ',';
  std::string line = "x = y";
  InsertConvertFactorInText(line, "x", "y", "m", "cm");
  EXPECT_EQ(line, "x = (y)*convert(cm;m)");
  DecimalSeparator = saved;
}

class UnitListTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Deliberately out of order, so that a test can tell this list from the dialog's sorted Items.
    DefaultUnitsList = {"m", "kg"};
    DefaultUnitsFile = "";
    DefaultUnitsChanged = false;
    DefaultUnitsInUse = true;
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which TearDown deletes.
    folder_ = std::filesystem::temp_directory_path() / ("unitlist" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    DefaultUnitsList.clear();
    DefaultUnitsChanged = false;
    EngineTest::TearDown();
  }
  std::filesystem::path folder_;
};

TEST_F(UnitListTest, AddNewTakesOnlyANewDesignation) {
  TSelUnitsModel dialog;
  dialog.Activate();
  EXPECT_EQ(dialog.Items, (std::vector<std::string>{"kg", "m"}));
  // Blank answers are refused, and so is "M", because the comparison with the existing "m" ignores
  // case.
  for (const char* answer : {"m", "  ", "", "M"}) EXPECT_FALSE(dialog.AddNew(answer)) << answer;
  EXPECT_FALSE(DefaultUnitsChanged);
  EXPECT_FALSE(dialog.ExitEnabled);
  EXPECT_TRUE(dialog.AddNew(" J "));
  EXPECT_TRUE(DefaultUnitsChanged);
  EXPECT_EQ(dialog.Items, (std::vector<std::string>{"J", "kg", "m"}));
  // Cancel keeps the list as the last deactivation left it.
  dialog.Closed = TSelUnitsModel::crCancel;
  // Items outlives the cancelled deactivation: J is still at index 0 for the Paste below, which
  // returns it and only then writes the edited list to DefaultUnitsList.
  dialog.Deactivate();
  EXPECT_EQ(DefaultUnitsList, (std::vector<std::string>{"m", "kg"}));
  dialog.Paste(0);
  EXPECT_EQ(dialog.Result, "J");
  EXPECT_EQ(DefaultUnitsList, (std::vector<std::string>{"J", "kg", "m"}));
}

TEST_F(UnitListTest, MergeOverEmptyUnitsStillMarksTheListChanged) {
  ProgramUnits.push_back(std::make_unique<TProgramUnitRec>());
  // Both variables have empty units, so the first Merge has nothing to add and the size stays 2.
  ProgramUnits.back()->Variables.resize(2);
  TSelUnitsModel dialog;
  dialog.Activate();
  dialog.Merge();
  EXPECT_TRUE(DefaultUnitsChanged);
  EXPECT_EQ(dialog.Items.size(), 2u);
  ProgramUnits.back()->Variables[0].Units = " kPa ";
  dialog.Merge();
  // The order ignores case: by character code kPa would come before kg, since 'P' is less than
  // 'g'.
  EXPECT_EQ(dialog.Items, (std::vector<std::string>{"kg", "kPa", "m"}));
  ProgramUnits.clear();
}

TEST_F(UnitListTest, LoadReplacesTheListAndAFailedLoadKeepsIt) {
  const std::string path = (folder_ / "mine.unt").string();
  // The temporary stream closes at the end of this statement, so the file is complete before Load
  // reads it. Its empty last line adds no entry.
  std::ofstream(path) << "ft\r\nlbm\r\n\r\n";
  TSelUnitsModel dialog;
  dialog.Activate();
  // Adding J sets DefaultUnitsChanged and makes three items, so both the failed load and the later
  // reset of the flag can be seen.
  dialog.AddNew("J");
  EXPECT_FALSE(dialog.Load((folder_ / "absent.unt").string()));
  EXPECT_EQ(dialog.Items.size(), 3u) << "a failed load keeps the list";
  EXPECT_TRUE(DefaultUnitsInUse);
  ASSERT_TRUE(dialog.Load(path));
  EXPECT_EQ(dialog.Items, (std::vector<std::string>{"ft", "lbm"}));
  EXPECT_FALSE(DefaultUnitsChanged);
  EXPECT_FALSE(DefaultUnitsInUse);
  EXPECT_EQ(dialog.Caption, path);
}

// A NUL in a line has no designation to stand for: the dialog's Load, an
// $INCLUDE and the default file each refuse the file with its line named.
TEST_F(UnitListTest, ALineHoldingANulRefusesTheFile) {
  const std::string path = (folder_ / "SI_DefaultUnits.unt").string();
  // The length is given because a string built from the literal alone would end at the NUL. The
  // three lines take 4 + 5 + 4 = 13 bytes.
  std::ofstream(path, std::ios::binary) << std::string("ft\r\nm\0s\r\nkg\r\n", 13);
  const std::string expected = path + ", line 2:  A unit designation cannot hold a NUL character: the unit list was not read.";
  TSelUnitsModel dialog;
  dialog.Activate();
  EXPECT_FALSE(dialog.Load(path));
  EXPECT_EQ(dialog.Items, (std::vector<std::string>{"kg", "m"}));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown().back().text, expected);
  LoadIncludedUnitList(path);
  EXPECT_EQ(DefaultUnitsList, (std::vector<std::string>{"m", "kg"}));
  const uint8_t saved = UnitSettings.UnitSystem;
  // Unit system 0 makes ChooseDefaultUnitsFile look for SI_DefaultUnits.unt in the folder, hence
  // the file's name. It is the third route to the same file, and each has shown one message.
  UnitSettings.UnitSystem = 0;
  ChooseDefaultUnitsFile(folder_.string());
  UnitSettings.UnitSystem = saved;
  EXPECT_EQ(DefaultUnitsList, (std::vector<std::string>{"m", "kg"}));
  ASSERT_EQ(shown().size(), 3u);
  EXPECT_EQ(shown().back().text, expected);
}

// A line is cut to 255 characters before it is trimmed, so a blank or control
// character that the cut brings to its end goes, and the list saved reads
// back the same.
TEST(UnitListTextTest, LongLinesAreCutThenTrimmed) {
  // The line has 254 + 1 + 2 = 257 characters. The cut to 255 leaves the control character last,
  // and trimming it leaves 254.
  const std::string line = std::string(254, 'x') + "\x01" + "yy";
  EXPECT_EQ(ParseUnitListText(" m \r\n" + line + "\r\n\r\n"), (std::vector<std::string>{"m", std::string(254, 'x')}));
}

TEST_F(UnitListTest, TheOtherSystemsDefaultIsReadOnlyWhileDefaultAndUnchanged) {
  std::ofstream((folder_ / "Eng_DefaultUnits.unt").string()) << "ft\r\npsia\r\n";
  const uint8_t saved = UnitSettings.UnitSystem;
  UnitSettings.UnitSystem = 1;
  // The flags are tried one at a time: a changed list is kept, then one that is not the default,
  // and only with both conditions met is the Eng_ file of system 1 read.
  DefaultUnitsChanged = true;
  ReloadUnitListForUnitSystem(folder_.string());
  EXPECT_EQ(DefaultUnitsList, (std::vector<std::string>{"m", "kg"}));
  DefaultUnitsChanged = false;
  DefaultUnitsInUse = false;
  ReloadUnitListForUnitSystem(folder_.string());
  EXPECT_EQ(DefaultUnitsList, (std::vector<std::string>{"m", "kg"}));
  DefaultUnitsInUse = true;
  ReloadUnitListForUnitSystem(folder_.string());
  EXPECT_EQ(DefaultUnitsList, (std::vector<std::string>{"ft", "psia"}));
  UnitSettings.UnitSystem = saved;
}

// The names UNITS.TXT defines, read as its head describes them: after the
// first dimension line, each line but "$" and "}" lines names a unit before
// its last blank, "#$" standing for "$".
std::vector<std::string> UnitsFileNames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> names;
  std::string line;
  bool started = false;
  while (std::getline(in, line)) {
    // The binary stream keeps the carriage return, and getline removes only the line feed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '$') started = true;
    if (!started || line.empty() || line[0] == '$' || line[0] == '}') continue;
    // Without a blank, find_last_of gives npos and substr takes the whole line as the name.
    std::string name = line.substr(0, line.find_last_of(' '));
    // Erasing one character drops the "#" and leaves the "$".
    for (size_t p = name.find("#$"); p != std::string::npos; p = name.find("#$")) name.erase(p, 1);
    // A repeated name keeps its first place. The order matters, because the lists are compared
    // with this one element by element.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

// The lists beside the program hold every unit of the units file, the units
// of a dimension together, and the engine starts with the list of its system.
TEST_F(UnitListTest, TheShippedListsOfferEveryUnitOfTheUnitsFile) {
  const std::string program = testing::BuiltProgramFolder();
  const std::vector<std::string> names = UnitsFileNames(program + "/UNITS.TXT");
  // Guards against a units file that was read wrongly: two empty lists would compare equal.
  ASSERT_GT(names.size(), 150u);
  EXPECT_EQ(names[0], "m");
  for (const char* file : {"/SI_DefaultUnits.unt", "/Eng_DefaultUnits.unt"}) {
    const std::optional<std::vector<std::string>> list = ReadUnitListFile(program + file);
    ASSERT_TRUE(list) << file;
    EXPECT_EQ(*list, names) << file;
  }
  ASSERT_TRUE(StartEngine(program, program));
  EXPECT_EQ(DefaultUnitsList, names);
  EXPECT_EQ(DefaultUnitsFile, program + "/SI_DefaultUnits.unt");
  TSelUnitsModel dialog;
  dialog.Activate();
  for (const char* unit : {"kPa", "psia", "Btu", "kJ", "lbm", "rad/s", "$"})
    EXPECT_NE(std::find(dialog.Items.begin(), dialog.Items.end(), unit), dialog.Items.end()) << unit;
  StopEngine();
}

TEST_F(UnitListTest, AChosenDesignationIsBracketedUnlessItFollowsAnOpeningParenthesis) {
  // The number is the caret's position, here the end of the text: "v = convert(" has 12
  // characters. In the last case the parenthesis is still open after "ft, ", so the second
  // argument gets no brackets either.
  EXPECT_EQ(UnitListInsertion("v = convert(", 12, "m/s"), "m/s");
  EXPECT_EQ(UnitListInsertion("v = 3 ", 6, "m/s"), "[m/s]");
  EXPECT_EQ(UnitListInsertion("convert(ft, ", 12, "m/s"), "m/s");
}

}  // namespace
}  // namespace ombrel

// The start-up on a folder of fixtures: every step in its order, and the paths
// that stop it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/CharTables.h"
#include "core/DisplayFonts.h"
#include "core/FuncProcs.h"
#include "core/FunctionCatalog.h"
#include "core/ProgramInit.h"
#include "core/ProgramUnits.h"
#include "core/PropertyCatalog.h"
#include "core/UnitConversion.h"
#include "SettingsFixture.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::programEndCalls;

// The turns of the start-up hooks. It stands at file level because the hooks are lambdas without
// captures.
std::vector<std::string> events;

// Prepares a folder with the files the start-up reads and puts a recording hook in place of each
// subsystem. A hook notes its name, or an "out of order" text if what it depends on is missing or
// a later step has already run, so comparing events checks both the order and the state at each
// turn.
class ProgramInitTest : public testing::SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // Set before the start-up so that the decimal separator is a point whatever the machine's own
    // locale.
    setenv("LC_ALL", "C", 1);
    events.clear();
    // Catalogues left by another test would make the hooks see them as ready too early.
    DisposeFunctionCatalog();
    DisposePropertyCatalogs();
    namespace fs = std::filesystem;
    fs::copy_file(testing::BuiltProgramFile("KUV.DFT"), folder_ / "KUV.DFT");
    fs::copy_file(testing::SourceFile("data/UNITS.TXT"), folder_ / "UNITS.TXT");
    fs::copy_file(testing::SourceFile("data/Constants.txt"), folder_ / "Constants.txt");
    WriteText(folder_ / "SI_DefaultUnits.unt", "kPa\r\nC\r\nkJ/kg\r\n");
    // The hooks of the other subsystems note their turn and what was ready then.
    SetStartupHook(TStartupHook::SourceDecimalSeparator, [] {
      events.push_back(FunctionCatalog[1] ? "separator after catalogue" : "separator");
    });
    SetStartupHook(TStartupHook::RandomSeed, [] { events.push_back("seed"); });
    SetStartupHook(TStartupHook::ChildWindows, [] { events.push_back("windows"); });
    SetStartupHook(TStartupHook::ProgramState, [] {
      const bool built = FunctionCatalog[93] && FluidCount == 84 && MainProgramUnit();
      events.push_back(built && StopCriteria.MaxIterations == -1 ? "state" : "state out of order");
    });
    SetStartupHook(TStartupHook::FailedEquationMark, [] {
      // The guess of 7 comes from the file of WriteVarInfoFile, so this hook notes "failed" only
      // in a test that wrote a full one. The other tests do not compare this event.
      const bool ready = StopCriteria.MaxIterations == 250 && DefaultVarInfoTable[0].Guess == 7;
      events.push_back(ready && UnitsTableCount() == 0 ? "failed" : "failed out of order");
    });
    SetStartupHook(TStartupHook::ProgramLists, [] {
      events.push_back(UnitsTableCount() > 0 && ConstantsList.empty() ? "lists" : "lists out of order");
    });
    // A mark that the defaults replace with 250; while it is still -1, the defaults have not been
    // read.
    StopCriteria.MaxIterations = -1;
    ConstantsList.clear();
  }
  void TearDown() override {
    ClearStartupHooks();
    DisposeFunctionCatalog();
    DisposePropertyCatalogs();
    DisposeUnitsTable();
    // Cleared before the list, because it points to a unit that ProgramUnits holds.
    CurrentProgramUnit = nullptr;
    ProgramUnits.clear();
    InitCharacterTables('.');
    unsetenv("LC_ALL");
    SettingsTest::TearDown();
  }
  // Writes an 11-byte header and 26 entries of 64 bytes, then cuts the file to the given size.
  // Entry i has the guess i + 7, so the first has 7 and the last 32, neither of them the usual 1.
  void WriteVarInfoFile(size_t bytes) {
    TBinaryWriter w(true);
    w.WriteShortString("DVI_1", 10);
    TDefaultVarInfoTable table;
    for (size_t i = 0; i < table.size(); ++i) table[i].Guess = static_cast<Extended>(i + 7);
    WriteDefaultVarInfoTable(w, table);
    std::vector<uint8_t> b = w.Bytes();
    b.resize(bytes);
    WriteFile(folder_ / "KUV_DFLT.DVI", b);
  }
};

TEST_F(ProgramInitTest, BuildsEverythingInOrder) {
  WriteVarInfoFile(11 + 1664);
  ASSERT_TRUE(InitializeProgram(folder_.path(), folder_.path()));
  // The child windows hook runs twice in a row. The state hook follows before the defaults are
  // read, and the failed-equation hook comes between the defaults and the units table.
  EXPECT_EQ(events, (std::vector<std::string>{"separator", "seed", "windows", "windows", "state", "failed",
                                               "lists"}));
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(ErrorHelpContext, 0);
  EXPECT_EQ(programEndCalls, 0);

  EXPECT_EQ(ProgramVersion, "6.927");
  EXPECT_EQ(ProgramReleaseDate, " (10/16/03)");
  EXPECT_EQ(DecimalSeparator, '.');
  EXPECT_EQ(CurveFitSettings.MaxIterations, 100);
  EXPECT_EQ(CurveFitSettings.StopTolerance, 0.0001L);
  // The letter index counts from 1, so P is 16; PI is the first catalogue entry under its letter.
  EXPECT_EQ(FindBuiltInFunction("PI"), FunctionLetterIndex['P' - 'A' + 1]);
  EXPECT_EQ(FluidCount, 84);

  const TProgramUnitRec* main = MainProgramUnit();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(ProgramUnits.size(), 1u);
  EXPECT_EQ(CurrentProgramUnit, main);
  EXPECT_EQ(main->Name, "Main");
  EXPECT_EQ(main->WasCalled, 1);
  EXPECT_EQ(main->HeaderRead, 1);
  EXPECT_EQ(main->IsLibrary, 0);
  EXPECT_EQ(main->TextFrom, 0);
  EXPECT_EQ(main->TextTo, 999999);
  EXPECT_EQ(main->VariableCount(), 0);
  EXPECT_NE(main->Structure, nullptr);
  EXPECT_EQ(FuncProcCount, 0);

  // The defaults, then the default variable information file in place of their table.
  EXPECT_EQ(StopCriteria.MaxIterations, 250);
  // Two tables with similar names: DefaultsVarInfoTable keeps what the defaults file gave, while
  // DefaultVarInfoTable takes the values of the separate file.
  EXPECT_EQ(DefaultsVarInfoTable[0].Guess, 1.0L);
  EXPECT_EQ(DefaultVarInfoTable[0].Guess, 7.0L);
  EXPECT_EQ(DefaultVarInfoTable[25].Guess, 32.0L);
  EXPECT_TRUE(ProgramFolderWritable);
  EXPECT_TRUE(DisplayFonts[1].has_value());
  EXPECT_GT(UnitsTableCount(), 100);
  EXPECT_GE(ConstantsList.size(), 8u);
  EXPECT_TRUE(ConstantsAvailable);
  EXPECT_EQ(DefaultUnitsFile, folder_ / "SI_DefaultUnits.unt");
  EXPECT_EQ(DefaultUnitsList, (std::vector<std::string>{"kPa", "C", "kJ/kg"}));
  EXPECT_TRUE(SaveDefaultUnitsOnExit);
  EXPECT_FALSE(DefaultUnitsChanged);
}

TEST_F(ProgramInitTest, MissingDefaultsEndTheProgramBeforeAnythingIsLoaded) {
  std::filesystem::remove(folder_ / "KUV.DFT");
  EXPECT_FALSE(InitializeProgram(folder_.path(), folder_.path()));
  EXPECT_EQ(programEndCalls, 1);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, GetMessageText(560));
  EXPECT_EQ(ErrorNumber, 560);
  // The start stops right after the state hook, so the failed-equation and list hooks do not run.
  EXPECT_EQ(events, (std::vector<std::string>{"separator", "seed", "windows", "windows", "state"}));
  EXPECT_EQ(UnitsTableCount(), 0);
  EXPECT_TRUE(ConstantsList.empty());
}

TEST_F(ProgramInitTest, ShortVariableInformationFileKeepsTheDefaultsTable) {
  // Five bytes end inside the header, and 111 end inside the second entry. The first entry is then
  // complete with a guess of 7, yet the table still shows 1, so a partly read table is dropped as
  // a whole.
  for (size_t size : {size_t{5}, size_t{11 + 100}}) {
    WriteVarInfoFile(size);
    const size_t boxes = shown().size();
    ASSERT_TRUE(InitializeProgram(folder_.path(), folder_.path())) << size;
    ASSERT_EQ(shown().size(), boxes + 1) << "an I/O report, " << size << " bytes";
    EXPECT_EQ(shown().back().text, "Unexpected I/O error: number 100");
    EXPECT_EQ(DefaultVarInfoTable[0].Guess, 1.0L) << size;
    EXPECT_EQ(ErrorNumber, 0) << "the start goes on";
  }
}

TEST_F(ProgramInitTest, EnglishUnitsTakeTheirOwnUnitsList) {
  // Defaults of the English system.
  ProgramFolder = folder_.path();
  ASSERT_TRUE(ReadStartupDefaults(""));
  DefaultUnitSettings.UnitSystem = 1;
  WriteDefaultsFile("", false, nullptr);
  // The SI list lies in the same folder, so finding psia proves that the unit system chose the
  // file.
  WriteText(folder_ / "Eng_DefaultUnits.unt", "psia\r\n");
  ASSERT_TRUE(InitializeProgram(folder_.path(), folder_.path()));
  EXPECT_EQ(DefaultUnitsFile, folder_ / "Eng_DefaultUnits.unt");
  EXPECT_EQ(DefaultUnitsList, (std::vector<std::string>{"psia"}));
}

}  // namespace
}  // namespace ombrel

/*
 * Checks how the table of substances and the catalogue of property functions are built, extended
 * and searched. BuildPropertyCatalogs lays out the built-in rows, makes room for more and scans
 * the library folders; AddFluidFile appends one substance from a file and reports refusals through
 * ErrorNumber and ErrorText. The tests write small substance files into a temporary folder and
 * then look at FluidTable and FluidCount. Row 0 is a placeholder, so substances count from 1 and
 * user files start at 85.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;
using testing::TempFolder;

// What the library links were asked to do. These are globals because the links are lambdas without
// captures; SetUp empties them.
std::vector<int32_t> clearedSlots;
int cacheClears = 0;
int counterResets = 0;

// Points DefaultFolder at a temporary folder, whose USERLIB subfolder is what the start scan
// reads, and replaces the links to the property library with counters. TearDown puts the globals
// back, so no later test finds these folders or substances.
class PropertyCatalogTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    savedDefaultFolder_ = DefaultFolder;
    DefaultFolder = folder_.path();
    PreferenceFolders.assign(3, "");
    clearedSlots.clear();
    cacheClears = counterResets = 0;
    PropertyLibraryLinks.clearFluidCaches = [] { ++cacheClears; };
    PropertyLibraryLinks.clearFluidSlot = [](int32_t i) { clearedSlots.push_back(i); };
    PropertyLibraryLinks.resetLoadedFluidCount = [] { ++counterResets; };
  }
  void TearDown() override {
    // Taken off first, so that disposing the catalogues no longer reaches the lambdas of this
    // test.
    PropertyLibraryLinks = TPropertyLibraryLinks{};
    DisposePropertyCatalogs();
    PreferenceFolders.assign(3, "");
    DefaultFolder = savedDefaultFolder_;
    EngineTest::TearDown();
  }

  // A file of `folder` (created when missing) with the given lines.
  std::string Write(const std::string& folder, const std::string& name, const std::string& body) {
    std::filesystem::create_directories(folder);
    std::string path = folder + "/" + name;
    // Binary mode keeps the line ends exactly as a test wrote them, which the header cases rely
    // on. The unnamed stream closes at the end of the statement, so the file is complete when the
    // path is returned.
    std::ofstream(path, std::ios::binary) << body;
    return path;
  }
  std::string UserLib() const { return folder_ / "USERLIB"; }

  TempFolder folder_;
  std::string savedDefaultFolder_;
};

TEST_F(PropertyCatalogTest, BuiltInCataloguesWithoutUserFiles) {
  BuildPropertyCatalogs();
  EXPECT_EQ(FluidCount, 84);
  // Row 0, the 84 built-in substances and ten spare rows. FluidCount, not the size of the table,
  // tells how many rows are in use.
  EXPECT_EQ(FluidTable.size(), 85u + 10u) << "room for ten substances loaded later";
  EXPECT_EQ(cacheClears, 1);
  EXPECT_EQ(counterResets, 1);

  const TFluidRec& placeholder = FluidTable[0];
  EXPECT_EQ(placeholder.Name, "DEFER");
  EXPECT_EQ(placeholder.Kind, skPlaceholder);
  EXPECT_EQ(placeholder.AlphabeticalPosition, 0);

  struct Case {
    int32_t index;
    const char* name;
    int32_t kind;
    int32_t help;
  };
  const Case cases[] = {{1, "Air", 1, 261},        {2, "AirH2O", 3, 262}, {17, "R123", -2, 279},
                        {26, "Steam", 2, 295},     {47, "R134a", -2, 302}, {74, "Air_ha", -2, 405},
                        {77, "Ice", 2, 295},       {84, "n-heptane", -2, 456}};
  for (const Case& c : cases) {
    const TFluidRec& f = FluidTable[static_cast<size_t>(c.index)];
    EXPECT_EQ(f.Name, c.name);
    EXPECT_EQ(f.Kind, c.kind) << c.name;
    EXPECT_EQ(f.HelpContext, c.help) << c.name;
    EXPECT_FALSE(f.UserFile) << c.name;
  }
  EXPECT_EQ(FluidTable[54].UpperName, "N-BUTANE");
  for (int32_t i = 85; i < static_cast<int32_t>(FluidTable.size()); ++i)
    EXPECT_EQ(FluidTable[static_cast<size_t>(i)].HelpContext, 0);
}

TEST_F(PropertyCatalogTest, AlphabeticalPositionsCompareCharacterCodes) {
  BuildPropertyCatalogs();
  // 84 different values with 1 as the lowest and 84 as the highest leave no gap, so the positions
  // are a permutation of 1 to 84.
  std::set<int32_t> positions;
  for (int32_t i = 1; i <= FluidCount; ++i) positions.insert(FluidTable[static_cast<size_t>(i)].AlphabeticalPosition);
  EXPECT_EQ(positions.size(), 84u);
  EXPECT_EQ(*positions.begin(), 1);
  EXPECT_EQ(*positions.rbegin(), 84);

  auto pos = [](int32_t i) { return FluidTable[static_cast<size_t>(i)].AlphabeticalPosition; };
  // A prefix first, then "H" (0x48) before "_" (0x5F): AIR, AIRH2O, AIR_HA, AMMONIA ...
  EXPECT_EQ(pos(1), 1);    // Air
  EXPECT_EQ(pos(2), 2);    // AirH2O
  EXPECT_EQ(pos(74), 3);   // Air_ha
  EXPECT_EQ(pos(50), 4);   // Ammonia
  EXPECT_EQ(pos(3), 5);    // Ammonia_mh
  EXPECT_EQ(pos(59), 6);   // Argon
  EXPECT_EQ(pos(75), 84);  // Xenon
  // "-" (0x2D) before every letter.
  EXPECT_LT(pos(54), pos(84));  // n-Butane, n-heptane
  EXPECT_LT(pos(81), pos(27));  // N-OCTANE before NO
}

TEST_F(PropertyCatalogTest, PropertyFunctionRecords) {
  BuildPropertyCatalogs();
  struct Case {
    int32_t no;
    const char* name;
    int opcode;
    int32_t sub;
    const char* tmpl;
    int32_t help;
  };
  const Case cases[] = {
      {1, "MOLARMASS", 217, 1, "-1", 180},      {2, "TEMPERATURE", 209, 0, "1", 140},
      {4, "DENSITY", 223, 0, "15", 142},        {10, "CONDUCTIVITY", 216, 3, "10", 130},
      {23, "SURFACETENSION", 216, 6, "16", 333}, {28, "FUGACITY", 216, 10, "8", 407},
      {30, "DIPOLE", 217, 8, "-1", 455},        {31, "T_SAT", 218, 1, "17", 458},
      {32, "P_SAT", 218, 2, "16", 457},
  };
  for (const Case& c : cases) {
    const TFunctionCatalogRec& r = *PropertyFunctionCatalog[static_cast<size_t>(c.no)];
    EXPECT_EQ(r.Name, c.name);
    EXPECT_EQ(r.Opcode, c.opcode) << c.name;
    EXPECT_EQ(r.SubCode, c.sub) << c.name;
    EXPECT_EQ(r.UsageTemplate, c.tmpl) << c.name;
    EXPECT_EQ(r.HelpContext, c.help) << c.name;
  }
  // Opcodes outside the families have sub-code 0; 216..218 members are distinct.
  std::set<std::pair<int, int32_t>> seen;
  for (int32_t i = 1; i <= kPropertyFunctionCount; ++i) {
    const TFunctionCatalogRec& r = *PropertyFunctionCatalog[static_cast<size_t>(i)];
    EXPECT_GE(r.Opcode, 209);
    EXPECT_LE(r.Opcode, 223);
    if (r.Opcode < 216 || r.Opcode > 218) {
      EXPECT_EQ(r.SubCode, 0) << r.Name;
    }
    EXPECT_TRUE(seen.insert({r.Opcode, r.SubCode}).second) << r.Name;
  }
  // Names are found in any letter case. A miss gives 0, which no function has as its number, while
  // FindFluid reports a miss as -1.
  EXPECT_EQ(FindPropertyFunction("t_sat"), 31);
  EXPECT_EQ(FindPropertyFunction("Enthalpy"), 6);
  EXPECT_EQ(FindPropertyFunction("Enthalpie"), 0);
}

TEST_F(PropertyCatalogTest, ExampleCallsByKindOfSubstance) {
  BuildPropertyCatalogs();
  struct Case {
    const char* function;
    const char* fluid;
    const char* text;  // nullptr: not applicable
  };
  // The same function asks for different arguments by substance: enthalpy takes T alone for Air, T
  // and P for Steam, and also w for AirH2O. Where a function has no meaning for the substance, no
  // text is expected.
  const Case cases[] = {
      {"MolarMass", "Air", "MOLARMASS(Air)"},
      {"Enthalpy", "Steam", "ENTHALPY(Steam,T=T1,P=P1)"},
      {"Enthalpy", "Air", "ENTHALPY(Air,T=T1)"},
      {"Enthalpy", "AirH2O", "ENTHALPY(AirH2O,T=T1,P=P1,w=w1)"},
      {"Temperature", "R134a", "TEMPERATURE(R134a,h=h1,P=P1)"},
      {"Pressure", "AirH2O", nullptr},
      {"Quality", "Air", nullptr},
      {"HumRat", "Steam", nullptr},
      {"RelHum", "AirH2O", "RELHUM(AirH2O,T=T1,P=P1,w=w1)"},
      {"T_sat", "Water", "T_SAT(Water,P=P1)"},
  };
  for (const Case& c : cases) {
    // Filled beforehand so that a call that does not apply must empty the text instead of leaving
    // the old one.
    std::string text = "stale";
    bool applies = PropertyExampleCall(FindPropertyFunction(c.function), FindFluid(c.fluid), text);
    EXPECT_EQ(applies, c.text != nullptr) << c.function << " " << c.fluid;
    EXPECT_EQ(text, c.text ? c.text : "") << c.function << " " << c.fluid;
  }
}

TEST_F(PropertyCatalogTest, FindFluidTrimsAndIgnoresCase) {
  BuildPropertyCatalogs();
  // The blanks are trimmed and the case ignored, so this finds Steam in row 26.
  EXPECT_EQ(FindFluid(" steam "), 26);
  EXPECT_EQ(FindFluid("N-BUTANE"), 54);
  EXPECT_EQ(FindFluid("DEFER"), -1) << "the placeholder is never a lookup result";
  EXPECT_EQ(FindFluid("DEFER", 0), 0);
  EXPECT_EQ(FindFluid("Unobtainium"), -1);
}

TEST_F(PropertyCatalogTest, AddFluidFileReadsTheHeader) {
  BuildPropertyCatalogs();
  struct Case {
    const char* file;
    const char* body;
    const char* name;
    int32_t kind;
    bool described;
  };
  // The first line that does not start with // gives the name, up to a bar that starts the
  // description. The extension sets the kind in any letter case, and lines may end in LF, CR LF or
  // CR alone. A file of comments gives an empty name, and a name is cut to 30 characters, here the
  // alphabet and 0123.
  const Case cases[] = {
      {"MyGas.IDG", "MyGas|A gas of my own\n1 2 3\n", "MyGas", skIdealGas, true},
      {"r9.mhe", "// written by hand\n//\nR9\r\n0.5\r\n", "R9", skRealFluid, false},
      {"cr.Mhe", "//x\rOldMac\r1\r", "OldMac", skRealFluid, false},
      {"blank.idg", "// only\n// comments\n", "", skIdealGas, false},
      {"long.idg", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789|d", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", skIdealGas, true},
  };
  // A described user substance has a negative help context that points into UserFluidDescriptions:
  // -1 is entry 0 and -2 is entry 1. Zero means no description.
  int32_t descriptions = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    ClearError();
    std::string path = Write(folder_.path(), c.file, c.body);
    int32_t before = FluidCount;
    AddFluidFile(path);
    ASSERT_EQ(ErrorNumber, 0);
    ASSERT_EQ(FluidCount, before + 1);
    const TFluidRec& f = FluidTable[static_cast<size_t>(FluidCount)];
    EXPECT_EQ(f.Name, c.name);
    EXPECT_EQ(f.UpperName, UpperCase(c.name));
    EXPECT_EQ(f.Kind, c.kind);
    EXPECT_EQ(f.AlphabeticalPosition, FluidCount) << "added later, it sorts last";
    ASSERT_TRUE(f.UserFile);
    EXPECT_EQ(*f.UserFile, path);
    // The slot of the new row is cleared in the property library too, so nothing kept for that
    // number earlier is used for this substance.
    EXPECT_EQ(clearedSlots.back(), FluidCount);
    if (c.described) ++descriptions;
    EXPECT_EQ(f.HelpContext, c.described ? -descriptions : 0);
  }
  ASSERT_EQ(UserFluidDescriptions.size(), 2u);
  EXPECT_EQ(UserFluidDescriptions[0], "A gas of my own");
  EXPECT_EQ(FindFluid("mygas"), 85);
}

TEST_F(PropertyCatalogTest, AddFluidFileRefusals) {
  BuildPropertyCatalogs();
  // Built-in names are taken in any case.
  AddFluidFile(Write(folder_.path(), "air.IDG", "air|lower-case air\n"));
  // The name is compared without case but quoted as the file spells it, so the user can find the
  // file.
  EXPECT_EQ(ErrorNumber, 651);
  EXPECT_EQ(ErrorText, "Attempted duplication of property data for fluid air.  Please remove this file from USERLIB folder.");
  EXPECT_EQ(FluidCount, 84);

  ClearError();
  std::string missing = folder_ / "nothere.MHE";
  AddFluidFile(missing);
  EXPECT_EQ(ErrorNumber, 355);
  EXPECT_EQ(ErrorText, "IO error 2 encountered while trying to read file " + missing + ".");
  EXPECT_EQ(FluidCount, 84);

  ClearError();
  // The first file is accepted and brings the count to 85; MINE is then refused because it differs
  // only in case.
  AddFluidFile(Write(folder_.path(), "mine.MHE", "Mine\n"));
  AddFluidFile(Write(folder_.path(), "mine2.MHE", "MINE\n"));
  EXPECT_EQ(ErrorNumber, 651) << "user substances are checked too";
  EXPECT_EQ(FluidCount, 85);
  EXPECT_TRUE(UserFluidDescriptions.empty()) << "a refused file leaves no description";
  EXPECT_TRUE(shown().empty()) << "the caller shows ErrorText";
}

TEST_F(PropertyCatalogTest, RoomForTenMoreAfterStart) {
  BuildPropertyCatalogs();
  // The ten spare rows take the count from 84 to 94, the last row of a table of 95. The eleventh
  // file is refused although the total is far below the 140 of the message, since the table does
  // not grow after the start.
  for (int k = 1; k <= 10; ++k) {
    AddFluidFile(Write(folder_.path(), "g" + std::to_string(k) + ".idg", "G" + std::to_string(k)));
    ASSERT_EQ(ErrorNumber, 0) << k;
  }
  EXPECT_EQ(FluidCount, 94);
  AddFluidFile(Write(folder_.path(), "g11.idg", "G11"));
  EXPECT_EQ(ErrorNumber, 375);
  EXPECT_EQ(ErrorText, "A maximum of 140 substances is supported.  Remove unneeded property files.");
  EXPECT_EQ(FluidCount, 94);
}

TEST_F(PropertyCatalogTest, StartScanAddsUserLibraryFilesAndSortsThemIn) {
  Write(UserLib(), "zz.MHE", "AAA First\n");
  Write(UserLib(), "b.idg", "// header\nMyIdeal|ideal gas\n");
  Write(UserLib(), "notes.txt", "NotASubstance\n");
  // A folder whose name matches the mask. It is neither loaded nor given a row: the 12 extra rows
  // are the two real files and the ten spare ones.
  std::filesystem::create_directories(UserLib() + "/sub.MHE");
  BuildPropertyCatalogs();
  EXPECT_EQ(FluidCount, 86);
  EXPECT_EQ(FluidTable.size(), 85u + 12u);
  EXPECT_EQ(FluidTable[85].Name, "AAA First") << ".MHE files come first";
  EXPECT_EQ(FluidTable[85].Kind, skRealFluid);
  EXPECT_EQ(FluidTable[86].Name, "MyIdeal");
  EXPECT_EQ(FluidTable[86].Kind, skIdealGas);
  EXPECT_EQ(FluidTable[86].HelpContext, -1);
  // The start scan sorts after loading, so the new name gets its true place. A substance added
  // later is simply put last.
  EXPECT_EQ(FluidTable[85].AlphabeticalPosition, 1);
  EXPECT_EQ(FluidTable[1].AlphabeticalPosition, 2) << "Air moves down one";
  EXPECT_TRUE(shown().empty());
}

TEST_F(PropertyCatalogTest, CtrlHeldMakesRoomButLoadsNothing) {
  Write(UserLib(), "a.MHE", "Aa\n");
  Write(UserLib(), "b.MHE", "Bb\n");
  // Holding Ctrl skips the loading but not the counting, so there is still room for the two files
  // and ten more.
  platform().ctrlDown = true;
  BuildPropertyCatalogs();
  EXPECT_EQ(FluidCount, 84);
  EXPECT_EQ(FluidTable.size(), 85u + 12u);
}

TEST_F(PropertyCatalogTest, The141stSubstanceIsRefused) {
  // 84 + 57 is 141 substances, one too many. The table stops at 141 rows, which is row 0 and 140
  // substances, and gets no spare rows beyond that.
  for (int k = 1; k <= 57; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.MHE", k);
    Write(UserLib(), name, "Fluid" + std::to_string(k) + "\n");
  }
  BuildPropertyCatalogs();
  EXPECT_EQ(FluidTable.size(), 141u);
  EXPECT_EQ(FluidCount, 140);
  ASSERT_EQ(shown().size(), 1u) << "shown once, then the scan of that mask stops";
  EXPECT_EQ(shown()[0].kind, akErrorOK);
  EXPECT_EQ(shown()[0].text, "A maximum of 140 substances is supported.  Remove unneeded property files.");
}

TEST_F(PropertyCatalogTest, ADuplicateAtStartIsShownAndStopsThatMask) {
  // The test needs a.MHE to be taken before b.MHE: the duplicate name ends the scan of the .MHE
  // files, so Later is not loaded. The .IDG files are a separate scan and still go ahead.
  Write(UserLib(), "a.MHE", "Steam\n");
  Write(UserLib(), "b.MHE", "Later\n");
  Write(UserLib(), "c.IDG", "Other\n");
  BuildPropertyCatalogs();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].text.find("fluid Steam."), std::string::npos);
  EXPECT_EQ(FindFluid("Later"), -1);
  EXPECT_EQ(FindFluid("Other"), 85) << "the error is cleared before the .IDG files";
}

TEST_F(PropertyCatalogTest, PreferenceLibraryFolderComesFirst) {
  std::string extra = folder_ / "Extra";
  Write(extra, "p.idg", "FromPrefs\n");
  Write(UserLib(), "u.idg", "FromUserLib\n");
  // Entry 1 of the preference folders is the library folder. It is scanned before USERLIB, so its
  // substance gets the lower number.
  PreferenceFolders[1] = extra;
  BuildPropertyCatalogs();
  EXPECT_EQ(FindFluid("FromPrefs"), 85);
  EXPECT_EQ(FindFluid("FromUserLib"), 86);
}

TEST_F(PropertyCatalogTest, AMissingPreferenceFolderEndsTheScanSilently) {
  Write(UserLib(), "u.idg", "FromUserLib\n");
  // The missing folder ends the whole scan, so the file in USERLIB is not loaded either, and no
  // box tells the user why.
  PreferenceFolders[1] = folder_ / "Gone";
  BuildPropertyCatalogs();
  EXPECT_EQ(FluidCount, 84);
  EXPECT_TRUE(shown().empty());
}

TEST_F(PropertyCatalogTest, AddFluidFileBeforeTheTableExistsIsRefused) {
  // Without a table there is no row to fill, and the file is refused with the same error as for a
  // full table.
  DisposePropertyCatalogs();
  AddFluidFile(Write(folder_.path(), "x.idg", "X\n"));
  EXPECT_EQ(ErrorNumber, 375);
}

}  // namespace
}  // namespace ombrel

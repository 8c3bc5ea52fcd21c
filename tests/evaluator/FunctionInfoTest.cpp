// The Function Information dialog's lists and examples, headless.
#include <gtest/gtest.h>

#include <fstream>

#include "core/CharTables.h"
#include "core/FuncProcs.h"
#include "core/ProgramInit.h"
#include "core/FunctionCatalog.h"
#include "core/PropertyCatalog.h"
#include "core/UnitSettings.h"
#include "evaluator/FunctionInfo.h"
#include "evaluator/HelpWindow.h"
#include "tables/LookupTableFiles.h"
#include "tables/TableRecords.h"
#include "tables/TableStore.h"
#include "support/EngineTest.h"

namespace ombrel::testing {
namespace {

// Works the Function Information dialog without a screen: the tests call its event handlers in the
// order a user would cause them and read back its lists, selection, example text and enabled
// flags. FormCreate comes first, and FormActivate then brings up the current mode. The click
// handlers fill the lists, and each selection rebuilds the example from the unit settings and the
// argument separator. Messages, help topics and help windows leave through link functions, which
// the tests replace to record the requests. Catalogs, tables, routines and settings are
// program-wide, so SetUp and TearDown put them into a known state around each test.
class FunctionInfoTest : public EngineTest {
 protected:
  // The catalogs are built before a dialog is created because its lists are filled from them. The
  // default unit settings are SI with energy in J, which the example texts rely on.
  void SetUp() override {
    EngineTest::SetUp();
    BuildFunctionCatalog();
    BuildPropertyCatalogs();
    UnitSettings = TUnitSettingsRec{};
    ArgumentSeparator = ',';
  }
  // The links hold lambdas that refer to local vectors of a test, so they must be dropped before
  // another test can call them.
  void TearDown() override {
    FunctionInfoLinks = {};
    HelpWindowLinks = {};
    ResetTableStore();
    // Clears slots 1 and 2, the ones the tests fill. A test that adds a routine in a higher slot
    // has to widen this range.
    for (int r = 1; r <= 2; ++r) FuncProcs[static_cast<size_t>(r)].reset();
    FuncProcCount = 0;
    UnitSettings = TUnitSettingsRec{};
    ArgumentSeparator = ',';
    EngineTest::TearDown();
  }
  // Returns the first item that begins with the prefix, so the order of the list matters when one
  // name starts another. A missing name gives -1, which the click handlers take as no selection.
  static int32_t IndexOf(const std::vector<TFuncInfoDlg::TItem>& items, const std::string& prefix) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].Text.rfind(prefix, 0) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  // A lookup file of one row with these column headers ("name\r[units]").
  static void WriteLookupFile(const std::string& path, const std::vector<std::string>& headers) {
    // The table store is emptied before and after, so that the table set up here neither meets a
    // leftover nor stays loaded. The dialog can then find the data in the saved file alone.
    ResetTableStore();
    TTableWindow* window = SetUpTable(tkLookup, 1, static_cast<int32_t>(headers.size()));
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_NE(window, nullptr);
    for (size_t c = 0; c < headers.size(); ++c)
      FindColumn(window->Columns(), static_cast<int32_t>(c) + 1)->Header = headers[c];
    ProgramVersion = "6.927";
    SaveLookupFile(path);
    ASSERT_EQ(ErrorNumber, 0);
    ResetTableStore();
  }
  // Puts a routine into its slot as if it had been loaded from a library. A procedure is also
  // stored with a FUNCTION header and commas throughout; its output count and colon position are
  // what tell it apart.
  void AddLibraryRoutine(int slot, const std::string& name, const std::string& header, int32_t outputs,
                         int32_t colon, const std::string& library) {
    auto f = std::make_unique<TFuncProcRec>();
    f->Name = name;
    f->HeaderText = header;
    f->OutputCount = outputs;
    f->ColonPosition = colon;
    f->IsLibrary = 1;
    f->LibraryPath = library;
    FuncProcs[static_cast<size_t>(slot)] = std::move(f);
    // The count must reach the highest slot in use, whatever order the slots are filled in.
    FuncProcCount = std::max(FuncProcCount, slot);
  }
};

TEST_F(FunctionInfoTest, PropertyUnitsFollowTheUnitSettings) {
  // The pressure setting is read within the unit system: 1 means bar in SI but atm in English. The
  // energy setting matters in SI alone, so property 7 in English stays in Btu with energyKJ at 0.
  // Numbers without units, such as 0, 27 and 33, give an empty text rather than "[ ]", which marks
  // a dimensionless property.
  struct TCase {
    int32_t number;
    uint8_t system, molar, absolute, pressure, energyKJ;
    const char* units;
  };
  const TCase cases[] = {
      {1, 0, 0, 0, 0, 1, "[kg/kmol]"},      {1, 1, 0, 0, 0, 1, "[lbm/lbmol]"},
      {2, 0, 0, 0, 0, 1, "[C]"},            {13, 0, 0, 1, 0, 1, "[K]"},
      {29, 1, 0, 0, 0, 1, "[F]"},           {31, 1, 0, 1, 0, 1, "[R]"},
      {3, 0, 0, 0, 0, 1, "[kPa]"},          {18, 0, 0, 0, 1, 1, "[bar]"},
      {28, 0, 0, 0, 2, 1, "[Pa]"},          {32, 0, 0, 0, 3, 1, "[MPa]"},
      {3, 1, 0, 0, 0, 1, "[psia]"},         {3, 1, 0, 0, 1, 1, "[atm]"},
      {4, 0, 0, 0, 0, 1, "[kg/m3]"},        {4, 0, 1, 0, 0, 1, "[kmol/m3]"},
      {4, 1, 1, 0, 0, 1, "[lbmol/ft3]"},    {5, 0, 0, 0, 0, 1, "[m3/kg]"},
      {19, 1, 1, 0, 0, 1, "[ft3/lbmol]"},   {6, 0, 0, 0, 0, 1, "[kJ/kg]"},
      {7, 0, 1, 0, 0, 0, " [J/kmol]"},      {6, 0, 0, 0, 0, 0, " [J/kg]"},
      {7, 1, 1, 0, 0, 0, "[Btu/lbmol]"},    {8, 0, 0, 0, 0, 1, "[kJ/kg-K]"},
      {11, 0, 1, 0, 0, 1, "[kJ/kmol-K]"},   {25, 0, 0, 0, 0, 0, " [J/kg-K]"},
      {26, 0, 1, 0, 0, 0, " [J/kgmol-K]"},  {8, 1, 0, 0, 0, 1, "[Btu/lbm-R]"},
      {9, 0, 0, 0, 0, 1, "[ ]"},            {21, 1, 0, 0, 0, 1, "[ ]"},
      {10, 0, 0, 0, 0, 1, "[W/m-K]"},       {10, 1, 0, 0, 0, 1, "[Btu/hr-ft-R]"},
      {12, 0, 0, 0, 0, 1, "[kg/m-s]"},      {12, 1, 0, 0, 0, 1, "[lbm/ft-hr]"},
      {15, 0, 0, 0, 0, 1, "[kg/kg]"},       {15, 1, 0, 0, 0, 1, "[lbm/lbm]"},
      {22, 0, 0, 0, 0, 1, "[m/s]"},         {22, 1, 0, 0, 0, 1, "[ft/s]"},
      {23, 0, 0, 0, 0, 1, "[N/m]"},         {23, 1, 0, 0, 0, 1, "[lbf/ft]"},
      {24, 0, 0, 0, 0, 1, "[1/K]"},         {24, 1, 0, 0, 0, 1, "[1/R]"},
      {30, 1, 0, 0, 0, 1, "[debye]"},       {27, 0, 0, 0, 0, 1, ""},
      {0, 0, 0, 0, 0, 1, ""},               {33, 0, 0, 0, 0, 1, ""},
  };
  for (const TCase& c : cases) {
    // All five settings are written for each case, so nothing carries over from the case before.
    UnitSettings.UnitSystem = c.system;
    UnitSettings.MolarBasis = c.molar;
    UnitSettings.AbsoluteTemperature = c.absolute;
    UnitSettings.PressureUnit = c.pressure;
    UnitSettings.EnergyKJ = c.energyKJ;
    EXPECT_EQ(PropFuncUnits(c.number), c.units) << c.number;
  }
}

TEST_F(FunctionInfoTest, FluidPropertyExamples) {
  TFuncInfoDlg d;
  d.FormCreate();
  d.FormActivate();
  EXPECT_EQ(d.Mode, 1);
  // The counts follow the catalogs built in SetUp: a function added there changes this number or
  // the 32 below.
  EXPECT_EQ(d.ListBox1.size(), 93u);
  d.ThermoFunctionsClick();
  EXPECT_EQ(d.ListBox1.size(), 32u);
  EXPECT_TRUE(d.ListBox2Visible);
  // The function is chosen before the fluid, and the example then combines both. Selection keeps
  // one entry for each mode, so index 2 reads the one for the fluid properties.
  d.ListBox1Click(IndexOf(d.ListBox1, "ENTHALPY"));
  d.ListBox2Click(IndexOf(d.ListBox2, "Air"));
  // Energy in J: the unit text brings its own leading blank.
  EXPECT_EQ(d.ListBox1[static_cast<size_t>(d.Selection[2])].Text, "ENTHALPY  [J/kg]");
  EXPECT_EQ(d.Example, "ENTHALPY(Air,T=T1)");
  ArgumentSeparator = ';';
  // A changed separator does not reach an example that is already built. SetExample builds it
  // again from the selection in force.
  d.SetExample();
  EXPECT_EQ(d.Example, "ENTHALPY(Air;T=T1)");
  ArgumentSeparator = ',';
  // The fluid stays Air when the function changes, and quality has no meaning for it, so the
  // example is replaced by a note.
  d.ListBox1Click(IndexOf(d.ListBox1, "QUALITY"));
  EXPECT_EQ(d.Example, "not applicable");
  // A second opening comes back to the same mode and selection.
  d.FormActivate();
  EXPECT_EQ(d.Mode, 2);
  EXPECT_EQ(d.Example, "not applicable");
}

TEST_F(FunctionInfoTest, LibraryRoutinesListUnderTheirLibraryNode) {
  // This dialog is created while no routine is loaded, so it has to come before the two
  // AddLibraryRoutine calls.
  TFuncInfoDlg none;
  none.FormCreate();
  none.UserlibraryClick();
  EXPECT_EQ(none.Example, "There are no KUV library files.");
  AddLibraryRoutine(1, "Area", "FUNCTION Area(w,h)", 0, 0, "/lib/SHAPES.LIB");
  // PROCEDURE Split(x:a,b) is kept as FUNCTION Split(x,a,b); the colon sat at 8.
  AddLibraryRoutine(2, "Split", "FUNCTION Split(x,a,b)", 2, 8, "/lib/SHAPES.LIB");
  TFuncInfoDlg d;
  // Both paths are given, but one carries the mark of an unloaded library. The outline therefore
  // has three nodes: one library and its two routines.
  d.LoadedLibraries = {"/lib/SHAPES.LIB", "/lib/GONE.LIB~"};
  d.FormCreate();
  d.FormActivate();
  EXPECT_TRUE(d.UserlibraryEnabled);
  d.UserlibraryClick();
  ASSERT_EQ(d.Outline1.size(), 3u) << "an unloaded library (\"~\") is not listed";
  EXPECT_EQ(d.Outline1[0].Text, "SHAPES.LIB");
  EXPECT_EQ(d.Outline1[0].Data, 0) << "no help file";
  EXPECT_EQ(d.Outline1[1].Parent, 0);
  EXPECT_EQ(d.Outline1[2].Parent, 0);
  d.Outline1Click(1);
  EXPECT_EQ(d.Example, "Area(w,h)");
  EXPECT_EQ(d.ExampleLibraryFile, "/lib/SHAPES.LIB");
  EXPECT_TRUE(d.ViewEnabled);
  d.Outline1Click(2);
  // Position 8 counts from 1 in "Split(x,a,b)" and falls on the first comma. Turning it back into
  // a colon and adding CALL restores the form a user has to write.
  EXPECT_EQ(d.Example, "CALL Split(x:a,b)");
  // The library node names no routine, so the example is emptied, and without a help file the Help
  // button is disabled.
  d.Outline1Click(0);
  EXPECT_FALSE(d.HelpEnabled);
  EXPECT_EQ(d.Example, "");
}

TEST_F(FunctionInfoTest, AMissingSolidLiquidListGives374) {
  TempFolder folder;
  TFuncInfoDlg d;
  d.SolidLiquidFolder = folder.path();
  d.FormCreate();
  // The missing list does not show yet: the choice is enabled on creation and the file is looked
  // for on the click.
  EXPECT_TRUE(d.SolidLiquidEnabled);
  d.FormActivate();
  EXPECT_FALSE(d.SolidLiquidRBClick());
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "File " + folder.path() + "/SOLID-LIQUID_PROPS.TXT was not found.");
  // After the failure the choice is disabled and the dialog falls back to mode 2, the fluid
  // properties.
  EXPECT_FALSE(d.SolidLiquidEnabled);
  EXPECT_EQ(d.Mode, 2);
}

TEST_F(FunctionInfoTest, SolidLiquidMaterialsComeFromTheLookupFilesOfTheFolder) {
  TempFolder folder;
  // The list has Windows line ends, an empty line and outer blanks to show that these are dropped.
  // Density comes first here but second in the dialog, whose list is sorted.
  std::ofstream(folder / "SOLID-LIQUID_PROPS.TXT", std::ios::binary)
      << "Density_ [kg/m^3] [lbm/ft^3]\r\n\r\n  Conductivity_ [W/m-K] [Btu/hr-ft-R]  \r\n";
  WriteLookupFile(folder / "Copper.lkt", {"T\r[K]", "Density\r[kg/m^3]"});
  // The upper-case extension and the lower-case column name show that neither the file search nor
  // the match of a property with a column depends on case.
  WriteLookupFile(folder / "Aluminum.LKT", {"T\r[K]", "density\r[kg/m^3]", "Conductivity\r[W/m-K]"});
  WriteLookupFile(folder / "Glass.lkt", {"T\r[K]", "Conductivity\r[W/m-K]"});
  // A file that cannot be read as a table must be passed over without ending the search. Broken
  // therefore appears in no list of materials.
  std::ofstream(folder / "Broken.lkt", std::ios::binary) << "not a table";
  std::vector<THelpWindow> requests;
  HelpWindowLinks.show = [&requests](const THelpWindow& r) { requests.push_back(r); };

  TFuncInfoDlg d;
  d.SolidLiquidFolder = folder.path();
  d.FormCreate();
  d.FormActivate();
  ASSERT_TRUE(d.SolidLiquidRBClick());
  EXPECT_EQ(d.FluidInfoCaption, "Property Info");
  // In SI each line is cut after its first "]".
  ASSERT_EQ(d.ListBox1.size(), 2u);
  EXPECT_EQ(d.ListBox1[0].Text, "Conductivity_ [W/m-K]");
  EXPECT_EQ(d.ListBox1[1].Text, "Density_ [kg/m^3]");
  struct TCase {
    int32_t property;
    std::vector<std::string> materials;
    const char* example;
  } cases[] = {
      {0, {"Aluminum", "Glass"}, "Conductivity_('Aluminum', Temperature)"},
      {1, {"Aluminum", "Copper"}, "Density_('Aluminum', Temperature)"},
  };
  for (const TCase& c : cases) {
    // Choosing a property fills the second list with the materials whose file has that column, and
    // the first of them goes into the example.
    d.ListBox1Click(c.property);
    std::vector<std::string> materials;
    for (const auto& item : d.ListBox2) materials.push_back(item.Text);
    EXPECT_EQ(materials, c.materials) << c.property;
    EXPECT_EQ(d.Example, c.example);
  }
  // The loop ended on property 1, density, so item 1 of the second list is Copper.
  d.ListBox2Click(1);
  ArgumentSeparator = ';';
  d.SetExample();
  EXPECT_EQ(d.Example, "Density_('Copper'; Temperature)");
  // Its help comes from the same folder as its data.
  d.HelpBtnClick();
  d.FluidInfoClick();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].HelpFileName, folder / "SOLID-LIQUID_PROPS.HLP");
  EXPECT_EQ(requests[1].HelpFileName, requests[0].HelpFileName);
  EXPECT_TRUE(requests[0].SubjectName.empty());
  EXPECT_FALSE(requests[0].HasSections);
  EXPECT_TRUE(requests[0].JoinLines);

  // In English the first bracketed part goes with the blank before it.
  UnitSettings.UnitSystem = 1;
  ArgumentSeparator = ',';
  TFuncInfoDlg e;
  e.SolidLiquidFolder = folder.path();
  e.FormCreate();
  ASSERT_TRUE(e.SolidLiquidRBClick());
  ASSERT_EQ(e.ListBox1.size(), 2u);
  EXPECT_EQ(e.ListBox1[1].Text, "Density_ [lbm/ft^3]");
  EXPECT_EQ(e.Example, "Conductivity_('Aluminum', Temperature)") << "the first property and material";
}

TEST_F(FunctionInfoTest, HelpAndViewCodeAskForWhatTheSelectionNames) {
  std::vector<int32_t> topics;
  FunctionInfoLinks.showHelp = [&topics](int32_t topic) { topics.push_back(topic); };
  std::vector<THelpWindow> requests;
  HelpWindowLinks.show = [&requests](const THelpWindow& r) { requests.push_back(r); };
  TFuncInfoDlg d;
  d.FormCreate();
  d.FormActivate();
  // -1 clears the selection, so the Help button has no function to ask about.
  d.ListBox1Click(-1);
  d.HelpBtnClick();
  d.ListBox1Click(IndexOf(d.ListBox1, "SIN"));
  d.HelpBtnClick();
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0], 36) << "no selection: the dialog's own topic";
  // An item's Data is its index in FunctionCatalog, and the topic is taken from the entry there.
  EXPECT_EQ(topics[1], FunctionCatalog[static_cast<size_t>(d.ListBox1[static_cast<size_t>(d.Selection[1])].Data)]->HelpContext);

  // A routine whose library has no help file of its own: its section of the library text.
  AddLibraryRoutine(1, "Area", "FUNCTION Area(w,h)", 0, 0, "/lib/SHAPES.LIB");
  // The path "$" means that the help text is inside the library file itself. The request then
  // names the library and the routine in upper case as its section, while a real path opens that
  // file as a whole.
  FuncProcs[1]->HelpPath = "$";
  AddLibraryRoutine(2, "Split", "FUNCTION Split(x,a,b)", 2, 8, "/lib/SHAPES.LIB");
  FuncProcs[2]->HelpPath = "/lib/SHAPES.TXT";
  d.LoadedLibraries = {"/lib/SHAPES.LIB"};
  // The routines were added after the dialog was created, so it is activated again to take them in
  // before the library mode is chosen.
  d.FormActivate();
  d.UserlibraryClick();
  d.Outline1Click(1);
  d.HelpBtnClick();
  d.Outline1Click(2);
  d.HelpBtnClick();
  d.ViewClick();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].HelpFileName, "/lib/SHAPES.LIB");
  EXPECT_EQ(requests[0].SubjectName, "AREA");
  EXPECT_TRUE(requests[0].HasSections);
  EXPECT_EQ(requests[1].HelpFileName, "/lib/SHAPES.TXT");
  EXPECT_FALSE(requests[1].HasSections);
  // View Code lists the library and looks for the call without its "CALL ".
  EXPECT_EQ(requests[2].HelpFileName, "/lib/SHAPES.LIB");
  EXPECT_EQ(requests[2].SearchText, "Split(x:a,b)");
  // A code listing keeps its line breaks, so JoinLines is off here, although it is on for the
  // solid and liquid help text.
  EXPECT_TRUE(requests[2].ListingMode);
  EXPECT_FALSE(requests[2].JoinLines);
}

}  // namespace
}  // namespace ombrel::testing

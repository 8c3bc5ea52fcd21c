// The directives as a model meets them: each read through the reader, its
// effect on the settings and lists, its errors, and the requests carried out
// after the solve.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ReaderFixture.h"
#include "compiler/ArrayRangeItems.h"
#include "compiler/TextMatching.h"
#include "compiler/ExportDirective.h"
#include "compiler/ImportDirective.h"
#include "core/BinaryIO.h"
#include "core/FileNames.h"
#include "core/Guesses.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/PropertyCatalog.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "platform/PathResolver.h"

namespace ombrel {
namespace {

using testing::ReaderTest;

// A table store holding named tables of each kind, recording what it is asked.
class TFakeTableStore : public TTableStoreLink {
 public:
  // Indexed by the tk... kind constants, so a kind has to lie between 0 and 4.
  std::vector<std::string> tables[5];
  std::vector<std::string> sources;  // per Lookup table: the file it came from
  // Runs parallel to tables[tkLookup] and sources: entry i of all three describes the same Lookup
  // table, so whatever adds or removes a table has to touch all three.
  std::vector<Extended> dates;
  // Index into tables[tkLookup] of the table in front. CurrentTableName and SaveLookupFile both go
  // by it.
  int32_t shown = 0;
  std::vector<std::string> calls;

  bool HasTableOfKind(int32_t kind) const override { return !tables[kind].empty(); }
  std::vector<std::string> TableNames(int32_t kind) const override { return tables[kind]; }
  std::string CurrentTableName(int32_t kind) const override {
    // Tested first because the return below takes an element of the list, which an empty list does
    // not have.
    if (tables[kind].empty()) return {};
    return kind == tkLookup ? tables[kind][static_cast<size_t>(shown)] : tables[kind].front();
  }
  std::string LookupSourceFile(int32_t index) const override { return sources[static_cast<size_t>(index)]; }
  Extended LookupSourceDate(int32_t index) const override { return dates[static_cast<size_t>(index)]; }
  // Acts as if the file had been read: the table is named after the file in upper case, the file's
  // real date is kept for later comparison, and the new table becomes the shown one. Only the file
  // name goes into calls, so expectations do not depend on where the temporary folder lies.
  bool OpenLookupFile(const std::string& path) override {
    calls.push_back("open " + FileNamePart(path));
    tables[tkLookup].push_back(UpperCase(FileNamePart(path)));
    sources.push_back(path);
    dates.push_back(GetFileDate(path));
    shown = static_cast<int32_t>(tables[tkLookup].size()) - 1;
    return true;
  }
  void DeleteLookupTable(int32_t index) override {
    calls.push_back("delete " + std::to_string(index));
    tables[tkLookup].erase(tables[tkLookup].begin() + index);
    sources.erase(sources.begin() + index);
    dates.erase(dates.begin() + index);
    // The old index may now lie past the end or mean another table, so the first table is shown
    // again.
    shown = 0;
  }
  void ShowLookupTable(int32_t index) override { shown = index; }
  void SaveLookupFile(const std::string& path) override {
    // Nothing is written to disk. The entry names the table shown at this moment, so a test also
    // sees whether the right table was brought to the front before the save.
    calls.push_back("save " + tables[tkLookup][static_cast<size_t>(shown)] + " " + path);
  }
  void SetParametricSumRow(bool on) override { calls.push_back(on ? "sum row on" : "sum row off"); }
  void CloseArraysTable() override {
    calls.push_back("close arrays");
    // With the list empty, HasTableOfKind(tkArrays) is false from here on.
    tables[tkArrays].clear();
  }
  // Puts a table in place without an entry in calls and without changing which table is shown. The
  // date of 0 stands until a test sets another.
  void AddLookup(const std::string& name, const std::string& source = "") {
    tables[tkLookup].push_back(name);
    sources.push_back(source);
    dates.push_back(0);
  }
};

// A Diagram window that is shown and has no inputs.
class TShownDiagram : public TDiagramInputSource {
 public:
  bool InputsEnabled() const override { return false; }
  bool Updating() const override { return false; }
  std::vector<TDiagramStringControl> StringControls() const override { return {}; }
  int32_t InputCount() const override { return 0; }
  // The index is ignored. InputCount is 0, so the item only gives the reference something to refer
  // to.
  TDiagramInputItem& Input(int32_t) override { return item_; }
  bool Shown() const override { return true; }

 private:
  TDiagramInputItem item_;
};

// Runs each test inside a temporary folder, so that a bare name such as data.txt in a directive
// and the same name given to Write or FileText mean one file. Tests start from Fresh, directly or
// through ReadLines or SolveLines, and may call it again for each case.
class DirectivesTest : public ReaderTest {
 protected:
  void SetUp() override {
    ReaderTest::SetUp();
    // Has to be taken before the chdir, since TearDown returns to it.
    cwd_ = CurrentFolder();
    ASSERT_EQ(chdir(folder_.path().c_str()), 0);
    // SearchFolders is global, so its value is kept here and put back in TearDown whatever a test
    // or directive did to it.
    folders_ = SearchFolders;
  }
  void TearDown() override {
    SearchFolders = folders_;
    // The process leaves the temporary folder here, before folder_ is destroyed along with the
    // fixture.
    EXPECT_EQ(chdir(cwd_.c_str()), 0);
    ReaderTest::TearDown();
  }

  // A fresh model with the settings of a started program.
  void Fresh() {
    ForgetModel();
    // The complex setting is held by the main unit as well as by the preferences, so it is reset
    // in both places.
    main_->ComplexMode = 0;
    Preferences = {};
    UnitSettings = {};
    UnitsCheckOn = true;
    TableCurrentRun = TableFirstRun = TableLastRun = 0;
    MinMaxRunning = false;
    CompiledCurrent = false;
    ResetReaderState();
    RegisterEquationsEditor(&editor_);
    // Coloured ranges and shown boxes pile up in the fixture. Emptying them lets a test that calls
    // Fresh for each case count from zero.
    editor_.ranges.clear();
    platform().shown.clear();
  }

  // Reads only; nothing is solved afterwards. The store is registered on every call, also when it
  // is null, so a store from an earlier call does not stay in use. It comes after Fresh and before
  // Read, because directives reach the store while they are being read.
  void ReadLines(const std::vector<std::string>& lines, TTableStoreLink* store = nullptr) {
    Fresh();
    RegisterTableStore(store);
    SetText(lines);
    Read();
  }

  // Equations with one unknown are solved as they are read, as the program does.
  // The program's start-up defaults: guess 1, no limits, automatic format with 3 digits.
  void UseRealSolver() {
    SolverCalls = DefaultSolverCalls;
    // The entries are taken by reference, so the global table itself changes. This has to be done
    // before the text is read for new variables to start with these values.
    for (TDefaultVarInfoRec& d : DefaultVarInfoTable) {
      d.Guess = 1;
      d.Lower = -InfinityValue;
      d.Upper = InfinityValue;
      d.DisplayFormat = {fkAutomatic, 3};
    }
  }

  // Compiles and solves with the real solver, every variable starting at 1.
  void SolveLines(const std::vector<std::string>& lines) {
    Fresh();
    UseRealSolver();
    // Leaves an error in ErrorNumber for the test to look at. With BatchMode off it would be shown
    // in a box and replaced by kErrCancelled.
    BatchMode = true;
    SetText(lines);
    CompileOnlyMode = false;
    CompileEquations(false, false);
  }

  // Returns the full path. Binary mode stores "\r\n" exactly as given, and the temporary stream is
  // closed at the end of its statement, so the file is complete when the path is returned.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ / name, std::ios::binary) << bytes;
    return folder_ / name;
  }
  // Binary mode keeps the line ends for byte-for-byte comparison. A file that does not exist gives
  // an empty string.
  std::string FileText(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A variable of Main holding a value fixed by an equation.
  int32_t Fixed(const std::string& name, Extended value) {
    // Returns the variable's number so that the caller can set further fields. For a string
    // variable the value passed in is the number from StoreStringValue, and the caller sets
    // IsString itself.
    const int32_t v = Add(name);
    main_->Var(v).Value = value;
    main_->Var(v).Status = -1;
    return v;
  }
  std::vector<std::string> ShownTexts() {
    std::vector<std::string> texts;
    for (const auto& box : shown()) texts.push_back(box.text);
    return texts;
  }

  testing::TempFolder folder_;
  std::string cwd_;
  std::vector<std::string> folders_;
};

// The directives of the interpreter's table, each with its effect or error.
TEST_F(DirectivesTest, EveryDirectiveHasItsEffect) {
  // Declared ahead of the cases because several checks capture it by reference.
  TFakeTableStore store;
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // ErrorNumber expected after the read, 0 for none. Some directives show a box and end with
    // kErrCancelled or with 0, so those cases look at the shown texts as well.
    int32_t error;
    // Runs after the read, also when an error is expected, and looks at what the directive left in
    // the global settings, the lists or the message parameters.
    std::function<void()> check;
  };
  // Tab stops are stored in hundredths of a pixel, with 0 in the unused places: 1 and 5 inches at
  // 96 pixels give 9600 and 48000, and 3 cm gives 3 x 3779.53, rounded to 11339.
  const Case cases[] = {
      {"bookmark", {"x = 1", "$BOOKMARK Pump section"}, 0,
       [] {
         // A failing ASSERT leaves only this lambda, so the loop still goes on to the next case.
         ASSERT_EQ(Bookmarks.size(), 1u);
         EXPECT_EQ(Bookmarks[0].Text, "PUMP SECTION");
         EXPECT_EQ(Bookmarks[0].Line, 2);
         EXPECT_EQ(Bookmarks[0].Reserved, -1);
       }},
      {"warn off", {"$WARN OFF"}, 0, [] { EXPECT_EQ(Preferences.DisplayWarnings, 0); }},
      {"warn without a word changes nothing", {"$WARN"}, 0, [] { EXPECT_EQ(Preferences.DisplayWarnings, 1); }},
      {"local off", {"$LOCAL OFF"}, 0, [] { EXPECT_EQ(Preferences.ShowLocalVariables, 0); }},
      {"update", {"$UPDATE"}, 0, [this] { EXPECT_EQ(main_->UpdateFlag, 1); }},
      {"checkunits off", {"a = 1", "$CHECKUNITS OFF", "b = 2", "$CHECKUNITS AUTOOFF"}, 0,
       [this] {
         // The directive acts from its place onwards: a was read with checking on and keeps 1,
         // while b comes after OFF and gets 0. AUTOOFF changes a different setting, the preference
         // tested last.
         EXPECT_EQ(main_->FirstEquation->CheckUnitsFlag, 1);
         EXPECT_EQ(main_->FirstEquation->Next->CheckUnitsFlag, 0);
         EXPECT_EQ(Preferences.CheckUnitsAutomatically, 0);
       }},
      {"private in the main program", {"$PRIVATE"}, 0, [this] { EXPECT_EQ(main_->PrivateUnit, 0); }},
      {"tab stops in centimetres", {"$TABSTOPS 1 2 3 cm"}, 0,
       // 1 cm at 96 pixels per inch: 96 / 2.54 = 37.795 pixels.
       [] { EXPECT_EQ(Preferences.TabStops, (std::array<int32_t, 5>{3780, 7559, 11339, 0, 0})); }},
      {"tab stops in inches by default in SI", {"$TABWIDTH 1,5"}, 0,
       [] { EXPECT_EQ(Preferences.TabStops, (std::array<int32_t, 5>{9600, 48000, 0, 0, 0})); }},
      {"integral table", {"$INTEGRALTABLE t:0.5, x, y"}, 0,
       [] {
         // The request is kept in upper case, unlike the text of $EXPORT, which keeps its case as
         // written.
         EXPECT_EQ(IntegralTableRequest, "T:0.5, X, Y");
         EXPECT_TRUE(IntegralTableRequested);
       }},
      {"export", {"$EXPORT /A Out.csv A B"}, 0,
       [] { EXPECT_EQ(ExportLines, std::vector<std::string>{"/A Out.csv A B"}); }},
      {"array off closes the Arrays table", {"$ARRAY OFF"}, 0,
       [&store] {
         // The loop gives every case an Arrays table, so there is one to close.
         EXPECT_EQ(Preferences.UseArraysWindow, 0);
         EXPECT_EQ(store.calls, std::vector<std::string>{"close arrays"});
       }},
      {"sum row on", {"$SUMROW ON"}, 0,
       [&store] {
         EXPECT_EQ(Preferences.ParametricSumRow, 1);
         EXPECT_EQ(store.calls, std::vector<std::string>{"sum row on"});
       }},
      {"complex at the top", {"$COMPLEX ON", "x = 1"}, 0,
       [this] {
         EXPECT_EQ(Preferences.ComplexMode, 1);
         EXPECT_EQ(main_->ComplexMode, 1);
         EXPECT_TRUE(shown().empty());
       }},
      {"complex after an equation", {"x = 1", "$COMPLEX ON", "y = 2"}, 0,
       [this] {
         // The message is shown and the reading stops there with ErrorNumber at 0. That is why y =
         // 2 is not among the statements and the model does not count as compiled.
         EXPECT_EQ(ShownTexts(), std::vector<std::string>{GetMessageText(264)});
         EXPECT_EQ(Statements(), std::vector<std::string>{"x=1@1"});
         EXPECT_FALSE(CompiledCurrent);
       }},
      {"complex after a routine and a module", {"FUNCTION F(x)", "  F := 2*x", "END", "PROCEDURE P(x : y)",
                                                 "  y := x", "END", "MODULE M(a : b)", "  b = 2*a", "END",
                                                 "$COMPLEX ON", "y = F(2)"}, 0,
       [this] {
         EXPECT_TRUE(shown().empty()) << "no equation of the main program came before";
         EXPECT_EQ(main_->ComplexMode, 1);
         EXPECT_FALSE(Statements().empty()) << "the compile went on";
       }},
      {"units", {"$UNITS ENG PSIA R"}, 0,
       [] {
         EXPECT_EQ(UnitSettings.UnitSystem, 1);
         EXPECT_EQ(UnitSettings.AbsoluteTemperature, 1);
       }},
      {"import", {"$IMPORT missing.txt X"}, 374, [] { EXPECT_EQ(MessageParams[1], "missing.txt"); }},
      {"open lookup without a file", {"$OPENLOOKUP"}, 0, [] {}},
      {"reference without a state", {"$REFERENCE R134a"}, 673, [] { EXPECT_EQ(MessageParams[1], "$REFERENCE"); }},
      {"dolast block", {"x = 1", "$DOLAST", "y = x", "$ENDDOLAST"}, 0, [] { EXPECT_TRUE(DoLastPresent); }},
      {"ifnot", {"$IFNOT MINMAX", "x = 1", "$ENDIF"}, 0,
       [] { EXPECT_EQ(Statements(), std::vector<std::string>{"x=1@2"}); }},
      {"enddolast without dolast", {"x = 1", "$ENDDOLAST"}, 702, [] {}},
      {"tab stops of six values", {"$TABSTOPS 1 2 3 4 5 6"}, kErrCancelled,
       [this] {
         // The box carries the explanation, and ErrorNumber then holds kErrCancelled instead of a
         // number of its own.
         EXPECT_EQ(ShownTexts(), std::vector<std::string>{"Syntax error in the TABSTOPS directive."});
         // None of the six values is taken over, not even the first five that would fit.
         EXPECT_EQ(Preferences.TabStops, (std::array<int32_t, 5>{}));
       }},
      {"tab stops with a word", {"$TABSTOPS 1 mm"}, kErrCancelled, [] {}},
      {"save lookup without a Lookup table", {"$SAVELOOKUP 'Lookup 1' 'out.lkt'"}, 647, [] {}},
      {"else without if", {"$ELSE"}, 682, [] { EXPECT_EQ(MessageParams[1], "$ELSE"); }},
      {"endif without if", {"$ENDIF"}, 682, [] { EXPECT_EQ(MessageParams[1], "$ENDIF"); }},
      {"unclosed if", {"$IF MINMAX", "x = 1"}, 683, [] { EXPECT_EQ(MessageParams[1], "IF MINMAX"); }},
      {"tablerun without a number", {"$IF TABLERUN#"}, 681, [] { EXPECT_EQ(MessageParams[1], "$IF TABLERUN#"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigned in place, so the references held by the checks and the pointer given to ReadLines
    // keep meaning this one store, now with an empty call list.
    store = TFakeTableStore();
    store.tables[tkArrays] = {"Arrays"};
    store.tables[tkParametric] = {"Table 1"};
    ReadLines(c.lines, &store);
    EXPECT_EQ(ErrorNumber, c.error);
    c.check();
  }
}

TEST_F(DirectivesTest, TheArraysAndSumRowDirectivesReachTheTableStore) {
  TFakeTableStore store;
  store.tables[tkArrays] = {"Arrays"};
  store.tables[tkParametric] = {"Table 1"};
  Fresh();
  RegisterTableStore(&store);
  SetText({"$ARRAY OFF", "$SUMROW ON", "$SUMROW ON", "$SUMROW OFF"});
  Read();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Preferences.UseArraysWindow, 0);
  // A setting that does not change leaves the table alone.
  EXPECT_EQ(store.calls, (std::vector<std::string>{"close arrays", "sum row on", "sum row off"}));
}

TEST_F(DirectivesTest, DirectivesAreColouredAndOthersPassOn) {
  ReadLines({"x = 1", "$UNITS SI"});
  ASSERT_EQ(editor_.ranges.size(), 1u);
  // Offsets count characters from 0 and a line end counts as two: "x = 1" takes 5, so the
  // directive starts at 7.
  EXPECT_EQ(editor_.ranges[0].first, 7);
  EXPECT_EQ(editor_.ranges[0].kind, 8);

  std::string line = "$SOMETHING";
  // An unknown word after the dollar sign is not an error here. The function returns false and
  // leaves the line unchanged, so that other code can still take it.
  EXPECT_FALSE(ProcessDirective(line));
  EXPECT_EQ(line, "$SOMETHING");
  EXPECT_EQ(ErrorNumber, 0);
  line = "x = 1";
  EXPECT_FALSE(ProcessDirective(line));
}

// Words are applied one after another to the settings in force. From English units, "SI PA" ends
// with pressure unit 2, but "PA SI" ends with 0, because PA is read while the system is still
// English. In the same way MPA and KJ have no effect after ENG. An unknown word changes nothing
// and raises no error.
TEST_F(DirectivesTest, UnitWordsActInTheOrderWritten) {
  struct Case {
    const char* line;
    TUnitSettingsRec before;
    // The settings expected after the read, in the order of the comparisons in the loop. System 0
    // is SI and 1 is English.
    uint8_t system, molar, absolute, pressure, radians, kJ;
  };
  TUnitSettingsRec english;
  english.UnitSystem = 1;
  TUnitSettingsRec si;
  const Case cases[] = {
      {"$UNITS SI PA", english, 0, 0, 0, 2, 0, 0},
      {"$UNITS PA SI", english, 0, 0, 0, 0, 0, 0},
      {"$units eng", si, 1, 0, 0, 0, 0, 0},
      {"$UNITSYSTEM SI MPA C", english, 0, 0, 0, 3, 0, 0},
      {"$UNITS ENG MPA", si, 1, 0, 0, 0, 0, 0},
      {"$UNITS SI MOLAR RADIANS K KJ BAR", si, 0, 1, 1, 1, 1, 1},
      {"$UNITS ENG R ATM KJ", si, 1, 0, 1, 1, 0, 0},
      {"$UNITS SI MASS DEG F PSIA J", english, 0, 0, 0, 0, 0, 0},
      {"$UNITS NONSENSE", english, 1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Fresh();
    // Comes after Fresh, which would otherwise set the units back to their defaults.
    UnitSettings = c.before;
    SetText({c.line});
    Read();
    EXPECT_EQ(ErrorNumber, 0);
    const TUnitSettingsRec& u = UnitSettings;
    EXPECT_EQ(u.UnitSystem, c.system);
    EXPECT_EQ(u.MolarBasis, c.molar);
    EXPECT_EQ(u.AbsoluteTemperature, c.absolute);
    EXPECT_EQ(u.PressureUnit, c.pressure);
    EXPECT_EQ(u.AngleRadians, c.radians);
    // The factor has to change together with the flag: 1 for radians, the degrees factor
    // otherwise.
    EXPECT_EQ(u.AngleFactor, c.radians ? 1.0L : kDegreesAngleFactor);
    EXPECT_EQ(u.EnergyKJ, c.kJ);
  }
}

// Adds the property catalogs, which $REFERENCE needs to find a fluid. They are built with
// DefaultFolder pointing to the test's temporary folder and disposed of before the old folder is
// put back.
class ReferenceTest : public DirectivesTest {
 protected:
  void SetUp() override {
    DirectivesTest::SetUp();
    savedDefaultFolder_ = DefaultFolder;
    DefaultFolder = folder_.path();
    BuildPropertyCatalogs();
  }
  void TearDown() override {
    DisposePropertyCatalogs();
    DefaultFolder = savedDefaultFolder_;
    DirectivesTest::TearDown();
  }
  // Only for fluids the catalog holds, since the index from FindFluid is used without a check.
  static uint8_t StateOf(const std::string& fluid) { return FluidTable[static_cast<size_t>(FindFluid(fluid))].ReferenceState; }
  std::string savedDefaultFolder_;
};

TEST_F(ReferenceTest, ReferenceStatesOfTheRealFluids) {
  struct Case {
    const char* line;
    int32_t error;
    const char* param;
    uint8_t state;  // of R134a afterwards
  };
  // Fluids and states are found whatever their case. Each refused line has to leave R134a at
  // rsDefault, the state set before every case. The parameter of error 671 keeps the fluid as
  // written, while error 29 gives it in upper case.
  const Case cases[] = {
      {"$REFERENCE R134a IIR", 0, "", rsIIR},
      {"$REFERENCE r134a nbp", 0, "", rsNBP},
      {"$REFERENCE R134a ASHRAE", 0, "", rsASH},
      {"$REFERENCE R134a DFT", 0, "", rsDefault},
      {"$REFERENCE R134a_mh IIR", 671, "R134a_mh", rsDefault},
      {"$REFERENCE R134a", 673, "$REFERENCE", rsDefault},
      {"$REFERENCE Unobtainium IIR", 29, "UNOBTAINIUM", rsDefault},
      {"$REFERENCE R134a XYZ", 672, "XYZ", rsDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Both the list of states and the fluid's own entry are set back, or the state of one case
    // would carry into the next.
    ReferenceStates.clear();
    FluidTable[static_cast<size_t>(FindFluid("R134a"))].ReferenceState = rsDefault;
    ReadLines({c.line, "x = 1"});
    EXPECT_EQ(ErrorNumber, c.error);
    if (c.error != 0) {
      EXPECT_EQ(MessageParams[1], c.param);
    }
    EXPECT_EQ(StateOf("R134a"), c.state);
  }
}

TEST_F(ReferenceTest, AReferenceTheTextNoLongerHoldsNoLongerApplies) {
  // The first statement of a state is read again with the state in force.
  static int reads = 0;
  // Static, so that the hook below can count without capturing anything. It is set to 0 here as
  // well because a static keeps its value if the test runs again in the same process.
  reads = 0;
  Fresh();
  // Counts the statements that reach this stage and returns false so that they go on as usual. The
  // directive is handled elsewhere, so "x = 1" is the only statement counted and the count equals
  // the number of passes.
  StatementStages[ssDuplicate] = [](std::string&) {
    ++reads;
    return false;
  };
  SetText({"$REFERENCE R134a IIR", "x = 1"});
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(reads, 2) << "two passes";
  ASSERT_EQ(ReferenceStates.size(), 1u);
  EXPECT_EQ(ReferenceStates[0].Fluid, "R134A");
  EXPECT_EQ(ReferenceStates[0].State, rsIIR);

  // The same state again needs one pass.
  reads = 0;
  SetText({"$REFERENCE R134a IIR", "x = 1"});
  // Marks the model as not compiled so that Read does its work again. Fresh is not called between
  // these reads, because the states left by the previous read are what the new text is compared
  // with.
  CompiledCurrent = false;
  Read();
  EXPECT_EQ(reads, 1);

  SetText({"x = 1"});
  CompiledCurrent = false;
  Read();
  // Removing the directive has to undo both of its effects, the entry in the list and the state in
  // the fluid table.
  EXPECT_TRUE(ReferenceStates.empty());
  EXPECT_EQ(StateOf("R134a"), rsDefault);
}

TEST_F(DirectivesTest, ConditionalBlocks) {
  TShownDiagram diagram;
  TFakeTableStore store;
  store.tables[tkParametric] = {"Pump runs"};
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // Each entry is the statement without its blanks, then @ and its line in the whole text
    // counted from 1. Directives and skipped lines count too, so the b = 2 after a three-line
    // block is b=2@4.
    std::vector<std::string> statements;
    // Runs after Fresh, which resets the run number, the units and the min/max flag, and before
    // the read, which evaluates the conditions.
    std::function<void()> setup;
  };
  // English units with the kJ flag also set: the condition 'kJ' must still be false, because the
  // flag counts only when the system is SI.
  auto englishKJ = [] {
    UnitSettings.UnitSystem = 1;
    UnitSettings.EnergyKJ = 1;
  };
  const Case cases[] = {
      {"parametric outside a table run", {"$IF PARAMETRIC", "a = 1", "$ENDIF", "b = 2"}, {"b=2@4"}, [] {}},
      {"ifnot parametric", {"$IFNOT PARAMETRIC", "a = 1", "$ENDIF"}, {"a=1@2"}, [] {}},
      {"parametric in a run",
       {"$IF PARAMETRIC", "a = 1", "$ELSE", "b = 2", "$ENDIF"},
       {"a=1@2"},
       [&store] {
         TableCurrentRun = 2;
         RegisterTableStore(&store);
       }},
      {"parametric of a named table",
       {"$IF PARAMETRIC = 'Pump runs'", "a = 1", "$ENDIF", "$IF PARAMETRIC='Other'", "b = 2", "$ENDIF"},
       {"a=1@2"},
       [&store] {
         TableCurrentRun = 1;
         RegisterTableStore(&store);
       }},
      {"min/max", {"$IF MIN/MAX", "a = 1", "$ELSE", "b = 2", "$ENDIF"}, {"a=1@2"}, [] { MinMaxRunning = true; }},
      {"tablerun 3 in run 3", {"$IF TABLERUN# = 3", "a = 1", "$ENDIF"}, {"a=1@2"}, [] { TableCurrentRun = 3; }},
      {"tablerun 3 in run 2", {"$IF TABLERUN# = 3", "a = 1", "$ENDIF"}, {}, [] { TableCurrentRun = 2; }},
      {"diagram window hidden", {"$IF DIAGRAMWINDOW", "a = 1", "$ELSE", "b = 2", "$ENDIF"}, {"b=2@4"}, [] {}},
      {"diagram window shown",
       {"$IF DIAGRAMW", "a = 1", "$ENDIF"},
       {"a=1@2"},
       [&diagram] { RegisterDiagramInputSource(&diagram); }},
      {"unit system English", {"$IF UNITSYSTEM('Eng')", "a = 1", "$ENDIF"}, {"a=1@2"}, englishKJ},
      {"unit system without quotes", {"$IF UNITSYSTEM(Eng)", "a = 1", "$ENDIF"}, {"a=1@2"}, englishKJ},
      {"kJ is an SI unit", {"$IF UNITSYSTEM('kJ')", "a = 1", "$ENDIF"}, {}, englishKJ},
      {"string variable", {"Fluid$ = 'Water'", "$IF Fluid$ = 'water'", "a = 1", "$ENDIF"}, {"Fluid$='Water'@1", "a=1@3"},
       [this] { UseRealSolver(); }},
      {"string variable ifnot", {"Fluid$ = 'Water'", "$IFNOT Fluid$='water'", "a = 1", "$ENDIF"}, {"Fluid$='Water'@1"},
       [this] { UseRealSolver(); }},
      {"a second else gives the first's result",
       {"$IF MINMAX", "a = 1", "$ELSE", "b = 2", "$ELSE", "c = 3", "$ENDIF"},
       {"b=2@4", "c=3@6"},
       [] {}},
      // Blocks inside blocks: a skipped block skips the blocks inside it whole.
      {"inner block of a skipped block",
       {"$IF MINMAX", "$IFNOT MINMAX", "a = 1", "$ELSE", "b = 2", "$ENDIF", "c = 3", "$ENDIF", "d = 4"},
       {"d=4@9"},
       [] {}},
      {"inner else of an active block",
       {"$IFNOT MINMAX", "$IF MINMAX", "a = 1", "$ELSE", "b = 2", "$ENDIF", "c = 3", "$ELSE", "e = 5", "$ENDIF"},
       {"b=2@5", "c=3@7"},
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Before the setup, so that a case which registers the diagram keeps it and the others see a
    // hidden window.
    RegisterDiagramInputSource(nullptr);
    c.setup();
    SetText(c.lines);
    Read();
    EXPECT_EQ(ErrorNumber, 0);
    EXPECT_EQ(Statements(), c.statements);
    // Every $ENDIF has to take off the entry of its own $IF, also inside a skipped block.
    EXPECT_TRUE(IfStack.empty());
    // The store and the diagram are locals of this test, so no pointer to them may stay registered
    // once it ends.
    RegisterTableStore(nullptr);
    RegisterDiagramInputSource(nullptr);
  }
}

TEST_F(DirectivesTest, ConditionsThatCannotBeEvaluated) {
  ReadLines({"$IF TABLERUN# = 3", "a = 1", "$ENDIF"});
  // The condition is simply false here, but its result depends on the run number, so one compiled
  // model cannot serve all the runs of a table.
  EXPECT_TRUE(RecompileEachRun) << "every run compiles again";

  // The text never gives Fluid$ a value, so there is nothing to compare: error 684, together with
  // a box that has its own help topic.
  ReadLines({"$IF Fluid$ = 'water'", "a = 1", "$ENDIF"});
  EXPECT_EQ(ErrorNumber, 684);
  EXPECT_EQ(MessageParams[1], "FLUID$");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].helpContext, 432);

  Fresh();
  // With the real solver F$ has its value as soon as its line is read, so the missing equals sign
  // is what gets reported.
  UseRealSolver();
  SetText({"F$ = 'x'", "$IF F$ 'x'", "$ENDIF"});
  Read();
  EXPECT_EQ(ErrorNumber, 673);
  EXPECT_EQ(MessageParams[1], "$IF StringVariable$=");

  ReadLines({"$IF UNITSYSTEM('Metric')", "$ENDIF"});
  EXPECT_EQ(ErrorNumber, 681);
  ReadLines({"$IF SOMETHING", "$ENDIF"});
  EXPECT_EQ(ErrorNumber, 681);
  EXPECT_EQ(MessageParams[1], "$IF SOMETHING");

  // The lines of a skipped block are kept for the Formatted Equations window.
  ReadLines({"$IF MINMAX", "a = 1", "$ENDIF"});
  EXPECT_EQ(SkippedLines, std::vector<std::string>{"a = 1"});
  ASSERT_GE(editor_.ranges.size(), 2u);
  // Kind 9 marks a skipped line, whereas a directive gets 8. The $IF line supplies the first
  // range.
  EXPECT_EQ(editor_.ranges[1].kind, 9);
}

TEST_F(DirectivesTest, EndDoLastIsColouredAsADirective) {
  ReadLines({"x = 1", "$DOLAST", "y = x", "$ENDDOLAST"});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(DoLastPresent, true);
  ASSERT_EQ(editor_.ranges.size(), 2u);
  EXPECT_EQ(editor_.ranges[1].kind, 8);
  // 7 characters for "x = 1", 9 for "$DOLAST" and 7 for "y = x", line ends included, make 23. The
  // statement inside the block gets no range of its own.
  EXPECT_EQ(editor_.ranges[1].first, 23);
}

TEST_F(DirectivesTest, ASecondPassCollectsTheDoLastBlockOnce) {
  // As a routine used above its definition does, "z = 2" asks for a second reading.
  Fresh();
  // Raises the error in the first pass only and returns true to say the statement was dealt with.
  // In the second pass it returns false, so "z = 2" is read normally and the error is gone at the
  // end.
  StatementStages[ssDuplicate] = [](std::string& s) {
    if (s != "z = 2" || CompilePass != 1) return false;
    RaiseError(kErrMissingFunction);
    return true;
  };
  SetText({"x = 1", "$DOLAST", "y = x", "$ENDDOLAST", "z = 2"});
  Read();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Statements(), std::vector<std::string>{"y=x@1"}) << "the block is read once after the solution";
}

TEST_F(DirectivesTest, ADoLastBlockMayOpenAndCloseWithinALine) {
  // The statement after the directive was taken again and again.
  ReadLines({"x = 1", "$DOLAST; y = x; w = 2*x", "$ENDDOLAST; z = 3"});
  EXPECT_EQ(ErrorNumber, 0);
  // The numbers count the statements of the block, not the lines of the text: both stand on the
  // second line but come out as 1 and 2. z = 3 follows $ENDDOLAST and is not part of the block.
  EXPECT_EQ(Statements(), (std::vector<std::string>{"y=x@1", "w=2*x@2"}));
}

// The export file of the Part: a text lookup file with its header.
TEST_F(DirectivesTest, ExportWritesATextLookupFileByteForByte) {
  // The second number of the header is minus the number of columns, here -3. Each column then has
  // a line with its display format and name: A3 is the automatic format with 3 digits that
  // UseRealSolver sets. The values themselves ignore that format and are written with eight
  // decimals.
  SolveLines({"$EXPORT results.txt X[1..3]", "X[1] = 1", "X[2] = 2.5", "X[3] = -3"});
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(FileText("results.txt"),
            "-1 -3\r\nA3 X[1]\r\nA3 X[2]\r\nA3 X[3]\r\n1.00000000E+00,2.50000000E+00,-3.00000000E+00\r\n");
  EXPECT_TRUE(SolutionValid);
}

// Calls ExportValues directly on variables given fixed values, so neither the reader nor the
// solver takes part.
TEST_F(DirectivesTest, ExportCases) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;  // export lines
    // The run passed to ExportValues: 0 for a single solve, otherwise a run of a table that goes
    // from 1 to 10.
    int32_t run;
    const char* clipboardBefore;
    int32_t error;
    const char* file;      // the file's name, or CLIPBOARD
    const char* expected;  // what it holds afterwards
  };
  // In run 3 the file already holds the line of run 1, so A adds a second line. A /T line writes
  // only in the last run: in run 3 it is passed over and just B is added, and in run 10 it
  // replaces the old line instead of adding to it. A variable without a value is written as -999,
  // and clipboard text gets no line end after it.
  const Case cases[] = {
      {"csv after a single solve", {"results.csv A B"}, 0, "", 0, "results.csv",
       "1.00000000E+00,2.00000000E+00\r\n"},
      {"csv replaced", {"results.csv A", "results.csv B"}, 0, "", 0, "results.csv", "2.00000000E+00\r\n"},
      {"csv appended", {"results.csv A", "/A results.csv B"}, 0, "", 0, "results.csv",
       "1.00000000E+00\r\n2.00000000E+00\r\n"},
      // /A belongs to its own line: the line after it starts the file anew.
      {"append does not leak", {"/A results.csv A", "results.csv B"}, 0, "", 0, "results.csv", "2.00000000E+00\r\n"},
      {"quoted name with a blank", {"'my results.csv' A"}, 0, "", 0, "my results.csv", "1.00000000E+00\r\n"},
      {"file named by a string variable", {"F$ A"}, 0, "", 0, "out.csv", "1.00000000E+00\r\n"},
      {"range and string and no value", {"results.csv S$ C[1..2] N"}, 0, "", 0, "results.csv",
       "'pump',3.00000000E+00,4.00000000E+00,-9.99000000E+02\r\n"},
      {"units in the header", {"results.txt U"}, 0, "", 0, "results.txt",
       "-1 -1\r\nF2 U [m/s]\r\n5.00000000E-01\r\n"},
      {"clipboard", {"CLIPBOARD A B"}, 0, "old text", 0, "CLIPBOARD", "1.00000000E+00,2.00000000E+00"},
      {"clipboard appended", {"/A clipboard A"}, 0, "old text", 0, "CLIPBOARD", "old text\r\n1.00000000E+00"},
      {"clipboard appended when empty", {"/A CLIPBOARD A"}, 0, "", 0, "CLIPBOARD", "1.00000000E+00"},
      {"later run appends", {"results.csv A"}, 3, "", 0, "results.csv", "1.00000000E+00\r\n1.00000000E+00\r\n"},
      {"once line before the last run", {"/T results.csv A", "results.csv B"}, 3, "", 0, "results.csv",
       "1.00000000E+00\r\n2.00000000E+00\r\n"},
      {"once line at the last run", {"/T results.csv A"}, 10, "", 0, "results.csv", "1.00000000E+00\r\n"},
      {"a path is no switch", {folder_ / "results.csv" + " A"}, 0, "", 0, "results.csv", "1.00000000E+00\r\n"},
      {"wrong extension", {"results.xls A"}, 0, "", 565, "", ""},
      {"unknown variable", {"results.csv A Q"}, 0, "", 564, "", ""},
      {"missing string variable", {"G$ A"}, 0, "", 566, "", ""},
      {"four dimensions", {"results.csv D[1..2,1,1,1]"}, 0, "", 266, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Fixed("A", 1);
    Fixed("B", 2);
    Fixed("C[1]", 3);
    Fixed("C[2]", 4);
    // Added without a value, for the case of a variable that has none.
    Add("N");
    main_->Var(Fixed("S$", StoreStringValue("pump"))).IsString = 1;
    main_->Var(Fixed("F$", StoreStringValue("out.csv"))).IsString = 1;
    const int32_t u = Fixed("U", 0.5);
    main_->Var(u).Units = "m/s";
    // Appears as F2 in the header, while the value is still written as 5.00000000E-01.
    main_->Var(u).DisplayFormat = {fkFixed, 2};
    platform().clipboard = c.clipboardBefore;
    // Several cases share this name, and a file left by one of them would change what an appending
    // case gives.
    std::remove((folder_ / "results.csv").c_str());
    // Runs 1 to 10: the file of the runs before holds the first run's line.
    TableFirstRun = c.run > 0 ? 1 : 0;
    TableLastRun = c.run > 0 ? 10 : 0;
    if (c.run > 1) Write("results.csv", "1.00000000E+00\r\n");
    ExportLines = c.lines;
    ExportValues(c.run);
    EXPECT_EQ(ErrorNumber, c.error);
    // The cases that expect an error name no file to compare.
    if (c.error != 0) continue;
    if (std::string(c.file) == "CLIPBOARD") {
      EXPECT_EQ(platform().clipboard, c.expected);
    } else {
      EXPECT_EQ(FileText(c.file), c.expected);
    }
  }
}

TEST_F(DirectivesTest, TableRunsGiveOneLineEachOrOneAtTheEnd) {
  Fresh();
  Fixed("A", 7);
  ExportLines = {"every.csv A", "/T once.csv A"};
  // The first run starts a file anew and the last run writes the /T lines, so both limits have to
  // be set before the loop.
  TableFirstRun = 1;
  TableLastRun = 10;
  for (int32_t run = 1; run <= 10; ++run) {
    TableCurrentRun = run;
    ExportValues(run);
    ASSERT_EQ(ErrorNumber, 0);
  }
  std::string line = "7.00000000E+00\r\n", ten;
  for (int k = 0; k < 10; ++k) ten += line;
  EXPECT_EQ(FileText("every.csv"), ten);
  EXPECT_EQ(FileText("once.csv"), line);

  // Runs taken from 10 down to 1 start the file at run 10 and end the /T line at run 1.
  TableFirstRun = 10;
  TableLastRun = 1;
  for (int32_t run = 10; run >= 1; --run) {
    TableCurrentRun = run;
    ExportValues(run);
  }
  TableCurrentRun = 0;
  // Ten lines and not twenty: run 10 is now the first run and replaced the file left by the upward
  // runs.
  EXPECT_EQ(FileText("every.csv"), ten);
  EXPECT_EQ(FileText("once.csv"), line);
}

TEST_F(DirectivesTest, ExportWithTheDecimalComma) {
  InitCharacterTables(',');
  Fresh();
  Fixed("A", 1.5);
  Fixed("B", -2);
  ExportLines = {"results.csv A B"};
  ExportValues(0);
  // With the comma used inside the numbers, the values are separated by a semicolon.
  EXPECT_EQ(FileText("results.csv"), "1,50000000E+00;-2,00000000E+00\r\n");
}

TEST_F(DirectivesTest, AFailedWriteKeepsTheOldFileAndIsReported) {
  Fresh();
  Fixed("A", 1);
  Write("results.csv", "kept\r\n");
  ExportLines = {"results.csv A"};
  // Makes the write fail as if the disk were full. The old file has to survive this, although
  // without /A it was about to be replaced.
  SimulatedWriteErrno = ENOSPC;
  ExportValues(0);
  EXPECT_EQ(ErrorNumber, kErrCancelled) << "reported, and the command ends";
  EXPECT_EQ(FileText("results.csv"), "kept\r\n");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].text.find("101"), std::string::npos) << shown()[0].text;

  // Error and boxes are cleared by hand because Fresh would also remove the variable A, which is
  // still needed.
  ClearError();
  platform().shown.clear();
  ExportLines = {"/A results.csv A"};
  SimulatedWriteErrno = EACCES;
  ExportValues(0);
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_EQ(FileText("results.csv"), "kept\r\n");
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{GetMessageText(388)});
  // The setting is global and would otherwise make writes in later tests fail.
  SimulatedWriteErrno = 0;
}

TEST_F(DirectivesTest, AnExportErrorAfterTheSolveIsShownAndEndsTheCommand) {
  SolveLines({"$EXPORT results.xls A", "A = 1"});
  EXPECT_EQ(ErrorNumber, 565) << "unattended: left for the caller";
  EXPECT_FALSE(CompiledCurrent);

  Fresh();
  UseRealSolver();
  // The same model with boxes allowed: the text of error 565 is now shown, and kErrCancelled is
  // left in its place. Either way the model does not count as compiled.
  BatchMode = false;
  SetText({"$EXPORT results.xls A", "A = 1"});
  CompileOnlyMode = false;
  CompileEquations(false, false);
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{GetMessageText(565)});
  EXPECT_FALSE(CompiledCurrent);
}

TEST_F(DirectivesTest, ImportReadsValuesInOrder) {
  Write("data.txt", "1.5 2\r\n-3E2\r\n");
  Write("empty.txt", "");
  Write("bad.txt", "1.5x\r\n");
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* clipboard;
    int32_t error;
    std::vector<std::pair<const char*, Extended>> values;
  };
  // Values are taken in order without regard to lines: from data.txt X and Y get 1.5 and 2, and Z
  // gets -300 from the second line. Blanks, tabs, commas and line ends all separate values, as the
  // five from the clipboard show. Having no text on the clipboard is error 653; a file with too
  // few values is error 654.
  const Case cases[] = {
      {"file", {"$IMPORT data.txt X Y, Z"}, "", 0, {{"X", 1.5L}, {"Y", 2}, {"Z", -300}}},
      {"quoted name", {"$IMPORT 'data.txt' X"}, "", 0, {{"X", 1.5L}}},
      {"clipboard", {"$IMPORT CLIPBOARD A B C[1..3]"}, "1 2\r\n3\t4,5\r\n", 0,
       {{"A", 1}, {"B", 2}, {"C[1]", 3}, {"C[2]", 4}, {"C[3]", 5}}},
      {"missing file", {"$IMPORT nothing.txt X"}, "", 374, {}},
      {"empty file", {"$IMPORT empty.txt X"}, "", 654, {}},
      {"past the end", {"$IMPORT data.txt A B C D"}, "", 654, {}},
      {"empty clipboard", {"$IMPORT CLIPBOARD A"}, "", 653, {}},
      // While the model is only checked, the end of the clipboard's data ends the check quietly.
      {"clipboard used up", {"$IMPORT CLIPBOARD A B"}, "1", kErrCancelled, {}},
      {"string variable not defined", {"$IMPORT F$ X"}, "", 566, {}},
      {"a word that is no number", {"$IMPORT bad.txt X"}, "", 370, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    platform().clipboard = c.clipboard;
    SetText(c.lines);
    Read();
    EXPECT_EQ(ErrorNumber, c.error);
    for (const auto& [name, value] : c.values) {
      SCOPED_TRACE(name);
      // Ends the whole test if the variable was not created, since the lines below need it to
      // exist.
      ASSERT_GT(VariableNumber(name), 0);
      EXPECT_EQ(Variable(name).Value, value);
      EXPECT_EQ(Variable(name).Status, -1) << "fixed";
    }
  }
  Fresh();
  // The file name has to be known when the second line is read, so F$ must be solved as soon as
  // its own line is.
  UseRealSolver();
  SetText({"F$ = 'data.txt'", "$IMPORT F$ X"});
  Read();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Variable("X").Value, 1.5L);
  Fresh();
  platform().clipboard = "1";
  SetText({"$IMPORT CLIPBOARD A B"});
  // The same short clipboard as in the table above, but with a real solve to follow: now the
  // missing value is reported as error 654.
  CompileOnlyMode = false;
  CompileEquations(false, false);
  EXPECT_EQ(ErrorNumber, 654);
  EXPECT_EQ(MessageParams[1], "Clipboard");

  ReadLines({"$IMPORT bad.txt X"});
  // The position within the word where the number breaks off: the x is character 4 of 1.5x.
  EXPECT_EQ(MessageParams[1], "4");
  EXPECT_EQ(MessageParams[2], "1.5x");
  EXPECT_EQ(MessageParams[3], "bad.txt");
  ReadLines({"$IMPORT empty.txt X"});
  EXPECT_EQ(MessageParams[1], "empty.txt");
}

TEST_F(DirectivesTest, ImportedVariablesCountAsKnown) {
  Write("data.txt", "4 'pump'\r\n");
  ReadLines({"$IMPORT data.txt X N$", "y = X + 1"});
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Variable("X").Value, 4);
  // A string variable's value is the number of a stored string, so the text has to be fetched
  // through GetStringValue. The quotes in the file are not part of it.
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(Variable("N$").Value)), "pump");
  // X and N$ got their values from the file, which leaves y as the one unknown.
  EXPECT_EQ(main_->UnknownCount, 1) << "only y is to be solved for";
}

TEST_F(DirectivesTest, ArrayRangeItems) {
  Fresh();
  Fixed("n", 3);
  struct Case {
    const char* item;
    int32_t error;
    std::vector<std::string> names;
  };
  // The last index runs fastest: X[1..2,1..2] gives X[1,1], X[1,2], X[2,1], X[2,2]. A bound may be
  // a variable with a value, as n = 3 here, but m has none and gives error 265. A range running
  // downwards is empty without an error, while a negative bound is refused.
  const Case cases[] = {
      {"X[1..3]", 0, {"X[1]", "X[2]", "X[3]"}},
      {"X[1..2,5]", 0, {"X[1,5]", "X[2,5]"}},
      {"X[1..2,1..2]", 0, {"X[1,1]", "X[1,2]", "X[2,1]", "X[2,2]"}},
      {"X[2..n]", 0, {"X[2]", "X[3]"}},
      {"X[3..1]", 0, {}},
      {"X[1..m]", 265, {}},
      {"X[1..20000]", 265, {}},  // more elements than a unit holds variables
      {"X[1..-2]", 265, {}},
      {"X[1..2,1,1,1]", 266, {}},
      {"X1..3", 3, {}},
      {"Y", 0, {"Y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // Only the error is reset between cases, because Fresh would remove n.
    ClearError();
    EXPECT_EQ(ItemNames(c.item), c.names);
    EXPECT_EQ(ErrorNumber, c.error);
  }
  ClearError();
  // A comma inside brackets does not separate items, so the result is the blank at position 7.
  // Without a separator the result is one past the end, 2 for "X".
  EXPECT_EQ(FindItemSeparator("X[1,2] Y"), 7);
  EXPECT_EQ(FindItemSeparator("X,Y"), 2);
  EXPECT_EQ(FindItemSeparator("X"), 2);
  int32_t dims = 0;
  std::vector<int32_t> low, high;
  // The text passed in begins after the opening bracket. It holds indices but no "..", hence the
  // error.
  ParseArrayRange("1,2]", dims, low, high);
  EXPECT_EQ(ErrorNumber, 3) << "no range";
}

TEST_F(DirectivesTest, SaveLookupRecordsItsRequests) {
  TFakeTableStore store;
  store.AddLookup("Lookup 1");
  struct Case {
    const char* line;
    int32_t error;
    const char* file;
    int32_t table;  // 1: minus the number of T$
  };
  // Reading only records the request. A missing extension becomes .LKT, so 'out' gives out.LKT. A
  // question mark is kept with the number of its line, "?1" here, and a string variable is kept by
  // name, so both can be settled when the table is saved. Table names match whatever their case.
  const Case cases[] = {
      {"$SAVELOOKUP 'Lookup 1' 'out.lkt'", 0, "out.lkt", 0},
      {"$SAVELOOKUP 'lookup 1' 'out'", 0, "out.LKT", 0},
      {"$SAVELOOKUP '' ?", 0, "?1", 0},
      {"$SAVELOOKUP T$ 'out.csv'", 0, "out.csv", 1},
      {"$SAVELOOKUP 'Lookup 1' Name$", 0, "Name$", 0},
      {"$SAVELOOKUP 'Lookup 1' 'out.dat'", 645, "", 0},
      {"$SAVELOOKUP 'Lookup 1' result", 649, "", 0},
      {"$SAVELOOKUP 'Lookup 1' ''", 647, "", 0},
      {"$SAVELOOKUP 'Lookup 2' 'out.lkt'", 643, "", 0},
      {"$SAVELOOKUP 'Lookup 1", 647, "", 0},
      {"$SAVELOOKUP", 647, "", 0},
      {"$SAVELOOKUP table 'out.lkt'", 648, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Fresh();
    RegisterTableStore(&store);
    SetText({c.line});
    Read();
    EXPECT_EQ(ErrorNumber, c.error);
    if (c.error != 0) continue;
    EXPECT_TRUE(SaveLookupPending);
    ASSERT_EQ(SaveLookupRequests.size(), 1u);
    EXPECT_EQ(SaveLookupRequests[0].File, c.file);
    // 0 is the index of the first Lookup table. A negative number points to the string variable
    // that will hold the table's name.
    EXPECT_EQ(SaveLookupRequests[0].Table, c.table ? -VariableNumber("T$") : 0);
  }
  // An empty name is the only table only when there is one.
  store.AddLookup("Lookup 2");
  Fresh();
  RegisterTableStore(&store);
  SetText({"$SAVELOOKUP '' ?"});
  Read();
  EXPECT_EQ(ErrorNumber, 643);
}

TEST_F(DirectivesTest, SaveLookupTablesAfterTheSolve) {
  TFakeTableStore store;
  store.AddLookup("Lookup 1", "/data/Pump.lkt");
  store.AddLookup("Lookup 2");
  Fresh();
  RegisterTableStore(&store);
  const int32_t t = Fixed("T$", StoreStringValue("Lookup 2"));
  main_->Var(t).IsString = 1;
  editor_.SetText("x = 1\r\n$SAVELOOKUP 'Lookup 1' ?\r\n");
  static std::vector<std::string> asked;
  asked.clear();
  DirectiveLinks.chooseFile = [](const TFileDialogRequest& r, std::string& chosen) {
    asked.push_back(r.Title);
    chosen = "Saved.lkt";
    return true;
  };
  SaveLookupPending = true;
  // The second request finds its table through the text of T$, "Lookup 2". The last two expected
  // saves name different tables, so each table also has to be shown before it is saved.
  SaveLookupRequests = {{"pump.LKT", 0}, {"other.csv", -t}, {"?2", 0}};
  SaveLookupTables();
  EXPECT_EQ(ErrorNumber, 0);
  // Saved under its own name, a table goes back to the file it came from.
  EXPECT_EQ(store.calls, (std::vector<std::string>{"save Lookup 1 /data/Pump.lkt", "save Lookup 2 other.csv",
                                                   "save Lookup 1 Saved.lkt"}));
  EXPECT_EQ(asked, std::vector<std::string>{"Save Lookup File"});
  // The chosen name takes the place of the question mark in the text, in quotes. LineText counts
  // from 0, so this is the second line.
  EXPECT_EQ(editor_.LineText(1), "$SAVELOOKUP 'Lookup 1' 'Saved.lkt'");

  // Without a Lookup table nothing is saved.
  store.calls.clear();
  RegisterTableStore(nullptr);
  SaveLookupTables();
  EXPECT_TRUE(store.calls.empty());
}

TEST_F(DirectivesTest, OpenLookupLoadsAFileOnceAndNamesItsTable) {
  Write("mydata.lkt", "lookup");
  TFakeTableStore store;
  Fresh();
  RegisterTableStore(&store);
  SetText({"$OPENLOOKUP mydata.lkt Name$"});
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(store.calls, std::vector<std::string>{"open mydata.lkt"});
  // The variable gets the name of the table, which the fake store makes from the file name in
  // upper case, and not the path.
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(Variable("Name$").Value)), "MYDATA.LKT");
  EXPECT_EQ(Variable("Name$").Status, -1);

  // Unchanged, the file is not read again; with another table shown it is found by its file.
  store.AddLookup("Other");
  // With "Other" in front, the current table's name no longer leads to the file, so the table has
  // to be recognised by its source.
  store.shown = 1;
  CompiledCurrent = false;
  Read();
  EXPECT_EQ(store.calls, std::vector<std::string>{"open mydata.lkt"});
  // A changed file is read anew.
  store.dates[0] = 1;
  CompiledCurrent = false;
  Read();
  EXPECT_EQ(store.calls, (std::vector<std::string>{"open mydata.lkt", "delete 0", "open mydata.lkt"}));
}

TEST_F(DirectivesTest, OpenLookupAsksForAFileOnce) {
  Write("chosen.lkt", "lookup");
  TFakeTableStore store;
  static int asked = 0;
  asked = 0;
  Fresh();
  RegisterTableStore(&store);
  // Plays the part of the user's dialog: it counts the calls and returns a bare name, which is
  // found because the test runs in its own folder.
  DirectiveLinks.chooseFile = [](const TFileDialogRequest& r, std::string& chosen) {
    ++asked;
    EXPECT_EQ(r.Title, "Open Lookup File");
    chosen = "chosen.lkt";
    return true;
  };
  SetText({"x = 1", "$OPENLOOKUP ? T$", "y = 2"});
  Read();
  ASSERT_EQ(ErrorNumber, 0);
  // The name replaces the question mark in the text itself, and the double blank before T$ is part
  // of the result.
  EXPECT_EQ(editor_.LineText(1), "$OPENLOOKUP chosen.lkt  T$");
  EXPECT_EQ(Statements(), (std::vector<std::string>{"x=1@1", "y=2@3"})) << "the read goes on in the changed text";
  CompiledCurrent = false;
  Read();
  // The second read finds a file name where the question mark was, so the dialog does not come up
  // again.
  EXPECT_EQ(asked, 1);

  DirectiveLinks.chooseFile = nullptr;
  ReadLines({"$OPENLOOKUP ?"});
  EXPECT_EQ(ErrorNumber, kErrCancelled) << "no dialog: cancelled";
}

TEST_F(DirectivesTest, OpenLookupWithoutATableStoreIsNoSilentSuccess) {
  Write("mydata.lkt", "lookup");
  ReadLines({"$OPENLOOKUP mydata.lkt"});
  // The file does exist; what is lacking is a store to load it into, and that has to end in an
  // error of its own.
  EXPECT_EQ(ErrorNumber, 786);
  EXPECT_EQ(MessageParams[1], "mydata.lkt");
  // A missing file is offered for browsing; No ends the read.
  platform().answers = {mrNo};
  ReadLines({"$OPENLOOKUP missing.lkt"});
  EXPECT_EQ(ErrorNumber, kErrCancelled);
  EXPECT_EQ(ShownTexts(), std::vector<std::string>{"File missing.lkt was not found.  Do you want to browse to locate this file?"});
}

}  // namespace
}  // namespace ombrel

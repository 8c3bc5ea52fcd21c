// The main tool bar headless: its buttons and hints in order, where each
// click goes, the buttons with rules of their own, the start states and what
// the idle pass and the menus change.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "core/TableStoreLink.h"
#include "core/WindowLinks.h"
#include "compiler/CompileDriver.h"
#include "equations/EquationWindow.h"
#include "plots/PlotRecords.h"
#include "shell/MainWindow.h"
#include "shell/MenuStates.h"
#include "shell/ToolbarCommands.h"
#include "support/FakeFrame.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

// Drives the main tool bar's state object without drawing any buttons. Two hooks stand for the
// frame: one says whether a menu command exists, the other records the commands run. Clicks are
// judged by that record, by the windows the fake frame focused, or by the diagram hooks. The
// start, idle and menu passes return the indexes of the buttons they changed, and the tests
// compare those as names. Tables, plots, MenuWindowLinks and DistributableMode are global, so
// TearDown clears them.
class ToolbarTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    RegisterEquationsEditor(nullptr);
    RegisterChildWindows(&frame);
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    frame.exists = {cwEquations, cwSolution, cwResiduals, cwPlot, cwDiagram};
    // Looks in missing at the time of the call, so a test can take a command away or give it back
    // later.
    bar.hasCommand = [this](const std::string& name) { return !missing.count(name); };
    bar.runCommand = [this](const std::string& name) { ran.push_back(name); };
    // Must follow the hooks, since it works out from hasCommand which buttons have a command
    // behind them.
    bar.RefreshBuilt();
  }
  void TearDown() override {
    // Tests put lambdas here that refer to their own local variables, so they must not outlive the
    // test.
    MenuWindowLinks = TMenuWindowLinks();
    PlotList.clear();
    // Walks the table kinds by number, so it relies on tkParametric to tkIntegral covering the
    // kinds the tests create.
    for (int32_t kind = tkParametric; kind <= tkIntegral; ++kind) DisposeAll(kind);
    RegisterChildWindows(nullptr);
    DistributableMode = false;
    MemoryEditor().SetText("");
    StartedEngineTest::TearDown();
  }
  // A table of `kind` and its window in the frame.
  void MakeTable(int32_t kind) {
    // A parametric table's columns belong to variables. The model is compiled first so that a and
    // b exist, and the main unit is made current before they are looked up.
    if (kind == tkParametric) {
      MemoryEditor().SetText("a = 1\r\nb = 2\r\n");
      EnsureCompiled(false);
      CurrentProgramUnit = MainProgramUnit();
      // Entry 0 is a filler: columns count from 1, so column 1 is a and column 2 is b.
      ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("a")), static_cast<int16_t>(FindVariable("b"))};
    }
    ASSERT_NE(SetUpTable(kind, 2, 2), nullptr);
    // The table alone is not enough; the frame must also report its window as existing.
    frame.exists.insert(TableKindToWindowKind(kind));
  }
  // Turns indexes into button names and sorts them, so a comparison does not depend on the order
  // in which a pass reports its changes. Each index must be valid for SpeedbarButtons().
  std::vector<std::string> Names(const std::vector<int32_t>& changed) {
    std::vector<std::string> names;
    for (int32_t i : changed) names.push_back(SpeedbarButtons()[static_cast<size_t>(i)].Name);
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempFolder folder;
  testing::FakeFrame frame;
  TKUV_D main;
  TSpeedbarState bar;
  std::set<std::string> missing;
  std::vector<std::string> ran;
};

TEST(SpeedbarButtons, HintsInOrderWithTheirDividers) {
  // "|" a divider.
  const std::vector<std::string> expected = {
      "Open", "Save file", "Print", "|", "Cut", "Copy", "Paste", "|", "Variable Info", "Function Info", "Unit System",
      "|", "Check Equations", "Solve", "Solve Table", "Min/Max", "Update Guesses", "|", "New Parametric Table", "|",
      "New Plot Window", "Overlay Plot", "Show/Hide Tool Bar", "Property Plot", "|", "Equations Window",
      "Formatted Equations", "Solution Window", "Residuals Window", "Arrays Table", "Parametric Table",
      "Integral Table", "Plot Window", "Lookup Tables", "Diagram Window", "Report Window", "|", "Help Index"};
  std::vector<std::string> hints;
  // A divider is an entry with an empty name, so the first character decides whether to list its
  // hint or a bar.
  for (const TSpeedButtonRec& b : SpeedbarButtons()) hints.push_back(*b.Name ? b.Hint : "|");
  EXPECT_EQ(hints, expected);
}

// Each click must run exactly one command, so the whole record is compared and cleared between
// buttons.
TEST_F(ToolbarTest, EachPlainButtonRunsItsMenuCommand) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"OpenButton", "Open1"}, {"SaveButton1", "Save1"}, {"Printbutton1", "Print1"}, {"Cutbutton1", "Cut1"},
      {"CopyButton1", "Copy1"}, {"PasteButton1", "Paste1"}, {"VariableInfo1", "VariableInformation1"},
      {"FunctionInfo", "FunctionInfo1"}, {"UnitSystemButton1", "UnitSystem1"}, {"CheckButton1", "CheckFormat1"},
      {"SolveButton1", "Solve1"}, {"SolveTableButton1", "SolveTable1"}, {"MinMaxButton1", "MinMax1"},
      {"UpdateGuessesButton1", "UpdateGuesses1"}, {"NewTableButton1", "NewParametricTable1"},
      {"NewPlotButton1", "XYPlot1"}, {"OverlayPlotButton1", "OverlayPlot1"}, {"AddPlotTextButton1", "ShowToolBar1"},
      {"PropertyPlotButton1", "PropertyPlot1"}, {"EqnWindowButton1", "Equations1"},
      {"FmtEqnsWindowButton1", "FormattedEquations1"}, {"SolnWindowButton1", "Solution1"},
      {"ResButton", "Residuals1"}, {"ReportButton", "ReportWindow1"}, {"HelpButton1", "HelpIndex1"}};
  for (const auto& [button, command] : cases) {
    ran.clear();
    bar.Click(button);
    EXPECT_EQ(ran, std::vector<std::string>{command}) << button;
  }
  // A command the frame lacks is never run, and its button stays off.
  missing = {"ReportWindow1"};
  // Taking the command away is not seen by the button until the bar is refreshed.
  bar.RefreshBuilt();
  ran.clear();
  bar.Click("ReportButton");
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(bar.Enabled("ReportButton"));
}

// Two patterns meet here. Arrays and Integral do nothing without a table and run their window's
// command with one. Lookup and Parametric run the command for a new table when there is none, and
// otherwise focus the window themselves, running no command.
TEST_F(ToolbarTest, TableButtonsActOnTheirWindowOrMakeOne) {
  struct Case {
    const char* button;
    int32_t kind;
    std::vector<std::string> ranWithout;  // no table of that kind
    std::vector<std::string> ranWith;
    // Zero means that the button focuses nothing.
    int32_t focusedWith;  // the window brought to the front by the button itself
  };
  const std::vector<Case> cases = {
      {"ArraysButton", tkArrays, {}, {"Arrays1"}, 0},
      {"IntegralButton", tkIntegral, {}, {"IntegralTables1"}, 0},
      {"LookupButton", tkLookup, {"NewLookupTable1"}, {}, cwLookup},
      {"ParametricWindowButton1", tkParametric, {"NewParametricTable1"}, {}, cwParametric},
  };
  for (const Case& c : cases) {
    ran.clear();
    frame.focused.clear();
    bar.Click(c.button);
    EXPECT_EQ(ran, c.ranWithout) << c.button;
    EXPECT_TRUE(frame.focused.empty()) << c.button;
    // The same button is clicked before and after this, so the table is all that differs between
    // the two results.
    MakeTable(c.kind);
    ran.clear();
    bar.Click(c.button);
    EXPECT_EQ(ran, c.ranWith) << c.button;
    EXPECT_EQ(frame.focused, c.focusedWith ? std::vector<int32_t>{c.focusedWith} : std::vector<int32_t>{})
        << c.button;
  }
}

TEST_F(ToolbarTest, PlotWindowButtonNeedsAPlot) {
  bar.Click("PlotWindowButton");
  EXPECT_TRUE(frame.focused.empty());
  // One plot in the list is enough, even with default contents; the window then comes to the front
  // without a menu command.
  PlotList.push_back(std::make_unique<TPlotRec>());
  bar.Click("PlotWindowButton");
  EXPECT_EQ(frame.focused, std::vector<int32_t>{cwPlot});
  EXPECT_TRUE(ran.empty());
}

// Two clicks with the diagram in front give two toggles. In a distributable program the third
// click neither toggles nor shows the window, so the counts stay at 2 and 0.
TEST_F(ToolbarTest, DiagramButtonTogglesItsModeWhenInFrontExceptInADistributableProgram) {
  bool inFront = true;
  int toggles = 0, shows = 0;
  MenuWindowLinks.diagramInFront = [&](int32_t tag) { return tag == 0 && inFront; };
  // Adds 1 only when the tag is 0, so a call for another diagram would not be counted.
  MenuWindowLinks.toggleDiagramToolBar = [&](int32_t tag) { toggles += tag == 0; };
  MenuWindowLinks.showDiagram = [&](int32_t tag) { shows += tag == 0; };
  bar.Click("DiagramWindowButton1");
  bar.Click("DiagramWindowButton1");
  EXPECT_EQ(toggles, 2);
  DistributableMode = true;
  bar.Click("DiagramWindowButton1");
  EXPECT_EQ(toggles, 2);
  EXPECT_EQ(shows, 0);
}

// New text and a cleared CompiledCurrent force the click to compile. SolutionValid must come out
// as it went in, true in the first round and false in the second, and the editor must have nothing
// to undo.
TEST_F(ToolbarTest, DiagramButtonFromAnotherWindowCompilesAndKeepsSolved) {
  int shows = 0;
  MenuWindowLinks.diagramInFront = [](int32_t) { return false; };
  MenuWindowLinks.showDiagram = [&](int32_t tag) { shows += tag == 0; };
  for (bool solved : {true, false}) {
    MemoryEditor().SetText(solved ? "x = 2\r\ny = x + 1\r\n" : "z = 3\r\n");
    CompiledCurrent = false;
    SolutionValid = solved;
    bar.Click("DiagramWindowButton1");
    EXPECT_TRUE(CompiledCurrent) << solved;
    EXPECT_EQ(SolutionValid, solved);
    EXPECT_FALSE(MemoryEditor().CanUndo());
  }
  // One show for each round of the loop.
  EXPECT_EQ(shows, 2);
}

// No showDiagram hook is set here. In front, the click goes to the toggle hook with tag 0; from
// another window there is nothing to show it with, so the menu command DiagramWindow1 runs.
TEST_F(ToolbarTest, DiagramButtonFallsBackToTheMenusLinksThenItsCommand) {
  std::vector<int32_t> toggled;
  bool inFront = true;
  MenuWindowLinks.diagramInFront = [&](int32_t tag) { return inFront && tag == 0; };
  MenuWindowLinks.toggleDiagramToolBar = [&](int32_t tag) { toggled.push_back(tag); };
  bar.Click("DiagramWindowButton1");
  EXPECT_EQ(toggled, std::vector<int32_t>{0});
  inFront = false;
  bar.Click("DiagramWindowButton1");
  EXPECT_EQ(ran, std::vector<std::string>{"DiagramWindow1"});
}

// The limit is 700: a width of 699 hides the three buttons and 700 shows them again. Both calls
// report the same three as changed, and repeating 700 reports none.
TEST_F(ToolbarTest, NarrowScreensHideThreeButtons) {
  const std::vector<std::string> three = {"ArraysButton", "IntegralButton", "PlotWindowButton"};
  EXPECT_EQ(Names(bar.ApplyStart(699, false)), three);
  for (const std::string& name : three) EXPECT_FALSE(bar.Visible(name)) << name;
  EXPECT_TRUE(bar.Visible("LookupButton"));
  EXPECT_EQ(Names(bar.ApplyStart(700, false)), three);
  for (const std::string& name : three) EXPECT_TRUE(bar.Visible(name)) << name;
  EXPECT_TRUE(bar.ApplyStart(700, false).empty());
}

TEST_F(ToolbarTest, DistributableProgramStartsWithThreeButtonsOff) {
  EXPECT_EQ(Names(bar.ApplyStart(1024, true)),
            (std::vector<std::string>{"NewTableButton1", "ReportButton", "UnitSystemButton1"}));
  // No idle pass brings them back.
  TIdleInput in;
  // The pass runs as if the Equations window were in front, where Solve is on. Save is off as
  // well, though the start did not list it among its changes.
  in.FrontTag = cwEquations;
  in.Distributable = true;
  bar.ApplyIdle(IdleRules(in), cwEquations, true);
  for (const char* name : {"NewTableButton1", "ReportButton", "UnitSystemButton1", "SaveButton1"})
    EXPECT_FALSE(bar.Enabled(name)) << name;
  EXPECT_TRUE(bar.Enabled("SolveButton1"));
}

// Each pass is compared with the last state, so only differences are returned. Saved turns Save
// off, the same input again gives an empty list, and an edit brings back that one button.
TEST_F(ToolbarTest, IdlePassChangesOnlyWhatChanged) {
  TIdleInput in;
  in.FrontTag = cwEquations;
  in.ModelSaved = true;
  bar.ApplyIdle(IdleRules(in), cwEquations, false);
  EXPECT_FALSE(bar.Enabled("SaveButton1"));
  EXPECT_TRUE(bar.ApplyIdle(IdleRules(in), cwEquations, false).empty()) << "an unchanged pass touches nothing";
  in.ModelSaved = false;  // an edit
  EXPECT_EQ(Names(bar.ApplyIdle(IdleRules(in), cwEquations, false)), std::vector<std::string>{"SaveButton1"});
  EXPECT_TRUE(bar.Enabled("SaveButton1"));

  // The unit button changes its picture, not its enabled state, and a change of picture is
  // reported in the same list.
  EXPECT_EQ(bar.UnitSystemImage(), kSIImage);
  in.EnglishUnits = true;
  EXPECT_EQ(Names(bar.ApplyIdle(IdleRules(in), cwEquations, false)), std::vector<std::string>{"UnitSystemButton1"});
  EXPECT_EQ(bar.UnitSystemImage(), kEnglishImage);
  EXPECT_TRUE(bar.ApplyIdle(IdleRules(in), cwEquations, false).empty());
  in.EnglishUnits = false;
  EXPECT_EQ(Names(bar.ApplyIdle(IdleRules(in), cwEquations, false)), std::vector<std::string>{"UnitSystemButton1"});
  EXPECT_EQ(bar.UnitSystemImage(), kSIImage);

  // A hidden bar: the pass changes nothing, whatever the state says.
  in.SpeedbarHidden = true;
  // Save would go off and the picture would turn English if the bar were visible. Both keep their
  // old values, so the hidden pass stores nothing.
  in.ModelSaved = true;
  in.EnglishUnits = true;
  EXPECT_TRUE(bar.ApplyIdle(IdleRules(in), cwEquations, false).empty());
  EXPECT_TRUE(bar.Enabled("SaveButton1"));
  EXPECT_EQ(bar.UnitSystemImage(), kSIImage);
}

// The rule's answer and the button's final state are kept apart: the rule says on, but without a
// command the button is off.
TEST_F(ToolbarTest, ButtonWithoutItsCommandStaysOffWhenItsRuleSaysOn) {
  missing = {"SolveTable1"};
  TIdleInput in;
  in.FrontTag = cwEquations;
  in.ParametricTableExists = true;
  bar.ApplyIdle(IdleRules(in), cwEquations, false);
  EXPECT_TRUE(bar.Button("SolveTableButton1").RuleEnabled);
  EXPECT_FALSE(bar.Enabled("SolveTableButton1"));
  // The command arrives: the next pass shows the button on.
  missing.clear();
  // The input is the same as before; the change comes only from hasCommand now finding
  // SolveTable1.
  EXPECT_EQ(Names(bar.ApplyIdle(IdleRules(in), cwEquations, false)), std::vector<std::string>{"SolveTableButton1"});
  EXPECT_TRUE(bar.Enabled("SolveTableButton1"));
}

// The front window is given twice, in the input and as an argument, so both must change together.
TEST_F(ToolbarTest, ReportButtonComesBackWithAWindowInFront) {
  TIdleInput in;
  in.FrontTag = cwNone;
  bar.ApplyIdle(IdleRules(in), cwNone, false);
  EXPECT_FALSE(bar.Enabled("ReportButton"));
  in.FrontTag = cwSolution;
  bar.ApplyIdle(IdleRules(in), cwSolution, false);
  EXPECT_TRUE(bar.Enabled("ReportButton"));
}

TEST_F(ToolbarTest, EditMenuHandsItsStatesToTheBarOnlyWithATableInFront) {
  // The item states are set by hand in this test's own tree, so the form's menu is not involved.
  std::vector<TMenuItemRec> tree = MainMenuTree();
  for (const char* item : {"Cut1", "Copy1", "Paste1"}) FindMenuItem(tree, item)->Enabled = false;
  // With the Equations window in front, the disabled Edit items leave the tool bar alone; with a
  // lookup table in front the same tree turns three buttons off.
  EXPECT_TRUE(bar.ApplyMenu("Edit1", tree, cwEquations).empty());
  EXPECT_TRUE(bar.Enabled("CopyButton1"));
  EXPECT_EQ(Names(bar.ApplyMenu("Edit1", tree, cwLookup)),
            (std::vector<std::string>{"CopyButton1", "Cutbutton1", "PasteButton1"}));
  FindMenuItem(tree, "Residuals1")->Enabled = false;
  // The Windows menu is not held to that limit: its state reaches the bar with the Equations
  // window in front.
  EXPECT_EQ(Names(bar.ApplyMenu("Windows1", tree, cwEquations)), std::vector<std::string>{"ResButton"});
}

// AddWindowState fills the input from the tables, plots and frame as they are at the call, so it
// is called again after each change.
TEST_F(ToolbarTest, IdleInputCountsTheTableWindowsAndPlots) {
  TIdleInput in;
  AddWindowState(in, cwEquations);
  EXPECT_FALSE(in.AnyTableWindow);
  EXPECT_EQ(in.PlotCount, 0);
  MakeTable(tkLookup);
  PlotList.push_back(std::make_unique<TPlotRec>());
  AddWindowState(in, cwEquations);
  EXPECT_TRUE(in.AnyTableWindow);
  EXPECT_TRUE(in.LookupTableExists);
  // Only the lookup flag may rise; the other kinds must not follow from there being some table.
  EXPECT_FALSE(in.ParametricTableExists || in.ArraysTableExists || in.IntegralTableExists);
  EXPECT_EQ(in.PlotCount, 1);
  // The front table's selection: one cell, then two columns.
  TTableWindow* lookup = TableWindow(tkLookup);
  // The third number is the last column: {1, 1, 1, 1} is one cell, and {1, 1, 2, 1} reaches into
  // column 2. The selection is read for the window given as the front one.
  lookup->Selection = {1, 1, 1, 1};
  AddWindowState(in, cwLookup);
  EXPECT_FALSE(in.GridSpansCells);
  lookup->Selection = {1, 1, 2, 1};
  AddWindowState(in, cwLookup);
  EXPECT_TRUE(in.GridSpansCells);
}

TEST_F(ToolbarTest, BarHiddenByThePreferenceAndInADistributableProgram) {
  Preferences.SpeedbarHidden = 0;
  EXPECT_TRUE(SpeedbarVisible());
  Preferences.SpeedbarHidden = 1;
  EXPECT_FALSE(SpeedbarVisible());
  // Back to 0, so in the last check only DistributableMode can hide the bar.
  Preferences.SpeedbarHidden = 0;
  DistributableMode = true;
  EXPECT_FALSE(SpeedbarVisible());
}

}  // namespace
}  // namespace ombrel

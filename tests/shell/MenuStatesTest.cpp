// The menus' states as tables over snapshots: what each top menu offers and
// how it captions its items for the model and the window in front, and the
// submenus rebuilt from bookmarks, plots and child diagrams.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "shell/MenuStates.h"
#include "support/LargeMenuModel.h"

namespace ombrel {
namespace {

using TTweak = std::function<void(TMenuSnapshot&)>;

// An item's state as a case expects it, and its caption when given.
struct TExpect {
  // Looked up by name in the tree, and printed on failure next to the case's label.
  const char* item;
  bool enabled;
  // Left null, the caption is not compared, so a row can pin down the enabled state alone.
  const char* caption = nullptr;
};

// One row of a table. `tweak` changes a default snapshot, so it names only what differs from the
// defaults. `expect` lists only the items that matter to the row; an item left out is not checked
// at all.
struct TCase {
  const char* what;
  TTweak tweak;
  std::vector<TExpect> expect;
};

// Shared fixture: the tree under test, plus helpers that read it back by item name. GoogleTest
// builds a new fixture object for each test, so `tree` starts fresh there, but within one test it
// keeps whatever the last rules left in it.
class MenuStatesTest : public ::testing::Test {
 protected:
  // ModelSaved is a global that the Options test sets and that Options1Click clears. Saving it
  // here and putting it back in TearDown keeps that change from reaching other tests in the same
  // run.
  void SetUp() override { savedModelSaved = ModelSaved; }
  void TearDown() override { ModelSaved = savedModelSaved; }

  // The reference points at a live item of the tree. Don't hold it across a new `tree = ...` or
  // another run of the rules, which may replace submenu items; look the item up again instead.
  TMenuItemRec& Item(const char* name) {
    TMenuItemRec* item = FindMenuItem(tree, name);
    EXPECT_NE(item, nullptr) << name;
    return *item;
  }
  // Each case on a fresh tree: the rules of `menu` over the snapshot the case makes.
  void Check(const char* menu, const std::vector<TCase>& cases) {
    for (const TCase& c : cases) {
      // The tree and the snapshot are both renewed before the tweak, so a caption, a submenu or a
      // flag from one row can't satisfy the next. After Check returns, the tree still holds the
      // state of the last row.
      tree = MainMenuTree();
      TMenuSnapshot s;
      c.tweak(s);
      ApplyMenuRules(menu, tree, s);
      for (const TExpect& e : c.expect) {
        const TMenuItemRec& item = Item(e.item);
        EXPECT_EQ(item.Enabled, e.enabled) << c.what << ": " << e.item;
        // The row's label and the item's name go into the message because all rows share this one
        // assertion, and its line number alone wouldn't tell them apart.
        if (e.caption) {
          EXPECT_EQ(item.Caption, e.caption) << c.what << ": " << e.item;
        }
      }
    }
  }
  // Direct children only, in menu order. Tests compare the whole vector, so a missing, extra or
  // misplaced item fails as well as a wrong caption.
  std::vector<std::string> Captions(const char* name) {
    std::vector<std::string> out;
    for (const TMenuItemRec& i : Item(name).Items) out.push_back(i.Caption);
    return out;
  }
  // Runs parallel to Captions: the entry at an index belongs to the caption at the same index.
  std::vector<int32_t> Tags(const char* name) {
    std::vector<int32_t> out;
    for (const TMenuItemRec& i : Item(name).Items) out.push_back(i.Tag);
    return out;
  }

  std::vector<TMenuItemRec> tree = MainMenuTree();
  bool savedModelSaved = false;
};

// The rows fix an order of precedence. With no window in front everything is off, even with the
// calculator visible; with a window in front, a visible calculator decides; otherwise the window's
// own flags do.
TEST_F(MenuStatesTest, EditFollowsTheCalculatorThenTheWindowInFront) {
  Check("Edit1", {
      {"no window in front, even with the calculator",
       [](TMenuSnapshot& s) { s.ClipboardHasText = s.EditorHasSelection = s.CalculatorVisible = true; },
       {{"Undo1", false}, {"Copy1", false, "&Copy"}, {"Cut1", false}, {"Paste1", false}, {"Delete1", false, "&Delete"},
        {"SelectAll1", false, "&Select All"}, {"InsertModifyArray1", false}}},
      {"calculator over the Equations",
       [](TMenuSnapshot& s) {
         // InsertModifyArray1 is off here although the Equations are in front, while the row for
         // the Equations with a selection has it on: the calculator takes the menu over from the
         // window.
         s.FrontTag = cwEquations;
         s.CalculatorVisible = s.CalculatorCanUndo = s.ClipboardHasText = true;
       },
       {{"Undo1", true}, {"Copy1", true, "&Copy"}, {"Cut1", true}, {"Paste1", true}, {"Delete1", true},
        {"InsertModifyArray1", false}}},
      {"calculator, nothing to paste or undo",
       [](TMenuSnapshot& s) {
         s.FrontTag = cwEquations;
         s.CalculatorVisible = true;
         // These two flags belong to the editor underneath and are set as decoys. Undo1 must stay
         // off because CalculatorCanUndo is not set, whatever the editor could undo.
         s.EditorCanUndo = s.EditorHasSelection = true;
       },
       {{"Undo1", false}, {"Paste1", false}, {"Copy1", true}}},
      {"Equations, a selection in the split pane",
       [](TMenuSnapshot& s) {
         s.FrontTag = cwEquations;
         // No clipboard text is set, so Paste1 is off while the items that need a selection are
         // on. The next row turns this round: text and undo but no selection.
         s.EditorHasSelection = true;
       },
       {{"Copy1", true, "&Copy"}, {"Cut1", true, "C&ut"}, {"Delete1", true}, {"Paste1", false, "&Paste"},
        {"Undo1", false}, {"SelectAll1", true}, {"InsertModifyArray1", true}}},
      {"Equations, no selection",
       [](TMenuSnapshot& s) {
         s.FrontTag = cwEquations;
         s.ClipboardHasText = s.EditorCanUndo = true;
       },
       {{"Copy1", false}, {"Cut1", false}, {"Delete1", false}, {"Paste1", true}, {"Undo1", true}}},
      {"Equations in a distributable program",
       [](TMenuSnapshot& s) {
         s.FrontTag = cwEquations;
         // Selection and clipboard text are both present, so Distributable is the only thing left
         // that can turn Copy1 and Paste1 off.
         s.Distributable = s.EditorHasSelection = s.ClipboardHasText = true;
       },
       {{"Copy1", false}, {"Paste1", false}, {"InsertModifyArray1", false}, {"Cut1", true}}},
      {"Solution", [](TMenuSnapshot& s) { s.FrontTag = cwSolution; },
       {{"Copy1", true, "Copy Solution"}, {"Cut1", false, "C&ut"}, {"Delete1", false}, {"Undo1", true},
        {"SelectAll1", true, "&Select Display"}, {"InsertModifyArray1", false}}},
      {"Residuals", [](TMenuSnapshot& s) { s.FrontTag = cwResiduals; },
       {{"Copy1", true, "&Copy Residual Window"}, {"Undo1", false}, {"SelectAll1", true, "&Select Display"}}},
      {"Formatted Equations with a selection",
       [](TMenuSnapshot& s) {
         s.FrontTag = cwFormatted;
         s.FormattedEquationSelected = true;
       },
       {{"Copy1", true, "&Copy"}, {"Cut1", false}, {"Undo1", false}, {"SelectAll1", true, "&Select Display"}}},
      {"Formatted Equations, nothing selected", [](TMenuSnapshot& s) { s.FrontTag = cwFormatted; },
       {{"Copy1", false}, {"Delete1", false}}},
      {"Report with a selection",
       [](TMenuSnapshot& s) {
         s.FrontTag = cwReport;
         // The Report's Paste1 is expected on from ClipboardHasAnyFormat alone, where the
         // Equations rows set ClipboardHasText.
         s.ReportHasSelection = s.ClipboardHasAnyFormat = true;
       },
       {{"Copy1", true}, {"Cut1", true}, {"Delete1", true}, {"Paste1", true}, {"Undo1", false}}},
      {"the Macro window active",
       [](TMenuSnapshot& s) {
         // A bare number instead of a cw constant: the expectations of this row rest on the Macro
         // flags. Copy1, Cut1 and Delete1 are on without any selection flag.
         s.FrontTag = 99;
         s.MacroWindowActive = s.MacroCanUndo = s.ClipboardHasText = true;
       },
       {{"Copy1", true, "&Copy"}, {"Cut1", true}, {"Delete1", true}, {"Paste1", true}, {"Undo1", true}}},
  });
}

TEST_F(MenuStatesTest, PlotRowsCaptionWhatIsSelectedAndHeld) {
  // Puts the plot in front, then applies the row's own changes. `more` is captured by value
  // because the returned lambda runs later, inside Check, when the helper's parameter is gone.
  auto plot = [](TTweak more) {
    return [more](TMenuSnapshot& s) {
      s.FrontTag = cwPlot;
      more(s);
    };
  };
  // Texts go before objects: with 2 texts and 3 objects selected the caption is "&Copy Text
  // Items". The count picks singular or plural, so one object gives "&Copy Object". With nothing
  // selected Copy1 offers the whole plot and Cut1 is off. For Paste1 a clipboard picture beats a
  // copied text, giving "&Paste Object".
  Check("Edit1", {
      {"two text items before drawn objects", plot([](TMenuSnapshot& s) { s.SelectedPlotTexts = 2, s.SelectedPlotObjects = 3; }),
       {{"Copy1", true, "&Copy Text Items"}, {"Cut1", true, "Cu&t Text Items"}, {"Paste1", false, "&Paste"},
        {"Delete1", false}, {"SelectAll1", true}}},
      {"one drawn object", plot([](TMenuSnapshot& s) { s.SelectedPlotObjects = 1; }),
       {{"Copy1", true, "&Copy Object"}, {"Cut1", true, "C&ut Object"}}},
      {"nothing selected", plot([](TMenuSnapshot& s) { s.PlotHasUndo = true; }),
       {{"Copy1", true, "&Copy Plot"}, {"Cut1", false, "C&ut"}, {"Undo1", true}}},
      {"two copied texts", plot([](TMenuSnapshot& s) { s.CopiedPlotTexts = 2; }),
       {{"Paste1", true, "&Paste Text Items"}}},
      {"copied objects in a distributable program",
       plot([](TMenuSnapshot& s) { s.CopiedPlotObjects = 1, s.Distributable = true; }), {{"Paste1", false, "&Paste"}}},
      {"a picture on the clipboard", plot([](TMenuSnapshot& s) { s.CopiedPlotTexts = 1, s.ClipboardHasPicture = true; }),
       {{"Paste1", true, "&Paste Object"}}},
  });
}

TEST_F(MenuStatesTest, DiagramRowsFollowTheSelectionAndTheEditMode) {
  // DiagramToolBarShown stands for edit mode in these rows, so each row built with this helper is
  // in edit mode. The run mode row spells out its snapshot by hand to leave the flag unset.
  auto diagram = [](TTweak more) {
    return [more](TMenuSnapshot& s) {
      s.FrontTag = cwDiagram;
      s.DiagramToolBarShown = true;
      more(s);
    };
  };
  // A lone text box splits the rules: Copy1 and Cut1 depend on text selected inside it, while
  // Delete1 is on either way because it concerns the box. With nothing selected, Copy1 offers the
  // whole diagram.
  Check("Edit1", {
      {"a formatted-text box with selected text",
       diagram([](TMenuSnapshot& s) { s.SelectedDiagramObjects = 1, s.SelectedObjectIsTextBox = s.TextBoxHasSelection = true; }),
       {{"Copy1", true, "Copy Text"}, {"Cut1", true, "Cut"}, {"Delete1", true}, {"Undo1", false}}},
      {"a formatted-text box, no text selected",
       diagram([](TMenuSnapshot& s) { s.SelectedDiagramObjects = 1, s.SelectedObjectIsTextBox = true; }),
       {{"Copy1", false, "Copy"}, {"Cut1", false, "Cut"}, {"Delete1", true}}},
      {"items and objects", diagram([](TMenuSnapshot& s) { s.SelectedDiagramTexts = 2, s.SelectedDiagramObjects = 1; }),
       {{"Copy1", true, "Copy Items"}, {"Cut1", true}}},
      {"nothing selected", diagram([](TMenuSnapshot& s) { s.DiagramHasContent = true; }),
       {{"Copy1", true, "&Copy Diagram"}, {"Cut1", false}, {"Delete1", false}, {"SelectAll1", true}}},
      {"diagram items on the clipboard", diagram([](TMenuSnapshot& s) { s.ClipboardHasDiagramItems = true; }),
       {{"Paste1", true, "Paste"}}},
      {"text on the clipboard in edit mode", diagram([](TMenuSnapshot& s) { s.ClipboardHasText = true; }),
       {{"Paste1", true}}},
      {"run mode",
       [](TMenuSnapshot& s) {
         s.FrontTag = cwDiagram;
         // The clipboard holds both objects and text, so an empty clipboard can't be the reason
         // Paste1 is off; being out of edit mode is.
         s.ClipboardHasObjects = s.ClipboardHasText = true;
       },
       {{"SelectAll1", false}, {"Paste1", false}}},
      {"a distributable program", diagram([](TMenuSnapshot& s) { s.Distributable = true, s.SelectedDiagramTexts = 1; }),
       {{"Delete1", false}, {"Paste1", false}, {"Copy1", true}}},
  });
}

TEST_F(MenuStatesTest, FileFollowsRecordingSavingAndTheDistributableProgram) {
  // One item serves two commands: OpenorCreateMacroFile1 reads "Close Macro" while recording and
  // "Open or Create Macro" otherwise. The distributable row also checks that Exit1 survives when
  // the other listed items are off.
  Check("File1", {
      {"recording",
       [](TMenuSnapshot& s) { s.MacroRecording = true; },
       {{"OpenorCreateMacroFile1", true, "Close Macro"}, {"MakeDistributableProgram1", false},
        {"LoadTextbook1", false}}},
      {"not recording", [](TMenuSnapshot&) {},
       {{"OpenorCreateMacroFile1", true, "Open or Create Macro"}, {"MakeDistributableProgram1", true},
        {"LoadTextbook1", true}, {"Open1", true}}},
      {"a distributable program", [](TMenuSnapshot& s) { s.Distributable = true; },
       {{"CreateLaTeXPDFReport1", false}, {"Open1", false}, {"New1", false}, {"Merge1", false},
        {"MakeDistributableProgram1", false}, {"Save1", false}, {"SaveAs1", false}, {"LoadLibrary1", false},
        {"OpenorCreateMacroFile1", false}, {"Exit1", true}}},
  });
  // Check leaves the tree as the distributable row made it, so the click handler gets a new one.
  tree = MainMenuTree();
  TMenuSnapshot saved;
  // This is the snapshot's field, not the global of the same name that the fixture saves.
  saved.ModelSaved = true;
  File1Click(tree, saved);
  EXPECT_TRUE(Item("Save1").Checked);
  // Same tree, now with a default snapshot: the check mark has to be cleared as well as set, or it
  // would stay once the model has changed.
  File1Click(tree, TMenuSnapshot());
  EXPECT_FALSE(Item("Save1").Checked);
  // A rule never offers an item whose command is missing (the web site has no address here).
  EXPECT_TRUE(Item("HalvernWebSite1").Enabled);
  EXPECT_FALSE(Item("HalvernWebSite1").Offered());
  // The counterpart to the line above: without it, an Offered that returned false for every item
  // would pass.
  EXPECT_TRUE(Item("Save1").Offered());
}

TEST_F(MenuStatesTest, OptionsOffersTheDiagramToolBarAndCountsAsAChange) {
  // "Hide" needs both conditions: the Diagram in front and its tool bar shown. With the Equations
  // in front the caption goes back to "Show" and the item is off, even though DiagramToolBarShown
  // is set.
  Check("Options1", {
      {"the Diagram in front, its tool bar shown",
       [](TMenuSnapshot& s) {
         s.FrontTag = cwDiagram;
         s.DiagramToolBarShown = true;
       },
       {{"ShowDiagramToolBar1", true, "Hide Diagram &Tool Bar"}, {"Preferences1", true}}},
      {"the Diagram in front in run mode", [](TMenuSnapshot& s) { s.FrontTag = cwDiagram; },
       {{"ShowDiagramToolBar1", true, "Show Diagram &Tool Bar"}}},
      {"the Equations in front", [](TMenuSnapshot& s) { s.FrontTag = cwEquations, s.DiagramToolBarShown = true; },
       {{"ShowDiagramToolBar1", false, "Show Diagram &Tool Bar"}}},
      {"a distributable program", [](TMenuSnapshot& s) { s.FrontTag = cwDiagram, s.Distributable = true; },
       {{"UnitSystem1", false}, {"UnitConversionInfo1", false}, {"ShowDiagramToolBar1", false},
        {"StopCriteria1", false}, {"Preferences1", false}, {"DefaultInfo1", false}, {"FunctionInfo1", true}}},
  });
  // Set to true first so that the click's effect can be seen. A default snapshot is enough:
  // opening the menu clears the flag without any option being chosen.
  ModelSaved = true;
  Options1Click(tree, TMenuSnapshot());
  EXPECT_FALSE(ModelSaved);
}

TEST_F(MenuStatesTest, SearchListsTheBookmarksByNameAndLeavesThemInLineOrder) {
  std::vector<TBookmarkRec> marks(3);
  marks[0].Text = "b", marks[0].Line = 2;
  marks[1].Text = "A", marks[1].Line = 5;
  marks[2].Text = "a", marks[2].Line = 9;
  TMenuSnapshot s;
  s.FrontTag = cwEquations;
  // The snapshot refers to the list by address, so `marks` must outlive each use of `s`, and a
  // change made through the pointer would show up in `marks`.
  s.Bookmarks = &marks;
  for (int opening = 0; opening < 2; ++opening) {  // the second opening replaces the items
    Search1Click(tree, s);
    EXPECT_EQ(Captions("Search1"), (std::vector<std::string>{"&Find", "&Replace", "&Next", "-", "A", "a", "b"}));
    // A bookmark's Tag is its line, so the tags follow the captions: A, a, b give 5, 9, 2. The
    // three commands and the separator carry 0.
    EXPECT_EQ(Tags("Search1"), (std::vector<int32_t>{0, 0, 0, 0, 5, 9, 2}));
  }
  EXPECT_EQ(Item("Search1").Items[4].Name, kBookmarkItem);
  // Joined in vector order, the texts must still read "bAa". Had the menu's name order been left
  // in the list, this would read "Aab".
  EXPECT_EQ(marks[0].Text + marks[1].Text + marks[2].Text, "bAa");
  EXPECT_TRUE(Item("Find1").Enabled && Item("Replace1").Enabled && Item("Next1").Enabled);

  // The Formatted Equations window's jump is not built: its items are there, not offered.
  s.FrontTag = cwFormatted;
  Search1Click(tree, s);
  EXPECT_EQ(Item("Search1").Items.size(), 7u);
  EXPECT_FALSE(Item("Search1").Items[4].Offered());
  EXPECT_FALSE(Item("Find1").Enabled);

  s.FrontTag = cwSolution;
  Search1Click(tree, s);
  // Bookmarks is still set, yet only Find, Replace and Next remain: with the Solution in front the
  // bookmarks and their separator both go, including those left by the call before.
  EXPECT_EQ(Item("Search1").Items.size(), 3u);

  Check("Search1", {
      {"Residuals", [](TMenuSnapshot& s) { s.FrontTag = cwResiduals; },
       {{"Find1", true}, {"Replace1", false}, {"Next1", true}}},
      {"Equations while calculating", [](TMenuSnapshot& s) { s.FrontTag = cwEquations, s.Calculating = true; },
       {{"Find1", false}, {"Replace1", false}, {"Next1", false}}},
  });
}

TEST_F(MenuStatesTest, CalculateAndPlotsFollowTheModelAndThePlotShown) {
  // UpdateGuesses1 needs a solution and variables together, so each is also tried alone.
  // ResetGuesses1 needs only the variables. CheckUnits goes off in complex mode.
  Check("Calculate1", {
      {"complex mode, solved", [](TMenuSnapshot& s) { s.ComplexMode = s.Solved = s.CurrentUnitHasVariables = true; },
       {{"CheckUnits", false}, {"UpdateGuesses1", true}, {"ResetGuesses1", true}, {"Solve1", true}}},
      {"variables, not solved", [](TMenuSnapshot& s) { s.CurrentUnitHasVariables = true; },
       {{"CheckUnits", true}, {"UpdateGuesses1", false}, {"ResetGuesses1", true}}},
      {"solved, no variables", [](TMenuSnapshot& s) { s.Solved = true; },
       {{"UpdateGuesses1", false}, {"ResetGuesses1", false}}},
      {"a distributable program", [](TMenuSnapshot& s) { s.Distributable = true; }, {{"CheckUnits", false}}},
  });
  // Captures by value, since the lambda outlives the call that made it.
  auto plotInFront = [](int32_t curveType, bool toolBar) {
    return [=](TMenuSnapshot& s) {
      s.PlotCount = 1;
      s.FrontTag = cwPlot;
      s.FirstCurveType = curveType;
      s.PlotToolBarShown = toolBar;
    };
  };
  Check("Plots1", {
      {"a 3-D plot in front, its tool bar shown", plotInFront(6, true),
       {{"CurveFit1", false}, {"ShowToolBar1", true, "Hide &Tool Bar"}, {"ModifyPlot1", true},
        {"PropertyPlot1", true}, {"OverlayPlot1", false}, {"NewPlotWindow1", false}}},
      {"an x-y plot in front", plotInFront(1, false), {{"CurveFit1", true}, {"ShowToolBar1", true, "Show &Tool Bar"}}},
      {"a plot behind the Equations",
       [](TMenuSnapshot& s) {
         // Curve type 6 and the tool bar flag are the same as in the first row, but FrontTag is
         // left alone. CurveFit1 is on and the caption says "Show", so both flags count only while
         // the plot is in front.
         s.PlotCount = 1, s.FirstCurveType = 6, s.PlotToolBarShown = true, s.AnyTableWindow = true;
       },
       {{"CurveFit1", true}, {"ShowToolBar1", true, "Show &Tool Bar"}, {"OverlayPlot1", true}}},
      {"no plot", [](TMenuSnapshot&) {},
       {{"ModifyPlot1", false}, {"ModifyAxes1", false}, {"DeletePlotWindow1", false}, {"CurveFit1", false}}},
  });
}

TEST_F(MenuStatesTest, WindowsOffersResultsDebugAndWarningsByState) {
  // Residuals1 is on for any one of Solved, ResidualsAvailable or BlocksKnown. Solution1 accepts
  // only the first two, which the "blocks known only" row separates.
  Check("Windows1", {
      {"solved", [](TMenuSnapshot& s) { s.Solved = true; }, {{"Solution1", true}, {"Residuals1", true}}},
      {"last iteration values", [](TMenuSnapshot& s) { s.ResidualsAvailable = true; },
       {{"Solution1", true}, {"Residuals1", true}}},
      {"blocks known only", [](TMenuSnapshot& s) { s.BlocksKnown = true; }, {{"Solution1", false}, {"Residuals1", true}}},
      {"nothing", [](TMenuSnapshot&) {},
       {{"Solution1", false}, {"Residuals1", false}, {"DebugWindow1", false, "Debug Window"}, {"Warnings1", false},
        {"PlotWindows1", false}}},
      {"a Debug window and warnings",
       [](TMenuSnapshot& s) {
         // The caption does two jobs: it enables the item and becomes its text. The row before,
         // which doesn't set it, expects a disabled "Debug Window".
         s.DebugCaption = "Check Units";
         s.WarningsPresent = true;
       },
       {{"DebugWindow1", true, "Check Units"}, {"Warnings1", true}}},
      {"a distributable program showing no equations",
       [](TMenuSnapshot& s) { s.Distributable = true, s.FormattedVisibleOption = true; },
       {{"Equations1", false}, {"FormattedEquations1", true}, {"ReportWindow1", false}}},
  });

  TMenuSnapshot s;
  s.PlotCount = 2;
  s.PlotCaptions = {"Plot 1", "Pressure"};
  Window1Click(tree, s);
  EXPECT_EQ(Captions("PlotWindows1"), (std::vector<std::string>{"Plot 1", "Pressure"}));
  // Plot tags count from 1, in the order of PlotCaptions.
  EXPECT_EQ(Tags("PlotWindows1"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Item("PlotWindows1").Items[1].Name, kPlotWindowItem);
  // PlotCaptions still holds two entries, so it is the count that decides. With one plot the old
  // submenu must disappear and the item itself is offered in its place.
  s.PlotCount = 1;
  Window1Click(tree, s);
  EXPECT_TRUE(Item("PlotWindows1").Items.empty());
  EXPECT_TRUE(Item("PlotWindows1").Offered());
}

TEST_F(MenuStatesTest, TheDiagramSubmenuIsRebuiltAtEveryOpening) {
  TMenuSnapshot s;
  Window1Click(tree, s);
  EXPECT_TRUE(Item("DiagramWindow1").Items.empty());
  // Without child diagrams the item opens the diagram itself, so it carries the shortcut.
  EXPECT_EQ(Item("DiagramWindow1").Shortcut, "Ctrl+D");

  // Pump and Tank lie on the main diagram; Valve on Pump's child (window 1),
  // Seal on Valve's (window 2). Drain's window is never reached.
  s.HotAreas = {{"Pump", 0, 1}, {"Valve", 1, 2}, {"Tank", 0, 3}, {"Seal", 2, 4}, {"Drain", 7, 5}};
  Window1Click(tree, s);
  // Each hot area gives its name, the window it lies on and the window it opens. The walk goes
  // depth first from window 0: Pump opens 1, where Valve lies; Valve opens 2, where Seal lies;
  // then back to Tank. Each level adds four spaces, so Seal has twelve. Drain lies on window 7,
  // which no listed area opens.
  const std::vector<std::string> first{"Main Diagram Window", "    Pump", "        Valve", "            Seal", "    Tank"};
  EXPECT_EQ(Captions("DiagramWindow1"), first);
  EXPECT_EQ(Tags("DiagramWindow1"), (std::vector<int32_t>{0, 1, 2, 4, 3}));
  // The shortcut moves from the parent to the "Main Diagram Window" entry and must not stay on
  // both.
  EXPECT_EQ(Item("DiagramWindow1").Shortcut, "");
  EXPECT_EQ(Item("DiagramWindow1").Items[0].Shortcut, "Ctrl+D");
  EXPECT_TRUE(Item("DiagramWindow1").Offered());

  Window1Click(tree, s);  // nothing changed: the same items
  EXPECT_EQ(Captions("DiagramWindow1"), first);

  // As many hot areas as before, one renamed and one replaced: no stale caption or Tag.
  s.HotAreas = {{"Pump", 0, 1}, {"Check valve", 1, 2}, {"Heater", 0, 3}, {"Seal", 2, 4}, {"Drain", 0, 5}};
  Window1Click(tree, s);
  EXPECT_EQ(Captions("DiagramWindow1"), (std::vector<std::string>{"Main Diagram Window", "    Pump", "        Check valve",
                                                                  "            Seal", "    Heater", "    Drain"}));
  // Drain now lies on window 0, so it is reached and comes last, after Heater, as in the list.
  // Tags are the windows opened, which is why Seal's 4 precedes Heater's 3.
  EXPECT_EQ(Tags("DiagramWindow1"), (std::vector<int32_t>{0, 1, 2, 4, 3, 5}));

  // A child whose hot area opens its parent again is listed once.
  s.HotAreas = {{"Up", 0, 1}, {"Back", 1, 0}};
  Window1Click(tree, s);
  // Back leads to window 0, where the walk began. It gets its own entry but is not followed,
  // otherwise Up and Back would alternate without end.
  EXPECT_EQ(Captions("DiagramWindow1"), (std::vector<std::string>{"Main Diagram Window", "    Up", "        Back"}));

  s.HotAreas.clear();
  Window1Click(tree, s);
  // Going back to no hot areas undoes both changes: the submenu is emptied and the shortcut
  // returns to the parent.
  EXPECT_TRUE(Item("DiagramWindow1").Items.empty());
  EXPECT_EQ(Item("DiagramWindow1").Shortcut, "Ctrl+D");
}

TEST_F(MenuStatesTest, HelpOffersWhatIsInstalled) {
  // KUVInstantUpdate1 doesn't depend on what is installed: it is on with nothing present and off
  // only in the distributable row.
  Check("Help1", {
      {"nothing installed", [](TMenuSnapshot&) {},
       {{"NewFeatures1", false}, {"HelpforExternalLibraries1", false}, {"KUVInstantUpdate1", true}}},
      {"new features and library help", [](TMenuSnapshot& s) { s.NewFeaturesPresent = s.LibraryHelpAvailable = true; },
       {{"NewFeatures1", true}, {"HelpforExternalLibraries1", true}}},
      {"a distributable program", [](TMenuSnapshot& s) { s.Distributable = true; }, {{"KUVInstantUpdate1", false}}},
  });
}

// A large model's lists are whole, the deepest child diagram indented by its
// depth, and the bookmarks back in line order (the timing is in bench/).
TEST_F(MenuStatesTest, ALargeModelsListsAreBuiltWhole) {
  // Declared before the snapshot and kept for the whole test, because the model's bookmarks live
  // in this vector and are read again at the end.
  std::vector<TBookmarkRec> marks;
  const TMenuSnapshot s = testing::LargeMenuModel(marks);
  for (const char* menu : {"File1", "Edit1", "Search1", "Options1", "Calculate1", "Tables1", "Plots1", "Windows1",
                           "Help1"}) {
    ApplyMenuRules(menu, tree, s);
  }
  // 204 is Find, Replace, Next and the separator, plus 200 bookmarks.
  EXPECT_EQ(Item("Search1").Items.size(), 204u);
  EXPECT_EQ(Item("PlotWindows1").Items.size(), 100u);
  EXPECT_EQ(Item("DiagramWindow1").Items.size(), 101u);
  // Index 0 is the main window, so index 100 is the hundredth child. Its 400 spaces are 100 levels
  // of four, meaning each area lies on the window opened by the one before it.
  EXPECT_EQ(Item("DiagramWindow1").Items[100].Caption, std::string(400, ' ') + "Area 99");
  EXPECT_EQ(marks[199].Line, 597);
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// Adds nothing to the fixture; it gives the table tests a suite name of their own while reusing
// Item, Check, Captions and Tags.
class TableMenuStatesTest : public MenuStatesTest {};

// A Parametric table of 10 runs and 3 columns in front with `left..right` x `top..bottom` selected.
TTweak TableInFront(int32_t tag, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return [=](TMenuSnapshot& s) {
    s.FrontTag = tag;
    s.TableSelLeft = left, s.TableSelTop = top, s.TableSelRight = right, s.TableSelBottom = bottom;
    // The grid counts include one heading column and one heading row: 3 + 1 = 4 and 10 + 1 = 11.
    // Selections therefore run over columns 1 to 3 and rows 1 to 10.
    s.TableGridColumns = 4, s.TableGridRows = 11;
    s.ClipboardHasText = true;
  };
}

TEST_F(TableMenuStatesTest, EditCaptionsDeleteByTheSelectionsShape) {
  // Columns 1 to 3 cover the full width, so rows 3 to 5 count as whole rows. Column 2 from row 1
  // to 10 covers the full height, so it is a whole column. Columns 2 to 3 by rows 2 to 4 cover
  // neither, and Delete1 is off. For Arrays it is off even with the full grid selected.
  Check("Edit1", {
      {"whole rows 3 to 5", TableInFront(cwParametric, 1, 3, 3, 5),
       {{"Delete1", true, "&Delete Rows"}, {"Copy1", true, "&Copy Table"}, {"Cut1", true, "C&ut Table"},
        {"Paste1", true, "&Paste Table"}, {"Undo1", false}, {"SelectAll1", true}}},
      {"all rows of one column", TableInFront(cwLookup, 2, 1, 2, 10), {{"Delete1", true, "&Delete Column"}}},
      {"a block", TableInFront(cwLookup, 2, 2, 3, 4), {{"Delete1", false}}},
      {"Arrays in front", TableInFront(cwArrays, 1, 1, 3, 10),
       {{"Cut1", false}, {"Delete1", false}, {"Paste1", false}, {"Copy1", true}}},
      {"with Shift", [](TMenuSnapshot& s) {
         // The helper returns a tweak, so it can be applied first and its snapshot then extended.
         TableInFront(cwLookup, 1, 1, 1, 1)(s);
         s.ShiftHeld = s.TableHasUndo = true;
       },
       {{"Copy1", true, "&Copy Table with Headers"}, {"Undo1", true}}},
  });
}

TEST_F(TableMenuStatesTest, TablesFollowTheirWindowsAndTheDistributableOptions) {
  Check("Tables1", {
      {"no table window", [](TMenuSnapshot&) {},
       {{"NewParametricTable1", true}, {"InsertDeleteVars1", false}, {"AlterValues1", false},
        {"SaveLookupTable1", false}, {"LinearRegression1", false}, {"OpenLookupTable1", true}}},
      {"Parametric only", [](TMenuSnapshot& s) { s.ParametricTableExists = s.AnyTableWindow = true; },
       {{"InsertDeleteVars1", true}, {"StoreParametricTable1", true}, {"SolveTable1", true},
        {"DeleteLookupTable1", false}, {"LinearRegression1", true}}},
      {"Lookup only", [](TMenuSnapshot& s) { s.LookupTableExists = s.AnyTableWindow = true; },
       {{"InsertDeleteLookupCols1", true}, {"InsertDeleteRuns1", false}}},
      {"distributable with lookup access", [](TMenuSnapshot& s) {
         s.Distributable = s.LookupAccessOption = true;
         // Both tables exist, so the items that are off are off because of Distributable.
         // LookupAccessOption keeps opening and saving a Lookup table available but not deleting
         // it; the next row drops the option and loses those two as well.
         s.ParametricTableExists = s.LookupTableExists = s.AnyTableWindow = true;
       },
       {{"NewParametricTable1", false}, {"InsertDeleteVars1", false}, {"AlterValues1", true},
        {"OpenLookupTable1", true}, {"SaveLookupTable1", true}, {"DeleteLookupTable1", false},
        {"LinearRegression1", false}}},
      {"distributable without it", [](TMenuSnapshot& s) { s.Distributable = s.LookupTableExists = true; },
       {{"OpenLookupTable1", false}, {"SaveLookupTable1", false}}},
  });
}

TEST_F(TableMenuStatesTest, TheWindowsMenuOffersOneItemPerTable) {
  tree = MainMenuTree();
  TMenuSnapshot s;
  s.ParametricTableExists = true;
  s.ParametricTabCaptions = {"Table 1"};
  s.LookupTableExists = true;
  s.LookupTabCaptions = {"Lookup 1", "Lookup 2"};
  ApplyMenuRules("Windows1", tree, s);
  EXPECT_TRUE(Item("ParametricTable1").Enabled);
  // One table gets no submenu, since the item itself stands for it. Two Lookup tables get one
  // entry each, tagged from 1, in the same way as the plot windows.
  EXPECT_TRUE(Item("ParametricTable1").Items.empty());
  EXPECT_EQ(Captions("LookupTables1"), (std::vector<std::string>{"Lookup 1", "Lookup 2"}));
  EXPECT_EQ(Tags("LookupTables1"), (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(Item("Arrays1").Enabled);
  EXPECT_FALSE(Item("IntegralTables1").Enabled);
}

}  // namespace
}  // namespace ombrel

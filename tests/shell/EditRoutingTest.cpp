// The Edit commands reach the calculator when it is visible, else the window
// in front; the Windows menu's commands reach their windows through the
// links, played here by fakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compiler/CompileDriver.h"
#include "core/ProgramState.h"
#include "core/WarningsList.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "plots/PlotWindow.h"
#include "shell/MainWindow.h"
#include "support/FakeFrame.h"
#include "tables/TableGrid.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

// Stands in for the main frame. Tile and cascade requests are logged in call order so a test can
// compare the whole sequence, while the dialog and close requests are swallowed because nothing
// here checks them.
class RecordingView : public TMainFrameView {
 public:
  void RunFindDialog() override {}
  void RunReplaceDialog() override {}
  void CloseMainWindow() override {}
  void TileWindows() override { log.push_back("tile"); }
  void CascadeWindows() override { log.push_back("cascade"); }
  std::vector<std::string> log;
};

// Each test starts with four equation lines, the second one selected, and the Equations window in
// front, then sends commands through the main window and looks at which fake took them. The
// editors, windows and links are registered in program-wide state, so TearDown has to drop every
// one of them or the next test would inherit them.
class EditRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEquationsEditor(nullptr);
    RegisterChildWindows(&frame);
    main.AttachView(&view);
    MemoryEditor().SetText("x = 1\r\ny = 2\r\nz = 3\r\nw = 4");
    // Offset 7 is the five characters of "x = 1" plus the two of its line end. Length 5 stops
    // before the next line end, so a delete leaves an empty line behind.
    MemoryEditor().SetSelection(7, 5);  // "y = 2"
    MemoryEditor().undone = 0;
    ActiveChildWindow = cwEquations;
  }
  void TearDown() override {
    RegisterCalculator(nullptr);
    RegisterMacroEditor(nullptr);
    RegisterChildWindows(nullptr);
    // The links hold lambdas that capture a test's locals by reference, so they are emptied before
    // later code could call them.
    MenuWindowLinks = {};
    CompileDriverLinks.showWarnings = nullptr;
    WarningsPresent = false;
    DistributableMode = false;
    ActiveChildWindow = cwNone;
    MemoryEditor().SetText("");
  }
  // Every Edit command once, in menu order.
  void EveryEditCommand() {
    main.Undo1Click();
    main.Cut1Click();
    main.Copy1Click();
    main.Paste1Click();
    main.Clear1Click();
    main.SelectAll1Click();
  }

  testing::FakeFrame frame;
  RecordingView view;
  TKUV_D main;
};

TEST_F(EditRoutingTest, AVisibleCalculatorTakesEveryEditCommand) {
  testing::FakeCalculator calculator;
  RegisterCalculator(&calculator);
  EveryEditCommand();
  EXPECT_EQ(calculator.log, (std::vector<std::string>{"undo", "cut", "copy", "paste", "clear", "select all"}));
  // Text, selection and undo count are all as SetUp left them, which shows that the calculator
  // takes a command instead of the editor and not in addition to it.
  EXPECT_EQ(MemoryEditor().Text(), "x = 1\r\ny = 2\r\nz = 3\r\nw = 4");
  EXPECT_EQ(MemoryEditor().SelStart(), 7);
  EXPECT_EQ(MemoryEditor().SelLength(), 5);
  EXPECT_EQ(MemoryEditor().undone, 0);

  // Hidden, it takes nothing: Select All selects the Equations text.
  calculator.visible = false;
  // The log still holds the six commands from above, so it is emptied before checking that a
  // hidden but still registered calculator gets nothing.
  calculator.log.clear();
  main.SelectAll1Click();
  EXPECT_TRUE(calculator.log.empty());
  EXPECT_EQ(MemoryEditor().SelStart(), 0);
  EXPECT_EQ(MemoryEditor().SelLength(), MemoryEditor().TextLength());
}

TEST_F(EditRoutingTest, DeleteClearsTheEquationsSelectionAndUndoTakesItBack) {
  main.Clear1Click();
  EXPECT_EQ(MemoryEditor().Text(), "x = 1\r\n\r\nz = 3\r\nw = 4");
  // The editor only counts the request here: the text stays as the delete left it, which is why
  // the last check still expects the empty second line.
  main.Undo1Click();
  EXPECT_EQ(MemoryEditor().undone, 1);
  // Nothing selected: Delete leaves the text alone.
  main.Clear1Click();
  EXPECT_EQ(MemoryEditor().Text(), "x = 1\r\n\r\nz = 3\r\nw = 4");
}

TEST_F(EditRoutingTest, TheSolutionWindowUndoesAndSelectsItsDisplayOnly) {
  testing::FakeResults results;
  RegisterResultWindows(&results);
  ActiveChildWindow = cwSolution;
  // Of the six commands, only Undo, Copy and Select All get through, and Copy passes the number of
  // the window in front. Cut, Paste and Delete must not fall through to the Equations text either,
  // which the final check covers for both rounds.
  EveryEditCommand();
  EXPECT_EQ(results.undos, 1);
  EXPECT_EQ(results.selectAlls, 1);
  EXPECT_EQ(results.copied, std::vector<int32_t>{cwSolution});
  // The Residuals window copies and nothing more.
  ActiveChildWindow = cwResiduals;
  EveryEditCommand();
  EXPECT_EQ(results.undos, 1);
  EXPECT_EQ(results.selectAlls, 1);
  RegisterResultWindows(nullptr);
  EXPECT_EQ(MemoryEditor().Text(), "x = 1\r\ny = 2\r\nz = 3\r\nw = 4");
}

TEST_F(EditRoutingTest, TheMacroWindowCutsCopiesPastesAndDeletesButDoesNotUndo) {
  testing::FakeMacroEditor macro;
  RegisterMacroEditor(&macro);
  // With this number in front the registered macro editor gets the commands. Further down it is
  // still registered but cwResiduals is in front, and it gets none, so registration alone is not
  // enough.
  ActiveChildWindow = 99;
  EveryEditCommand();
  EXPECT_EQ(macro.log, (std::vector<std::string>{"cut", "copy", "paste", "clear"}));
  // Undo and Select All are missing from the macro log, and these two checks show they were not
  // handed to the Equations editor instead: no undo was counted and the selection is still five
  // characters long.
  EXPECT_EQ(MemoryEditor().undone, 0);
  EXPECT_EQ(MemoryEditor().SelLength(), 5);
  // Another window in front: the Macro window takes nothing.
  macro.log.clear();
  ActiveChildWindow = cwResiduals;
  EveryEditCommand();
  EXPECT_TRUE(macro.log.empty());
}

TEST_F(EditRoutingTest, ABookmarkBringsTheLineBeforeItToTheTop) {
  // Lines count from 0, so 2 is the third line and the caret goes to the start of the second, 5 +
  // 2 = 7 characters in. The length of 0 checked below shows that the selection from SetUp is
  // dropped.
  main.EquationBookmarkClick(2);  // the directive on line 2 ("z = 3")
  EXPECT_EQ(MemoryEditor().SelStart(), 7);  // the start of line 1
  EXPECT_EQ(MemoryEditor().SelLength(), 0);
  // Offset 3 lies in the middle of a line, so a bookmark that moved the caret to the start of any
  // line would show.
  MemoryEditor().SetSelection(3, 0);
  for (int32_t line : {0, 9}) {  // the first line and beyond the text: nothing
    main.EquationBookmarkClick(line);
    EXPECT_EQ(MemoryEditor().SelStart(), 3);
  }
}

TEST_F(EditRoutingTest, WindowCommandsReachTheirWindows) {
  std::vector<std::string> log;
  // Captured by reference, so the test can change the fake's answer between two calls without
  // setting the link again.
  bool diagramInFront = false;
  MenuWindowLinks.showPlot = [&](int32_t index) { log.push_back("plot " + std::to_string(index)); };
  MenuWindowLinks.diagramInFront = [&](int32_t) { return diagramInFront; };
  MenuWindowLinks.showDiagram = [&](int32_t tag) { log.push_back("show diagram " + std::to_string(tag)); };
  MenuWindowLinks.toggleDiagramToolBar = [&](int32_t tag) { log.push_back("toggle " + std::to_string(tag)); };

  // The command counts plots from 1 and the link from 0, so 2 arrives as "plot 1".
  main.ShowPlotWindow(2);
  main.ShowDiagramWindow(3);
  diagramInFront = true;
  // The same command on a diagram that is already in front switches its tool bar instead of
  // showing it again. In distributable mode diagram 0 is the exception and is shown even when in
  // front, while diagram 3 still toggles.
  main.ShowDiagramWindow(3);
  main.ShowDiagramWindow(0);
  DistributableMode = true;  // the main diagram is shown, not switched
  main.ShowDiagramWindow(0);
  main.ShowDiagramWindow(3);
  EXPECT_EQ(log, (std::vector<std::string>{"plot 1", "show diagram 3", "toggle 3", "toggle 0", "show diagram 0",
                                           "toggle 3"}));

  main.Tile1Click();
  main.Cascade1Click();
  EXPECT_EQ(view.log, (std::vector<std::string>{"tile", "cascade"}));

  // No window exists in the fake frame yet, so this call must leave no trace: the focus list below
  // holds just the two later calls.
  main.ShowDebugWindow();  // none yet
  frame.exists = {cwDebug, cwPlot};
  main.ShowDebugWindow();
  main.PlotWindows1Click();
  EXPECT_EQ(frame.focused, (std::vector<int32_t>{cwDebug, cwPlot}));

  int warnings = 0;
  main.Warnings1Click();  // no Warnings window: nothing
  // A lambda may use a static without capturing it, so this pointer lets the callback below count
  // in a local variable while capturing nothing.
  static int* counter = nullptr;
  counter = &warnings;
  CompileDriverLinks.showWarnings = [] { ++*counter; };
  main.Warnings1Click();
  EXPECT_EQ(warnings, 0) << "only while warnings are present";
  WarningsPresent = true;
  main.Warnings1Click();
  EXPECT_EQ(warnings, 1);

  testing::FakeCalculator calculator;
  calculator.visible = false;
  main.Calculator1Click();  // no calculator in the program: nothing
  RegisterCalculator(&calculator);
  // Unlike the Edit commands, this one reaches a calculator that is hidden, since showing it is
  // the point.
  main.Calculator1Click();
  EXPECT_EQ(calculator.log, std::vector<std::string>{"show"});
}

TEST_F(EditRoutingTest, BuiltStatesFollowTheWindowsThatExist) {
  main.MenuClick("Windows1", TMenuSnapshot());
  EXPECT_FALSE(FindMenuItem(main.Menu, "Calculator1")->Offered());
  EXPECT_FALSE(FindMenuItem(main.Menu, "Warnings1")->Built);
  testing::FakeCalculator calculator;
  RegisterCalculator(&calculator);
  CompileDriverLinks.showWarnings = [] {};
  TMenuSnapshot s;
  s.WarningsPresent = true;
  // The item states are worked out when the menu is opened, so the menu is clicked again to pick
  // up the calculator, the link and the warnings flag set since the first click.
  main.MenuClick("Windows1", s);
  EXPECT_TRUE(FindMenuItem(main.Menu, "Calculator1")->Offered());
  EXPECT_TRUE(FindMenuItem(main.Menu, "Warnings1")->Offered());
}

TEST_F(EditRoutingTest, TheTableInFrontTakesTheEditCommands) {
  ResetTableStore();
  TableStoreLinks = {};
  TTableWindow* lookup = SetUpTable(tkLookup, 3, 1);
  ASSERT_NE(lookup, nullptr);
  lookup->Name = "Lookup 1";
  FindColumn(lookup->Columns(), 1)->Values[0] = 5;
  // The second table has two rows against three in the first, so a selection that ends at row 3
  // later proves that Select All worked on the first table.
  SetUpTable(tkLookup, 2, 1)->Name = "Lookup 2";
  TTableGrid grid(tkLookup);
  grid.Sync();
  RegisterTableGrid(tkLookup, &grid);
  frame.exists = {cwLookup};
  ActiveChildWindow = cwLookup;

  main.ShowLookupTable(1);
  EXPECT_EQ(lookup->Name, "Lookup 1");
  EXPECT_EQ(frame.focused, std::vector<int32_t>{cwLookup});
  main.LookupTable1Click();  // two tables: the submenu is used
  EXPECT_EQ(frame.focused.size(), 1u);

  grid.Sync();
  // One cell is selected, row 1 of column 1, whose value was stored at index 0 of the column. It
  // is copied as the plain text "5".
  grid.SetSelection({1, 1, 1, 1});
  main.Copy1Click();
  EXPECT_EQ(HeadlessPlatform().clipboard, "5");
  main.SelectAll1Click();
  EXPECT_EQ(lookup->Selection.Bottom, 3);
  main.Clear1Click();  // all rows and columns: asks, and the default answer OK deletes the table
  EXPECT_EQ(lookup->TableCount(), 1);
  main.Undo1Click();

  // The grid is a local of this test, so its registration is dropped before it goes out of scope.
  RegisterTableGrid(tkLookup, nullptr);
  ResetTableStore();
}

TEST_F(EditRoutingTest, ThePlotWindowInFrontTakesItsEditCommands) {
  TPlotWindow& plots = PlotWindow();
  plots.DisposeAll();
  plots.CreateMPRPtr();
  plots.SelectTab(0);
  TPlotRec& plot = *plots.Current();
  plots.Settings.PlotRect = {100, 50, 500, 350};
  // One text lies inside the plot frame at 120 and the other outside it at 600, both at the same
  // height, so Select All must pick exactly one of the two.
  for (int16_t left : {120, 600}) {
    plot.TextItems.push_back(std::make_unique<TPlotTextRec>());
    plot.TextItems.back()->TextLeft = left;
    plot.TextItems.back()->TextTop = 100;
  }
  plot.DrawObjects.push_back(std::make_unique<TDrawObjectRec>());
  PlotCutLists = {};
  HeadlessPlatform().clipboardBytes.clear();
  ActiveChildWindow = cwPlot;

  main.SelectAll1Click();  // the text inside the frame
  EXPECT_EQ(plots.NTextItemsSelected(), 1);
  main.Copy1Click();
  EXPECT_EQ(HeadlessPlatform().clipboardBytes.count(kClipPlotTexts), 1u);
  plots.ClearUndo();
  // The texts are stored for undo while both exist, so that after Cut has left one, Undo has two
  // to bring back.
  plots.MakeUndo(TPlotWindow::kUndoTexts);
  main.Cut1Click();
  EXPECT_EQ(plot.TextItems.size(), 1u);
  main.Undo1Click();
  EXPECT_EQ(plot.TextItems.size(), 2u);
  main.Paste1Click();
  ASSERT_EQ(plot.TextItems.size(), 3u);
  // A pasted text is appended to the list and moved 10 to the right of the one copied, 120 + 10 =
  // 130, so that it does not cover it.
  EXPECT_EQ(plot.TextItems[2]->TextLeft, 130);
  plot.DrawObjects[0]->Selected = 1;
  // With a drawn object selected, Delete takes the object and leaves it on the clipboard under a
  // format of its own, apart from the one used for texts.
  main.Clear1Click();  // Delete
  EXPECT_TRUE(plot.DrawObjects.empty());
  EXPECT_EQ(HeadlessPlatform().clipboardBytes.count(kClipDrawObjects), 1u);

  plots.DisposeAll();
  PlotCutLists = {};
  HeadlessPlatform().clipboardBytes.clear();
}

}  // namespace
}  // namespace ombrel

// Diagram buttons: what a click does, the tools that add buttons, the set-up
// dialogs' rules, the hot-area dialog and the Save/Load/Help/navigation buttons.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/CharTables.h"
#include "core/Preferences.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramButtonDialogs.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramVarFile.h"
#include "diagram/HotAreaDialog.h"
#include "diagram/DiagramFixture.h"
#include "platform/FileDialogs.h"
#include "platform/InputBox.h"
#include "plots/PlotRecords.h"
#include "solver/ParametricRuns.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

using testing::TempFolder;

// Fixture for tests that press diagram buttons and run their set-up dialogs without a screen. The
// tests fill global hooks and answer queues, call the button code, then read the boxes, hook calls
// and diagram records it leaves. All of that state is global and outlives a test, so SetUp empties
// it before use and TearDown empties most of it again.
class DiagramButtonsTest : public testing::DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    // The file lookups change the working folder to the folder they search.
    keptFolder = std::filesystem::current_path();
    // Emptying the links must come before playMacro is set below, or the recorder would be wiped
    // with them.
    DiagramButtonLinks = {};
    ButtonDialogViews = {};
    // The print switch puts a removed button back as it was. What an earlier test left in that
    // memory would spoil the first press, which must give a fresh button at left 10.
    ForgetButtonMemory();
    // A target confirmed in an earlier test would start without the question that the link test
    // counts.
    ForgetConfirmedLinkTargets();
    HeadlessInputBoxes() = THeadlessInputBoxes();
    HeadlessFileDialogs() = THeadlessFileDialogs();
    // Expected texts such as "25.50" and arguments such as "X[1,2]" are written with these two
    // separators, so both are fixed here.
    ArgumentSeparator = ',';
    DecimalSeparator = '.';
    // Stands in for the macro player: file names pile up in played, while playedArgs keeps the
    // arguments of the last call alone.
    DiagramButtonLinks.playMacro = [this](const std::string& file, const std::vector<std::string>& args) {
      played.push_back(file);
      playedArgs = args;
    };
  }
  void TearDown() override {
    std::filesystem::current_path(keptFolder);
    SearchFolders.clear();
    ResetTableStore();
    PlotList.clear();
    // Tests hang lambdas here that capture their own locals by reference. Those locals are gone
    // once the test body ends, so the hooks are dropped before anything can call them.
    DiagramButtonLinks = {};
    ButtonDialogViews = {};
    DiagramTest::TearDown();
  }
  int32_t Count(uint8_t kind) {
    int32_t n = 0;
    for (const TPlotButtonRec& b : Diagram.Buttons) n += b.Kind == kind;
    return n;
  }
  // Needs at least one box shown before: back() on an empty list is undefined.
  const THeadlessPlatform::TShownBox& LastBox() { return shown().back(); }
  // A variable the name lookup finds.
  int32_t Hashed(const std::string& name, Extended value) {
    // AddVar gives the index; the upper-case name and the hash entry filled below are what let a
    // typed name such as "t_in" lead to this variable. Tests that pass the index itself use AddVar
    // alone.
    const int32_t v = AddVar(name, value);
    main().Var(v).UpperName = UpperCase(name);
    SetVarHashEntry(main(), FindVarHashSlot(main(), UpperCase(name)), static_cast<int16_t>(v));
    return v;
  }

  // Names in the order they were played; an empty list proves that a refused target never reached
  // the player.
  std::vector<std::string> played;
  std::vector<std::string> playedArgs;
  std::filesystem::path keptFolder;
};

// Macro targets.

TEST_F(DiagramButtonsTest, MacroTargetsAreCheckedBeforeAnythingPlays) {
  TempFolder folder;
  // The file is in lower case while the targets ask for RUN.EMF: the search must find it in any
  // case.
  std::ofstream(folder / "run.emf") << "Solve\n";
  AddSearchFolder(folder.path());

  EXPECT_FALSE(PlayButtonMacro("RUN.EMF a, (b"));
  // The sought sentence is 27 characters long, so finding it at size minus 27 proves that the
  // message ends with it.
  EXPECT_EQ(LastBox().text.find("The illegal character is (."), LastBox().text.size() - 27);
  EXPECT_EQ(ErrorNumber, 16);

  ClearError();
  // No RUN.TXT exists in the folder, yet the complaint is about the extension: that check comes
  // before the search for the file.
  EXPECT_FALSE(PlayButtonMacro("RUN.TXT"));
  EXPECT_EQ(LastBox().text, "The macro file name must have a .EMF filename extension.");
  EXPECT_EQ(LastBox().helpContext, 221);

  EXPECT_FALSE(PlayButtonMacro("missing.emf x"));
  EXPECT_EQ(LastBox().text, "File MISSING.EMF was not found.");
  EXPECT_TRUE(played.empty());
}

TEST_F(DiagramButtonsTest, MacroArgumentsNamingVariablesPassTheirFormattedValues) {
  TempFolder folder;
  std::ofstream(folder / "run.emf") << "Solve\n";
  AddSearchFolder(folder.path());
  const int32_t t = Hashed("T_in", 25.5L);
  // Two fixed decimals make 25.5 arrive as "25.50", which tells the formatted value from the plain
  // number.
  main().Var(t).DisplayFormat = {fkFixed, 2};
  // Commas and blanks both part the arguments, and two blanks leave no empty one between them. The
  // comma inside x[1,2] does not split it. Words that name no variable pass in upper case.
  ASSERT_TRUE(PlayButtonMacro("run.emf t_in, pump x[1,2]  last"));
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0], "RUN.EMF");
  EXPECT_EQ(playedArgs, (std::vector<std::string>{"25.50", "PUMP", "X[1,2]", "LAST"}));
}

// Clicks.

TEST_F(DiagramButtonsTest, InEditModeNoButtonActs) {
  int calls = 0;
  DiagramButtonLinks.solve = [&] { ++calls; };
  // With a plot in the list, tag 1 is valid, so the plot button stays idle because of edit mode
  // and not for want of a plot.
  PlotList.push_back(std::make_unique<TPlotRec>());
  TPlotButtonRec calc;
  calc.Kind = bkCalculate;
  TPlotButtonRec plot;
  plot.Kind = bkPlot;
  plot.Tag = 1;
  TPlotButtonRec link;
  link.Kind = bkLink;
  link.Action = laMacroFile;
  // The wrong extension is deliberate: were the link to act, PlayButtonMacro's complaint would
  // appear and shown() would not be empty.
  link.Target = "RUN.TXT";
  Diagram.Buttons = {calc, plot, link};
  // The visible tool bar is what makes this edit mode; hiding it further down lets the same
  // Calculate button solve.
  Diagram.Main.ToolBarShown = true;
  for (int32_t i = 0; i < 3; ++i) ButtonReleased(i, false);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(PlotReturnWindow, -1);
  EXPECT_TRUE(shown().empty());
  ModelSaved = true;
  // The second argument tells that the release ends a drag. The button has moved, so the model
  // counts as changed, though the button still does not act.
  ButtonReleased(0, true);
  EXPECT_FALSE(ModelSaved);  // a drag ended

  Diagram.Main.ToolBarShown = false;
  int shownWindow = -1;
  DiagramButtonLinks.showWindow = [&](int32_t w) { shownWindow = w; };
  ButtonReleased(0, false);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(shownWindow, 0);  // the Diagram comes back in front
}

TEST_F(DiagramButtonsTest, PlotButtonsFollowDeletedAndMovedPlots) {
  TPlotButtonRec a, b, c;
  a.Tag = 1, b.Tag = 2, c.Tag = 3;
  Diagram.Buttons = {a, b, c};
  // Tags are plot numbers counted from 1. Deleting plot 2 removes button b and moves c from 3 to
  // 2, so that it still points at its own plot.
  DeleteDiagramPlotButtons(2);
  ASSERT_EQ(Diagram.Buttons.size(), 2u);
  EXPECT_EQ(Diagram.Buttons[0].Tag, 1);
  EXPECT_EQ(Diagram.Buttons[1].Tag, 2);
  // The pairs must all be read against the old numbers. Done one after the other, 1 to 2 and then
  // 2 to 1 would leave both buttons on plot 1.
  RenumberDiagramPlotButtons({{1, 2}, {2, 1}});
  EXPECT_EQ(Diagram.Buttons[0].Tag, 2);
  EXPECT_EQ(Diagram.Buttons[1].Tag, 1);
  // A button whose plot is gone does nothing.
  PlotButtonAction(Diagram.Buttons[0]);
  EXPECT_EQ(PlotReturnWindow, -1);
}

TEST_F(DiagramButtonsTest, LinkProgramsStartOnlyAfterAQuestionAskedOncePerTarget) {
  TempFolder folder;
  const std::string tool = folder / "tool";
  std::ofstream(tool) << "#!/bin/sh\n";
  // The tool has a script line and execute permission, notes.txt has neither; the first is handled
  // as a program, the second as a document.
  chmod(tool.c_str(), 0755);
  std::ofstream(folder / "notes.txt") << "text\n";

  // A No is not remembered: the next call for the same tool asks again and can be answered Yes.
  platform().answers = {mrNo};
  EXPECT_FALSE(StartLinkTarget(tool));
  EXPECT_NE(LastBox().text.find(tool), std::string::npos);
  EXPECT_TRUE(platform().startRequests.empty());

  platform().answers = {mrYes};
  EXPECT_TRUE(StartLinkTarget(tool));
  ASSERT_EQ(platform().startRequests.size(), 1u);
  // The count of boxes so far; if it is unchanged after a later start, no question was asked.
  const size_t boxes = shown().size();
  EXPECT_TRUE(StartLinkTarget(tool));  // asked once
  EXPECT_EQ(shown().size(), boxes);
  EXPECT_EQ(platform().startRequests.size(), 2u);

  // A document goes to the desktop's opener without a question.
  EXPECT_TRUE(StartLinkTarget(folder / "notes.txt"));
  EXPECT_EQ(shown().size(), boxes);
  ASSERT_EQ(platform().openedDocuments.size(), 1u);

  // Unattended, a program is not started.
  ForgetConfirmedLinkTargets();
  // The earlier Yes was forgotten just above, so the refusal is tested on an unconfirmed program.
  // It gives a box but no third start request.
  BatchMode = true;
  EXPECT_FALSE(StartLinkTarget(tool));
  EXPECT_EQ(platform().startRequests.size(), 2u);
  EXPECT_NE(LastBox().text.find("unattended"), std::string::npos);
}

TEST_F(DiagramButtonsTest, ModelAndDistributableLinksReportWhatTheyCannotOpen) {
  TPlotButtonRec link;
  link.Kind = bkLink;
  link.Action = laModelFile;
  link.Target = "/nowhere/plant.kuv";
  LinkButtonAction(link);
  // The path is shown as it was written, unlike a macro target, whose name is reported in upper
  // case.
  EXPECT_EQ(LastBox().text, "File /nowhere/plant.kuv was not found.");
  link.Action = laDistributedModel;
  // For this action the target is a file number, not a path; the click only tells what would be
  // started.
  link.Target = "2";
  LinkButtonAction(link);
  EXPECT_EQ(LastBox().text, "Clicking this button will start file 2 in the Distributable version.");
}

// Run ranges.

TEST_F(DiagramButtonsTest, RunVariableOutsideTheTableAsksBeforeTheDefault) {
  const int16_t n1 = static_cast<int16_t>(AddVar("N1", 12));
  Preferences.DisplayWarnings = 1;
  int32_t first = 1, last = 10;
  platform().answers = {mrNo};
  // The arguments are the number of runs, then the variables for the first and last run, where 0
  // means no variable. 12 lies outside 1 to 10, and No makes the call fail, so nothing should run.
  EXPECT_FALSE(RunRangeFromVariables(10, n1, 0, first, last));
  EXPECT_EQ(LastBox().text,
            "The value of N1 must be between 1 and 10.  Its current value is 12.  Continue with default value?");
  platform().answers = {mrYes};
  // Yes accepts the default, the whole table from 1 to 10, in place of the bad value.
  EXPECT_TRUE(RunRangeFromVariables(10, n1, 0, first, last));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 10);
  main().Var(n1).Value = 4;
  // Runs are whole numbers: N1 = 4 and N2 = 7.4 give the range 4 to 7, with no question since both
  // lie inside the table.
  const int16_t n2 = static_cast<int16_t>(AddVar("N2", 7.4L));
  EXPECT_TRUE(RunRangeFromVariables(10, n1, n2, first, last));
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 7);
}

// Tools.

TEST_F(DiagramButtonsTest, CalculateButtonsStepDownAndStayInsideLowWindows) {
  MakeCalcButtonClick(0);
  // The second button is set 10 pixels right of and below the first, at 60, 110 after 50, 100, so
  // that it does not cover it.
  MakeCalcButtonClick(0);
  ASSERT_EQ(Diagram.Buttons.size(), 2u);
  EXPECT_EQ(Diagram.Buttons[0].Bounds.Left, 50);
  EXPECT_EQ(Diagram.Buttons[0].Bounds.Top, 100);
  EXPECT_EQ(Diagram.Buttons[1].Bounds.Left, 60);
  EXPECT_EQ(Diagram.Buttons[1].Bounds.Top, 110);
  EXPECT_EQ(Diagram.Buttons[1].Caption, "Calculate");
  EXPECT_EQ(Diagram.Buttons[1].Bounds.Bottom - Diagram.Buttons[1].Bounds.Top, 25);

  Diagram.Buttons.clear();
  // At the usual top of 100 a button 25 high would end at 125, below a window only 90 high. It is
  // moved up until its bottom is at 90.
  DiagramButtonLinks.clientSize = [](int32_t, int32_t& w, int32_t& h) { w = 300, h = 90; };
  MakeCalcButtonClick(0);
  EXPECT_EQ(Diagram.Buttons[0].Bounds.Bottom, 90);
}

TEST_F(DiagramButtonsTest, PrintSwitchRemovesAndRestoresTheButtonInPlace) {
  MakePrintButtonClick(0);
  ASSERT_EQ(Count(bkPrint), 1);
  EXPECT_EQ(Diagram.Buttons[0].Caption, "Print");
  EXPECT_EQ(Diagram.Buttons[0].Bounds.Left, 10);
  // Caption and place are changed from the defaults, so that the third press can be told to
  // restore this button and not to make a new one.
  Diagram.Buttons[0].Caption = "Print this";
  Diagram.Buttons[0].Bounds = {120, 80, 200, 105};
  MakePrintButtonClick(0);
  EXPECT_EQ(Count(bkPrint), 0);
  MakePrintButtonClick(0);
  ASSERT_EQ(Count(bkPrint), 1);
  EXPECT_EQ(Diagram.Buttons[0].Caption, "Print this");
  EXPECT_EQ(Diagram.Buttons[0].Bounds.Left, 120);
  EXPECT_EQ(Diagram.Buttons[0].Bounds.Top, 80);
}

TEST_F(DiagramButtonsTest, PlotToolDoesNothingWithoutPlots) {
  int opened = 0;
  // Were the dialog to open, the counter would show it; mrOK would then also let the tool add a
  // button.
  ButtonDialogViews.plot = [&](TDiagPlotButtonDlg&) { return ++opened, mrOK; };
  PlotButtonClick(0);
  EXPECT_EQ(opened, 0);
  PlotList.push_back(std::make_unique<TPlotRec>());
  PlotList.back()->Title = "Efficiency";
  // A view takes the place of the form on the screen: it gets the filled dialog, may change its
  // fields, and returns the modal result. Calling OKBtnClick runs the dialog's own checks, as a
  // real click would.
  ButtonDialogViews.plot = [&](TDiagPlotButtonDlg& d) {
    ++opened;
    EXPECT_EQ(d.PlotNameList, std::vector<std::string>{"1. Efficiency"});
    // The list index counts from 0 but the button's Tag from 1, so index 0 becomes Tag 1.
    EXPECT_EQ(d.PlotIndex, 0);
    EXPECT_FALSE(d.DeleteVisible);
    return d.OKBtnClick();
  };
  PlotButtonClick(0);
  ASSERT_EQ(Diagram.Buttons.size(), 1u);
  EXPECT_EQ(Diagram.Buttons[0].Tag, 1);
  EXPECT_EQ(Diagram.Buttons[0].Caption, "Show plot");
}

TEST_F(DiagramButtonsTest, EditingPlotAndLinkButtonsTakesTheDialogsOrRemovesThem) {
  PlotList.push_back(std::make_unique<TPlotRec>());
  Diagram.Main.ToolBarShown = true;
  TPlotButtonRec plot;
  plot.Kind = bkPlot;
  plot.Tag = 1;
  plot.Caption = "Show plot";
  plot.HasGlyph = true;
  // The dialog shows a width, not a right edge: 85 - 10 = 75 here, and 160 - 100 = 60 for the
  // link.
  plot.Bounds = {10, 10, 85, 35};
  TPlotButtonRec link;
  link.Kind = bkLink;
  link.Action = laMacroFile;
  link.Target = "RUN.EMF";
  link.Caption = "Go";
  link.GlyphNumber = 2;
  link.HasGlyph = true;
  link.Bounds = {100, 10, 160, 35};
  Diagram.Buttons = {plot, link};

  ButtonDialogViews.plot = [](TDiagPlotButtonDlg& d) {
    EXPECT_EQ(d.Boxes.LeftE, "10");
    EXPECT_EQ(d.Boxes.WidthE, "75");
    EXPECT_TRUE(d.DeleteVisible);
    d.Edit1 = "Efficiency";
    d.ShowBitmapB = false;
    // "Efficiency" has 10 characters and needs 7 * (10 + 4) = 98 pixels, so the entered 5 is
    // widened to 98.
    d.Boxes.WidthE = "5";
    return d.OKBtnClick();
  };
  EditButton(0);
  // A reference into the vector, valid only until a button is added or removed; the deletion near
  // the end of the test invalidates it and linked too.
  const TPlotButtonRec& edited = Diagram.Buttons[0];
  EXPECT_EQ(edited.Caption, "Efficiency");
  EXPECT_FALSE(edited.HasGlyph);
  // Too narrow for its caption: 7 pixels a character and four more, no glyph.
  EXPECT_EQ(edited.Bounds.Right - edited.Bounds.Left, 7 * (10 + 4));

  ButtonDialogViews.link = [](TDiagLinkButtonDlg& d) {
    EXPECT_EQ(d.MacroInfoEdit, "RUN.EMF");
    EXPECT_EQ(d.ImageIndex, 2);
    EXPECT_EQ(d.Boxes.WidthE, "60");
    // Image 0 means no picture, so OK clears both HasGlyph and GlyphNumber.
    d.ImageIndex = 0;
    // The record keeps 16-bit places. 40000 would wrap to -25536, far left of the window, so it is
    // held at 32767.
    d.Boxes.LeftE = "40000";
    return d.OKBtnClick();
  };
  EditButton(1);
  const TPlotButtonRec& linked = Diagram.Buttons[1];
  EXPECT_EQ(linked.Target, "RUN.EMF");
  EXPECT_FALSE(linked.HasGlyph);
  EXPECT_EQ(linked.GlyphNumber, 0);
  EXPECT_EQ(linked.Bounds.Left, 32767);  // kept to the record's field, not wrapped

  // From the dialog of an existing button, mrYes means delete; the link button then moves up to
  // index 0.
  ButtonDialogViews.plot = [](TDiagPlotButtonDlg&) { return mrYes; };
  EditButton(0);
  ASSERT_EQ(Diagram.Buttons.size(), 1u);
  EXPECT_EQ(Diagram.Buttons[0].Kind, bkLink);
  // In run mode a right press edits nothing.
  Diagram.Main.ToolBarShown = false;
  EditButton(0);
  EXPECT_EQ(Diagram.Buttons.size(), 1u);
}

TEST_F(DiagramButtonsTest, HelpButtonPlacedFarRightStaysInsideTheRecord) {
  ButtonDialogViews.help = [](THelpButtonInfoDlg& d) {
    EXPECT_EQ(d.Boxes.LeftE, "10");
    EXPECT_EQ(d.Boxes.WidthE, "75");
    // The name goes in through the change handler because that enables OK; without a file name
    // OKBtnClick would return mrNone.
    d.Edit2Change("pump.txt");
    d.Boxes.LeftE = "40000";
    return d.OKBtnClick();
  };
  AddHelpBtnClick(0);
  const TWindowButton& b = Diagram.Main.HelpButton;
  EXPECT_TRUE(b.Visible);
  EXPECT_EQ(Diagram.Main.HelpTarget, "pump.txt");
  EXPECT_EQ(b.Bounds.Left, 32767);
  // Left 40000 plus width 75 gives 40075, also past the limit, so both edges end at 32767.
  EXPECT_EQ(b.Bounds.Right, 32767);
}

// Dialogs.

TEST_F(DiagramButtonsTest, CalculateDialogListsTheParametricTables) {
  TCalcButtonDlg d;
  d.FormActivate();
  EXPECT_EQ(d.TableIDBox, std::vector<std::string>{"No Parametric Table"});
  EXPECT_FALSE(d.TableBoxEnabled);

  const int16_t x = static_cast<int16_t>(AddVar("X", 1));
  // Columns count from 1: entry 0 is a filler and X is column 1.
  ParametricColumnVars = {0, x};
  ParametricColumnCount = 1;
  TTableWindow* table = SetUpTable(tkParametric, 3, 1);
  ASSERT_NE(table, nullptr);
  d.Action = 1;
  d.FormActivate();
  ASSERT_EQ(d.TableIDBox.size(), 2u);
  EXPECT_EQ(d.TableIDBox[0], "All Parametric Tables");
  // Entry 0 stands for all tables, so the first table has index 1.
  EXPECT_EQ(d.TableIndex, 1);  // the window's current table
  EXPECT_FALSE(d.TableBoxEnabled);
  EXPECT_TRUE(d.TableBoxVisible);
  // The box belongs to the choice with Action 1 and sits 3 pixels above that radio button;
  // choosing another one, as below, hides it.
  EXPECT_EQ(d.TableBoxTop, TCalcButtonDlg::kRadioTops[1] - 3);
  d.RadioButtonClick(2);
  EXPECT_FALSE(d.TableBoxVisible);

  d.Caption = "Run it";
  d.ShowBitmap = true;
  // Delete puts the dialog back to its defaults as well as returning its own result, so the
  // caption and bitmap set above do not survive.
  EXPECT_EQ(d.DeleteBtnClick(), mrAbortDelete);
  EXPECT_EQ(d.Caption, "Calculate");
  EXPECT_EQ(d.Action, 0);
  EXPECT_FALSE(d.ShowBitmap);
}

TEST_F(DiagramButtonsTest, EmptyPlaceBoxRefusesOkWithThatBoxFocused) {
  TCalcButtonDlg d;
  d.FormActivate();
  // Blanks alone count as empty. mrNone keeps the dialog open, with one beep and the faulty box
  // focused; " 40 " is then accepted as 40.
  d.Boxes.TopE = "   ";
  EXPECT_EQ(d.OKBtnClick(), mrNone);
  EXPECT_EQ(d.FocusedBox, "Top");
  EXPECT_EQ(platform().beeps, 1);
  d.Boxes.TopE = " 40 ";
  d.RadioButtonClick(3);
  EXPECT_EQ(d.OKBtnClick(), mrOK);
  EXPECT_EQ(d.Top, 40);
  EXPECT_EQ(d.Action, 3);
}

TEST_F(DiagramButtonsTest, LinkDialogStartsAsExternalProgramAndKeepsLookupPatterns) {
  TDiagLinkButtonDlg d;
  // An action of -1 marks a link that is not set up yet: the external program is chosen and there
  // is nothing to delete.
  d.Action = -1;
  d.Caption = "Link";
  d.FormActivate();
  EXPECT_EQ(d.CheckedAction, laDocument);
  EXPECT_EQ(d.Edit1, "Link");
  EXPECT_EQ(d.ImageIndex, 2);
  EXPECT_FALSE(d.DeleteVisible);
  EXPECT_FALSE(d.ChildWindowEnabled);
  // There are no hot areas, so no child window can be the target, and the click leaves the choice
  // as it was.
  d.ActionClick(laChildWindow);
  EXPECT_EQ(d.CheckedAction, laDocument);

  TDiagLinkButtonDlg l;
  l.Action = laLookupFile;
  // This pattern selects entry 0 of the list, and OK writes "*.LKT" as the target in its place.
  l.Target = "*.XLS";
  l.Caption = "Tables";
  l.FormActivate();
  EXPECT_EQ(l.LookupIndex, 0);
  EXPECT_TRUE(l.DeleteVisible);
  ASSERT_EQ(l.OKBtnClick(), mrOK);
  EXPECT_EQ(l.Target, "*.LKT");

  Diagram.HotAreas.resize(2);
  Diagram.HotAreas[1].Name = "Pump";
  TDiagLinkButtonDlg c;
  c.Action = laChildWindow;
  // Targets name child windows from 1 while the list counts from 0: "2" selects index 1, and OK
  // turns that back into "2".
  c.Target = "2";
  c.FormActivate();
  EXPECT_EQ(c.ChildIndex, 1);
  EXPECT_TRUE(c.ChildListEnabled);
  ASSERT_EQ(c.OKBtnClick(), mrOK);
  EXPECT_EQ(c.Target, "2");
}

TEST_F(DiagramButtonsTest, HelpDialogNeedsAFileNameAndDeleteEmptiesBoth) {
  THelpButtonInfoDlg d;
  d.Caption = "Help";
  d.FormActivate();
  EXPECT_FALSE(d.OKEnabled);
  EXPECT_EQ(d.OKBtnClick(), mrNone);
  d.Edit2Change("pump.txt");
  EXPECT_TRUE(d.OKEnabled);
  d.Edit2Change("");
  EXPECT_FALSE(d.OKEnabled);
  // Set without the change handler, so OK stays disabled; Delete works all the same. It returns
  // mrOK with both texts empty.
  d.Edit2 = "x.txt";
  EXPECT_EQ(d.DeleteBtnClick(), mrOK);
  EXPECT_TRUE(d.Caption.empty());
  EXPECT_TRUE(d.HelpTarget.empty());
}

// Hot areas.

TEST_F(DiagramButtonsTest, PositionEntriesRefuseSignsAndFractions) {
  struct Case {
    const char* box;
    bool refused;
    int32_t value;
  } cases[] = {{"-5", true, 0}, {"1.5", true, 0}, {"", true, 0}, {"a b", true, 0}, {" 120 ", false, 120}};
  for (const Case& c : cases) {
    // Start values that no case yields: an accepted number must overwrite 77 and set the variable
    // back to 0, since the entry is then a plain number. After a refusal neither is checked.
    int16_t variable = 3;
    bool refused = false;
    int32_t value = 77;
    ReadPositionEntry(c.box, 1000, variable, refused, value);
    EXPECT_EQ(refused, c.refused) << c.box;
    if (!c.refused) {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(variable, 0);
    }
  }
}

TEST_F(DiagramButtonsTest, NewVariableInWidthTakesTheAreasEdge) {
  THotAreaRec area;
  area.Name = "Pump";
  // The width shown is 110 - 10 = 100.
  area.Area = {10, 20, 110, 70};
  Diagram.HotAreas.push_back(area);
  // The dialog takes the area's number, counted from 1; its record is HotAreas[0].
  TModifyHotAreaDlg d(1);
  d.FormActivate();
  EXPECT_EQ(d.WidthBox, "100");
  d.WidthBox = "PumpW";
  ASSERT_EQ(d.OKBtnClick(), mrOK);
  const THotAreaRec& a = Diagram.HotAreas[0];
  ASSERT_GT(a.WidthVariable, 0);
  EXPECT_EQ(main().Var(a.WidthVariable).Name, "PumpW");
  // The variable holds the right edge, 110, and not the width of 100 that the box showed. Starting
  // it at the present edge keeps the area where it is.
  EXPECT_EQ(main().Var(a.WidthVariable).Value, 110);
  EXPECT_EQ(a.Area.Right, 110);
  d.FormActivate();
  EXPECT_EQ(d.WidthBox, "PumpW");
}

TEST_F(DiagramButtonsTest, DeletingAnAreaTakesItsChildrenAndTheirLinks) {
  // 1 Pump (main) -> 2 Motor (in 1) -> 3 Fan (in 2); 4 Valve (main).
  const char* names[] = {"Pump", "Motor", "Fan", "Valve"};
  const int32_t owners[] = {0, 1, 2, 0};
  for (int32_t k = 0; k < 4; ++k) {
    THotAreaRec a;
    a.Name = names[k];
    a.OwnerWindow = owners[k];
    a.Child.Number = k + 1;
    Diagram.HotAreas.push_back(a);
  }
  auto link = [](int32_t window, int32_t target) {
    TPlotButtonRec b;
    b.Kind = bkLink;
    b.Action = laChildWindow;
    b.Window = window;
    b.Target = std::to_string(target);
    return b;
  };
  // Deleting windows 1 to 3 removes the first link, whose target goes, and the third, whose own
  // window goes. The second stays and its target 4 becomes 1. The last, made a Calculate button
  // below, stays and moves from window 4 to 1.
  Diagram.Buttons = {link(0, 1), link(0, 4), link(2, 3), link(4, 0)};
  Diagram.Buttons[3].Kind = bkCalculate;
  AddItem(dkText, 0, "on motor").Window = 2;
  AddItem(dkText, 0, "on valve").Window = 4;
  std::vector<int32_t> renumbered;
  DiagramWindowsRenumbered = [&](const std::vector<int32_t>& m) { renumbered = m; };

  TModifyHotAreaDlg d(1);
  EXPECT_EQ(d.DeleteClick(), mrOK);
  // The hook refers to the local renumbered, and the fixture's TearDown does not clear it. It is
  // emptied before the first ASSERT, which could leave the test early.
  DiagramWindowsRenumbered = nullptr;
  ASSERT_EQ(Diagram.HotAreas.size(), 1u);
  EXPECT_EQ(Diagram.HotAreas[0].Name, "Valve");
  EXPECT_EQ(Diagram.HotAreas[0].Child.Number, 1);
  ASSERT_EQ(Diagram.Buttons.size(), 2u);
  EXPECT_EQ(Diagram.Buttons[0].Target, "1");  // follows Valve
  EXPECT_EQ(Diagram.Buttons[1].Window, 1);    // Valve's own button
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].Window, 1);
  // Indexed by old window number, giving the new one, or -1 for a deleted window: the main window
  // stays 0 and window 4 becomes 1.
  EXPECT_EQ(renumbered, (std::vector<int32_t>{0, -1, -1, -1, 1}));
}

// Save, Load, Help and navigation.

TEST_F(DiagramButtonsTest, EmptyCaptionHidesSaveButLoadKeepsIt) {
  Diagram.Main.SaveButton.Visible = Diagram.Main.LoadButton.Visible = true;
  // Two empty answers, one for the Save caption and one for the Load caption.
  HeadlessInputBoxes().answers = {std::string(), std::string()};
  SaveButtonCaption();
  LoadButtonCaption();
  EXPECT_FALSE(Diagram.Main.SaveButton.Visible);
  EXPECT_TRUE(Diagram.Main.LoadButton.Visible);
  EXPECT_EQ(Diagram.Main.LoadButton.Caption, "");
  // A prompt is recorded as the box's title and its label with a bar between them.
  EXPECT_EQ(HeadlessInputBoxes().prompts[0], "Save Inputs Button Caption|Caption:");
}

TEST_F(DiagramButtonsTest, SaveOffersTheModelsVarFile) {
  EXPECT_EQ(DefaultInputsFileName(""), "");
  EXPECT_EQ(DefaultInputsFileName("/home/ann/Models/Pump.kuv"), "/home/ann/Models/Pump.VAR");
  // The user cancels, so the test looks only at what the dialog offered. The model has no name
  // here, and so the offered file name is empty.
  HeadlessFileDialogs().answers.push_back({false});
  SaveDiagramInputs();
  ASSERT_EQ(HeadlessFileDialogs().shown.size(), 1u);
  EXPECT_EQ(HeadlessFileDialogs().shown[0].FileName, "");
  EXPECT_EQ(HeadlessFileDialogs().shown[0].Title, "Save Diagram Inputs");
}

TEST_F(DiagramButtonsTest, SavedInputsAreSortedTabSeparatedLines) {
  TempFolder folder;
  const int32_t t = AddVar("T", 300.5L, 0, 1000, "K");
  main().Var(t).DisplayFormat = {fkFixed, 2};
  main().Var(t).Guess = 300.5L;
  const int32_t a = AddVar("A", 2, -10, 10);
  main().Var(a).DisplayFormat = {fkAutomatic, 3};
  // Entry 0 is a filler. T is placed before A on purpose, so that A coming first in the file
  // proves the sorting.
  main().OrderedVariables = {0, static_cast<int16_t>(t), static_cast<int16_t>(a)};
  main().OrderedCount = 2;
  const std::string path = folder / "inputs.var";
  ASSERT_TRUE(WriteDiagramInputs(path, "/home/ann/pump.kuv"));
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  // The first line is two slashes followed by the model's path in upper case; the path's own slash
  // makes the third. The format field joins a letter and the digits: A3 for automatic with 3, F2
  // for fixed with 2. A variable without units still ends with a tab.
  EXPECT_EQ(s.str(),
            "///HOME/ANN/PUMP.KUV\r\n"
            "A\t2\t-1.0000E+01\t1.0000E+01\tA3\t1\t\r\n"
            "T\t300.50\t0.0000E+00\t1.0000E+03\tF2\t1\tK\r\n");
}

TEST_F(DiagramButtonsTest, LoadedInputsShowTheGuessesAndGreyTheOutputs) {
  TempFolder folder;
  const int32_t x = Hashed("X", 1);
  main().Var(x).Status = 0;
  AddItem(dkInput, static_cast<int16_t>(x), "1");
  // The second field, 42, becomes the guess, and the input item on the diagram must change from
  // "1" to "42" with it.
  std::ofstream(folder / "set.var") << "X\t42\t-1.0E+01\t1.0E+03\tA3\t0\t\r\n";
  // Set first so that the change shows: after new inputs the old results no longer belong to them.
  ResultsCurrent = true;
  HeadlessFileDialogs().answers.push_back({true, folder / "set.var"});
  LoadDiagramInputs();
  EXPECT_EQ(main().Var(x).Guess, 42);
  EXPECT_EQ(Diagram.TextItems[0].Text, "42");
  EXPECT_FALSE(ResultsCurrent);
}

TEST_F(DiagramButtonsTest, HelpTargetWithoutFolderIsLookedForBesideTheModel) {
  TempFolder folder;
  std::ofstream(folder / "Pump.txt") << "help\n";
  // The result carries the name as it is on the disk, Pump.txt, not as the target spelled it. When
  // nothing is found, as below, the result is empty and a box tells it.
  EXPECT_EQ(FindHelpTarget("PUMP.TXT", folder / "pump.kuv"), folder / "Pump.txt");
  EXPECT_EQ(FindHelpTarget("other.txt", folder / "pump.kuv"), "");
  EXPECT_EQ(LastBox().text, "File other.txt was not found.");
}

TEST_F(DiagramButtonsTest, NavigationButtonsFollowTheCornerUntilMoved) {
  TWindowButton home, up;
  TShortRect homeAt, upAt;
  // Home, 60 by 25, sits in the lower right corner: 500 - 60 = 440 and 300 - 25 = 275. Up, 80
  // wide, stands to its left at 440 - 80 = 360.
  PlaceNavigationButtons(500, 300, home, up, 60, 25, 80, 25, homeAt, upAt);
  EXPECT_EQ(homeAt.Left, 440);
  EXPECT_EQ(homeAt.Top, 275);
  EXPECT_EQ(upAt.Left, 360);
  PlaceNavigationButtons(700, 400, home, up, 60, 25, 80, 25, homeAt, upAt);
  EXPECT_EQ(homeAt.Left, 640);
  // Bounds that are filled in mark a button the user has placed; from then on a change of window
  // size no longer moves it.
  home.Bounds = {20, 30, 80, 55};  // dragged once
  PlaceNavigationButtons(900, 600, home, up, 60, 25, 80, 25, homeAt, upAt);
  EXPECT_EQ(homeAt.Left, 20);
  EXPECT_EQ(homeAt.Top, 30);
}

TEST_F(DiagramButtonsTest, UpALevelGoesToTheOwnerWindow) {
  Diagram.HotAreas.resize(2);
  // Area 2 lies in window 1, while area 1 keeps the default owner 0, the main window.
  Diagram.HotAreas[1].OwnerWindow = 1;
  std::vector<int32_t> shownWindows, closed;
  DiagramButtonLinks.showWindow = [&](int32_t w) { shownWindows.push_back(w); };
  DiagramButtonLinks.closeWindow = [&](int32_t w) { closed.push_back(w); };
  UpaLevelBtnClick(2);
  UpaLevelBtnClick(1);
  // Unlike the step up, this goes from window 2 straight to the main window without passing its
  // owner; the window it was clicked in is closed as well.
  GotoDBtnClick(2);
  EXPECT_EQ(shownWindows, (std::vector<int32_t>{1, 0, 0}));
  EXPECT_EQ(closed, (std::vector<int32_t>{2, 1, 2}));
}

}  // namespace
}  // namespace ombrel

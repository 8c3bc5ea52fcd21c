/*
 * Checks the solution window from drawing to output: tabs, columns, colours and footers, mouse
 * selection and dragging, the format dialog with its undo, the clipboard, the saved text file and
 * the printed pages. BuildTabs turns the model into tabs, drawing a tab writes a hit rectangle
 * into each variable shown, and the mouse handlers then work from those rectangles. The shared
 * state is DisplayCode: 0 hides a variable, a positive code gives its look and a negative one
 * means it is selected. The last two fixtures cover printing and the local variables of routines.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <tuple>

#include "core/BinaryIO.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "evaluator/Evaluator.h"
#include "results/DisplayFormats.h"
#include "results/FormatSoln.h"
#include "results/ResultsFixture.h"
#include "results/SolutionWindow.h"
#include "support/FakePrintDevice.h"

namespace ombrel {
namespace {

class SolutionWindowTest : public testing::ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    window.DrawCanvas = &canvas;
    window.invalidate = [this] { ++invalidated; };
    // The dialog is not opened; its request is kept so that a test can see which variable was
    // asked for.
    window.openFormatDialog = [this](const TFormatRequest& r) { requests.push_back(r); };
    x = AddVar(*main(), "X", 1.5L, {fkFixed, 2}, "m");
    y = AddVar(*main(), "Y", 2);
  }
  void TearDown() override {
    // One test sets CurrentBlock to mark a failed block, and a later test would otherwise draw
    // variables in grey.
    CurrentBlock = kNoBlock;
    ResultsTest::TearDown();
  }
  // The current tab drawn from its first line, `width` characters wide.
  void Draw(int32_t width = 60) {
    canvas.texts.clear();
    window.CurrentPrintLine = -1;
    window.DisplaySolution(width);
  }
  std::string ReadFile(const std::string& path) {
    // Binary mode keeps the "\r\n" pairs as they are in the file. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TSolutionWindow window;
  int invalidated = 0;
  std::vector<TFormatRequest> requests;
  int32_t x = 0, y = 0;
  testing::TempFolder folder;
};

TEST_F(SolutionWindowTest, MainPageWithHeadingsColumnsAndFooter) {
  MinMaxDone = true;
  // Objective and Variables hold variable numbers, with the independent ones from slot 0. They
  // appear as "Y(X)" in the heading.
  MinMaxSettings.Objective = static_cast<int16_t>(y);
  MinMaxSettings.Count = 1;
  MinMaxSettings.Variables[0] = static_cast<int16_t>(x);
  MinMaxSettings.Method = 1;
  MinMaxIterations = 57;
  CalcStartTick = 1000;
  // Ticks are milliseconds: 2200 - 1000 gives 1.2 sec. The 500 further down is written ".5",
  // without a leading zero.
  CalcEndTicks = 2200;
  window.BuildTabs();
  Draw();
  // Columns by hand: the widest entry "X = 1.50 [m]" is 84 pixels, so a column
  // is (84 + 20) / 7 = 14 characters; 60 / 14 = 4 columns, at most the 2
  // variables, each 60 / 2 = 30 characters wide, from column 2.
  EXPECT_EQ(canvas.Dump(),
            "10 14 Unit Settings: [J]/[C]/[kPa]/[kg]/[degrees]\n"
            "25 14 Minimization of Y(X)  57 iterations:  Golden Section method\n"
            "40 14 X\n"
            "40 21  = 1.50 \n"
            "40 77 [m]\n"
            "40 224 Y\n"
            "40 231  = 2 \n"
            "70 14 Calculation time = 1.2 sec\n");
  EXPECT_EQ(canvas.Find("[m]")->Color, MakeColor(0, 0, 255));
  EXPECT_EQ(canvas.texts[0].Color, MakeColor(255, 0, 0));
  EXPECT_EQ(canvas.texts[1].Color, MakeColor(0, 128, 0));
  // The hit rectangle spans the entry: 14 - 3 .. + 9 columns + "[m]" + 6.
  EXPECT_EQ(main()->Var(x).Rectangle.Left, 11);
  EXPECT_EQ(main()->Var(x).Rectangle.Right, 11 + 9 * 7 + 21 + 6);
  // The rectangle starts 2 pixels above the text at y = 40.
  EXPECT_EQ(main()->Var(x).Rectangle.Top, 38);

  CalcEndTicks = 1500;
  Draw();
  EXPECT_NE(canvas.Find("Calculation time = .5 sec"), nullptr);
}

TEST_F(SolutionWindowTest, ActivationKeepsTheLastIterationCaptionWhileNoSolutionIsValid) {
  // The window already carries this caption when it is activated, and activation must leave it
  // alone as long as SolutionValid is false.
  window.Caption = GetMessageText(514);
  SolutionValid = false;
  window.FormActivate();
  EXPECT_EQ(window.Caption, "Last Iteration Values");
  SolutionValid = true;
  window.FormActivate();
  EXPECT_EQ(window.Caption, "Solution");
  main()->ComplexMode = 1;
  window.FormActivate();
  EXPECT_EQ(window.Caption, "Solution (Complex Mode)");
}

TEST_F(SolutionWindowTest, AWidthBelowOneColumnGivesOneColumn) {
  window.BuildTabs();
  // Three characters are fewer than the 14 one column needs. The count must not drop to 0, so X
  // and Y stand one below the other.
  Draw(3);
  EXPECT_EQ(canvas.Find("X")->Y, 25);
  EXPECT_EQ(canvas.Find("Y")->Y, 40);
  EXPECT_EQ(canvas.Find("Y")->X, 14);
  EXPECT_EQ(window.LastColumnCount, 1);
}

TEST_F(SolutionWindowTest, HiddenVariablesAndArrayElementsAreLeftOut) {
  // Elements are drawn with their index as a subscript, so the canvas is searched for "A_1" and
  // not for "A[1]".
  AddVar(*main(), "A[1]", 4);
  main()->Var(y).DisplayCode = 0;
  Preferences.UseArraysWindow = 1;
  window.BuildTabs();
  Draw();
  EXPECT_EQ(canvas.Find("Y"), nullptr);
  EXPECT_EQ(canvas.Find("A_1"), nullptr);
  const auto* footer = canvas.Find("Array variables are in the Arrays window");
  ASSERT_NE(footer, nullptr);
  // Variables on line 1, the time two lines on, this two more: 5 × 15 + 10.
  EXPECT_EQ(footer->Y, 85);
  EXPECT_EQ(footer->Color, MakeColor(0, 0, 255));

  // The preference is read while drawing, so the element comes back without building the tabs
  // again.
  Preferences.UseArraysWindow = 0;
  Draw();
  EXPECT_NE(canvas.Find("A_1"), nullptr);
  EXPECT_EQ(canvas.Find("Array variables are in the Arrays window"), nullptr);
}

TEST_F(SolutionWindowTest, VariablesOfTheFailedBlockAndAfterAreGrey) {
  main()->Var(x).BlockNumber = 1;
  main()->Var(y).BlockNumber = 2;
  window.BuildTabs();
  Draw();
  EXPECT_EQ(canvas.Find("Variables in gray type may not have been correctly evaluated."), nullptr);

  SolutionValid = false;
  // Block 1 was finished before the failure and stays black; block 2 is the one that failed, so Y
  // turns grey. Both conditions are needed, as the first drawing, with a valid solution, shows no
  // note.
  CurrentBlock = 2;
  Draw();
  const TColorValue grey = MakeColor(128, 128, 128);
  EXPECT_EQ(canvas.Find("X")->Color, kBlack);
  EXPECT_EQ(canvas.Find("Y")->Color, grey);
  const auto* note = canvas.Find("Variables in gray type may not have been correctly evaluated.");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Color, grey);
}

TEST_F(SolutionWindowTest, AModuleCalledThreeTimesHasASectionPerCall) {
  Preferences.ShowLocalVariables = 1;
  AddUnit("M", false);
  // The name holds the unit's index, the call number and the local name: "@1\2.T" is T in the
  // second call of unit 1. All three belong to Main's variable list, but they show on the tab of
  // M.
  for (int call = 1; call <= 3; ++call) AddVar(*main(), "@1\\" + std::to_string(call) + ".T", call * 10);
  window.BuildTabs();
  ASSERT_EQ(window.Tabs.size(), 2u);
  EXPECT_EQ(window.Tabs[1].Caption, "M");
  window.TabIndex = 1;
  Draw();
  // Heading, its variable, a blank line; three times.
  for (int call = 1; call <= 3; ++call) {
    const auto* heading = canvas.Find("Local variables in Module M\\" + std::to_string(call));
    ASSERT_NE(heading, nullptr) << call;
    // A section takes three lines of 15 pixels, so the headings are at 10, 55 and 100.
    EXPECT_EQ(heading->Y, 10 + (call - 1) * 45);
    EXPECT_EQ(heading->Font.Weight, kBoldWeight);
    const auto row = canvas.At(10 + (call - 1) * 45 + 15);
    ASSERT_FALSE(row.empty());
    EXPECT_EQ(row[0]->Text, "T");
    EXPECT_EQ(row[1]->Text, " = " + std::to_string(call * 10) + " ");
  }
  EXPECT_EQ(canvas.Find("X"), nullptr);

  // Copy gives one section per call, an empty line between them.
  EXPECT_EQ(window.CopyText(),
            "Local variables in M\\1\r\nM\\1: T=10 \r\n\r\n"
            "Local variables in M\\2\r\nM\\2: T=20 \r\n\r\n"
            "Local variables in M\\3\r\nM\\3: T=30 \r\n");
}

TEST_F(SolutionWindowTest, KeyVariablesOneALineWithTheirNotes) {
  Preferences.ShowLocalVariables = 1;
  // KeyOrder decides the order on this tab, so Y comes first although X was created before it.
  main()->Var(y).KeyOrder = 1;
  main()->Var(x).KeyOrder = 2;
  // The bar separates the lines of a note. Drawing splits there, while the copied text keeps the
  // bar.
  SetKeyVariableNote(x, "first|second");
  window.BuildTabs();
  ASSERT_EQ(window.Tabs.size(), 2u);
  window.TabIndex = 1;
  Draw();
  EXPECT_EQ(canvas.Find("Y")->Y, 10);
  EXPECT_EQ(canvas.Find("X")->Y, 25);
  EXPECT_EQ(canvas.Find("X")->X, 14);
  // Notes start at the widest entry (84 / 7 = 12) + 4 columns, in the note colour.
  const auto* first = canvas.Find("first");
  const auto* second = canvas.Find("second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Y, 25);
  EXPECT_EQ(first->X, 16 * 7);
  EXPECT_EQ(second->Y, 40);
  EXPECT_TRUE(first->Font.Italic);
  EXPECT_EQ(first->Color, MakeColor(128, 0, 0));
  // The calculation time belongs to the main page and must not follow the key variables.
  EXPECT_EQ(canvas.Find("Calculation time = .0 sec"), nullptr);
  // The rectangle reaches down over the note's second line.
  EXPECT_EQ(main()->Var(x).Rectangle.Bottom, 25 - 2 + 15 + 15);

  EXPECT_EQ(window.CopyText(), "Key Variables\r\nY=2 \r\nX=1.50 [m]\tfirst|second\r\n");
}

TEST_F(SolutionWindowTest, CopyTakesEverythingOrTheSelection) {
  const int32_t s = AddString(*main(), "S$", "abc");
  AddVar(*main(), "A[1]", 4);
  main()->Var(y).DisplayCode = 0;
  Preferences.UseArraysWindow = 1;
  window.BuildTabs();
  // With nothing selected the copy covers all of Main, even the hidden Y and the array element
  // that the page leaves to the Arrays window. Strings are quoted, and a value without units keeps
  // a trailing blank.
  EXPECT_EQ(window.CopyText(), "Variables in Main\r\nX=1.50 [m]\r\nY=2 \r\nS$='abc'\r\nA[1]=4 \r\n");
  window.CopytoClip();
  EXPECT_EQ(platform().clipboard, "Variables in Main\r\nX=1.50 [m]\r\nY=2 \r\nS$='abc'\r\nA[1]=4 \r\n");

  main()->Var(s).DisplayCode = -1;
  main()->Var(x).DisplayCode = -1;
  main()->Var(y).DisplayCode = -10;  // selected but hidden
  // A selection is copied without the heading, and a hidden variable is dropped even if its code
  // is negative.
  EXPECT_EQ(window.CopyText(), "X=1.50 [m]\r\nS$='abc'\r\n");
  // Copy drops the selection.
  window.CopytoClip();
  // Dropping the selection turns -1 back into 1, so the variable's look is not lost.
  EXPECT_EQ(main()->Var(x).DisplayCode, 1);
  int pictures = 0;
  window.copyPicture = [&pictures] { ++pictures; };
  window.CopytoClip();
  // The picture is made just with Ctrl held down: the call before this line leaves the counter at
  // 0, the one after it raises it to 1.
  platform().ctrlDown = true;
  window.CopytoClip();
  EXPECT_EQ(pictures, 1);
}

TEST_F(SolutionWindowTest, SaveSolutionWritesMainAndReportsFailures) {
  AddString(*main(), "S$", "abc");
  const int32_t hidden = AddVar(*main(), "H", 7);
  main()->Var(hidden).DisplayCode = 0;
  const std::string path = folder / "sol.txt";
  ASSERT_TRUE(window.SaveSolution(path, false));
  // The hidden H is not written, strings have no quotes here, and an empty line closes the
  // listing.
  EXPECT_EQ(ReadFile(path), "X=1.50 [m]\r\nY=2 \r\nS$=abc \r\n\r\n");
  BatchMode = true;
  // The true appends, so the first listing is still there. In batch mode the hidden H is written
  // too.
  ASSERT_TRUE(window.SaveSolution(path, true));
  EXPECT_EQ(ReadFile(path), "X=1.50 [m]\r\nY=2 \r\nS$=abc \r\n\r\nX=1.50 [m]\r\nY=2 \r\nS$=abc \r\nH=7 \r\n\r\n");
  BatchMode = false;

  // Appending to a file not there yet makes it.
  const std::string fresh = folder / "new.txt";
  ASSERT_TRUE(window.SaveSolution(fresh, true));
  EXPECT_EQ(ReadFile(fresh), "X=1.50 [m]\r\nY=2 \r\nS$=abc \r\n\r\n");

  // A folder that does not exist: the failure is told and left in ErrorNumber.
  EXPECT_FALSE(window.SaveSolution(folder / "none/sol.txt", false));
  EXPECT_NE(ErrorNumber, 0);
  ASSERT_EQ(shown().size(), 1u);
  // A full disk: told, and the file written before is still whole.
  ClearError();
  SimulatedWriteErrno = ENOSPC;
  EXPECT_FALSE(window.SaveSolution(fresh, false));
  // Switched off at once, because the setting would make later writes fail as well.
  SimulatedWriteErrno = 0;
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_NE(shown().back().text.find("Disk full"), std::string::npos) << shown().back().text;
  EXPECT_EQ(ReadFile(fresh), "X=1.50 [m]\r\nY=2 \r\nS$=abc \r\n\r\n");
  // Unattended: no box, only ErrorNumber.
  ClearError();
  BatchMode = true;
  EXPECT_FALSE(window.SaveSolution(folder / "none/sol.txt", false));
  EXPECT_NE(ErrorNumber, 0);
  // Still the two messages from before: a batch run has nobody to close a box.
  EXPECT_EQ(shown().size(), 2u);
}

TEST_F(SolutionWindowTest, ClicksSelectAfterTheActivationPause) {
  window.FormActivate();
  // Painting is what fills Rectangle, so it has to come before the rectangle is read.
  window.FormPaint();
  const TLongRect r = main()->Var(x).Rectangle;
  // Within 100 ms of the activation a press does nothing.
  now += 50;
  window.FormMouseDown(r.Left + 2, r.Top + 2, false);
  EXPECT_EQ(main()->Var(x).DisplayCode, 1);
  // 50 + 60 = 110 ms after the activation, just past the pause.
  now += 60;
  window.FormMouseDown(r.Left + 2, r.Top + 2, false);
  EXPECT_EQ(main()->Var(x).DisplayCode, -1);
  EXPECT_EQ(window.LastSelectedVar, x);
  // The next paint marks it by inversion.
  canvas.inverted.clear();
  window.FormPaint();
  ASSERT_EQ(canvas.inverted.size(), 1u);
  // A press in empty space drops the selection.
  window.FormMouseDown(400, 250, false);
  // 0 in LastSelectedVar means that no variable is selected.
  EXPECT_EQ(main()->Var(x).DisplayCode, 1);
  EXPECT_EQ(window.LastSelectedVar, 0);
  // A right press opens the format dialog for the variable under it.
  window.FormMouseDown(r.Left + 2, r.Top + 2, true);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].VariableNo, x);
  // Another window in front: nothing.
  ActiveChildWindow = cwEquations;
  // Long after the pause, so the window in front is the one reason left for ignoring the press.
  now += 200;
  window.FormMouseDown(r.Left + 2, r.Top + 2, false);
  EXPECT_EQ(main()->Var(x).DisplayCode, 1);
}

TEST_F(SolutionWindowTest, DraggingAKeyVariableKeepsTheOrdersOneToN) {
  Preferences.ShowLocalVariables = 1;
  const int32_t z = AddVar(*main(), "Z", 3);
  main()->Var(x).KeyOrder = 1;
  main()->Var(y).KeyOrder = 2;
  main()->Var(z).KeyOrder = 3;
  window.FormActivate();
  window.TabIndex = 1;
  window.FormPaint();
  now += 200;
  auto drag = [&](int32_t v, int32_t toY) {
    // Read anew for each drag, because the paint at the end of the previous one has moved the
    // rows. Without that paint the next press would land on another variable.
    const TLongRect r = main()->Var(v).Rectangle;
    window.FormMouseDown(r.Left + 2, r.Top + 2, false);
    window.FormMouseMove(r.Left + 2, toY);
    window.FormMouseUp(r.Left + 2, toY);
    window.FormPaint();
  };
  // Z above the first: first.
  drag(z, 0);
  EXPECT_EQ(main()->Var(z).KeyOrder, 1);
  EXPECT_EQ(main()->Var(x).KeyOrder, 2);
  EXPECT_EQ(main()->Var(y).KeyOrder, 3);
  // Z below the last: last.
  drag(z, 250);
  EXPECT_EQ(main()->Var(x).KeyOrder, 1);
  EXPECT_EQ(main()->Var(y).KeyOrder, 2);
  EXPECT_EQ(main()->Var(z).KeyOrder, 3);
  // The press at the start of a drag must not leave Z selected.
  EXPECT_EQ(main()->Var(z).DisplayCode, 1);
}

TEST_F(SolutionWindowTest, ApplyPassesOnlyWhatChangedAndUndoSwapsBack) {
  const int32_t z = AddVar(*main(), "Z", 3, {fkExponential, 4}, "kg");
  window.BuildTabs();
  // The dialog is opened for X while Y and Z are selected, so Apply has to reach all three.
  main()->Var(y).DisplayCode = -1;
  main()->Var(z).DisplayCode = -1;

  TFormatSolnState dlg;
  dlg.VariableNo = x;
  dlg.FormActivate(&window);
  EXPECT_EQ(dlg.Units, "m");
  EXPECT_FALSE(dlg.ComplexStyleVisible);
  dlg.EditForeColor = 2;
  dlg.Apply(&window);
  const int32_t red = PackDisplayCode(2, 0, 1, 0);
  // The new code is positive, so applying a colour also ends the selection.
  for (int32_t v : {x, y, z}) EXPECT_EQ(main()->Var(v).DisplayCode, red) << v;
  EXPECT_EQ(main()->Var(x).Units, "m");
  EXPECT_EQ(main()->Var(y).Units, "");
  EXPECT_EQ(main()->Var(z).Units, "kg");
  EXPECT_EQ(main()->Var(z).DisplayFormat.kind, fkExponential);
  EXPECT_EQ(main()->Var(z).DisplayFormat.digits, 4);
  ASSERT_EQ(window.FormatUndoList.size(), 3u);

  // Undo puts the old codes back; a second Undo redoes.
  window.doUndo();
  for (int32_t v : {x, y, z}) EXPECT_EQ(main()->Var(v).DisplayCode, 1) << v;
  window.doUndo();
  for (int32_t v : {x, y, z}) EXPECT_EQ(main()->Var(v).DisplayCode, red) << v;

  // Changing only the units of a selected group leaves formats and colours alone.
  main()->Var(z).DisplayCode = static_cast<int16_t>(-red);
  dlg = {};
  dlg.VariableNo = y;
  dlg.FormActivate(&window);
  dlg.Units = "s";
  dlg.Apply(&window);
  EXPECT_EQ(main()->Var(z).Units, "s");
  EXPECT_EQ(main()->Var(z).DisplayFormat.digits, 4);
  // The code was not part of the change, so Z keeps both its colour and its selection.
  EXPECT_EQ(main()->Var(z).DisplayCode, -red);
}

TEST_F(SolutionWindowTest, KeyVariableCheckGivesTheNextOrderAndStoresTheNote) {
  main()->Var(y).KeyOrder = 1;
  // The count must agree with the KeyOrder given to Y, since the next key variable gets the count
  // plus one, here 2.
  KeyVariableCount = 1;
  TFormatSolnState dlg;
  dlg.VariableNo = x;
  dlg.FormActivate(&window);
  EXPECT_FALSE(dlg.KeyVariableChecked);
  EXPECT_TRUE(dlg.KeyVariableVisible);
  dlg.KeyVariableChecked = true;
  dlg.Note = "line one\r\nline two";
  dlg.Apply(&window);
  EXPECT_EQ(main()->Var(x).KeyOrder, 2);
  // The dialog edits the note with line ends, the model stores it with bars, and opening the
  // dialog again turns the bars back.
  EXPECT_EQ(KeyVariableNote(x), "line one|line two");

  dlg = {};
  dlg.VariableNo = x;
  dlg.FormActivate(&window);
  EXPECT_TRUE(dlg.KeyVariableChecked);
  EXPECT_EQ(dlg.Note, "line one\r\nline two");
  dlg.KeyVariableChecked = false;
  dlg.Apply(&window);
  // An order of 0 means the variable is not a key variable.
  EXPECT_EQ(main()->Var(x).KeyOrder, 0);
}

TEST_F(SolutionWindowTest, AHiddenVariableOpensWithItsPanelsDisabled) {
  main()->Var(x).DisplayCode = 0;
  TFormatSolnState dlg;
  dlg.VariableNo = x;
  dlg.FormActivate(&window);
  EXPECT_FALSE(dlg.FormatEnabled);
  EXPECT_FALSE(dlg.DigitsEnabled);
  dlg.EditHighlight = hsNormal;
  // ShowExample is also where the panels are enabled or disabled, so it has to run after each
  // change of a field.
  dlg.ShowExample();
  EXPECT_TRUE(dlg.FormatEnabled);
  EXPECT_TRUE(dlg.DigitsEnabled);
  // The automatic format has no use for a number of digits, so that panel is switched off on its
  // own.
  dlg.EditFormat.kind = fkAutomatic;
  dlg.ShowExample();
  EXPECT_FALSE(dlg.DigitsEnabled);
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

class SolutionPrintTest : public testing::ResultsTest {
 protected:
  void TearDown() override {
    // A global flag: left on, it would make the next test draw with print metrics.
    PrintingActive = false;
    ResultsTest::TearDown();
  }
};

TEST_F(SolutionPrintTest, PrintingUsesThePrintMetricsAndNoFooter) {
  AddVar(*main(), "X", 1.5L, {fkFixed, 2}, "m");
  TSolutionWindow window;
  window.DrawCanvas = &canvas;
  window.BuildTabs();
  PrintingActive = true;
  window.Print.CharWidth = 10;
  window.Print.LineHeight = 20;
  window.Print.LeftMargin = 48;
  window.Print.PageWidth = 848;
  window.Print.PixelsPerInch = 192;
  window.Print.Fonts.fill(*DisplayFonts[1]);
  // With no offset, line n is at y = 20 * n, which gives the 0, 20 and 40 expected below.
  window.TopOffset = 0;
  window.CurrentPrintLine = -1;
  window.PrintTab(0);
  // "SOLUTION" on line 0 at column 0, the settings line at column 0 too, X on line 2.
  ASSERT_NE(canvas.Find("SOLUTION"), nullptr);
  EXPECT_EQ(canvas.Find("SOLUTION")->X, 48);
  EXPECT_EQ(canvas.Find("SOLUTION")->Y, 0);
  EXPECT_EQ(canvas.texts[1].Y, 20);
  EXPECT_EQ(canvas.texts[1].X, 48);
  ASSERT_NE(canvas.Find("X"), nullptr);
  EXPECT_EQ(canvas.Find("X")->Y, 40);
  // Without "Print in color" everything stays black; no calculation time on paper.
  EXPECT_EQ(canvas.texts[1].Color, kBlack);
  for (const auto& t : canvas.texts) EXPECT_EQ(t.Text.find("Calculation time"), std::string::npos);
}

// Through the print job: the body follows the page header, and a listing
// longer than a page breaks onto the next sheet below its header.
TEST_F(SolutionPrintTest, PrintsIntoTheJobAcrossPages) {
  // Far more variables than one sheet can take, which forces the page break.
  for (int i = 0; i < 300; ++i) AddVar(*main(), "V" + std::to_string(i), i, {fkFixed, 2}, "m");
  TSolutionWindow window;
  window.BuildTabs();
  testing::FakePrintDevice device;
  device.fontHeight = 13;
  // A font height of 13 at spacing 2 gives the 26 pixels per line used in the check below.
  Preferences.PrintSpacing = 2;
  SetPrintDevice(&device);
  Printing = true;
  ASSERT_TRUE(BeginPrintJob("m", 1));
  // The window takes its print settings from the open job, so it is bound after BeginPrintJob and
  // before anything is printed.
  window.BindPrintJob();
  window.PrintTab(0);
  EndPrintJob(false);
  Printing = false;
  // The device is a local object, so the global pointer to it is removed before the test can
  // return.
  SetPrintDevice(nullptr);
  ASSERT_GE(device.pages.size(), 2u) << device.Page(0);
  const auto* solution = device.pages[0]->Find("SOLUTION");
  ASSERT_NE(solution, nullptr);
  EXPECT_EQ(solution->Y, 26 * 5);  // line 4 is the body's first, the heading advances once
  EXPECT_EQ(solution->X, 50);
  EXPECT_NE(device.Page(1).find("  Page 2"), std::string::npos);
  EXPECT_NE(device.pages[1]->texts.size(), 3u);
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// Adds one routine, F, with two locals to the usual Main. The routine's list already holds its
// result, so b becomes Locals[1] and a Locals[2].
class RoutineLocalsTest : public testing::ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    Preferences.ShowLocalVariables = 1;
    routine = testing::AddTestRoutine("F");
    TFuncProcRec& r = *FuncProcAt(routine);
    r.CallCount = 1;
    // b comes before a on purpose, so that sorted and stored order can be told apart.
    for (auto [name, value, units] : {std::tuple{"b", 3.0L, "kg"}, std::tuple{"a", 2.0L, ""}}) {
      auto l = std::make_unique<TLocalVariableRec>();
      InitLocalVariableFields(*l, routine, static_cast<int32_t>(r.Locals.size()), name);
      l->Value = value;
      l->Units = units;
      l->DisplayFormat = {fkAutomatic, 3};
      r.Locals.push_back(std::move(l));
    }
    window.DrawCanvas = &canvas;
  }
  TSolutionWindow window;
  int32_t routine = 0;
};

TEST_F(RoutineLocalsTest, ARoutineTabListsItsLocalsSorted) {
  window.BuildTabs();
  ASSERT_EQ(window.Tabs.size(), 2u);
  EXPECT_EQ(window.Tabs[1].Caption, "F");
  // A routine's tab carries the negative routine number.
  EXPECT_EQ(window.Tabs[1].Object, -routine);
  window.TabIndex = 1;
  window.CurrentPrintLine = -1;
  window.DisplaySolution(60);
  const auto* heading = canvas.Find("Local variables in Function F (1 call)");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->Y, 10);
  // Sorted by name, the result (not defined) left out, in columns.
  const auto row = canvas.At(25);
  ASSERT_GE(row.size(), 4u);
  EXPECT_EQ(row[0]->Text, "a");
  EXPECT_EQ(row[1]->Text, "=2");
  EXPECT_EQ(row[2]->Text, "b");
  EXPECT_EQ(canvas.Find("  [kg]")->Color, MakeColor(0, 0, 255));
  EXPECT_EQ(canvas.Find("X"), nullptr);
  // The copy keeps the stored order, b before a, where the drawing sorts by name. It also leaves
  // out the units.
  EXPECT_EQ(window.CopyText(), "Local variables in FUNCTION F\r\nb=3\r\na=2\r\n");
}

TEST_F(RoutineLocalsTest, UndoAfterFormattingTwoLocalsRestoresEachOne) {
  TFuncProcRec& r = *FuncProcAt(routine);
  // The flag selects a local, as a negative DisplayCode does for a variable of Main.
  r.Locals[1]->DisplayFlags[0] = 1;
  r.Locals[2]->DisplayFlags[0] = 1;
  TFormatSolnState dlg;
  dlg.RoutineNo = routine;
  // The dialog is opened for a alone; b is changed because it is selected too.
  dlg.LocalVariable = r.Locals[2].get();
  dlg.FormActivate(&window);
  EXPECT_FALSE(dlg.ComplexStyleVisible);
  EXPECT_FALSE(dlg.KeyVariableVisible);
  dlg.EditFormat = {fkFixed, 3};
  dlg.Units = "s";
  dlg.Apply(&window);
  EXPECT_EQ(r.Locals[1]->Units, "s");
  EXPECT_EQ(r.Locals[2]->DisplayFormat.kind, fkFixed);
  EXPECT_EQ(r.Locals[1]->FormatSet, 1);
  window.doUndo();
  // The two locals had different units, "kg" and none, so this fails if undo gives both the same
  // old settings.
  EXPECT_EQ(r.Locals[1]->Units, "kg");
  EXPECT_EQ(r.Locals[2]->Units, "");
  EXPECT_EQ(r.Locals[1]->DisplayFormat.kind, fkAutomatic);
}

TEST_F(RoutineLocalsTest, KeyVariablesStopAtFiveHundredAndTabsAtThreeHundred) {
  // 520 key variables are 20 more than are kept, with orders numbered from 1.
  for (int i = 0; i < 520; ++i) main()->Var(AddVar(*main(), "k" + std::to_string(i), i)).KeyOrder = static_cast<int16_t>(i + 1);
  // Together with F from SetUp this fills the routine table to its limit.
  for (int i = 0; i < kMaxFuncProcs - 1; ++i) testing::AddTestRoutine("G" + std::to_string(i));
  // Routine 1 is F, which already has its locals, so the loop starts at 2. A local is added to the
  // others to give them something to show.
  for (int32_t k = 2; k <= FuncProcCount; ++k) {
    auto l = std::make_unique<TLocalVariableRec>();
    InitLocalVariableFields(*l, k, 1, "q");
    FuncProcAt(k)->Locals.push_back(std::move(l));
  }
  window.BuildTabs();
  EXPECT_EQ(KeyVariableCount, 500);
  EXPECT_EQ(main()->Var(KeyVariableOrder[500]).KeyOrder, 500);
  EXPECT_LE(window.Tabs.size(), 301u);
  // The key variables keep their place as the last tab even when the routines alone would fill the
  // list.
  EXPECT_EQ(window.Tabs.back().Caption, "Key Variables");
  EXPECT_TRUE(VarinSolution());
}

}  // namespace
}  // namespace ombrel

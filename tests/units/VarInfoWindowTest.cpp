// The Variable Information window's rows, cells, commands, OK and printout,
// on hand-made program units.
#include <gtest/gtest.h>

#include "compiler/SourceReader.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "printing/PrintServices.h"
#include "solver/MinMaxSettings.h"
#include "support/FakePrintDevice.h"
#include "units/VarInfoFixture.h"

namespace ombrel {
namespace {

// Drives TVarInfoModel directly, as the window's events would: a test adds variables, opens a
// model, edits cells or presses the mouse, and may finish with OK, Cancel or Print. Value edits
// reach the variable records at once, so many tests check the records without pressing OK. OK
// carries out renames, spreads collapsed array rows and records macro lines, while Cancel puts the
// records back. Questions take their replies from platform().answers, which must be filled before
// the call that asks.
class VarInfoWindowTest : public testing::VarInfoTest {
 protected:
  // The model opens on what set up left behind: the main unit, with arrays collapsed and strings
  // hidden.
  TVarInfoModel Opened() {
    TVarInfoModel m;
    m.FormCreate();
    return m;
  }
  // The assertion leaves only this helper, not the calling test, but it keeps a row of -1 from
  // reaching the model.
  void Edit(TVarInfoModel& m, const std::string& row, int32_t column, const std::string& text) {
    const int32_t r = RowOf(m, row);
    ASSERT_GE(r, 0) << row;
    m.GridSetEditText(column, r, text);
  }
};

TEST_F(VarInfoWindowTest, RowsSkipHiddenNamesAndCollapseArraysOnTheirFirstElement) {
  AddVar(*main(), "@tmp");
  for (const char* name : {"X[1]", "X[2]", "X[3]"}) AddVar(*main(), name, 2);
  AddVar(*main(), "S$");
  AddVar(*main(), "Y");
  TVarInfoModel m = Opened();
  // Six variables give two rows: the three X elements share one, Y has its own, and @tmp and S$
  // are left out.
  ASSERT_EQ(m.RowCountShown, 2);
  EXPECT_EQ(m.CellText(vcVariable, 0), "X[]");
  EXPECT_EQ(m.CellText(vcVariable, 1), "Y");
  EXPECT_TRUE(m.ShowArraysEnabled);
  EXPECT_TRUE(m.ShowStringsEnabled);
  m.GridSetEditText(vcGuess, 0, "5");
  m.GridSetEditText(vcUnits, 0, "m");
  // Expanding the array is enough to pass the edits of the collapsed row on to all three elements;
  // OK is not pressed here.
  m.ShowArrayElmtsCBClick(true);
  for (const char* name : {"X[1]", "X[2]", "X[3]"}) {
    EXPECT_EQ(Var(*main(), name).Guess, 5.0L) << name;
    EXPECT_EQ(Var(*main(), name).Units, "m") << name;
  }
  m.ShowStringVarsCBClick(true);
  // Three elements, S$ and Y make five. The name starting with @ stays out whichever boxes are
  // ticked.
  EXPECT_EQ(m.RowCountShown, 5);
  EXPECT_EQ(RowOf(m, "@tmp"), -1);
}

TEST_F(VarInfoWindowTest, BoundTextsAreNumbersInfinitiesOrNamesOfVariables) {
  const int32_t x = AddVar(*main(), "X");
  const int32_t y = AddVar(*main(), "Y", 4);
  // The value 42 differs from the guess 4, so the expected bound shows that naming a variable
  // takes its value and not its guess.
  main()->Var(y).Value = 42;
  struct TCase {
    const char* text;
    Extended lower;
    int16_t lowerVar;
    const char* shown;
    bool bad;
  } cases[] = {
      {"INF", InfinityValue, 0, "infinity", false},
      {"infinity", InfinityValue, 0, "infinity", false},
      {"-INFINITY", -InfinityValue, 0, "-infinity", false},
      {" -2 5", -25, 0, "-2.5000E+01", false},
      {"y", 42, static_cast<int16_t>(y), "Y", false},
      {"+5", 42, static_cast<int16_t>(y), "Y", true},
      {"nobody", 42, static_cast<int16_t>(y), "Y", true},
  };
  // One model serves all cases, so their order matters. A refused text leaves the earlier bound in
  // place, which is why +5 and nobody still expect the 42 and Y set by the case before them.
  // Blanks inside a number are dropped, so " -2 5" reads as -25.
  TVarInfoModel m = Opened();
  for (const TCase& c : cases) {
    m.GridSetEditText(vcLower, RowOf(m, "X"), c.text);
    EXPECT_EQ(main()->Var(x).Lower, c.lower) << c.text;
    EXPECT_EQ(main()->Var(x).LowerVar, c.lowerVar) << c.text;
    EXPECT_EQ(m.CellText(vcLower, RowOf(m, "X")), c.shown) << c.text;
    EXPECT_EQ(m.BadCellPending(), c.bad) << c.text;
  }
  // A pending bad cell keeps OK, a click elsewhere and Print from going on.
  EXPECT_FALSE(m.OKBtnClick());
  // The refused OK also moves the current cell to the bad one.
  EXPECT_EQ(m.CurrentCol, vcLower);
  testing::FakePrintDevice device;
  SetPrintDevice(&device);
  EXPECT_FALSE(m.PrintBtnClick(""));
  EXPECT_FALSE(device.begun);
  // The device is a local object, so it must be detached before the test ends.
  SetPrintDevice(nullptr);
  // This acts out a user who has already moved to another cell. The click sends them back to the
  // bad cell and clears the pending state, so the next click can go through.
  m.CurrentCol = vcUnits;
  m.GridClick(vcUnits, 1);
  EXPECT_EQ(m.CurrentCol, vcLower);
  EXPECT_FALSE(m.BadCellPending());
  EXPECT_GT(platform().beeps, 0);
}

TEST_F(VarInfoWindowTest, EditingTheGuessOfAFixedVariableTurnsItsBoundsUpright) {
  // Status -1 marks a fixed variable, whose bounds are shown in italics. Typing a guess sets the
  // status to 1, and the bounds turn upright with it.
  const int32_t x = AddVar(*main(), "X", 1, -1);
  TVarInfoModel m = Opened();
  EXPECT_TRUE(m.CellStyle(vcLower, 0).Italic);
  m.GridSetEditText(vcGuess, 0, "3");
  EXPECT_EQ(main()->Var(x).Status, 1);
  EXPECT_FALSE(m.CellStyle(vcUpper, 0).Italic);
  TProgramUnitRec& mod = AddUnit("M");
  AddVar(mod, "Z", 1, -1);
  TVarInfoModel two = Opened();
  two.BlocksBoxChange(1);
  // Z is also fixed, but it belongs to a module, where bounds stay upright and the comment cell is
  // empty and cannot be selected.
  EXPECT_FALSE(two.CellStyle(vcLower, 0).Italic) << "only in the main program";
  EXPECT_EQ(two.CellText(vcComment, 0), "");
  EXPECT_FALSE(two.GridSelectCell(vcComment, 0));
}

TEST_F(VarInfoWindowTest, TheFailedBlockWindowListsItsBlockAndGivesTheWholeListBack) {
  for (const char* name : {"A", "B", "C"}) AddVar(*main(), name);
  // Variables 2 and 3 are B and C. Their block number equals CurrentBlock, so A is the one left
  // out.
  main()->Var(2).BlockNumber = main()->Var(3).BlockNumber = 2;
  main()->SolverState.CurrentBlock = 2;
  // The fixed words of the caption take 31 characters and this text 202, so the full 233 must be
  // cut to 151.
  MessageParams[1] = "2 " + std::string(200, 'b');
  std::string caption;
  std::vector<std::string> rows;
  bool boxes = true, files = true;
  // The hook runs while the list is narrowed, so what the window would show has to be copied out
  // here. After ShowBlockVariableInfo returns, the full list is back.
  VarInfoLinks.runWindow = [&](const TVarInfoOpening& opening) {
    TVarInfoModel m;
    m.Open(opening);
    caption = m.Caption;
    for (int32_t r = 0; r < m.RowCountShown; ++r) rows.push_back(m.CellText(vcVariable, r));
    boxes = m.CheckBoxesShown;
    files = m.FileButtonsShown;
    return int32_t{mrOK};
  };
  ShowBlockVariableInfo();
  EXPECT_EQ(caption, ("Variable Information for Block " + MessageParams[1]).substr(0, 151));
  EXPECT_EQ(caption.size(), 151u);
  EXPECT_EQ(rows, (std::vector<std::string>{"B", "C"}));
  EXPECT_FALSE(boxes);
  EXPECT_FALSE(files);
  // Both the count and the first entry are checked, since a narrowed list would hold 2 entries and
  // start with B.
  EXPECT_EQ(main()->OrderedCount, 3);
  EXPECT_EQ(main()->OrderedVariables[1], 1);
  EXPECT_FALSE(NarrowedVariableList);

  // Min/Max's Bounds shows the independent variables alone.
  MinMaxSettings.Count = 1;
  // Variables are given by number, so 3 means C.
  MinMaxSettings.Variables[0] = 3;
  // The hook appends to rows, so the names from the block window have to go first.
  rows.clear();
  ShowMinMaxBoundsInfo();
  EXPECT_EQ(rows, (std::vector<std::string>{"C"}));
  MinMaxSettings = {};
}

TEST_F(VarInfoWindowTest, OpenedFromTheEquationsWindowItStartsOnTheSelectedName) {
  for (int i = 1; i <= 13; ++i) AddVar(*main(), "V" + std::to_string(i));
  OpenedFromEquations = true;
  TVarInfoModel m;
  // The selected text is trimmed and matched without regard to case. V10 is the tenth variable and
  // rows count from 0, hence row 9; V1 comes earlier but is not taken for it.
  m.FormCreate(0, " v10 ");
  EXPECT_EQ(m.CurrentRow, 9);
  EXPECT_EQ(m.TopRow, 9);
  EXPECT_EQ(m.CurrentCol, vcGuess);
}

TEST_F(VarInfoWindowTest, CancelPutsEveryRecordBack) {
  const int32_t x = AddVar(*main(), "X", 1);
  TProgramUnitRec& mod = AddUnit("M");
  const int32_t z = AddVar(mod, "Z", 2);
  const TVariableRec before = main()->Var(x);
  TVarInfoModel m = Opened();
  Edit(m, "X", vcGuess, "9");
  Edit(m, "X", vcUnits, "kg");
  // Pressing the key column gives X a key order, which Cancel must return to 0.
  m.GridMouseDown(false, vcKey, 0, false);
  // Changes are made in two units, so Cancel has to restore units shown earlier as well as the one
  // on screen.
  m.BlocksBoxChange(1);
  Edit(m, "Z", vcLower, "0");
  m.CancelBtnClick();
  EXPECT_EQ(main()->Var(x).Guess, before.Guess);
  EXPECT_EQ(main()->Var(x).Units, "");
  EXPECT_EQ(main()->Var(x).KeyOrder, 0);
  EXPECT_EQ(mod.Var(z).Lower, -InfinityValue);
}

// OK.

TEST_F(VarInfoWindowTest, ARenameChangesWholeNamesOutsideCommentsAfterTheQuestion) {
  // Digits and the underscore continue a name, so X1, X_2 and MAX stay as they are. The dollar
  // sign does not, so X$ becomes Y$. The lower-case x counts as an occurrence too.
  const std::string text = "X = X1 + MAX + X_2 + X$ {X} + x\r\n";
  MemoryEditor().SetText(text);
  // The rename learns from this record which characters are a comment, and that is why {X} is left
  // alone.
  CommentRecords = {TCommentRec{static_cast<int32_t>(text.find('{')), static_cast<int32_t>(text.find('}'))}};
  const int32_t x = AddVar(*main(), "X");
  for (const char* name : {"X1", "MAX", "X_2", "X$"}) AddVar(*main(), name);
  TVarInfoModel m = Opened();
  Edit(m, "X", vcVariable, "Y");
  platform().answers = {mrYes};
  ASSERT_TRUE(m.OKBtnClick());
  EXPECT_EQ(MemoryEditor().Text(), "Y = X1 + MAX + X_2 + Y$ {X} + Y\r\n");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Change every occurrence of variable X to Y?");
  EXPECT_EQ(shown()[0].kind, akInfoYesNoAll);
  // The variable keeps its number under the new name, so the hash entry has to move along with the
  // text.
  EXPECT_EQ(FindVariable("Y"), x);
  EXPECT_EQ(FindVariable("X"), 0);
  EXPECT_TRUE(m.Renamed);
  CommentRecords.clear();
}

TEST_F(VarInfoWindowTest, TheQuestionNamesTheUnitAndAllStopsAskingInThatUnit) {
  MemoryEditor().SetText("A = B\r\nMODULE M\r\nC = D\r\nEND\r\n");
  AddVar(*main(), "A");
  AddVar(*main(), "B");
  // Positions count from 0. The first line with its line end fills 0 to 6, so the module starts at
  // 7, and its range takes in the line C = D.
  main()->TextTo = 6;
  TProgramUnitRec& mod = AddUnit("M");
  mod.TextFrom = 7;
  mod.TextTo = 25;
  AddVar(mod, "C");
  AddVar(mod, "D");
  TVarInfoModel m = Opened();
  Edit(m, "A", vcVariable, "A2");
  Edit(m, "B", vcVariable, "B2");
  m.BlocksBoxChange(1);
  Edit(m, "C", vcVariable, "C2");
  // All answers for A and also covers B without asking. The module asks afresh, so the second
  // reply is used for C.
  platform().answers = {mrAll, mrNo};
  ASSERT_TRUE(m.OKBtnClick());
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].text, "Change every occurrence of variable A in the main program to A2?");
  EXPECT_EQ(shown()[1].text, "Change every occurrence of variable C in Module M to C2?");
  EXPECT_EQ(MemoryEditor().Text(), "A2 = B2\r\nMODULE M\r\nC = D\r\nEND\r\n");
  EXPECT_EQ(mod.Var(1).Name, "C") << "No keeps the old name";
}

TEST_F(VarInfoWindowTest, RenamingACollapsedArrayRenamesItsElementsAndAsksOnce) {
  // XX[1] ends in the same characters as X[1] and must not be touched.
  MemoryEditor().SetText("X[1] = 1\r\nX[2] = X[1]\r\nX[3] = 2*X[2]\r\nXX[1] = 0\r\n");
  for (const char* name : {"X[1]", "X[2]", "X[3]", "XX[1]"}) AddVar(*main(), name);
  TVarInfoModel m = Opened();
  // The name is typed without brackets; the question shows that they are added, and each element
  // keeps its index.
  Edit(m, "X[]", vcVariable, "Y");
  // While a rename of the collapsed row is waiting, the array box is disabled.
  EXPECT_FALSE(m.ShowArraysEnabled);
  platform().answers = {mrYes};
  ASSERT_TRUE(m.OKBtnClick());
  EXPECT_EQ(MemoryEditor().Text(), "Y[1] = 1\r\nY[2] = Y[1]\r\nY[3] = 2*Y[2]\r\nXX[1] = 0\r\n");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Change every occurrence of array X[] to Y[]?");
  for (const char* name : {"Y[1]", "Y[2]", "Y[3]", "XX[1]"}) EXPECT_GT(FindVariable(name), 0) << name;
  EXPECT_EQ(FindVariable("X[2]"), 0);
}

TEST_F(VarInfoWindowTest, ANameInUseOrAnIllegalNameIsRefused) {
  AddVar(*main(), "X");
  AddVar(*main(), "W");
  // Z has only element 2, which is enough for Z[] to count as in use.
  for (const char* name : {"Y[1]", "Y[2]", "Z[2]"}) AddVar(*main(), name);
  // Typing x for X is refused as already defined, because names are compared without regard to
  // case. An index must be a number, so a[b] is illegal although a and b are letters.
  struct TCase {
    const char* row;
    const char* typed;
    const char* message;
  } cases[] = {
      {"X", "x", "Variable X cannot be changed to x because variable x is already defined."},
      {"X", "w", "Variable X cannot be changed to w because variable w is already defined."},
      {"X", "2a", "2a is not a legal variable name."},
      {"X", "a+b", "a+b is not a legal variable name."},
      {"X", "a[b]", "a[b] is not a legal variable name."},
      {"Y[]", "Z", "Variable Y[] cannot be changed to Z[] because variable Z[] is already defined."},
  };
  for (const TCase& c : cases) {
    platform().shown.clear();
    TVarInfoModel m = Opened();
    Edit(m, c.row, vcVariable, c.typed);
    EXPECT_FALSE(m.OKBtnClick()) << c.typed;
    ASSERT_EQ(shown().size(), 1u) << c.typed;
    EXPECT_EQ(shown()[0].text, c.message);
    // Cancel drops the refused name, so the next case starts with the names as they were added.
    m.CancelBtnClick();
  }
  EXPECT_TRUE(IsLegalVariableName("T_2[3,4]"));
}

TEST_F(VarInfoWindowTest, AGuessOnTheCollapsedRowReachesEveryElementUnlessUpdateWasPressed) {
  for (const char* name : {"X[1]", "X[2]", "X[3]"}) AddVar(*main(), name, 2);
  TVarInfoModel m = Opened();
  m.GridSetEditText(vcGuess, 0, "7");
  m.GridSetEditText(vcUpper, 0, "10");
  ASSERT_TRUE(m.OKBtnClick());
  EXPECT_EQ(Var(*main(), "X[3]").Guess, 7.0L);
  EXPECT_EQ(Var(*main(), "X[3]").Upper, 10.0L);

  // A value of 3 differs from the guess of 7 left by the first part, so it shows which elements
  // kept the guess that Update gave them.
  for (TVariableRec& v : main()->Variables) v.Value = 3;
  TVarInfoModel again = Opened();
  // After Update each element has its own guess taken from its value. A guess typed on the
  // collapsed row then goes to the first element alone: X[1] becomes 8 and X[3] stays at 3.
  again.UpdateBtnClick();
  again.GridSetEditText(vcGuess, 0, "8");
  ASSERT_TRUE(again.OKBtnClick());
  EXPECT_EQ(Var(*main(), "X[1]").Guess, 8.0L);
  EXPECT_EQ(Var(*main(), "X[3]").Guess, 3.0L);
}

TEST_F(VarInfoWindowTest, OkRecordsOneMacroLinePerChangedVariable) {
  AddVar(*main(), "A");
  TProgramUnitRec& mod = AddUnit("M");
  AddVar(mod, "T");
  AddVar(mod, "U");
  MacroRecording = true;
  TVarInfoModel m = Opened();
  // The upper bound was infinite already, so typing infinity changes nothing and is missing from
  // the recorded line.
  Edit(m, "A", vcUpper, "infinity");
  Edit(m, "A", vcGuess, "2");
  m.BlocksBoxChange(1);
  Edit(m, "T", vcUnits, "C");
  ASSERT_TRUE(m.OKBtnClick());
  // A variable of the main program is written by its bare name, one of a module with the module
  // name and a slash. U was not changed and gets no line.
  EXPECT_EQ(RecordedMacroLines(),
            (std::vector<std::string>{"VARINFO  A   GUESS=2.000E+00", "VARINFO  M/T   UNITS='C'"}));
}

// Grid commands.

TEST_F(VarInfoWindowTest, DisplayMenusOpenWhereTheyApplyAndAutoShowsAHiddenVariable) {
  const int32_t h = AddVar(*main(), "H");
  // The last digit of this code is 0, which marks the variable as hidden. The steps below change
  // that digit and leave the 234 before it.
  main()->Var(h).DisplayCode = 2340;
  const int32_t a = AddVar(*main(), "A");
  const int32_t f = AddVar(*main(), "F");
  main()->Var(f).DisplayFormat = {fkFixed, 2};
  AddVar(*main(), "S$");
  TVarInfoModel m = Opened();
  // S$ has to be visible, otherwise RowOf returns -1 for its cases.
  m.ShowStringVarsCBClick(true);
  struct TCase {
    const char* row;
    int32_t column;
    TVarInfoModel::TPressAction action;
  } cases[] = {
      {"A", vcDigits, TVarInfoModel::paRedraw},     {"S$", vcDigits, TVarInfoModel::paRedraw},
      {"S$", vcFormat, TVarInfoModel::paRedraw},    {"F", vcDigits, TVarInfoModel::paDigitMenu},
      {"F", vcFormat, TVarInfoModel::paStyleMenu},  {"A", vcHighlight, TVarInfoModel::paShowMenu},
      {"A", vcUnits, TVarInfoModel::paNone},
  };
  // The digits menu opens for the fixed format of F but not for the automatic format of A. A
  // string variable has neither menu and is only redrawn.
  for (const TCase& c : cases) EXPECT_EQ(m.GridMouseDown(false, c.column, RowOf(m, c.row), false), c.action) << c.row;
  EXPECT_EQ(m.GridMouseDown(true, vcUnits, RowOf(m, "A"), false), TVarInfoModel::paUnitList);
  // Tag 1 is the automatic style, the same tag that sets fkAutomatic when passed to F1Click.
  EXPECT_EQ(m.CheckedStyleTag(), 1);

  EXPECT_EQ(m.GridMouseDown(false, vcFormat, RowOf(m, "H"), false), TVarInfoModel::paStyleMenu);
  // Choosing the automatic style turns 2340 into 2341, so H is shown again.
  m.F1Click(1);
  EXPECT_EQ(main()->Var(h).DisplayFormat.kind, fkAutomatic);
  EXPECT_EQ(main()->Var(h).DisplayCode, 2341);
  m.Normal1Click(3);
  EXPECT_EQ(main()->Var(h).DisplayCode, 2343);
  // The copy starts from H, the row last pressed, and goes to the rows after it. Rows follow the
  // order of adding, so A lies below H.
  m.Copytorowsbelow3Click();
  EXPECT_EQ(main()->Var(a).DisplayCode, 2343) << "A sorts below H in the rows";
}

TEST_F(VarInfoWindowTest, TheDragHandleFillsTheRowsItPassed) {
  for (int i = 0; i < 10; ++i) AddVar(*main(), "L" + std::to_string(i));
  TVarInfoModel m = Opened();
  const auto lowers = [&] {
    std::vector<Extended> out;
    for (int32_t r = 0; r < m.RowCountShown; ++r) out.push_back(main()->Var(m.RowVariables[static_cast<size_t>(r)]).Lower);
    return out;
  };
  m.GridSetEditText(vcLower, 5, "-7");
  // This is the bound of a row the drag has not reached.
  const Extended n = -InfinityValue;
  m.DragBegin(vcLower, 5);
  // Dragging up from row 5 to row 2 fills rows 2 to 4 with the -7 of the start row.
  m.DragMove(2, false, false, 1000);
  m.DragRelease(false);
  EXPECT_EQ(lowers(), (std::vector<Extended>{n, n, -7, -7, -7, -7, n, n, n, n}));
  m.DragBegin(vcLower, 5);
  // Dragging down to row 8 fills rows 6 to 8; the rows filled before keep their -7.
  m.DragMove(8, false, false, 1000);
  m.DragRelease(false);
  EXPECT_EQ(lowers(), (std::vector<Extended>{n, n, -7, -7, -7, -7, -7, -7, -7, n}));
  // A release on the start row fills nothing; one below the rows fills to the last.
  m.GridSetEditText(vcLower, 0, "1");
  m.DragBegin(vcLower, 0);
  m.DragRelease(false);
  EXPECT_EQ(lowers()[1], n);
  m.DragBegin(vcLower, 0);
  // The argument true means a release below the last row, so all rows after the start row take the
  // value 1.
  m.DragRelease(true);
  EXPECT_EQ(lowers()[9], 1.0L);
  // Below the grid it scrolls a row at most every 200 ms.
  m.VisibleRows = 4;
  m.TopRow = 0;
  m.DragBegin(vcUnits, 0);
  EXPECT_TRUE(m.DragMove(-1, false, true, 5000));
  EXPECT_FALSE(m.DragMove(-1, false, true, 5100));
  EXPECT_TRUE(m.DragMove(-1, false, true, 5300));
  // The move at 5000 scrolls to row 1, the one at 5100 comes after only 100 ms and is refused, and
  // the one at 5300 scrolls to row 2. With four rows visible the target is then the last of them,
  // 2 + 4 - 1 = 5.
  EXPECT_EQ(m.TopRow, 2);
  EXPECT_EQ(m.DragTarget, 5);
}

TEST_F(VarInfoWindowTest, AKeySwitchedOffAndOnKeepsItsPlace) {
  for (const char* name : {"A", "B", "C", "D"}) AddVar(*main(), name);
  TVarInfoModel m = Opened();
  // A is switched on, off and on again, with B and C switched on in between. C gets 3 and not the
  // place A had left, so A can return to 1.
  for (const char* name : {"A", "B", "A", "C", "A"}) m.GridMouseDown(false, vcKey, RowOf(m, name), false);
  EXPECT_EQ(Var(*main(), "A").KeyOrder, 1);
  EXPECT_EQ(Var(*main(), "B").KeyOrder, 2);
  EXPECT_EQ(Var(*main(), "C").KeyOrder, 3);
  EXPECT_EQ(m.CellText(vcKey, RowOf(m, "A")), "X");
  // A full key list takes no more and beeps.
  KeyVariableCount = kMaxKeyVariables;
  // The count is compared with its earlier state, so beeps from other steps do not matter.
  const int beeps = platform().beeps;
  m.GridMouseDown(false, vcKey, RowOf(m, "D"), false);
  EXPECT_EQ(Var(*main(), "D").KeyOrder, 0);
  EXPECT_EQ(platform().beeps, beeps + 1);
}

TEST_F(VarInfoWindowTest, TheRightButtonOnGuessShowsValuesAndALeftClickTakesOne) {
  const int32_t x = AddVar(*main(), "X", 1);
  main()->Var(x).Value = 2.5;
  TVarInfoModel m = Opened();
  // The right button makes the guess column show values until the mouse is released. A left press
  // during that time copies the value 2.5 into the guess.
  m.GridMouseDown(true, vcGuess, 0, false);
  EXPECT_EQ(m.GuessLabel, "Value");
  EXPECT_EQ(m.CellText(vcGuess, 0), "2.5");
  m.GridMouseDown(false, vcGuess, 0, false);
  EXPECT_EQ(main()->Var(x).Guess, 2.5L);
  EXPECT_TRUE(m.GridMouseUp());
  EXPECT_EQ(m.GuessLabel, "Guess");
}

// Printout.

TEST_F(VarInfoWindowTest, ThePrintoutListsTheRowsUnderItsHeader) {
  const int32_t t = AddVar(*main(), "T", 300, -1);
  // The value 310 differs from the guess 300, so the printout shows which of the two it used.
  main()->Var(t).Value = 310;
  main()->Var(t).Units = "K";
  main()->Var(t).DisplayFormat = {fkFixed, 1};
  SetKeyVariableNote(t, "inlet");
  TProgramUnitRec& mod = AddUnit("M");
  const int32_t z = AddVar(mod, "Z", 2, -1);
  mod.Var(z).Lower = 0;
  testing::FakePrintDevice device;
  SetPrintDevice(&device);
  TVarInfoModel m = Opened();
  ASSERT_TRUE(m.PrintBtnClick(""));
  EXPECT_EQ(device.title, "(Untitled)");
  ASSERT_EQ(device.pages.size(), 1u);
  const testing::RecordingCanvas& page = *device.pages[0];
  // T is far shorter than 12 characters, so the minimum width of the name column decides where the
  // guess column starts.
  const int32_t x1 = PrintLeftMargin + 12 * PrintCharWidth;
  ASSERT_TRUE(page.Find("Guess"));
  EXPECT_EQ(page.Find("Guess")->X, x1) << "a name column of at least 12 characters";
  ASSERT_TRUE(page.Find("310.0"));
  EXPECT_EQ(page.Find("310.0")->X, x1) << "a fixed variable prints its value";
  ASSERT_TRUE(page.Find("-infinity"));
  // As in the window, a fixed variable of the main program has italic bounds, while its units stay
  // upright.
  EXPECT_TRUE(page.Find("-infinity")->Font.Italic);
  EXPECT_FALSE(page.Find("K")->Font.Italic);
  ASSERT_TRUE(page.Find("Comment"));
  // The units column takes its header's width when its texts are shorter.
  EXPECT_EQ(page.Find("inlet")->X, x1 + 45 * PrintCharWidth + 8 * PrintCharWidth);

  // The module printout has no comment column, and the bounds of Z are upright although Z is
  // fixed.
  TVarInfoModel inModule = Opened();
  inModule.BlocksBoxChange(1);
  ASSERT_TRUE(inModule.PrintBtnClick("/m/Model.kuv"));
  EXPECT_EQ(device.title, "/m/Model.kuv");
  // The device keeps the pages of both printouts, so the latest page is the last one.
  const testing::RecordingCanvas& second = *device.pages.back();
  EXPECT_FALSE(second.Find("Comment"));
  ASSERT_TRUE(second.Find("0.0000E+00"));
  EXPECT_FALSE(second.Find("0.0000E+00")->Font.Italic);
  SetPrintDevice(nullptr);
}

}  // namespace
}  // namespace ombrel

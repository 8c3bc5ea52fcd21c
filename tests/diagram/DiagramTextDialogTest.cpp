// The Diagram Text Item dialog without a window: new items and their places,
// the position edits, Apply, OK and Cancel, the size rule, the allowable
// strings of a string input, the text words and the symbol grid.
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramRichText.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramTextDialog.h"
#include "diagram/DiagramFixture.h"
#include "fuzz/DiagramStringsHarness.h"
#include "support/CorpusReplay.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

// Runs the dialog's handlers directly, in the order a form would call them, and checks the item
// records left in Diagram. The nested strings dialog is replaced by a hook that notes what it was
// offered and hands back preset answers, so a test sets typed, fromFile, fileName and answer
// before the click that leads to it. Open activates a dialog on a new or existing item. Ok
// destroys the form only when OK was accepted, so after a refusal the test can still read the
// dialog and must close it itself.
class DiagramTextDialogTest : public testing::DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    ShowDiagramStringsDlg = [this](TGetDiagramStrings& d) {
      ++stringsShown;
      caption = d.Caption;
      // The offered strings are copied before Choices is overwritten below, since the same record
      // carries the question and the answer.
      offered = d.Choices;
      offeredFromFile = d.CB1;
      d.Choices = typed;
      d.CB1 = fromFile;
      // An empty fileName leaves the name the caller filled in, so a test that sets none hands
      // back the name it was given.
      d.FileNameEdit = fileName.empty() ? d.FileNameEdit : fileName;
      return answer;
    };
  }
  void TearDown() override {
    // The hook captures this fixture's pointer, so it is cleared before the fixture goes away. A
    // later call would otherwise reach a dead object.
    ShowDiagramStringsDlg = nullptr;
    DiagramTest::TearDown();
  }
  // A dialog opened on `item` (-1 new) of window 0.
  std::unique_ptr<TDiagTextDlg> Open(int32_t item = -1) {
    auto d = std::make_unique<TDiagTextDlg>(host, 0, item);
    d->FormActivate();
    return d;
  }
  // OK, and the dialog closed as the form closes it.
  TModalResult Ok(TDiagTextDlg& d) {
    const TModalResult r = d.OKBtnClick();
    if (r == mrOK) d.FormDestroy();
    return r;
  }
  // The press and release point of grid cell n (cells 18 pixels).
  static int32_t CellX(int32_t n) { return ((n - 1) % 6) * 18 + 5; }
  // Cells count from 1, left to right, six to a row. Cell 22 gives 21 % 6 = 3 and 21 / 6 = 3, so
  // the point is 3 * 18 + 5 = 59 both ways. The 5 keeps it inside the cell rather than on its
  // edge.
  static int32_t CellY(int32_t n) { return ((n - 1) / 6) * 18 + 5; }

  TDiagTextHost host;
  int stringsShown = 0;
  std::string caption;
  // offered is what the dialog last passed to the hook, and typed is what the hook returns as the
  // user's list.
  std::vector<std::string> offered, typed;
  bool offeredFromFile = false, fromFile = false;
  std::string fileName;
  TModalResult answer = mrOK;
};

TEST_F(DiagramTextDialogTest, ItemsAddedInARowGoTwiceTheFontSizeBelowTheLast) {
  auto first = Open();
  EXPECT_EQ(first->Caption, "Add Diagram Text Item");
  EXPECT_EQ(first->HelpContext, 245);
  EXPECT_TRUE(first->ApplyVisible);
  EXPECT_FALSE(first->DeleteVisible);
  EXPECT_TRUE(first->FormattedTextEnabled) << "offered for a new item";
  EXPECT_EQ(first->TextEdit, "new text");
  EXPECT_EQ(first->LeftEdit, "25");
  EXPECT_EQ(first->TopEdit, "50");
  // The record exists from the moment the dialog opens. OK only fills it in and clears Hidden.
  EXPECT_EQ(Diagram.TextItems[0].Hidden, 1) << "not drawn while the dialog is open";
  // The size is written to the edit without its exit handler, so OK itself has to pick it up.
  first->SizeV = "20";
  first->TextEditChange("Pump");
  ASSERT_EQ(Ok(*first), mrOK);
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].Text, "Pump");
  EXPECT_EQ(Diagram.TextItems[0].Hidden, 0);
  EXPECT_EQ(Diagram.TextItems[0].FontSize, 20);

  auto second = Open();
  EXPECT_EQ(second->SizeV, "20") << "the new item copies the last one";
  ASSERT_EQ(Ok(*second), mrOK);
  ASSERT_EQ(Diagram.TextItems.size(), 2u);
  EXPECT_EQ(Diagram.TextItems[1].Bounds.Left, 25);
  // Top comes from the item before: its top 50 plus twice its font size 20 gives 90, while the
  // left stays at 25.
  EXPECT_EQ(Diagram.TextItems[1].Bounds.Top, 50 + 2 * 20);
  EXPECT_FALSE(ModelSaved);
}

TEST_F(DiagramTextDialogTest, NewItemInAnotherWindowStartsAtTheDefaultPlace) {
  // AddItem returns a reference to the new record, which is moved to window 1 here. The new item
  // in window 0 may take its font size but not its place.
  AddItem(dkText, 0, "elsewhere", 300, 400).Window = 1;
  Diagram.TextItems[0].FontSize = 16;
  const int32_t n = NewDiagramText(0, "here", dkText);
  const TDiagramTextRec& item = Diagram.TextItems[static_cast<size_t>(n)];
  EXPECT_EQ(item.Bounds.Left, 25);
  EXPECT_EQ(item.Bounds.Top, 50);
  EXPECT_EQ(item.FontSize, 16);
  EXPECT_EQ(item.Window, 0);
  EXPECT_EQ(item.Hidden, 1);
  // Right holds this marker until the text has been measured, so it must not be read as a
  // coordinate before that.
  EXPECT_EQ(item.Bounds.Right, kNotMeasured);
}

TEST_F(DiagramTextDialogTest, PositionEditsTakeNumbersOrNamesOfVariables) {
  // Found by name: made through the name hash.
  AddVariable("x");
  // Variables are numbered from 1, so the count right after adding is the number of x.
  const int32_t x = main().VariableCount();
  main().Var(x).Value = 7;
  auto d = Open();
  // The blanks around the name are dropped, and as no variable XPOS exists yet, OK has to create
  // it.
  d->LeftEdit = " XPOS ";
  d->TopEdit = "x";
  ASSERT_EQ(Ok(*d), mrOK);
  const TDiagramTextRec& item = Diagram.TextItems[0];
  // The lookup by name depends on the current program unit, so it is set to main before
  // FindVariable is called.
  CurrentProgramUnit = &main();
  const int32_t made = FindVariable("XPOS");
  ASSERT_GT(made, 0) << "a new name makes the variable";
  // 25 is the default left of a new item, which becomes the start value because the edit gave only
  // a name.
  EXPECT_EQ(main().Var(made).Value, 25) << "with the item's left as its value";
  EXPECT_EQ(item.LeftVariable, made);
  EXPECT_EQ(item.TopVariable, x);
  EXPECT_EQ(main().Var(x).Value, 7) << "an existing variable keeps its value";

  // A number clears the variable; the edit shows the name again on opening.
  auto again = Open(0);
  EXPECT_EQ(again->LeftEdit, "XPOS");
  again->LeftEdit = "40";
  ASSERT_EQ(Ok(*again), mrOK);
  EXPECT_EQ(Diagram.TextItems[0].LeftVariable, 0);
  EXPECT_EQ(Diagram.TextItems[0].Bounds.Left, 40);

  struct Case {
    const char* left;
    // Only a whole number or a plain variable name is accepted. Expressions, decimals, an empty
    // edit, names with a blank inside and array elements are refused, and the focus goes to the
    // edit at fault.
    const char* top;
    const char* focus;
  } refused[] = {{"a+b", "10", "LeftEdit"}, {"12.5", "10", "LeftEdit"}, {"", "10", "LeftEdit"},
                 {"10", "y z", "TopEdit"}, {"10", "x[1]", "TopEdit"}};
  for (const Case& c : refused) {
    auto r = Open(0);
    r->LeftEdit = c.left;
    r->TopEdit = c.top;
    // The count is taken anew for each case, so the check below proves one beep for each refusal
    // and not just a beep somewhere.
    const int beeps = platform().beeps;
    EXPECT_EQ(r->OKBtnClick(), mrNone) << c.left << " / " << c.top;
    EXPECT_EQ(r->Focus, c.focus) << c.left << " / " << c.top;
    EXPECT_EQ(platform().beeps, beeps + 1);
    EXPECT_EQ(Diagram.TextItems[0].Bounds.Left, 40) << "a refused OK changes nothing";
    // The refused dialog is still open, so it is cancelled and destroyed before the next case
    // opens another on the same item.
    r->CancelBtnClick();
    r->FormDestroy();
  }
}

TEST_F(DiagramTextDialogTest, CancelAfterApplyRemovesEveryItemMade) {
  AddItem(dkText, 0, "kept");
  auto d = Open();
  d->TextEditChange("one");
  ASSERT_TRUE(d->ApplyClick());
  EXPECT_TRUE(d->Applied);
  EXPECT_EQ(d->TextEdit, "new text");
  d->TextEditChange("two");
  ASSERT_TRUE(d->ApplyClick());
  // Opening makes an item at once, and each Apply keeps the current one and makes the next. That
  // gives "kept", "one", "two" and the one still being edited.
  EXPECT_EQ(Diagram.TextItems.size(), 4u);
  d->CancelBtnClick();
  d->FormDestroy();
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].Text, "kept");
}

TEST_F(DiagramTextDialogTest, OkRightAfterApplyDropsTheEmptyItemApplyMade) {
  auto d = Open();
  d->TextEditChange("one");
  ASSERT_TRUE(d->ApplyClick());
  ASSERT_EQ(Diagram.TextItems.size(), 2u);
  // The next item is placed by the same rule as in a new dialog: 50 + 2 * 12 = 74.
  EXPECT_EQ(d->TopEdit, "74") << "the edits follow the item Apply made";
  ASSERT_EQ(Ok(*d), mrOK);
  // The second item was never edited after Apply, so OK removes it instead of storing its "new
  // text".
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  EXPECT_EQ(Diagram.TextItems[0].Text, "one");

  // A change after Apply keeps the second item, placed below the first.
  auto e = Open();
  e->TextEditChange("two");
  ASSERT_TRUE(e->ApplyClick());
  e->TextEditChange("three");
  ASSERT_EQ(Ok(*e), mrOK);
  ASSERT_EQ(Diagram.TextItems.size(), 3u);
  EXPECT_EQ(Diagram.TextItems[2].Text, "three");
  // 24 is twice the font size 12 that both items share.
  EXPECT_EQ(Diagram.TextItems[2].Bounds.Top, Diagram.TextItems[1].Bounds.Top + 24);
}

TEST_F(DiagramTextDialogTest, SizesOutsideSixToNinetyNineAreRefused) {
  struct Case {
    const char* size;
    // taken is what SizeVExit should return. Blanks around the number are allowed, but "1e1" is
    // refused although it would read as 10, so only plain digits pass.
    bool taken;
  } cases[] = {{"5", false}, {"100", false}, {"6", true}, {"99", true}, {" 14 ", true}, {"1e1", false}, {"", false}};
  for (const Case& c : cases) {
    AddItem(dkText, 0, "t");
    TDiagTextDlg d(host, 0, static_cast<int32_t>(Diagram.TextItems.size()) - 1);
    d.FormActivate();
    d.SizeV = c.size;
    EXPECT_EQ(d.SizeVExit(), c.taken) << c.size;
    EXPECT_EQ(d.ItemRec()->Bounds.Right, kNotMeasured) << c.size;
    // The checks below are for refused sizes only: the edit takes the focus with its text
    // selected, and the record keeps its old size 12.
    if (c.taken) continue;
    EXPECT_EQ(d.Focus, "SizeV");
    EXPECT_TRUE(d.SizeSelected);
    EXPECT_EQ(d.OKBtnClick(), mrNone) << "OK checks the pending size first";
    EXPECT_EQ(d.ItemRec()->FontSize, 12);
  }
}

TEST_F(DiagramTextDialogTest, TextWordsBecomeTheirMarks) {
  struct Case {
    const char* typed;
    // The case of the word does not matter, as "m_dot" and "h_Hat" show, but only the first match
    // is replaced: "n_DOT" later in the same text stays. In these literals a double backslash
    // stands for one stored backslash.
    const char* stored;
  } cases[] = {{"T_DOT", "T\\."},   {"m_dot and n_DOT", "m\\. and n_DOT"}, {"x|STAR", "x*"}, {"m_DDOT", "m\\:"},
               {"a|PLUS", "a+"},    {"v_BAR", "v\\_"},                    {"h_Hat", "h\\^"}};
  for (const Case& c : cases) EXPECT_EQ(DiagramTextWords(c.typed), c.stored) << c.typed;
  auto d = Open();
  d->TextEditChange("T_DOT");
  // OK runs the same replacement on the typed text, so the record holds the mark and not the word.
  ASSERT_EQ(Ok(*d), mrOK);
  EXPECT_EQ(Diagram.TextItems[0].Text, "T\\.");
}

TEST_F(DiagramTextDialogTest, SymbolGridInsertsAtTheCursor) {
  struct Case {
    // Most cells insert their character between "\s" and a closing backslash. In set 3, cell 7
    // inserts a bare character and cells 22 to 24 insert accent marks, none of them wrapped.
    int32_t set, cell;
    std::string inserted;
  } cases[] = {{3, 7, "\xB0"},           {3, 22, "\\."},         {3, 23, "\\_"},          {3, 24, "\\^"},
               {1, 1, "\\sa\\"},         {1, 24, "\\sw\\"},      {2, 4, "\\sD\\"},        {3, 1, "\\s\xB1\\"},
               {3, 21, "\\s\xD0\\"}};
  for (const Case& c : cases) {
    auto d = Open();
    d->TextEdit = "AB";
    d->SelStart = 1;
    d->SelLength = 0;
    d->SymbolMouseDown(c.set);
    EXPECT_TRUE(d->GridVisible);
    // The three mouse calls belong together: down shows the grid, move sets the cell under the
    // pointer, and up inserts and hides the grid.
    d->SymbolMouseMove(c.set, CellX(c.cell), CellY(c.cell), 18);
    EXPECT_EQ(d->GridCell, c.cell);
    d->SymbolMouseUp(c.set, CellX(c.cell), CellY(c.cell), 18);
    EXPECT_EQ(d->TextEdit, "A" + c.inserted + "B") << c.set << "/" << c.cell;
    // The cursor ends behind the insertion. "\sa\" is four characters, so it moves from 1 to 5.
    EXPECT_EQ(d->SelStart, 1 + static_cast<int32_t>(c.inserted.size()));
    EXPECT_FALSE(d->GridVisible);
    d->CancelBtnClick();
  }
  // Released outside the grid: nothing.
  auto d = Open();
  d->TextEdit = "AB";
  d->SymbolMouseDown(1);
  // Six cells of 18 pixels end at 108, so x = 200 lies to the right of the grid.
  d->SymbolMouseUp(1, 200, 5, 18);
  EXPECT_EQ(d->TextEdit, "AB");
  // Sub- and superscripts wrap the selection, and need one.
  d->SelStart = 0;
  d->SelLength = 1;
  d->SubscriptBClick();
  EXPECT_EQ(d->TextEdit, "\\dA\\B");
  // With the selection emptied, the superscript click must leave the text as the subscript click
  // made it.
  d->SelLength = 0;
  d->SuperscriptBClick();
  EXPECT_EQ(d->TextEdit, "\\dA\\B");
}

TEST_F(DiagramTextDialogTest, InputTakesTheVariableAndItsValue) {
  AddVar("b", 2);
  // A_1 is added second but sorts first in the list. The item must therefore store the variable's
  // number, not its list position.
  const int32_t a = AddVar("A_1", 3.5L);
  AddVar("@hidden", 1);
  AddVar("X[1]", 1);
  auto d = Open();
  EXPECT_TRUE(d->InputEnabled);
  d->InputRBClick();
  EXPECT_EQ(d->Type, TDiagTextDlg::tyInput);
  EXPECT_EQ(d->ListTitle, "Select input variable");
  ASSERT_EQ(d->List.size(), 3u) << "names with @ are not offered";
  EXPECT_EQ(d->List[0].Name, "A_1") << "in sorted order";
  EXPECT_EQ(d->ListIndex, 0);
  EXPECT_TRUE(d->TabVisible);
  EXPECT_FALSE(d->OrientationEnabled);
  EXPECT_EQ(d->ShowUnitsCaption, "Include units");
  d->HideArrayVarsCBClick(true);
  // Hiding array variables takes X[1] out and leaves A_1 and b.
  EXPECT_EQ(d->List.size(), 2u);
  ASSERT_EQ(Ok(*d), mrOK);
  const TDiagramTextRec& item = Diagram.TextItems[0];
  EXPECT_EQ(item.Kind, dkInput);
  EXPECT_EQ(item.Variable, a);
  EXPECT_EQ(item.Value, 3.5L);
  // The stored text is the value in the variable's own display format, so it is compared with
  // FormatValue and not with a fixed string.
  EXPECT_EQ(item.Text, FormatValue(main().Var(a).DisplayFormat, 3.5L));
  EXPECT_FALSE(item.HasDropDown());

  // Without a variable chosen the dialog stays with a warning.
  auto e = Open();
  e->OutputRBClick();
  // -1 means that no list row is chosen, which OK must refuse for an output.
  e->ListIndex = -1;
  EXPECT_EQ(e->OKBtnClick(), mrNone);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "Please select a variable from the list.");
}

TEST_F(DiagramTextDialogTest, WithoutVariablesOnlyTextIsOffered) {
  auto d = Open();
  EXPECT_FALSE(d->InputEnabled);
  EXPECT_FALSE(d->OutputEnabled);
  // The click is made although the button is disabled. The handler has to check this itself and
  // leave the type at text.
  d->InputRBClick();
  EXPECT_EQ(d->Type, TDiagTextDlg::tyText);
}

TEST_F(DiagramTextDialogTest, StringInputWithAStringListAsksForItsStrings) {
  const int32_t mode = AddString("Mode$", "none");
  auto d = Open();
  d->InputRBClick();
  // The same check box serves two purposes: for a string variable it turns the drop-down on, for a
  // number it adds the units.
  EXPECT_EQ(d->ShowUnitsCaption, "Use string list");
  EXPECT_TRUE(d->EditButtonVisible);
  EXPECT_TRUE(d->DrawSubsVisible);
  // The answer is set before OK because OK itself brings up the strings dialog when the item has
  // no strings yet.
  typed = {"low", "", "high"};
  ASSERT_EQ(Ok(*d), mrOK);
  EXPECT_EQ(stringsShown, 1);
  EXPECT_EQ(caption, "Enter allowable strings for Mode$");
  const TDiagramTextRec& item = Diagram.TextItems[0];
  ASSERT_TRUE(item.HasDropDown());
  EXPECT_EQ(item.DropDown->Items, (std::vector<std::string>{"low", "high"})) << "empty lines are dropped";
  EXPECT_EQ(item.StringsFile, 0);
  // A string variable's value is the number of a stored string. "none" is not among the allowed
  // strings, so the variable is moved to the first one.
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(main().Var(mode).Value)), "low");
  EXPECT_EQ(item.Text, "low");

  // Unchecking "Use string list" takes the drop-down away.
  auto e = Open(0);
  EXPECT_TRUE(e->ShowUnitsB);
  e->ShowUnitsBClick(false);
  EXPECT_FALSE(e->EditButtonVisible);
  ASSERT_EQ(Ok(*e), mrOK);
  EXPECT_FALSE(Diagram.TextItems[0].HasDropDown());
  EXPECT_EQ(Diagram.TextItems[0].FormattedStrings, 0);
}

TEST_F(DiagramTextDialogTest, StringsFromAFile) {
  testing::TempFolder folder;
  const std::string path = folder / "modes.txt";
  // The file has a blank line in the middle and no line end after "three", and binary mode keeps
  // the CR LF pairs as written.
  std::ofstream(path, std::ios::binary) << "one\r\n\r\ntwo\r\nthree";
  AddString("Mode$", "two");
  TDiagramTextRec& item = AddItem(dkInput, 1, "two");
  item.Units = 1;
  item.DropDown.emplace();
  item.DropDown->Items = {"old", "two"};
  // The index counts from 0, so 1 selects "two".
  item.SelectedString = 1;
  auto d = Open(0);
  // The file chosen in the dialog is read and kept as the strings file.
  typed = TGetDiagramStrings::ReadStringsFile(path);
  fromFile = true;
  fileName = path;
  d->EditButtonClick();
  EXPECT_EQ(offered, (std::vector<std::string>{"old", "two"}));
  const TDiagramTextRec& now = Diagram.TextItems[0];
  EXPECT_EQ(now.DropDown->Items, (std::vector<std::string>{"one", "two", "three"}));
  // "two" sits at index 1 in the old list and in the new one, once the blank line is dropped.
  EXPECT_EQ(now.SelectedString, 1) << "the previous choice stays chosen";
  ASSERT_GT(now.StringsFile, 0);
  // StringsFile holds the number of a stored string with the path, and 0 means that there is no
  // file.
  EXPECT_EQ(GetStringValue(now.StringsFile), path);
  // Opened again, the dialog starts from the file.
  d->EditButtonClick();
  EXPECT_TRUE(offeredFromFile);
  // The file's lines are offered as read, blank one included. Blanks are dropped only when the
  // answer is stored in the item.
  EXPECT_EQ(offered, (std::vector<std::string>{"one", "", "two", "three"}));
  // Typed strings forget the file; a choice that is gone falls back to the first.
  typed = {"alpha", "beta"};
  fromFile = false;
  d->EditButtonClick();
  EXPECT_EQ(Diagram.TextItems[0].StringsFile, 0);
  // The chosen "two" is in neither typed line, so the index goes back to 0, which is "alpha".
  EXPECT_EQ(Diagram.TextItems[0].SelectedString, 0);
}

TEST_F(DiagramTextDialogTest, MissingStringsFileGives374AndIsForgotten) {
  AddString("Mode$", "a");
  TDiagramTextRec& item = AddItem(dkInput, 1, "a");
  item.DropDown.emplace();
  item.DropDown->Items = {"a", "b"};
  item.StringsFile = static_cast<int16_t>(StoreStringValue("/nonexistent/modes.txt"));
  auto d = Open(0);
  d->EditButtonClick();
  // The missing file is found out before the strings dialog would be shown. The user gets the
  // message, the file link is cleared and the old strings stay.
  EXPECT_EQ(stringsShown, 0);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "File /nonexistent/modes.txt was not found.");
  EXPECT_EQ(ErrorNumber, 374);
  EXPECT_EQ(Diagram.TextItems[0].StringsFile, 0);
  EXPECT_EQ(Diagram.TextItems[0].DropDown->Items, (std::vector<std::string>{"a", "b"}));
}

TEST_F(DiagramTextDialogTest, StringsCaptionIsCutTo58Characters) {
  const int32_t v = AddString("Mode$", "a");
  // The prefix "Enter allowable strings for " has 28 characters and this name 37, together 65. The
  // cut at 58 therefore loses the last 7 characters of the name.
  main().Var(v).Name = "Operating_mode_of_the_heat_exchanger$";  // longer than names read from equations
  TDiagramTextRec& item = AddItem(dkInput, static_cast<int16_t>(v), "a");
  item.DropDown.emplace();
  auto d = Open(0);
  d->EditButtonClick();
  ASSERT_EQ(stringsShown, 1);
  EXPECT_EQ(caption, std::string("Enter allowable strings for Operating_mode_of_the_heat_exchanger$").substr(0, 58));
  EXPECT_EQ(caption.size(), 58u);
}

TEST_F(DiagramTextDialogTest, TabOrderMovesTheInputAmongTheInputs) {
  const int32_t x = AddVar("x", 1);
  AddItem(dkInput, static_cast<int16_t>(x), "1", 10, 10);
  AddItem(dkText, 0, "label");
  AddItem(dkInput, static_cast<int16_t>(x), "1", 10, 40);
  auto d = Open();
  d->InputRBClick();
  // Only inputs count for the tab order. The label is skipped, so the new input is third of three.
  EXPECT_EQ(d->TabEdit, 3);
  EXPECT_EQ(d->TabMax, 3);
  // The order of the item records is the tab order. Moving to place 2 puts the new record at index
  // 2, behind the label, and pushes the old second input to index 3. The tops 99 and 40 tell the
  // two apart.
  d->TabEdit = 2;
  d->TopEdit = "99";
  ASSERT_EQ(Ok(*d), mrOK);
  ASSERT_EQ(Diagram.TextItems.size(), 4u);
  EXPECT_EQ(Diagram.TextItems[2].Bounds.Top, 99) << "in the place of the second input";
  EXPECT_EQ(Diagram.TextItems[3].Bounds.Top, 40);
}

TEST_F(DiagramTextDialogTest, SeveralSelectedItemsTakeTheChangedSettings) {
  AddItem(dkText, 0, "a").Selected = 1;
  AddItem(dkText, 0, "b").Selected = 1;
  AddItem(dkText, 0, "c");
  // Every item gets measured bounds first, so the reset to kNotMeasured below can only come from
  // the dialog.
  for (TDiagramTextRec& t : Diagram.TextItems) t.Bounds.Right = t.Bounds.Bottom = 100;
  // The dialog is asked for item 2, which is not selected. With several items selected the
  // selection wins, and Item becomes the first of them.
  auto d = Open(2);
  EXPECT_EQ(d->Caption, "Change Selected Diagram Text Items");
  EXPECT_TRUE(d->MultiItem);
  EXPECT_EQ(d->Item, 0);
  EXPECT_FALSE(d->TypeVisible || d->PositionVisible || d->ApplyVisible || d->TextEditVisible || d->DeleteVisible);
  EXPECT_TRUE(d->FontGroupAtTop);
  d->SizeV = "18";
  d->BoldBoxClick(true);
  ASSERT_EQ(Ok(*d), mrOK);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Diagram.TextItems[i].FontSize, 18);
    EXPECT_EQ(Diagram.TextItems[i].Style, 1);
    EXPECT_EQ(Diagram.TextItems[i].Bounds.Right, kNotMeasured);
    // Only the changed settings are copied. Each item keeps its own text.
    EXPECT_EQ(Diagram.TextItems[i].Text, i == 0 ? "a" : "b");
  }
  EXPECT_EQ(Diagram.TextItems[2].FontSize, 12);
  EXPECT_EQ(Diagram.TextItems[2].Style, 0);
  EXPECT_EQ(CountSelectedTexts(0), 0) << "closing clears the selection";
}

TEST_F(DiagramTextDialogTest, DeleteRemovesTheItemAndClosingTidiesTheWindow) {
  AddItem(dkText, 0, "gone");
  // This item lies partly outside the window at the top left, and its selection flag should also
  // be gone after closing.
  AddItem(dkText, 0, "left", -20, -3).Selected = 1;
  Diagram.TextItems[1].Bounds.Right = 30;
  auto d = Open(0);
  EXPECT_EQ(d->Caption, "Modify Diagram Text Item");
  EXPECT_TRUE(d->DeleteVisible);
  EXPECT_FALSE(d->ApplyVisible);
  d->DeleteBtnClick();
  EXPECT_EQ(d->ModalResult, mrOK);
  d->FormDestroy();
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  const TDiagramTextRec& item = Diagram.TextItems[0];
  EXPECT_EQ(item.Text, "left");
  EXPECT_EQ(item.Bounds.Left, 5);
  // Left moves from -20 to 5, a shift of 25, and the right edge takes the same shift from 30 to
  // 55, so the width is kept.
  EXPECT_EQ(item.Bounds.Right, 55) << "the measured right follows";
  EXPECT_EQ(item.Bounds.Top, 5);
  EXPECT_EQ(item.Selected, 0);
}

// The window's client area as the Formatted text type sees it.
struct TSizedHost : TDiagTextHost {
  // The tests rely on these defaults and change them before the dialog is used.
  int32_t Width = 600, Height = 300;
  int32_t ClientWidth() const override { return Width; }
  int32_t ClientHeight() const override { return Height; }
};

TEST_F(DiagramTextDialogTest, FormattedTextMakesABoxAcrossTheWindowOnOK) {
  AddItem(dkText, 0, "kept");
  TSizedHost sized;
  TDiagTextDlg d(sized, 0, -1);
  d.FormActivate();
  ASSERT_EQ(Diagram.TextItems.size(), 2u) << "the placeholder item";
  d.FormattedTextRBClick();
  EXPECT_TRUE(d.RichEditVisible);
  EXPECT_FALSE(d.FontGroupVisible || d.ListVisible || d.TextFormatVisible || d.TextEditVisible || d.TabVisible ||
               d.ApplyVisible);
  EXPECT_EQ(d.aRichEdit.PlainText(), "Enter text here or paste it from another application.");
  ASSERT_TRUE(d.Prepared);
  const TShortRect b = d.Prepared->Rec.Bounds;
  // A client area of 600 by 300 gives a right edge of 580 and a bottom of 200.
  EXPECT_EQ((std::array<int32_t, 4>{b.Left, b.Top, b.Right, b.Bottom}), (std::array<int32_t, 4>{10, 20, 580, 200}));
  EXPECT_TRUE(Diagram.DrawObjects.empty()) << "not in the window before OK";
  // Back to Text and again: the box is prepared once, the text area kept.
  d.TextRBClick();
  EXPECT_FALSE(d.RichEditVisible);
  EXPECT_TRUE(d.FontGroupVisible && d.TextEditVisible && d.ApplyVisible);
  // The text is replaced between the two clicks. If the second click prepared the box again, the
  // prompt text would overwrite it.
  d.aRichEdit = RichDocumentFromText("Pump: #2x", {});
  d.FormattedTextRBClick();
  EXPECT_EQ(d.aRichEdit.PlainText(), "Pump: #2x");
  // The flag is set to true here so that the false at the end shows that OK marked the model as
  // changed.
  ModelSaved = true;
  ASSERT_EQ(Ok(d), mrOK);
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  const TDiagramObject& box = Diagram.DrawObjects[0];
  EXPECT_EQ(box.Rec.Kind, okTextBox);
  EXPECT_EQ(box.Rec.FillWindow, 1);
  EXPECT_EQ(box.Rec.OwnerWindow, 0);
  // The box keeps its text as RTF bytes, so it is read back and compared as plain text, with "#2x"
  // still in place.
  const TRtfReadResult stored = ReadRtf(std::string(box.RichText.begin(), box.RichText.end()));
  ASSERT_TRUE(stored.Ok());
  EXPECT_EQ(stored.Document.PlainText(), "Pump: #2x") << "the template the file stores";
  ASSERT_EQ(Diagram.TextItems.size(), 1u) << "the placeholder item went";
  EXPECT_EQ(Diagram.TextItems[0].Text, "kept");
  EXPECT_FALSE(ModelSaved);
}

TEST_F(DiagramTextDialogTest, FormattedTextBoxInALowWindowAndCancel) {
  TSizedHost sized;
  // With a height of 150 the box would not fit at its usual bottom of 200, so it ends at 110.
  sized.Height = 150;
  TDiagTextDlg d(sized, 0, -1);
  d.FormActivate();
  d.FormattedTextRBClick();
  ASSERT_TRUE(d.Prepared);
  EXPECT_EQ(d.Prepared->Rec.Bounds.Bottom, 110) << "client height - 40 when under 200";
  d.CancelBtnClick();
  d.FormDestroy();
  EXPECT_FALSE(d.Prepared);
  // Cancel drops both the prepared box and the placeholder text item, so the window is as empty as
  // before.
  EXPECT_TRUE(Diagram.DrawObjects.empty());
  EXPECT_TRUE(Diagram.TextItems.empty());
  // Modifying an item offers no Formatted text.
  AddItem(dkText, 0, "one");
  auto m = Open(0);
  EXPECT_FALSE(m->FormattedTextEnabled);
  // The handler is called in spite of the disabled button and must change neither the type nor
  // Prepared.
  m->FormattedTextRBClick();
  EXPECT_FALSE(m->Prepared);
  EXPECT_EQ(m->Type, TDiagTextDlg::tyText);
}

TEST(DiagramStringsCorpusTest, EveryCorpusInputReadsWithoutFault) {
  const std::filesystem::path folder = testing::CorpusFolder("diagramstrings");
  // A missing folder stops the test here, with its path in the message.
  ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
  // The replay returns how many inputs it ran. Asking for more than 0 keeps an empty folder from
  // passing as a success.
  EXPECT_GT(testing::ReplayCorpus(folder, fuzz::RunDiagramStringsFromBytes), 0);
}

}  // namespace
}  // namespace ombrel

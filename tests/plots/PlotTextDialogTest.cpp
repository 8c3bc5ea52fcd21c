// The Format Text Item dialog's engine: the new item's attributes, the text
// prepared for editing, the code buttons and the symbol grid, inclined text,
// OK, Apply, Cancel and Delete on the plot's text list, several items at
// once, and the preview drawn by the plot text drawing.
#include <gtest/gtest.h>

#include "core/Preferences.h"
#include "plots/PlotTextDialog.h"
#include "plots/PlotWindow.h"
#include "support/EngineTest.h"
#include "support/RecordingCanvas.h"

namespace ombrel::testing {
namespace {

// Drives the text dialog without showing it. Tests put items on the current plot with AddText,
// open the dialog with Open, set its fields as a user would, call the button or change handlers
// directly, and compare the dialog and the plot's text list. Assigning a field such as TextEdit
// runs no handler, so a test that means typing calls TextEditChange itself. The plot window,
// Preferences and ShowPlotTextDlg are shared globals: SetUp leaves one new plot on tab 0, which
// Plot() needs, and TearDown clears the window and the hook.
class PlotTextDialogTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Preferences = DefaultPreferences;
    PlotWindow().DisposeAll();
    PlotWindow().CreateMPRPtr();
    PlotWindow().SelectTab(0);
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    ShowPlotTextDlg = nullptr;
    EngineTest::TearDown();
  }
  static TPlotRec& Plot() { return *PlotWindow().Current(); }
  // AddText takes the colour before the style while NewText takes the style first, so mind the
  // order when adding arguments. The list holds pointers to its items, so a returned reference
  // stays good when more items are added. The fixed 2 is the font face.
  static TPlotTextRec& AddText(const std::string& text, int16_t size = 12, int16_t color = 3, int16_t style = 0) {
    return *PlotWindow().NewText(1, text, 0, 0, 2, size, style, color, 0);
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& t : Plot().TextItems) out.push_back(t->TextString);
    return out;
  }
  // The dialog opened on item `index`, or in new-text mode for index -1.
  std::unique_ptr<TPlotTextDlg> Open(int32_t index) {
    auto d = std::make_unique<TPlotTextDlg>(PlotWindow());
    // The mode and the index must be set before FormActivate, which acts on them: in new-text mode
    // it adds an item to the plot at once and moves TextIndex from -1 to that item.
    d->NewTextMode = index < 0;
    d->TextIndex = index;
    d->FormActivate();
    return d;
  }
};

TEST_F(PlotTextDialogTest, ANewItemTakesDefaultsUntilThreeItemsExistThenTheLastOnes) {
  AddText("one");
  AddText("two");
  auto d = Open(-1);
  // Two items existed, so the one added on opening is the third and still takes the defaults
  // instead of the size 12 and colour 3 of "two".
  ASSERT_EQ(Plot().TextItems.size(), 3u);
  const TPlotTextRec& made = *Plot().TextItems[2];
  EXPECT_EQ(d->TextIndex, 2);
  EXPECT_EQ(made.FontSize, 10);
  EXPECT_EQ(made.ColorNo, 0);
  EXPECT_EQ(made.FontFace, Preferences.PlotFontFace[1]);
  EXPECT_EQ(made.Opaque, 1);
  EXPECT_LT(made.AnimationValue, 0) << "hidden until stored";
  EXPECT_EQ(d->TextEdit, "New Text");
  EXPECT_EQ(d->SizeV, "10");
  EXPECT_FALSE(d->DeleteBtnVisible);
  EXPECT_TRUE(d->ApplyBtnVisible);
  EXPECT_EQ(d->OKBtnClick(), mrOK);
  EXPECT_EQ(made.AnimationValue, 0);

  AddText("last", 18, 5, 1);  // now four items; the newest is bold, size 18, colour 5
  auto e = Open(-1);
  // The last item is now the one Open(-1) has just added, not "last", whose attributes it should
  // have copied.
  const TPlotTextRec& next = *Plot().TextItems.back();
  EXPECT_EQ(next.FontSize, 18);
  EXPECT_EQ(next.ColorNo, 5);
  EXPECT_EQ(next.FontFace, 2);
  EXPECT_EQ(e->SizeV, "18");
  EXPECT_EQ(e->ColorBox, 5);
  EXPECT_TRUE(e->BoldOn) << "the style shows as codes";
  EXPECT_EQ(e->TextEdit, "\\bNew Text\\b");
}

TEST_F(PlotTextDialogTest, TheTextIsPreparedForEditingAndStoredBack) {
  struct Case {
    std::string text;
    int16_t style;
    std::string shown;
  };
  const Case cases[] = {
      {"x_in = 5", 0, "x_in = 5\\"},          // an underscore without a backslash is closed
      {"T_1\\", 0, "T_1\\"},                 // a backslash already there
      {"Title   ", 0, "Title"},              // trailing blanks dropped
      {"Bold", 1, "\\bBold\\b"},
      {"both", 3, "\\i\\bboth\\b\\i"},        // bold inside italic
      {"u", 4, "\\-u\\-"},
  };
  for (const Case& c : cases) {
    // A fresh plot for each case keeps the item at index 0, where Open looks for it.
    PlotWindow().DisposeAll();
    PlotWindow().CreateMPRPtr();
    PlotWindow().SelectTab(0);
    TPlotTextRec& item = AddText(c.text, 12, 3, c.style);
    // One selected item is still edited as a single text; the tests with two selected items get
    // the mode for several.
    item.Selected = 1;
    auto d = Open(0);
    EXPECT_EQ(d->TextEdit, c.shown) << c.text;
    // FontStyle adds up bits: 1 bold, 2 italic, 4 underline. Opening turns them into codes and
    // clears the field, so style 3 is not applied a second time on top of its codes.
    EXPECT_EQ(item.FontStyle, 0) << "the style lives in the codes now";
    EXPECT_EQ(d->OKBtnClick(), mrOK);
    EXPECT_EQ(item.TextString, c.shown);
    EXPECT_EQ(item.FontStyle, 0);
    EXPECT_EQ(item.TextRight, 999) << "measured at the next drawing";
  }
}

TEST_F(PlotTextDialogTest, StyleButtonsWrapTheSelectionOrRemoveTheirPair) {
  AddText("a");
  auto d = Open(0);
  struct Case {
    std::string text;
    int32_t start, length;
    std::string after;
  };
  // In the third case the four selected characters are x\by, which hold the code once. The new
  // pair goes round them as they are, and the old closing \b stays behind it.
  const Case cases[] = {
      {"H2O", 1, 1, "H\\b2\\bO"},
      {"x\\by\\bz", 0, 7, "xyz"},       // the selection holds the code twice: both go
      {"x\\by\\bz", 0, 4, "\\bx\\by\\b\\bz"},  // once only: a pair is added
      {"word", 0, 0, "\\bword\\b"},      // no selection: the whole text
  };
  for (const Case& c : cases) {
    d->TextEdit = c.text;
    d->SelStart = c.start;
    d->SelLength = c.length;
    d->BoldButtonClick();
    EXPECT_EQ(d->TextEdit, c.after) << c.text;
  }
  d->TextEdit = "x2";
  d->SelStart = 1, d->SelLength = 1;
  // A subscript opens with \d and closes with a lone backslash, unlike bold, whose same code both
  // opens and closes.
  d->SubscriptBClick();
  EXPECT_EQ(d->TextEdit, "x\\d2\\");
  d->SelStart = 0, d->SelLength = 0;
  d->SuperscriptBClick();
  EXPECT_EQ(d->TextEdit, "x\\d2\\") << "nothing without a selection";
  d->TextEdit = "ab";
  d->SelStart = 1, d->SelLength = 1;
  // The selection is not replaced here: \m goes in before the b, and the selection start moves by
  // the two characters, from 1 to 3.
  d->NewLineBClick();
  EXPECT_EQ(d->TextEdit, "a\\mb") << "inserted at the caret, the selection kept";
  EXPECT_EQ(d->SelStart, 3);
}

TEST_F(PlotTextDialogTest, StyleButtonsOfAVariableItemOnlyToggleItsStyle) {
  TPlotTextRec& item = AddText("~");
  // A positive VariableRef is what makes the dialog open the item as a variable. Its text is
  // produced from the variable, so the bold button may change BoldOn but must put no codes into
  // the edit box.
  item.VariableRef = 1;
  auto d = Open(0);
  ASSERT_EQ(d->Kind, TPlotTextDlg::kVariable);
  EXPECT_FALSE(d->CodeButtonsEnabled);
  const std::string before = d->TextEdit;
  d->BoldButtonClick();
  EXPECT_TRUE(d->BoldOn);
  EXPECT_EQ(d->TextEdit, before);
}

TEST_F(PlotTextDialogTest, InclinedTextIsRefusedWhileTheTextHoldsCodes) {
  TPlotTextRec& item = AddText("plain");
  item.Orientation = 2;
  item.Angle = 30;
  auto d = Open(0);
  EXPECT_EQ(d->Orientation, 2);
  EXPECT_EQ(d->OrientationEdit, 30);
  EXPECT_TRUE(d->AngleEnabled);
  for (const char* text : {"a_b", "a\\db\\"}) {
    // The previous round switched the orientation to Vertical, so it is set to inclined again
    // before the next text is tried.
    d->Orientation = 2;
    d->TextEdit = text;
    d->TextEditChange();
    EXPECT_EQ(d->Orientation, 1) << text << ": switched to Vertical";
    EXPECT_FALSE(d->AngleEnabled);
  }
  d->TextEdit = "plain again";
  d->TextEditChange();
  EXPECT_TRUE(d->AngleEnabled);
}

TEST_F(PlotTextDialogTest, OKInclinedDropsTheLineBreaksOfSeveralItems) {
  TPlotTextRec& a = AddText("one\\mtwo\\Mthree", 12, 3);
  TPlotTextRec& b = AddText("b", 12, 3);
  TPlotTextRec& c = AddText("c", 14, 3);
  // Two selected items switch the dialog to its mode for several items, in which the text box is
  // disabled and the style comes from check boxes. The third item stays unselected as the control.
  a.Selected = b.Selected = 1;
  Plot().FirstSelectedText = &a;
  auto d = Open(0);
  EXPECT_EQ(d->Caption, "Format Selected Text Items");
  EXPECT_TRUE(d->StyleChecksVisible);
  EXPECT_FALSE(d->TextEditEnabled);
  EXPECT_TRUE(d->AngleEnabled) << "the text box is empty";
  d->Orientation = 2;
  d->OrientationEdit = 45;
  d->ColorBox = 7;
  d->BoldCB = true;
  EXPECT_EQ(d->OKBtnClick(), mrOK);
  // Item a still held \m and \M although the angle was allowed, because the check looks at the
  // empty text box. OK therefore has to take the breaks out of the stored text.
  EXPECT_EQ(a.TextString, "onetwothree");
  EXPECT_EQ(a.Angle, 45);
  // The other selected item takes what was changed and the style; its size stays.
  EXPECT_EQ(b.Orientation, 2);
  EXPECT_EQ(b.Angle, 45);
  EXPECT_EQ(b.ColorNo, 7);
  EXPECT_EQ(b.FontStyle, 1);
  EXPECT_EQ(b.FontSize, 12);
  EXPECT_EQ(b.TextBottom, 999);
  EXPECT_EQ(c.ColorNo, 3) << "not selected";
  EXPECT_EQ(c.Orientation, 0);
}

TEST_F(PlotTextDialogTest, SeveralItemsKeepTheirStoredStyleWhenOKIsUntouched) {
  TPlotTextRec& a = AddText("a", 12, 3, 2);
  TPlotTextRec& b = AddText("b", 12, 3, 2);
  a.Selected = b.Selected = 1;
  auto d = Open(0);
  // OK writes the check boxes back to the selected items, so they must be loaded from the stored
  // style on opening. Otherwise an untouched OK would clear the italic.
  EXPECT_TRUE(d->ItalicCB);
  EXPECT_FALSE(d->BoldCB);
  d->OKBtnClick();
  EXPECT_EQ(a.FontStyle, 2);
  EXPECT_EQ(b.FontStyle, 2);
}

TEST_F(PlotTextDialogTest, ApplyMakesItemsThatCancelRemovesAndOKDropsAnUntouchedOne) {
  AddText("kept");
  {
    auto d = Open(-1);
    // Opening adds "New Text" as the item being edited. Apply stores the typed text in it and adds
    // another "New Text" behind it, so three rounds give three stored items and one waiting, and
    // Cancel has to remove all four.
    for (const char* text : {"first", "second", "third"}) {
      d->TextEdit = text;
      d->TextEditChange();
      d->ApplyBtnClick();
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"kept", "first", "second", "third", "New Text"}));
    // A further item is placed 20 pixels below the one before, so applied texts do not cover each
    // other.
    EXPECT_EQ(Plot().TextItems[2]->TextTop, Plot().TextItems[1]->TextTop + 20);
    d->CancelBtnClick();
    EXPECT_EQ(d->ModalResult, mrCancel);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"kept"}));
  }
  {
    auto d = Open(-1);
    d->TextEdit = "applied";
    d->TextEditChange();
    d->ApplyBtnClick();
    ASSERT_TRUE(d->PendingNew);
    // The waiting item has not been touched, so this call leaves three items: "kept", "applied"
    // and the waiting one. OK then removes the waiting one.
    d->ApplyBtnClick();  // again without typing: no further item
    EXPECT_EQ(Plot().TextItems.size(), 3u);
    EXPECT_EQ(d->OKBtnClick(), mrOK);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"kept", "applied"}));
    EXPECT_EQ(Plot().TextItems[1]->AnimationValue, 0);
  }
}

TEST_F(PlotTextDialogTest, ASizeThatIsNoWholeNumberKeepsTheDialogOpen) {
  AddText("a");
  // "0" is a whole number and is refused all the same. The dialog is opened anew for each entry so
  // that SizeRejected cannot be left over from the one before.
  for (const char* size : {"12.5", "", "x", "0"}) {
    auto d = Open(0);
    d->SizeV = size;
    EXPECT_EQ(d->OKBtnClick(), mrNone) << size;
    EXPECT_TRUE(d->SizeRejected);
    EXPECT_EQ(d->Focus, "SizeV");
    EXPECT_EQ(Plot().TextItems[0]->FontSize, 12);
    d->CancelBtnClick();
  }
  EXPECT_GE(platform().beeps, 1);
  // In new-text mode the refusal stops Apply from making another item.
  auto d = Open(-1);
  d->SizeV = "big";
  // Two items are "a" and the one added on opening. A refused size must leave the count there; the
  // corrected 14 is then stored in the second item and a third is added.
  d->ApplyBtnClick();
  EXPECT_EQ(Plot().TextItems.size(), 2u);
  d->SizeV = "14";
  d->ApplyBtnClick();
  EXPECT_EQ(Plot().TextItems.size(), 3u) << "a corrected size applies";
  EXPECT_EQ(Plot().TextItems[1]->FontSize, 14);
}

TEST_F(PlotTextDialogTest, CancelRestoresTheEditedItemAndDeleteRemovesIt) {
  TPlotTextRec& item = AddText("keep", 12, 3, 1);
  AddText("other");
  {
    auto d = Open(0);
    // The click changes the item on the plot at once, before OK, so Cancel needs a saved copy.
    // That copy must date from before opening, since opening has already moved the bold style into
    // codes.
    d->KUVVarRBClick();
    EXPECT_EQ(item.TextString, "~");
    d->CancelBtnClick();
    EXPECT_EQ(item.TextString, "keep");
    EXPECT_EQ(item.FontStyle, 1);
  }
  auto d = Open(0);
  d->DeleteBtnClick();
  EXPECT_EQ(d->ModalResult, mrOK);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"other"}));
}

TEST_F(PlotTextDialogTest, CtrlWithAFontGivesEveryItemTheFace) {
  AddText("a");
  AddText("b");
  auto d = Open(0);
  d->SFontBox = 3;
  d->SFontBoxChange();
  EXPECT_EQ(Plot().TextItems[1]->FontFace, 2) << "without Ctrl only the edited item, at OK";
  // The handler asks the platform for the Ctrl key at the time of the call, so the same font
  // chosen again now reaches all items without OK.
  platform().ctrlDown = true;
  d->SFontBoxChange();
  for (const auto& t : Plot().TextItems) EXPECT_EQ(t->FontFace, 3);
}

TEST_F(PlotTextDialogTest, TheSymbolGridInsertsCharactersAndAccents) {
  AddText("a");
  auto d = Open(0);
  const int32_t s = 18;
  // Turns a cell number counted from 1 into a point 5 pixels inside that cell. Cell 24 gives
  // column 5 and row 3, so x = 95 and y = 59.
  auto cellAt = [](int32_t cell) { return std::pair{((cell - 1) % 6) * s + 5, ((cell - 1) / 6) * s + 5}; };
  d->TextEdit = "ab";
  d->SelStart = 1, d->SelLength = 0;
  d->SymbolMouseDown(1);
  EXPECT_TRUE(d->Panel1Visible);
  auto [x, y] = cellAt(1);
  d->SymbolMouseUp(1, x, y, s);
  EXPECT_EQ(d->TextEdit, "a\\sa\\nb");
  EXPECT_EQ(d->SelStart, 4) << "right after the character";
  EXPECT_FALSE(d->Panel1Visible);
  std::tie(x, y) = cellAt(24);
  // The caret still stands at 4, before the \n that closes the first symbol, so the second symbol
  // lands inside the first one's codes.
  d->SymbolMouseUp(2, x, y, s);
  EXPECT_EQ(d->TextEdit, "a\\sa\\sW\\n\\nb") << "omega's capital";
  // Degree: the Windows character itself.
  d->TextEdit = "20";
  d->SelStart = 2;
  std::tie(x, y) = cellAt(7);
  d->SymbolMouseUp(3, x, y, s);
  EXPECT_EQ(d->TextEdit, "20\xB0");
  // Released outside the grid: nothing.
  d->SymbolMouseUp(1, 6 * s + 3, 5, s);
  d->SymbolMouseUp(1, 5, 4 * s + 3, s);
  d->SymbolMouseUp(1, -4, 5, s);
  EXPECT_EQ(d->TextEdit, "20\xB0");

  const char* const accents[] = {"dot", "bar", "hat"};
  // The last three cells of the third grid hold accents, not characters. An accent goes over
  // existing text, so without a selection the dialog shows a message and leaves the text alone.
  for (int32_t cell = 22; cell <= 24; ++cell) {
    d->TextEdit = "Tv";
    d->SelStart = 1, d->SelLength = 0;
    std::tie(x, y) = cellAt(cell);
    d->SymbolMouseUp(3, x, y, s);
    ASSERT_FALSE(shown().empty());
    EXPECT_EQ(shown().back().text, "Please first select the text that is to receive the " +
                                       std::string(accents[cell - 22]) + ".");
    EXPECT_EQ(d->TextEdit, "Tv");
  }
  EXPECT_EQ(shown().size(), 3u);
  const char* const closes[] = {"\\.", "\\_", "\\^"};
  for (int32_t cell = 22; cell <= 24; ++cell) {
    d->TextEdit = "Tv";
    d->SelStart = 1, d->SelLength = 1;
    std::tie(x, y) = cellAt(cell);
    d->SymbolMouseUp(3, x, y, s);
    // The escape \x01 ends before the v because v is no hexadecimal digit. With a letter from a to
    // f in its place the compiler would read it as part of the escape.
    EXPECT_EQ(d->TextEdit, std::string("T\\\x01v") + closes[cell - 22]);
  }
}

TEST_F(PlotTextDialogTest, TheGridHoldsTheGreekLettersAndTheSymbols) {
  EXPECT_EQ(TPlotTextDlg::SymbolCell(1, 1), 'a');
  EXPECT_EQ(TPlotTextDlg::SymbolCell(1, 24), 'w');
  EXPECT_EQ(TPlotTextDlg::SymbolCell(2, 8), 'Q');
  EXPECT_EQ(TPlotTextDlg::SymbolCell(3, 1), 177);   // plus-minus
  EXPECT_EQ(TPlotTextDlg::SymbolCell(3, 5), 242);   // integral
  EXPECT_EQ(TPlotTextDlg::SymbolCell(3, 21), 208);  // angle
  EXPECT_EQ(TPlotTextDlg::SymbolCell(3, 22), 0);
  // Cells are 18 pixels with a one-pixel margin; six across, four down.
  EXPECT_EQ(TPlotTextDlg::SymbolCellAt(1, 1, 18), 1);
  EXPECT_EQ(TPlotTextDlg::SymbolCellAt(19, 1, 18), 2);
  // With the one-pixel margin taken off, x = 108 falls in column 107 / 18 = 5 and y = 72 in row 71
  // / 18 = 3, so the cell is 3 x 6 + 5 + 1 = 24. One pixel further right is outside.
  EXPECT_EQ(TPlotTextDlg::SymbolCellAt(108, 72, 18), 24);
  EXPECT_EQ(TPlotTextDlg::SymbolCellAt(109, 1, 18), 0);
  EXPECT_EQ(TPlotTextDlg::SymbolCellAt(0, 10, 18), 0);
}

TEST_F(PlotTextDialogTest, AnIntegralItemShowsTheCurvesIntegral) {
  auto curve = std::make_unique<TCurveRec>();
  curve->CurveNumber = 1;
  curve->XName = "x";
  curve->YName = "y";
  curve->NPoints = 3;
  curve->XValues = {0, 1, 2};
  curve->YValues = {0, 1, 2};
  Plot().Curves.push_back(std::move(curve));
  auto d = Open(-1);
  d->IntegralRBClick();
  ASSERT_EQ(d->VariableBox.size(), 1u);
  EXPECT_EQ(d->VariableBox[0].Name, "1.  y vs x");
  const TPlotTextRec& item = *d->TextItem;
  // A negative reference marks an integral, where a variable item has a positive one.
  EXPECT_EQ(item.VariableRef, -1);
  // The trapezoids over (0,0), (1,1), (2,2) add up to 2.
  EXPECT_EQ(item.TextString.substr(0, 15), "\\s\xF2\\n y d(x) = ");
  // The fixed part before the value is 15 characters long, so the search starts in the number
  // itself.
  EXPECT_NE(item.TextString.find('2', 15), std::string::npos);
  EXPECT_FALSE(d->SymbolButtonsVisible);
  EXPECT_FALSE(d->VarChecksVisible);
  EXPECT_FALSE(d->AutoUpdateCB) << "cleared when the list is made";
  // This has to follow IntegralRBClick, which clears the box while it makes the list.
  d->AutoUpdateCB = true;
  EXPECT_EQ(d->OKBtnClick(), mrOK);
  EXPECT_EQ(item.VariableRef, -1);

  // Opened again, the item shows as an integral with its text and Auto Update kept.
  auto e = Open(0);
  EXPECT_EQ(e->Kind, TPlotTextDlg::kIntegral);
  EXPECT_EQ(e->VariableIndex, 0);
  EXPECT_EQ(Plot().TextItems[0]->TextString, item.TextString);
  EXPECT_TRUE(e->AutoUpdateCB) << "the item's own setting, not the cleared list's";
}

TEST_F(PlotTextDialogTest, ThePreviewDrawsTheItemCentredInItsBox) {
  AddText("a");
  auto d = Open(0);
  d->TextEdit = "New Text";
  d->OpaqueBox = false;
  RecordingCanvas canvas;
  d->PaintTextPaint(canvas, 200, 60, kWhite);
  // 8 characters of 7 x 13 pixels: left (200 - 56) / 2 - 5 = 67, top (60 - 13) / 2 - 5 = 18,
  // the item 2 pixels in; the canvas starts the tab strip's 22 pixels above the box.
  const RecordingCanvas::TText* t = canvas.Find("New Text");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->X, 69);
  // 22 for the tab strip, 18 for the item's top and 2 for its inset give 42.
  EXPECT_EQ(t->Y, 42);
  // The box is filled first.
  EXPECT_EQ(canvas.fills.front().first, (TRect{0, 22, 200, 82}));
}

TEST_F(PlotTextDialogTest, TheEntryPointsKeepTheUndoCopyOnlyWhenConfirmed) {
  AddText("a");
  // The hook takes the place of showing the dialog, so it must activate the dialog itself and
  // return the result by which the entry point decides whether the undo copy is kept.
  ShowPlotTextDlg = [](TPlotTextDlg& d) {
    d.FormActivate();
    d.CancelBtnClick();
    return d.ModalResult;
  };
  EXPECT_FALSE(EditPlotText(PlotWindow(), 0));
  EXPECT_EQ(PlotWindow().UndoFlags, 0);
  EXPECT_FALSE(EditPlotText(PlotWindow(), 5)) << "no such item";
  ShowPlotTextDlg = [](TPlotTextDlg& d) {
    d.FormActivate();
    d.TextEdit = "b";
    return d.OKBtnClick();
  };
  EXPECT_TRUE(AddPlotText(PlotWindow()));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(PlotWindow().UndoFlags, TPlotWindow::kUndoTexts);
  PlotWindow().doUndo();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace ombrel::testing

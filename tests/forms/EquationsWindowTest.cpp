// The Equations window offscreen: the two-character line ends of its indexes,
// double clicks, unmatched parentheses, colouring, the editor's capacity, the
// split pane, the Find dialog, and typing in a long model.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <chrono>
#include <fstream>

#include "core/WindowLinks.h"
#include "equations/EquationWindow.h"
#include "equations/SearchDialogs.h"
#include "equations/forms/SearchDialogs.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Types into, clicks on and repaints the Equations editor, then compares its answers with text
// whose positions can be counted by hand. Two ways of counting meet here: the editor's own indexes
// take a line end as two characters, while Qt's document takes it as one. DoubleClickAt accepts an
// editor index and converts it, whereas FormatAt wants a Qt position. The tests call Start before
// they use the editor, since it brings up the program's windows.
class EquationsWindowTest : public testing::WindowTest {
 protected:
  QTextCharFormat FormatAt(int qtPosition) {
    QTextCursor c(editor()->document());
    // Qt gives the format of the character before the cursor, so the cursor goes one past the
    // character asked for.
    c.setPosition(qtPosition + 1);
    return c.charFormat();
  }
  void DoubleClickAt(int32_t index) {
    QTextCursor c(editor()->document());
    c.setPosition(editor()->QtPosition(index));
    const QRect r = editor()->cursorRect(c);
    // The caret rectangle sits at the left edge of the character; two pixels further right the
    // click falls on the character itself.
    QTest::mouseDClick(editor()->viewport(), Qt::LeftButton, {}, r.center() + QPoint(2, 0));
  }
};

TEST_F(EquationsWindowTest, TypedTextAndTextReadInShareOneFont) {
  // The desktop's font, which a new document takes, is not the Equations font.
  const QFont desktop = QApplication::font();
  QFont small = desktop;
  // A size of 5 points makes the line height plainly different if a document falls back on the
  // desktop's font. It must be set before Start creates the editor.
  small.setPointSize(5);
  QApplication::setFont(small);
  struct TRestore {
    QFont font;
    // The destructor puts the font back even when an ASSERT leaves the test early, so later tests
    // are not affected.
    ~TRestore() { QApplication::setFont(font); }
  } restore{desktop};
  Start();
  auto lineHeight = [this] {
    QTextDocument* doc = editor()->document();
    return doc->documentLayout()->blockBoundingRect(doc->firstBlock()).height();
  };
  Type("x + y = 10");
  const qreal typed = lineHeight();
  const std::string file = folder.path() + "/model.txt";
  std::ofstream(file) << "x + y = 10";
  main->ReadaFile(file);
  ASSERT_EQ(editor()->Text(), "x + y = 10");
  const qreal read = lineHeight();
  EXPECT_EQ(typed, read);
  // Typing goes on in the same font after the caret was placed anew.
  editor()->ClearText();
  Type("x + y = 10");
  EXPECT_EQ(lineHeight(), read);
}

// While the engine reads the text it pumps the messages; the editor then
// paints the text as it stood, not an empty area, until the read is over.
TEST_F(EquationsWindowTest, WhileTheTextIsReadTheEditorShowsItAsItStood) {
  Start();
  editor()->SetText("x1 = 1\r\nx2 = x1 + 1");
  QApplication::processEvents();
  const QImage before = editor()->viewport()->grab().toImage();
  editor()->SetReadingLock(true);
  editor()->SetText("y = 2");
  // Recolouring the whole text under the lock must not disturb the old picture either.
  editor()->UnhiliteRange(0, -1);
  EXPECT_EQ(editor()->viewport()->grab().toImage(), before);
  editor()->SetReadingLock(false);
  const QImage after = editor()->viewport()->grab().toImage();
  EXPECT_NE(after, before) << "the text read in shows once the read is over";
}

TEST_F(EquationsWindowTest, IndexesCountALineEndAsTwoCharacters) {
  Start();
  editor()->SetText("a = 1\r\nbb = 22\r\n\r\nc = 3");
  EXPECT_EQ(editor()->Text(), "a = 1\r\nbb = 22\r\n\r\nc = 3");
  // The lines start at 0, 7, 16 and 18: 5 + 2, then 7 + 2, then an empty line of 2. The last line
  // adds 5, which makes 23.
  EXPECT_EQ(editor()->TextLength(), 23);
  EXPECT_EQ(editor()->LineCount(), 4);
  EXPECT_EQ(editor()->LineStart(1), 7);
  EXPECT_EQ(editor()->LineStart(3), 18);
  EXPECT_EQ(editor()->LineFromChar(17), 2);
  EXPECT_EQ(editor()->LineFromChar(18), 3);
  editor()->SetSelection(7, 9);
  EXPECT_EQ(editor()->SelText(), "bb = 22\r\n");
  EXPECT_EQ(editor()->SelStart(), 7);
  EXPECT_EQ(editor()->SelLength(), 9);
  editor()->SetSelText("x\r\ny");
  EXPECT_EQ(editor()->Text(), "a = 1\r\nx\r\ny\r\nc = 3");
  // The caret ends behind the inserted text: 7 plus the 4 characters of "x\r\ny".
  EXPECT_EQ(editor()->SelStart(), 11);
  editor()->ReplaceLine(0, "A = 1");
  EXPECT_EQ(editor()->LineText(0), "A = 1");
  // Windows-1252 text comes and goes unchanged.
  editor()->SetText("T = 25 [\xb0" "C] \x80");
  // The literal is split because C is a hex digit and would otherwise be read as part of the
  // escape before it.
  EXPECT_EQ(editor()->Text(), "T = 25 [\xb0" "C] \x80");
}

TEST_F(EquationsWindowTest, ASelectionOfOnlyALineEndCollapses) {
  Start();
  editor()->SetText("a = 1\r\nb = 2");
  // "a = 1" fills indexes 0 to 4, so 5 and 2 cover exactly the line end.
  editor()->SetSelection(5, 2);
  EXPECT_EQ(editor()->SelLength(), 0);
}

TEST_F(EquationsWindowTest, DoubleClickTakesWholeNames) {
  Start();
  editor()->SetText("x = T_1[3] + a+b");
  // Index 6 is the 1 inside T_1[3]; the selection has to grow both ways, over the underscore and
  // the brackets.
  DoubleClickAt(6);
  EXPECT_EQ(editor()->SelText(), "T_1[3]");
  DoubleClickAt(13);
  EXPECT_EQ(editor()->SelText(), "a");
  DoubleClickAt(15);
  EXPECT_EQ(editor()->SelText(), "b");
}

TEST_F(EquationsWindowTest, TypingAParenthesisShowsTheUnmatchedOneBold) {
  Start();
  Type("x = (a + (b");
  // The parentheses stand at 4 and 9. With both open the inner one is marked; one closing
  // parenthesis pairs with it, and the mark moves to the one at 4.
  EXPECT_EQ(FormatAt(9).fontWeight(), QFont::Bold);
  EXPECT_NE(FormatAt(4).fontWeight(), QFont::Bold);
  Type(")");
  EXPECT_EQ(FormatAt(4).fontWeight(), QFont::Bold);
  EXPECT_NE(FormatAt(9).fontWeight(), QFont::Bold);
  Type(")");
  EXPECT_NE(FormatAt(4).fontWeight(), QFont::Bold);  // balanced: nothing bold
  Type("\ny = a)");
  const int lineStart = editor()->document()->findBlockByNumber(1).position();
  // In "y = a)" the closing parenthesis is the sixth character of its line, offset 5 from the
  // block's start.
  EXPECT_EQ(FormatAt(lineStart + 5).fontWeight(), QFont::Bold);
  EXPECT_NE(editor()->currentCharFormat().fontWeight(), QFont::Bold);  // typing goes on plain
}

TEST_F(EquationsWindowTest, ColorRangeColoursFromOneBeforeAndKeepsTheSelection) {
  Start();
  editor()->SetText("0123456789abcdefghijklmnop");
  editor()->SetSelection(3, 5);
  editor()->ColorRange(10, 20, 8);
  EXPECT_EQ(editor()->SelStart(), 3);
  EXPECT_EQ(editor()->SelLength(), 5);
  const QColor teal(0, 128, 128);
  EXPECT_NE(FormatAt(8).foreground().color(), teal);
  // A start of 10 colours from 9, and the end at 20 is included, so 8 and 21 are the nearest
  // characters left alone.
  for (int i = 9; i <= 20; ++i) EXPECT_EQ(FormatAt(i).foreground().color(), teal) << i;
  EXPECT_NE(FormatAt(21).foreground().color(), teal);
  editor()->UnhiliteRange(0, -1);
  EXPECT_EQ(FormatAt(12).foreground().color(), QColor(Qt::black));
  // Colouring is no edit and never a step of its own in the undo list.
  EXPECT_TRUE(ModelSaved);
  EXPECT_FALSE(editor()->document()->isUndoAvailable());
}

TEST_F(EquationsWindowTest, TextBeyondTheCapacityIsRefusedWhole) {
  Start();
  // Filled to one short of the limit, the editor takes "b" and is exactly full. Both the next
  // letter and a line end must then leave the length unchanged.
  editor()->SetText(std::string(static_cast<size_t>(kEditorCapacity) - 1, 'a'));
  Type("b");
  EXPECT_EQ(editor()->TextLength(), kEditorCapacity);
  Type("c");
  Type("\n");
  EXPECT_EQ(editor()->TextLength(), kEditorCapacity);
  EXPECT_GE(platform().beeps, 1);
}

TEST_F(EquationsWindowTest, TheSplitPaneShowsTheSameText) {
  Start();
  TEquationForm* form = windows->Equations();
  ASSERT_NE(form->Editor2, nullptr);
  // The second pane is given height before it gets the focus, and the focus is what makes
  // ActiveMemo return it.
  form->Splitter->setSizes({100, 300});
  form->Editor2->setFocus();
  QTest::keyClicks(form->Editor2, "k = 4");
  EXPECT_EQ(editor()->Text(), "k = 4");
  EXPECT_EQ(&ActiveMemo(), static_cast<TEquationsEditor*>(form->Editor2));
}

TEST_F(EquationsWindowTest, TheFindDialogSearchesTheEditor) {
  Start();
  editor()->SetText("x = a\r\ny = a");
  TFindDialog dialog(frame());
  dialog.show();
  dialog.FindWhat->setText("a");
  QTest::mouseClick(dialog.FindNext, Qt::LeftButton);
  EXPECT_EQ(editor()->SelStart(), 4);
  EXPECT_EQ(dialog.Cancel->text(), "Done");
  QTest::mouseClick(dialog.FindNext, Qt::LeftButton);
  // The second line starts at 7, so its "a" is at 11. The second search must go on past the match
  // at 4 instead of finding it again.
  EXPECT_EQ(editor()->SelStart(), 11);
  dialog.hide();
}

TEST_F(EquationsWindowTest, TypingInALongModelCopiesNoWholeText) {
  Start();
  std::string model;
  for (int i = 1; i <= 12000; ++i) model += "x" + std::to_string(i) + " = " + std::to_string(i) + "\r\n";
  editor()->SetText(model);
  editor()->SetSelection(editor()->LineStart(6000), 0);
  // The counter is cleared after the text is loaded, so that it covers the two keystrokes and the
  // idle work that follows them.
  editor()->TextCopies = 0;
  const auto t0 = std::chrono::steady_clock::now();
  Type("y");
  Type("(");
  frame()->Idle();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(editor()->TextCopies, 0);
  EXPECT_EQ(editor()->LineText(6000), "y(x6001 = 6001");
  // The time is recorded for information; no limit is set on it, as it depends on the machine.
  RecordProperty("TwoKeystrokesInA12000LineModelMs", std::to_string(ms));
}

}  // namespace
}  // namespace ombrel

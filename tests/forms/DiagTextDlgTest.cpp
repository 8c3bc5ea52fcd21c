// The Diagram Text Item dialog and the strings dialog with the program's
// windows: the tool bar's "Add text" adds an item; a string input's dialog
// edits its allowable strings. Run under a real display (QT_QPA_PLATFORM=xcb)
// the tests leave screenshots in /tmp/shots/textdlg.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>

#include <cstdlib>
#include <filesystem>

#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramRecords.h"
#include "diagram/DiagramRichText.h"
#include "diagram/DiagramSelection.h"
#include "diagram/forms/DiagTextDlg.h"
#include "diagram/forms/DiagramForm.h"
#include "diagram/forms/DiagramStringsDlg.h"
#include "plots/forms/PlotLineForm.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

using testing::WhenShown;

// Exercises the diagram's text item dialog and its strings dialog against the program's own
// Diagram records, then checks what closing the dialogs left in those records and in the window.
// Tests open the dialog through the tool button or through DiagramEditLinks.editTextItem, where a
// second argument of -1 adds an item and another value is the index of the one to edit. Handlers
// passed to WhenShown must be registered before that call, since it returns after the dialog has
// been worked and closed. Items placed in Diagram by hand go in before the window is opened, and
// edit mode has to be on before a selection is made.
class DiagTextDlgTest : public testing::WindowTest {
 protected:
  // Looked up afresh at each call, and null when the frame has no diagram window or the child is
  // of another type.
  TDiagramForm* diagram() { return dynamic_cast<TDiagramForm*>(frame()->ChildWindow(cwDiagram)); }
  // Names are looked up in the current program unit, so the main one is made current first and
  // stays so afterwards. A result of 0 means the name was not found.
  int16_t Var(const char* name) {
    CurrentProgramUnit = MainProgramUnit();
    return static_cast<int16_t>(FindVariable(name));
  }
  // Opens the window before switching it to edit mode, and pumps events after each stage so the
  // later checks see the finished layout. The fixed size gives the tests a known starting width. A
  // failed ASSERT leaves this helper but not the test that called it.
  void ShowDiagramInEditMode() {
    main->DiagramWindow1Click();
    QApplication::processEvents();
    ASSERT_NE(diagram(), nullptr);
    diagram()->SetEditMode(true);
    diagram()->resize(460, 300);
    QApplication::processEvents();
  }
  // Every caption shown whole: no visible button, check box or label narrower than its text needs.
  static void ExpectTextFits(QWidget& dialog) {
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
      // isVisibleTo asks whether the button would show once the dialog does, so parts hidden for
      // the current item type are passed over. Buttons without text have no caption to cut off.
      if (b->isVisibleTo(&dialog) && !b->text().isEmpty()) {
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
      }
    }
    for (QLabel* l : dialog.findChildren<QLabel*>()) {
      if (l->isVisibleTo(&dialog)) {
        EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
      }
    }
  }
  // Returns at once on the offscreen platform, where there is no screen for the import command to
  // read.
  static void Shot(QWidget& window, const char* name) {
    if (QGuiApplication::platformName() == "offscreen") return;
    std::filesystem::create_directories("/tmp/shots/textdlg");
    QApplication::processEvents();
    window.grab().save(QString("/tmp/shots/textdlg/%1.png").arg(name));
    // The whole screen as well, with the window behind the dialog.
    const std::string root = std::string("import -window root /tmp/shots/textdlg/") + name + "-screen.png";
    EXPECT_EQ(std::system(root.c_str()), 0);
  }
};

TEST_F(DiagTextDlgTest, TextToolAddsAnItemBelowTheLast) {
  Start();
  Type("y = 2*x");
  ShowDiagramInEditMode();
  QPushButton* tool = diagram()->ToolButtons[0];
  ASSERT_EQ(tool->toolTip(), "Add text");
  ASSERT_TRUE(tool->isEnabled());
  bool shown = false;
  WhenShown<TDiagTextForm>([&](TDiagTextForm& dlg) {
    shown = true;
    EXPECT_EQ(dlg.windowTitle(), "Add Diagram Text Item");
    EXPECT_EQ(dlg.HelpContext, 245);
    EXPECT_TRUE(tool->isChecked()) << "the tool shows pressed while it works";
    EXPECT_TRUE(dlg.FormattedTextRB->isEnabled()) << "offered for a new item";
    EXPECT_TRUE(dlg.InputRB->isEnabled()) << "the tool compiled the model";
    EXPECT_TRUE(dlg.Apply->isVisible());
    EXPECT_FALSE(dlg.DeleteBtn->isVisible());
    EXPECT_EQ(dlg.TextEdit->text(), "new text");
    ExpectTextFits(dlg);
    Shot(dlg, "text-item");
    // Pressed on the symbols button, dragged onto the degree sign of the grid, released.
    QTest::mousePress(dlg.Symbol3B, Qt::LeftButton);
    ASSERT_TRUE(dlg.Grid1->isVisible());
    const int s = dlg.CellSize();
    // The middle of the first column in the second row: with a cell size of 20 this would be the
    // point (10, 30) in the grid.
    const QPoint cell = dlg.Grid1->mapToGlobal(QPoint(s / 2, s + s / 2));
    // The button that was pressed goes on receiving the mouse until the release, so the grid
    // position is converted to the button's own coordinates even though it lies outside the
    // button.
    const QPoint at = dlg.Symbol3B->mapFromGlobal(cell);
    // A move carries no button of its own but reports the left one as held; the release below is
    // the reverse, naming the left button with none held any more.
    QMouseEvent move(QEvent::MouseMove, at, cell, Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(dlg.Symbol3B, &move);
    Shot(dlg, "symbol-grid");
    QMouseEvent release(QEvent::MouseButtonRelease, at, cell, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(dlg.Symbol3B, &release);
    EXPECT_FALSE(dlg.Grid1->isVisible());
    EXPECT_EQ(dlg.TextEdit->text(), QString::fromUtf8("new text\u00B0"));
    // With everything selected, the typed text replaces both the default words and the degree sign
    // just added.
    dlg.TextEdit->selectAll();
    QTest::keyClicks(dlg.TextEdit, "Heater T_DOT");
    dlg.SizeV->setText("14");
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
  });
  QTest::mouseClick(tool, Qt::LeftButton);
  ASSERT_TRUE(shown);
  EXPECT_FALSE(tool->isChecked());
  ASSERT_EQ(Diagram.TextItems.size(), 1u);
  // The typed _DOT is stored as a backslash and a full stop, so the record differs from what was
  // entered.
  EXPECT_EQ(Diagram.TextItems[0].Text, "Heater T\\.");
  EXPECT_EQ(Diagram.TextItems[0].FontSize, 14);
  EXPECT_EQ(Diagram.TextItems[0].Hidden, 0);

  // The second goes below the first, through the link the double click uses.
  WhenShown<TDiagTextForm>([&](TDiagTextForm& dlg) {
    // Two font sizes below 50: the first item was given size 14, and 50 + 2 * 14 = 78. The record
    // is checked for the same number after OK.
    EXPECT_EQ(dlg.TopEdit->text(), "78");
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
  });
  ASSERT_TRUE(DiagramEditLinks.editTextItem);
  DiagramEditLinks.editTextItem(0, -1);
  ASSERT_EQ(Diagram.TextItems.size(), 2u);
  EXPECT_EQ(Diagram.TextItems[1].Bounds.Top, 50 + 2 * 14);

  // A double click on an item opens it for modifying; Delete removes it.
  WhenShown<TDiagTextForm>([&](TDiagTextForm& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Modify Diagram Text Item");
    EXPECT_TRUE(dlg.DeleteBtn->isVisible());
    EXPECT_FALSE(dlg.Apply->isVisible());
    QTest::mouseClick(dlg.DeleteBtn, Qt::LeftButton);
  });
  // Index 1 is the second item, the one just added, so the first remains after the deletion.
  DiagramEditLinks.editTextItem(0, 1);
  EXPECT_EQ(Diagram.TextItems.size(), 1u);
}

TEST_F(DiagTextDlgTest, FormattedTextTypeAddsABoxThatKeepsToTheWindowWidth) {
  Start();
  Type("x = 2.5 \"[m]\"");
  ShowDiagramInEditMode();
  WhenShown<TDiagTextForm>([&](TDiagTextForm& dlg) {
    // Choosing this type swaps the single-line editor and the font group for the rich text editor,
    // which the next checks confirm.
    QTest::mouseClick(dlg.FormattedTextRB, Qt::LeftButton);
    ASSERT_TRUE(dlg.aRichEdit->isVisible());
    EXPECT_FALSE(dlg.FontGroup->isVisible());
    EXPECT_FALSE(dlg.TextEdit->isVisible());
    EXPECT_FALSE(dlg.Apply->isVisible());
    // On a display the focus comes with the dialog's activation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.aRichEdit->hasFocus(); }, 2000)) << "typing goes into the text";
    EXPECT_TRUE(dlg.aRichEdit->toPlainText().startsWith("Enter text here or paste it from another application."));
    QTest::keyClicks(dlg.aRichEdit, "Length #2x");
    EXPECT_EQ(dlg.aRichEdit->toPlainText(), "Length #2x") << "the selected instructions were replaced";
    ExpectTextFits(dlg);
    Shot(dlg, "formatted-text");
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
  });
  DiagramEditLinks.editTextItem(0, -1);
  QApplication::processEvents();
  // Formatted text ends up among the draw objects and not the text items, so both lists are
  // checked.
  EXPECT_TRUE(Diagram.TextItems.empty()) << "no placeholder item is left";
  ASSERT_EQ(Diagram.DrawObjects.size(), 1u);
  TDiagramObject& box = Diagram.DrawObjects[0];
  EXPECT_EQ(box.Rec.Kind, okTextBox);
  EXPECT_EQ(RichEditOf(box)->Lines.PlainText(), "Length #2x");
  // Taken before the window is widened, to serve both as the limit for the first fit and as the
  // value the box must exceed afterwards.
  const int client = diagram()->Scroller->viewport()->width();
  EXPECT_EQ(box.Rec.Bounds.Right, client - 10) << "closing the dialog fitted it to the window";
  // A wider window widens the box.
  diagram()->resize(diagram()->width() + 120, diagram()->height());
  QApplication::processEvents();
  // The object is read from the list again after the resize, and its right edge must again lie 10
  // short of the new viewport width.
  EXPECT_EQ(Diagram.DrawObjects[0].Rec.Bounds.Right, diagram()->Scroller->viewport()->width() - 10);
  EXPECT_GT(Diagram.DrawObjects[0].Rec.Bounds.Right, client);
  Shot(*diagram(), "formatted-box");
}

TEST_F(DiagTextDlgTest, StringInputEditsItsAllowableStrings) {
  Start();
  Type("T$ = Mode$\nq = 3");
  // The equations are processed before the lookup, because Mode$ has to exist as a variable for
  // Var to return its index.
  main->DoDiagramUpdate();
  const int16_t mode = Var("Mode$");
  ASSERT_GT(mode, 0);
  TDiagramTextRec item;
  item.Kind = dkInput;
  item.Variable = mode;
  item.Text = "Counterflow";
  item.Bounds = {30, 30, kNotMeasured, kNotMeasured};
  // The drop-down part is optional and starts out absent, so it must be created before its Items
  // can be filled.
  item.DropDown.emplace();
  item.DropDown->Items = {"Counterflow", "Parallel flow"};
  Diagram.TextItems.push_back(item);
  ShowDiagramInEditMode();
  // The item was put into the records by hand, so the window's controls are brought into step with
  // them before the dialog opens.
  diagram()->SyncControls();

  bool stringsShown = false;
  WhenShown<TDiagTextForm>([&](TDiagTextForm& dlg) {
    EXPECT_TRUE(dlg.InputRB->isChecked());
    EXPECT_TRUE(dlg.ListBox1->isVisible());
    EXPECT_EQ(dlg.ListBox1->currentItem()->text(), "Mode$");
    EXPECT_EQ(dlg.ShowUnitsB->text(), "Use string list");
    EXPECT_TRUE(dlg.ShowUnitsB->isChecked());
    EXPECT_TRUE(dlg.EditButton->isVisible());
    EXPECT_TRUE(dlg.DrawSubsB->isVisible());
    EXPECT_FALSE(dlg.TextEdit->isVisible());
    EXPECT_FALSE(dlg.VerticalB->isEnabled());
    ExpectTextFits(dlg);
    Shot(dlg, "input-item");
    // Registered from within the first dialog's handler, as the Edit button opens the strings
    // dialog while the item dialog is still up.
    WhenShown<TGetDiagramStringsForm>([&](TGetDiagramStringsForm& s) {
      stringsShown = true;
      EXPECT_EQ(s.windowTitle(), "Enter allowable strings for Mode$");
      EXPECT_EQ(s.theChoices->toPlainText(), "Counterflow\nParallel flow");
      EXPECT_FALSE(s.theChoices->isReadOnly());
      EXPECT_FALSE(s.FileNameEdit->isEnabled());
      ExpectTextFits(s);
      Shot(s, "strings");
      // The blank third line is there to be dropped: four lines go in and three strings are
      // expected in the item.
      s.theChoices->setPlainText("Counterflow\nParallel flow\n\nCrossflow");
      QTest::mouseClick(s.OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(dlg.EditButton, Qt::LeftButton);
    // The strings dialog has been accepted by now, and the list is checked after the item dialog
    // is accepted too.
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
  });
  DiagramEditLinks.editTextItem(0, 0);
  ASSERT_TRUE(stringsShown);
  ASSERT_TRUE(Diagram.TextItems[0].HasDropDown());
  EXPECT_EQ(Diagram.TextItems[0].DropDown->Items,
            (std::vector<std::string>{"Counterflow", "Parallel flow", "Crossflow"}));
  // Searches the drawing area and its descendants for a combo box, and is fetched after the dialog
  // has closed so that it reflects the controls as they are then.
  auto* box = diagram()->Area->findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->count(), 3) << "the window's drop-down shows the new strings";
  EXPECT_TRUE(box->isVisible());
}

TEST_F(DiagTextDlgTest, SeveralSelectedItemsShowOnlyTheFontGroup) {
  Start();
  for (int i = 0; i < 2; ++i) {
    TDiagramTextRec t;
    t.Text = "item " + std::to_string(i);
    // The tops are 20 and 50, which keeps the two items apart.
    t.Bounds = {20, static_cast<int16_t>(20 + 30 * i), kNotMeasured, kNotMeasured};
    Diagram.TextItems.push_back(t);
  }
  ShowDiagramInEditMode();
  // Edit mode starts with nothing selected.
  for (TDiagramTextRec& t : Diagram.TextItems) t.Selected = 1;
  WhenShown<TDiagTextForm>([&](TDiagTextForm& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Change Selected Diagram Text Items");
    EXPECT_TRUE(dlg.FontGroup->isVisible());
    EXPECT_FALSE(dlg.TypeGroup->isVisible());
    EXPECT_FALSE(dlg.PositionGroup->isVisible());
    EXPECT_FALSE(dlg.TextEdit->isVisible());
    EXPECT_FALSE(dlg.OrientationGroup->isEnabled());
    Shot(dlg, "several-items");
    QTest::mouseClick(dlg.ItalicBox, Qt::LeftButton);
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
  });
  // The call names the first item, yet with both selected the dialog works on the selection, so
  // the second item must change as well.
  DiagramEditLinks.editTextItem(0, 0);
  // Ticking the italic box alone gives a Style of 2 in both records.
  EXPECT_EQ(Diagram.TextItems[0].Style, 2);
  EXPECT_EQ(Diagram.TextItems[1].Style, 2);
  // Accepting the dialog also clears the selection, as the second item shows.
  EXPECT_EQ(Diagram.TextItems[1].Selected, 0);
}

}  // namespace
}  // namespace ombrel

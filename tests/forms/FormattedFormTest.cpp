// The Formatted Equations window offscreen: shown by its command, clicked,
// dragged, scrolled, its context menu and its clipboard picture.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>

#include "compiler/CompileDriver.h"
#include "compiler/SourceReader.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "platform/qt/QtText.h"
#include "core/CodeBuffers.h"
#include "core/ProgramUnits.h"
#include "equations/forms/FormattedForm.h"
#include "platform/qt/QtPrintDevice.h"
#include "printing/PrintJob.h"
#include "printing/forms/PrintDlg.h"
#include "support/PdfText.h"

#include <QFile>
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Drives the Formatted Equations window inside the real main frame, offscreen. Show types a model,
// opens the window and paints it. The tests then read item rectangles from the engine's layout
// list, turn them into viewport points with ViewPoint, and compare the effect of clicks, keys and
// commands with the equation records that Main returns. The tests at the end share the fixture but
// work on dialogs: printing the window to PDF, Insert Array and the tab stops dialog.
class FormattedFormTest : public testing::WindowTest {
 protected:
  // Looked up anew on each call; null when the slot is empty or holds another type of window.
  TFormattedForm* form() { return dynamic_cast<TFormattedForm*>(frame()->ChildWindow(cwFormatted)); }
  // The model typed, then the Formatted Equations command; the window painted.
  void Show(const QString& text) {
    Start();
    Type(text);
    main->FormattedEquations1Click();
    QApplication::processEvents();
    // ASSERT_NE can only stand in a function that returns void, so Show cannot hand back the form.
    ASSERT_NE(form(), nullptr);
    form()->Area->viewport()->repaint();
    QApplication::processEvents();
    // Makes the activation look a second old, so that a test can click at once without waiting.
    form()->ActivatedTick = Platform().TickCount() - 1000;
  }
  // Bounds are in layout coordinates, so the scroll position is taken off to get a viewport point.
  // With Left 10, Right 50, a horizontal scroll of 20 and dx 2, x is 30 - 20 + 2 = 12.
  QPoint ViewPoint(const TRect& r, int dx = 0, int dy = 0) {
    return {(r.Left + r.Right) / 2 - form()->HorzScroll() + dx, (r.Top + r.Bottom) / 2 - form()->VertScroll() + dy};
  }
  // Counts from 0 along the linked list; null when the list is empty or shorter than index.
  TEquationRec* Main(int index) {
    TEquationRec* e = MainProgramUnit()->FirstEquation;
    while (e && index-- > 0) e = e->Next;
    return e;
  }
};

TEST_F(FormattedFormTest, ShownByItsCommandAndRegisteredForPrinting) {
  Show("x = (a + b)/(c - d)\na = 1\nb = 2\nc = 3\nd = 4");
  EXPECT_TRUE(form()->isVisible());
  EXPECT_EQ(frame()->ActiveSlot(), cwFormatted);
  EXPECT_EQ(form()->windowTitle(), "Formatted Equations");
  EXPECT_EQ(form()->Engine.FmtLayoutList.size(), 5u);
  TPrintPart* part = PrintPartOf(pkFormatted);
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(part->Exists() && part->Showing());
  // Closing only hides it.
  form()->close();
  EXPECT_FALSE(form()->isVisible());
  EXPECT_NE(form(), nullptr);
}

TEST_F(FormattedFormTest, ClicksSelectAndDragsMove) {
  Show("a = 1\nb = 2");
  QWidget* view = form()->Area->viewport();
  // A copy, so the rectangle stays that of the first layout when later paints follow the drag.
  const TFmtLayoutRec first = form()->Engine.FmtLayoutList.at(0);
  QTest::mouseClick(view, Qt::LeftButton, {}, ViewPoint(first.Bounds));
  EXPECT_TRUE(Main(0)->Selected);
  EXPECT_TRUE(form()->IsSelected());
  // The second click on the same item takes the selection back.
  QTest::mouseClick(view, Qt::LeftButton, {}, ViewPoint(first.Bounds));
  EXPECT_FALSE(Main(0)->Selected);

  // A drag of 2 pixels moves the equation and the next paint keeps it there.
  QTest::mousePress(view, Qt::LeftButton, {}, ViewPoint(first.Bounds));
  QTest::mouseMove(view, ViewPoint(first.Bounds, 2, 0));
  QTest::mouseRelease(view, Qt::LeftButton, {}, ViewPoint(first.Bounds, 2, 0));
  EXPECT_EQ(Main(0)->Side().LayoutA, 2);
  // The same press and release without movement would have selected the equation; a drag must
  // leave it unselected.
  EXPECT_FALSE(Main(0)->Selected);
  view->repaint();
  // One pixel right of the old edge is outside the old rectangle but inside the one moved by 2, so
  // record 0 is hit only if the paint kept the move.
  EXPECT_EQ(form()->Engine.HitRecord({first.Bounds.Right + 1, first.Bounds.Top + 2}), 0);

  // A click off every item unselects all.
  Main(1)->Selected = 1;
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(400, 200));
  EXPECT_FALSE(form()->IsSelected());
}

TEST_F(FormattedFormTest, TheContextMenuJumpsToTheEquation) {
  Show("a = 1\nbb = 2");
  const TFmtLayoutRec second = form()->Engine.FmtLayoutList.at(1);
  // This point is off both equations, so there is nothing to jump to.
  form()->ContextMenuAt({500, 200}, false);
  EXPECT_FALSE(form()->JumptoEquationWindow1->isEnabled());
  form()->ContextMenuAt({(second.Bounds.Left + second.Bounds.Right) / 2, second.Bounds.Top + 3}, false);
  ASSERT_TRUE(form()->JumptoEquationWindow1->isEnabled());
  form()->JumptoEquationWindow1->trigger();
  QApplication::processEvents();
  EXPECT_EQ(CurrentEquation, Main(1));
  EXPECT_EQ(editor()->SelText(), "bb = 2");
}

TEST_F(FormattedFormTest, CopyPutsTheSelectedItemsOnTheClipboard) {
  Show("a = 1\nb = 2\nc = 3");
  // The first and third are marked, with an unselected equation between them, by setting the flags
  // directly.
  Main(0)->Selected = Main(2)->Selected = 1;
  main->Copy1Click();
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasImage());
  const QByteArray svg = data->data("image/svg+xml");
  EXPECT_TRUE(svg.contains("<svg"));
  const QImage image = qvariant_cast<QImage>(data->imageData());
  EXPECT_EQ(image.width(), form()->Engine.RightmostX + 20);
  // Copying also clears the selection.
  EXPECT_FALSE(Main(0)->Selected || Main(2)->Selected);
}

TEST_F(FormattedFormTest, KeysScrollAndTheSwitchBackKeepsThePlace) {
  QString text;
  // Both %1 marks take the same number, giving x0 = 0 to x119 = 119, enough lines to need a scroll
  // bar.
  for (int i = 0; i < 120; ++i) text += QString("x%1 = %1\n").arg(i);
  Show(text);
  QScrollBar* bar = form()->Area->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  // The command scrolled to the equation at the caret, the last one.
  EXPECT_GT(bar->value(), bar->maximum() / 2);
  QTest::keyClick(form()->Area, Qt::Key_Home);
  EXPECT_EQ(bar->value(), 0);
  // A page is one scroll step less than the visible height: at height 400 and step 20 it moves
  // 380, so a strip of the old view stays in sight.
  const int page = form()->Area->viewport()->height() - bar->singleStep();
  QTest::keyClick(form()->Area, Qt::Key_PageDown);
  EXPECT_EQ(bar->value(), page);
  QTest::keyClick(form()->Area, Qt::Key_PageDown);
  // Read from the bar, not computed, since the second page may stop at the maximum.
  const int kept = bar->value();
  main->Equations1Click();
  QApplication::processEvents();
  frame()->ShowAndFocus(cwFormatted);
  QApplication::processEvents();
  form()->Area->viewport()->repaint();
  QApplication::processEvents();
  EXPECT_EQ(bar->value(), kept);
}

TEST_F(FormattedFormTest, ResizingRepaintsAtMostEvery150Milliseconds) {
  Show("a = 1");
  form()->showNormal();
  form()->resize(400, 250);
  QApplication::processEvents();
  const uint32_t* savedClock = platform().clock;
  // Starts a second ahead, so the first resize falls well outside the 150 ms that follow an
  // earlier paint.
  uint32_t now = Platform().TickCount() + 1000;
  platform().clock = &now;
  const int before = form()->ResizePaints;
  form()->resize(500, 300);
  QApplication::processEvents();
  EXPECT_EQ(form()->ResizePaints, before + 1);
  // Sizes that follow within 150 ms are not laid out...
  for (int i = 1; i <= 3; ++i) {
    // The three sizes come 50, 100 and 150 ms after the counted paint; the one at exactly 150 must
    // still wait.
    now += 50;
    form()->resize(500 + 20 * i, 300);
    QApplication::processEvents();
  }
  EXPECT_EQ(form()->ResizePaints, before + 1);
  EXPECT_TRUE(form()->Area->Throttled);
  // ...but the last size is, once the resizing stops.
  QTest::qWait(250);
  // The three skipped sizes cost one paint together. The test clock stands still during the wait,
  // so this paint must not depend on it advancing.
  EXPECT_EQ(form()->ResizePaints, before + 2);
  EXPECT_FALSE(form()->Area->Throttled);
  // The clock points at a local variable and must be put back before the test returns. The checks
  // above are EXPECT, which carry on after a failure, so this line is still reached.
  platform().clock = savedClock;
}

}  // namespace
}  // namespace ombrel

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include "equations/forms/InsertArrayDlg.h"
#include "platform/qt/SetTabsDlg.h"

namespace ombrel {
namespace {

// The Print dialog offers the window once it shows; the page holds the typeset model.
TEST_F(FormattedFormTest, TheWindowPrintsToPdf) {
  if (!QFile::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "poppler-utils not installed";
  Show("\"Pump\"\nx = (alpha + b)/(c - d)\nalpha = 1\nb = 2\nc = 3\nd = 4");
  // The dialog remembers its choices program-wide; the other tests start fresh.
  struct TKeepSelection {
    std::array<int16_t, 13> saved = PrintSelection;
    // A destructor restores the choices even when an ASSERT below leaves the test early.
    ~TKeepSelection() { PrintSelection = saved; }
  } keep;
  TQtPrintDevice device;
  TPrintDlg dialog(device);
  const std::string pdf = folder.path() + "/formatted.pdf";
  dialog.PdfPath = pdf;
  dialog.show();
  QApplication::processEvents();
  ASSERT_TRUE(dialog.Boxes[pkFormatted]->isEnabled());
  // With the plain equations left out, the words found in the PDF must come from the formatted
  // part.
  dialog.Boxes[pkEquations]->setCheckState(Qt::Unchecked);
  dialog.Boxes[pkFormatted]->setCheckState(Qt::Checked);
  for (int i = 0; i < dialog.PrinterListBox->count(); ++i)
    if (dialog.PrinterListBox->item(i)->text() == kPrintToPdfName) dialog.PrinterListBox->setCurrentRow(i);
  dialog.OKBtnClick();
  const std::string text = testing::PdfText(pdf);
  EXPECT_NE(text.find("Pump"), std::string::npos) << text;
  EXPECT_NE(text.find("alpha"), std::string::npos) << text;
  EXPECT_EQ(text.find("x - y"), std::string::npos) << "the plain text is not printed";
  // QFile::copy does not overwrite, so a file already at that path stays as it was.
  if (const char* copy = std::getenv("OMBREL_KEEP_PDF")) QFile::copy(QString::fromStdString(pdf), copy);
}

TEST_F(FormattedFormTest, InsertArrayDialogWritesTheGrid) {
  Start();
  Type("T[1] = 4\nT[2] = 5\nx = 1");
  EnsureCompiled(true);
  ClearError();
  CurrentProgramUnit = MainProgramUnit();
  TInsertArrayDlg dialog(frame());
  dialog.FormActivate();
  EXPECT_EQ(dialog.ArrayNameList->currentText(), "T") << "the second item, the first array";
  EXPECT_EQ(dialog.Grid->rowCount(), 2);
  EXPECT_EQ(dialog.Grid->item(0, 0)->text(), "4");
  // 250 rows are 200.
  dialog.RowEdit->setText("250");
  // Setting the text is enough to resize the grid; the bound is also written back to the box.
  EXPECT_EQ(dialog.Grid->rowCount(), 200);
  EXPECT_EQ(dialog.RowEdit->text(), "200");
  // Three rows to match the three clipboard lines, which are pasted from the current cell down.
  dialog.RowEdit->setText("3");
  QApplication::clipboard()->setText("7\n8\n9");
  dialog.Grid->setCurrentCell(0, 0);
  dialog.PasteButtonClick();
  dialog.OKBtnClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const std::string sep = std::string(1, EquationSeparator) + "  ";
  // The pasted values replace 4 and 5, and the elements share one line, with a separator between
  // them but none after the last.
  EXPECT_NE(Win1252FromQt(editor()->toPlainText()).find("{Array T}\nT[1]=7" + sep + "T[2]=8" + sep + "T[3]=9\n{Array T end}"),
            std::string::npos)
      << Win1252FromQt(editor()->toPlainText());
}

TEST_F(FormattedFormTest, SetTabsEditsAParagraphsStops) {
  Start();
  QTextEdit edit;
  edit.setPlainText("a\tb");
  TTextEditTabStops stops(edit);
  stops.SetTabStops({36, 72});
  EXPECT_EQ(stops.TabStops(), (std::vector<int32_t>{36, 72}));
  TSetTabsDlg dialog(stops, frame());
  dialog.FormActivate();
  ASSERT_EQ(dialog.ListBox1->count(), 2);
  // Stops are held at 72 to the inch, so 36 shows as 0.50.
  EXPECT_EQ(dialog.ListBox1->item(0)->text(), "0.50");
  EXPECT_FALSE(dialog.AddButton->isEnabled());
  dialog.Edit1->setText("0.75");
  EXPECT_TRUE(dialog.AddButton->isEnabled());
  dialog.AddButton->click();
  // The new stop is sorted in between 0.50 and 1.00, not appended.
  EXPECT_EQ(dialog.ListBox1->item(1)->text(), "0.75");
  EXPECT_TRUE(dialog.Edit1->text().isEmpty());
  dialog.ListBox1->setCurrentRow(1);
  dialog.RemoveButton->click();
  dialog.Units->click();
  // With 0.75 removed, row 1 is the stop at 72 again: 1 inch, shown as 2.54 cm.
  EXPECT_EQ(dialog.ListBox1->item(1)->text(), "2.54");
  dialog.OKBtnClick();
  // The added stop is gone and the change of units altered only the display, so OK writes back the
  // same two stops.
  EXPECT_EQ(stops.TabStops(), (std::vector<int32_t>{36, 72}));
}

}  // namespace
}  // namespace ombrel

// The Insert Array dialog offscreen: the name box left with a typed name, the
// Shift key and range selection, its size bounds and growth, and lines wrapped
// to the Equations editor.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/ProgramUnits.h"
#include "equations/forms/InsertArrayDlg.h"
#include "equations/forms/OwnerDrawMemo.h"
#include "platform/qt/QtText.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class InsertArrayDlgTest : public testing::WindowTest {
 protected:
  void Model(const QString& text) {
    Start();
    Type(text);
    EnsureCompiled(true);
    ClearError();
    CurrentProgramUnit = MainProgramUnit();
  }
};

TEST_F(InsertArrayDlgTest, LeavingTheNameBoxLoadsTheTypedArray) {
  Model("T[1] = 4\nT[2] = 5\nM[1] = 7\nM[2] = 8\nM[3] = 9\nx = 1");
  LastArrayName.clear();
  TInsertArrayDlg dialog(frame());
  dialog.FormActivate();
  ASSERT_EQ(dialog.ArrayNameList->currentText(), "M");
  ASSERT_EQ(dialog.Grid->rowCount(), 3);
  // Typed in any case, the listed name loads its values as the box is left.
  dialog.ArrayNameList->setEditText("t");
  dialog.ArrayNameListExit();
  EXPECT_EQ(dialog.ArrayNameList->currentText(), "T");
  EXPECT_EQ(dialog.Grid->rowCount(), 2);
  EXPECT_EQ(dialog.Grid->item(1, 0)->text(), "5");
  // A name not in the list loads nothing; the captions take the name.
  dialog.ArrayNameList->setEditText("Q");
  dialog.ArrayNameListExit();
  EXPECT_EQ(dialog.Grid->rowCount(), 2);
  EXPECT_EQ(dialog.Grid->item(1, 0)->text(), "5");
  EXPECT_EQ(dialog.Grid->horizontalHeaderItem(0)->text(), "Q[i]");
  // Leaving the box with the list's choice keeps the grid as edited.
  dialog.ArrayNameList->setCurrentIndex(1);
  dialog.Grid->item(0, 0)->setText("6");
  dialog.ArrayNameListExit();
  EXPECT_EQ(dialog.Grid->item(0, 0)->text(), "6");
}

TEST_F(InsertArrayDlgTest, ShiftTurnsEditingOffToSelectARange) {
  Model("T[1] = 4\nT[2] = 5\nT[3] = 6");
  TInsertArrayDlg dialog(frame());
  dialog.FormActivate();
  dialog.show();
  QApplication::processEvents();
  dialog.Grid->setFocus();
  dialog.Grid->setCurrentCell(0, 0);
  QTest::keyPress(dialog.Grid, Qt::Key_Shift);
  EXPECT_EQ(dialog.Grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  QTest::keyClick(dialog.Grid, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(dialog.Grid, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(dialog.Grid->selectedRanges().size(), 1);
  EXPECT_EQ(dialog.Grid->selectedRanges().first().rowCount(), 3);
  EXPECT_TRUE(dialog.CopyButton->isEnabled());
  dialog.CopyButtonClick();
  EXPECT_EQ(QApplication::clipboard()->text(), "4\r\n5\r\n6");
  EXPECT_NE(dialog.Grid->editTriggers(), QAbstractItemView::NoEditTriggers) << "copying turns editing on";
  QTest::keyPress(dialog.Grid, Qt::Key_Shift);
  QTest::keyClick(dialog.Grid, Qt::Key_Up);
  EXPECT_TRUE(dialog.Grid->editTriggers() & QAbstractItemView::AnyKeyPressed) << "any other key turns it on";
}

TEST_F(InsertArrayDlgTest, TheDialogIsBoundByItsGridAndGrowsWithItsSpinButtons) {
  Model("x = 1");
  frame()->window()->setGeometry(0, 0, 1260, 780);
  TInsertArrayDlg dialog(frame());
  dialog.FormActivate();
  dialog.resize(302, 2000);
  dialog.show();
  QApplication::processEvents();
  // Shown, it is no higher than its grid needs.
  EXPECT_EQ(dialog.Grid->viewport()->height(), dialog.Grid->verticalHeader()->length());
  dialog.move(10, 10);
  dialog.ColEdit->setText("3");
  // At its largest the grid shows every cell exactly, no scroll bar needed.
  dialog.resize(2000, 2000);
  QApplication::processEvents();
  QTableWidget* grid = dialog.Grid;
  EXPECT_EQ(grid->viewport()->width(), grid->horizontalHeader()->length());
  EXPECT_EQ(grid->viewport()->height(), grid->verticalHeader()->length());
  // At its least two cells across and two rows high, with scroll bars.
  dialog.resize(10, 10);
  QApplication::processEvents();
  // Beside the captions at least one whole column shows, below them one row.
  EXPECT_GE(grid->viewport()->width(), grid->horizontalHeader()->sectionSize(0));
  EXPECT_EQ(grid->viewport()->height(), grid->verticalHeader()->sectionSize(0));

  // A spin step up grows the dialog by one cell's pitch while the grid stays
  // inside the main window.
  dialog.resize(2000, 2000);
  QApplication::processEvents();
  const QSize before = dialog.size();
  dialog.SpinRowUp->click();
  QApplication::processEvents();
  EXPECT_EQ(grid->rowCount(), 11);
  EXPECT_EQ(dialog.height(), before.height() + 21);
  dialog.SpinColUp->click();
  QApplication::processEvents();
  EXPECT_EQ(grid->columnCount(), 4);
  EXPECT_EQ(dialog.width(), before.width() + dialog.ColumnWidth() + 1);
  EXPECT_EQ(grid->viewport()->height(), grid->verticalHeader()->length());
  // Near the main window's bottom it no longer grows.
  const int mainBottom = frame()->window()->frameGeometry().bottom();
  const int gridBelowTop = grid->mapToGlobal(QPoint(0, grid->height())).y() - dialog.frameGeometry().top();
  dialog.move(10, mainBottom - gridBelowTop - 10);
  QApplication::processEvents();
  const int high = dialog.height();
  dialog.SpinRowUp->click();
  QApplication::processEvents();
  EXPECT_EQ(grid->rowCount(), 12);
  EXPECT_EQ(dialog.height(), high);
}

TEST_F(InsertArrayDlgTest, LinesWrapToTheEquationsEditorsWidth) {
  Model("x = 1");
  EXPECT_EQ(EquationsEditor().ClientWidth(), editor()->viewport()->width());
  TArrayCells cells(40, 1);
  for (int r = 1; r <= 40; ++r) cells.SetCell(1, r, std::to_string(r));
  auto linesWritten = [&] {
    TInsertArrayDlg dialog(frame());
    dialog.FormActivate();
    dialog.ArrayNameList->setEditText("T");
    dialog.SetCells(cells);
    dialog.OKBtnClick();
    return editor()->document()->blockCount();
  };
  editor()->setFixedWidth(300);
  QApplication::processEvents();
  const int narrow = linesWritten();
  editor()->setFixedWidth(1000);
  QApplication::processEvents();
  const int wide = linesWritten();
  EXPECT_GT(narrow, wide) << "the block is written over again in place";
}

}  // namespace
}  // namespace ombrel

// A study made in the program as a user makes it: a new table over x and y,
// x filled by Alter Values, the runs solved from the grid's corner and the
// table saved as ".CSV", which is read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <fstream>
#include <functional>
#include <iterator>

#include "platform/qt/QtDrawGrid.h"
#include "tables/StoredTables.h"
#include "tables/TableGrid.h"
#include "tables/TableStore.h"
#include "tables/forms/TableForm.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Runs `act` on the modal dialog named `name` once it is up.
void WhenDialog(const char* name, std::function<void(QDialog&)> act) {
  auto* poll = new QTimer;
  poll->start(10);
  QObject::connect(poll, &QTimer::timeout, [poll, act, name] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || dialog->objectName() != name) return;
    poll->stop();
    poll->deleteLater();
    act(*dialog);
    if (dialog->isVisible()) {
      ADD_FAILURE() << name << " stayed open";
      dialog->reject();
    }
  });
}

void ClickOK(QDialog& dialog) {
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

TTableForm* ParametricForm() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* form = dynamic_cast<TTableForm*>(w); form && form->Kind == tkParametric) return form;
  return nullptr;
}

class TableFilesFormsTest : public testing::WindowTest {};

// A press at `from` in one widget, moves with the button held, a release at `to` in another.
void Drag(QWidget* source, QPoint from, QWidget* target, QPoint to) {
  auto send = [](QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  send(source, QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(source, QEvent::MouseMove, from + QPoint(0, 10), Qt::LeftButton);
  const QPoint over = source->mapFromGlobal(target->mapToGlobal(to));
  send(source, QEvent::MouseMove, over, Qt::LeftButton);
  send(source, QEvent::MouseButtonRelease, over, Qt::NoButton);
}

TEST_F(TableFilesFormsTest, NewTableItemsAreDraggedBetweenAndWithinTheLists) {
  Start();
  Type("y = 2*x + 1");
  std::vector<std::string> names;
  WhenDialog("TNewTableDlg", [&](QDialog& d) {
    auto* vars = d.findChild<QListWidget*>("VarList");
    auto* table = d.findChild<QListWidget*>("TableList");
    d.show();
    QApplication::processEvents();
    // y, then x: both dragged over, then x dragged above y.
    for (int i = 0; i < 2; ++i) {
      const QPoint item = vars->visualItemRect(vars->item(0)).center();
      Drag(vars->viewport(), item, table->viewport(), QPoint(20, 200));
    }
    ASSERT_EQ(vars->count(), 0);
    ASSERT_EQ(table->count(), 2);
    Drag(table->viewport(), table->visualItemRect(table->item(1)).center(), table->viewport(),
         table->visualItemRect(table->item(0)).center());
    for (int i = 0; i < table->count(); ++i) names.push_back(table->item(i)->text().toStdString());
    d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
  });
  main->NewParametricTable1Click();
  EXPECT_EQ(names, (std::vector<std::string>{"x", "y"}));
}

TEST_F(TableFilesFormsTest, AStudyIsMadeSolvedFromTheCornerAndSavedAsCSV) {
  Start();
  Preferences.ParametricSumRow = 1;
  Type("y = 2*x + 1");

  WhenDialog("TNewTableDlg", [](QDialog& d) {
    auto* vars = d.findChild<QListWidget*>("VarList");
    ASSERT_EQ(vars->count(), 2);
    for (int i = 0; i < vars->count(); ++i) {
      vars->item(i)->setSelected(true);
      emit vars->itemClicked(vars->item(i));
    }
    for (QPushButton* b : d.findChildren<QPushButton*>())
      if (b->text() == "Add") b->click();
    d.findChild<QSpinBox*>()->setValue(5);
    ClickOK(d);
  });
  main->NewParametricTable1Click();
  TTableWindow* w = TableWindow(tkParametric);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(TableRows[tkParametric], 5);
  // The variables come in the order the equations name them: y, x.
  ASSERT_EQ(GetColumnName(FindColumn(w->Columns(), 2)), "x");

  TTableForm* form = ParametricForm();
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::processEvents();
  form->View->viewport()->repaint();

  WhenDialog("TTableChgDlg", [](QDialog& d) {
    const auto edits = d.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(edits.size(), 2);
    edits[0]->setText("1");
    d.findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)[0]->setCurrentIndex(0);  // Last value
    edits[1]->setText("5");
    ClickOK(d);
  });
  TTableGrid& grid = form->Grid;
  const TDrawGrid::TCellRect header = grid.Grid.CellRect(2, 0);
  ASSERT_TRUE(grid.AlterValuesIconClick(2, header.Right - 2, header.Top + 2));
  EXPECT_EQ(FindColumn(w->Columns(), 2)->Cell(5), 5);

  // The corner's run mark solves the runs shown. The test clock stands still,
  // so the guard against the click that activated the window is lifted.
  form->View->viewport()->repaint();
  form->ActivatedTick = 0;
  const TRect mark = grid.RunMarkArea;
  ASSERT_LT(mark.Left, mark.Right);
  QTest::mouseClick(form->View->viewport(), Qt::LeftButton, {},
                    QPoint((mark.Left + mark.Right) / 2, (mark.Top + mark.Bottom) / 2));
  QApplication::processEvents();
  EXPECT_EQ(FindColumn(w->Columns(), 1)->Cell(5), 11);

  const std::string path = folder / "study.CSV";
  ASSERT_TRUE(SaveTable(tkParametric, path, false));
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // y = 2x + 1 at x = 1..5; the sum row is not written.
  EXPECT_EQ(text,
            "y,x\r\n"
            " 3.00000E+0000, 1.00000E+0000\r\n"
            " 5.00000E+0000, 2.00000E+0000\r\n"
            " 7.00000E+0000, 3.00000E+0000\r\n"
            " 9.00000E+0000, 4.00000E+0000\r\n"
            " 1.10000E+0001, 5.00000E+0000\r\n");
}

TEST_F(TableFilesFormsTest, TheTableWindowSnapsToWholeRowsWithoutResizingForever) {
  Start();
  ASSERT_NE(SetUpTable(tkLookup, 40, 3), nullptr);
  TTableForm* form = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = dynamic_cast<TTableForm*>(w); f && f->Kind == tkLookup) form = f;
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::processEvents();
  int resizes = 0;
  struct TCounter : QObject {
    int* count;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Resize) ++*count;
      return false;
    }
  } counter;
  counter.count = &resizes;
  form->installEventFilter(&counter);
  form->resize(420, 333);
  QApplication::processEvents();
  EXPECT_LE(resizes, 2) << "the asked size and the snapped one";
  const QSize snapped = form->size();
  EXPECT_NE(snapped.height(), 333);
  // The grid shows whole rows below its header.
  const TDrawGrid& g = form->Grid.Grid;
  const int below = form->View->viewport()->height() - (g.HeaderHeight + 1);
  const int pitch = g.DefaultRowHeight + 1;
  EXPECT_LE(std::min(below % pitch, pitch - below % pitch), 4) << below << " " << pitch;
  // The snapped size is where it stays.
  form->resize(snapped);
  QApplication::processEvents();
  EXPECT_EQ(form->size(), snapped);
  form->removeEventFilter(&counter);
}

// A table retrieved from a file moves a window already on screen to the place
// the file gives; other refreshes leave where the user put it.
TEST_F(TableFilesFormsTest, ARetrievedTableMovesItsShownWindow) {
  Start();
  TTableWindow* w = SetUpTable(tkLookup, 10, 2);
  ASSERT_NE(w, nullptr);
  TTableForm* form = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* f = dynamic_cast<TTableForm*>(widget); f && f->Kind == tkLookup) form = f;
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::processEvents();
  form->move(5, 6);
  w->Left = 40, w->Top = 30;
  form->Refresh();
  EXPECT_EQ(form->pos(), QPoint(5, 6));
  w->Left = 40, w->Top = 30, w->Width = form->width(), w->Height = form->height();
  w->PlaceAgain = true;
  form->Refresh();
  EXPECT_EQ(form->pos(), QPoint(40, 30));
  EXPECT_FALSE(w->PlaceAgain);
}

// An output step of 0.5 over t = 0..5 asks for 11 rows: the window's grid
// follows the rows the integration laid out, not those the table was made with.
TEST_F(TableFilesFormsTest, TheIntegralTableHasTheRowsOfItsOutputStep) {
  Start();
  // The progress window processes messages while the model solves: the
  // table's window is drawn before the integration lays out its rows.
  struct TPumpingProgress : TProgressView {
    void Show() override { QApplication::processEvents(); }
    void Paint(const TProgressSnapshot&) override {
      QApplication::processEvents();
      if (ProgressDlg) ProgressDlg->ContinueClick();
    }
    void BringToFront() override {}
  };
  RegisterProgressView([] { return std::make_unique<TPumpingProgress>(); });
  Type("$IntegralTable t:0.5, y\ny = Integral(2*t, t, 0, 5, 0.1)");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  RegisterProgressView({});
  TTableForm* form = nullptr;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* f = dynamic_cast<TTableForm*>(w); f && f->Kind == tkIntegral) form = f;
  ASSERT_NE(form, nullptr);
  ASSERT_NE(TableWindow(tkIntegral), nullptr);
  EXPECT_EQ(TableWindow(tkIntegral)->GridRows, 12);
  EXPECT_EQ(form->Grid.Grid.RowCount(), 12) << "a header and 11 rows";
  // The last row is t = 5, where y = 25.
  std::string text;
  uint8_t input = 0;
  TableWindow(tkIntegral)->GetMyCell(kShownTable, 11, 2, text, input, wcEither);
  EXPECT_EQ(text, "25");
}

// Arrays written by DUPLICATE fill the Arrays table as arrays written out
// element by element do: no row [0] and no column of the loop's template.
TEST_F(TableFilesFormsTest, DuplicatedArraysFillTheArraysTableAsWrittenOnes) {
  Start();
  Preferences.UseArraysWindow = 1;
  Type("DUPLICATE i=1,3\nX[i] = 2*i\nDUPLICATE j=1,2\nB[i,j] = i + 10*j\nEND\nEND");
  QTest::keyClick(frame(), Qt::Key_F2);
  QApplication::processEvents();
  TTableWindow* arrays = TableWindow(tkArrays);
  ASSERT_NE(arrays, nullptr);
  std::vector<std::string> headers;
  for (const auto& c : arrays->Columns()) headers.push_back(GetColumnName(c.get()));
  EXPECT_EQ(headers, (std::vector<std::string>{"X[i]", "B[i,1]", "B[i,2]"}));
  EXPECT_EQ(ArraysFirstIndex, 1);
  EXPECT_EQ(TableRows[tkArrays], 3);
  std::string text;
  uint8_t input = 0;
  arrays->GetMyCell(kShownTable, 3, 3, text, input, wcEither);
  EXPECT_EQ(text, "23") << "B[3,2]";
}

}  // namespace
}  // namespace ombrel

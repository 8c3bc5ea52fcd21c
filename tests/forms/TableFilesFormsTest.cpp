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

}  // namespace
}  // namespace ombrel

/*
 * Lets the user type or pick units for the variables listed by a TFuncProcUnits object. The grid
 * is filled once from that object, and from then on each change in the units column is passed to
 * it at once through SetUnitsText. A right-click or double-click on a units cell opens the unit
 * list, whose answer is written into the cell and so takes the same path as typed text.
 * LinkFuncProcUnitsDialog must run before the dialog can be opened through FuncProcUnitsLinks.run.
 */
#include "units/forms/FuncProcUnitsForm.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"
#include "units/forms/SelUnitsForm.h"

namespace ombrel {

TFuncProcUnitsForm::TFuncProcUnitsForm(TFuncProcUnits& dlg, QWidget* parent) : TDlgForm(parent), dlg_(dlg) {
  setWindowTitle(QtFromWin1252(dlg.Caption));
  // Row 0 of the dialog object holds the headings, which go into the Qt header, so grid row r is
  // row r + 1 there: the first grid row shows CellText(1, 0).
  const int rows = dlg.RowCount - 1;
  Grid = new QTableWidget(rows, 2, this);
  Grid->setHorizontalHeaderLabels({QtFromWin1252(dlg.CellText(0, 0)), QtFromWin1252(dlg.CellText(0, 1))});
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setDefaultSectionSize(TFuncProcUnits::kRowHeight);
  Grid->setColumnWidth(0, dlg.ColWidths[0]);
  Grid->setColumnWidth(1, dlg.ColWidths[1]);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (!dlg.ScrollBar) Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  for (int r = 0; r < rows; ++r) {
    auto* name = new QTableWidgetItem(QtFromWin1252(dlg.CellText(r + 1, 0)));
    name->setFlags(Qt::ItemIsEnabled);
    name->setTextAlignment(Qt::AlignCenter);
    auto* units = new QTableWidgetItem(QtFromWin1252(dlg.CellText(r + 1, 1)));
    units->setTextAlignment(Qt::AlignCenter);
    Grid->setItem(r, 0, name);
    Grid->setItem(r, 1, units);
  }
  const int width = dlg.ColWidths[0] + dlg.ColWidths[1] + 20 + dlg.GridWidthChange;
  const int height = 5 * TFuncProcUnits::kRowHeight + 4 + dlg.GridHeightChange;
  Grid->setFixedSize(width, height);
  Grid->setCurrentCell(0, 1);
  Grid->viewport()->installEventFilter(this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto* bar = new QHBoxLayout;
  bar->addStretch();
  bar->addWidget(ok);
  bar->addWidget(cancel);
  bar->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid);
  layout->addLayout(bar);
  // Connected after the cells are filled, so building the grid sends nothing to SetUnitsText.
  connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (item->column() == 1) dlg_.SetUnitsText(item->row() + 1, Win1252FromQt(item->text()));
  });
  connect(ok, &QPushButton::clicked, this, [this] { done(dlg_.OKBtnClick()); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Mouse events over the cells go to the table's viewport, so they are caught there. Returning true
// keeps the table from handling the click too, for example by opening its cell editor on a
// double-click.
bool TFuncProcUnitsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid->viewport()) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::RightButton) {
      const QModelIndex at = Grid->indexAt(mouse->position().toPoint());
      if (at.isValid() && at.column() == 1) {
        Grid->setCurrentCell(at.row(), 1);
        ChooseUnit();
        return true;
      }
    }
    if (event->type() == QEvent::MouseButtonDblClick && Grid->currentColumn() == 1) {
      ChooseUnit();
      return true;
    }
  }
  return TDlgForm::eventFilter(watched, event);
}

// Handles double-clicks that reach the dialog itself; they act on the current cell, wherever the
// mouse is.
void TFuncProcUnitsForm::mouseDoubleClickEvent(QMouseEvent* event) {
  if (Grid->currentColumn() == 1) ChooseUnit();
  TDlgForm::mouseDoubleClickEvent(event);
}

void TFuncProcUnitsForm::ChooseUnit() {
  // To the right of this dialog and 36 pixels higher, kept on the screen.
  int x = frameGeometry().right() + 1;
  const int y = frameGeometry().top() - 36;
  // The 360 matches the initial width of the unit list. If the available area ends at 1919 and
  // this dialog at 1700, x becomes 1919 - 360 = 1559 instead of 1701.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    x = std::min(x, screen->availableGeometry().right() - 360);
  std::string chosen;
  if (!RunSelUnitsDialog(this, x, y, chosen)) return;
  if (QTableWidgetItem* item = Grid->item(Grid->currentRow(), 1)) item->setText(QtFromWin1252(chosen));
}

void LinkFuncProcUnitsDialog(QWidget* parent) {
  static QPointer<QWidget> owner;
  owner = parent;
  FuncProcUnitsLinks.run = [](TFuncProcUnits& dlg) {
    TFuncProcUnitsForm form(dlg, owner.data());
    return static_cast<TModalResult>(form.exec());
  };
}

}  // namespace ombrel

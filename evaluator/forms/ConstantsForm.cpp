/*
 * Shows the constants table in a grid and leaves the decisions to the engine's TConstantDlg.
 * Clicks are passed to that object, and Fill then reads its cells, selection and button states
 * back; the values its click methods return become the dialog's result. A form is built for each
 * opening, so its size and column widths are kept in a static record that done writes and the
 * constructor reads.
 */
#include "evaluator/forms/ConstantsForm.h"

#include <algorithm>

#include <QFontMetrics>
#include <QStyle>

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// Size and column widths survive from one opening to the next.
struct TRemembered {
  bool set = false;
  QSize size;
  // Only three widths are kept, because the fourth column stretches over the remaining space.
  int widths[3] = {0, 0, 0};
};
TRemembered& Remembered() {
  static TRemembered r;
  return r;
}

QPointer<QWidget>& ParentWindow() {
  // A QPointer turns null when the window is destroyed, so a later dialog opens without a parent
  // instead of with a dangling one.
  static QPointer<QWidget> p;
  return p;
}

}  // namespace

// `dlg` is held by reference and must outlive the form.
TConstantForm::TConstantForm(TConstantDlg& dlg, QWidget* parent) : TDlgForm(parent), dlg_(dlg) {
  HelpContext = dlg.HelpContext;
  setWindowTitle(QtFromWin1252(dlg.Caption));
  setMinimumSize(350, 200);
  Grid = new QTableWidget(this);
  Grid->setColumnCount(4);
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->verticalHeader()->hide();
  Grid->setTextElideMode(Qt::ElideNone);
  Grid->verticalHeader()->setDefaultSectionSize(18);
  Grid->horizontalHeader()->setStretchLastSection(true);
  QFont bold = Grid->horizontalHeader()->font();
  bold.setBold(true);
  Grid->horizontalHeader()->setFont(bold);
  OKBtn = new QPushButton(QStringLiteral("Paste"), this);
  OKBtn->setDefault(true);
  StoreBtn = new QPushButton(QStringLiteral("Store"), this);
  AddBtn = new QPushButton(QStringLiteral("Add"), this);
  CancelBtn = new QPushButton(QStringLiteral("Done"), this);
  auto* bar = new QHBoxLayout;
  bar->addWidget(OKBtn);
  bar->addWidget(StoreBtn);
  bar->addStretch();
  bar->addWidget(AddBtn);
  bar->addStretch();
  bar->addWidget(CancelBtn);
  bar->addSpacing(20);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid, 1);
  layout->addLayout(bar);

  // Has to come before the widths are set, since ColumnTextWidth measures the headings and cells
  // placed here. The signals are connected later, so this first fill does not write to
  // SelectedRow.
  Fill();
  const TRemembered& r = Remembered();
  if (r.set) {
    resize(r.size);
    for (int c = 0; c < 3; ++c) Grid->setColumnWidth(c, r.widths[c]);
  } else {
    // The sizes are meant for 96 dots per inch; at 120 the scale is 1.25 and the first column
    // starts from 125 pixels.
    const qreal scale = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() / 96.0 : 1.0;
    // The widths assumed a smaller face: a column the texts need is wider.
    const int widths[3] = {100, 280, 95};
    int extra = 0;
    for (int c = 0; c < 3; ++c) {
      const int w = std::max(static_cast<int>(widths[c] * scale), ColumnTextWidth(c));
      // What the columns gain over their scaled widths is added to the window, up to the width of
      // the screen, so the last column is not squeezed.
      extra += w - static_cast<int>(widths[c] * scale);
      Grid->setColumnWidth(c, w);
    }
    const int screenWidth = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry().width() : 1280;
    resize(std::min(static_cast<int>(620 * scale) + extra, screenWidth), static_cast<int>(360 * scale));
  }

  connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int col) {
    // Row 0 is the engine's heading row, so a click on a heading is passed on as a click in that
    // row.
    dlg_.GridMouseDown(0, col);
    Fill();
  });
  connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row) {
    // Grid rows start at 0 below the headings, so grid row 0 is engine row 1. A negative row means
    // no current cell and keeps the last selection.
    if (row >= 0) dlg_.SelectedRow = row + 1;
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] { done(dlg_.PasteBtnClick()); });
  // A double click pastes only in the state where Fill shows the Paste button.
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { if (!dlg_.StoreVisible) done(dlg_.PasteBtnClick()); });
  connect(StoreBtn, &QPushButton::clicked, this, [this] { done(dlg_.StoreBtnClick()); });
  connect(AddBtn, &QPushButton::clicked, this, [this] {
    dlg_.AddBtnClick();
    Fill();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
}

// Returns the wider of the heading and the longest cell text, margins included, or 0 for a column
// with neither.
int TConstantForm::ColumnTextWidth(int column) const {
  // Measured in the font the grid will show, which polishing settles.
  Grid->ensurePolished();
  Grid->horizontalHeader()->ensurePolished();
  const QFontMetrics cells(Grid->font()), header(Grid->horizontalHeader()->font());
  // The cell's text margins, and the grid line the cell gives up.
  const int margin = 2 * (Grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Grid) + 1) + (Grid->showGrid() ? 1 : 0);
  int widest = 0;
  if (QTableWidgetItem* h = Grid->horizontalHeaderItem(column))
    widest = header.horizontalAdvance(h->text()) + 2 * Grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, Grid);
  for (int r = 0; r < Grid->rowCount(); ++r)
    if (QTableWidgetItem* item = Grid->item(r, column)) widest = std::max(widest, cells.horizontalAdvance(item->text()) + margin);
  return widest;
}

void TConstantForm::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  // Shown, the grid has the font it draws in: no column is narrower than its texts.
  for (int c = 0; c < 3; ++c) Grid->setColumnWidth(c, std::max(Grid->columnWidth(c), ColumnTextWidth(c)));
}

void TConstantForm::Fill() {
  QStringList headers;
  for (int c = 0; c < 4; ++c) headers << QtFromWin1252(dlg_.CellText(0, c));
  Grid->setHorizontalHeaderLabels(headers);
  // RowCount includes the heading row: 11 engine rows make 10 grid rows.
  Grid->setRowCount(dlg_.RowCount() - 1);
  for (int r = 1; r < dlg_.RowCount(); ++r)
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(QtFromWin1252(dlg_.CellText(r, c)));
      // The grid takes ownership of the item and deletes the one it replaces, so refilling does
      // not leak.
      Grid->setItem(r - 1, c, item);
    }
  Grid->selectRow(dlg_.SelectedRow - 1);
  OKBtn->setVisible(!dlg_.StoreVisible);
  StoreBtn->setVisible(dlg_.StoreVisible);
  AddBtn->setEnabled(dlg_.AddEnabled);
  StoreBtn->setEnabled(dlg_.StoreEnabled);
  CancelBtn->setText(QtFromWin1252(dlg_.CancelCaption));
}

// Escape and the window's close button arrive here as well, so every cancel goes through the
// engine's CancelBtnClick.
void TConstantForm::reject() { done(dlg_.CancelBtnClick()); }

// Paste, Store and cancel all end here, which makes it the one place to remember the layout.
void TConstantForm::done(int result) {
  TRemembered& r = Remembered();
  r.set = true;
  r.size = size();
  for (int c = 0; c < 3; ++c) r.widths[c] = Grid->columnWidth(c);
  QDialog::done(result);
}

void LinkConstantsDialog(QWidget* parent) {
  ParentWindow() = parent;
  // The form lives on the stack for one modal run, and its result goes back to the engine as a
  // TModalResult.
  ConstantsDialogLinks.run = [](TConstantDlg& dlg) {
    TConstantForm form(dlg, ParentWindow().data());
    return static_cast<TModalResult>(form.exec());
  };
}

}  // namespace ombrel

/*
 * Shows a grid in which the user fills an array's values, then hands the cells to WriteArrayBlock
 * when OK is clicked. Run compiles first and calls FormActivate, which fills the name list and
 * loads an array, before the modal loop starts. The count boxes drive the grid: a change of their
 * text reaches SetCounts, then Captions, then FormResize, so the spin buttons need only write a
 * number. While loading_ is set, signals raised by the dialog's own filling neither load an array
 * nor change the counts. Values pass between the grid and the array functions as one-based
 * TArrayCells.
 */
#include "equations/forms/InsertArrayDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "compiler/CompileDriver.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// The leading '-' matters: ArrayNameListExit takes a text that starts with it as no name and loads
// nothing.
const char* const kEnterName = "-> Enter Array Name";
constexpr int32_t kHelpContext = 220;
constexpr int32_t kRowHeight = 20;
// Named because the eventFilter switches these triggers off for Shift, and both it and
// CopyButtonClick must put the same set back.
const QAbstractItemView::EditTriggers kEditing =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

}  // namespace

TInsertArrayDlg::TInsertArrayDlg(QWidget* parent) : TDlgForm(parent) {
  DialogShowing = true;
  setWindowTitle("setup");
  HelpContext = kHelpContext;
  resize(302, 405);
  auto* top = new QGridLayout;
  top->addWidget(new QLabel("Array"), 0, 0);
  ArrayNameList = new QComboBox;
  ArrayNameList->setEditable(true);
  // Typed names stay out of the list, so index 0 remains the prompt and the higher indexes remain
  // the names added by FormActivate.
  ArrayNameList->setInsertPolicy(QComboBox::NoInsert);
  ArrayNameList->installEventFilter(this);
  top->addWidget(ArrayNameList, 0, 1, 1, 4);
  RowEdit = new QLineEdit("2");
  ColEdit = new QLineEdit("2");
  for (QLineEdit* edit : {RowEdit, ColEdit}) {
    edit->setMaxLength(3);
    // A 0 passes the validator; SetCounts is what keeps the grid at one row and one column or
    // more.
    edit->setValidator(new QIntValidator(0, 999, edit));
    edit->setFixedWidth(48);
  }
  auto spin = [](const char* arrow) {
    auto* b = new QToolButton;
    b->setText(arrow);
    return b;
  };
  SpinRowUp = spin("+");
  SpinRowDown = spin("-");
  SpinColUp = spin("+");
  SpinColDown = spin("-");
  top->addWidget(new QLabel("Rows"), 1, 0);
  top->addWidget(RowEdit, 1, 1);
  top->addWidget(SpinRowUp, 1, 2);
  top->addWidget(SpinRowDown, 1, 3);
  top->addWidget(new QLabel("Columns"), 2, 0);
  top->addWidget(ColEdit, 2, 1);
  top->addWidget(SpinColUp, 2, 2);
  top->addWidget(SpinColDown, 2, 3);
  CopyButton = new QPushButton("Copy");
  PasteButton = new QPushButton("Paste");
  top->addWidget(CopyButton, 1, 4);
  top->addWidget(PasteButton, 2, 4);
  Grid = new QTableWidget(10, 1);
  QFont bold = Grid->font();
  bold.setBold(true);
  Grid->setFont(bold);
  // Sections hold their grid line, so a cell's pitch is its size + 1.
  Grid->horizontalHeader()->setDefaultSectionSize(96 + 1);
  Grid->verticalHeader()->setDefaultSectionSize(kRowHeight + 1);
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  Grid->horizontalHeader()->setFixedHeight(kRowHeight + 1);
  Grid->verticalHeader()->setFixedWidth(96 + 1);
  Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  Grid->setEditTriggers(kEditing);
  Grid->installEventFilter(this);
  // The grid's own size hint would otherwise raise the layout's minimum, which FormResize uses for
  // the panels.
  Grid->setMinimumSize(1, 1);
  auto* buttons = new QHBoxLayout;
  OKBtn = new QPushButton("OK");
  auto* cancel = new QPushButton("Cancel");
  // Cancel as far from the right edge as OK from the left, at any width.
  buttons->addWidget(OKBtn);
  buttons->addStretch();
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Grid, 1);
  layout->addLayout(buttons);
  OKBtn->setDefault(true);

  connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(CopyButton, &QPushButton::clicked, this, [this] { CopyButtonClick(); });
  connect(PasteButton, &QPushButton::clicked, this, [this] { PasteButtonClick(); });
  connect(ArrayNameList, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index 0 is the prompt and -1 means no choice, so neither loads an array. Captions still
    // runs, because the column headings contain the name.
    if (!loading_ && index > 0) LoadChosen();
    Captions();
  });
  auto countEdit = [this](QLineEdit* edit, bool rows) {
    connect(edit, &QLineEdit::textChanged, this, [this, edit, rows](const QString& text) {
      // An empty box is left alone so that the user can delete the old number before typing a new
      // one; the grid keeps its size meanwhile.
      if (loading_ || text.trimmed().isEmpty()) return;
      const int32_t n = ArrayCountFromText(Win1252FromQt(text), rows ? Grid->rowCount() : Grid->columnCount());
      if (rows) {
        SetCounts(n, Grid->columnCount());
      } else {
        SetCounts(Grid->rowCount(), n);
      }
      // Writing the box raises textChanged again, and the chain ends when the text equals the
      // accepted count.
      if (QString::number(n) != text) edit->setText(QString::number(n));
    });
  };
  countEdit(RowEdit, true);
  countEdit(ColEdit, false);
  auto down = [this](QToolButton* b, bool rows) {
    connect(b, &QToolButton::clicked, this, [this, rows] {
      QLineEdit* edit = rows ? RowEdit : ColEdit;
      // The count comes from the grid, not from the box, which may be empty at that moment. With
      // 10 rows the box gets 9; at 1 it stays 1.
      const int32_t now = rows ? Grid->rowCount() : Grid->columnCount();
      edit->setText(QString::number(std::clamp(now - 1, 1, kMaxArrayGridSize)));
    });
  };
  down(SpinRowDown, true);
  down(SpinColDown, false);
  connect(SpinRowUp, &QToolButton::clicked, this, [this] { SpinUpClick(true); });
  connect(SpinColUp, &QToolButton::clicked, this, [this] { SpinUpClick(false); });
  // Copy is offered for more than one cell.
  connect(Grid, &QTableWidget::itemSelectionChanged, this, [this] {
    int cells = 0;
    // A block of 2 rows by 3 columns counts as 6 cells.
    for (const QTableWidgetSelectionRange& r : Grid->selectedRanges()) cells += r.rowCount() * r.columnCount();
    CopyButton->setEnabled(cells > 1);
  });
}

TInsertArrayDlg::~TInsertArrayDlg() { DialogShowing = false; }

// Grid items are zero-based with the row first, while TArrayCells is one-based with the column
// first: the item at row 0, column 2 becomes SetCell(3, 1). A cell that never got an item is null
// and is skipped.
TArrayCells TInsertArrayDlg::Cells() const {
  TArrayCells cells(Grid->rowCount(), Grid->columnCount());
  for (int r = 0; r < Grid->rowCount(); ++r)
    for (int c = 0; c < Grid->columnCount(); ++c)
      if (const QTableWidgetItem* item = Grid->item(r, c)) cells.SetCell(c + 1, r + 1, Win1252FromQt(item->text()));
  return cells;
}

void TInsertArrayDlg::SetCells(const TArrayCells& cells) {
  // Without this flag, the setText calls below would run the count handlers and resize the grid
  // once more while it is being filled.
  loading_ = true;
  Grid->clearContents();
  Grid->setRowCount(cells.Rows());
  Grid->setColumnCount(cells.Columns());
  for (int32_t r = 1; r <= cells.Rows(); ++r)
    for (int32_t c = 1; c <= cells.Columns(); ++c)
      if (!cells.Cell(c, r).empty()) Grid->setItem(r - 1, c - 1, new QTableWidgetItem(QtFromWin1252(cells.Cell(c, r))));
  RowEdit->setText(QString::number(cells.Rows()));
  ColEdit->setText(QString::number(cells.Columns()));
  loading_ = false;
  Captions();
}

// Items in rows or columns cut off here are deleted by the table, so raising the count again
// brings back blank cells.
void TInsertArrayDlg::SetCounts(int32_t rows, int32_t columns) {
  Grid->setRowCount(std::clamp(rows, 1, kMaxArrayGridSize));
  Grid->setColumnCount(std::clamp(columns, 1, kMaxArrayGridSize));
  Captions();
}

// The headings show how an element is written. For the name X, a single column reads X[i], and the
// second of several reads X[i,2]; while the prompt stands, it is Column 2.
void TInsertArrayDlg::Captions() {
  const bool unnamed = ArrayNameList->currentIndex() <= 0 && ArrayNameList->currentText() == kEnterName;
  const QString name = ArrayNameList->currentText();
  QStringList rows, columns;
  for (int r = 1; r <= Grid->rowCount(); ++r) rows << QString("  Row %1").arg(r);
  for (int c = 1; c <= Grid->columnCount(); ++c) {
    if (unnamed) {
      columns << QString("Column %1").arg(c);
    } else if (Grid->columnCount() == 1) {
      columns << name + "[i]";
    } else {
      columns << name + QString("[i,%1]").arg(c);
    }
  }
  Grid->setVerticalHeaderLabels(rows);
  Grid->setHorizontalHeaderLabels(columns);
  // The window's size limits depend on the number of rows and columns, which may just have
  // changed.
  FormResize();
}

// One logical inch, which is the constructor's 96 pixels at 96 dpi.
int32_t TInsertArrayDlg::ColumnWidth() const { return logicalDpiX(); }

// Sets the smallest and largest dialog size from the grid's row and column counts. The resizing_
// flag is needed because changing the limits can resize the dialog, and resizeEvent calls this
// method again.
void TInsertArrayDlg::FormResize() {
  // Before the first show the layout has placed nothing to measure.
  if (resizing_ || !isVisible()) return;
  resizing_ = true;
  const int32_t columnWidth = ColumnWidth();
  Grid->horizontalHeader()->setDefaultSectionSize(columnWidth + 1);
  Grid->verticalHeader()->setFixedWidth(columnWidth + 1);
  // The spin buttons and the grid's own border differ from the two pixels the
  // bounds allow for.
  const int32_t border = 2 * Grid->frameWidth() - 2;
  const int32_t margins = width() - Grid->width() + border;
  TArrayGridMetrics m;
  // The header column and header row count as cells, having the same pitch: a grid of 1 column and
  // 10 rows is measured as 2 by 11.
  m.Columns = Grid->columnCount() + 1;
  m.Rows = Grid->rowCount() + 1;
  m.ColumnWidth = columnWidth;
  m.RowHeight = kRowHeight;
  m.Panels = height() - Grid->height();
  m.ScrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  // The width passed is the grid's alone, so the margins are added back to the resulting widths.
  // The height is the whole dialog's, with the panels given in m.Panels, so only the border is
  // added back there.
  const TClientBounds b = ArrayDialogBounds(m, Grid->width() - border, height() - border);
  // The panels' own controls may need more than two cells across.
  const QSize panels = layout()->minimumSize();
  setMinimumSize(std::max(b.MinWidth + margins, panels.width()), std::max(b.MinHeight + border, panels.height()));
  setMaximumSize(b.MaxWidth + margins, b.MaxHeight + border);
  resizing_ = false;
}

// Adds a row or column and, where there is room, enlarges the window by the same amount so that
// the new cells show without scrolling.
void TInsertArrayDlg::SpinUpClick(bool rows) {
  QLineEdit* edit = rows ? RowEdit : ColEdit;
  const int32_t now = rows ? Grid->rowCount() : Grid->columnCount();
  if (now >= kMaxArrayGridSize) return;
  // This must come before resize: the text change runs FormResize, which raises the maximum size
  // that would otherwise cut the growth short.
  edit->setText(QString::number(now + 1));
  const int32_t step = rows ? kRowHeight + 1 : ColumnWidth() + 1;
  QRect main = screen() ? screen()->availableGeometry() : QRect();
  // With a parent, the grid may grow as far as the parent window's frame; otherwise the limit is
  // the screen's available area.
  if (parentWidget()) main = parentWidget()->window()->frameGeometry();
  const QPoint gridEdge = Grid->mapToGlobal(QPoint(Grid->width(), Grid->height()));
  // With rows 21 pixels apart, a grid ending at 700 does not grow against a limit of 710, since
  // 721 lies beyond it.
  if (rows && gridEdge.y() + step <= main.bottom()) {
    resize(width(), height() + step);
  } else if (!rows && gridEdge.x() + step <= main.right()) {
    resize(width() + step, height());
  }
}

void TInsertArrayDlg::resizeEvent(QResizeEvent* event) {
  TDlgForm::resizeEvent(event);
  FormResize();
}

// The first size is given before the dialog counts as visible.
void TInsertArrayDlg::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  FormResize();
}

bool TInsertArrayDlg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ArrayNameList && event->type() == QEvent::FocusOut) ArrayNameListExit();
  if (watched == Grid && event->type() == QEvent::KeyPress) {
    // Shift alone stops editing so that Shift and the arrows select a range.
    const auto* key = static_cast<QKeyEvent*>(event);
    Grid->setEditTriggers(key->key() == Qt::Key_Shift ? QAbstractItemView::NoEditTriggers : kEditing);
    // Another program may have changed the clipboard since the last key, so the button is checked
    // again on each one.
    PasteButton->setEnabled(!QApplication::clipboard()->text().isEmpty());
  }
  return TDlgForm::eventFilter(watched, event);
}

void TInsertArrayDlg::ArrayNameListExit() {
  const int index = ArrayNameList->currentIndex();
  const QString text = ArrayNameList->currentText();
  if (index > 0 && ArrayNameList->itemText(index) == text) return;  // chosen from the list: loaded then
  // This match ignores case, so typing abc finds a listed ABC.
  const int listed = ArrayNameList->findText(text, Qt::MatchFixedString);
  if (listed > 0 && listed != index) {
    // The index change loads the array through the combo box's signal. If the match is already the
    // current index, no signal would come, and the branch below loads it directly.
    ArrayNameList->setCurrentIndex(listed);
  } else if (!text.startsWith('-')) {
    LoadChosen();
  }
  Captions();
}

void TInsertArrayDlg::LoadChosen() {
  // Starting from the present cells means that a name for which LoadArrayValues returns false
  // leaves the grid as it was.
  TArrayCells cells = Cells();
  if (LoadArrayValues(Win1252FromQt(ArrayNameList->currentText()), cells)) SetCells(cells);
}

void TInsertArrayDlg::FormActivate() {
  // Clearing and filling the list changes its current index, which would otherwise load arrays
  // halfway through.
  loading_ = true;
  ArrayNameList->clear();
  ArrayNameList->addItem(kEnterName);
  int chosen = -1;
  for (const std::string& name : ArrayNamesOfUnit()) {
    ArrayNameList->addItem(QtFromWin1252(name));
    if (name == LastArrayName) chosen = ArrayNameList->count() - 1;
  }
  Grid->setRowCount(10);
  Grid->setColumnCount(1);
  Grid->clearContents();
  // With only the prompt listed, it is chosen; otherwise the last used array, or the first if that
  // is not listed. For A and B with B used last, the index is 2.
  if (ArrayNameList->count() < 2) {
    chosen = 0;
  } else if (chosen <= 0) {
    chosen = 1;
  }
  ArrayNameList->setCurrentIndex(chosen);
  loading_ = false;
  // The index handler was muted above, so the chosen array has to be loaded here.
  if (chosen > 0) LoadChosen();
  RowEdit->setText(QString::number(Grid->rowCount()));
  ColEdit->setText(QString::number(Grid->columnCount()));
  Captions();
  // A width or height of zero means that no geometry has been kept yet, and the default size
  // stands.
  if (InsertArrayWidth > 0 && InsertArrayHeight > 0)
    setGeometry(InsertArrayLeft, InsertArrayTop, InsertArrayWidth, InsertArrayHeight);
  CopyButton->setEnabled(false);
  PasteButton->setEnabled(!QApplication::clipboard()->text().isEmpty());
  ArrayNameList->setFocus();
}

void TInsertArrayDlg::OKBtnClick() {
  InsertArrayLeft = x();
  InsertArrayTop = y();
  InsertArrayWidth = width();
  InsertArrayHeight = height();
  // The dialog closes only on a result of 0; otherwise it stays open with the values still in the
  // grid.
  if (WriteArrayBlock(Win1252FromQt(ArrayNameList->currentText()), Cells()) == 0) accept();
}

void TInsertArrayDlg::CopyButtonClick() {
  const QList<QTableWidgetSelectionRange> ranges = Grid->selectedRanges();
  if (ranges.isEmpty()) return;
  // Contiguous selection allows one rectangle at a time, so the first range is the whole
  // selection.
  const QTableWidgetSelectionRange& r = ranges.first();
  const std::string text = CopyCellsText(Cells(), r.leftColumn() + 1, r.topRow() + 1, r.rightColumn() + 1, r.bottomRow() + 1);
  QApplication::clipboard()->setText(QtFromWin1252(text));
  // Reduces the selection to its top left cell, which also disables Copy again.
  Grid->setCurrentCell(r.topRow(), r.leftColumn());
  // Selecting with Shift may have left editing switched off.
  Grid->setEditTriggers(kEditing);
}

void TInsertArrayDlg::PasteButtonClick() {
  const QString text = QApplication::clipboard()->text();
  if (text.isEmpty()) return;
  TArrayCells cells = Cells();
  // Without a current cell the table reports -1, which becomes row or column 1 here.
  const int column = std::max(Grid->currentColumn(), 0) + 1, row = std::max(Grid->currentRow(), 0) + 1;
  PasteCellsText(Win1252FromQt(text), cells, column, row);
  SetCells(cells);
}

void TInsertArrayDlg::keyPressEvent(QKeyEvent* e) {
  if (e->matches(QKeySequence::Copy)) return CopyButtonClick();
  if (e->matches(QKeySequence::Paste)) return PasteButtonClick();
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && Grid->hasFocus()) {
    // Enter moves down one row and stops at the last. It must not reach the base class, where it
    // would press the default OK button.
    Grid->setCurrentCell(std::min(Grid->currentRow() + 1, Grid->rowCount() - 1), Grid->currentColumn());
    return;
  }
  TDlgForm::keyPressEvent(e);
}

void TInsertArrayDlg::Run(QWidget* parent) {
  // ErrorNumber is read after the compile, so an error left from earlier must be cleared first or
  // the dialog would not open.
  ClearError();
  EnsureCompiled(true);
  EquationsEditor().ClearUndo();
  if (ErrorNumber != 0) return;
  TInsertArrayDlg dialog(parent);
  dialog.FormActivate();
  dialog.exec();
  // The text may have changed.
  CompiledCurrent = false;
}

}  // namespace ombrel

/*
 * Runs two linked dialogs for uncertainty propagation: one sorts variables into calculated and
 * measured, the other edits the uncertainties of the measured ones in a grid. Each form keeps its
 * state in an engine object and only mirrors it. The first copies selections into the engine, lets
 * it act and rebuilds its lists; the second draws cells straight from the engine and asks it
 * before the selection moves. The engine opens the second dialog through a callback that the first
 * one installs.
 */
#include "solver/forms/UncertForms.h"

#include <initializer_list>

#include <QComboBox>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/ColorTable.h"
#include "core/DisplayFonts.h"
#include "core/ProgramUnits.h"
#include "solver/ParametricRuns.h"
#include "tables/TableStore.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtDrawGrid.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// More data rows than this bring in the scroll bar.
constexpr int kVisibleRows = 8;
// Extra height in the heading row for a second line of text, used by the caption over two columns.
constexpr int kHeaderExtra = 14;
constexpr TColorValue kFace = MakeColor(240, 240, 240);

// Gives an empty name when there is no main program or no such variable, so that a list built from
// it still has one row for each entry.
QString VariableName(int16_t v) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(v) ? QtFromWin1252(main->Var(v).Name) : QString();
}

}  // namespace

// --- the measured list as a drop target ---------------------------------

void TMeasuredList::dragEnterEvent(QDragEnterEvent* event) {
  // A drag that starts in this list is refused, and so is every drag while no acceptsDrop callback
  // is set or it says no.
  if (event->source() != this && acceptsDrop && acceptsDrop())
    event->acceptProposedAction();
  else
    event->ignore();
}

// Qt asks again as the pointer moves, and the base class would judge by its own model, so the same
// test is repeated here.
void TMeasuredList::dragMoveEvent(QDragMoveEvent* event) {
  if (event->source() != this && acceptsDrop && acceptsDrop())
    event->acceptProposedAction();
  else
    event->ignore();
}

void TMeasuredList::dropEvent(QDropEvent* event) {
  // The action is set to ignore so that the source list does not delete the dragged row itself, as
  // it would after a move. The engine moves the variable and the lists are rebuilt from it.
  event->setDropAction(Qt::IgnoreAction);
  event->accept();
  if (dropped) dropped();
}

// --- Determine Propagation of Uncertainty --------------------------------

TUncertForm::TUncertForm(bool tableMode, QWidget* parent) : TDlgForm(parent) {
  // The mode is set before anything else, so that every later call into the engine sees it.
  Dlg.TableMode = tableMode;
  setWindowTitle(QStringLiteral("Determine Propagation of Uncertainty"));
  QFont bold = font();
  bold.setBold(true);
  setFont(bold);
  ListBox1 = new QListWidget(this);
  ListBox1->setDragEnabled(true);
  ListBox1->setDragDropMode(QAbstractItemView::DragOnly);
  ListBox2 = new TMeasuredList(this);
  // Each click turns one variable on or off without clearing the others.
  ListBox2->setSelectionMode(QAbstractItemView::MultiSelection);
  ListBox2->setAcceptDrops(true);
  ListBox2->setDragDropMode(QAbstractItemView::DropOnly);
  SetUncertB = new QPushButton(QStringLiteral("Set uncertainties"), this);
  IncludeBtn = new QPushButton(QStringLiteral(">"), this);
  IncludeBtn->setToolTip(QStringLiteral("Include variable in table"));
  MoveLabel1 = new QLabel(QStringLiteral("Red variables may be moved"), this);
  MoveLabel2 = new QLabel(QStringLiteral("to the Measured variables list."), this);
  TableIDBox = new QComboBox(this);
  SpinFirst = new QSpinBox(this);
  SpinLast = new QSpinBox(this);
  for (QSpinBox* spin : {SpinFirst, SpinLast}) spin->setRange(1, 99999);
  OK = new QPushButton(QStringLiteral("OK"), this);
  OK->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("Calculated variable"), this), 0, 0);
  grid->addWidget(new QLabel(QStringLiteral("Measured variable(s)"), this), 0, 2);
  grid->addWidget(ListBox1, 1, 0, 3, 1);
  grid->addWidget(IncludeBtn, 2, 1);
  grid->addWidget(ListBox2, 1, 2, 3, 1);
  grid->addWidget(MoveLabel1, 4, 0);
  grid->addWidget(MoveLabel2, 5, 0);
  grid->addWidget(SetUncertB, 4, 2);
  auto* runs = new QHBoxLayout;
  runs->addWidget(TableIDBox);
  FirstRunLabel = new QLabel(QStringLiteral("First run"), this);
  LastRunLabel = new QLabel(QStringLiteral("Last run"), this);
  runs->addWidget(FirstRunLabel);
  runs->addWidget(SpinFirst);
  runs->addWidget(LastRunLabel);
  runs->addWidget(SpinLast);
  grid->addLayout(runs, 6, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OK);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 7, 0, 1, 3);

  connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // This signal also fires when ShowFields clears and refills the list, hence the test. Only the
  // button is refreshed, since a change of row alters no item.
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
    if (syncing_) return;
    Dlg.ListBox1Click(row);
    IncludeBtn->setEnabled(Dlg.IncludeEnabled);
  });
  connect(ListBox2, &QListWidget::itemSelectionChanged, this, [this] {
    if (syncing_) return;
    // The selection is stored in the engine first, because ShowFields clears the list and restores
    // the marks from there.
    ReadSelection();
    Dlg.ListBox2Click();
    ShowFields();
  });
  connect(IncludeBtn, &QPushButton::clicked, this, [this] {
    ReadSelection();
    Dlg.IncludeBtnClick();
    ShowFields();
  });
  // A drop needs a red variable as the current one and at least two calculated variables, so that
  // one is left to calculate after the move. With a single entry the drop is refused, even if it
  // is red.
  ListBox2->acceptsDrop = [this] { return Dlg.IsRed(Dlg.CalculatedIndex) && Dlg.CalculatedItems.size() >= 2; };
  // A drop takes the same path as the > button. What was dragged is not looked at: the current row
  // of the calculated list decides.
  ListBox2->dropped = [this] {
    ReadSelection();
    Dlg.IncludeBtnClick();
    ShowFields();
  };
  connect(SetUncertB, &QPushButton::clicked, this, [this] {
    ReadSelection();
    Dlg.SetUncertBClick();
  });
  // The tab is switched before FormActivate, which then works on the newly chosen table. Without a
  // table window only the lists are made again.
  connect(TableIDBox, &QComboBox::activated, this, [this](int index) {
    // Another table: its columns make the lists again.
    if (TTableWindow* window = ParametricWindow()) window->SelectTab(index);
    Dlg.FormActivate();
    ShowFields();
  });
  // The engine decides when to open the second dialog. The mode is read at the time of the call,
  // and this form becomes the parent, so the new dialog stays in front of it.
  Dlg.openMeasuredUncertainties = [this] { return RunMeasuredUncertaintiesDialog(this, Dlg.TableMode); };
}

TUncertForm::~TUncertForm() { Dlg.FormDestroy(); }

void TUncertForm::showEvent(QShowEvent* event) {
  Dlg.FormActivate();
  ShowFields();
  TDlgForm::showEvent(event);
}

void TUncertForm::ShowFields() {
  // Clearing and filling the lists sends selection signals; the flag keeps their handlers from
  // writing half-built lists back to the engine.
  syncing_ = true;
  HelpContext = Dlg.HelpTopic;
  ListBox1->clear();
  for (size_t i = 0; i < Dlg.CalculatedItems.size(); ++i) {
    auto* item = new QListWidgetItem(VariableName(Dlg.CalculatedItems[i]), ListBox1);
    // Red: computable from measured variables, so it may be moved.
    if (Dlg.IsRed(static_cast<int32_t>(i))) item->setForeground(Qt::red);
  }
  // Comes after the loop, since a row can be made current only once it exists.
  ListBox1->setCurrentRow(Dlg.CalculatedIndex);
  ListBox2->clear();
  for (size_t i = 0; i < Dlg.MeasuredItems.size(); ++i) {
    ListBox2->addItem(VariableName(Dlg.MeasuredItems[i]));
    // MeasuredSelected runs parallel to MeasuredItems, so one index serves both.
    ListBox2->item(static_cast<int>(i))->setSelected(Dlg.MeasuredSelected[i]);
  }
  SetUncertB->setEnabled(Dlg.SetUncertEnabled);
  OK->setEnabled(Dlg.OKEnabled);
  IncludeBtn->setEnabled(Dlg.IncludeEnabled);
  // In table mode the button stays hidden whatever the engine asks for.
  IncludeBtn->setVisible(Dlg.IncludeShown && !Dlg.TableMode);
  MoveLabel1->setVisible(Dlg.MoveLabelsShown);
  MoveLabel2->setVisible(Dlg.MoveLabelsShown);
  TableIDBox->clear();
  for (const std::string& item : Dlg.TableItems) TableIDBox->addItem(QtFromWin1252(item));
  TableIDBox->setCurrentIndex(Dlg.TableIndex);
  TableIDBox->setEnabled(Dlg.TableBoxEnabled);
  // The list type is spelled out because the controls have different pointer types, from which no
  // common type could be deduced.
  for (QWidget* w : std::initializer_list<QWidget*>{TableIDBox, SpinFirst, SpinLast, FirstRunLabel, LastRunLabel})
    w->setVisible(Dlg.TableMode);
  SpinFirst->setValue(Dlg.FirstRun);
  SpinLast->setValue(Dlg.LastRun);
  syncing_ = false;
}

void TUncertForm::ReadSelection() {
  Dlg.CalculatedIndex = ListBox1->currentRow();
  // Stops at the shorter of the two, so flags without a row in the list keep their value.
  for (size_t i = 0; i < Dlg.MeasuredSelected.size() && static_cast<int>(i) < ListBox2->count(); ++i)
    Dlg.MeasuredSelected[i] = ListBox2->item(static_cast<int>(i))->isSelected();
  Dlg.FirstRun = SpinFirst->value();
  Dlg.LastRun = SpinLast->value();
}

void TUncertForm::OKClick() {
  ReadSelection();
  // The form stays open unless the engine returns mrOK.
  if (Dlg.OKClick() == mrOK) accept();
}

TModalResult RunUncertDialog(QWidget* parent, bool tableMode) {
  TUncertForm form(tableMode, parent);
  return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

// --- Uncertainties of Measured Variables ---------------------------------

TMeasuredUncertaintiesForm::TMeasuredUncertaintiesForm(bool tableMode, QWidget* parent) : TDlgForm(parent) {
  // Set before the grid is built, as its callbacks draw on this engine object.
  Dlg.TableMode = tableMode;
  setWindowTitle(QStringLiteral("Uncertainties of Measured Variables"));
  Label1 = new QLabel(QStringLiteral("Enter a numerical value or variable name"), this);
  GridModel.DefaultColumnWidth = 100;
  GridModel.SetColumnCount(5);
  // Columns 0 to 4 are 100 pixels each. Column 0 is drawn like a heading and can never be
  // selected.
  for (int32_t c = 0; c < 5; ++c) GridModel.SetColumnWidth(c, 100);
  GridModel.HeaderHeight = GridModel.DefaultRowHeight + kHeaderExtra;
  Grid = new TQtDrawGrid(GridModel, this);
  Grid->drawCell = [this](TCanvas& canvas, int32_t column, int32_t row, const TRect& rect, bool selected) {
    // The grid's canvas starts without a font: draw in the dialog's.
    TFontDescription f = FontDescriptionOf(font());
    const bool current = GridModel.Current == TGridCell{column, row};
    // The heading row and the first column take the dialog's grey, the current cell dark blue and
    // the rest white.
    canvas.SetSolidBrush(row == 0 || column == 0 ? kFace : current ? MakeColor(0, 0, 128) : kWhite);
    canvas.FillRect(rect);
    if (row == 0) {
      f.Weight = 700;
      canvas.SetFont(f, kBlack);
      const std::string text = Dlg.CellText(0, column);
      // Headings stand on the bottom edge, which leaves the space above free for the shared
      // caption.
      const int32_t bottom = rect.Bottom - canvas.TextHeight(text) - 2;
      canvas.TextOut(rect.Left + 5, bottom, text);
      // "Uncertainty" stands centred over the two uncertainty columns; each
      // cell is clipped, so each draws its own part of it.
      if (column == 3 || column == 4) {
        const std::string over = "Uncertainty";
        // Both cells work out the same starting point. With columns of 100, a caption 60 wide and,
        // say, a line of 1, the span is 201 and the offset 70. Column 3 draws at 70 from its left
        // edge; column 4 starts 101 further left, so at -31, and shows the remainder.
        const int32_t span = GridModel.ColumnWidth(3) + GridModel.ColumnWidth(4) + TDrawGrid::kLineWidth;
        const int32_t left = column == 3 ? rect.Left : rect.Left - GridModel.ColumnWidth(3) - TDrawGrid::kLineWidth;
        canvas.TextOut(left + (span - canvas.TextWidth(over)) / 2, rect.Top + 2, over);
      }
      return;
    }
    canvas.SetFont(f, current && column > 0 ? kWhite : kBlack);
    canvas.TextOut(rect.Left + 5, rect.Top + 2, Dlg.CellText(row, column));
  };
  // The grid passes column before row, the engine takes row before column; the order is swapped
  // here and in the next callback.
  Grid->getEditText = [this](int32_t column, int32_t row) { return Dlg.EditText(row, column); };
  Grid->setEditText = [this](int32_t column, int32_t row, const std::string& text) {
    // The keys are read when the text arrives. The last argument is true only with Shift and Ctrl
    // held together; either alone counts as a plain entry.
    const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
    Dlg.SetEditText(row, column, text, (m & Qt::ShiftModifier) && (m & Qt::ControlModifier));
    // All visible cells are drawn again, so any other cell the engine changed along with this one
    // is updated too.
    Grid->viewport()->update();
  };
  // Every move by mouse or keyboard ends here. The target is first clamped into the table: with a
  // RowCount of 6 the rows are 1 to 5, and a move past an edge stays at the edge. The inner max
  // keeps the upper limit from falling below 1 when only the heading exists, since clamp needs
  // ordered limits.
  auto select = [this](int32_t column, int32_t row) {
    column = std::clamp(column, 1, 4);
    row = std::clamp(row, 1, std::max(1, Dlg.RowCount() - 1));
    // The editor is closed while its own cell is still the current one, before the engine is asked
    // about the next.
    if (Grid->EditorOpen()) Grid->CloseEditor();
    // The engine may refuse the move, and then the grid goes to the cell that the engine holds as
    // selected.
    if (Dlg.SelectCell(row, column)) {
      GridModel.SelectCell(column, row, false);
    } else {
      GridModel.SelectCell(Dlg.SelectedColumn, Dlg.SelectedRow, false);
    }
    // Column 1 can be current but is not edited; editing starts at column 2.
    GridModel.Editing = GridModel.Current.Column >= 2;
    GridModel.ShowCell(GridModel.Current.Column, GridModel.Current.Row);
    Grid->ModelChanged();
    Grid->viewport()->update();
  };
  Grid->mouseDown = [this, select](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    const TGridCell cell = GridModel.MouseCell(x, y);
    // Clicks on the heading or beside the columns do nothing. A click in column 0 passes, and
    // select then moves it to column 1.
    if (cell.Row < 1 || cell.Column < 0) return;
    Dlg.MouseDown(cell.Row, cell.Column);
    select(cell.Column, cell.Row);
  };
  Grid->keyDown = [this, select](int key, Qt::KeyboardModifiers) {
    const TGridCell c = GridModel.Current;
    switch (key) {
      case Qt::Key_Up: select(c.Column, c.Row - 1); return true;
      case Qt::Key_Down:
      case Qt::Key_Return:
      case Qt::Key_Enter: select(c.Column, c.Row + 1); return true;
      // With an editor open the arrows are left unhandled, as the text needs them to move its
      // caret. Tab always changes column, and in column 4 it stays there because the target is
      // clamped.
      case Qt::Key_Left: if (Grid->EditorOpen()) return false; select(c.Column - 1, c.Row); return true;
      case Qt::Key_Right: if (Grid->EditorOpen()) return false; select(c.Column + 1, c.Row); return true;
      case Qt::Key_Tab: select(c.Column + 1, c.Row); return true;
      default: return false;
    }
  };
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(cancel, &QPushButton::clicked, this, [this] {
    // The engine hears of the cancel before the dialog ends.
    Dlg.CancelClick();
    reject();
  });
  auto* all = new QVBoxLayout(this);
  all->addWidget(Label1);
  all->addWidget(Grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  all->addLayout(buttons);
  all->setSizeConstraint(QLayout::SetFixedSize);
}

// Sizes the grid to its rows, up to eight of them. With a RowCount of 11 there are ten data rows:
// eight are visible, the scroll bar is on and 18 pixels are added to the width for it. With eight
// or fewer the bar is off and the grid fits exactly.
void TMeasuredUncertaintiesForm::Layout() {
  GridModel.SetRowCount(Dlg.RowCount());
  const int shownRows = std::min(Dlg.RowCount() - 1, kVisibleRows);
  const int height = GridModel.HeaderHeight + shownRows * (GridModel.DefaultRowHeight + TDrawGrid::kLineWidth) + 4;
  const int width = GridModel.ColumnStart(5) + 4 + (Dlg.RowCount() - 1 > kVisibleRows ? 18 : 0);
  Grid->setVerticalScrollBarPolicy(Dlg.RowCount() - 1 > kVisibleRows ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Grid->setFixedSize(width, height);
  // Without a screen 96 is assumed, which lies below the limit and leaves the label alone. Above
  // 100 the text grows relative to the fixed columns, so a shorter wording in a smaller font is
  // used.
  const qreal dpi = screen() ? screen()->logicalDotsPerInch() : 96;
  if (dpi > 100) {
    Label1->setText(QStringLiteral("Enter a value or variable name"));
    QFont smaller = Label1->font();
    smaller.setPointSizeF(smaller.pointSizeF() - 2);
    Label1->setFont(smaller);
  }
  GridModel.SelectCell(Dlg.SelectedColumn, Dlg.SelectedRow, false);
  GridModel.Editing = true;
  Grid->ModelChanged();
}

void TMeasuredUncertaintiesForm::showEvent(QShowEvent* event) {
  // Comes first, because the help topic, the row count and the selected cell used below are read
  // from the engine afterwards.
  Dlg.FormActivate();
  HelpContext = Dlg.HelpTopic;
  Layout();
  TDlgForm::showEvent(event);
}

void TMeasuredUncertaintiesForm::OKClick() {
  // An open editor is closed before the engine checks the entries, so that the check does not run
  // in the middle of an edit.
  if (Grid->EditorOpen()) Grid->CloseEditor();
  if (Dlg.OKClick()) {
    accept();
    return;
  }
  // On refusal the dialog stays open and the grid moves to the cell the engine has selected.
  GridModel.SelectCell(Dlg.SelectedColumn, Dlg.SelectedRow, false);
  Grid->ModelChanged();
  Grid->viewport()->update();
}

// Blocks until the dialog closes; anything but acceptance is reported as mrCancel.
TModalResult RunMeasuredUncertaintiesDialog(QWidget* parent, bool tableMode) {
  TMeasuredUncertaintiesForm form(tableMode, parent);
  return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

}  // namespace ombrel

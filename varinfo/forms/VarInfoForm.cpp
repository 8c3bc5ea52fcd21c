/*
 * Runs the Variable Information window as a thin layer over a model object, Dlg, which holds the
 * rows, the current cell and the rules for editing. Grid events are shifted from grid to model
 * coordinates and handed to Dlg, and its answer decides whether an editor, a menu, a drag or a
 * move follows. State flows back through SetSize, which refits widths, row count and check boxes,
 * and ends in Sync, which copies the current cell and top row into the grid. An open cell editor
 * has to be closed before the current cell or the set of rows changes, because its text belongs to
 * the old cell. The functions at the end run the window modally and install its openers in the
 * link tables other code calls through.
 */
#include "varinfo/forms/VarInfoForm.h"
#include "results/forms/FormatSolnDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "compiler/CompileDriver.h"
#include "core/ColorTable.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "equations/forms/EquationForm.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtDrawGrid.h"
#include "platform/qt/QtPrintDevice.h"
#include "platform/qt/QtText.h"
#include "printing/PrintServices.h"
#include "printing/forms/PrintCommands.h"
#include "solver/forms/AnalysisForms.h"
#include "units/VarInfoFile.h"
#include "units/forms/SelUnitsForm.h"

namespace ombrel {

namespace {

constexpr int32_t kHelpVarInfo = 35;
constexpr int32_t kRowHeight = 19;
constexpr TColorValue kGrey = MakeColor(128, 128, 128);
constexpr TColorValue kSilver = MakeColor(192, 192, 192);
constexpr TColorValue kFace = MakeColor(240, 240, 240);
// Widths at 96 pixels per inch of the Variable .. Key columns (Comment takes the rest).
constexpr int32_t kColumnWidths[kVarInfoColumns - 1] = {150, 94, 94, 94, 16, 16, 16, 140, 16};
// The three blank headings are painted over by DrawOverlay with one shared title, and the Guess
// heading is replaced in DrawCell by the model's own label.
const char* const kColumnLabels[kVarInfoColumns] = {"Variable", "Guess", "Lower", "Upper", "",
                                                    "",         "",      "Units", "Key",   "Comment"};

// QPointer turns null when the widget is destroyed, so an opener that runs later gets a null
// parent and not a dangling one.
QPointer<QWidget>& WindowParent() {
  static QPointer<QWidget> parent;
  return parent;
}

// Columns where the current cell gets a black frame and the small square in its corner that starts
// a copy drag.
bool ShowsHandle(int32_t column) { return column == vcGuess || column == vcLower || column == vcUpper || column == vcUnits; }

}  // namespace

// The controls and callbacks are built first, then Dlg.Open fills the model, and only after that
// are the caption, block list and visibility read from it. SetSize comes last because it needs
// both the widgets and the opened model.
TVarInfoForm::TVarInfoForm(const TVarInfoOpening& opening, QWidget* parent) : TDlgForm(parent) {
  DialogShowing = true;
  HelpContext = kHelpVarInfo;
  setSizeGripEnabled(true);

  BlocksBox = new QComboBox(this);
  ShowArrayElmtsCB = new QCheckBox(QStringLiteral("Show array variables"), this);
  ShowStringVarsCB = new QCheckBox(QStringLiteral("Show string variables"), this);
  GridModel.DefaultRowHeight = kRowHeight;
  GridModel.HeaderHeight = kRowHeight + 2;
  // One column more than the model has: grid column 0 gets zero width in SetSize and grid row 0 is
  // the heading. Model cell (c, r) is therefore grid cell (c + 1, r + 1), and each callback below
  // converts between the two.
  GridModel.SetColumnCount(kVarInfoColumns + 1);
  Grid = new TQtDrawGrid(GridModel, this);
  Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  OKBtn = new QPushButton(QStringLiteral("OK"), this);
  OKBtn->setDefault(true);
  PrintBtn = new QPushButton(QStringLiteral("Print"), this);
  UpdateBtn = new QPushButton(QStringLiteral("Update"), this);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  OpenVarInfoFile = new QPushButton(QStringLiteral("Open"), this);
  SaveVarInfoFile = new QPushButton(QStringLiteral("Save"), this);
  OpenVarInfoFile->setToolTip(QStringLiteral("Load variable information from a file"));
  SaveVarInfoFile->setToolTip(QStringLiteral("Save variable information to a file"));

  auto* top = new QHBoxLayout;
  top->addWidget(ShowArrayElmtsCB);
  top->addStretch();
  top->addWidget(BlocksBox);
  top->addStretch();
  top->addWidget(ShowStringVarsCB);
  auto* bottom = new QHBoxLayout;
  for (QPushButton* b : {OKBtn, PrintBtn, UpdateBtn, CancelBtn}) {
    bottom->addWidget(b);
    bottom->addStretch();
  }
  bottom->addWidget(OpenVarInfoFile);
  bottom->addWidget(SaveVarInfoFile);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addLayout(top);
  layout->addWidget(Grid, 1);
  layout->addLayout(bottom);

  struct TItem {
    QString caption;
    int32_t tag;
  };
  // A popup of checkable items that act with their tag on the current row,
  // then "Copy to rows below".
  const auto makeMenu = [this](const std::vector<TItem>& items, void (TVarInfoModel::*act)(int32_t),
                               void (TVarInfoModel::*copy)()) {
    auto* menu = new QMenu(this);
    for (const TItem& item : items) {
      QAction* a = menu->addAction(item.caption);
      a->setCheckable(true);
      a->setData(item.tag);
      // The tag is copied into the closure because item refers to a list that is gone by the time
      // the menu is used.
      connect(a, &QAction::triggered, this, [this, act, tag = item.tag] {
        (Dlg.*act)(tag);
        Grid->viewport()->update();
      });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Copy to rows below")), &QAction::triggered, this, [this, copy] {
      (Dlg.*copy)();
      Grid->viewport()->update();
    });
    return menu;
  };
  // The numbers are the arguments given to the model's click methods, and Popup compares the same
  // numbers with the model's current setting to place the tick. Both uses have to agree if a tag
  // changes.
  StyleMenu = makeMenu({{"&Auto", 1}, {"&Fixed decimal", 2}, {"&Exponential format", 3}}, &TVarInfoModel::F1Click,
                       &TVarInfoModel::Copytorowsbelow1Click);
  std::vector<TItem> digits;
  for (int32_t d = 0; d <= 9; ++d) digits.push_back({QString::number(d), d});
  DigitMenu = makeMenu(digits, &TVarInfoModel::N01Click, &TVarInfoModel::Copytorowsbelow2Click);
  ShowMenu = makeMenu({{"Normal", 1}, {"Underline", 2}, {"Bold", 3}, {"Boxed", 4}, {"Hidden", 0}},
                      &TVarInfoModel::Normal1Click, &TVarInfoModel::Copytorowsbelow3Click);

  Grid->drawCell = [this](TCanvas& canvas, int32_t column, int32_t row, const TRect& rect, bool) {
    DrawCell(canvas, column, row, rect);
  };
  Grid->drawOverlay = [this](TCanvas& canvas) { DrawOverlay(canvas); };
  Grid->getEditText = [this](int32_t column, int32_t row) { return Dlg.GridGetEditText(column - 1, row - 1); };
  Grid->setEditText = [this](int32_t column, int32_t row, const std::string& text) {
    Dlg.GridSetEditText(column - 1, row - 1, text);
    // Read again after each edit, since the model's flag may differ once the new text is in.
    ShowArrayElmtsCB->setEnabled(Dlg.ShowArraysEnabled);
    Grid->viewport()->update();
  };
  Grid->mouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    const TGridCell cell = GridModel.MouseCell(x, y);
    if (cell.Row == 0) {
      Grid->CloseEditor();
      return;
    }
    int32_t row = cell.Row - 1;
    // Below the last row drawn (the grid's empty band) only beeps.
    if (cell.Row < 0 && y > GridModel.HeaderHeight) row = -1;
    PressCell(button == Qt::RightButton, cell.Column - 1, row, x, y);
  };
  Grid->mouseMove = [this](int x, int y, bool leftHeld) {
    // Kept even when no drag is on, because the scroll timer needs the last position while the
    // mouse is held still outside the rows and sends no moves.
    lastX_ = x;
    lastY_ = y;
    if (!Dlg.Dragging || !leftHeld) return;
    // The height is forced into the rows so that a pointer outside still finds the nearest one,
    // while the raw y tells DragMove that it is above or below. With a heading of 21 and a
    // viewport of 300, y = 350 looks up 299 and y = 5 looks up 22.
    const TGridCell cell = GridModel.MouseCell(x, std::clamp(y, GridModel.HeaderHeight + 1, Grid->viewport()->height() - 1));
    if (Dlg.DragMove(cell.Row - 1, y < GridModel.HeaderHeight, y > Grid->viewport()->height(), Platform().TickCount())) {
      // A true result from DragMove means the model's top row has to be carried over to the grid.
      GridModel.SetTopRow(Dlg.TopRow + 1);
      Grid->ModelChanged();
    }
    Grid->viewport()->update();
  };
  Grid->mouseUp = [this](Qt::MouseButton, int, int y) {
    if (Dlg.Dragging) {
      // Tells the model whether the release came in the last half row or lower: with a viewport of
      // 300 that is y above 291, as 19 / 2 is 9 in whole numbers.
      Dlg.DragRelease(y > Grid->viewport()->height() - kRowHeight / 2);
      scroll_.stop();
      Grid->setFocus();
    }
    Dlg.GridMouseUp();
    Grid->viewport()->update();
  };
  Grid->doubleClick = [this](int x, int y) {
    const TGridCell cell = GridModel.MouseCell(x, y);
    // Heading, filler rows past the last variable and other columns return false, leaving the
    // double click unhandled here.
    if (cell.Column - 1 != vcUnits || cell.Row < 1 || cell.Row > Dlg.RowCountShown) return false;
    Grid->CloseEditor();
    OpenUnitList(cell.Row - 1);
    return true;
  };
  // The model gets the first say on the keys it knows. Whatever it doesn't handle falls through to
  // plain navigation below, and false is returned for keys used by neither.
  Grid->keyDown = [this](int key, Qt::KeyboardModifiers modifiers) {
    const bool editing = Grid->EditorOpen();
    TVarInfoModel::TGridKey k;
    bool known = true;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (key == Qt::Key_Tab) k = TVarInfoModel::gkTab;
    else if (key == Qt::Key_Right) k = TVarInfoModel::gkRight;
    else if (key == Qt::Key_Left) k = TVarInfoModel::gkLeft;
    else if (key == Qt::Key_F2) k = TVarInfoModel::gkF2;
    else if (key == Qt::Key_Escape) k = TVarInfoModel::gkEscape;
    else if (ctrl && key == Qt::Key_C) k = TVarInfoModel::gkCopy;
    else if (ctrl && key == Qt::Key_V) k = TVarInfoModel::gkPaste;
    else known = false;
    if (known) {
      const int32_t column = Dlg.CurrentCol;
      const TVarInfoModel::TKeyResult r = Dlg.GridKeyDown(k, editing);
      if (r.Handled) {
        // The model has already moved its column. The old one is put back so that MoveTo can apply
        // its checks and close the editor while the current cell is still the one being left.
        if (Dlg.CurrentCol != column) {
          const int32_t to = Dlg.CurrentCol;
          Dlg.CurrentCol = column;
          MoveTo(to, Dlg.CurrentRow);
        } else if (r.Pasted) {
          // Closed and reopened so the editor starts from the model's text after the paste.
          Grid->CloseEditor();
          Grid->OpenEditor(QtFromWin1252(Dlg.GridGetEditText(Dlg.CurrentCol, Dlg.CurrentRow)), false);
        } else if (r.ToggleEditing) {
          if (editing) Grid->CloseEditor();
          else Grid->OpenEditor(QtFromWin1252(Dlg.GridGetEditText(Dlg.CurrentCol, Dlg.CurrentRow)), false);
        }
        Grid->viewport()->update();
        return true;
      }
    }
    switch (key) {
      // Row steps need no limit here because MoveTo clamps them, so Up on the first row stays
      // there.
      case Qt::Key_Up: MoveTo(Dlg.CurrentCol, Dlg.CurrentRow - 1); return true;
      case Qt::Key_Down:
      case Qt::Key_Return:
      case Qt::Key_Enter: MoveTo(Dlg.CurrentCol, Dlg.CurrentRow + 1); return true;
      case Qt::Key_PageUp: MoveTo(Dlg.CurrentCol, Dlg.CurrentRow - Dlg.VisibleRows); return true;
      case Qt::Key_PageDown: MoveTo(Dlg.CurrentCol, Dlg.CurrentRow + Dlg.VisibleRows); return true;
      case Qt::Key_Right:
      case Qt::Key_Tab:
      case Qt::Key_Left: {
        // During editing the horizontal keys are left unhandled here, and so don't change the
        // cell.
        if (editing) return false;
        const int32_t step = key == Qt::Key_Left ? -1 : 1;
        // Steps over columns the model refuses for this row and stops at the first one allowed. If
        // none is left before the edge, the current cell stays.
        for (int32_t c = Dlg.CurrentCol + step; c >= 0 && c < kVarInfoColumns; c += step) {
          if (!Dlg.GridSelectCell(c, Dlg.CurrentRow)) continue;
          MoveTo(c, Dlg.CurrentRow);
          break;
        }
        return true;
      }
      default: return false;
    }
  };
  // Lets eventFilter see the grid's own resize events.
  Grid->installEventFilter(this);
  scroll_.setInterval(50);
  // Keeps a drag scrolling while the pointer rests above or below the rows. No row lies under it
  // then, so -1 is passed and the two flags give the direction.
  connect(&scroll_, &QTimer::timeout, this, [this] {
    if (!Dlg.Dragging) return;
    const bool above = lastY_ < GridModel.HeaderHeight, below = lastY_ > Grid->viewport()->height();
    if ((above || below) && Dlg.DragMove(-1, above, below, Platform().TickCount())) {
      GridModel.SetTopRow(Dlg.TopRow + 1);
      Grid->ModelChanged();
    }
  });

  connect(BlocksBox, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Adding the first item to an empty combo box selects it and emits this signal. Without the
    // flag, filling the list would switch the model to block 0 before the real selection is set.
    if (building_ || index < 0) return;
    // The editor goes first, while the rows it belongs to are still shown. The two check boxes
    // below keep the same order.
    Grid->CloseEditor();
    Dlg.BlocksBoxChange(index);
    SetSize();
  });
  // The clicked signal comes from the user only. SetSize calls setChecked, which would emit
  // toggled and lead straight back here.
  connect(ShowArrayElmtsCB, &QCheckBox::clicked, this, [this](bool checked) {
    Grid->CloseEditor();
    Dlg.ShowArrayElmtsCBClick(checked);
    SetSize();
  });
  connect(ShowStringVarsCB, &QCheckBox::clicked, this, [this](bool checked) {
    Grid->CloseEditor();
    Dlg.ShowStringVarsCBClick(checked);
    SetSize();
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(PrintBtn, &QPushButton::clicked, this, [this] { PrintClick(); });
  connect(UpdateBtn, &QPushButton::clicked, this, [this] {
    Dlg.UpdateBtnClick();
    Grid->viewport()->update();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  connect(OpenVarInfoFile, &QPushButton::clicked, this, [this] { OpenClick(); });
  connect(SaveVarInfoFile, &QPushButton::clicked, this, [this] { SaveClick(); });

  // The model is opened with the equation editor's selection, so that selection has to be intact
  // at this point.
  const TEquationsEditor& editor = EquationsEditor();
  Dlg.Open(opening, editor.SelStart(), editor.SelText());
  setWindowTitle(QtFromWin1252(Dlg.Caption));
  building_ = true;
  for (const TVarInfoModel::TEntry& e : Dlg.Entries) BlocksBox->addItem(QtFromWin1252(e.Caption));
  BlocksBox->setCurrentIndex(Dlg.Selected);
  BlocksBox->setVisible(Dlg.BlocksBoxVisible);
  building_ = false;
  ShowArrayElmtsCB->setVisible(Dlg.CheckBoxesShown);
  ShowStringVarsCB->setVisible(Dlg.CheckBoxesShown);
  OpenVarInfoFile->setVisible(Dlg.FileButtonsShown);
  SaveVarInfoFile->setVisible(Dlg.FileButtonsShown);
  const int screenWidth = screen() ? screen()->availableGeometry().width() : 1280;
  // A remembered size of zero or less means none is stored, and the model's width and a height of
  // 420 are used. Only the width is limited to the screen: a stored 1500 on a 1280 screen opens at
  // 1280.
  resize(std::min(VarInfoWidth > 0 ? VarInfoWidth : Dlg.Width, screenWidth), VarInfoHeight > 0 ? VarInfoHeight : 420);
  SetSize();
}

// Ends the state set at the start of the constructor, whichever way the window was closed.
TVarInfoForm::~TVarInfoForm() { DialogShowing = false; }

// Refits everything that depends on the model's shown rows or the window's size. It runs after a
// change of block or filter as well as on show and resize, so it must give the same result when
// repeated.
void TVarInfoForm::SetSize() {
  const bool main = Dlg.MainShown();
  // resizeEvent stores the new width in the model before calling here, so this first test is false
  // on that path and doesn't start another resize. The second branch widens the window to the
  // least width the main view needs.
  if (width() != Dlg.Width && !Dlg.KeyColumnsShown()) resize(Dlg.NarrowWidth, height());
  else if (main && width() < Dlg.WideWidth) resize(Dlg.WideWidth, height());
  setMinimumWidth(Dlg.NarrowWidth);
  // Without the main view both limits are NarrowWidth, so only the height can be changed.
  setMaximumWidth(main ? QWIDGETSIZE_MAX : Dlg.NarrowWidth);
  GridModel.SetColumnWidth(0, 0);
  int32_t used = 0;
  for (int32_t c = 0; c < kVarInfoColumns - 1; ++c) {
    int32_t w = kColumnWidths[c];
    if (c == vcUnits && screen() && screen()->availableGeometry().width() < 660) w = 120;
    // The widths assumed a smaller face: a heading keeps room for itself.
    w = std::max(w, QFontMetrics(Grid->font()).horizontalAdvance(QString::fromLatin1(kColumnLabels[c])) + 6);
    GridModel.SetColumnWidth(c + 1, w);
    used += w + TDrawGrid::kLineWidth;
  }
  const int32_t client = Grid->viewport()->width();
  // Whole rows only, and at least one: a viewport of 406 less the heading of 21 leaves 385, and
  // 385 / 19 gives 20.
  const int32_t visible = std::max(1, (Grid->viewport()->height() - GridModel.HeaderHeight) / kRowHeight);
  Dlg.VisibleRows = visible;
  // The last column takes what is left, but never under 16: with 800 available and 700 used it
  // gets 98.
  GridModel.SetColumnWidth(kVarInfoColumns, std::max(16, client - used - 2));
  // Short lists are filled up with blank rows, plus one for the heading. Five variables with room
  // for 20 give 21 grid rows, and 30 variables give 31. Code that acts on a row must therefore
  // test RowCountShown, not the grid's count.
  GridModel.SetRowCount(std::max(Dlg.RowCountShown, visible) + 1);
  GridModel.SetLeftCol(1);
  Grid->setVerticalScrollBarPolicy(Dlg.RowCountShown > visible ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  ShowArrayElmtsCB->setEnabled(Dlg.ShowArraysEnabled);
  ShowStringVarsCB->setEnabled(Dlg.ShowStringsEnabled);
  ShowArrayElmtsCB->setChecked(Dlg.ShowArrays);
  ShowStringVarsCB->setChecked(Dlg.ShowStrings);
  UpdateBtn->setEnabled(Dlg.UpdateEnabled);
  OpenVarInfoFile->setEnabled(Dlg.FileButtonsEnabled);
  SaveVarInfoFile->setEnabled(Dlg.FileButtonsEnabled);
  Sync();
}

// Pushes the model's current cell and scroll position into the grid. Call it after changing either
// in Dlg, or the grid keeps showing the old place.
void TVarInfoForm::Sync() {
  GridModel.SelectCell(Dlg.CurrentCol + 1, Dlg.CurrentRow + 1, false);
  GridModel.SetTopRow(Dlg.TopRow + 1);
  GridModel.ShowCell(Dlg.CurrentCol + 1, Dlg.CurrentRow + 1);
  // ShowCell may have scrolled to bring the cell into view, so the top row is read back. Otherwise
  // the model and the grid would disagree on the next drag or scroll.
  Dlg.TopRow = GridModel.TopRow() - 1;
  Grid->ModelChanged();
}

bool TVarInfoForm::eventFilter(QObject* watched, QEvent* event) {
  // The columns follow the grid's own size, which the layout sets after the window's.
  if (watched == Grid && event->type() == QEvent::Resize && !sizing_) {
    // SetSize changes the scroll bar and window size, which can resize the grid again; the flag
    // stops that from nesting.
    sizing_ = true;
    SetSize();
    sizing_ = false;
  }
  return TDlgForm::eventFilter(watched, event);
}

void TVarInfoForm::showEvent(QShowEvent* event) {
  TDlgForm::showEvent(event);
  SetSize();
}

void TVarInfoForm::resizeEvent(QResizeEvent* event) {
  TDlgForm::resizeEvent(event);
  // Must come before SetSize, which compares the window's width with this value.
  Dlg.Width = width();
  // Grid is null until the constructor has created it.
  if (Grid) SetSize();
}

// Every keyboard move and plain left click ends here. It may refuse the move, so callers can't
// assume the cell changed.
void TVarInfoForm::MoveTo(int32_t column, int32_t row) {
  // With 12 rows a request for row 15 becomes 11, and with no rows the result is 0.
  row = std::clamp(row, 0, std::max(0, Dlg.RowCountShown - 1));
  // While another cell holds a rejected entry, the move isn't made here. The model is told of the
  // click and settles the current cell itself, and Sync shows its choice.
  if (Dlg.BadCellPending() && !(column == Dlg.BadCellCol && row == Dlg.BadCellRow)) {
    Grid->CloseEditor();
    Dlg.GridClick(column, row);
    Sync();
    return;
  }
  if (!Dlg.GridSelectCell(column, row)) {
    // Up and down keep to a column the new row allows.
    if (column == Dlg.CurrentCol && Dlg.GridSelectCell(vcVariable, row)) column = vcVariable;
    else return;
  }
  // Closed before the position changes, so that the text goes to the cell it was typed in.
  Grid->CloseEditor();
  Dlg.CurrentCol = column;
  Dlg.CurrentRow = row;
  Sync();
}

void TVarInfoForm::PressCell(bool right, int32_t column, int32_t row, int x, int y) {
  bool onHandle = false;
  if (row >= 0 && column >= 0) {
    const TDrawGrid::TCellRect r = GridModel.CellRect(column + 1, row + 1);
    // The sensitive corner is slightly larger than the 5 by 6 square DrawCell paints. For a cell
    // ending at (200, 60) it covers x from 194 to 200 and y from 53 to 60.
    onHandle = x >= r.Right - 6 && x <= r.Right && y >= r.Bottom - 7 && y <= r.Bottom;
  }
  // Read before GridMouseDown, since handling the press may clear or move the bad cell.
  const bool pending = Dlg.BadCellPending();
  const TVarInfoModel::TPressAction action = Dlg.GridMouseDown(right, column, row, onHandle);
  switch (action) {
    case TVarInfoModel::paBeep: ThrottledBeep(); return;
    case TVarInfoModel::paStyleMenu: Popup(StyleMenu, column, row); return;
    case TVarInfoModel::paDigitMenu: Popup(DigitMenu, column, row); return;
    case TVarInfoModel::paShowMenu: Popup(ShowMenu, column, row); return;
    case TVarInfoModel::paUnitList: OpenUnitList(row); return;
    case TVarInfoModel::paDrag:
      Grid->CloseEditor();
      Dlg.DragBegin(column, row);
      // Runs until mouseUp stops it at the end of the drag.
      scroll_.start();
      return;
    case TVarInfoModel::paRedraw:
      if (pending) Grid->CloseEditor();
      Sync();
      Grid->viewport()->update();
      return;
    case TVarInfoModel::paNone:
      // A right press or one outside the rows leaves the current cell where it is.
      if (!right && row >= 0) MoveTo(column, row);
      Grid->viewport()->update();
      return;
  }
}

void TVarInfoForm::Popup(QMenu* menu, int32_t column, int32_t row) {
  int32_t checked = 0;
  if (menu == StyleMenu) checked = Dlg.CheckedStyleTag();
  else if (menu == DigitMenu) checked = Dlg.CheckedDigit();
  else checked = Dlg.CheckedHighlight();
  // Checkable items flip their own tick when clicked, so all ticks are set afresh from the model
  // on each opening and at most the matching one stays on.
  for (QAction* a : menu->actions())
    if (a->isCheckable()) a->setChecked(a->data().toInt() == checked);
  // Sync may scroll the grid, so it comes before the cell's rectangle is taken to place the menu.
  Sync();
  const TDrawGrid::TCellRect r = GridModel.CellRect(column + 1, row + 1);
  menu->popup(Grid->viewport()->mapToGlobal(QPoint(r.Left, r.Top)));
}

void TVarInfoForm::OpenUnitList(int32_t row) {
  const bool editing = GridModel.Editing;
  // Cell editing is switched off while the list is up, and the earlier setting is restored
  // afterwards.
  GridModel.Editing = false;
  Grid->CloseEditor();
  int x = frameGeometry().right();
  const int y = frameGeometry().top() - 36;
  const int screenWidth = screen() ? screen()->availableGeometry().width() : 1280;
  constexpr int kListWidth = 360;
  // The list opens at the window's right edge, or moves back over the window if it would leave the
  // screen. With the edge at 1000, a screen of 1280 and a Units column of 140, 1000 + 360 is too
  // far, so x becomes 1000 - 510 = 490.
  if (x + kListWidth > screenWidth) x -= kListWidth + GridModel.ColumnWidth(vcUnits + 1) + 10;
  std::string chosen;
  if (RunSelUnitsDialog(this, x, y, chosen)) Dlg.SetRowUnits(row, chosen);
  GridModel.Editing = editing;
  Grid->viewport()->update();
}

TFontDescription TVarInfoForm::CellFont() const {
  const QFontInfo info(Grid->font());
  TFontDescription f;
  f.Face = Win1252FromQt(info.family());
  // A negative height follows the Windows font convention: the size of the characters in pixels,
  // without the line's extra leading.
  f.Height = -info.pixelSize();
  return f;
}

void TVarInfoForm::DrawCell(TCanvas& canvas, int32_t column, int32_t row, const TRect& rect) {
  const int32_t c = column - 1, r = row - 1;
  TFontDescription f = CellFont();
  // Grid column 0 is the hidden one and has no model column.
  if (c < 0) return;
  if (row == 0) {
    if (c == vcKey && !Dlg.KeyColumnsShown()) return;
    if ((c == vcKey || c == vcComment) && !Dlg.MainShown()) return;
    const std::string text = c == vcGuess ? Dlg.GuessLabel : kColumnLabels[c];
    canvas.SetFont(f, kBlack);
    // Centred, but never closer than 2 to the left edge: a 40 wide text in a 94 wide cell starts
    // at 27, and one too wide starts at 2.
    canvas.TextOut(rect.Left + std::max(2, (rect.Right - rect.Left - canvas.TextWidth(text)) / 2), rect.Top + 3, text);
    return;
  }
  const TVarInfoCellStyle s = Dlg.CellStyle(c, r);
  const std::string text = Dlg.CellText(c, r);
  // Filler rows get no frame, and neither does any cell during a drag, when DrawOverlay frames the
  // whole range.
  const bool focused = Grid->hasFocus() && Dlg.CurrentCol == c && Dlg.CurrentRow == r && ShowsHandle(c) &&
                       r < Dlg.RowCountShown && !Dlg.Dragging;
  f.Italic = s.Italic;
  f.Weight = s.Bold ? 700 : 400;
  f.Underline = s.Underline;
  // Silver wins when a style is both silver and grey.
  canvas.SetFont(f, s.Silver ? kSilver : s.Grey ? kGrey : kBlack);
  const int32_t w = canvas.TextWidth(text);
  int32_t x = rect.Left + 3;
  if (s.Align == TVarInfoCellStyle::Center) x = rect.Left + std::max(2, (rect.Right - rect.Left - w) / 2);
  // The gap of 8 keeps right-aligned text clear of the corner square, which takes the last 5
  // pixels. A 30 wide text in a 94 wide cell starts at 56.
  if (s.Align == TVarInfoCellStyle::Right) x = std::max(rect.Left + 2, rect.Right - 8 - w);
  canvas.TextOut(x, rect.Top + 2, text);
  if (focused) {
    canvas.SetSolidBrush(kBlack);
    canvas.FrameRect({rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1});
    canvas.FillRect({rect.Right - 5, rect.Bottom - 6, rect.Right, rect.Bottom});
  }
}

// Paints what spans several cells: the shared heading and, during a drag, the frame around the
// rows covered so far.
void TVarInfoForm::DrawOverlay(TCanvas& canvas) {
  // "Display" stands over its three narrow columns.
  const TDrawGrid::TCellRect left = GridModel.CellRect(vcFormat + 1, 0);
  const TDrawGrid::TCellRect right = GridModel.CellRect(vcHighlight + 1, 0);
  canvas.SetSolidBrush(kFace);
  canvas.FillRect({left.Left, left.Top, right.Right, right.Bottom});
  canvas.SetFont(CellFont(), kBlack);
  const std::string display = "Display";
  canvas.TextOut(left.Left + std::max(0, (right.Right - left.Left - canvas.TextWidth(display)) / 2), left.Top + 3, display);
  if (!Dlg.Dragging || Dlg.DragTarget < 0) return;
  // A drag may go up as well as down, so start and target are put in order: from 7 to 3 gives 3 to
  // 7.
  const int32_t first = std::min(Dlg.DragStart, Dlg.DragTarget), last = std::max(Dlg.DragStart, Dlg.DragTarget);
  const TDrawGrid::TVisibleRange v = GridModel.Visible();
  // Converts to grid rows and cuts the range to those on screen. Model rows 3 to 7 are grid rows 4
  // to 8, and with 6 to 20 visible the frame covers 6 to 8. An empty result means the whole range
  // is scrolled away.
  const int32_t top = std::max(first + 1, v.FirstRow), bottom = std::min(last + 1, v.LastRow);
  if (top > bottom) {
    ThrottledBeep();
    return;
  }
  const TDrawGrid::TCellRect a = GridModel.CellRect(Dlg.DragColumn + 1, top);
  const TDrawGrid::TCellRect b = GridModel.CellRect(Dlg.DragColumn + 1, bottom);
  canvas.SetSolidBrush(kBlack);
  canvas.FrameRect({a.Left - 1, a.Top - 1, b.Right + 2, b.Bottom + 2});
}

void TVarInfoForm::OKClick() {
  // Brings the editing to an end before the model checks the entries. If the model refuses, the
  // window stays open and Sync shows the cell it has made current.
  Grid->CloseEditor();
  if (!Dlg.OKBtnClick()) {
    Sync();
    return;
  }
  // The size is remembered on OK and after printing, but not on Cancel, and the constructor uses
  // it for the next opening.
  VarInfoHeight = height();
  VarInfoWidth = width();
  // The link and the child window list can both be unset, so each is tested before use.
  if (!Dlg.BoundsOnly && CompileDriverLinks.fillArraysTable && ChildWindows() && ChildWindows()->Exists(cwArrays))
    CompileDriverLinks.fillArraysTable(false);
  if (!Dlg.BoundsOnly && Dlg.EntryChildWindow > 0 && Dlg.EntryChildWindow != cwArrays && ChildWindows() &&
      ChildWindows()->Exists(Dlg.EntryChildWindow))
    ChildWindows()->ShowAndFocus(Dlg.EntryChildWindow);
  accept();
}

void TVarInfoForm::PrintClick() {
  Grid->CloseEditor();
  // A device that is already set is kept; the program's printer is only the default.
  if (!CurrentPrintDevice()) SetPrintDevice(&ProgramPrinter());
  if (!Dlg.PrintBtnClick(ModelFileName)) {
    Sync();
    return;
  }
  VarInfoHeight = height();
  VarInfoWidth = width();
  // Printing closes the window with the same result as OK.
  accept();
}

void TVarInfoForm::SaveClick() {
  TFileDialogRec d;
  d.Save = true;
  d.Title = "Save Variable Information";
  d.DefaultExt = "VAR";
  d.FileName = "*.VAR";
  d.Filter = "Variable Info files (*.VAR)|*.VAR|Text files (*.TXT)|*.TXT|All files (.*)|*.*";
  d.OverwritePrompt = true;
  if (!FileDialogs().Run(d)) return;
  const size_t slash = d.FileName.rfind('/');
  // Takes the part before the last slash, so "/data/models/a.VAR" adds "/data/models". A bare file
  // name adds nothing.
  if (slash != std::string::npos) AddSearchFolder(d.FileName.substr(0, slash));
  // The namespace is needed because the button member of the same name hides the function inside
  // this class.
  if (TProgramUnitRec* unit = Dlg.ShownUnit()) ombrel::SaveVarInfoFile(d.FileName, *unit, ModelFileName);
  ClearError();
}

void TVarInfoForm::OpenClick() {
  TFileDialogRec d;
  d.Title = "Open Variable Information";
  d.DefaultExt = "VAR";
  d.Filter = "Variable Info Files (*.VAR)|*.VAR|Text Files (*.TXT)|*.TXT|All Files (*.*)|*.*";
  // Cancelling the dialog or naming a file that can't be found leaves everything as it was.
  if (!FileDialogs().Run(d) || !FileExistsOnPath(d.FileName)) return;
  const size_t slash = d.FileName.rfind('/');
  if (slash != std::string::npos) AddSearchFolder(d.FileName.substr(0, slash));
  if (Dlg.ShownUnit()) LoadVarInfoFile(d.FileName, false, false);
  ClearError();
  Grid->viewport()->update();
}

// Qt sends Escape and the window's close button here too, so the model's cancel step runs for
// those as well as for the Cancel button.
void TVarInfoForm::reject() {
  Grid->CloseEditor();
  Dlg.CancelBtnClick();
  TDlgForm::reject();
}

int32_t RunVarInfoWindow(QWidget* parent, const TVarInfoOpening& opening) {
  // The form lives on the stack, so it is destroyed on return and anything the caller needs must
  // already have left the model.
  TVarInfoForm form(opening, parent ? parent : WindowParent().data());
  return form.exec() == QDialog::Accepted ? mrOK : mrCancel;
}

void LinkVarInfoWindows(QWidget* parent) {
  WindowParent() = parent;
  // Passes no parent, so the linked one is looked up at each opening and not fixed here.
  VarInfoLinks.runWindow = [](const TVarInfoOpening& opening) { return RunVarInfoWindow(nullptr, opening); };
  VarInfoFileLinks.modelFileName = [] { return ModelFileName; };
  CompileDriverLinks.showBlockVariableInfo = ShowBlockVariableInfo;
  AnalysisFormLinks.openVariableInformation = ShowMinMaxBoundsInfo;
  EquationUnitsList = [](int x, int y, std::string& chosen) {
    return RunSelUnitsDialog(WindowParent().data(), x, y, chosen);
  };
  VarInfoLinks.formatVariable = [](int32_t variableNo, int32_t routineNo, TLocalVariableRec* local,
                                   const std::string& heading) {
    TFormatSolnDlg dialog(WindowParent().data());
    dialog.State.VariableNo = variableNo;
    dialog.State.RoutineNo = routineNo;
    // The record isn't copied here; the caller has to keep it alive until the modal dialog
    // returns.
    dialog.State.LocalVariable = local;
    dialog.State.CompactFormat = true;
    dialog.State.FormatDlgCaption = heading;
    dialog.exec();
  };
  EquationVariableInfo = EquationVariableInfoCommand;
}

}  // namespace ombrel

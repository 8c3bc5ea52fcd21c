/*
 * Shows one kind of table as an MDI child window, with a tab bar, a grid view and three context
 * menus. View passes its painting, editing, key and mouse events through callbacks to Grid, which
 * works on the table window that Grid.Window() returns. That window can be missing or vanish
 * during an action, so handlers ask for it again before using it. Changes return to the screen
 * through Refresh, which syncs the grid, rebuilds the tabs and redraws the view. Leaving or
 * closing the form first registers the cell being typed.
 */
#include "tables/forms/TableForm.h"

#include "core/MainCommands.h"
#include "tables/TablePrint.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <array>

#include "core/DisplayFonts.h"
#include "core/ProgramState.h"
#include "platform/PlatformServices.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtDrawGrid.h"
#include "platform/qt/QtText.h"
#include "tables/AlterValuesColumnDialog.h"
#include "tables/TabInfoDialog.h"
#include "tables/TableClipboard.h"
#include "tables/TableEditing.h"
#include "tables/TableHeaders.h"
#include "tables/TableSizing.h"
#include "tables/forms/TableDialogs.h"

namespace ombrel {

namespace {

// Follows the same rule as ColourOf in the tab information dialog, so a tab and its swatch there
// agree; change both together.
QColor TabColour(int32_t colour, const QPalette& palette) {
  // A system colour (high bit set) stands for the button face.
  if (static_cast<uint32_t>(colour) & 0x80000000u) return palette.color(QPalette::Button);
  return QtColorOf(static_cast<TColorValue>(colour));
}

// Keys outside this list become Other, which the key handler reports as not handled.
TGridKey GridKeyOf(int key) {
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return TGridKey::Enter;
    case Qt::Key_Delete: return TGridKey::Delete;
    case Qt::Key_Shift: return TGridKey::Shift;
    case Qt::Key_Home: return TGridKey::Home;
    case Qt::Key_End: return TGridKey::End;
    case Qt::Key_Up: return TGridKey::Up;
    case Qt::Key_Down: return TGridKey::Down;
    case Qt::Key_Left: return TGridKey::Left;
    case Qt::Key_Right: return TGridKey::Right;
    case Qt::Key_PageUp: return TGridKey::PageUp;
    case Qt::Key_PageDown: return TGridKey::PageDown;
    case Qt::Key_Tab: return TGridKey::Tab;
    default: return TGridKey::Other;
  }
}

// Read when a menu item fires, because the action's signal carries no modifier state.
bool ShiftHeld() { return QApplication::keyboardModifiers() & Qt::ShiftModifier; }

}  // namespace

TTableTabBar::TTableTabBar(int32_t kind, QWidget* parent) : QTabBar(parent), kind_(kind) {
  setDrawBase(false);
  setExpanding(false);
}

// Draws the tabs entirely by itself, taking the fill colour from the table records at each paint,
// so a changed record needs just a repaint.
void TTableTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const TTableWindow* w = TableWindow(kind_);
  for (int i = 0; i < count(); ++i) {
    // Tabs that are not current start 2 pixels lower, which makes the current one stand out. The
    // right and bottom edges give up a pixel because drawRect outlines one pixel beyond the
    // rectangle's size.
    const QRect r = tabRect(i).adjusted(0, i == currentIndex() ? 0 : 2, -1, -1);
    // Tabs count from 0 and tables from 1. Without a window or record the tab gets the button
    // colour.
    const TTableRec* record = w ? w->TableNumber(i + 1) : nullptr;
    p.fillRect(r, record ? TabColour(record->TabColour, palette()) : palette().color(QPalette::Button));
    p.setPen(i == currentIndex() ? Qt::black : QColor(128, 128, 128));
    p.drawRect(r);
    p.setPen(Qt::black);
    const QFontMetrics m(font());
    // Centres the caption: an 80 pixel tab leaves r 79 wide, so a 40 pixel text starts (79 - 40) /
    // 2 = 19 pixels in.
    p.drawText(r.left() + (r.width() - m.horizontalAdvance(tabText(i))) / 2, r.top() + 4 + m.ascent(), tabText(i));
  }
}

TTableForm::TTableForm(int32_t kind, QWidget* parent)
    : TGForm(TableKindToWindowKind(kind), parent), Kind(kind), Grid(kind) {
  setWindowTitle(QString::fromStdString(GetTableKindName(kind)));
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  TabControl1 = new TTableTabBar(kind, content);
  layout->addWidget(TabControl1);
  View = new TQtDrawGrid(Grid.Grid, content);
  layout->addWidget(View, 1);
  setWidget(content);
  // An Integral table's bar starts hidden too; UpdateTabs shows it once there are runs.
  TabControl1->setVisible(kind == tkParametric || kind == tkLookup);
  connect(TabControl1, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
  TabControl1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(TabControl1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const int index = TabControl1->tabAt(at);
    if (index < 0) return;
    TableTabInformation(Grid, index, RunTabInfoForm);
    // The last table deleted takes the window, which goes after this event.
    if (Grid.Window()) Refresh();
  });
  BuildMenus();
  // Hands out a pointer to a member of this form, so the destructor has to withdraw it.
  RegisterTableGrid(kind, &Grid);

  SetFont();
  View->drawCell = [this](TCanvas& canvas, int32_t c, int32_t r, const TRect& rect, bool selected) {
    Grid.DrawCell(canvas, c, r, rect, selected);
  };
  View->getEditText = [this](int32_t c, int32_t r) { return Grid.GridGetEditText(c, r); };
  View->setEditText = [this](int32_t c, int32_t r, const std::string& text) { Grid.GridSetEditText(c, r, text); };
  View->keyDown = [this](int key, Qt::KeyboardModifiers m) {
    const TGridKey k = GridKeyOf(key);
    if (k == TGridKey::Other) return false;
    // Taken before the grid handles the key, so that the decision to close rests on the state at
    // the key press.
    const bool wasOpen = View->EditorOpen();
    Grid.KeyDown(k, m & Qt::ControlModifier, m & Qt::ShiftModifier);
    // Shift alone leaves the editor open, since it is pressed in the middle of typing capitals.
    if (wasOpen && k != TGridKey::Shift) View->CloseEditor();
    View->ModelChanged();
    return true;
  };
  View->keyUp = [this](int key) {
    if (GridKeyOf(key) == TGridKey::Shift) Grid.KeyUp(TGridKey::Shift);
    View->ModelChanged();
  };
  View->mouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) {
    View->CloseEditor();
    Grid.ActivatedTick = ActivatedTick;
    // Buttons other than the right one, the middle one included, count as left.
    Grid.MouseDown(b == Qt::RightButton ? TGridButton::Right : TGridButton::Left, m & Qt::ShiftModifier, x, y,
                   Platform().TickCount());
    // The click may have run a command that removed the window, so it is looked up again before
    // redrawing.
    if (Grid.Window()) View->ModelChanged();
  };
  View->mouseMove = [this](int x, int y, bool) {
    Grid.MouseMove(x, y);
    View->setToolTip(QString::fromStdString(Grid.Hint));
    // A plain hover only updates the tool tip; the grid is redrawn just while a button is held.
    if (Grid.MouseHeld) View->ModelChanged();
  };
  View->mouseUp = [this](Qt::MouseButton b, int x, int y) {
    Grid.MouseUp(b == Qt::RightButton ? TGridButton::Right : TGridButton::Left, x, y);
  };
  View->contextMenu = [this](int x, int y) { ContextMenu(x, y); };
  View->focusChanged = [this](bool focused) { Grid.GridFocused = focused; };
  // Leaving the window commits the typed cell; a text that does not convert
  // brings the window back with the cell selected.
  connect(this, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
    // Goes on only for the change from active to inactive; other state changes, such as maximizing
    // an active window, end here.
    if (!(before & Qt::WindowActive) || (now & Qt::WindowActive)) return;
    TTableWindow* w = Grid.Window();
    if (!w) return;
    // True means that no unconverted text is left in the cell, so the other views can be refreshed
    // and the user may go.
    if (w->RegisterEdit()) {
      w->MultipleTableRefresh();
      return;
    }
    // Waits for the event loop, because the window change is still under way inside this signal.
    // With this as context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, [this] {
      if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
      Grid.Sync();
      View->ModelChanged();
      View->setFocus();
      View->OpenEditor(QtFromWin1252(Grid.GridGetEditText(Grid.Grid.Current.Column, Grid.Grid.Current.Row)), true);
    });
  });
  resize(640, 400);
  // Runs after the constructor has returned and the event loop is reached, so the first Refresh
  // meets a complete form.
  QTimer::singleShot(0, this, [this] { Refresh(); });
}

TTableForm::~TTableForm() {
  // Withdraws the grid only if it is still the registered one; a newer form of the same kind may
  // have put its own there, and that entry must stay.
  if (TableGridOf(Kind) == &Grid) RegisterTableGrid(Kind, nullptr);
}

// Creates the menus for cells, rows and columns once. The actions are kept in members because
// ContextMenu sets their captions and enabled states each time before showing them.
void TTableForm::BuildMenus() {
  PopupMenu1 = new QMenu(this);
  cut1_ = PopupMenu1->addAction("Cut", this, [this] { CutToClip(Grid, ShiftHeld()); });
  copy1_ = PopupMenu1->addAction("Copy", this, [this] { CopytoClip(Grid, ShiftHeld()); });
  paste1_ = PopupMenu1->addAction("Paste", this, [this] { PasteTable(Grid); });
  PopupMenu1->addSeparator();
  alterValues1_ = PopupMenu1->addAction("Alter Values", this, [this] { AlterValues1Click(Grid); });
  PopupMenu1->addSeparator();
  printSelection1_ = PopupMenu1->addAction("Print Selection", this, [this] {
    // The print link is a pointer that may be unset, so it is tested here as well as in
    // ContextMenu.
    if (TTableWindow* w = Grid.Window(); w && TablePrintSelectionLink) TablePrintSelectionLink(*w);
  });

  PopupMenu2 = new QMenu(this);
  setBorder1_ = PopupMenu2->addAction("Add Border", this, [this] { SetBorder(Grid); });
  backgroundColor1_ = PopupMenu2->addMenu("Background Color");
  // Passes -1 for no colour; the items below pass 0 to 7, the index of their colour in
  // TableBackgroundColors.
  backgroundColor1_->addAction("None", this, [this] { SetRowColour(Grid, -1); });
  static const std::array<const char*, 8> kCaptions = {"White", "Aqua", "Gray", "Yellow", "", "", "", "Lime"};
  for (int32_t tag = 0; tag < 8; ++tag) {
    // The items show their colour; their captions are not drawn.
    QPixmap swatch(48, 14);
    swatch.fill(QtColorOf(TableBackgroundColors[static_cast<size_t>(tag)]));
    // tag is captured by value, since the loop variable is gone by the time the item is clicked.
    QAction* item = backgroundColor1_->addAction(QIcon(swatch), "", this, [this, tag] { SetRowColour(Grid, tag); });
    item->setToolTip(kCaptions[static_cast<size_t>(tag)]);
  }
  PopupMenu2->addSeparator();
  insertRowAbove1_ = PopupMenu2->addAction("Insert Row Above", this, [this] { InsertRowsAbove(Grid); });
  insertRow2_ = PopupMenu2->addAction("Insert Row Below", this, [this] { InsertRowsBelow(Grid); });
  deleteRows1_ = PopupMenu2->addAction("Delete Row(s)", this, [this] { DeleteRows(Grid); });

  PopupMenu3 = new QMenu(this);
  alterValues2_ = PopupMenu3->addAction("Alter Values", this, [this] { AlterValues1Click(Grid); });
  properties2_ = PopupMenu3->addAction("Properties", this, [this] {
    // Must precede doFormat, which receives no column as an argument.
    Grid.FormatColumn = Grid.ClickedColumn;
    Grid.doFormat();
  });
  sort1_ = PopupMenu3->addAction("Sort", this, [this] {
    TSortFields fields = DefaultSortFields(Grid);
    // The dialog edits a copy of the defaults, and the table is sorted only after OK.
    if (RunSortDialog(this, SortCaption(Grid), fields)) SortTable(Grid, fields);
  });
  PopupMenu3->addSeparator();
  insertLeft_ = PopupMenu3->addAction("Insert Column to the Left", this, [this] { InsertColumnAt(false); });
  insertRight_ = PopupMenu3->addAction("Insert Column to the Right", this, [this] { InsertColumnAt(true); });
  deleteColumn1_ = PopupMenu3->addAction("Delete column", this, [this] { DeleteClickedColumn(Grid); });
}

// Lets the grid decide from the position which menu applies and what is enabled, copies that state
// to the actions and then shows the menu.
void TTableForm::ContextMenu(int x, int y) {
  // A right click can land on a window that is not active, so it is activated before the grid
  // looks at the position.
  if (ActiveChildWindow != Tag()) {
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
  }
  // The editor belongs to the view, so the grid has to be told its state before it works out the
  // menu.
  Grid.EditorOpen = View->EditorOpen();
  const TGridMenuState m = GridContextPopup(Grid, x, y);
  View->ModelChanged();
  // QMenu::exec expects screen coordinates, while x and y are relative to the viewport.
  const QPoint at = View->viewport()->mapToGlobal(QPoint(x, y));
  switch (m.Menu) {
    case TGridMenu::Cells:
      cut1_->setEnabled(m.CutEnabled);
      copy1_->setEnabled(m.CopyEnabled);
      paste1_->setEnabled(m.PasteEnabled);
      // Their dialogs come with later windows.
      alterValues1_->setEnabled(m.AlterValuesEnabled && TableGridDialogs.alterValues);
      printSelection1_->setEnabled(m.CopyEnabled && TablePrintSelectionLink);
      PopupMenu1->exec(at);
      break;
    case TGridMenu::Rows:
      setBorder1_->setText(QString::fromStdString(m.BorderCaption));
      insertRowAbove1_->setText(QString::fromStdString(m.InsertAboveCaption));
      insertRow2_->setText(QString::fromStdString(m.InsertBelowCaption));
      for (QAction* a : {insertRowAbove1_, insertRow2_, deleteRows1_}) a->setEnabled(m.RowItemsEnabled);
      PopupMenu2->exec(at);
      break;
    case TGridMenu::Columns:
      // An item whose dialog has not been linked stays disabled even if the grid would allow it.
      alterValues2_->setEnabled(m.AlterValuesEnabled && TableGridDialogs.alterValues);
      properties2_->setEnabled(TableGridDialogs.formatColumn != nullptr);
      insertLeft_->setEnabled(Kind == tkLookup || Kind == tkParametric);
      insertRight_->setEnabled(Kind == tkLookup || Kind == tkParametric);
      PopupMenu3->exec(at);
      break;
    case TGridMenu::None: break;
  }
  // exec returns after the chosen action has run, and that action may have taken the window away.
  if (Grid.Window()) View->ModelChanged();
}

void TTableForm::InsertColumnAt(bool right) {
  if (Kind != tkParametric) {
    InsertColumn(Grid, right);
    return;
  }
  // Parametric columns are variables: Insert/Delete Vars puts them at the place.
  if (!MainCommands.insertDeleteVarsAt) return;
  const TGridRect s = Grid.Grid.Selection;
  // Both sides name the column just before the new ones: with columns 3 to 5 selected, right
  // passes 5 and left passes 2.
  MainCommands.insertDeleteVarsAt(right ? s.Right : s.Left - 1);
  if (TTableWindow* w = Grid.Window()) {
    w->MultipleTableRefresh();
    Refresh();
  }
}

// Brings the tab bar in line with the window: surplus tabs go from the end, existing ones are
// renamed and missing ones added. Kinds without captions end up with no tabs.
void TTableForm::UpdateTabs() {
  TTableWindow* w = Grid.Window();
  if (!w) return;
  // Removing, adding and selecting tabs can emit currentChanged. Without this flag TabChanged
  // would select a table in mid-update and call Refresh, which leads back here.
  updatingTabs_ = true;
  std::vector<std::string> captions;
  if (Kind == tkParametric || Kind == tkLookup) {
    for (int32_t n = 1; n <= w->TableCount(); ++n) captions.push_back(w->TableCaption(n));
  } else if (Kind == tkIntegral) {
    captions = w->RunTabs;
  }
  while (TabControl1->count() > static_cast<int>(captions.size())) TabControl1->removeTab(TabControl1->count() - 1);
  for (size_t i = 0; i < captions.size(); ++i) {
    const QString text = QtFromWin1252(captions[i]);
    // With 3 tabs and 5 captions, indices 0 to 2 are renamed and 3 and 4 are added.
    if (static_cast<int>(i) < TabControl1->count()) {
      TabControl1->setTabText(static_cast<int>(i), text);
    } else {
      TabControl1->addTab(text);
    }
  }
  if (w->TabIndex >= 0 && w->TabIndex < TabControl1->count()) TabControl1->setCurrentIndex(w->TabIndex);
  // An Integral table shows tabs only while a table solve has left its runs.
  if (Kind == tkIntegral) TabControl1->setVisible(!captions.empty());
  if (w->CurrentRecord()) TabControl1->setToolTip(QtFromWin1252(w->CurrentRecord()->Description));
  updatingTabs_ = false;
  // Colours are read from the records while painting, so a repaint is requested even if no caption
  // changed.
  TabControl1->update();
}

void TTableForm::TabChanged(int index) {
  if (updatingTabs_) return;
  TTableWindow* w = Grid.Window();
  if (!w) return;
  // The window has the last word on the switch, so its TabIndex is compared with the clicked tab
  // afterwards.
  w->SelectTab(index);
  if (w->TabIndex != index) {
    // A pending edit that does not convert keeps the old tab.
    const QSignalBlocker block(TabControl1);
    TabControl1->setCurrentIndex(w->TabIndex);
  }
  Refresh();
}

void TTableForm::Refresh() {
  TTableWindow* w = Grid.Window();
  if (!w) return;
  // The stored place is applied on the first Refresh and whenever PlaceAgain asks for it. A width
  // or height of 0 counts as nothing stored, and the form keeps its present size.
  if ((!geometryApplied_ || w->PlaceAgain) && w->Width > 0 && w->Height > 0) {
    setGeometry(w->Left, w->Top, w->Width, w->Height);
  }
  // Until this is set StoreGeometry does nothing, so the initial 640 by 400 cannot overwrite the
  // place held by the window before it has been applied.
  geometryApplied_ = true;
  w->PlaceAgain = false;
  setWindowTitle(QtFromWin1252(w->Caption));
  // The grid is synced before the view redraws, because the view draws from the grid's state.
  Grid.Sync();
  UpdateTabs();
  View->ModelChanged();
}

void TTableForm::SetFont() {
  // Comes first, since the view's font is built from the name and size held in Grid.
  SetTableFont(Grid, ScreenPixelsPerInch());
  View->setFont(QtFontOf(TableFont(Grid.FontName, Grid.FontSize)));
}

void TTableForm::FormActivate() {
  TGForm::FormActivate();
  // Copied after the base call, so that the grid gets the tick as the base class leaves it.
  Grid.ActivatedTick = ActivatedTick;
  Grid.Navigating = false;
  Grid.ShownFirstRun = RunRangeFirst;
  Grid.ShownLastRun = RunRangeLast;
  if (TTableWindow* w = Grid.Window()) {
    for (const auto& c : w->Columns()) c->WidestText = 25;
  }
  Grid.FollowSelection();
}

void TTableForm::StoreGeometry() {
  TTableWindow* w = Grid.Window();
  // Maximized and minimized sizes are not stored, which keeps the normal placement for the next
  // time.
  if (!w || !geometryApplied_ || isMaximized() || isMinimized()) return;
  w->Left = x();
  w->Top = y();
  w->Width = width();
  w->Height = height();
}

void TTableForm::moveEvent(QMoveEvent* event) {
  TGForm::moveEvent(event);
  StoreGeometry();
}

void TTableForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  // Snapping comes before storing, so the window keeps the adjusted size and not the one the user
  // dragged to.
  SnapToWholeCells();
  StoreGeometry();
}

void TTableForm::SnapToWholeCells() {
  // The size set here raises one more resize, which must not snap again.
  if (snapping_ || !Grid.Window() || !isVisible() || isMaximized() || isMinimized() || !View->isVisible()) return;
  TResizeMetrics m;
  const QStyle* s = style();
  m.CaptionHeight = s->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  m.EdgeHeight = s->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
  m.ScrollBarHeight = m.ScrollBarWidth = s->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, View);
  m.PixelsPerInch = ScreenPixelsPerInch();
  m.InTabs = TabControl1->isVisible();
  // The viewport excludes the frame and scroll bars and the view includes them, so the two heights
  // differ by what those take up.
  m.GridClientHeight = View->viewport()->height();
  m.GridHeight = View->height();
  const TResizeResult r = FormCanResize(Grid, width(), height(), m);
  // Stops when the result holds no usable size or when the form already has it, which spares a
  // needless resize.
  if (r.Width <= 0 || r.Height <= 0 || (r.Width == width() && r.Height == height())) return;
  snapping_ = true;
  resize(r.Width, r.Height);
  snapping_ = false;
}

void TTableForm::closeEvent(QCloseEvent* event) {
  // The user cannot leave a table with a cell that does not convert.
  if (TTableWindow* w = Grid.Window(); w && !w->RegisterEdit()) {
    // Ignoring the event keeps the form open. The grid is then synced and redrawn, and the return
    // skips the base class's closing work.
    event->ignore();
    Grid.Sync();
    View->ModelChanged();
    return;
  }
  // Reached only once the edit is registered, so the refreshed tables include the last typed cell.
  if (TTableWindow* w = Grid.Window()) w->MultipleTableRefresh();
  TGForm::closeEvent(event);
}

}  // namespace ombrel

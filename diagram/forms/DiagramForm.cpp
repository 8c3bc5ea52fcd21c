/*
 * Shows diagrams on screen, turns user actions into changes of the shared Diagram data, and prints
 * it. The main window is slot 0 of a table of forms; each hot area gets a child window in a later
 * slot when first asked for. A scrolled area paints texts and objects through TDiagramPainter,
 * while real controls sit on it at diagram coordinates, and SyncControls brings those in line with
 * the data. The tool bar flag in the window's record decides between edit and run mode.
 * CreateDiagramWindow comes first: it connects everything to the program's link tables and empties
 * them when the frame is destroyed.
 */
#include "diagram/forms/DiagramForm.h"

#include "core/MainCommands.h"
#include "core/WindowLinks.h"
#include "diagram/DiagramEdit.h"
#include "diagram/forms/DiagramFormEdit.h"
#include "diagram/forms/DiagramFormButtons.h"

#include <QApplication>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "compiler/DiagramInputs.h"
#include "core/CompileSummary.h"
#include "core/DisplayNames.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/StringValues.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/DiagramDropDowns.h"
#include "diagram/DiagramLayout.h"
#include "diagram/DiagramPicture.h"
#include "diagram/forms/DiagTextDlg.h"
#include "diagram/forms/MediaPlayer.h"
#include "diagram/DiagramRichText.h"
#include "diagram/DiagramSelection.h"
#include "diagram/forms/RichEdit.h"
#include "platform/PlatformServices.h"
#include "platform/qt/MdiHost.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "varinfo/VarInfoWindow.h"

namespace ombrel {

namespace {

std::vector<TDiagramForm*> forms;  // by window number; null where none was made
TMdiHost* frameOf = nullptr;

// The tools of the tool bar, by their hints; they come with their own work and show disabled.
const char* const kToolHints[] = {
    "Add text", "Add line", "Add rectangle ", "Add ellipse", "Group", "Ungroup", "Align",
    "Add file link button", "Add Calculate Button", "Add plot access button", "Show/Hide Print Button",
    "Add Help button", "Play audio-visual file", "Show/Hide Load Inputs Button", "Show/Hide Save Inputs Button",
};
// Runs in parallel with kToolHints: the constructor takes face and hint by the same index, and
// other code relies on positions 0 (text) and 12 (audio-visual).
const char* const kToolFaces[] = {"T", "/", "[]", "()", "G", "U", "A", "L", "C", "P", "Pr", "?", "AV", "Ld", "Sv"};

// Control is untyped and holds a heap QPointer made by HoldDropDown, so T must be the type stored
// there. The result is null when the item has no list, when no control was made yet, or when Qt
// has already destroyed the widget.
template <typename T>
T* ControlOf(const TDiagramTextRec& item) {
  if (!item.DropDown || !item.DropDown->Control) return nullptr;
  return static_cast<QPointer<T>*>(item.DropDown->Control.get())->data();
}

// Red is in the lowest byte: 0x0000FF gives red and 0xFF0000 gives blue.
QColor ColorOf(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

// An off-screen canvas for measuring text outside a paint event. The order of the members matters:
// painter needs image and canvas needs painter, and destruction runs backwards, so the painter
// ends before its image goes.
struct TDiagramForm::TMeasureSurface {
  QImage image{8, 8, QImage::Format_RGB32};
  QPainter painter{&image};
  TQtCanvas canvas{painter};
};

TDropDown::TDropDown(TDiagramForm& form, QWidget* parent) : QComboBox(parent), form_(form) {
  setFrame(false);
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int index) { form_.ChoiceMade(this, index); });
}

// Finds the item through its control rather than a stored index, which would go stale when items
// are added or removed. -1 means that the box belongs to no item.
int32_t TDropDown::ItemIndex() const {
  for (int32_t i = 0; i < static_cast<int32_t>(Diagram.TextItems.size()); ++i)
    if (ControlOf<TDropDown>(Diagram.TextItems[static_cast<size_t>(i)]) == this) return i;
  return -1;
}

void TDropDown::ApplyItemFont(const TDiagramTextRec& item) {
  QFont f(QtFromWin1252(FontFaceName(item.FontFace)));
  // The size is in pixels and at least 6. Style is a set of bits, 1 bold, 2 italic and 4
  // underline, so 5 is bold and underlined.
  f.setPixelSize(std::max<int>(6, item.FontSize));
  f.setBold(item.Style & 1);
  f.setItalic(item.Style & 2);
  f.setUnderline(item.Style & 4);
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::Text, ColorOf(item.TextColor));
  p.setColor(QPalette::ButtonText, ColorOf(item.TextColor));
  p.setColor(QPalette::Base, ColorOf(item.BackgroundColor));
  setPalette(p);
}

void TDropDown::focusInEvent(QFocusEvent* event) {
  const int32_t index = ItemIndex();
  // When EnterList returns true the form refills its boxes before Qt handles the event, so the
  // list is up to date when the user opens it.
  if (index >= 0) {
    TDiagramTextRec& item = Diagram.TextItems[static_cast<size_t>(index)];
    if (EnterList(item, StringsFileDate)) form_.SyncControls();
  }
  QComboBox::focusInEvent(event);
}

TDiagramArea::TDiagramArea(TDiagramForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::white);
  setPalette(p);
  setFocusPolicy(Qt::StrongFocus);
}

void TDiagramArea::paintEvent(QPaintEvent* event) {
  ++Paints;
  LastDirty = event->rect();
  QPainter painter(this);
  TQtCanvas canvas(painter);
  // QRect::right() is the last pixel inside, so 1 is added for the edge: a rectangle from 10 with
  // width 5 has right() 14 and clips at 15.
  canvas.Clip = {event->rect().left(), event->rect().top(), event->rect().right() + 1, event->rect().bottom() + 1};
  form_.PaintOn(canvas, event->rect());
  form_.PaintEditOverlay(painter);
}

TDiagramForm::TDiagramForm(int32_t number, QWidget* parent)
    : TGForm(cwDiagram, parent), number_(number), measure_(std::make_unique<TMeasureSurface>()) {
  setWindowTitle(number == 0 ? "Diagram Window" : QtFromWin1252(GetMessageText(442)));
  Scroller = new QScrollArea(this);
  Scroller->setFrameShape(QFrame::NoFrame);
  // The area keeps its own size, which PaintOn sets from the diagram's extent; a resizable widget
  // would be fitted to the viewport instead.
  Scroller->setWidgetResizable(false);
  Area = new TDiagramArea(*this, Scroller);
  Area->resize(500, 250);
  Scroller->setWidget(Area);
  Scroller->viewport()->setAutoFillBackground(true);
  QPalette white = Scroller->viewport()->palette();
  white.setColor(QPalette::Window, Qt::white);
  Scroller->viewport()->setPalette(white);
  setWidget(Scroller);
  resize(520, 290);

  theEdit = new QLineEdit(Area);
  theEdit->hide();
  theEdit->setFrame(false);
  theEdit->installEventFilter(this);
  connect(theEdit, &QLineEdit::returnPressed, this, [this] { UnloadHide(); });
  // Comes for typing only, not for setText. Just the key that makes current results out of date
  // repaints all windows, not each key after it.
  connect(theEdit, &QLineEdit::textEdited, this, [this] {
    if (Editing.Filling) return;
    const bool was = ResultsCurrent;
    ResultsCurrent = false;
    ModelSaved = false;
    if (was) InvalidateAllWindows();
    // The box grows with its text.
    const int need = theEdit->fontMetrics().horizontalAdvance(theEdit->text() + "G") + 5;
    if (theEdit->width() < need) theEdit->resize(need + 10, theEdit->height());
  });

  ToolBar = new QFrame(Area);
  ToolBar->setFrameShape(QFrame::Panel);
  ToolBar->setFrameShadow(QFrame::Raised);
  ToolBar->setAutoFillBackground(true);
  int x = 3;
  // Buttons 24 wide on a step of 25 from 3 leave x at 378 after fifteen of them; the close button
  // starts at 380 and the bar is 402 wide.
  for (size_t k = 0; k < std::size(kToolHints); ++k) {
    auto* b = new QPushButton(kToolFaces[k], ToolBar);
    b->setToolTip(kToolHints[k]);
    b->setGeometry(x, 3, 24, 22);
    b->setEnabled(false);
    b->setFocusPolicy(Qt::NoFocus);
    ToolButtons.push_back(b);
    x += 25;
  }
  // The audio-visual tool.
  ToolButtons[12]->setEnabled(true);
  connect(ToolButtons[12], &QPushButton::clicked, this, [this] {
    if (TDiagramMovies* movies = DiagramMovies()) movies->Control.MovieButtonClick(number_);
  });
  CloseToolBar = new QPushButton("x", ToolBar);
  CloseToolBar->setGeometry(x + 2, 3, 18, 22);
  CloseToolBar->setFocusPolicy(Qt::NoFocus);
  connect(CloseToolBar, &QPushButton::clicked, this, [this] { HideorShowToolBar(); });
  InstallTextTool(*this);
  ToolBar->resize(x + 24, 28);
  WireObjectTools();
  const TDiagramWindowRec& rec = Record();
  ToolBar->move(rec.ToolBar.Left, rec.ToolBar.Top);
  ToolBar->setVisible(rec.ToolBarShown && !DistributableMode);
  DrawState.WindowNumber = number;
  InstallEditor();
  InstallButtonTools();
  InstallRichBoxDrawing(*this);
  if (number == 0) RichEdPopup = new TRichEdPopup(*this);
}

// The slot is cleared only if it still holds this form: after a renumbering, the number of a
// removed form may belong to another one. The range test covers a table already emptied with the
// frame.
TDiagramForm::~TDiagramForm() {
  if (number_ >= 0 && number_ < static_cast<int32_t>(forms.size()) && forms[static_cast<size_t>(number_)] == this)
    forms[static_cast<size_t>(number_)] = nullptr;
}

TDiagramWindowRec& TDiagramForm::Record() {
  if (TDiagramWindowRec* w = DiagramWindow(number_)) return *w;
  return Diagram.Main;
}

// Run mode is the absence of the tool bar, not a flag of its own, so whatever changes ToolBarShown
// switches the mode. The cast is there because Record is not const; nothing is written.
bool TDiagramForm::RunMode() const {
  return DistributableMode || !const_cast<TDiagramForm*>(this)->Record().ToolBarShown;
}

std::string TDiagramForm::EditText() const { return Win1252FromQt(theEdit->text()); }
// isHidden asks about the edit itself; isVisible would also be false while the whole window is
// hidden, and an open edit would seem closed.
bool TDiagramForm::EditVisible() const { return !theEdit->isHidden(); }

// Fills and places the edit over an item. The rectangle is relative to the visible part while the
// edit is a child of the whole area, so the scroll position is added: left 40 with 100 scrolled
// goes to 140. With enabled false the edit is filled but this call does not show it.
void TDiagramForm::ShowEdit(const TRect& r, const std::string& text, bool enabled) {
  const TDiagramTextRec* item = Editing.Edited >= 0 && Editing.Edited < static_cast<int32_t>(Diagram.TextItems.size())
                                    ? &Diagram.TextItems[static_cast<size_t>(Editing.Edited)]
                                    : nullptr;
  if (item) {
    QFont f(QtFromWin1252(FontFaceName(item->FontFace)));
    f.setPixelSize(std::max<int>(6, item->FontSize));
    f.setBold(item->Style & 1);
    theEdit->setFont(f);
  }
  theEdit->setText(QtFromWin1252(text));
  theEdit->setGeometry(r.Left + ScrollX(), r.Top + ScrollY(), r.Right - r.Left, r.Bottom - r.Top);
  theEdit->setEnabled(enabled);
  if (enabled) {
    theEdit->show();
    theEdit->raise();
    theEdit->setFocus();
  }
}

void TDiagramForm::HideEdit() { theEdit->hide(); }

void TDiagramForm::SelectAllInEdit() {
  theEdit->show();
  theEdit->selectAll();
  theEdit->setFocus();
}

void TDiagramForm::BringToFront() {
  TGForm::Show();
  if (mdiArea()) mdiArea()->setActiveSubWindow(this);
}

void TDiagramForm::FocusWindow() { Area->setFocus(); }

void TDiagramForm::Invalidate(const TRect& r) {
  // Kept for tests; a long drag must not make it grow without end.
  if (Invalidated.size() >= 4096) Invalidated.clear();
  Invalidated.push_back({r.Left, r.Top, r.Right, r.Bottom});
  // One more pixel on each side is repainted, and normalized copes with corners given in reverse
  // order.
  Area->update(QRect(QPoint(r.Left - 1, r.Top - 1), QPoint(r.Right + 1, r.Bottom + 1)).normalized());
}

TCanvas& TDiagramForm::MeasureCanvas() { return measure_->canvas; }
int32_t TDiagramForm::ScrollX() const { return Scroller->horizontalScrollBar()->value(); }
int32_t TDiagramForm::ScrollY() const { return Scroller->verticalScrollBar()->value(); }

// Paints the diagram, then fits the area to its extent. While printing it draws nothing, because
// Print moves the bounds to page coordinates for a time and the screen would show them there.
void TDiagramForm::PaintOn(TCanvas& canvas, const QRect&) {
  if (Printing) return;
  TDiagramWindowRec& rec = Record();
  DrawState.WindowNumber = number_;
  DrawState.RunMode = RunMode();
  DrawState.Scale = 1.0L;
  DrawState.Printing = DrawState.ToPicture = DrawState.MeasureOnly = false;
  // The area scrolls as a whole: controls sit at diagram coordinates.
  DrawState.ScrollX = DrawState.ScrollY = 0;
  DrawState.ClientWidth = Scroller->viewport()->width();
  DrawState.ClientHeight = Scroller->viewport()->height();
  // The painter gives the vertical middle of the list, so half the height is taken off: y 100 with
  // a height of 22 puts the top at 89.
  DrawState.placeDropDown = [this](TDiagramTextRec& item, int32_t x, int32_t y) {
    if (TDropDown* box = ControlOf<TDropDown>(item)) {
      box->move(x, y - box->height() / 2);
      box->show();
    }
  };
  TDiagramPainter painter(canvas, rec, DrawState);
  painter.Paint();
  PlaceRichEditors(*this, !RunMode());
  // The surface covers the whole extent so that scrolling reaches every element;
  // it does not follow the viewport, whose size changes with the scroll bars.
  int32_t right = rec.Extent.Right + 10, bottom = rec.Extent.Bottom + 10;
  if (ToolBar->isVisible()) right = std::max(right, ToolBar->geometry().right() + 1), bottom = std::max(bottom, ToolBar->geometry().bottom() + 1);
  if (TDiagramMovies* movies = DiagramMovies()) movies->Follow(*this, right, bottom);
  const QSize want(std::max(right, 200), std::max(bottom, 100));
  // The resize is queued because a widget should not change size inside its own paint event. It is
  // asked for only when the size differs, so the repaint it causes does not go on forever.
  if (Area->size() != want) QMetaObject::invokeMethod(Area, [this, want] { Area->resize(want); }, Qt::QueuedConnection);
}

void TDiagramForm::FormResize() {
  PlaceNavigationButtons();
  // A box being dragged keeps the width the drag gives it.
  if (Editor && Editor->ObjectDrag) return;
  if (KeepFullWidthBoxes(number_, Scroller->viewport()->width())) Area->update();
}

// Makes a list box for each item that needs one and lacks it, then refills all of them from the
// data. Existing boxes are reused, so it can be called after every change.
void TDiagramForm::SyncControls() {
  for (TDiagramTextRec& item : Diagram.TextItems) {
    if (item.Window != number_ || !item.DropDown) continue;
    TDropDown* box = ControlOf<TDropDown>(item);
    if (!box) {
      // The area is the widget's parent, while the item's Control keeps a handle that also deletes
      // it; HoldDropDown sees to it that the box is deleted once, whichever goes first.
      box = new TDropDown(*this, Area);
      item.DropDown->Control = HoldDropDown(box);
    }
    box->Loading = true;
    box->clear();
    // With formatted strings the part from "//" on is left out: "Water//abc" shows as "Water".
    // Without "//" find returns npos and the whole string stays.
    for (const std::string& s : item.DropDown->Items)
      box->addItem(QtFromWin1252(item.FormattedStrings > 0 ? s.substr(0, s.find("//")) : s));
    box->setCurrentIndex(item.SelectedString);
    box->ApplyItemFont(item);
    item.DropDown->Width = FitToItems(item, MeasureCanvas());
    // The height is the font size plus 8 but at least 22: size 12 gives 22, size 20 gives 28.
    box->resize(item.DropDown->Width, std::max<int>(22, item.FontSize + 8));
    box->move(item.Bounds.Left, item.Bounds.Top);
    box->setEnabled(RunMode());
    box->setVisible(!item.Hidden);
    box->Loading = false;
  }
  SyncButtonControls();
  if (TDiagramMovies* movies = DiagramMovies()) movies->Sync(*this);
  // A new child widget is stacked above its older siblings, so the tool bar must be raised over
  // lists just made.
  ToolBar->raise();
  Area->update();
}

void TDiagramForm::ChoiceMade(TDropDown* box, int index) {
  if (box->Loading) return;
  const int32_t item = box->ItemIndex();
  if (item < 0) return;
  MainDiagramForm()->Editing.Edited = item;
  SelectionChanged(item, index);
  // Outputs that became inputs (or back) are measured again.
  Area->update();
}

void TDiagramForm::EnableDropDowns() {
  const bool run = RunMode();
  theEdit->setEnabled(run);
  for (TDiagramTextRec& item : Diagram.TextItems)
    if (item.Window == number_)
      if (TDropDown* box = ControlOf<TDropDown>(item)) box->setEnabled(run);
}

// The order matters: text is copied while ToolBarShown still tells the old mode, then the flag
// changes, and EnableDropDowns follows because it reads the mode from that flag.
void TDiagramForm::SetEditMode(bool edit) {
  if (Editor) Editor->DropPendingObject();
  TDiagramWindowRec& rec = Record();
  if (DistributableMode) edit = false;
  // The boxes show their references while edited and their values in run mode.
  if (edit != rec.ToolBarShown) {
    if (edit) {
      CopytoLinesAll(number_);
    } else {
      // Text still in the live editors is stored first, or it would be missing from the copy made
      // next.
      StoreLiveEditors(number_);
      CopyfromLinesAll(number_);
    }
  }
  rec.ToolBarShown = edit;
  ToolBar->setVisible(edit);
  if (edit) {
    // The tool bar comes back inside the client area.
    const QSize client = Scroller->viewport()->size();
    int left = ToolBar->x(), top = ToolBar->y();
    // A bar 402 wide at 450 in a client 500 wide moves to 98. In a client narrower than the bar
    // this goes negative, and the max below keeps the bar's left end in view.
    if (left + ToolBar->width() > client.width()) left = client.width() - ToolBar->width();
    if (top + ToolBar->height() > client.height()) top = client.height() - ToolBar->height();
    ToolBar->move(std::max(0, left), std::max(0, top));
    ToolBar->raise();
    HideEdit();
  }
  rec.ToolBar.Left = static_cast<int16_t>(ToolBar->x());
  rec.ToolBar.Top = static_cast<int16_t>(ToolBar->y());
  EnableDropDowns();
  if (TDiagramMovies* movies = DiagramMovies()) {
    if (edit) movies->Control.ToEditMode(number_);
    else movies->Control.ToRunMode(number_);
  }
  for (TDiagramTextRec& item : Diagram.TextItems)
    if (item.Window == number_) item.Selected = 0;
  if (Editor) Editor->UnselectAll();
  ModelSaved = false;
  Area->update();
}

void TDiagramForm::HideorShowToolBar() { SetEditMode(!Record().ToolBarShown); }

void TDiagramForm::InvalidateAllWindows() {
  RefreshRichBoxes();
  for (TDiagramForm* f : forms)
    if (f) f->Area->update();
}

// During printing only the base class's part runs, so the scale and the controls are not touched.
// Otherwise the inputs are refreshed and no item counts as being edited.
void TDiagramForm::FormActivate() {
  TGForm::FormActivate();
  if (Printing) return;
  DrawState.Scale = 1.0L;
  ActiveChildWindow = cwDiagram;
  theEdit->setEnabled(RunMode());
  if (RefreshWindowInputs(number_) > 0) Editing.LastEdited = -1;
  Editing.Edited = Editing.Hit = -1;
  SyncControls();
  EnableDropDowns();
  if (TDiagramMovies* movies = DiagramMovies()) movies->Control.Activate(number_);
  for (auto& b : buttons_)
    if (b && (b->x() < 0 || b->y() < 0)) b->move(std::max(0, b->x()), std::max(0, b->y()));
}

// After the user agrees, the edit is closed and the editing state forgotten before the items go,
// so no index is left pointing at a removed item.
void TDiagramForm::Clear() {
  if (ShowAlert(GetMessageText(400), akWarningYesNo, false) != mrYes) return;
  HideEdit();
  Editing = {};
  ClearDiagramWindow(number_);
  SyncControls();
  InvalidateAllWindows();
}

void TDiagramForm::FitToScreen(bool extentOnly) {
  const QSize client = Scroller->viewport()->size();
  // The qualifier picks the free function, which the member of the same name hides. The callback
  // refits a list's width to its font; its height stays.
  if (ombrel::FitToScreen(Record(), client.width(), client.height(), extentOnly, [this](TDiagramTextRec& item) {
        if (TDropDown* box = ControlOf<TDropDown>(item)) {
          box->ApplyItemFont(item);
          item.DropDown->Width = FitToItems(item, MeasureCanvas());
          box->resize(item.DropDown->Width, box->height());
        }
      }))
    Area->update();
}

bool TDiagramForm::MakeJPG(const std::string& path, int32_t quality) {
  DrawState.RunMode = RunMode();
  return ombrel::MakeJPG(Record(), DrawState, path, quality);
}

int32_t TDiagramForm::SizeButtonCaption(const std::string& caption, bool noGlyph) {
  return QFontMetrics(ButtonFont()).horizontalAdvance(QtFromWin1252(caption + "    ")) + (noGlyph ? 0 : 20);
}

// Prints in two passes: the first measures the diagram in screen units to get its extent, the
// second draws it at the layout's scale and origin. Bounds are swapped for page coordinates only
// around each draw and then restored, so the window keeps its own. Without a print canvas nothing
// is done.
void TDiagramForm::Print(bool lastPart) {
  if (!PrintCanvas) return;
  TDiagramWindowRec& rec = Record();
  Printing = false;
  // Measuring on the window's surface.
  TDiagramDrawState measure = DrawState;
  measure.RunMode = RunMode();
  measure.Printing = false;
  measure.MeasureOnly = true;
  measure.Scale = 1.0L;
  // Without this callback the measuring pass cannot move the live lists on screen.
  measure.placeDropDown = nullptr;
  TDiagramPainter measurer(MeasureCanvas(), rec, measure);
  int32_t pw = 0, ph = 0;
  if (rec.Picture) PictureDrawnSize(*rec.Picture, Scroller->viewport()->width(), Scroller->viewport()->height(), 1.0L, pw, ph);
  // Starts inside out, left and top high and right and bottom at 0, so that the first rectangle
  // merged sets all four. A picture with a size replaces this start with its own rectangle.
  rec.Extent = {10000, 10000, 0, 0};
  if (pw || ph) rec.Extent = {rec.PictureLeft, rec.PictureTop, rec.PictureLeft + pw, rec.PictureTop + ph};
  for (TDiagramTextRec& item : Diagram.TextItems) {
    if (item.Hidden || item.Window != number_) continue;
    // An item not measured yet has no size; drawing it with MeasureOnly set supplies the bounds
    // that are merged next.
    if (item.Bounds.Right == kNotMeasured || item.Bounds.Bottom == kNotMeasured) measurer.DrawTextItem(item);
    measurer.SetMinMaxRect(item.Bounds.Left, item.Bounds.Top, item.Bounds.Right, item.Bounds.Bottom);
  }
  for (const TDiagramObject& o : Diagram.DrawObjects)
    if (o.Rec.OwnerWindow == number_)
      measurer.SetMinMaxRect(o.Rec.Bounds.Left, o.Rec.Bounds.Top, o.Rec.Bounds.Right, o.Rec.Bounds.Bottom);
  const TLongRect extent = rec.Extent;

  // From here the window does not paint and the edit does not commit on loss of focus.
  Printing = true;
  AdvancePrintLines(1);
  TPrintPage page{PrintPixelsPerInch, PrintPageWidth, PrintPageHeight, PrintLeftMargin, PrintRightMargin,
                  PrintLineHeight, PrintLine, PrintLinesPerPage};
  const TDiagramPrintLayout layout = DiagramPrintLayout(extent, rec, pw, ph, page);
  TDiagramDrawState state = DrawState;
  state.RunMode = RunMode();
  state.Printing = true;
  state.PrintInColor = Preferences.PlotCopyInColor != 0;
  state.Scale = layout.Scale;
  state.PrintOriginX = layout.X0;
  state.PrintOriginY = layout.Top;
  state.placeDropDown = nullptr;
  TDiagramPainter painter(*PrintCanvas, rec, state);
  if (rec.Picture)
    PlayPicture(rec.Picture->Bits, *PrintCanvas,
                {layout.X0, layout.Y0, layout.X0 + layout.PictureWidth, layout.Y0 + layout.PictureHeight});
  auto mapRect = [&](TShortRect& b) {
    const TPoint a = PrintPoint(layout, rec, b.Left, b.Top), c = PrintPoint(layout, rec, b.Right, b.Bottom);
    b = {static_cast<int16_t>(a.X), static_cast<int16_t>(a.Y), static_cast<int16_t>(c.X), static_cast<int16_t>(c.Y)};
  };
  for (TDiagramObject& o : Diagram.DrawObjects) {
    if (o.Rec.OwnerWindow != number_) continue;
    const std::optional<TShortRect> onPage = PrintObjectBounds(layout, rec, o.Rec, state.RunMode);
    if (!onPage) continue;
    const TShortRect kept = o.Rec.Bounds;
    o.Rec.Bounds = *onPage;
    painter.DrawObject(o, false);
    o.Rec.Bounds = kept;
  }
  for (TDiagramTextRec& item : Diagram.TextItems) {
    if (item.Window != number_) continue;
    const TShortRect kept = item.Bounds;
    const TPoint a = PrintPoint(layout, rec, item.Bounds.Left, item.Bounds.Top);
    // Only the corner is mapped. The size is marked as not measured, so that it is worked out
    // again on the print canvas instead of being taken from the screen.
    item.Bounds = {static_cast<int16_t>(a.X), static_cast<int16_t>(a.Y), kNotMeasured, kNotMeasured};
    painter.DrawTextItem(item);
    item.Bounds = kept;
  }
  // Button faces: a silver rounded rectangle with the caption centred.
  const Extended s = layout.Scale;
  // The rectangle comes by value, so mapping it to the page leaves the button's record alone.
  auto face = [&](TShortRect b, const std::string& caption) {
    mapRect(b);
    PrintCanvas->SetPen(kBlack, 1);
    PrintCanvas->SetBrush(MakeColor(192, 192, 192), TBrushStyle::Solid);
    PrintCanvas->RoundRect({b.Left, b.Top, b.Right, b.Bottom}, static_cast<int32_t>(std::lround(5 * static_cast<double>(s))),
                           static_cast<int32_t>(std::lround(5 * static_cast<double>(s))));
    TDiagramFont font;
    font.Face = 1;
    font.Size = 8;
    font.Style = 1;
    SetDiagramFont(*PrintCanvas, font, s, 8, false, false);
    PrintCanvas->SetTextBackground(false, kWhite);
    const int32_t w = PrintCanvas->TextWidth(caption);
    // A face from 100 to 300 with a caption 80 wide starts its text at 160; the top of the text
    // lies a quarter of the height down.
    PrintCanvas->TextOut((b.Left + b.Right - w) / 2, b.Top + (b.Bottom - b.Top) / 4, caption);
  };
  if (number_ == 0) {
    if (rec.SaveButton.Visible) face(rec.SaveButton.Bounds, rec.SaveButton.Caption);
    if (rec.LoadButton.Visible) face(rec.LoadButton.Bounds, rec.LoadButton.Caption);
  }
  if (rec.HelpButton.Visible) face(rec.HelpButton.Bounds, rec.HelpButton.Caption);
  for (const TPlotButtonRec& b : Diagram.Buttons)
    if (b.Window == number_ && b.Visible) face(b.Bounds, b.Caption);
  rec.Extent = extent;
  // A diagram that does not end its page moves the print position past itself with 3 lines to
  // spare. One that does starts a new page, except after the last part, where that page would be
  // blank.
  if (!layout.EndsPage) AdvancePrintLines(layout.Lines + 3);
  else if (!lastPart) NewPrintPage();
}

// The position in this list is the index of a button stop, so RespondtoTabKey must look up the
// answer in the same list whose size it passed on.
std::vector<QWidget*> TDiagramForm::FocusableButtons() const {
  std::vector<QWidget*> out;
  for (const auto& b : buttons_)
    if (b && b->isVisible() && b->isEnabled()) out.push_back(b.data());
  return out;
}

// Works out which stop has the focus, asks the free function of the same name for the next one and
// moves there. When neither a button nor a list has the focus, the item in Editing.Hit counts as
// the current stop. In edit mode Tab does nothing.
void TDiagramForm::RespondtoTabKey() {
  if (!RunMode()) return;
  const std::vector<QWidget*> buttons = FocusableButtons();
  TTabStop focus;
  QWidget* focused = QApplication::focusWidget();
  if (auto at = std::find(buttons.begin(), buttons.end(), focused); at != buttons.end()) {
    focus = {TTabStop::Button, static_cast<int32_t>(at - buttons.begin())};
  } else if (auto* box = qobject_cast<QComboBox*>(focused)) {
    focus = {TTabStop::Input, static_cast<TDropDown*>(box)->ItemIndex()};
  } else if (Editing.Hit >= 0) {
    focus = {TTabStop::Input, Editing.Hit};
  }
  const TTabStop next = ombrel::RespondtoTabKey(*this, Editing, focus, static_cast<int32_t>(buttons.size()));
  if (next.Kind == TTabStop::Button) {
    buttons[static_cast<size_t>(next.Index)]->setFocus();
  } else if (next.Kind == TTabStop::Input) {
    if (TDropDown* box = ControlOf<TDropDown>(Diagram.TextItems[static_cast<size_t>(next.Index)])) box->setFocus();
  }
}

// true tells Qt that the focus was dealt with, so its own tab chain is not used.
bool TDiagramForm::focusNextPrevChild(bool next) {
  RespondtoTabKey();
  return true;
}

bool TDiagramForm::eventFilter(QObject* watched, QEvent* event) {
  if (Editor && TDiagramFormEditFilter(*this, watched, event)) return true;
  if (watched == theEdit) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
      RespondtoTabKey();
      return true;
    }
    // A popup such as the edit's context menu also takes the focus but must not commit. The commit
    // is queued so that the focus change finishes first; by then Return may have closed the edit,
    // hence the second test.
    if (event->type() == QEvent::FocusOut && !theEdit->isHidden() &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason && !Printing) {
      // Leaving the edit commits; a refused value keeps it open.
      QMetaObject::invokeMethod(this, [this] { if (!theEdit->isHidden()) UnloadHide(); }, Qt::QueuedConnection);
    }
  }
  return TGForm::eventFilter(watched, event);
}

void TDiagramForm::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Tab) {
    RespondtoTabKey();
    return;
  }
  TGForm::keyPressEvent(event);
}

TDiagramForm* MainDiagramForm() { return forms.empty() ? nullptr : forms[0]; }

TDiagramForm* ExistingDiagramForm(int32_t number) {
  if (number < 0 || number >= static_cast<int32_t>(forms.size())) return nullptr;
  return forms[static_cast<size_t>(number)];
}

TDropDown* DropDownOf(const TDiagramTextRec& item) { return ControlOf<TDropDown>(item); }

// The deleter removes both the widget and its QPointer. If the area has already deleted the box,
// the QPointer reads null, and deleting null does nothing.
std::shared_ptr<void> HoldDropDown(TDropDown* box) {
  return std::shared_ptr<void>(new QPointer<TDropDown>(box), [](void* p) {
    auto* q = static_cast<QPointer<TDropDown>*>(p);
    delete q->data();
    delete q;
  });
}

// oldToNew is indexed by the old number; a negative entry removes the window, and numbers past its
// end stay. With {0, -1, 1} window 1 goes and window 2 becomes 1. New numbers must lie below the
// present table size, since kept does not grow.
void RenumberDiagramForms(const std::vector<int32_t>& oldToNew) {
  std::vector<TDiagramForm*> kept(forms.size(), nullptr);
  for (size_t n = 0; n < forms.size(); ++n) {
    TDiagramForm* f = forms[n];
    if (!f) continue;
    const int32_t to = n < oldToNew.size() ? oldToNew[n] : static_cast<int32_t>(n);
    if (to < 0) {
      forms[n] = nullptr;
      f->deleteLater();
      continue;
    }
    f->number_ = to;
    f->DrawState.WindowNumber = to;
    kept[static_cast<size_t>(to)] = f;
  }
  forms = std::move(kept);
}

// Number n above 0 stands for hot area n - 1, whose window is made, still hidden, on the first
// request. Numbers without a hot area give null, and so does 0 before the main window exists.
TDiagramForm* DiagramFormOf(int32_t number) {
  if (number < 0) return nullptr;
  if (number > 0 && number > static_cast<int32_t>(Diagram.HotAreas.size())) return nullptr;
  if (number >= static_cast<int32_t>(forms.size())) forms.resize(static_cast<size_t>(number) + 1, nullptr);
  // Taken after the resize, which may move the table and would leave an earlier reference
  // dangling.
  TDiagramForm*& f = forms[static_cast<size_t>(number)];
  if (!f && number > 0 && frameOf) {
    f = new THotAreaForm(number, frameOf->MdiArea());
    frameOf->MdiArea()->addSubWindow(f);
    f->setWindowTitle(QtFromWin1252(Diagram.HotAreas[static_cast<size_t>(number - 1)].Name));
    f->hide();
  }
  return f;
}

TDiagramForm* FrontDiagramForm() {
  for (TDiagramForm* f : forms)
    if (f && f->mdiArea() && f->mdiArea()->activeSubWindow() == f) return f;
  return MainDiagramForm();
}

namespace {

// Connects the link tables to the windows. Many lambdas hold the main form by plain pointer, so
// they are good only while it lives; CreateDiagramWindow clears them with the frame.
void InstallDiagramLinks(TDiagramForm* form) {
  RegisterDiagramInputSource(&DiagramInputList());
  // The summary's count of values set in the Diagram: every input item.
  CompileSummaryLinks.diagramInputCount = [] {
    return static_cast<int32_t>(std::count_if(Diagram.TextItems.begin(), Diagram.TextItems.end(),
                                              [](const TDiagramTextRec& t) { return t.Kind == dkInput; }));
  };
  DiagramLinks.invalidateAllWindows = [form] { form->InvalidateAllWindows(); };
  DiagramLinks.makeJpg = [form](const std::string& path, int32_t quality) { return form->MakeJPG(path, quality); };
  DiagramLinks.print = [form](bool lastPart) { form->Print(lastPart); };
  DiagramLinks.doDiagramUpdate = [] {
    if (MainCommands.diagramUpdate) MainCommands.diagramUpdate();
  };
  TDiagramCommandLinks& c = DiagramCommandLinks;
  // Stops at the first window that refuses its edit and returns false; windows after it are not
  // asked.
  c.commit = [] {
    for (TDiagramForm* f : forms)
      if (f && !f->UnloadHide()) return false;
    return true;
  };
  c.inFront = [form] {
    QMdiArea* area = form->mdiArea();
    return area && dynamic_cast<TDiagramForm*>(area->activeSubWindow()) != nullptr;
  };
  c.hasInput = [form] { return HasInput(form->Shown()); };
  c.hasInputOrOutput = [form] { return HasInputorOutput(form->Shown(), 0); };
  c.activate = [form] { form->FormActivate(); };
  c.afterRun = [form] {
    ResultsCurrent = SolutionValid && ErrorNumber == 0;
    if (form->Shown()) form->InvalidateAllWindows();
  };
  c.bringToFront = [form] { form->BringToFront(); };
  c.hasChildWindows = [] { return !Diagram.HotAreas.empty(); };
  InstallDiagramEditCommands(c);
  c.modelRead = [form] {
    DiagramEmpty = Diagram.TextItems.empty() && Diagram.DrawObjects.empty() && Diagram.Buttons.empty();
    form->ToolBar->setVisible(!form->RunMode());
    form->SyncControls();
    // Refreshed for the new model, not brought forward: the window in front stays there.
    const int32_t front = ActiveChildWindow;
    form->FormActivate();
    ActiveChildWindow = front;
    UpdateInputs();
  };
  c.toolBarShown = [form] { return !form->RunMode(); };
  c.doToolBars = [](bool show) {
    if (ActiveChildWindow == cwNone) return;
    for (TDiagramForm* f : forms)
      if (f) f->SetEditMode(show && !DistributableMode);
  };
  MenuWindowLinks.diagramInFront = [](int32_t tag) {
    TDiagramForm* f = DiagramFormOf(tag);
    return f && f->mdiArea() && f->mdiArea()->activeSubWindow() == f;
  };
  // A refused value in the diagram in front blocks the switch, so the user must settle it first.
  MenuWindowLinks.showDiagram = [](int32_t tag) {
    for (TDiagramForm* f : forms)
      if (f && f->mdiArea() && f->mdiArea()->activeSubWindow() == f && !f->UnloadHide()) return;
    if (TDiagramForm* f = DiagramFormOf(tag)) {
      f->BringToFront();
      f->FormActivate();
    }
  };
  MenuWindowLinks.toggleDiagramToolBar = [](int32_t tag) {
    if (TDiagramForm* f = DiagramFormOf(tag)) f->HideorShowToolBar();
  };
  MenuWindowLinks.addDiagramState = [form](TWindowMenuState& s) {
    s.DiagramHasContent = !Diagram.TextItems.empty() || !Diagram.DrawObjects.empty();
    s.DiagramToolBarShown = !form->RunMode();
    // The selection counts are for the diagram in front, while the tool bar state above is read
    // from the main one.
    const int32_t n = FrontDiagramForm() ? FrontDiagramForm()->Number() : 0;
    s.SelectedDiagramTexts = CountSelectedTexts(n);
    s.SelectedDiagramObjects = CountSelectedObjects(n);
    if (TDiagramObject* box = SelectedTextBox(n)) {
      s.SelectedObjectIsTextBox = true;
      TRichEditWidget* w = RichEditWidgetOf(*form, *box);
      s.TextBoxHasSelection = w && w->isVisible() && w->textCursor().hasSelection();
    }
  };
  DiagramClipLinks.cut = [] {
    if (TDiagramForm* f = FrontDiagramForm()) f->CuttoClip();
  };
  DiagramClipLinks.copy = [] {
    if (TDiagramForm* f = FrontDiagramForm()) f->CopytoClip(0);
  };
  DiagramClipLinks.paste = [] {
    if (TDiagramForm* f = FrontDiagramForm()) f->Paste();
  };
  VarInfoLinks.diagramDropDowns = [] {
    // The choices as the renaming reads them; it leaves them as they were.
    static std::vector<int32_t> selected;
    selected.clear();
    // The entries built below point into this vector, so it must not reallocate while it fills;
    // one slot per text item rules that out. Being static it outlives the call, and the pointers
    // hold until the next call.
    selected.reserve(Diagram.TextItems.size());
    std::vector<TDiagramDropDown> out;
    for (TDiagramTextRec& item : Diagram.TextItems) {
      if (!item.DropDown) continue;
      TDiagramDropDown d;
      d.Entries = &item.DropDown->Items;
      selected.push_back(item.SelectedString);
      d.ItemIndex = &selected.back();
      d.Text = &item.Text;
      d.Value = &item.Value;
      out.push_back(d);
    }
    return out;
  };
  // Each edit is hidden and its indexes are dropped before the data goes, so nothing refers to
  // removed items. Child windows are hidden, while the main one stays.
  SetResetHook(TResetHook::Diagram, [] {
    if (TDiagramMovies* movies = DiagramMovies()) movies->Reset();
    for (TDiagramForm* f : forms)
      if (f) {
        f->HideEdit();
        f->Editing = {};
        if (f->Number() != 0) f->hide();
      }
    ResetDiagramState();
    // The new model starts in run mode: a tool bar left from edit mode goes.
    for (TDiagramForm* f : forms)
      if (f) f->ToolBar->setVisible(!f->RunMode());
    if (TDiagramForm* main = MainDiagramForm()) {
      main->EnableDropDowns();
      main->SyncControls();
    }
  });
  TPrintPart part;
  part.Exists = [] { return true; };
  part.Showing = [form] { return form->Shown(); };
  part.ItemCount = [] { return 1; };
  // The main diagram's print flag, which the LaTeX report shares.
  part.ItemChosen = [](int32_t) { return Diagram.Main.ChosenForPrinting; };
  part.SetItemChosen = [](int32_t, bool on) { Diagram.Main.ChosenForPrinting = on; };
  // false means not the last part, so a diagram that ends its page is followed by a new one.
  part.Print = [form](int32_t) { form->Print(false); };
  RegisterPrintPart(pkDiagram, part);
  InstallDiagramObjectLinks();
}

}  // namespace

// Makes the main window and wires it up. The form takes slot 0 before the links are installed,
// because MainDiagramForm and several callbacks look it up there.
TDiagramForm* CreateDiagramWindow(TMdiHost& frame) {
  frameOf = &frame;
  auto* form = new TDiagramForm(0, frame.MdiArea());
  frame.SetChildWindow(cwDiagram, form);
  if (forms.empty()) forms.resize(1, nullptr);
  forms[0] = form;
  DiagramEmpty = true;
  InstallDiagramMovies(std::make_unique<TDiagramMovies>());
  InstallDiagramLinks(form);
  LinkDiagramTextDialogs(&frame);
  InstallDiagramButtonLinks(frame);
  // The link tables are global and outlive the windows; callbacks left in place would reach
  // deleted forms.
  QObject::connect(&frame, &QObject::destroyed, [] {
    SetResetHook(TResetHook::Diagram, nullptr);
    RegisterDiagramInputSource(nullptr);
    CompileSummaryLinks.diagramInputCount = nullptr;
    DiagramLinks = {};
    DiagramCommandLinks = {};
    MenuWindowLinks.diagramInFront = nullptr;
    MenuWindowLinks.showDiagram = nullptr;
    MenuWindowLinks.toggleDiagramToolBar = nullptr;
    MenuWindowLinks.addDiagramState = nullptr;
    DiagramClipLinks = {};
    VarInfoLinks.diagramDropDowns = nullptr;
    InstallDiagramMovies(nullptr);
    RemoveDiagramObjectLinks();
    forms.clear();
    frameOf = nullptr;
  });
  return form;
}

}  // namespace ombrel

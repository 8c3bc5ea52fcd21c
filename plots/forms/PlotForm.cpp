/*
 * Puts the plot engine's window on screen: tabs, a scrolled plot area, floating tool and animation
 * panels and the 3-D controls. Mouse and keys go from the plot area to the gestures, which change
 * the plot and ask for drawing through their links; the engine reports its own changes through one
 * callback that runs Sync. The plot is drawn into a cached image that is redone only when stale or
 * resized, with editing marks painted over it. Plot coordinates count the tab strip above the
 * area, so kPlotTabHeight is added on the way in and subtracted on the way out.
 */
#include "plots/forms/PlotForm.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QVBoxLayout>

#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/qt/MdiHost.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtSvgPicture.h"
#include "platform/qt/QtText.h"
#include "plots/PlotPainter.h"
#include "plots/forms/PlotToolBar.h"
#include "plots/Animation.h"
#include "plotsetup/ModifyAxisDialog.h"
#include "plotsetup/ModifyPlotDialog.h"
#include "plots/PlotLineBoxDialogs.h"
#include "plots/PlotTextDialog.h"
#include "plots/forms/AnimationPanel.h"
#include "plots/forms/Panel3DForm.h"
#include "plots/PlotPictures.h"
#include "plots/PlotPrint.h"

namespace ombrel {

namespace {

// The system colour a tab colour with the top bit set names: 15 is the button face.
QColor TabFill(uint32_t color, const QPalette& palette) {
  // The lower bits are not looked at, so any colour with the top bit set comes out as the button
  // face.
  if (color & 0x80000000u) return palette.color(QPalette::Button);
  return QtColorOf(color);
}

TPoint PlotPointOf(const QPointF& p) {
  // Floor, unlike a plain cast, also rounds down left of and above the area, where a drag may go:
  // -0.5 becomes -1 and not 0.
  return TPoint{static_cast<int32_t>(std::floor(p.x())), static_cast<int32_t>(std::floor(p.y())) + kPlotTabHeight};
}

TKeyState KeysOf(Qt::KeyboardModifiers m) {
  return TKeyState{(m & Qt::ShiftModifier) != 0, (m & Qt::ControlModifier) != 0, (m & Qt::AltModifier) != 0};
}

TPlotKey PlotKeyOf(int key) {
  switch (key) {
    case Qt::Key_Left: return TPlotKey::Left;
    case Qt::Key_Up: return TPlotKey::Up;
    case Qt::Key_Right: return TPlotKey::Right;
    case Qt::Key_Down: return TPlotKey::Down;
    case Qt::Key_Delete: return TPlotKey::Delete;
    case Qt::Key_Escape: return TPlotKey::Escape;
    case Qt::Key_Control: return TPlotKey::Ctrl;
    case Qt::Key_Shift: return TPlotKey::Shift;
    // Unlisted keys are still passed on, as Other, so the gestures hear of each key press.
    default: return TPlotKey::Other;
  }
}

Qt::CursorShape CursorShapeOf(TPlotCursor c) {
  switch (c) {
    case TPlotCursor::Drag: return Qt::DragMoveCursor;
    case TPlotCursor::SizeAll: return Qt::SizeAllCursor;
    case TPlotCursor::SizeNWSE: return Qt::SizeFDiagCursor;
    case TPlotCursor::SizeNS: return Qt::SizeVerCursor;
    case TPlotCursor::SizeNESW: return Qt::SizeBDiagCursor;
    case TPlotCursor::SizeWE: return Qt::SizeHorCursor;
    case TPlotCursor::Hidden: return Qt::BlankCursor;
    default: return Qt::ArrowCursor;
  }
}

// The plot itself: its kept image with the editing feedback over it; the
// mouse and the keys go to the gestures.
class TPlotArea : public QWidget {
 public:
  TPlotArea(QWidget* parent, TPlotWindow& engine) : QWidget(parent), engine_(engine) {
    setAutoFillBackground(false);
    // Without tracking, moves would arrive only while a button is held, and the gestures could not
    // change the cursor over an item.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
  }
  TPlotGestures* gestures = nullptr;
  TPlotImageCache cache;
  // After each new drawing of the plot.
  std::function<void()> drawn;
  // The plot changed: it is drawn again at the next paint.
  void Stale() {
    // Marking the cache and asking for a paint belong together: update alone would show the old
    // image again.
    cache.MarkStale();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    TPlotRec* plot = engine_.Current();
    const bool white = engine_.Settings.WhiteBackground != 0;
    const QColor background = white ? QColor(Qt::white) : palette().color(QPalette::Button);
    // With no plot, or with a first curve of type 7, only the background is painted, and the cache
    // and the minimum size are left alone.
    if (!plot || (!plot->Curves.empty() && plot->FirstCurve()->PlotType == 7)) {
      painter.fillRect(rect(), background);
      return;
    }
    // The 3-D view fills the area below the tab strip, whatever the window's size.
    const bool threeD = IsPlot3D(*plot);
    if (threeD && parentWidget()) {
      const QSize area = parentWidget()->size();
      const TShortRect view{0, static_cast<int16_t>(kPlotTabHeight), static_cast<int16_t>(area.width()),
                            static_cast<int16_t>(area.height() + kPlotTabHeight)};
      TShortRect& frame = engine_.Settings.PlotRect;
      // The frame is written into the settings during painting, as the area's size is known here.
      // Comparing first matters: marking the cache each time would redraw the whole plot at every
      // paint, even for a mere overlay change.
      if (frame.Left != view.Left || frame.Top != view.Top || frame.Right != view.Right || frame.Bottom != view.Bottom) {
        frame = view;
        cache.MarkStale();
      }
    }
    const std::vector<TOverlayShape> overlay = gestures ? gestures->Overlay() : std::vector<TOverlayShape>{};
    // Paint decides by itself whether to redraw, so the counter is compared before and after. The
    // drawn callback then runs only when the extent and the legend's place are new.
    const int32_t drawings = cache.Drawings;
    cache.Paint(painter, size(), devicePixelRatioF(), engine_.Settings, *plot, background, overlay);
    if (cache.Drawings != drawings && drawn) drawn();
    const TRect& e = cache.Extent;
    // The minimum size gives the scroll area its scroll bars when the plot is larger than the
    // view: an extent reaching to 500 asks for 504 pixels of width. A 3-D view fits itself to the
    // window, so it asks for none and can shrink again.
    const QSize wanted = threeD ? QSize(0, 0) : QSize(e.Right + 4, e.Bottom - kPlotTabHeight + 16);
    if (minimumSize() != wanted) setMinimumSize(wanted);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (!gestures) return;
    setFocus();
    const TMouseButton b = event->button() == Qt::RightButton ? TMouseButton::Right
                           : event->button() == Qt::MiddleButton ? TMouseButton::Middle
                                                                 : TMouseButton::Left;
    gestures->MouseDown(PlotPointOf(event->position()), b, KeysOf(event->modifiers()));
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (gestures) gestures->MouseMove(PlotPointOf(event->position()), KeysOf(event->modifiers()));
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (!gestures) return;
    gestures->MouseUp(PlotPointOf(event->position()),
                      event->button() == Qt::RightButton ? TMouseButton::Right : TMouseButton::Left,
                      KeysOf(event->modifiers()));
  }
  // The second press of a double click arrives as this event alone; the
  // gestures expect it after the double click, which tells it to do nothing.
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (!gestures || event->button() != Qt::LeftButton) return;
    const TPoint p = PlotPointOf(event->position());
    gestures->DoubleClick(p, KeysOf(event->modifiers()));
    gestures->MouseDown(p, TMouseButton::Left, KeysOf(event->modifiers()));
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!gestures) return QWidget::keyPressEvent(event);
    // A key event carries no mouse position, so the pointer is read from the screen and brought
    // into plot coordinates.
    const TPoint pointer = PlotPointOf(QPointF(mapFromGlobal(QCursor::pos())));
    gestures->KeyDown(PlotKeyOf(event->key()), KeysOf(event->modifiers()), pointer);
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    // A key held down sends repeated releases; only the real one may end a gesture.
    if (!gestures || event->isAutoRepeat()) return QWidget::keyReleaseEvent(event);
    gestures->KeyUp(PlotKeyOf(event->key()), KeysOf(event->modifiers()));
  }

 private:
  TPlotWindow& engine_;
};

}  // namespace

void TPlotImageCache::Paint(QPainter& painter, QSize size, qreal dpr, const TPlotSettingsRec& settings,
                            TPlotRec& plot, const QColor& background, const std::vector<TOverlayShape>& overlay) {
  // The image is kept in device pixels: 800 by 600 at a ratio of 1.5 makes 1200 by 900. Comparing
  // that size catches a resized window and usually a move to a screen with another ratio.
  const QSize pixels = size * dpr;
  if (stale_ || image_.size() != pixels) {
    image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    // The ratio must be set before the painter is opened, so that the plot can be drawn in logical
    // units and still fill the image.
    image_.setDevicePixelRatio(dpr);
    image_.fill(background);
    QPainter onImage(&image_);
    onImage.setRenderHint(QPainter::TextAntialiasing);
    TQtCanvas canvas(onImage);
    // PlotOutput is shared, so the screen's scale and spline steps are set before each drawing and
    // not taken as left by an earlier one.
    PlotOutput.ExportScale = 1;
    PlotOutput.SplineSteps = 200;
    // The strip above is the tab bar's.
    onImage.translate(0, -kPlotTabHeight);
    TPlotPainter painterOfPlot(canvas, settings, plot);
    painterOfPlot.DisplayPlot();
    // Both results are in plot coordinates and stay valid until the next drawing, so paints from
    // the cache can go on using them.
    Extent = painterOfPlot.PlotExtent;
    Legend = painterOfPlot.LegendRect;
    stale_ = false;
    ++Drawings;
  }
  painter.drawImage(0, 0, image_);
  if (overlay.empty()) return;
  // The overlay is painted on the widget and not into the image, so marks that follow the mouse
  // leave nothing to erase. The shift is undone afterwards, as the painter belongs to the caller.
  painter.save();
  painter.translate(0, -kPlotTabHeight);
  TQtCanvas canvas(painter);
  PaintOverlay(canvas, overlay);
  painter.restore();
}

TDragPanel::TDragPanel(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setAutoFillBackground(true);
}

void TDragPanel::mousePressEvent(QMouseEvent* event) { grab_ = event->position().toPoint(); }

void TDragPanel::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  // The grabbed point stays under the pointer: a panel at (100, 50) grabbed at (5, 8), with the
  // pointer now at (25, 18) inside it, moves to (120, 60). Positions are relative to the panel, so
  // grab_ stays valid after each move.
  const QPoint to = mapToParent(event->position().toPoint() - grab_);
  move(to);
  if (moved) moved(to.x(), to.y());
}

TPlotTabBar::TPlotTabBar(QWidget* parent) : QTabBar(parent) {
  setFixedHeight(kPlotTabHeight);
  setDrawBase(false);
  setExpanding(false);
  setElideMode(Qt::ElideNone);
}

QSize TPlotTabBar::tabSizeHint(int index) const {
  // The width is measured in the plain font, while the current tab is painted in bold; the 24
  // spare pixels also take up that difference.
  const QFontMetrics m(font());
  return QSize(m.horizontalAdvance(tabText(index)) + 24, kPlotTabHeight);
}

void TPlotTabBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A right click is reported and not handed to QTabBar. tabAt gives -1 beside the tabs, and
    // then nothing happens.
    const int index = tabAt(event->position().toPoint());
    if (index >= 0 && rightClicked) rightClicked(index);
    return;
  }
  QTabBar::mousePressEvent(event);
}

void TPlotTabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < count(); ++i) {
    QRect r = tabRect(i);
    // drawRect puts its lower line one row below the rectangle. For a tab in rows 0 to 20 the fill
    // ends at row 19 and the line falls on row 20, still inside the tab.
    if (r.height() > 20) r.setBottom(r.bottom() - 1);
    p.fillRect(r, TabFill(tabColor ? tabColor(i) : kButtonFaceColor, palette()));
    p.setPen(palette().color(i == currentIndex() ? QPalette::Dark : QPalette::Mid));
    p.drawRect(r.adjusted(0, 0, -1, 0));
    p.setPen(palette().color(QPalette::ButtonText));
    QFont f = font();
    f.setBold(i == currentIndex());
    p.setFont(f);
    const QFontMetrics m(f);
    // The text is centred across and placed by its baseline: in a tab 80 wide, a caption of 50
    // starts 15 pixels in.
    p.drawText(r.left() + (r.width() - m.horizontalAdvance(tabText(i))) / 2, r.top() + 3 + m.ascent(), tabText(i));
  }
}

TPlotForm::TPlotForm(QWidget* parent) : TGForm(cwPlot, parent), Engine(PlotWindow()) {
  setWindowTitle(QtFromWin1252(Engine.Caption));
  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  PlotTabControl = new TPlotTabBar(client);
  // The colour is looked up at each paint, so a change needs only a repaint. The range test covers
  // a moment when the bar still has more tabs than the list has plots.
  PlotTabControl->tabColor = [this](int i) {
    return i >= 0 && i < static_cast<int>(PlotList.size()) ? PlotList[static_cast<size_t>(i)]->Settings.TabColor
                                                           : kButtonFaceColor;
  };
  layout->addWidget(PlotTabControl);
  Scroller = new QScrollArea(client);
  Scroller->setFrameShape(QFrame::NoFrame);
  Scroller->setWidgetResizable(true);
  auto* area = new TPlotArea(Scroller, Engine);
  PlotArea = area;
  Scroller->setWidget(PlotArea);
  Gestures = std::make_unique<TPlotGestures>(Engine);
  area->gestures = Gestures.get();
  TPlotEditLinks& links = Gestures->Links;
  // Drawn at once, so that the image kept through a drag shows the plot as the press left it.
  links.repaint = [area] {
    area->cache.MarkStale();
    area->repaint();
  };
  links.invalidate = [area](const TRect& r) {
    // The whole image is made again, though only the given rectangle is asked for on screen. Its
    // right and bottom edges count as inside, hence the +1: from 10 to 20 is 11 pixels.
    area->cache.MarkStale();
    area->update(QRect(r.Left, r.Top - kPlotTabHeight, r.Right - r.Left + 1, r.Bottom - r.Top + 1));
  };
  links.overlayChanged = [area] { area->update(); };
  links.setCursor = [area](TPlotCursor c) { area->setCursor(CursorShapeOf(c)); };
  links.captionChanged = [this](const std::string& caption) { setWindowTitle(QtFromWin1252(caption)); };
  links.alignButtonEnabled = [this](bool on) {
    if (ToolBar && ToolBar->AlignButton) ToolBar->AlignButton->setEnabled(on);
  };
  // The gestures hand over a record while the dialogs want its index. It is found by address and
  // not by content, so two equal items are not mixed up; -1 means it is not in the list.
  auto indexIn = [](const auto& list, const auto& item) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == &item) return static_cast<int32_t>(i);
    return int32_t{-1};
  };
  links.openTextDialog = [this, indexIn](TPlotTextRec& text) {
    TPlotRec* plot = Engine.Current();
    return plot && EditPlotText(Engine, indexIn(plot->TextItems, text));
  };
  links.openLineDialog = [this, indexIn](TDrawObjectRec& object) {
    if (TPlotRec* plot = Engine.Current()) EditPlotLine(Engine, indexIn(plot->DrawObjects, object));
  };
  links.openBoxDialog = [this, indexIn](TDrawObjectRec& object) {
    if (TPlotRec* plot = Engine.Current()) EditPlotBox(Engine, indexIn(plot->DrawObjects, object));
  };
  // The dialogs leave bound curves to their caller.
  links.openModifyAxis = [this](int32_t axis) {
    const bool ok = ShowModifyAxis(axis);
    if (ok) Engine.CheckHotWire();
    return ok;
  };
  links.openModifyPlot = [this] {
    if (ShowModifyPlot()) Engine.CheckHotWire();
  };
  links.stopAnimation = [] { PlotAnimation().EscapePressed(); };
  // The links are set before Panel3D is built, hence the tests; 100 is the answer without a panel.
  links.focalLength = [this] { return Panel3D ? Panel3D->FocalLengthTB->value() : 100; };
  links.setFocalLength = [this](int32_t f) {
    // Setting the slider fires the panel's own handler, so the view changes and is stored as if
    // the user had moved it. The slider holds the value between 10 and 500, and an unchanged value
    // does nothing.
    if (Panel3D) Panel3D->FocalLengthTB->setValue(f);
  };
  layout->addWidget(Scroller, 1);
  Panel3D = new TPanel3DForm(client, Engine, PlotArea);
  layout->addWidget(Panel3D);
  setWidget(client);

  // The tool bar is a child of the plot area, so its own position does not count the tab strip,
  // while the engine's ToolBarTop does. Each passage between the two adds or subtracts the strip.
  ToolBar = new TPlotToolBar(PlotArea, Scroller, Engine);
  ToolBar->adjustSize();
  Engine.ToolBarWidth = ToolBar->width();
  Engine.ToolBarHeight = ToolBar->height();
  ToolBar->moved = [this](int32_t left, int32_t top) {
    Engine.ToolBarLeft = left;
    Engine.ToolBarTop = top + kPlotTabHeight;
    // The frame is noted with the new place, which gives the engine something to measure from when
    // the frame moves later.
    Engine.ToolBarFrame = Engine.Settings.PlotRect;
  };
  // The legend's rectangle is known only after a drawing, so the tool bar is placed then. The
  // engine works out the new place and the form only carries it out.
  static_cast<TPlotArea*>(PlotArea)->drawn = [this] {
    Engine.FollowFrameWithToolBar(static_cast<TPlotArea*>(PlotArea)->cache.Legend);
    ToolBar->move(Engine.ToolBarLeft, Engine.ToolBarTop - kPlotTabHeight);
  };
  AnimatePanel = new TDragPanel(PlotArea);
  AnimatePanel->resize(Engine.AnimatePanelWidth, Engine.AnimatePanelHeight);
  AnimatePanel->hide();
  // Unlike the tool bar, this panel's place is kept in the plot area's own coordinates, here and
  // in Sync alike, with no shift for the strip.
  AnimatePanel->moved = [this](int32_t left, int32_t top) {
    Engine.AnimatePanelLeft = left;
    Engine.AnimatePanelTop = top;
  };
  FillAnimatePanel(*this);
  ReturntoDiagramBtn = new QPushButton("Return", client);
  ReturntoDiagramBtn->hide();
  connect(ReturntoDiagramBtn, &QPushButton::clicked, this, [this] {
    ReturntoDiagramBtn->hide();
    Engine.Close();
    if (PlotDiagramLink.returnToDiagram) PlotDiagramLink.returnToDiagram();
  });

  PlotTabControl->rightClicked = [this](int index) { Engine.TabInformation(index); };
  connect(PlotTabControl, &QTabBar::currentChanged, this, [this](int index) {
    // Adding, removing or selecting tabs in Sync fires this signal as well; without the flag the
    // engine would be told to select what it has just reported. The index is -1 when the last tab
    // goes.
    if (syncing_ || index < 0) return;
    Engine.SelectTab(index);
  });
  // Connected only after the widgets are built, because Sync uses the tabs, the panels and the
  // return button without testing for them.
  Engine.changed = [this] { Sync(); };
  resize(Engine.ClientWidth, Engine.ClientHeight + kPlotTabHeight);
  hide();
}

TPlotForm::~TPlotForm() {
  // The engine is held by reference and not owned, so it must not keep a callback into this form.
  // The gestures are a member and go before the base class deletes the child widgets, so the plot
  // area has to forget them now.
  Engine.changed = nullptr;
  static_cast<TPlotArea*>(PlotArea)->gestures = nullptr;
  static_cast<TPlotArea*>(PlotArea)->drawn = nullptr;
}

void TPlotForm::Sync() {
  syncing_ = true;
  while (PlotTabControl->count() > static_cast<int>(Engine.TabCaptions.size())) PlotTabControl->removeTab(PlotTabControl->count() - 1);
  // Tabs are matched by position: surplus ones were taken from the end above, missing ones are
  // added, and a caption is set only when it differs.
  for (size_t i = 0; i < Engine.TabCaptions.size(); ++i) {
    const QString caption = QtFromWin1252(Engine.TabCaptions[i]);
    if (static_cast<int>(i) >= PlotTabControl->count()) PlotTabControl->addTab(caption);
    else if (PlotTabControl->tabText(static_cast<int>(i)) != caption) PlotTabControl->setTabText(static_cast<int>(i), caption);
  }
  if (Engine.TabIndex >= 0 && Engine.TabIndex < PlotTabControl->count()) PlotTabControl->setCurrentIndex(Engine.TabIndex);
  syncing_ = false;
  setWindowTitle(QtFromWin1252(Engine.Caption));
  ToolBar->setVisible(Engine.ToolBarShown && Engine.PlotNumber > 0);
  // Sync only shows the button; its own click handler hides it. It lies outside the layout and has
  // to be raised above the widgets it covers.
  if (Engine.ReturnButtonShown) {
    ReturntoDiagramBtn->show();
    ReturntoDiagramBtn->raise();
  }
  ToolBar->move(Engine.ToolBarLeft, Engine.ToolBarTop - kPlotTabHeight);
  ToolBar->Sync();
  AnimatePanel->setVisible(Engine.Settings.AnimationMode != 0);
  AnimatePanel->move(Engine.AnimatePanelLeft, Engine.AnimatePanelTop);
  // The kept size is applied before showing, and only to a window in its normal state with a known
  // size. Where the window already matches Engine.Shown, neither branch runs, so repeated calls do
  // not bring it to the front.
  if (Engine.Shown && !isVisible()) {
    if (!isMaximized() && !isMinimized() && Engine.WindowWidth > 0 && Engine.WindowHeight > 0)
      resize(Engine.WindowWidth, Engine.WindowHeight);
    Show();
    if (QMdiArea* area = mdiArea()) area->setActiveSubWindow(this);
  } else if (!Engine.Shown && isVisible()) {
    Hide();
  }
  // This comes after showing the window because a child of a hidden window does not count as
  // visible, and the width test below would then be passed over.
  Panel3D->Sync();
  // A window narrower than the 3-D controls would cut them: it is widened.
  if (Panel3D->isVisible() && !isMaximized() && !isMinimized() && widget()) {
    // The window's frame is added to what the panel needs: with a panel of 700, a window of 610
    // and a client of 600, the window is widened to 710.
    const int needed = Panel3D->minimumSizeHint().width() + (width() - widget()->width());
    if (width() < needed) resize(needed, height());
  }
  // Each report from the engine makes the image stale, whatever it was about. Several reports
  // before the next paint share one redraw.
  static_cast<TPlotArea*>(PlotArea)->Stale();
}

void TPlotForm::FormActivate() {
  TGForm::FormActivate();
  if (Engine.Current()) CurrentPlotNo = Engine.PlotNumber;
  Engine.CheckHotWire();
}

void TPlotForm::closeEvent(QCloseEvent* event) {
  Engine.Close();
  TGForm::closeEvent(event);
}

void TPlotForm::showEvent(QShowEvent* event) {
  TGForm::showEvent(event);
  // Covers a window shown by some other way than Sync. When Sync shows it, Engine.Shown is already
  // true, so the engine is not called back.
  if (!Engine.Shown && !Engine.TabCaptions.empty()) Engine.Show();
}

void TPlotForm::hideEvent(QHideEvent* event) {
  TGForm::hideEvent(event);
  // The counterpart of showEvent: if the window was hidden from outside, the engine is brought
  // into line. Sync hides it only with Shown already false, so this part is then skipped.
  if (Engine.Shown) {
    Engine.MPRFreshen(Engine.PlotNumber);
    Engine.Shown = false;
  }
}

void TPlotForm::resizeEvent(QResizeEvent* event) {
  TGForm::resizeEvent(event);
  // Only the normal size is kept. Storing a maximised or minimised one would lose the size that
  // Sync gives back when the window is shown again.
  if (!isMinimized() && !isMaximized()) {
    Engine.WindowWidth = width();
    Engine.WindowHeight = height();
  }
  Engine.Minimised = isMinimized();
  Engine.Maximised = isMaximized();
  if (Scroller) {
    // The viewport and not the window is measured, so scroll bars, tabs and the 3-D panel are left
    // out of the engine's client size.
    Engine.ClientWidth = Scroller->viewport()->width();
    Engine.ClientHeight = Scroller->viewport()->height();
  }
  // The return button is in no layout, so it is put back by hand into the lower right corner, two
  // pixels from either edge.
  if (ReturntoDiagramBtn && widget())
    ReturntoDiagramBtn->move(widget()->width() - ReturntoDiagramBtn->width() - 2,
                             widget()->height() - ReturntoDiagramBtn->height() - 2);
}

// Creates the form under the MDI area, registers it with the frame and installs the links through
// which the menus, the pictures, printing and a model reset reach the plots. The links are
// program-wide, so this is meant for one plot window at a time; a second call would replace the
// menu links of the first.
TPlotForm* CreatePlotWindow(TMdiHost& frame) {
  auto* form = new TPlotForm(frame.MdiArea());
  frame.SetChildWindow(cwPlot, form);
  InstallPlotsResetHook();
  // The maker is installed by address, so it is static and outlives this call.
  static TQtPictureMaker pictureMaker;
  InstallPictureMaker(&pictureMaker);
  InstallPlotPictureLinks();
  InstallPlotPrinting();
  TPlotWindow& engine = form->Engine;
  MenuWindowLinks.addPlotState = [&engine](TWindowMenuState& s) {
    s.PlotCount = static_cast<int32_t>(engine.TabCaptions.size());
    s.PlotCaptions = engine.TabCaptions;
    const TPlotRec* plot = engine.Current();
    // The selection counts are zeroed before the return below, so that with no current plot the
    // menu does not see old numbers.
    s.SelectedPlotTexts = s.SelectedPlotObjects = 0;
    s.PlotHasUndo = engine.UndoFlags != 0;
    // A list that exists counts as at least one item: 0 written gives 1, 3 written give 3, and no
    // list gives 0.
    s.CopiedPlotTexts = PlotCutLists.Texts ? std::max(1, PlotCutLists.TextsWritten) : 0;
    s.CopiedPlotObjects = PlotCutLists.Objects ? std::max(1, PlotCutLists.ObjectsWritten) : 0;
    if (!plot) return;
    for (const auto& t : plot->TextItems) s.SelectedPlotTexts += t->Selected ? 1 : 0;
    for (const auto& o : plot->DrawObjects) s.SelectedPlotObjects += o->Selected ? 1 : 0;
  };
  MenuWindowLinks.showPlot = [&engine](int32_t index) {
    engine.SelectTab(index);
    engine.Show();
  };
  // When the frame goes, these hooks are taken out, so that nothing run later in the program calls
  // into a window that no longer exists.
  QObject::connect(&frame, &QObject::destroyed, [] {
    SetResetHook(TResetHook::Plots, nullptr);
    MenuWindowLinks.addPlotState = nullptr;
    MenuWindowLinks.showPlot = nullptr;
    InstallPictureMaker(nullptr);
  });
  return form;
}

}  // namespace ombrel

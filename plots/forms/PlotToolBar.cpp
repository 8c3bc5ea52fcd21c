/*
 * Provides the floating tool bar of the plot window and the transparent-looking layer on which new
 * lines and boxes are drawn. Button clicks and mouse events go to the TPlotWindow engine, which
 * holds the tool, the selection and the rubber band. The widgets take their state back from it
 * through Sync: the bar's Sync sets the button faces and then calls the layer's. Starting or
 * ending a drawing mode in the engine therefore shows or hides the layer only once Sync has run.
 */
#include "plots/forms/PlotToolBar.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/qt/QtCanvas.h"

namespace ombrel {

namespace {

enum class TFace { Text, Line, Box, Ellipse, Align, Close };

// The buttons' faces, drawn rather than shipped.
QIcon FaceIcon(TFace face) {
  QPixmap pixmap(18, 18);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  switch (face) {
    case TFace::Text: {
      QFont font("Times New Roman");
      font.setPixelSize(16);
      font.setBold(true);
      p.setFont(font);
      p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, "A");
      break;
    }
    case TFace::Line:
      p.drawLine(3, 15, 15, 3);
      // The brush fills the arrowhead, whose tip (15, 3) is the end point of the line just drawn.
      p.setBrush(Qt::black);
      p.drawPolygon(QPolygonF({QPointF(15, 3), QPointF(9.5, 5), QPointF(13, 8.5)}));
      break;
    case TFace::Box: p.drawRect(QRectF(2.5, 4.5, 13, 9)); break;
    case TFace::Ellipse: p.drawEllipse(QRectF(2.5, 4.5, 13, 9)); break;
    case TFace::Align:
      p.setPen(QPen(Qt::black, 1));
      p.drawLine(3, 2, 3, 16);
      p.fillRect(QRectF(4, 4, 11, 3), Qt::darkBlue);
      p.fillRect(QRectF(4, 11, 7, 3), Qt::darkBlue);
      break;
    case TFace::Close:
      p.setPen(QPen(Qt::black, 1.2));
      p.drawLine(6, 6, 12, 12);
      p.drawLine(12, 6, 6, 12);
      break;
  }
  return QIcon(pixmap);
}

QToolButton* Button(QWidget* parent, TFace face, const char* hint, bool checkable = true) {
  auto* b = new QToolButton(parent);
  b->setIcon(FaceIcon(face));
  b->setToolTip(QString::fromLatin1(hint));
  b->setCheckable(checkable);
  b->setAutoRaise(false);
  b->setFixedSize(26, 24);
  return b;
}

}  // namespace

TPlotToolBar::TPlotToolBar(QWidget* area, QScrollArea* scroller, TPlotWindow& engine)
    : TDragPanel(area), engine_(engine) {
  auto* tools = new QVBoxLayout(this);
  tools->setContentsMargins(3, 3, 3, 3);
  tools->setSpacing(2);
  TextButton = Button(this, TFace::Text, "Add text");
  lineButton = Button(this, TFace::Line, "Add line");
  BoxButton = Button(this, TFace::Box, "Add rectangle ");
  CircleButton = Button(this, TFace::Ellipse, "Add ellipse");
  AlignButton = Button(this, TFace::Align, "Align");
  CloseToolBar = Button(this, TFace::Close, "", false);
  CloseToolBar->setFixedSize(26, 16);
  CloseToolBar->setIconSize(QSize(14, 14));
  // The order of this list is the order of the buttons from top to bottom.
  for (QToolButton* b : {TextButton, lineButton, BoxButton, CircleButton, AlignButton, CloseToolBar}) tools->addWidget(b);
  // Each handler shows its button pressed while it runs; Sync puts the faces right after.
  connect(TextButton, &QToolButton::clicked, this, [this] {
    engine_.TextButtonClick();
    Sync();
  });
  connect(lineButton, &QToolButton::clicked, this, [this] { engine_.LineButtonClick(); });
  connect(BoxButton, &QToolButton::clicked, this, [this] { engine_.BoxButtonClick(); });
  connect(CircleButton, &QToolButton::clicked, this, [this] { engine_.CircleButtonClick(); });
  connect(AlignButton, &QToolButton::clicked, this, [this] {
    engine_.AlignButtonClick();
    Sync();
  });
  connect(CloseToolBar, &QToolButton::clicked, this, [this] { engine_.CloseToolBarClick(); });
  adjustSize();
  // The layer is a child of the plot area, not of the bar, so the area owns it and it can cover
  // the whole plot. Sync uses it without a null check.
  DrawingLayer = new TPlotDrawingLayer(area, scroller, engine);
}

// Qt toggles a checkable button on each click, so the faces are set again from PressedTool. Text
// items and objects count together for Align: one of each makes 2 and enables it.
void TPlotToolBar::Sync() {
  const TPlotTool pressed = engine_.PressedTool;
  TextButton->setChecked(pressed == TPlotTool::Text);
  lineButton->setChecked(pressed == TPlotTool::Line);
  BoxButton->setChecked(pressed == TPlotTool::Box);
  CircleButton->setChecked(pressed == TPlotTool::Ellipse);
  AlignButton->setChecked(pressed == TPlotTool::Align);
  // Aligning needs more than one item selected.
  AlignButton->setEnabled(engine_.NTextItemsSelected() + engine_.NObjectItemsSelected() > 1);
  DrawingLayer->Sync();
}

TPlotDrawingLayer::TPlotDrawingLayer(QWidget* area, QScrollArea* scroller, TPlotWindow& engine)
    : QWidget(area), scroller_(scroller), engine_(engine) {
  // The backdrop is painted first on each repaint, so Qt need not erase the background. Mouse
  // tracking also delivers moves made before a button is pressed.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setCursor(Qt::CrossCursor);
  area->installEventFilter(this);
  resize(area->size());
  hide();
  // The callback captures this layer, which is why the destructor has to clear the link.
  PlotEditingLinks.RubberBandMoved = [this] { update(); };
}

TPlotDrawingLayer::~TPlotDrawingLayer() { PlotEditingLinks.RubberBandMoved = nullptr; }

void TPlotDrawingLayer::Sync() {
  const bool drawing = engine_.RubberBand.Mode != TRubberBand::Off;
  if (drawing && !isVisible()) {
    // The plot must be grabbed before the layer is shown, since grabbing a widget includes its
    // visible children. The picture is kept only for the length of the drawing mode and released
    // when the layer hides.
    backdrop_ = parentWidget()->grab();
    resize(parentWidget()->size());
    raise();
    show();
  } else if (!drawing && isVisible()) {
    hide();
    backdrop_ = QPixmap();
  }
  update();
}

bool TPlotDrawingLayer::eventFilter(QObject* watched, QEvent* event) {
  // The layer is not in a layout, so it follows the area's size through this filter. Returning
  // false lets the area handle the event as usual.
  if (watched == parentWidget() && event->type() == QEvent::Resize) resize(parentWidget()->size());
  return false;
}

// Besides converting, this refreshes the engine's scroll positions, with 0 when there is no
// scroller. At scroll (100, 250), local (150, 400) becomes (50, 150 + kPlotTabHeight).
QPoint TPlotDrawingLayer::ToWindow(QPoint local) {
  // The engine adds its scroll positions to window coordinates.
  engine_.ScrollX = scroller_ ? scroller_->horizontalScrollBar()->value() : 0;
  engine_.ScrollY = scroller_ ? scroller_->verticalScrollBar()->value() : 0;
  return {local.x() - engine_.ScrollX, local.y() + kPlotTabHeight - engine_.ScrollY};
}

QPoint TPlotDrawingLayer::ToLocal(TPoint window) const {
  // The inverse of ToWindow, using the scroll positions last stored in the engine: the point in
  // that example returns to (150, 400).
  return {window.X + engine_.ScrollX, window.Y - kPlotTabHeight + engine_.ScrollY};
}

void TPlotDrawingLayer::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = ToWindow(event->position().toPoint());
  engine_.DrawingPress(p.x(), p.y());
}

void TPlotDrawingLayer::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = ToWindow(event->position().toPoint());
  // Moves are passed on whether or not a button is down, leaving the engine to decide by its mode.
  // Shift is read at each move and again at release, so it can change during a drag.
  engine_.DrawingMove(p.x(), p.y(), event->modifiers().testFlag(Qt::ShiftModifier));
}

void TPlotDrawingLayer::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = ToWindow(event->position().toPoint());
  engine_.DrawingRelease(p.x(), p.y(), event->modifiers().testFlag(Qt::ShiftModifier));
}

void TPlotDrawingLayer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, backdrop_);
  const TRubberBand& band = engine_.RubberBand;
  // Until a drag begins, only the backdrop is shown.
  if (band.Mode != TRubberBand::Dragging) return;
  const QPoint from = ToLocal(band.Start), to = ToLocal(band.End);
  if (band.Object.Kind == okLine) {
    // Style 2 gives a 2-pixel line and style 3 a dotted one; other styles show as a thin solid
    // line.
    QPen pen(QtColorOf(band.Object.LineColor), band.Object.LineStyle == 2 ? 2 : 1);
    if (band.Object.LineStyle == 3) pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawLine(from, to);
    return;
  }
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  // A drag up or to the left puts the end before the start, and normalizing restores a positive
  // width and height.
  const QRect r = QRect(from, to).normalized();
  if (band.Object.Kind == okEllipse) p.drawEllipse(r);
  else p.drawRoundedRect(r, band.Object.CornerRadius() / 2.0, band.Object.CornerRadius() / 2.0);
}

}  // namespace ombrel

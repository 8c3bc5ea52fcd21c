/*
 * Provides a scrolled white surface whose drawing and input are left to callbacks set by the
 * owning window. The scroll bars hold the position, which painting turns into a shifted origin. An
 * owner typically sets the ranges at the end of its paint callback, and a callback left empty is
 * skipped.
 */
#include "results/forms/ResultView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/qt/QtCanvas.h"
#include "results/SolutionText.h"

namespace ombrel {

TResultView::TResultView(QWidget* parent) : QAbstractScrollArea(parent) {
  viewport()->setAutoFillBackground(false);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(false);
}

void TResultView::SetRanges(int horizontal, int vertical) {
  const QSize client = viewport()->size();
  // The range ends where the last pixels come into view: 1000 across in a client of 300 gives 0 to
  // 700. Content smaller than the client gives 0.
  horizontalScrollBar()->setRange(0, std::max(0, horizontal - client.width()));
  horizontalScrollBar()->setPageStep(client.width());
  verticalScrollBar()->setRange(0, std::max(0, vertical - client.height()));
  verticalScrollBar()->setPageStep(client.height());
}

int TResultView::HorzScroll() const { return horizontalScrollBar()->value(); }
int TResultView::VertScroll() const { return verticalScrollBar()->value(); }

// The scroll bars limit values outside their ranges, so callers may pass a position plus or minus
// a step unchecked.
void TResultView::ScrollTo(int horizontal, int vertical) {
  horizontalScrollBar()->setValue(horizontal);
  verticalScrollBar()->setValue(vertical);
  viewport()->update();
}

void TResultView::SyncTo(TSolutionText& engine) const {
  engine.HorzScroll = HorzScroll();
  engine.VertScroll = VertScroll();
  engine.ClientWidth = viewport()->width();
  engine.ClientHeight = viewport()->height();
}

void TResultView::Hold(bool on) {
  if (on == held_) return;
  if (on) {
    // The picture is taken before held_ is set, because grab paints through paintEvent, which
    // would otherwise draw the still empty picture. Holds do not nest, so one release ends them.
    heldPicture_ = viewport()->grab();
    held_ = true;
    return;
  }
  held_ = false;
  heldPicture_ = QPixmap();
  viewport()->update();
}

void TResultView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  if (held_) {
    painter.drawPixmap(0, 0, heldPicture_);
    return;
  }
  painter.fillRect(viewport()->rect(), Qt::white);
  // Comes after the white fill, which uses viewport coordinates. With a scroll of 450, surface row
  // 500 lands on viewport row 50, and Clip names the visible part in surface coordinates.
  painter.translate(-HorzScroll(), -VertScroll());
  TQtCanvas canvas(painter);
  canvas.Clip = {HorzScroll(), VertScroll(), HorzScroll() + viewport()->width(),
                 VertScroll() + viewport()->height()};
  if (paint) paint(canvas);
}

void TResultView::mousePressEvent(QMouseEvent* event) {
  if (mousePress) mousePress(event);
}
void TResultView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (mouseDoubleClick) mouseDoubleClick(event);
}
void TResultView::mouseMoveEvent(QMouseEvent* event) {
  if (mouseMove) mouseMove(event);
}
void TResultView::mouseReleaseEvent(QMouseEvent* event) {
  if (mouseRelease) mouseRelease(event);
}
void TResultView::keyPressEvent(QKeyEvent* event) {
  // The base class gets the key when there is no handler or the handler returns false.
  if (!keyPress || !keyPress(event)) QAbstractScrollArea::keyPressEvent(event);
}
void TResultView::wheelEvent(QWheelEvent* event) {
  if (wheel) {
    // Passes the vertical turn alone, and accepting the event keeps it from going on to the
    // parent.
    wheel(event->angleDelta().y());
    event->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(event);
}

}  // namespace ombrel

/*
 * Turns Qt's paint, scroll, key and mouse events into calls on a TDrawGrid model and on the
 * owner's optional callbacks. Changes in the model reach the screen through ModelChanged, which
 * stores the viewport size in the model and then sets the bars, the editor and a repaint from it;
 * the user's scrolling goes back to the model through scrollContentsBy. One line editor, a child
 * of the viewport, serves the cell kept in editCell_. Column dragging in the header is handled
 * here, and other presses go to the owner. The model is held by reference and must outlive the
 * widget.
 */
#include "platform/qt/QtDrawGrid.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

const QColor kFixedFace(240, 240, 240);
const QColor kLine(160, 160, 160);
const QColor kSelection(0, 120, 215);

}  // namespace

TQtDrawGrid::TQtDrawGrid(TDrawGrid& model, QWidget* parent) : QAbstractScrollArea(parent), model_(model) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAutoFillBackground(false);
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  editor_ = new QLineEdit(viewport());
  editor_->setFrame(false);
  editor_->setAlignment(Qt::AlignRight);
  editor_->hide();
  editor_->installEventFilter(this);
  // textEdited comes only from the user's typing, not from setText, so opening the editor does not
  // write the cell's text back.
  connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (setEditText) setEditText(editCell_.Column, editCell_.Row, Win1252FromQt(text));
  });
}

void TQtDrawGrid::ModelChanged() {
  // Setting a bar's range or value can call scrollContentsBy, which would copy half-updated bar
  // positions into the model; the flag holds that off until both bars are set.
  syncing_ = true;
  model_.ClientWidth = viewport()->width();
  model_.ClientHeight = viewport()->height();
  // The bars count whole rows and columns.
  verticalScrollBar()->setRange(1, model_.MaxTopRow());
  verticalScrollBar()->setPageStep(model_.FullyVisibleRows());
  verticalScrollBar()->setValue(model_.TopRow());
  horizontalScrollBar()->setRange(1, model_.MaxLeftCol());
  horizontalScrollBar()->setPageStep(model_.FullyVisibleColumns());
  horizontalScrollBar()->setValue(model_.LeftCol());
  syncing_ = false;
  // The editor survives only while its own cell is still current and editing is on. Opened on
  // column 2, row 3, it closes here once row 4 is current.
  if (EditorOpen() && !(model_.Current == editCell_ && model_.Editing)) CloseEditor();
  PlaceEditor();
  viewport()->update();
}

bool TQtDrawGrid::EditorOpen() const { return editor_->isVisible(); }

void TQtDrawGrid::OpenEditor(const QString& text, bool selectAll) {
  // Row 0 and column 0 are fixed cells and take no editor. F2 comes here without a check of its
  // own, so this test is what refuses it.
  if (!model_.Editing || model_.Current.Column < 1 || model_.Current.Row < 1) return;
  editCell_ = model_.Current;
  editor_->setText(text);
  // Placed once shown: a hidden editor is not moved.
  editor_->show();
  PlaceEditor();
  editor_->setFocus();
  if (selectAll) {
    editor_->selectAll();
  } else {
    // The caret goes behind the text with nothing selected, so that a second typed character
    // follows the first instead of replacing it.
    editor_->end(false);
  }
}

void TQtDrawGrid::CloseEditor() {
  if (!editor_->isVisible()) return;
  // Read before hiding, because a hidden widget loses the focus and the grid would then not know
  // to take it back.
  const bool focused = editor_->hasFocus();
  editor_->hide();
  if (focused) setFocus();
}

void TQtDrawGrid::PlaceEditor() {
  if (!editor_->isVisible()) return;
  const TDrawGrid::TCellRect r = model_.CellRect(editCell_.Column, editCell_.Row);
  // Keeps the grid lines visible: with Left 10 and Right 74 the editor covers pixels 11 to 73, and
  // the line at 74 stays free.
  editor_->setGeometry(r.Left + 1, r.Top + 1, r.Right - r.Left - 1, r.Bottom - r.Top - 1);
  editor_->setFont(font());
}

void TQtDrawGrid::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), Qt::white);
  TQtCanvas canvas(painter);
  model_.ForEachVisibleCell([&](int32_t c, int32_t r, const TDrawGrid::TCellRect& g) {
    const QRect cell(g.Left, g.Top, g.Right - g.Left, g.Bottom - g.Top);
    const bool fixed = c == 0 || r == 0;
    const bool selected = !fixed && model_.InSelection(c, r);
    painter.setClipRect(cell);
    // A selection of one cell keeps the white background, though drawCell is still told that the
    // cell is selected.
    painter.fillRect(cell, fixed ? kFixedFace : (selected && !model_.SingleCell() ? kSelection : QColor(Qt::white)));
    canvas.Clip = {g.Left, g.Top, g.Right, g.Bottom};
    if (drawCell) drawCell(canvas, c, r, {g.Left, g.Top, g.Right, g.Bottom}, selected);
    // The lines lie at Right and Bottom, one pixel outside the cell's rectangle, so the clip must
    // be off before they are drawn.
    painter.setClipping(false);
    painter.setPen(kLine);
    painter.drawLine(g.Right, g.Top, g.Right, g.Bottom);
    painter.drawLine(g.Left, g.Bottom, g.Right, g.Bottom);
    if (selected && model_.Current == TGridCell{c, r} && hasFocus()) {
      painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
      painter.setBrush(Qt::NoBrush);
      // drawRect covers one pixel more than the width it is given. In a cell of pixels 10 to 73
      // the frame runs from 11 to 72, one pixel inside on both sides.
      painter.drawRect(cell.adjusted(1, 1, -2, -2));
    }
  });
  if (drawOverlay) {
    painter.setClipping(false);
    canvas.Clip = {0, 0, viewport()->width(), viewport()->height()};
    drawOverlay(canvas);
  }
}

void TQtDrawGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  ModelChanged();
}

// The pixel distances are ignored because bar values are row and column numbers; the whole
// viewport is repainted rather than shifted.
void TQtDrawGrid::scrollContentsBy(int, int) {
  if (syncing_) return;
  model_.SetTopRow(verticalScrollBar()->value());
  model_.SetLeftCol(horizontalScrollBar()->value());
  PlaceEditor();
  viewport()->update();
}

// The owner's keyDown comes first and can take any key. After it come F2, which edits the existing
// text, then typing, which replaces it, and the rest goes to the scroll area.
void TQtDrawGrid::keyPressEvent(QKeyEvent* event) {
  if (keyDown && keyDown(event->key(), event->modifiers())) {
    event->accept();
    return;
  }
  const QString text = event->text();
  const bool printable = !text.isEmpty() && text[0].isPrint() && !(event->modifiers() & Qt::ControlModifier);
  if (event->key() == Qt::Key_F2) {
    OpenEditor(QtFromWin1252(getEditText ? getEditText(model_.Current.Column, model_.Current.Row) : std::string()),
               false);
  } else if (printable && model_.Editing) {
    // Typing over a cell replaces its text.
    OpenEditor(text, false);
    // setText sends no textEdited, so the character that opened the editor is reported by hand.
    if (setEditText) setEditText(editCell_.Column, editCell_.Row, Win1252FromQt(text));
  } else {
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void TQtDrawGrid::keyReleaseEvent(QKeyEvent* event) {
  if (keyUp) keyUp(event->key());
  QAbstractScrollArea::keyReleaseEvent(event);
}

// Sees the editor's keys before the line edit does. The listed keys never reach the line edit,
// whatever keyDown answers.
bool TQtDrawGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == editor_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Tab:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        // The grid moves; the edit is committed by the move.
        if (keyDown) keyDown(key->key(), key->modifiers());
        return true;
      case Qt::Key_Escape:
        CloseEditor();
        return true;
      default: break;
    }
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

int32_t TQtDrawGrid::ColumnEdgeAt(int x, int y) const {
  if (y < 0 || y > model_.HeaderHeight) return -1;
  const TDrawGrid::TVisibleRange v = model_.Visible();
  for (int32_t c = v.FirstColumn; c <= v.LastColumn; ++c) {
    // An edge can be caught two pixels to either side: one at 74 answers to x from 72 to 76. The
    // leftmost match wins, and the callers act only on columns from 1 up.
    if (std::abs(model_.CellRect(c, 0).Right - x) <= 2) return c;
  }
  return -1;
}

void TQtDrawGrid::mousePressEvent(QMouseEvent* event) {
  setFocus();
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    sizingColumn_ = ColumnEdgeAt(p.x(), p.y());
    if (sizingColumn_ >= 1) {
      sizingStart_ = p.x();
      sizingWidth_ = model_.ColumnWidth(sizingColumn_);
      return;
    }
  }
  if (mouseDown) mouseDown(event->button(), event->modifiers(), p.x(), p.y());
}

void TQtDrawGrid::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (sizingColumn_ >= 1) {
    // The width is worked out from the press point, not step by step. A column 60 wide, pressed at
    // 200, is 30 wide at 170; at 140 the sum is 0 and the minimum of 8 holds. The bars follow only
    // on release.
    model_.SetColumnWidth(sizingColumn_, std::max(8, sizingWidth_ + p.x() - sizingStart_));
    viewport()->update();
    return;
  }
  const TGridCell cell = model_.MouseCell(p.x(), p.y());
  if (ColumnEdgeAt(p.x(), p.y()) >= 1) {
    viewport()->setCursor(Qt::SplitHCursor);
  } else {
    viewport()->setCursor(cell.Column >= 1 && cell.Row >= 1 ? Qt::IBeamCursor : Qt::ArrowCursor);
  }
  if (mouseMove) mouseMove(p.x(), p.y(), event->buttons() & Qt::LeftButton);
}

void TQtDrawGrid::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (sizingColumn_ >= 1) {
    // Cleared before the callbacks, so that a mouse move arriving during them is not taken for
    // more dragging.
    sizingColumn_ = -1;
    ModelChanged();
    // The owner takes the widths from the header row's release.
    if (mouseUp) mouseUp(event->button(), 1, model_.HeaderHeight / 2);
    return;
  }
  if (mouseUp) mouseUp(event->button(), p.x(), p.y());
}

void TQtDrawGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (doubleClick && doubleClick(p.x(), p.y())) return;
  const TGridCell cell = model_.MouseCell(p.x(), p.y());
  if (cell.Column >= 1 && cell.Row >= 1 && model_.Editing)
    OpenEditor(QtFromWin1252(getEditText ? getEditText(cell.Column, cell.Row) : std::string()), true);
}

void TQtDrawGrid::contextMenuEvent(QContextMenuEvent* event) {
  if (contextMenu) contextMenu(event->pos().x(), event->pos().y());
}

void TQtDrawGrid::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (focusChanged) focusChanged(true);
  viewport()->update();
}

void TQtDrawGrid::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // Focus passing to the grid's own editor does not count as leaving, so the owner is not told.
  if (focusChanged && !editor_->hasFocus()) focusChanged(false);
  viewport()->update();
}

}  // namespace ombrel

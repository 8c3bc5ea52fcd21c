// The Formatted Equations window (slot 5): the typeset model in a scrolled
// area, with selection, dragging, the context menu of jumps, bookmarks and
// units, printing and copying as a vector picture and an image.
#pragma once

#include <QAbstractScrollArea>
#include <QImage>

#include <functional>

#include "equations/FormattedView.h"
#include "platform/qt/GForm.h"

class QAction;
class QMenu;
class QTimer;

namespace ombrel {

class TMdiHost;
class TFormattedForm;

// Makes the window hidden in slot 5 and registers its print part.
TFormattedForm* CreateFormattedWindow(TMdiHost& frame);

class TFormattedArea : public QAbstractScrollArea {
 public:
  explicit TFormattedArea(QWidget* parent = nullptr);
  std::function<void(QPainter&)> paint;
  std::function<void(QMouseEvent*)> mousePress, mouseMove, mouseRelease;
  std::function<bool(QKeyEvent*)> keyPress;
  std::function<void()> resized;
  // While set, a paint shows the last frame instead of laying out again.
  bool Throttled = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage frame_;
};

class TFormattedForm : public TGForm, public TFormattedWindowLink {
 public:
  explicit TFormattedForm(QWidget* parent = nullptr);
  ~TFormattedForm() override;

  TFormattedView Engine;
  TFormattedArea* Area = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* JumptoEquationWindow1 = nullptr;
  QAction* DisplayUnitsforConstants1 = nullptr;
  QAction* DisplayUnitsforVariables1 = nullptr;
  bool JumpAfterPaint = false;
  int32_t SavedScrollY = -1;
  // Repaints caused by resizing (tests count them).
  int32_t ResizePaints = 0;

  void FormActivate() override;
  void FormDeactivate();
  // TFormattedWindowLink
  void CopytoClip() override;
  void SelectAll() override;
  bool IsSelected() override { return Engine.IsSelected(); }
  void ShowAtCaret() override;
  void Bookmark(int32_t line) override;
  // Prints into the open print job.
  void Print() { Engine.Print(); }

  int32_t VertScroll() const;
  int32_t HorzScroll() const;
  void ScrollTo(int32_t x, int32_t y);
  // The context menu as it would open at a layout point (the menu itself
  // opens only when `open`).
  void ContextMenuAt(TPoint layoutPoint, bool open);
  void doJumptoEquation(TEquationRec* eq);

 private:
  void PaintArea(QPainter& painter);
  void AfterPaint();
  void MousePress(QMouseEvent* e);
  void MouseMove(QMouseEvent* e);
  void MouseRelease(QMouseEvent* e);
  bool KeyPress(QKeyEvent* e);
  TRect DragRect() const;

  bool itemDrag_ = false, commentDrag_ = false;
  int32_t dragged_ = -1;
  TPoint start_, current_;
  uint32_t lastResizeTick_ = 0;
  QTimer* resizeTimer_ = nullptr;
  int32_t hRange_ = 0, vRange_ = 0;
};

}  // namespace ombrel

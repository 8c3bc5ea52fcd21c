// The scrolled drawing area of the result windows: it paints through a
// TQtCanvas in surface coordinates (its origin moved by the scroll positions)
// and hands mouse, key and wheel events to the window that owns it.
#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>

#include <functional>

namespace ombrel {

class TCanvas;
class TSolutionText;

class TResultView : public QAbstractScrollArea {
 public:
  explicit TResultView(QWidget* parent = nullptr);

  // Paints the surface; the canvas has its origin at the surface's top-left.
  std::function<void(TCanvas&)> paint;
  std::function<void(QMouseEvent*)> mousePress, mouseDoubleClick, mouseMove, mouseRelease;
  std::function<bool(QKeyEvent*)> keyPress;
  std::function<void(int)> wheel;

  // Scroll ranges in surface pixels (the area shows ClientSize of them).
  void SetRanges(int horizontal, int vertical);
  int HorzScroll() const;
  int VertScroll() const;
  void ScrollTo(int horizontal, int vertical);
  // Tells a result engine where the view stands and how large it is.
  void SyncTo(TSolutionText& engine) const;
  // While held the view shows the picture it had when the hold began and
  // calls no `paint`; the release paints it anew.
  void Hold(bool on);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool held_ = false;
  QPixmap heldPicture_;
};

}  // namespace ombrel

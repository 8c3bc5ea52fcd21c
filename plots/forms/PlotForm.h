// The Plot window: the tab strip of the plots (owner-drawn, 22 pixels high
// whatever the style), the plot painted on the Qt canvas below it with
// scrolling, and the plot tool bar and animation panel, which can be dragged.
// Its state is the engine's TPlotWindow; the form shows it and reports its
// geometry back.
#pragma once

#include <QFrame>
#include <QImage>
#include <QScrollArea>
#include <QTabBar>

#include <memory>
#include <vector>

#include "plots/PlotGestures.h"
#include "plots/PlotWindow.h"
#include "platform/qt/GForm.h"

class QPainter;
class QPushButton;

namespace ombrel {

class TMdiHost;
class TPlotToolBar;
class TPanel3DForm;

// A panel that the mouse drags by its background; `moved` reports the new place.
class TDragPanel : public QFrame {
 public:
  explicit TDragPanel(QWidget* parent);
  std::function<void(int32_t left, int32_t top)> moved;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPoint grab_;
};

// The tab strip: each tab filled with its plot's colour, the caption centred 3 pixels below its top.
class TPlotTabBar : public QTabBar {
 public:
  explicit TPlotTabBar(QWidget* parent);
  std::function<uint32_t(int index)> tabColor;
  std::function<void(int index)> rightClicked;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  QSize tabSizeHint(int index) const override;
};

// The plot drawn once into an image and kept until the plot changes, so that
// feedback while dragging (the overlay) repaints only the image and the shapes.
class TPlotImageCache {
 public:
  void MarkStale() { stale_ = true; }
  // Paints a plot area of `size` (device pixel ratio `dpr`): the kept image,
  // drawn again first when stale or of another size, then the overlay.
  void Paint(QPainter& painter, QSize size, qreal dpr, const TPlotSettingsRec& settings, TPlotRec& plot,
             const QColor& background, const std::vector<TOverlayShape>& overlay);
  // The extent of the plot and of its colour-band legend (empty when none) at
  // its last drawing (plot coordinates).
  TRect Extent, Legend;
  int32_t Drawings = 0;

 private:
  QImage image_;
  bool stale_ = true;
};

class TPlotForm : public TGForm {
 public:
  explicit TPlotForm(QWidget* parent = nullptr);
  ~TPlotForm() override;

  TPlotWindow& Engine;
  TPlotTabBar* PlotTabControl = nullptr;
  QScrollArea* Scroller = nullptr;
  QWidget* PlotArea = nullptr;
  TPlotToolBar* ToolBar = nullptr;
  TDragPanel* AnimatePanel = nullptr;
  QPushButton* ReturntoDiagramBtn = nullptr;
  // The controls of a 3-D plot below its view.
  TPanel3DForm* Panel3D = nullptr;

  // Mouse and key gestures on the plot; its links reach the dialogs.
  std::unique_ptr<TPlotGestures> Gestures;

  void FormActivate() override;
  // Shows the engine's state: tabs, caption, size, panels, the plot.
  void Sync();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Shown or hidden by the frame (the Windows menu), the engine follows.
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  bool syncing_ = false;
};

// Makes the Plot window (hidden) in slot 9 of the frame and links the engine to it.
TPlotForm* CreatePlotWindow(TMdiHost& frame);

}  // namespace ombrel

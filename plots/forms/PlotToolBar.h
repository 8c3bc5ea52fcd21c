// The Plot window's floating tool bar (add text, line, rectangle, ellipse;
// align; close) and the layer over the plot that takes the mouse while a new
// line or box is drawn and paints its rubber band.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "plots/PlotWindow.h"
#include "plots/forms/PlotForm.h"

class QToolButton;

namespace ombrel {

class TPlotDrawingLayer;

class TPlotToolBar : public TDragPanel {
 public:
  // `area` is the widget the plot is painted on (plot y less the tab strip's height).
  TPlotToolBar(QWidget* area, QScrollArea* scroller, TPlotWindow& engine);

  QToolButton* TextButton = nullptr;
  QToolButton* lineButton = nullptr;
  QToolButton* BoxButton = nullptr;
  QToolButton* CircleButton = nullptr;
  QToolButton* AlignButton = nullptr;
  QToolButton* CloseToolBar = nullptr;
  TPlotDrawingLayer* DrawingLayer = nullptr;

  // The pressed button, the align button's state and the drawing layer, from the engine.
  void Sync();

 private:
  TPlotWindow& engine_;
};

// Covers the plot while a drawing mode runs: the cross cursor, the mouse to
// the engine in window coordinates, the band painted in the object's pen.
class TPlotDrawingLayer : public QWidget {
 public:
  TPlotDrawingLayer(QWidget* area, QScrollArea* scroller, TPlotWindow& engine);
  ~TPlotDrawingLayer() override;
  void Sync();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPoint ToWindow(QPoint local);
  QPoint ToLocal(TPoint window) const;
  QScrollArea* scroller_;
  TPlotWindow& engine_;
  // The plot as it was when the mode began: the band moves over it without
  // the plot being painted again.
  QPixmap backdrop_;
};

}  // namespace ombrel

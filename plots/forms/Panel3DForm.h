// The panel below a 3-D plot in the Plot window (Panel3D): axes, perspective,
// colour, resolution, scales, grid planes with their positions and values and
// the view buttons. It keeps the view of the plot shown, turns it with the
// mouse on the plot area and writes every change back into the plot.
#pragma once

#include <QFrame>

#include "plots/Plot3DView.h"
#include "plots/PlotWindow.h"

class QCheckBox;
class QLineEdit;
class QSlider;

namespace ombrel {

class TPanel3DForm : public QFrame {
 public:
  TPanel3DForm(QWidget* parent, TPlotWindow& engine, QWidget* plotArea);
  // Shown for a plot whose first curve is of type 6, with that plot's view.
  void Sync();
  TPlot3DView View;

  QCheckBox *ShowAxesCB, *PerspectiveCB, *ColorCB, *XGridLinesCB, *YGridLinesCB, *XGridCB, *YGridCB, *ZGridCB;
  QSlider *ColorBar1, *ResolutionTB, *XScaleTB, *YScaleTB, *ZscaleTB, *FocalLengthTB;
  QSlider *XGridPosition, *YGridPosition, *ZGridPosition;
  QLineEdit *XValue, *YValue, *ZValue;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Load();
  void Changed();
  void Run(const std::function<void()>& handler);
  TPlotWindow& engine_;
  QWidget* area_;
  const TCurveRec* shown_ = nullptr;
  bool loading_ = false;
  bool turning_ = false;
  // A text item or a drawn object lies under the point of the plot area.
  bool OnItem(QPoint at) const;
  QPoint last_;
};

}  // namespace ombrel

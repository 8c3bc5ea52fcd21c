// The 3-D view of the Plot window for a plot whose first curve is of type 6:
// the controls of its panel as plain fields with their handlers, the height
// field's callback reading the curve's grid, the read-out at the grid
// crossing, and the settings kept with each plot (View3DFlags,
// View3DTrackBars and elements 6 to 10 of the first curve's arrays).
#pragma once

#include <cstdint>
#include <string>

#include "platform/DrawingCanvas.h"
#include "platform/View3D.h"
#include "plots/PlotRecords.h"

namespace ombrel {

class TScaleMinMax;

struct TPanel3D {
  int32_t ShowAxesCB = 1;  // 0 unchecked, 1 checked, 2 grey
  bool PerspectiveCB = false;
  int32_t ColorCB = 1;     // 0, 1, 2 as above
  int32_t ColorBar1 = 500;     // 0..1000
  int32_t ResolutionTB = 60;   // 0..100
  int32_t XScaleTB = 0, YScaleTB = 0, ZscaleTB = 0;  // -10..10
  int32_t FocalLengthTB = 100;  // 10..500
  bool XGridLinesCB = true, YGridLinesCB = true;
  bool XGridCB = true, YGridCB = true, ZGridCB = true;
  int32_t XGridPosition = 0, YGridPosition = 0, ZGridPosition = 0;  // -500..500
  std::string XValue, YValue, ZValue;
  bool XValueModified = false, YValueModified = false, ZValueModified = false;
  bool XValueSelected = false, YValueSelected = false, ZValueSelected = false;
  bool LightingCB = false;
  int32_t LightingBox = lmAmbientDiffuse;
  double FrontDiffuseRed = 5;
};

class TPlot3DView {
 public:
  TPanel3D Panel;
  TView3D View;
  // The first curve of the 3-D plot shown (its arrays hold the grid).
  const TCurveRec* Curve = nullptr;

  // The panel's handlers; axis 1 X, 2 Y, 3 Z where one handler serves three.
  void ShowAxesCBClick();
  void ScaleTBChange(int32_t axis);
  void ResolutionTBChange();
  void FocalLengthTBChange();
  void PerspectiveCBClick();
  void ColorCBClick() { Rebuild(); }
  void ColorBar1Change();
  void LightingBoxChange();
  void GridLinesCBClick();
  void GridCBClick(int32_t axis);
  void GridPositionChange(int32_t axis);
  void ValueExit(int32_t axis);
  void FrontBtnClick() { View.Camera = {8.6, 0, 1.008608}; }
  void SideBtnClick() { View.Camera = {0.00029, 0, 9.608}; }
  void TopBtnClick() { View.Camera = {0, 8.608521, 1.008608}; }
  // The grid limits (scale false) or the height field's sampling range
  // (scale true) of an axis through the Scale limits dialog.
  void LimitsPopup(int32_t axis, bool scale);
  // Whether the grid position and value of an axis can be used.
  bool GridEnabled(int32_t axis) const;

  // The height (-1..1) and colour of a sample at (x, y) of -1..1.
  void HeightField1GetHeight(double x, double y, double& z, TView3DColour& colour) const;
  // The read-out at the grid crossing; false leaves the text as it was.
  bool do3DCoordinates(std::string& text) const;
  // The data limits of axis 1 X, 2 Y, 3 Z; false for a curve without its header.
  bool AxisLimits(int32_t axis, Extended& min, Extended& max) const;

  // Takes a plot's view (its tab shown) and gives it back (the plot stored).
  void Load(const TPlotSettingsRec& settings, const TCurveRec& first);
  void Store(TPlotSettingsRec& settings, TCurveRec& first) const;
  // Samples the surface anew.
  void Rebuild();
  void Render(TCanvas& canvas, const TRect& viewport);

 private:
  Extended Element(bool x, size_t k) const;  // 1-based
  std::string AxisName(int32_t axis) const;
};

// The view a new 3-D plot starts with.
void SetNew3DView(TPlotSettingsRec& settings);

// Draws a stored 3-D plot (its first curve of type 6) into `viewport` as the
// screen shows it: the entry point for pictures, the clipboard and paper.
void Draw3DPlot(TCanvas& canvas, const TPlotSettingsRec& settings, const TCurveRec& first, const TRect& viewport);

}  // namespace ombrel

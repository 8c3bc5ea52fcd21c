/*
 * Shows a height grid held in a curve's two value arrays as a 3-D surface, and keeps the panel's
 * fields, the view and the settings stored with the plot in step. Load fills Panel from the
 * settings and derives View from it, partly through the handlers the controls use; Store writes
 * both back. Rebuild has the view sample the surface through HeightField1GetHeight. Both arrays
 * begin with a header of grid size, axis limits, camera, scale and sampling range, and from
 * element 21 hold the nodes: the height fraction in XValues, the colour fraction in YValues.
 */
#include "plots/Plot3DView.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "plots/ScaleMinMaxDialog.h"

namespace ombrel {
namespace {

constexpr int32_t kGridHeader = 21;  // element of node (0, 0)
std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }
std::string Shown(Extended v) { return FormatValue({fkAutomatic, 4}, v); }

}  // namespace

// Reads outside the array, element 0 included, give 0, so a short header does not lead past the
// end.
Extended TPlot3DView::Element(bool x, size_t k) const {
  if (!Curve) return 0;
  const std::vector<Extended>& v = x ? Curve->XValues : Curve->YValues;
  return k >= 1 && k <= v.size() ? v[k - 1] : 0;
}

// X has its limits in elements 2 and 3 of XValues, Y in the same elements of YValues; Z has its
// minimum in element 4 of XValues and its maximum in element 4 of YValues. Without a header min
// and max stay as they were.
bool TPlot3DView::AxisLimits(int32_t axis, Extended& min, Extended& max) const {
  if (!Curve || Curve->XValues.size() < 11 || Curve->YValues.size() < 11) return false;
  if (axis == 3) min = Element(true, 4), max = Element(false, 4);
  else min = Element(axis == 1, 2), max = Element(axis == 1, 3);
  return std::isfinite(static_cast<double>(min)) && std::isfinite(static_cast<double>(max));
}

std::string TPlot3DView::AxisName(int32_t axis) const {
  if (!Curve) return "";
  return axis == 1 ? Curve->XName : axis == 2 ? Curve->YName : Curve->ZName;
}

// Takes the nearest node without interpolating, and leaves z and colour alone when there is no
// usable grid.
void TPlot3DView::HeightField1GetHeight(double x, double y, double& z, TView3DColour& colour) const {
  if (!Curve || Curve->XValues.empty() || Curve->YValues.empty()) return;
  const Extended rx = std::round(Element(true, 1)), ry = std::round(Element(false, 1));
  // Written as a negated test so that a NaN size is refused too, before the conversion to an
  // integer.
  if (!(rx >= 0 && ry >= 0 && rx <= 32767 && ry <= 32767)) return;
  const int64_t nx = static_cast<int64_t>(rx), ny = static_cast<int64_t>(ry);
  const int64_t i = std::clamp<int64_t>(std::llround((x / 2 + 0.5) * static_cast<double>(nx)), 0, nx);
  const int64_t j = std::clamp<int64_t>(std::llround((y / 2 + 0.5) * static_cast<double>(ny)), 0, ny);
  // nx and ny count intervals, so each X position has ny + 1 nodes in a row. With nx = 40 and ny =
  // 30, x = 0 and y = -1 give i = 20 and j = 0, hence element 21 + 31 * 20 = 641.
  const size_t k = static_cast<size_t>(kGridHeader + (ny + 1) * i + j);
  // The header comes from the model file: a grid larger than the arrays is not read.
  if (k > Curve->XValues.size() || k > Curve->YValues.size()) return;
  // Heights are stored as fractions 0 to 1 of the Z range: 0.25 becomes -0.5.
  z = static_cast<double>(2 * Element(true, k) - 1);
  const double c = static_cast<double>(Element(false, k));
  if (Panel.ColorCB == 1) {
    const double g = Panel.ColorBar1 * c / (1000.0 / 2);
    colour = {g, 0, 1 - g};
  } else if (Panel.ColorCB == 2) {
    const double g = Panel.ColorBar1 * c / 500;
    colour = {g, g, g};
  } else {
    const double g = Panel.ColorBar1 / 1000.0;
    colour = {g, g, g};
  }
}

bool TPlot3DView::do3DCoordinates(std::string& text) const {
  if (!Curve) return false;
  const Extended rx = std::round(Element(true, 1)), ry = std::round(Element(false, 1));
  if (!(rx >= 0 && ry >= 0 && rx <= 32767 && ry <= 32767)) return false;
  const int64_t nx = static_cast<int64_t>(rx), ny = static_cast<int64_t>(ry);
  const int64_t i = std::llround((Panel.XGridPosition + 500) / 1000.0 * static_cast<double>(nx));
  const int64_t j = std::llround((Panel.YGridPosition + 500) / 1000.0 * static_cast<double>(ny));
  if (i < 0 || i > nx || j < 0 || j > ny) return false;
  const size_t k = static_cast<size_t>(kGridHeader + (ny + 1) * i + j);
  if (k > Curve->XValues.size() || k > Curve->YValues.size()) return false;
  Extended zMin = 0, zMax = 0;
  AxisLimits(3, zMin, zMax);
  // The stored fraction is scaled to the data limits: 0.25 between 10 and 30 gives 15.
  const Extended z = zMin + (zMax - zMin) * Element(true, k);
  std::string s = "at " + Cut(Curve->XName, 33) + "=" + Panel.XValue + " and " + Curve->YName + "=" + Panel.YValue +
                  ",   " + Curve->ZName + "=" + Shown(z);
  // A separate colour quantity is read out only when its name differs from that of Z; element 11
  // of the two arrays holds its minimum and maximum.
  if (Curve->ExtraName != Curve->ZName) {
    const Extended c = Element(true, 11) + (Element(false, 11) - Element(true, 11)) * Element(false, k);
    s += " and  " + Curve->ExtraName + "=" + Shown(c);
  }
  text = Cut(s, 255);
  return true;
}

bool TPlot3DView::GridEnabled(int32_t axis) const {
  return axis == 1 ? Panel.XGridCB : axis == 2 ? Panel.YGridCB : Panel.ZGridCB;
}

void TPlot3DView::ShowAxesCBClick() {
  ModelSaved = false;
  View.Axes = Panel.ShowAxesCB;
}

// The slider counts tenths of a decade: 3 gives about 2, 10 gives 10 and -10 gives 0.1. Load
// applies the inverse.
void TPlot3DView::ScaleTBChange(int32_t axis) {
  ModelSaved = false;
  const int32_t position = axis == 1 ? Panel.XScaleTB : axis == 2 ? Panel.YScaleTB : Panel.ZscaleTB;
  (axis == 1 ? View.Scale.X : axis == 2 ? View.Scale.Y : View.Scale.Z) = std::pow(10.0, position / 10.0);
}

void TPlot3DView::ResolutionTBChange() {
  ModelSaved = false;
  View.XStep = View.YStep = 0.025 - 0.02 * Panel.ResolutionTB / 100.0;
  Rebuild();
}

void TPlot3DView::FocalLengthTBChange() {
  ModelSaved = false;
  View.FocalLength = Panel.PerspectiveCB ? Panel.FocalLengthTB : Panel.FocalLengthTB / 10.0;
}

// Without perspective the same slider position means a tenth of the focal length, so the length is
// worked out again at each switch: 100 gives 100 or 10.
void TPlot3DView::PerspectiveCBClick() {
  ModelSaved = false;
  View.Perspective = Panel.PerspectiveCB;
  View.FocalLength = Panel.PerspectiveCB ? Panel.FocalLengthTB : Panel.FocalLengthTB / 10.0;
}

void TPlot3DView::ColorBar1Change() {
  ModelSaved = false;
  Panel.FrontDiffuseRed = Panel.ColorBar1 / 100.0;
  Rebuild();
}

void TPlot3DView::LightingBoxChange() {
  ModelSaved = false;
  View.Lighting = std::clamp(Panel.LightingBox, 0, 4);
}

void TPlot3DView::GridLinesCBClick() {
  ModelSaved = false;
  View.XGridLines = Panel.XGridLinesCB;
  View.YGridLines = Panel.YGridLinesCB;
  Rebuild();
}

// Each axis controls the plane perpendicular to it: X the YZ grid, Y the XZ grid, Z the XY grid.
void TPlot3DView::GridCBClick(int32_t axis) {
  ModelSaved = false;
  (axis == 1 ? View.YZGrid : axis == 2 ? View.XZGrid : View.XYGrid).Visible = GridEnabled(axis);
}

void TPlot3DView::GridPositionChange(int32_t axis) {
  ModelSaved = false;
  const int32_t position = axis == 1 ? Panel.XGridPosition : axis == 2 ? Panel.YGridPosition : Panel.ZGridPosition;
  (axis == 1 ? View.YZGrid : axis == 2 ? View.XZGrid : View.XYGrid).Position = position / 500.0;
  Extended min = 0, max = 0;
  if (!AxisLimits(axis, min, max)) return;
  // Position 250 on an axis from 0 to 100 gives 75. A logarithmic axis keeps its limits as
  // exponents, so the result is then raised to a power of ten.
  Extended v = (position + 500) / 1000.0L * (max - min) + min;
  const bool log = Curve && axis <= 2 && (axis == 1 ? Curve->XLog : Curve->YLog);
  if (log) v = std::pow(10.0L, v);
  (axis == 1 ? Panel.XValue : axis == 2 ? Panel.YValue : Panel.ZValue) = Shown(v);
}

// Moves the grid plane to a typed value; GridPositionChange then rewrites the text to match the
// whole slider step. On an axis from 0 to 100, 33.33 gives position -167, which stands for 33.3.
void TPlot3DView::ValueExit(int32_t axis) {
  bool& modified = axis == 1 ? Panel.XValueModified : axis == 2 ? Panel.YValueModified : Panel.ZValueModified;
  if (!modified) return;
  modified = false;
  ModelSaved = false;
  const std::string& text = axis == 1 ? Panel.XValue : axis == 2 ? Panel.YValue : Panel.ZValue;
  bool ok = false;
  Extended v = TextToNumber(text, ok);
  if (!ok) {
    ThrottledBeep();
    (axis == 1 ? Panel.XValueSelected : axis == 2 ? Panel.YValueSelected : Panel.ZValueSelected) = true;
    return;
  }
  const bool log = Curve && axis <= 2 && (axis == 1 ? Curve->XLog : Curve->YLog);
  // Zero and negative numbers have no logarithm; -99 lets the clamp below send them to the low end
  // of an axis whose minimum is not smaller.
  if (log) v = v > 0 ? std::log10(v) : -99;
  Extended min = 0, max = 0;
  if (!AxisLimits(axis, min, max) || max == min) return;
  const int32_t position = static_cast<int32_t>(
      std::clamp<Extended>(std::round((v - min) / (max - min) * 1000) - 500, -500, 500));
  (axis == 1 ? Panel.XGridPosition : axis == 2 ? Panel.YGridPosition : Panel.ZGridPosition) = position;
  GridPositionChange(axis);
}

void TPlot3DView::LimitsPopup(int32_t axis, bool scale) {
  Extended min = 0, max = 0;
  if (!AxisLimits(axis, min, max) || max == min) return;
  // The sampling limits the dialog edits, as fractions -1..1 of the axis.
  std::vector<std::pair<double*, double*>> targets;
  if (scale) {
    if (axis == 1) targets.push_back({&View.XMin, &View.XMax});
    else if (axis == 2) targets.push_back({&View.YMin, &View.YMax});
    else return;
  } else if (axis == 1) {
    // A grid limit belongs to both planes that contain the axis. The dialog shows the first
    // plane's limits, and OK writes the result to both.
    targets = {{&View.XZGrid.Min[0], &View.XZGrid.Max[0]}, {&View.XYGrid.Min[0], &View.XYGrid.Max[0]}};
  } else if (axis == 2) {
    targets = {{&View.YZGrid.Min[0], &View.YZGrid.Max[0]}, {&View.XYGrid.Min[1], &View.XYGrid.Max[1]}};
  } else {
    targets = {{&View.YZGrid.Min[1], &View.YZGrid.Max[1]}, {&View.XZGrid.Min[1], &View.XZGrid.Max[1]}};
  }
  TScaleMinMax dialog;
  const std::string suffix = axis == 1 ? " (X-axis)" : " (Y-axis)";
  if (scale) dialog.Caption = "Scale limits for " + Cut(AxisName(axis), 47) + suffix;
  else if (axis <= 2) dialog.Caption = "Grid limits for " + Cut(AxisName(axis), 46) + suffix;
  const double low = *targets[0].first, high = *targets[0].second;
  // Fraction -1 is the minimum and 1 the maximum: on an axis from 0 to 100, limits of -0.5 and 0.5
  // are shown as 25 and 75.
  dialog.MinEdit.Value = Shown(min + (low + 1) / 2 * (max - min));
  dialog.MaxEdit.Value = Shown(max + (high - 1) / 2 * (max - min));
  const std::string shownMin = dialog.MinEdit.Value, shownMax = dialog.MaxEdit.Value;
  const TModalResult result = ShowScaleMinMax ? ShowScaleMinMax(dialog) : (dialog.OKBtnClick(), dialog.ModalResult);
  if (result == mrOK) {
    // Texts left as shown keep the limits exactly (the shown values are rounded).
    const double newLow = dialog.MinEdit.Value == shownMin ? low
                                                           : static_cast<double>(2 * (dialog.MinValue - min) / (max - min) - 1);
    const double newHigh = dialog.MaxEdit.Value == shownMax
                               ? high
                               : static_cast<double>(2 * (dialog.MaxValue - max) / (max - min) + 1);
    for (auto& t : targets) *t.first = newLow, *t.second = newHigh;
    if (!scale) GridPositionChange(axis);
  }
  Rebuild();
}

void TPlot3DView::Rebuild() {
  // The callback holds this object's address; setting it at every rebuild makes a copied view
  // sample its own Curve.
  View.GetHeight = [this](double x, double y, double& z, TView3DColour& c) { HeightField1GetHeight(x, y, z, c); };
  View.Rebuild();
}

void TPlot3DView::Load(const TPlotSettingsRec& s, const TCurveRec& first) {
  // Only the address is kept, so the curve must outlive its use by this view. It is set first
  // because the handlers called below read limits and log flags from it.
  Curve = &first;
  const auto& f = s.View3DFlags;
  const auto& t = s.View3DTrackBars;
  Panel.XGridCB = f[0] != 0, Panel.YGridCB = f[1] != 0, Panel.ZGridCB = f[2] != 0;
  Panel.LightingCB = f[3] != 0;
  Panel.PerspectiveCB = f[4] != 0;
  Panel.ShowAxesCB = std::clamp<int32_t>(f[5], 0, 2);
  // Bit 1 stands for the X lines and bit 2 for the Y lines, so 3 shows both.
  Panel.XGridLinesCB = (f[6] & 1) != 0, Panel.YGridLinesCB = (f[6] & 2) != 0;
  Panel.ColorCB = std::clamp<int32_t>(f[7], 0, 2);
  Panel.XGridPosition = std::clamp(t[0], -500, 500);
  Panel.YGridPosition = std::clamp(t[1], -500, 500);
  Panel.ZGridPosition = std::clamp(t[2], -500, 500);
  Panel.FocalLengthTB = std::clamp(t[3], 10, 500);
  Panel.ResolutionTB = std::clamp(t[4], 0, 100);
  Panel.ColorBar1 = std::clamp(t[5], 0, 1000);
  View.XLabel = first.XName, View.YLabel = first.YName, View.ZLabel = first.ZName;
  for (int32_t axis = 1; axis <= 3; ++axis) GridCBClick(axis), GridPositionChange(axis);
  ShowAxesCBClick();
  PerspectiveCBClick();
  // Set directly, because the matching handlers would each rebuild the surface; the single Rebuild
  // at the end covers them.
  View.XGridLines = Panel.XGridLinesCB, View.YGridLines = Panel.YGridLinesCB;
  View.XStep = View.YStep = 0.025 - 0.02 * Panel.ResolutionTB / 100.0;
  auto finite = [](Extended v, double fallback) {
    return std::isfinite(static_cast<double>(v)) ? static_cast<double>(v) : fallback;
  };
  if (first.XValues.size() >= 10 && first.YValues.size() >= 10) {
    View.Camera = {finite(Element(true, 6), 3), finite(Element(true, 7), 4), finite(Element(true, 8), 8)};
    View.Scale = {finite(Element(false, 6), 1), finite(Element(false, 7), 1), finite(Element(false, 8), 1)};
    View.XMin = finite(Element(true, 9), -1), View.XMax = finite(Element(true, 10), 1);
    View.YMin = finite(Element(false, 9), -1), View.YMax = finite(Element(false, 10), 1);
    // Inverse of ScaleTBChange: a scale of 2 gives position 3. Only the slider is rounded;
    // View.Scale keeps the stored value.
    auto position = [](double scale) {
      return scale > 0 ? std::clamp(static_cast<int32_t>(std::lround(10 * std::log10(scale))), -10, 10) : 0;
    };
    Panel.XScaleTB = position(View.Scale.X), Panel.YScaleTB = position(View.Scale.Y), Panel.ZscaleTB = position(View.Scale.Z);
  }
  Rebuild();
}

void TPlot3DView::Store(TPlotSettingsRec& s, TCurveRec& first) const {
  auto& f = s.View3DFlags;
  auto& t = s.View3DTrackBars;
  f[0] = Panel.XGridCB, f[1] = Panel.YGridCB, f[2] = Panel.ZGridCB;
  f[3] = Panel.LightingCB, f[4] = Panel.PerspectiveCB;
  f[5] = static_cast<uint8_t>(Panel.ShowAxesCB);
  f[6] = static_cast<uint8_t>((Panel.XGridLinesCB ? 1 : 0) + (Panel.YGridLinesCB ? 2 : 0));
  f[7] = static_cast<uint8_t>(Panel.ColorCB);
  t = {Panel.XGridPosition, Panel.YGridPosition, Panel.ZGridPosition, Panel.FocalLengthTB, Panel.ResolutionTB,
       Panel.ColorBar1};
  if (first.XValues.size() < 10 || first.YValues.size() < 10) return;
  std::vector<Extended>& x = first.XValues;
  std::vector<Extended>& y = first.YValues;
  // These indices count from 0, so x[5] is the element 6 that Load reads.
  x[5] = View.Camera.X, x[6] = View.Camera.Y, x[7] = View.Camera.Z;
  y[5] = View.Scale.X, y[6] = View.Scale.Y, y[7] = View.Scale.Z;
  x[8] = View.XMin, x[9] = View.XMax, y[8] = View.YMin, y[9] = View.YMax;
}

void TPlot3DView::Render(TCanvas& canvas, const TRect& viewport) { View.Render(canvas, viewport); }

void SetNew3DView(TPlotSettingsRec& s) {
  s.IncludeLegend = 0;
  // In the order Load reads them: three grid planes on, lighting and perspective off, axes shown,
  // both sets of grid lines, colour mode 1.
  s.View3DFlags = {1, 1, 1, 0, 0, 1, 3, 1};
  s.View3DTrackBars = {0, 0, 0, 100, 50, 500};
  // A viewer of 634 x 384 pixels below the tab strip, in a client area of 634 x 511.
  SetShortRect(s.PlotRect, 0, kPlotTabHeight, 634, kPlotTabHeight + 384);
  s.WindowWidth = 634 + 16;
  s.WindowHeight = 511 + 39;
}

void Draw3DPlot(TCanvas& canvas, const TPlotSettingsRec& settings, const TCurveRec& first, const TRect& viewport) {
  TPlot3DView view;
  view.Load(settings, first);
  view.Render(canvas, viewport);
}

}  // namespace ombrel

/*
 * Cuts a fitted square grid into contour segments, or packs the whole grid into one curve's X and
 * Y arrays behind a header. MakeContourCurves walks the levels and calls ContourSegments for each,
 * which splits the cells into triangles and finds the crossings with EdgePoint. A failed
 * allocation is reported through the shared ErrorNumber, so that must be zero when the levels
 * start. The packing functions overwrite the curve's arrays but take the axis limits from the
 * curve itself.
 */
#include "plotsetup/ContourData.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "plots/PlotPainter.h"
#include "plots/PlotWindow.h"

namespace ombrel {
namespace {

// A curve's point count is 16-bit in the file.
constexpr size_t kMaxCurvePoints = 32766;

// A NaN, an infinity or a value from 1e3999 up marks a node without a usable height; triangles
// touching it are left out.
bool Blocked(Extended v) { return !std::isfinite(static_cast<double>(v)) || v >= 1e3999L; }

void SortByValue(TContourVertex& a, TContourVertex& b, TContourVertex& c) {
  if (a.Z > b.Z) std::swap(a, b);
  if (a.Z > c.Z) std::swap(a, c);
  if (b.Z > c.Z) std::swap(b, c);
}

}  // namespace

TContourVertex EdgePoint(const TContourVertex& a, const TContourVertex& b, Extended level) {
  Extended f;
  if (a.Z != b.Z) {
    f = (level - a.Z) / (b.Z - a.Z);
    // The negated test also turns a NaN into 0. With a.Z = 2, b.Z = 6 and level 3, f is 0.25, a
    // quarter of the way from a.
    if (!(f >= 0)) f = 0;
    if (f > 1) f = 1;
  } else {
    f = level <= b.Z ? 0 : 1;
  }
  return {a.X + f * (b.X - a.X), a.Y + f * (b.Y - a.Y), level};
}

int32_t ContourSegments(TCurveRec& curve, const TSurfaceGrid& g, int32_t n, Extended level) {
  curve.XValues.clear();
  curve.YValues.clear();
  curve.NPoints = 0;
  if (n < 1 || g.size() < static_cast<size_t>(n + 1)) return 0;
  for (const auto& row : g)
    if (row.size() < static_cast<size_t>(n + 1)) return 0;
  // The cap keeps the count within the int16_t NPoints; for n = 50 the room is 2 * 51 * 51 + 1 =
  // 5203 values. Segments that no longer fit are dropped.
  const size_t room = std::min<size_t>(2 * static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1) + 1, kMaxCurvePoints);
  std::vector<Extended> xs, ys;
  try {
    xs.reserve(room);
    ys.reserve(room);
  } catch (const std::bad_alloc&) {
    ErrorNumber = 100;
    ErrorText = GetMessageText(75);
    return 0;
  }
  const Extended x0 = curve.XMin, xr = curve.XMax - curve.XMin, y0 = curve.YMin, yr = curve.YMax - curve.YMin;
  auto node = [&](int32_t i, int32_t j) {
    return TContourVertex{x0 + static_cast<Extended>(i) / n * xr, y0 + static_cast<Extended>(j) / n * yr,
                          g[static_cast<size_t>(i)][static_cast<size_t>(j)]};
  };
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) {
      // The diagonal from (i, j) to (i + 1, j + 1) cuts the cell into two triangles, and a level
      // crosses a triangle along one straight line.
      for (int t = 0; t < 2; ++t) {
        TContourVertex low = node(i, j), mid = t == 0 ? node(i + 1, j) : node(i, j + 1), high = node(i + 1, j + 1);
        if (Blocked(low.Z) || Blocked(mid.Z) || Blocked(high.Z)) continue;
        SortByValue(low, mid, high);
        if (level > high.Z || level < low.Z || xs.size() + 2 > room) continue;
        // After sorting, the edge from low to high spans the whole range, so the level cuts it;
        // the second cut lies on the edge below or above mid.
        const TContourVertex p = EdgePoint(low, high, level);
        const TContourVertex q = level < mid.Z ? EdgePoint(low, mid, level) : EdgePoint(mid, high, level);
        xs.push_back(p.X), ys.push_back(p.Y);
        xs.push_back(q.X), ys.push_back(q.Y);
      }
    }
  }
  curve.XValues = std::move(xs);
  curve.YValues = std::move(ys);
  curve.XValues.shrink_to_fit();
  curve.YValues.shrink_to_fit();
  curve.NPoints = static_cast<int16_t>(curve.XValues.size());
  return curve.NPoints;
}

int32_t MakeContourCurves(TPlotRec& plot, const TSurfaceGrid& g, int32_t n, Extended min, Extended max,
                          Extended interval, const std::function<void(TCurveRec&, int32_t, Extended)>& label) {
  if (plot.Curves.empty() || !(interval > 0)) return 0;
  // The first curve is the template and the current curve.
  size_t current = 0;
  int32_t count = 0;
  for (Extended level = min; level <= max; level += interval) {
    ++count;
    TCurveRec& c = *plot.Curves[current];
    const int32_t points = ContourSegments(c, g, n, level);
    if (ErrorNumber != 0) break;
    c.CurveNumber = static_cast<int16_t>(count);
    // One segment alone is too little for a curve: the number is taken back and the next level
    // refills the same curve.
    if (points < 3) {
      --count;
      continue;
    }
    if (label) label(c, points, level);
    // Copied only when another level follows. From 0 to 1 by 0.25, level 1 makes no copy because
    // 1.25 is above max.
    if (level + interval <= max) {
      auto copy = std::make_unique<TCurveRec>(c);
      copy->XValues.clear(), copy->YValues.clear();
      copy->NPoints = 0;
      plot.Curves.push_back(std::move(copy));
      current = plot.Curves.size() - 1;
    }
  }
  // A last current curve without points is not kept behind others.
  if (current > 0 && plot.Curves[current]->NPoints < 3) plot.Curves.erase(plot.Curves.begin() + static_cast<long>(current));
  return count;
}

void AddContourLabel(TPlotRec& plot, int32_t plotNumber, const TCurveRec& curve, int32_t points, Extended level) {
  const int32_t k = points / 2 - 1;  // point (points div 2), 1-based
  // For 10 points k is 4; fewer than 2 points give -1 and no label.
  if (k < 0 || k >= static_cast<int32_t>(curve.XValues.size()) || k >= static_cast<int32_t>(curve.YValues.size()))
    return;
  const Extended x = curve.XValues[static_cast<size_t>(k)], y = curve.YValues[static_cast<size_t>(k)];
  const TShortRect& r = plot.Settings.PlotRect;
  const int16_t titleSize = Preferences.PlotFontSize[1];
  TPlotTextRec* t = PlotWindow().NewText(plotNumber, FormatValue({fkAutomatic, 3}, level), 0, 0,
                                         Preferences.PlotFontFace[1], static_cast<int16_t>(titleSize - 1), 0, 0, 1);
  if (!t) return;
  const Extended xr = curve.XMax - curve.XMin, yr = curve.YMax - curve.YMin;
  const Extended px = r.Left + (xr != 0 ? (x - curve.XMin) / xr : 0) * (r.Right - r.Left);
  // Pixel rows grow downwards, so YMin falls on Bottom and YMax on Top.
  const Extended py = r.Bottom + (yr != 0 ? (y - curve.YMin) / yr : 0) * (r.Top - r.Bottom);
  t->TextLeft = static_cast<int16_t>(std::clamp(PlotRound(px), -32000, 32000));
  t->TextTop = static_cast<int16_t>(std::clamp(PlotRound(py) - titleSize / 2 - 1, -32000, 32000));
  t->TextRight = t->TextBottom = 999;
}

// n must be from 1 to 180: the Y header needs six slots, and 181 * 181 + 3 = 32764 still fits
// NPoints. Grid values start at XValues[3] with j running fastest; nodes absent from g stay 0.
void PackBandGrid(TCurveRec& curve, const TSurfaceGrid& g, int32_t n, Extended min, Extended max, Extended interval) {
  const size_t side = static_cast<size_t>(n + 1), count = side * side + 3;
  curve.XValues.assign(count, 0);
  curve.YValues.assign(count, 0);
  curve.XValues[0] = n, curve.XValues[1] = curve.XMin, curve.XValues[2] = curve.XMax;
  curve.YValues[0] = n, curve.YValues[1] = curve.YMin, curve.YValues[2] = curve.YMax;
  curve.YValues[3] = min, curve.YValues[4] = max, curve.YValues[5] = interval;
  for (size_t i = 0; i < side && i < g.size(); ++i)
    for (size_t j = 0; j < side && j < g[i].size(); ++j) curve.XValues[3 + i * side + j] = g[i][j];
  curve.NPoints = static_cast<int16_t>(count);
}

void Pack3DSurface(TCurveRec& curve, const TSurfaceGrid& g, const TSurfaceGrid* colour, int32_t n, Extended min,
                   Extended max, Extended interval, Extended colourMin, Extended colourMax) {
  // The longer header lowers the largest n to 179, where the count is 32420.
  const size_t side = static_cast<size_t>(n + 1), count = side * side + 20;
  std::vector<Extended>& x = curve.XValues;
  std::vector<Extended>& y = curve.YValues;
  x.assign(count, 0);
  y.assign(count, 0);
  x[0] = n, x[1] = curve.XMin, x[2] = curve.XMax, x[3] = min, x[4] = 0;
  y[0] = n, y[1] = curve.YMin, y[2] = curve.YMax, y[3] = max, y[4] = interval;
  x[5] = 3, x[6] = 4, x[7] = 8;
  y[5] = y[6] = y[7] = 1;
  x[8] = y[8] = -1;
  x[9] = y[9] = 1;
  x[10] = colourMin, y[10] = colourMax;
  const Extended span = max - min;
  for (size_t i = 0; i < side && i < g.size(); ++i) {
    for (size_t j = 0; j < side && j < g[i].size(); ++j) {
      // With min 10 and max 30 a node of 25 becomes 0.75; a zero range gives 0. Values outside min
      // and max are not clamped.
      const Extended h = span != 0 ? (g[i][j] - min) / span : 0;
      x[20 + i * side + j] = h;
      y[20 + i * side + j] = colour && i < colour->size() && j < (*colour)[i].size() ? (*colour)[i][j] : h;
    }
  }
  curve.NPoints = static_cast<int16_t>(count);
}

}  // namespace ombrel

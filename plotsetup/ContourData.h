// The curves of an X-Y-Z plot made from the fitted grid g[i][j] over the unit
// square: segment pairs per contour level (plot type 4), one curve holding the
// grid for colour bands (type 5), or one curve holding the normalised heights
// and colours with the 3-D view's settings (type 6).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Extended.h"
#include "plots/PlotRecords.h"

namespace ombrel {

using TSurfaceGrid = std::vector<std::vector<Extended>>;

struct TContourVertex {
  Extended X = 0, Y = 0, Z = 0;
};

// Where the level cuts the edge from a to b (clamped to the edge).
TContourVertex EdgePoint(const TContourVertex& a, const TContourVertex& b, Extended level);

// The segments of one level as point pairs in plot coordinates, written to the
// curve's arrays; returns the point count. A failed scratch allocation sets
// ErrorNumber 100 with message 75 in ErrorText and makes no segment.
int32_t ContourSegments(TCurveRec& curve, const TSurfaceGrid& g, int32_t n, Extended level);

// The levels from min by interval while not above max; one curve for each
// level of 3 points or more, numbered without gaps, copied from `curve`
// (which becomes the first). `label` runs for each such curve. Returns the
// number of curves made.
int32_t MakeContourCurves(TPlotRec& plot, const TSurfaceGrid& g, int32_t n, Extended min, Extended max,
                          Extended interval, const std::function<void(TCurveRec&, int32_t points, Extended level)>& label);

// The label of a level: the level (automatic, 3 digits) as an opaque text at
// point (points div 2) of its segments, placed by the plot's pixel mapping.
void AddContourLabel(TPlotRec& plot, int32_t plotNumber, const TCurveRec& curve, int32_t points, Extended level);

// Header (n, Xmin, Xmax; n, Ymin, Ymax, min, max, interval) and the grid.
void PackBandGrid(TCurveRec& curve, const TSurfaceGrid& g, int32_t n, Extended min, Extended max, Extended interval);

// The 3-D curve: a header of 20 values and heights (g - min) / (max - min);
// colours from the colour grid when the colour is a second variable, else the heights.
void Pack3DSurface(TCurveRec& curve, const TSurfaceGrid& g, const TSurfaceGrid* colour, int32_t n, Extended min,
                   Extended max, Extended interval, Extended colourMin, Extended colourMax);

}  // namespace ombrel

// Colour bands of an X-Y-Z plot (curves of plot type 5): each triangle of
// the grid's cells filled in the colours of the bands between equally spaced
// levels, dark blue lowest to red highest, with an optional legend of boxes
// to the right of the plot rectangle.
#pragma once

#include <cstdint>

#include "core/ColorTable.h"
#include "core/Extended.h"

namespace ombrel {

class TPlotPainter;
struct TCurveRec;

struct TBandVertex {
  Extended X = 0, Y = 0, Z = 0;
};

// The point on the edge from a to b where z reaches the level; f is its
// fraction along the edge, within 0..1.
TBandVertex InterpolateEdge(const TBandVertex& a, const TBandVertex& b, Extended level, Extended& f);

// The colour of band k of N + 2 (0 below the lowest level); black and grey
// when printing in black and white.
TColorValue BandColor(int32_t k, int32_t n, bool blackAndWhite);

// The levels a band curve's header gives: N whole steps from lmin by step.
// Unusable steps draw one band; more than 250 are cut to 250.
struct TBandLevels {
  int32_t N = 1;
  Extended Lmin = 0, Lmax = 1, Step = 1;
};
// False when the curve's arrays do not hold what their header claims (the
// header comes from model files).
bool ReadBandHeader(const TCurveRec& c, int32_t& nx, int32_t& ny, TBandLevels& levels);

// The surface value of a band curve at (x, y): linear on the triangle of the
// cell that holds the point, as the bands are drawn. False outside the grid or
// for a curve whose header does not match its arrays.
bool BandGridValueAt(const TCurveRec& c, Extended x, Extended y, Extended& z);

// Draws the bands of curve c and, when the plot includes a legend, the legend
// (the painter's curve drawing calls it for type 5 inside the plot clip).
void DrawBandPlot(TPlotPainter& painter, const TCurveRec& c);

}  // namespace ombrel

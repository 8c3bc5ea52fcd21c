// Curves bound to their tables: the refresh of their points from the tables
// (automatic update), of the axes that scale themselves to the data, and of
// the text items that show a curve's integral.
#pragma once

#include <cstdint>
#include <string>

#include "plots/PlotRecords.h"

namespace ombrel {

// The highest table row a curve can name: rows and counts are 16-bit.
constexpr int32_t kMaxCurveRow = 32767;

// Whether the plot has anything to refresh (never while it is drawn to a device).
bool NeedsHotWireCheck(const TPlotSettingsRec& settings, const TPlotRec& plot);
// The integral of y dx over the curve's points, as the plot's texts show it.
std::string CurveIntegralText(const TCurveRec& curve);
// The curves sharing the axis of `side` (1 lower X, 2 the first curve's Y
// side, 3 right Y) take its scale from the curve that owns it.
void CopyAxisScale(TPlotRec& plot, int32_t side);

}  // namespace ombrel

// Keeping a plot's text items and drawn objects in place when its frame or an
// axis scale changes, and the conversions between axis values and frame
// pixels they use. All functions work on the Plot window's current plot: its
// working frame (Settings.PlotRect), its text items and its drawn objects.
#pragma once

#include <cstdint>

#include "core/DrawingPrimitives.h"
#include "core/Extended.h"

namespace ombrel {

class TPlotWindow;
struct TCurveRec;

// One axis scale: limits and whether it is logarithmic.
struct TAxisScale {
  Extended Min = 0, Max = 1;
  bool Log = false;
};
// Axis 1 (X) or 2 (Y) of a curve.
TAxisScale AxisScaleOf(const TCurveRec& curve, int32_t axis);

// The pixel of value v along axis 1 (from the frame's left towards its right)
// or 2 (from its bottom towards its top); on a logarithmic scale on log10
// values. Limited to -32600..32600; a value a log scale cannot show, or a
// scale without extent, gives the nearest limit (the origin when undefined).
int32_t AxisValueToPixel(const TShortRect& frame, int32_t axis, const TAxisScale& scale, Extended v);
// The value at pixel p along axis 1 or 2, the inverse of AxisValueToPixel.
Extended AxisPixelToValue(const TShortRect& frame, int32_t axis, const TAxisScale& scale, int32_t p);

// After the frame was resized from `oldFrame` (same left and top) to the
// working frame: every text item keeps its relative place in the frame and,
// unless `keepFontSizes` (Ctrl held), the texts' and the axes' font sizes grow
// with the square root of the area ratio. Texts are measured again when drawn.
void MapPlotText(TPlotWindow& window, const TShortRect& oldFrame, bool keepFontSizes);
// The same for drawn objects: their bounds follow the frame; a line's arrow
// size follows the square root of the area ratio, kept within 1..10.
void MapObjects(TPlotWindow& window, const TShortRect& oldFrame);

// After axis 1 (lower X) or 2 (left Y) changed from `oldScale` to `newScale`:
// every text item whose top-left corner lies inside the frame keeps its value
// along the axis (not moved to a negative place, nor past the frame's far end
// when its extent is known); its size stays. Other axes remap nothing.
void MapPlotTextToScale(TPlotWindow& window, int32_t axis, const TAxisScale& oldScale, const TAxisScale& newScale);
// Every drawn object's two edges along the axis keep their values, so the
// object stretches with the scale; the first edge is not put below 0.
void MapPlotObjectsToScale(TPlotWindow& window, int32_t axis, const TAxisScale& oldScale,
                           const TAxisScale& newScale);

}  // namespace ombrel

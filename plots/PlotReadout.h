// The cursor read-out of a 2-D plot: while Shift and Ctrl are held and a key
// was pressed, the caption shows the plot coordinates under the pointer (of
// each axis in use), the Z value of a colour-band or contour grid, and on a
// property plot the substance's state there; a red cross-hair follows the
// pointer over the frame. It is a tracking mode: started by the key, moved by
// the pointer, ended by the key's release.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/DrawingPrimitives.h"
#include "core/Extended.h"
#include "core/NumberText.h"
#include "core/UnitSettings.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

class TPlotWindow;
struct TCurveRec;

// How one axis turns a pixel into a value.
struct TReadoutSlot {
  bool Linear = true;
  Extended UnitsPerPixel = 0;  // negative for Y slots: y grows downward
  Extended EdgeValue = 0;      // at the frame's left (X) or bottom (Y); log10 on a log axis
  TNumberFormat Format{fkAutomatic, 4};
};
// Axis 1 (X) or 2 (Y) of a curve over `frame`.
TReadoutSlot MakeReadoutSlot(const TCurveRec& curve, int32_t axis, const TShortRect& frame);
// The value at `offset` pixels from the slot's edge.
Extended SlotValue(const TReadoutSlot& slot, int32_t offset);

// The Z value at (x, y) of the grid a colour-band or contour curve holds,
// interpolated on the triangle of the nearest node; false when (x, y) lies
// outside the grid, the grid is malformed or the triangle spans no plane.
bool GridZValue(const TCurveRec& curve, Extended x, Extended y, Extended& z);

// The state of a property plot's substance `fluid` at the pointer's axis
// values, appended to `text` (a psychrometric chart replaces `text`). Property
// calls take and give the plot's units (`unitFlags`, when its bit 0 is set)
// or else the user's; the unit settings, the conversion flag and ErrorNumber
// (0) are as before on every way out, and a failed call adds nothing.
void AppendPropertyState(int32_t fluid, uint8_t unitFlags, const TCurveRec& first, Extended x, Extended y,
                         std::string& text);

// For the time it lives: property calls in the user's units
// (ConvertPropertyUnits 1), and UnitSettings the plot's own units when its
// flags' bit 0 is set (bit 1 SI, bit 2 relative temperatures, bit 3 mass
// basis, bits 5, 4, 6 Pa, kPa or psia, MPa; none of them bar or atm).
class TPlotUnitsScope {
 public:
  explicit TPlotUnitsScope(uint8_t unitFlags);
  ~TPlotUnitsScope();
  TPlotUnitsScope(const TPlotUnitsScope&) = delete;
  TPlotUnitsScope& operator=(const TPlotUnitsScope&) = delete;

 private:
  TUnitSettingsRec saved_;
  uint8_t savedConvert_;
};

class TPlotReadout {
 public:
  bool Active = false;
  // 0 upper X, 1 lower X, 2 left Y, 3 right Y.
  std::array<TReadoutSlot, 4> Slots;
  bool UpperX = false, RightY = false;
  // The clamped pointer (plot coordinates) and the caption composed for it.
  TPoint Point;
  std::string Caption;

  // Starts on a 2-D plot with curves; false when there is nothing to read.
  bool Start(const TPlotWindow& window, TPoint pointer);
  // Follows the pointer; true when the read-out point moved.
  bool Track(const TPlotWindow& window, TPoint pointer);
  void End() { Active = false; }
  // The caption for a point of the frame; empty when a grid has no value there.
  std::string Compose(const TPlotWindow& window, TPoint p) const;
  // The cross-hair lines over the frame at the read-out point.
  TRect HorizontalLine(const TPlotWindow& window) const;
  TRect VerticalLine(const TPlotWindow& window) const;
};

}  // namespace ombrel

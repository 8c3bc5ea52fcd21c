/*
 * Moves stored positions of texts and drawn objects in two ways. After a frame resize, distances
 * from the frame's left and top are multiplied by the new extent over the old one, with no axis
 * value involved. After a scale change, a pixel is turned into a value with the old scale and back
 * into a pixel with the new one, so the caller must have kept the old scale. Results go straight
 * into the 16-bit fields of the current plot's items, rounded to whole pixels, so repeated calls
 * add up rounding.
 */
#include "plots/PlotRemap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "plots/PlotWindow.h"

namespace ombrel {

namespace {

// Lies inside the int16_t range, so a limited pixel passes through Short unchanged.
constexpr Extended kPixelLimit = 32600;

// A value a log scale cannot show lies infinitely far below its minimum.
Extended ScaleCoordinate(const TAxisScale& scale, Extended v) {
  if (!scale.Log) return v;
  return v > 0 ? Log10Ext(v) : -std::numeric_limits<Extended>::infinity();
}

int32_t LimitedPixel(Extended p, int32_t origin) {
  // NaN arises from 0/0 when a scale has no extent and v equals its minimum. It is caught first
  // because clamp would let it through to the integer conversion.
  if (std::isnan(p)) return origin;
  return static_cast<int32_t>(RoundHalfEven(std::clamp(p, -kPixelLimit, kPixelLimit)));
}

// The clamp comes before the cast because converting a floating value outside the int32_t range is
// undefined.
int32_t RoundedInt(Extended x) {
  return static_cast<int32_t>(RoundHalfEven(std::clamp<Extended>(x, -1e9L, 1e9L)));
}

// Saturates instead of wrapping: 40000 becomes 32767, not a negative coordinate.
int16_t Short(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Where a coordinate at `offset` from the fixed edge goes when the extent changes.
int32_t Stretched(int32_t edge, int32_t coordinate, int32_t newExtent, int32_t oldExtent) {
  // An old extent of 0 gives no ratio, so the coordinate stays. Otherwise, with edge 100, an
  // extent growing from 400 to 600 moves coordinate 200 to 100 + 100 * 600 / 400 = 250.
  if (oldExtent == 0) return coordinate;
  return edge + RoundedInt(static_cast<Extended>(coordinate - edge) * newExtent / oldExtent);
}

// sqrt(new area / old area), or 1 when either is not positive.
Extended AreaRatio(const TShortRect& now, const TShortRect& old) {
  const Extended newArea = static_cast<Extended>(now.Right - now.Left) * (now.Bottom - now.Top);
  const Extended oldArea = static_cast<Extended>(old.Right - old.Left) * (old.Bottom - old.Top);
  if (newArea <= 0 || oldArea <= 0) return 1;
  return std::sqrt(newArea / oldArea);
}

}  // namespace

// Returns a copy, so a scale taken before the curve's limits are edited still holds the old
// limits. Any axis other than 1 reads as Y.
TAxisScale AxisScaleOf(const TCurveRec& curve, int32_t axis) {
  return TAxisScale{curve.ScaleMin(axis), curve.ScaleMax(axis), curve.LogScale(axis)};
}

int32_t AxisValueToPixel(const TShortRect& frame, int32_t axis, const TAxisScale& scale, Extended v) {
  const int32_t origin = axis == 1 ? frame.Left : frame.Bottom;
  // Pixels grow downwards, so the Y span is negative. With Top 50, Bottom 350 and a scale of
  // 0..10, the value 4 gives 350 + 0.4 * -300 = 230.
  const int32_t span = axis == 1 ? frame.Right - frame.Left : frame.Top - frame.Bottom;
  const Extended lo = ScaleCoordinate(scale, scale.Min), hi = ScaleCoordinate(scale, scale.Max);
  const Extended t = (ScaleCoordinate(scale, v) - lo) / (hi - lo);
  return LimitedPixel(origin + t * span, origin);
}

Extended AxisPixelToValue(const TShortRect& frame, int32_t axis, const TAxisScale& scale, int32_t p) {
  const int32_t origin = axis == 1 ? frame.Left : frame.Bottom;
  const int32_t span = axis == 1 ? frame.Right - frame.Left : frame.Top - frame.Bottom;
  if (span == 0) return scale.Min;
  // Interpolation runs on log10 values for a log scale: with Left 100, Right 500 and limits
  // 1..1000, pixel 300 is halfway, 1.5, which is raised to about 31.6.
  const Extended lo = ScaleCoordinate(scale, scale.Min), hi = ScaleCoordinate(scale, scale.Max);
  const Extended v = lo + (hi - lo) * (p - origin) / span;
  return scale.Log ? std::pow(10.0L, v) : v;
}

void MapPlotText(TPlotWindow& window, const TShortRect& oldFrame, bool keepFontSizes) {
  TPlotRec* plot = window.Current();
  if (!plot) return;
  const TShortRect& now = window.Settings.PlotRect;
  // Going from 400 x 300 to 800 x 600 gives a ratio of 2, so a 12 point font becomes 24.
  const Extended r = AreaRatio(now, oldFrame);
  if (!keepFontSizes) {
    for (int16_t& size : window.Settings.AxisFontSize) size = Short(RoundedInt(r * size));
    window.AxisFonts = {};
  }
  const int32_t newWidth = now.Right - now.Left, oldWidth = oldFrame.Right - oldFrame.Left;
  const int32_t newHeight = now.Bottom - now.Top, oldHeight = oldFrame.Bottom - oldFrame.Top;
  for (auto& text : plot->TextItems) {
    text->TextLeft = Short(Stretched(now.Left, text->TextLeft, newWidth, oldWidth));
    text->TextTop = Short(Stretched(now.Top, text->TextTop, newHeight, oldHeight));
    if (!keepFontSizes) {
      text->FontSize = Short(RoundedInt(r * text->FontSize));
      // The cached description still has the old size; emptying it makes the next drawing build a
      // new one.
      text->TextFont.reset();
    }
    // 999 marks the far end as unmeasured, which MapPlotTextToScale checks before it trusts a
    // width or height.
    text->TextRight = 999;
    text->TextBottom = 999;
  }
}

void MapObjects(TPlotWindow& window, const TShortRect& oldFrame) {
  TPlotRec* plot = window.Current();
  if (!plot) return;
  const TShortRect& now = window.Settings.PlotRect;
  const int32_t newWidth = now.Right - now.Left, oldWidth = oldFrame.Right - oldFrame.Left;
  const int32_t newHeight = now.Bottom - now.Top, oldHeight = oldFrame.Bottom - oldFrame.Top;
  const Extended oldArea = std::fabs(static_cast<Extended>(oldWidth) * oldHeight);
  const Extended newArea = std::fabs(static_cast<Extended>(newWidth) * newHeight);
  for (auto& object : plot->DrawObjects) {
    // Kinds ordered after okPicture keep their bounds here; MapPlotObjectsToScale makes no such
    // distinction.
    if (object->Kind > okPicture) continue;
    TShortRect& b = object->Bounds;
    b.Left = Short(Stretched(now.Left, b.Left, newWidth, oldWidth));
    b.Right = Short(Stretched(now.Left, b.Right, newWidth, oldWidth));
    b.Top = Short(Stretched(now.Top, b.Top, newHeight, oldHeight));
    b.Bottom = Short(Stretched(now.Top, b.Bottom, newHeight, oldHeight));
    // The absolute areas keep the root real for a reversed frame, and the test avoids dividing by
    // zero. Size 6 at a doubled width and height would be 12 and is held at 10.
    if (object->Kind == okLine && oldArea > 0) {
      object->ArrowSize = Short(std::clamp(RoundedInt(std::sqrt(newArea / oldArea) * object->ArrowSize), 1, 10));
    }
  }
}

void MapPlotTextToScale(TPlotWindow& window, int32_t axis, const TAxisScale& oldScale, const TAxisScale& newScale) {
  TPlotRec* plot = window.Current();
  if (!plot || (axis != 1 && axis != 2)) return;
  const TShortRect& f = window.Settings.PlotRect;
  for (auto& text : plot->TextItems) {
    // The corner is tested on both axes, whichever one changed. A text that an earlier scale
    // change carried out of the frame is therefore skipped from then on.
    if (text->TextLeft < f.Left || text->TextLeft > f.Right || text->TextTop < f.Top || text->TextTop > f.Bottom)
      continue;
    // The far end is known only once the text was measured (999: not yet).
    if (axis == 1) {
      const Extended v = AxisPixelToValue(f, 1, oldScale, text->TextLeft);
      int32_t p = std::max(0, AxisValueToPixel(f, 1, newScale, v));
      const bool measured = text->TextRight != 999;
      // Taken before TextLeft is overwritten, since the new right end is the new left plus this
      // width.
      const int32_t width = text->TextRight - text->TextLeft;
      // A text 80 wide landing at 460 in a frame ending at 500 is pulled back to 420. One already
      // held at 0 is not shifted.
      if (p > 0 && measured && p + width > f.Right) p = std::max(0, f.Right - width);
      text->TextLeft = Short(p);
      if (measured) text->TextRight = Short(p + width);
    } else {
      const Extended v = AxisPixelToValue(f, 2, oldScale, text->TextTop);
      int32_t p = std::max(0, AxisValueToPixel(f, 2, newScale, v));
      const bool measured = text->TextBottom != 999;
      const int32_t height = text->TextBottom - text->TextTop;
      if (p > 0 && measured && p + height > f.Bottom) p = std::max(0, f.Bottom - height);
      text->TextTop = Short(p);
      if (measured) text->TextBottom = Short(p + height);
    }
  }
}

void MapPlotObjectsToScale(TPlotWindow& window, int32_t axis, const TAxisScale& oldScale,
                           const TAxisScale& newScale) {
  TPlotRec* plot = window.Current();
  if (!plot || (axis != 1 && axis != 2)) return;
  const TShortRect& f = window.Settings.PlotRect;
  for (auto& object : plot->DrawObjects) {
    TShortRect& b = object->Bounds;
    // References to the stored edges let one body serve both axes; writing to them changes the
    // object itself.
    int16_t& first = axis == 1 ? b.Left : b.Top;
    int16_t& second = axis == 1 ? b.Right : b.Bottom;
    const Extended v1 = AxisPixelToValue(f, axis, oldScale, first);
    const Extended v2 = AxisPixelToValue(f, axis, oldScale, second);
    first = Short(std::max(0, AxisValueToPixel(f, axis, newScale, v1)));
    // Unlike the first edge, this one may go negative, limited only by AxisValueToPixel.
    second = Short(AxisValueToPixel(f, axis, newScale, v2));
  }
}

}  // namespace ombrel

/*
 * Turns a pointer position over a plot into caption text. Start builds a pixel-to-value slot for
 * each axis in use; Track clamps the pointer to the frame and calls Compose when the point has
 * changed. Compose reads the slots, adds a grid's Z value and, on a property plot, lets
 * AppendPropertyState query the substance through TStateCaller. Those queries change global unit
 * settings and ErrorNumber, which TPlotUnitsScope and the caller class put back or clear. The
 * slots are not rebuilt while tracking, so a changed scale or frame needs a new Start.
 */
#include "plots/PlotReadout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/Substance.h"
#include "plots/PlotRecords.h"
#include "plots/PlotWindow.h"
#include "properties/SubstanceFactory.h"

namespace ombrel {

namespace {

const TNumberFormat kAuto4{fkAutomatic, 4};

// A zero or negative limit has no logarithm; -9 stands in, as if the axis began at 1e-9.
Extended LogOrFloor(Extended v) { return v > 0 ? Log10Ext(v) : -9; }

// The labels and units a property plot gives its axes, by the first curve's code.
struct TPropertyLabels {
  const char* y;
  int32_t yKind;  // 0: the units are a single blank
  const char* x;
  int32_t xKind;
};
// A code not listed gives no labels, and Compose then keeps its plain X and Y labels without
// units.
std::optional<TPropertyLabels> LabelsOf(int32_t code) {
  switch (code) {
    case -11: case -13: return TPropertyLabels{"T=", qkTemperature, "s=", qkEntropy};
    case -21: case -23: return TPropertyLabels{"T=", qkTemperature, "v=", qkVolume};
    case -31: case -33: return TPropertyLabels{"P=", qkPressure, "v=", qkVolume};
    case -41: case -43: case -46: return TPropertyLabels{"P=", qkPressure, "h=", qkEnthalpy};
    case -51: return TPropertyLabels{"w=", 0, "T=", qkTemperature};
    case -61: case -63: return TPropertyLabels{"h=", qkEnthalpy, "s=", qkEntropy};
    case -71: return TPropertyLabels{"T=", qkTemperature, "h=", qkEnthalpy};
    default: return std::nullopt;
  }
}

std::string UnitsText(int32_t kind) { return kind == 0 ? " " : " " + UnitLabel(kind); }

// One property call of the read-out: the inputs given, ErrorNumber cleared
// before it; true when it left ErrorNumber at 0.
class TStateCaller {
 public:
  explicit TStateCaller(TSubstance& s) : s_(s) {}
  // `out` is written even when the call fails, so the result has to be tested before the value is
  // used. The kinds and values share one index, which keeps the n-th kind with the n-th value.
  bool Call(int32_t slot, std::initializer_list<std::pair<int32_t, Extended>> inputs, Extended& out) {
    ErrorNumber = 0;
    TPropertyInputs in{};
    // An empty list leaves the substance's input kinds and count as they are; IdealGas asks its
    // question this way.
    if (inputs.size() > 0) {
      s_.InputCount = 0;
      s_.InputKinds = {};
      for (const auto& [kind, value] : inputs) {
        s_.InputKinds[static_cast<size_t>(s_.InputCount)] = kind;
        in[static_cast<size_t>(s_.InputCount++)] = value;
      }
    }
    out = CallSubstanceSlot(s_, slot, in);
    // A call from one input (or three) goes back to two for the next.
    s_.InputCount = 2;
    // A result that is not finite counts as a failure even without an error number.
    const bool ok = ErrorNumber == 0 && std::isfinite(static_cast<double>(out));
    // Cleared so that one failed property neither spoils the next call nor shows up elsewhere as
    // an error.
    ErrorNumber = 0;
    return ok;
  }
  // The answer comes back as a number, and anything that rounds to non-zero means yes. A failed
  // call counts as not ideal.
  bool IdealGas() {
    Extended v = 0;
    return Call(slIsIdealGas, {}, v) && std::lround(static_cast<double>(v)) != 0;
  }

 private:
  TSubstance& s_;
};

void AppendItem(std::string& text, const char* name, Extended value, int32_t kind) {
  text += std::string("   ") + name + "=" + FormatValue(kAuto4, value);
  if (kind != 0) text += " " + UnitLabel(kind);
}

// A quality is a fraction, so a result outside 0 to 1 is left out of the caption.
void AppendQuality(std::string& text, Extended x) {
  if (x >= 0 && x <= 1) text += "   x=" + FormatValue(kAuto4, x);
}

void PsychrometricState(TStateCaller& call, int32_t code, const TCurveRec& first, Extended x, Extended y,
                        std::string& text) {
  // Code -51 has temperature on X and humidity ratio on Y; the other code that comes here has them
  // exchanged.
  const Extended t = code == -51 ? x : y;
  const Extended w = code == -51 ? y : x;
  // The chart's pressure is kept in the first curve's LineValue as a six-byte real. A negative one
  // leaves the text untouched.
  const Extended p = ExtendedOfReal48(first.LineValue);
  if (p < 0) return;
  Extended rh = 0;
  // Relative humidity doubles as the test for a real state: if it fails or leaves 0 to 1, the
  // plain axis caption stays. Past this test the caption is replaced, not extended.
  if (!call.Call(slRelHum, {{pkTemperature, t}, {pkHumRat, w}, {pkPressure, p}}, rh) || rh < 0 || rh > 1) return;
  text = "T=" + FormatValue(TNumberFormat{fkFixed, 1}, t) + " " + UnitLabel(qkTemperature) + "   w=" +
         FormatValue(kAuto4, w) + " " + "   rh=" + FormatValue(TNumberFormat{fkFixed, 3}, rh);
  const std::initializer_list<std::pair<int32_t, Extended>> in{{pkTemperature, t}, {pkHumRat, w}, {pkPressure, p}};
  Extended v = 0;
  if (call.Call(slEnthalpy, in, v)) AppendItem(text, "h", v, qkEnthalpy);
  if (call.Call(slWetBulb, in, v)) AppendItem(text, "WB", v, qkTemperature);
  if (call.Call(slDewPoint, in, v)) AppendItem(text, "DP", v, qkTemperature);
  if (call.Call(slVolume, in, v)) AppendItem(text, "v", v, qkVolume);
}

}  // namespace

TReadoutSlot MakeReadoutSlot(const TCurveRec& c, int32_t axis, const TShortRect& f) {
  TReadoutSlot slot;
  // For Y the span is negative, and so are offsets above the bottom edge. With bottom 500, top 100
  // and a scale of 0 to 200, a pixel is -0.5 units; a pointer at 300 has offset -200 and reads
  // 100. A frame without extent gets 0 units per pixel and reads the edge value everywhere.
  const int32_t span = axis == 1 ? f.Right - f.Left : f.Top - f.Bottom;
  const Extended min = c.ScaleMin(axis), max = c.ScaleMax(axis);
  if (!c.LogScale(axis)) {
    slot.Linear = true;
    slot.UnitsPerPixel = span != 0 ? (max - min) / span : 0;
    slot.EdgeValue = min;
    // Also keeps a maximum of zero away from the logarithm below.
    if (std::fabs(max) <= 0.0001L) {
      slot.Format = TNumberFormat{fkExponential, 4};
    } else {
      // Single precision, as the display format was always chosen.
      const float n = 5.0f - std::log(std::fabs(static_cast<float>(max))) / 2.3025f;
      const int32_t decimals = static_cast<int32_t>(std::trunc(n));
      slot.Format = decimals >= 0 && decimals <= 5 ? TNumberFormat{fkFixed, static_cast<int16_t>(decimals)}
                                                   : TNumberFormat{fkExponential, 4};
    }
  } else {
    slot.Linear = false;
    const Extended lmin = LogOrFloor(min), lmax = LogOrFloor(max);
    slot.UnitsPerPixel = span != 0 ? (lmax - lmin) / span : 0;
    slot.EdgeValue = lmin;
    slot.Format = kAuto4;
  }
  return slot;
}

// On a log axis the sum is an exponent: limits 1 and 1000 over 300 pixels make 0.01 decades per
// pixel, so offset 150 reads 10^1.5, about 31.6.
Extended SlotValue(const TReadoutSlot& slot, int32_t offset) {
  const Extended v = offset * slot.UnitsPerPixel + slot.EdgeValue;
  return slot.Linear ? v : std::pow(10.0L, v);
}

bool GridZValue(const TCurveRec& c, Extended x, Extended y, Extended& z) {
  const std::vector<Extended>& X = c.XValues;
  const std::vector<Extended>& Y = c.YValues;
  // XValues holds the number of X intervals, the two X limits and then the Z values; YValues holds
  // the same first three entries for Y. A grid of nx by ny intervals has (nx + 1)(ny + 1) nodes.
  if (X.size() < 4 || Y.size() < 3) return false;
  const Extended fx = X[0], fy = Y[0];
  // Written as negated comparisons so that a NaN is refused as well. The upper bound keeps the
  // node count far inside int64_t.
  if (!(fx >= 1 && fx <= 100000) || !(fy >= 1 && fy <= 100000)) return false;
  const int64_t nx = static_cast<int64_t>(fx), ny = static_cast<int64_t>(fy);
  const Extended xmin = X[1], xmax = X[2], ymin = Y[1], ymax = Y[2];
  if (!(xmax != xmin) || !(ymax != ymin)) return false;
  if (static_cast<int64_t>(X.size()) < 3 + (nx + 1) * (ny + 1)) return false;
  const Extended lowX = std::fmin(xmin, xmax), highX = std::fmax(xmin, xmax);
  const Extended lowY = std::fmin(ymin, ymax), highY = std::fmax(ymin, ymax);
  if (!(x >= lowX && x <= highX && y >= lowY && y <= highY)) return false;
  const Extended dx = (xmax - xmin) / nx, dy = (ymax - ymin) / ny;
  // The nearest node. The point is already known to lie within the limits, so i stays within 0 to
  // nx and j within 0 to ny.
  const int64_t i = RoundHalfEven((x - xmin) / (xmax - xmin) * nx);
  const int64_t j = RoundHalfEven((y - ymin) / (ymax - ymin) * ny);
  auto nodeX = [&](int64_t k) { return xmin + k * dx; };
  auto nodeY = [&](int64_t k) { return ymin + k * dy; };
  // The Z values run along Y first: with ny = 10, node (2, 3) is at 3 + 11 * 2 + 3 = 28.
  auto value = [&](int64_t a, int64_t b) { return X[static_cast<size_t>(3 + (ny + 1) * a + b)]; };
  // The neighbours on the pointer's side; at the grid's edge the one inside.
  int64_t i2 = x <= nodeX(i) ? i - 1 : i + 1;
  // Mirrors a neighbour that falls off the grid: for i = 0, -1 becomes 1, and for i = nx, nx + 1
  // becomes nx - 1.
  if (i2 < 0 || i2 > nx) i2 = 2 * i - i2;
  int64_t j2 = y <= nodeY(j) ? j - 1 : j + 1;
  if (j2 < 0 || j2 > ny) j2 = 2 * j - j2;
  if (i2 < 0 || i2 > nx || j2 < 0 || j2 > ny) return false;
  // The corners are the nearest node, its neighbour along X and the node diagonal to it.
  const Extended x1 = nodeX(i), y1 = nodeY(j), z1 = value(i, j);
  const Extended x2 = nodeX(i2), y2 = y1, z2 = value(i2, j);
  const Extended x3 = x2, y3 = nodeY(j2), z3 = value(i2, j2);
  // The plane's normal: (p2 - p1) x (p3 - p1).
  const Extended ax = x2 - x1, ay = y2 - y1, az = z2 - z1;
  const Extended bx = x3 - x1, by = y3 - y1, bz = z3 - z1;
  const Extended nX = ay * bz - az * by, nY = az * bx - ax * bz, nZ = ax * by - ay * bx;
  if (nZ == 0 || !std::isfinite(static_cast<double>(nX)) || !std::isfinite(static_cast<double>(nY))) return false;
  // With unit cells, z1 = 10, z2 = 14 and z3 = 20, the normal is (-4, -6, 1). A point 0.4 along X
  // and 0.3 along Y from the first corner gives 10 + 1.6 + 1.8 = 13.4.
  z = z1 - (nX * (x - x1) + nY * (y - y1)) / nZ;
  return std::isfinite(static_cast<double>(z));
}

// Both globals are saved before anything changes. Flags 19 (bits 0, 1 and 4) select unit system 0,
// absolute temperature, molar basis and pressure unit 0. Where several pressure bits are set, 32
// wins over 16 and 16 over 64.
TPlotUnitsScope::TPlotUnitsScope(uint8_t flags) : saved_(UnitSettings), savedConvert_(ConvertPropertyUnits) {
  ConvertPropertyUnits = 1;
  if (!(flags & 1)) return;
  UnitSettings.UnitSystem = (flags & 2) ? 0 : 1;
  UnitSettings.AbsoluteTemperature = (flags & 4) ? 0 : 1;
  UnitSettings.MolarBasis = (flags & 8) ? 0 : 1;
  UnitSettings.PressureUnit = (flags & 32) ? 2 : (flags & 16) ? 0 : (flags & 64) ? 3 : 1;
}

TPlotUnitsScope::~TPlotUnitsScope() {
  UnitSettings = saved_;
  ConvertPropertyUnits = savedConvert_;
}

void AppendPropertyState(int32_t fluid, uint8_t unitFlags, const TCurveRec& first, Extended x, Extended y,
                         std::string& text) {
  // Declared first so that it is destroyed last: every return, early ones included, gives the
  // user's units back.
  TPlotUnitsScope units(unitFlags);
  ErrorNumber = 0;
  std::unique_ptr<TSubstance> substance;
  NewSubstance(fluid, substance);
  if (!substance || ErrorNumber > 0) {
    ErrorNumber = 0;
    return;
  }
  substance->InputCount = 2;
  substance->Quiet = 0;
  TStateCaller call(*substance);
  Extended v = 0;
  const int32_t code = first.Source;
  switch (code) {
    case -11: case -13: case -21: case -23: {
      // T on Y; entropy (T-s) or volume (T-v) on X.
      const bool ts = code >= -13;
      const std::pair<int32_t, Extended> other{ts ? pkEntropy : pkVolume, x};
      const std::initializer_list<std::pair<int32_t, Extended>> in{{pkTemperature, y}, other};
      if (call.Call(slPressure, in, v)) AppendItem(text, "P", v, qkPressure);
      // An ideal gas has an enthalpy that depends on temperature alone, so it is asked with one
      // input, and it has no quality to show.
      if (call.IdealGas()) {
        if (call.Call(slEnthalpy, {{pkTemperature, y}}, v)) AppendItem(text, "h", v, qkEnthalpy);
      } else {
        if (call.Call(slEnthalpy, in, v)) AppendItem(text, "h", v, qkEnthalpy);
        if (call.Call(slQuality, in, v)) AppendQuality(text, v);
      }
      if (ts) {
        if (call.Call(slVolume, in, v)) AppendItem(text, "v", v, qkVolume);
      } else {
        if (call.Call(slEntropy, in, v)) AppendItem(text, "s", v, qkEntropy);
      }
      break;
    }
    case -31: case -33: {
      const std::initializer_list<std::pair<int32_t, Extended>> in{{pkPressure, y}, {pkVolume, x}};
      if (call.Call(slTemperature, in, v)) AppendItem(text, "T", v, qkTemperature);
      if (call.Call(slEnthalpy, in, v)) AppendItem(text, "h", v, qkEnthalpy);
      if (!call.IdealGas() && call.Call(slQuality, in, v)) AppendQuality(text, v);
      if (call.Call(slEntropy, in, v)) AppendItem(text, "s", v, qkEntropy);
      break;
    }
    case -41: case -43: {
      const std::initializer_list<std::pair<int32_t, Extended>> in{{pkEnthalpy, x}, {pkPressure, y}};
      const bool ideal = call.IdealGas();
      // By the same rule, an ideal gas gets its temperature from enthalpy alone.
      if (ideal ? call.Call(slTemperature, {{pkEnthalpy, x}}, v) : call.Call(slTemperature, in, v))
        AppendItem(text, "T", v, qkTemperature);
      if (call.Call(slVolume, in, v)) AppendItem(text, "v", v, qkVolume);
      if (!ideal && call.Call(slQuality, in, v)) AppendQuality(text, v);
      if (call.Call(slEntropy, in, v)) AppendItem(text, "s", v, qkEntropy);
      break;
    }
    case -51: case -59: PsychrometricState(call, code, first, x, y, text); break;
    case -61: case -63: {
      const std::initializer_list<std::pair<int32_t, Extended>> in{{pkEnthalpy, y}, {pkEntropy, x}};
      const bool ideal = call.IdealGas();
      // Temperature comes first as the test of the state; if it fails, nothing more is tried or
      // added.
      if (!(ideal ? call.Call(slTemperature, {{pkEnthalpy, y}}, v) : call.Call(slTemperature, in, v))) break;
      AppendItem(text, "T", v, qkTemperature);
      if (call.Call(slPressure, in, v)) AppendItem(text, "P", v, qkPressure);
      if (call.Call(slVolume, in, v)) AppendItem(text, "v", v, qkVolume);
      if (!ideal && call.Call(slQuality, in, v)) AppendQuality(text, v);
      break;
    }
    case -71: case -73: {
      const std::initializer_list<std::pair<int32_t, Extended>> in{{pkTemperature, y}, {pkEnthalpy, x}};
      if (!call.Call(slPressure, in, v)) break;
      AppendItem(text, "P", v, qkPressure);
      if (call.Call(slVolume, in, v)) AppendItem(text, "v", v, qkVolume);
      if (call.Call(slQuality, in, v)) AppendQuality(text, v);
      if (call.Call(slEntropy, in, v)) AppendItem(text, "s", v, qkEntropy);
      break;
    }
    default: break;
  }
  // The substance is released while the plot's units still hold, and ErrorNumber is cleared after
  // it.
  substance.reset();
  ErrorNumber = 0;
}

bool TPlotReadout::Start(const TPlotWindow& window, TPoint pointer) {
  const TPlotRec* plot = window.Current();
  const TCurveRec* first = plot ? plot->FirstCurve() : nullptr;
  // A refused start returns before any member is changed.
  if (!first || first->PlotType == 6) return false;
  const TShortRect& f = window.Settings.PlotRect;
  Slots[1] = MakeReadoutSlot(*first, 1, f);
  Slots[2] = MakeReadoutSlot(*first, 2, f);
  UpperX = RightY = false;
  // The first curve defines the lower and left axes, so the search for a second scale begins at
  // the next one.
  for (size_t k = 1; k < plot->Curves.size(); ++k) {
    if (plot->Curves[k]->XSide == 2) {
      UpperX = true;
      Slots[0] = MakeReadoutSlot(*plot->Curves[k], 1, f);
      break;
    }
  }
  for (size_t k = 1; k < plot->Curves.size(); ++k) {
    if (plot->Curves[k]->YSide != 2) continue;
    RightY = true;
    Slots[3] = MakeReadoutSlot(*plot->Curves[k], 2, f);
    // A right axis with the same scale as the left would repeat the Y value, so it is passed over
    // and the search goes on for one that differs.
    if (Slots[3].UnitsPerPixel == Slots[2].UnitsPerPixel && Slots[3].EdgeValue == Slots[2].EdgeValue) {
      RightY = false;
      continue;
    }
    break;
  }
  Active = true;
  // No clamped point can equal this one, so the Track call below is sure to compose the first
  // caption.
  Point = TPoint{INT32_MIN, INT32_MIN};
  Track(window, pointer);
  return true;
}

bool TPlotReadout::Track(const TPlotWindow& window, TPoint pointer) {
  if (!Active) return false;
  const TShortRect& f = window.Settings.PlotRect;
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
  // not allow.
  const TPoint p{std::clamp<int32_t>(pointer.X, f.Left, std::max<int32_t>(f.Left, f.Right)),
                 std::clamp<int32_t>(pointer.Y, f.Top, std::max<int32_t>(f.Top, f.Bottom))};
  if (p == Point) return false;
  Point = p;
  Caption = Compose(window, p);
  return true;
}

std::string TPlotReadout::Compose(const TPlotWindow& window, TPoint p) const {
  const TPlotRec* plot = window.Current();
  const TCurveRec* first = plot ? plot->FirstCurve() : nullptr;
  if (!first) return {};
  const TShortRect& f = window.Settings.PlotRect;
  const std::optional<TPropertyLabels> labels = first->Source < 0 ? LabelsOf(first->Source) : std::nullopt;
  // Units are told in the plot's own units, as its values are.
  std::optional<TPlotUnitsScope> units;
  if (labels) units.emplace(window.Settings.PlotUnitFlags);
  const Extended X = SlotValue(Slots[1], p.X - f.Left);
  const Extended Y = SlotValue(Slots[2], p.Y - f.Bottom);
  std::string yLabel = RightY ? "Y1=" : "Y=", yUnits, xLabel = UpperX ? "X1=" : "X=", xUnits;
  if (labels) {
    yLabel = labels->y, yUnits = UnitsText(labels->yKind);
    xLabel = labels->x, xUnits = UnitsText(labels->xKind);
  }
  std::string text;
  if (UpperX) {
    const Extended X2 = SlotValue(Slots[0], p.X - f.Left);
    text = xLabel + FormatValue(Slots[1].Format, X) + xUnits + "   " + "X2=" + FormatValue(Slots[0].Format, X2) +
           "    " + yLabel + FormatValue(Slots[2].Format, Y) + yUnits;
  } else {
    text = xLabel + FormatValue(Slots[1].Format, X) + xUnits + "   " + yLabel + FormatValue(Slots[2].Format, Y) + yUnits;
  }
  if (RightY) text += "   Y2=" + FormatValue(Slots[3].Format, SlotValue(Slots[3], p.Y - f.Bottom)) + yUnits;
  if (first->PlotType == 5) {
    Extended z = 0;
    // A point without a Z value blanks the whole caption, coordinates included.
    if (!GridZValue(*first, X, Y, z)) return {};
    text += "   Z=" + FormatValue(kAuto4, z);
  }
  if (window.Settings.PropertyFluid > 0 && first->Source < 0) {
    // AppendPropertyState opens a unit scope of its own, so this one is closed first and the two
    // do not overlap.
    units.reset();
    AppendPropertyState(window.Settings.PropertyFluid, window.Settings.PlotUnitFlags, *first, X, Y, text);
  }
  return text;
}

TRect TPlotReadout::HorizontalLine(const TPlotWindow& window) const {
  const TShortRect& f = window.Settings.PlotRect;
  // Top and bottom are equal: the rectangle carries the two end points of a line, not an area.
  return TRect{f.Left, Point.Y, f.Right, Point.Y};
}

TRect TPlotReadout::VerticalLine(const TPlotWindow& window) const {
  const TShortRect& f = window.Settings.PlotRect;
  return TRect{Point.X, f.Bottom, Point.X, f.Top};
}

}  // namespace ombrel

/*
 * Paints one plot onto a canvas for the screen, the printer or a picture. DisplayPlot takes the
 * curves in list order, each with its axes, line, error bars, symbols and frame, and then lays the
 * drawn objects and texts on top. Flags for the axes and grid already drawn pass from curve to
 * curve, so the order matters. PlotOutput names the target and gives the scale for pens, fonts and
 * ticks. Painting also writes back into the plot: a missing tick interval and the measured bounds
 * of the texts.
 */
#include "plots/PlotPainter.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "core/CharTables.h"
#include "core/ColorTable.h"
#include "core/DisplayFonts.h"
#include "core/DrawingPrimitives.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "plots/BandDrawing.h"
#include "plots/Plot3DView.h"
#include "platform/EmfPicture.h"

namespace ombrel {

TPlotOutputState PlotOutput;

namespace {

// Also the answer for a value that has no pixel, such as an infinite one. It lies far to the right
// of or below a plot, so the range checks on ticks, symbols and zero lines drop it.
constexpr int32_t kPixelLimit = 32600;
// A scale whose interval is tiny against its range would step without end.
constexpr int32_t kMaxTicks = 5000;

int32_t Clamp(Extended v) {
  if (!std::isfinite(static_cast<double>(v))) return kPixelLimit;
  return static_cast<int32_t>(std::clamp<Extended>(v, -kPixelLimit, kPixelLimit));
}

// Point numbers count from 1 and the arrays from 0; -1 tells the caller that the array ends before
// this point.
int32_t ArrayIndex(int32_t n, int32_t i) { return i >= 1 && i <= n ? i - 1 : -1; }

// A point past the end of its array reads as 0, so a curve whose point count exceeds its data
// stays within the vector.
Extended ValueAt(const TCurveRec& c, int axis, int32_t i) {
  const std::vector<Extended>& v = c.Values(axis);
  return i >= 1 && i <= static_cast<int32_t>(v.size()) ? v[static_cast<size_t>(i - 1)] : 0;
}

}  // namespace

int32_t PlotRound(Extended v) {
  const float f = static_cast<float>(v);
  if (!std::isfinite(f)) return kPixelLimit;
  const float r = std::nearbyint(f);
  // 2147483520 is the largest float below 2 to the 31st. Anything above it no longer fits the
  // result, and casting it would be undefined.
  if (r > 2147483520.0f) return INT32_MAX;
  if (r < -2147483520.0f) return INT32_MIN;
  return static_cast<int32_t>(r);
}

// Zero and negative values are taken as 1e-9, so their logarithm is about -9 instead of infinite
// or not a number.
Extended Log10Clamped(Extended x) { return std::log(x <= 0 ? 1e-9L : x) / 2.3025851L; }

Extended PowerOf(Extended base, Extended exponent) { return base > 0 ? std::exp(exponent * std::log(base)) : 0; }

// ----- spline

bool TSpline::Fit() {
  // Sets up a cubic spline through the knots. B, C and D serve first as diagonal, right-hand side
  // and off-diagonal of a tridiagonal system, which is eliminated downwards and solved upwards,
  // and are then overwritten with the coefficients Value uses. X must be ascending.
  const size_t n = X.size();
  B.assign(n, 0);
  C.assign(n, 0);
  D.assign(n, 0);
  if (n < 2 || X[1] == X[0]) return false;
  if (n == 2) {
    // Two knots give a straight line; C and D stay 0.
    B[0] = B[1] = (Y[1] - Y[0]) / (X[1] - X[0]);
    return true;
  }
  const size_t m = n - 1;
  D[0] = X[1] - X[0];
  // C holds the slope of each interval for one step and then the difference of neighbouring
  // slopes. Knots (0,0), (1,1), (2,4) have slopes 1 and 3, which leaves 2 in C[1].
  C[1] = (Y[1] - Y[0]) / D[0];
  for (size_t i = 1; i < m; ++i) {
    D[i] = X[i + 1] - X[i];
    B[i] = 2 * (D[i - 1] + D[i]);
    C[i + 1] = (Y[i + 1] - Y[i]) / D[i];
    C[i] = C[i + 1] - C[i];
  }
  B[0] = -D[0];
  B[m] = -D[m - 1];
  C[0] = 0;
  C[m] = 0;
  // With four knots or more, the ends follow the cubics through the first four and the last four
  // knots. With three there are not enough points for that and the end terms stay 0.
  if (n > 3) {
    C[0] = C[2] / (X[3] - X[1]) - C[1] / (X[2] - X[0]);
    C[m] = C[m - 1] / (X[m] - X[m - 2]) - C[m - 2] / (X[m - 1] - X[m - 3]);
    C[0] = C[0] * D[0] * D[0] / (X[3] - X[0]);
    C[m] = -C[m] * D[m - 1] * D[m - 1] / (X[m] - X[m - 3]);
  }
  for (size_t i = 1; i < n; ++i) {
    const Extended t = D[i - 1] / B[i - 1];
    B[i] = B[i] - t * D[i - 1];
    C[i] = C[i] - t * C[i - 1];
  }
  // Solving starts at the last knot, because each earlier unknown needs the one after it.
  C[m] = C[m] / B[m];
  for (size_t ib = 1; ib <= m; ++ib) {
    const size_t i = m - ib;
    C[i] = (C[i] - D[i] * C[i + 1]) / B[i];
  }
  // The last knot gets coefficients of its own, since Value uses them for an x at or beyond it.
  B[m] = (Y[m] - Y[m - 1]) / D[m - 1] + D[m - 1] * (C[m - 1] + 2 * C[m]);
  for (size_t i = 0; i < m; ++i) {
    B[i] = (Y[i + 1] - Y[i]) / D[i] - D[i] * (C[i + 1] + 2 * C[i]);
    D[i] = (C[i + 1] - C[i]) / D[i];
    C[i] = 3 * C[i];
  }
  C[m] = 3 * C[m];
  D[m] = D[m - 1];
  return true;
}

Extended TSpline::Value(Extended x) const {
  const size_t n = X.size();
  if (n == 0) return 0;
  // Halves the range until `lo` is the last knot not above x. An x before the first knot uses the
  // first cubic and one past the last uses the last, so the curve is continued outside its knots.
  size_t lo = 0, hi = n;
  while (hi > lo + 1) {
    const size_t mid = (lo + hi) / 2;
    if (x < X[mid]) hi = mid;
    else lo = mid;
  }
  const Extended dx = x - X[lo];
  return Y[lo] + dx * (B[lo] + dx * (C[lo] + dx * D[lo]));
}

// ----- painter

TPlotPainter::TPlotPainter(TCanvas& canvas, const TPlotSettingsRec& settings, TPlotRec& plot)
    : canvas_(canvas), s_(settings), plot_(plot) {
  left_ = settings.PlotRect.Left;
  right_ = settings.PlotRect.Right;
  top_ = settings.PlotRect.Top;
  bottom_ = settings.PlotRect.Bottom;
  // Starts as the plot rectangle; FillPlotMinMax widens it by the objects and texts that reach
  // outside.
  PlotExtent = {left_, top_, right_, bottom_};
}

bool TPlotPainter::BlackOnly() const {
  return (PlotOutput.DrawingToDevice && !Preferences.PrintInColor) ||
         (PlotOutput.PictureExport && !Preferences.PlotCopyInColor);
}

void TPlotPainter::Line(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  canvas_.MoveTo(x0, y0);
  canvas_.LineTo(x1, y1);
}

// Gives the pixel of a value on the curve's own scale. The vertical span is negative because
// pixels grow downwards: with top 50, bottom 250 and a scale of 0 to 10, the value 5 gives -100
// and so pixel 150. Values off the scale get pixels outside the frame; clipping is the caller's
// task.
int32_t TPlotPainter::ValueToPixel(const TCurveRec& c, int axis, Extended v) const {
  const Extended span = axis == 1 ? right_ - left_ : top_ - bottom_;
  const Extended origin = axis == 1 ? left_ : bottom_;
  const Extended mn = c.ScaleMin(axis), mx = c.ScaleMax(axis);
  Extended t;
  if (c.LogScale(axis)) {
    t = (Log10Clamped(v) - Log10Clamped(mn)) / (Log10Clamped(mx) - Log10Clamped(mn)) * span;
  } else {
    t = (v - mn) / (mx - mn) * span;
  }
  // Equal scale ends divide by zero, and the result is caught here before it is rounded.
  if (!std::isfinite(static_cast<double>(t)) || std::fabs(t) > 1e9L) return kPixelLimit;
  return Clamp(origin + PlotRound(t));
}

void TPlotPainter::SetPlotPen(int32_t style, int32_t colorNo) {
  const TColorValue color = BlackOnly() ? kBlack : PlotColor(colorNo);
  const Extended s = PlotOutput.ExportScale;
  // Pens thicken with the export scale but never vanish: at scale 1 the widths are 1 and 2, at
  // scale 4 they are 3 and 7.
  const int32_t w = std::max<int32_t>(1, static_cast<int32_t>(std::trunc(s)) - 1);
  const int32_t thick = std::max<int32_t>(2, static_cast<int32_t>(std::trunc(2 * s)) - 1);
  int32_t width = w;
  // A style number not listed below keeps the canvas's present pen style and gets the thin width.
  TPenStyle pen = canvas_.PenStyle();
  switch (style) {
    case 1: pen = TPenStyle::Solid; break;
    case 2: pen = TPenStyle::Dot; break;
    case 3: pen = TPenStyle::Solid, width = thick; break;
    case 4: pen = TPenStyle::Dash; break;
    case 5: pen = TPenStyle::Dot, width = thick; break;
    case 6: pen = TPenStyle::Dash, width = thick; break;
    case 7: pen = TPenStyle::DashDot; break;
    case 8: pen = TPenStyle::DashDot, width = thick; break;
    case 15:
      pen = TPenStyle::Solid;
      width = static_cast<int32_t>(std::trunc(Preferences.PrintInColor ? s / 1.5L : s / 3));
      break;
    case 16: pen = TPenStyle::Dot, width = 1; break;
    default: break;
  }
  canvas_.SetPen(color, width);
  canvas_.SetPenStyle(pen);
}

// Finds tick `i` from the value of the one before, so ticks have to be asked for in order starting
// with 1. Whether the tick gets a label is left in labelDrawFlag_, which the caller must read
// before the next call.
TPlotPainter::TNext TPlotPainter::NextTick(TCurveRec& c, int axis, int32_t i, Extended previous) {
  TNext r{0, 0, "", false};
  const Extended mn = c.ScaleMin(axis), mx = c.ScaleMax(axis);
  const uint8_t format = c.LabelFormat(axis);
  if (!c.LogScale(axis)) {
    labelDrawFlag_ = format != 2 && format != 4;
    Extended& interval = c.TickInterval(axis);
    // `interval` refers to the curve's own field, so the fifth of the range chosen here stays with
    // the curve after the paint.
    if (interval == 0) interval = (mx - mn) / 5;
    if (i == 1) {
      const Extended q = std::fabs((mx - mn) / interval);
      // If a whole number of intervals fits the range, ticks start at the minimum; otherwise at
      // the multiple nearest to it. A scale from 0.5 to 10 with interval 2 has 4.75 intervals and
      // starts at 0, which lies left of the frame and is not drawn.
      r.value = std::fabs(q - PlotRound(q)) < 1e-4L ? mn : PlotRound(mn / interval) * interval;
    } else {
      r.value = previous + interval;
    }
    // Adding the interval again and again gathers rounding error, so a tick a thousandth of an
    // interval past the maximum still counts as on it. The first one further out ends the walk and
    // gets no label.
    if (r.value - mx > 0.001L * std::fabs(interval) || !std::isfinite(static_cast<double>(r.value))) {
      labelDrawFlag_ = false;
      r.last = true;
    }
  } else {
    int32_t t = 1;
    if (i == 1) {
      r.value = mn;
    } else {
      // Splits the previous tick into a power of ten and a mantissa. Truncation goes towards zero,
      // so 0.05 first gives exponent -1 and mantissa 0.5, which the next line turns into -2 and 5.
      Extended k = std::trunc(Log10Clamped(previous));
      Extended m = previous / PowerOf(10, k);
      if (m < 1) k -= 1, m *= 10;
      // Rounding may leave a full decade just under 10; it is counted as 1 of the next decade.
      if (m >= 9.9999999L) k += 1, m /= 10;
      // With minor ticks the loop stops at the first digit above the mantissa, so 5 is followed by
      // 6; the factor 1.001 keeps a slightly low mantissa from repeating its own digit. Without
      // them it runs through to 10, the next decade.
      for (t = 1; t < 10; ++t)
        if (c.LogMinorTicks(axis) && t > 1.001L * m) break;
      r.value = PowerOf(10, k) * t;
      // Keeps the walk moving when the computed tick equals the one before.
      if (r.value == previous) r.value *= 10;
    }
    // The last tick of a logarithmic axis is placed on the maximum itself, while a linear axis
    // ends with a tick beyond it.
    if (r.value >= mx || !std::isfinite(static_cast<double>(r.value))) {
      r.value = mx;
      r.last = true;
    }
    // Labels go to full decades, to both ends of the scale and, when the scale spans about one
    // decade, to 2 and 5 as well. logDecades_ must therefore be set before the first tick is asked
    // for.
    labelDrawFlag_ = t == 10 || (logDecades_[axis] == 1 && (t == 2 || t == 5)) || i == 1 || r.last;
    if (format == 2 || format == 4) labelDrawFlag_ = false;
  }
  const uint8_t kind = format == 1 ? fkFixed : format == 3 ? fkAutomatic : fkExponential;
  // Stepping across zero can leave a tiny remainder instead of 0, which the automatic format would
  // print as a number of its own.
  if (kind == fkAutomatic && std::fabs(r.value) < 1e-16L) r.value = 0;
  r.label = FormatValue(TNumberFormat{kind, c.LabelDigits(axis)}, r.value).substr(0, 255);
  r.pixel = ValueToPixel(c, axis, r.value);
  return r;
}

// Walks the ticks as the axis passes do, but draws nothing. The label flag is copied at once,
// since the next NextTick call overwrites it.
std::vector<TPlotPainter::TTick> TPlotPainter::Ticks(TCurveRec& c, int axis) {
  std::vector<TTick> ticks;
  if (c.LogScale(axis)) logDecades_[axis] = PlotRound(std::log10(c.ScaleMax(axis)) - std::log10(c.ScaleMin(axis)));
  Extended previous = c.ScaleMin(axis);
  for (int32_t i = 1; i <= kMaxTicks; ++i) {
    const TNext n = NextTick(c, axis, i, previous);
    ticks.push_back({n.value, n.pixel, n.label, labelDrawFlag_, n.last});
    previous = n.value;
    if (n.last) break;
  }
  return ticks;
}

void TPlotPainter::SelectAxisFont(int32_t entry, int32_t size) {
  // The font is kept for the paint; an exponent's smaller size makes it anew.
  if (axisSize_[entry] != size) axisFonts_[entry].reset();
  axisSize_[entry] = size;
  const TTextFontSelection sel =
      SelectTextFont(axisFonts_[entry], s_.AxisFontFace[entry], static_cast<double>(PlotOutput.ExportScale), size,
                     0, 0, s_.AxisColor[entry], s_.AxisFontStyle[entry]);
  canvas_.SetFont(sel.Font, BlackOnly() ? kBlack : sel.TextColor);
}

int32_t TPlotPainter::TextWidthP(const std::string& text) { return text.empty() ? 0 : canvas_.TextWidth(text); }
int32_t TPlotPainter::TextHeightP(const std::string& text) { return text.empty() ? 0 : canvas_.TextHeight(text); }

// Alignment is worked out here and the text is handed over by its top left corner: 2 centres on
// the given point, 3 ends at it, and other values start there. The 4 pixels added to the width
// shift centred and right-aligned texts a little to the left.
void TPlotPainter::OutTextxyP(int32_t x, int32_t y, const std::string& text, bool opaque) {
  const int32_t w = TextWidthP(text) + 4, h = TextHeightP(text);
  if (alignH_ == 2) x -= w / 2;
  if (alignH_ == 3) x -= w;
  if (alignV_ == 2) y -= h / 2;
  if (alignV_ == 3) y -= h;
  canvas_.SetTextBackground(opaque, kWhite);
  canvas_.TextOut(x, y, text);
}

// A label without "E" is drawn as one piece. Otherwise it becomes mantissa, "x", 10 and a raised
// exponent: "1.5E+03" shows 1.5 x 10 with a raised 3, and "1E-05" shows 10 with a raised -5.
// Entries 0 and 1 are the horizontal axes, 2 the left and 3 the right one.
void TPlotPainter::DrawTickLabel(int32_t entry, int32_t x, int32_t y, const std::string& text) {
  currentAxisColor_ = s_.AxisColor[entry];
  const int32_t size = s_.AxisFontSize[entry];
  const size_t e = text.find('E');
  if (e == std::string::npos) {
    const int32_t w = TextWidthP(text);
    if (entry <= 1) SetPlotTextAlign(2, 3);
    else if (entry == 2) SetPlotTextAlign(3, 2);
    else SetPlotTextAlign(1, 2);
    // Leaves out a label centred before the point the previous one reserved, its centre plus its
    // full width. The starting value -1000 fails the first test, so the first label is not held
    // back.
    if (entry <= 1 && lastLabel_.X > 0 && x < lastLabel_.X && !PlotOutput.PictureCopy) return;
    OutTextxyP(x, y, text, false);
    lastLabel_ = {x + w, y};
    return;
  }
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 1);
  bool times = true;
  if (mantissa == "1") mantissa.clear(), times = false;
  else if (mantissa == "-1") mantissa = "-", times = false;
  if (exponent.rfind("+0", 0) == 0) exponent.erase(0, 2);
  else if (exponent.rfind("-0", 0) == 0) exponent = "-" + exponent.substr(2);
  else if (exponent.rfind("+", 0) == 0) exponent.erase(0, 1);
  const int32_t small = size > 15 ? size * 2 / 3 : size - 2;
  SelectAxisFont(entry, size);
  const int32_t h10 = TextHeightP("10");
  // Measured in full size, before the small font is chosen for the exponent. The same total
  // centres the label on a horizontal axis and sets it to the left of the left one.
  int32_t total = TextWidthP(mantissa) + TextWidthP("10") + TextWidthP(exponent) + (times ? TextWidthP("x") : 0);
  if (entry <= 1) {
    x -= total / 2;
    SetPlotTextAlign(1, 3);
    if (PlotOutput.PictureCopy) {
      if (x - lastExponentX_ < total / 2) return;
    } else if (lastLabel_.X > 0 && x - lastLabel_.X < total / 2) {
      return;
    }
  } else if (entry == 2) {
    x -= total;
    SetPlotTextAlign(1, 2);
  } else {
    SetPlotTextAlign(1, 2);
  }
  OutTextxyP(x, y, mantissa, false);
  x += TextWidthP(mantissa);
  if (times) {
    std::optional<TFontDescription> temporary;
    const TTextFontSelection sel =
        SelectTextFont(temporary, s_.AxisFontFace[entry], static_cast<double>(PlotOutput.ExportScale), small, 0, 0,
                       s_.AxisColor[entry], s_.AxisFontStyle[entry]);
    canvas_.SetFont(sel.Font, BlackOnly() ? kBlack : sel.TextColor);
    OutTextxyP(x, y - TextHeightP("10") / 10, "x", false);
    x += TextWidthP("x");
    SelectAxisFont(entry, size);
  }
  OutTextxyP(x, y, "10", false);
  x += TextWidthP("10");
  SelectAxisFont(entry, small);
  // The exponent is drawn by its top edge, three eighths of the height of "10" higher than the
  // rest.
  OutTextxyP(x, y - (3 * h10) / 8 + PlotRound(PlotOutput.ExportScale), exponent, false);
  if (PlotOutput.PictureCopy) lastExponentX_ = x;
  x += TextWidthP(exponent);
  // Goes back to the full size, since the exponent left the small font on the canvas.
  SelectAxisFont(entry, size);
  lastLabel_ = {x, y};
}

// Lines on or outside the frame are left out, as DrawPlotFrame draws the sides itself. The pen
// returns to the axis colour afterwards.
void TPlotPainter::DrawGridLineX(int32_t x) {
  if (x <= left_ || x >= right_) return;
  SetPlotPen(s_.GridLines == 1 ? 16 : 15, s_.GridColor);
  Line(x, top_, x, bottom_ - 1);
  SetPlotPen(1, currentAxisColor_);
}

void TPlotPainter::DrawGridLineY(int32_t y) {
  if (y <= top_ || y >= bottom_) return;
  SetPlotPen(s_.GridLines == 1 ? 16 : 15, s_.GridColor);
  Line(right_ - 1, y, left_ + 1, y);
  SetPlotPen(1, currentAxisColor_);
}

void TPlotPainter::DrawMinorTicksX(const TCurveRec& c, int32_t previous, int32_t pixel) {
  SetPlotPen(1, s_.BorderColor);
  const int32_t len = PlotRound(s_.MinorTickSize * PlotOutput.ExportScale);
  int32_t n = c.MinorTicks(1);
  if (n == 0 || c.LogScale(1)) return;
  if ((c.CurveNumber > 1 && c.XSide == 1) || (c.XSide == 2 && upperXDrawn_)) return;
  // A negative number of minor ticks asks for that many grid lines instead: -4 draws four lines
  // between two major ticks.
  const bool grid = n < 0;
  n = std::abs(n);
  const bool x2 = plot_.SecondScaleExists(true);
  for (int32_t k = 1; k <= n; ++k) {
    // Divides the gap into n + 1 equal parts: between pixels 100 and 200 four ticks fall on 120,
    // 140, 160 and 180. The product is taken in 64 bits because a tick off the scale can be tens
    // of thousands of pixels away.
    const int32_t p = previous + static_cast<int32_t>((static_cast<int64_t>(pixel - previous) * k) / (n + 1));
    if (p < left_ || p > right_) continue;
    if (grid) {
      DrawGridLineX(p);
    } else if (p > left_ && p < right_) {
      if (c.XSide == 1) {
        Line(p, bottom_, p, bottom_ - len);
        // The ticks are repeated on the top side only while no curve has a second horizontal scale
        // that needs that side.
        if (!x2) Line(p, top_, p, top_ + len);
      } else {
        Line(p, top_, p, top_ + len);
      }
    }
  }
}

void TPlotPainter::DrawMinorTicksY(const TCurveRec& c, int32_t previous, int32_t pixel, bool noRightCurve) {
  SetPlotPen(1, s_.BorderColor);
  const int32_t len = PlotRound(s_.MinorTickSize * PlotOutput.ExportScale);
  int32_t n = c.MinorTicks(2);
  if (n == 0 || c.LogScale(2)) return;
  const bool grid = n < 0;
  n = std::abs(n);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t p = previous + static_cast<int32_t>((static_cast<int64_t>(pixel - previous) * k) / (n + 1));
    if (p <= top_ || p >= bottom_) continue;
    if (c.YSide == 1) {
      // The left scale belongs to the first curve; later curves on it add no ticks of their own.
      if (c.CurveNumber > 1) return;
      if (grid) {
        DrawGridLineY(p);
      } else {
        Line(left_, p, left_ + len, p);
        if (noRightCurve) Line(right_, p, right_ - len, p);
      }
    } else {
      if (rightYDrawn_ || yGridDrawn_) return;
      if (grid) DrawGridLineY(p);
      else Line(right_, p, right_ - len, p);
    }
  }
}

void TPlotPainter::XAxisPass(TCurveRec& c) {
  const bool upper = c.XSide == 2;
  const int32_t entry = upper ? 0 : 1;
  const Extended s = PlotOutput.ExportScale;
  SelectAxisFont(entry, s_.AxisFontSize[entry]);
  SetPlotTextAlign(1, 3);
  int32_t o = PlotRound(1.2L * TextHeightP("TEST"));
  // A negative tick size makes the ticks point out of the frame, so the labels move further away
  // to make room.
  if (s_.MajorTickSize < 0) o += std::abs(PlotRound(s_.MajorTickSize * s / 2));
  const int32_t L = PlotRound(s_.MajorTickSize * s);
  const bool x2 = plot_.SecondScaleExists(true);
  // Far to the left, so that the first label of this pass is not taken to overlap one from an
  // earlier axis.
  lastLabel_ = {-1000, -1000};
  lastExponentX_ = -1000;
  int32_t previous = left_;
  Extended value = c.ScaleMin(1);
  for (int32_t i = 1; i <= kMaxTicks; ++i) {
    const TNext t = NextTick(c, 1, i, value);
    value = t.value;
    const int32_t x = t.pixel;
    if (labelDrawFlag_ && x >= left_ && x <= right_) {
      if (!upper) DrawTickLabel(1, x, bottom_ + (8 * o) / 7, t.label);
      else DrawTickLabel(0, x, top_ + PlotRound(s_.UpperAxisOffset * s) - (2 * o) / 7, t.label);
    }
    SetPlotPen(1, s_.BorderColor);
    // Grid lines take the place of the major ticks, except where the ticks point outwards and do
    // not coincide with them.
    if ((!c.AxisGrid(1) || s_.MajorTickSize < 0) && x >= left_ && x <= right_) {
      if (!upper) {
        Line(x, bottom_, x, bottom_ - L);
        if (!x2) Line(x, top_, x, top_ + L);
      } else {
        Line(x, top_, x, top_ + L);
      }
    }
    if (c.AxisGrid(1)) DrawGridLineX(x);
    // Also called for a tick outside the frame, because some of the minor ticks between it and its
    // neighbour may be inside; the helper drops the rest.
    DrawMinorTicksX(c, previous, x);
    previous = x;
    if (t.last) break;
  }
}

void TPlotPainter::YAxisPass(TCurveRec& c) {
  // While every curve after the first uses the left scale, the right side just mirrors its ticks.
  // A curve with its own right scale takes that side over.
  bool noRightCurve = true;
  for (size_t i = 1; i < plot_.Curves.size(); ++i)
    if (plot_.Curves[i]->YSide != 1) noRightCurve = false;
  const Extended s = PlotOutput.ExportScale;
  const int32_t L = PlotRound(s_.MajorTickSize * s);
  int32_t leftX = left_ - PlotRound(s), rightX = right_ + PlotRound(3 * s);
  if (s_.MajorTickSize < 0) leftX -= std::abs(L), rightX += std::abs(L);
  lastLabel_ = {-1000, -1000};
  lastExponentX_ = -1000;
  int32_t previous = bottom_;
  Extended value = c.ScaleMin(2);
  for (int32_t i = 1; i <= kMaxTicks; ++i) {
    const TNext t = NextTick(c, 2, i, value);
    value = t.value;
    const int32_t y = t.pixel;
    if (labelDrawFlag_ && y >= top_ && y <= bottom_) {
      if (c.YSide == 1 && c.CurveNumber == 1) {
        SelectAxisFont(2, s_.AxisFontSize[2]);
        SetPlotTextAlign(1, 2);
        // Label spacing counts from the tick itself, not from the label's raised line.
        if (std::abs(y - lastLabel_.Y) > 10) {
          DrawTickLabel(2, leftX, PlotRound(y - s), t.label);
          // DrawTickLabel has stored the raised line of the label; the tick's own pixel replaces
          // it for the next spacing test.
          lastLabel_.Y = y;
        }
      } else if (c.YSide == 2 && !rightYDrawn_) {
        SelectAxisFont(3, s_.AxisFontSize[3]);
        SetPlotTextAlign(1, 2);
        if (std::abs(y - lastLabel_.Y) >= 20 || PlotOutput.PictureCopy) {
          DrawTickLabel(3, rightX + PlotRound(s_.RightAxisOffset * s), PlotRound(y - s), t.label);
          lastLabel_.Y = y;
        }
      }
    }
    if (y >= top_ && y <= bottom_) {
      SetPlotPen(1, s_.BorderColor);
      if (c.CurveNumber == 1 && (!c.AxisGrid(2) || L < 0)) Line(left_, y, left_ + L, y);
      if (((c.YSide == 2 && !rightYDrawn_) || noRightCurve) && !c.AxisGrid(2) && !yGridDrawn_)
        Line(right_, y, right_ - L, y);
      if (c.AxisGrid(2) && (c.CurveNumber == 1 || (c.YSide == 2 && !rightYDrawn_))) DrawGridLineY(y);
      DrawMinorTicksY(c, previous, y, noRightCurve);
      previous = y;
    }
    if (t.last) break;
  }
}

void TPlotPainter::DrawPlotFrame() {
  SetPlotPen(s_.ThickBorder ? 3 : 1, s_.BorderColor);
  canvas_.MoveTo(left_, bottom_);
  canvas_.LineTo(right_, bottom_);
  canvas_.LineTo(right_, top_);
  canvas_.MoveTo(left_, bottom_);
  canvas_.LineTo(left_, top_);
  canvas_.LineTo(right_, top_);
}

void TPlotPainter::DrawZeroLines(const TCurveRec& c) {
  if (c.ZeroLine(1) != 0) {
    // On a logarithmic scale 0 counts as 1e-9, so the line shows only if that falls within the
    // frame.
    const int32_t x0 = ValueToPixel(c, 1, 0);
    if (x0 >= left_ && x0 <= right_) Line(x0, ValueToPixel(c, 2, c.YMin), x0, ValueToPixel(c, 2, c.YMax));
  }
  if (c.ZeroLine(2) != 0) {
    const int32_t y0 = ValueToPixel(c, 2, 0);
    if (y0 >= top_ && y0 <= bottom_) Line(ValueToPixel(c, 1, c.XMin), y0, ValueToPixel(c, 1, c.XMax), y0);
  }
}

// ----- curves

bool TPlotPainter::ClipSegment(TPoint& p0, TPoint& p1) const {
  // The plot rectangle grown by a pixel; each end outside is moved to where the
  // segment crosses the border (Liang-Barsky along the segment).
  const double xl = left_ - 1, xr = right_ + 1, yt = top_ - 1, yb = bottom_ + 1;
  // The segment is walked by a parameter that is 0 at p0 and 1 at p1; t0 and t1 close in on the
  // part inside the rectangle.
  const double x0 = p0.X, y0 = p0.Y, dx = p1.X - p0.X, dy = p1.Y - p0.Y;
  double t0 = 0, t1 = 1;
  // Tests one border, with `p` the movement across it and `q` the room left before it. A negative
  // p enters and raises t0, a positive one leaves and lowers t1, and a parallel segment passes
  // only if it is inside. With the border at 99, a segment from x = 0 to 200 has p = -200 and q =
  // -99, so it enters at 0.495, which is x = 99.
  auto edge = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  if (!edge(-dx, x0 - xl) || !edge(dx, xr - x0) || !edge(-dy, y0 - yt) || !edge(dy, yb - y0)) return false;
  const TPoint a{static_cast<int32_t>(std::lround(x0 + t0 * dx)), static_cast<int32_t>(std::lround(y0 + t0 * dy))};
  const TPoint b{static_cast<int32_t>(std::lround(x0 + t1 * dx)), static_cast<int32_t>(std::lround(y0 + t1 * dy))};
  // The caller's points change only when some part is visible, and only after both new ends were
  // computed from the old ones.
  p0 = a;
  p1 = b;
  return true;
}

// Builds the pattern from short solid lines. `dash` carries the unfinished element from call to
// call, so the pattern runs on through the many short segments of a curve instead of starting anew
// at each. The canvas's pen style tells which pattern is wanted; it is set to solid meanwhile and
// put back at the end.
void TPlotPainter::DrawDottedLine(TPoint from, TPoint to, TDashState& dash) {
  const Extended s = PlotOutput.ExportScale;
  const TPenStyle style = canvas_.PenStyle();
  const Extended gap = style == TPenStyle::Dot ? PlotRound(3 * s) : PlotRound(4 * s);
  // At scale 1 a dot is 5 pixels and a dash 12. Dash-dot alternates between 4 and 12, and each
  // call flips the phase, so this may be called only when a new element really begins.
  auto dashLength = [&]() -> Extended {
    if (style == TPenStyle::Dot) return PlotRound(5 * s);
    if (style == TPenStyle::DashDot) {
      const Extended d = dash.Phase == 0 ? PlotRound(4 * s) : PlotRound(12 * s);
      dash.Phase ^= 1;
      return d;
    }
    return PlotRound(12 * s);
  };
  const Extended dx = to.X - from.X, dy = to.Y - from.Y;
  const Extended length = std::sqrt(dx * dx + dy * dy);
  if (length == 0) return;
  const Extended cs = dx / length, sn = dy / length;
  auto at = [&](Extended d) {
    return TPoint{from.X + static_cast<int32_t>(std::lround(static_cast<double>(d * cs))),
                  from.Y + static_cast<int32_t>(std::lround(static_cast<double>(d * sn)))};
  };
  canvas_.SetPenStyle(TPenStyle::Solid);
  Extended pos = 0;
  // With nothing left of an earlier element, the pattern begins with a dash, never with a gap.
  if (dash.Remainder <= 1e-6L) {
    dash.InDash = 1;
    dash.Remainder = dashLength();
  }
  // A pattern element too short to advance would never end.
  for (int32_t guard = 0; pos < length && guard < 1000000; ++guard) {
    const Extended run = std::min(dash.Remainder, length - pos);
    if (dash.InDash) {
      const TPoint a = at(pos), b = at(pos + run);
      canvas_.MoveTo(a.X, a.Y);
      canvas_.LineTo(b.X, b.Y);
    }
    pos += run;
    dash.Remainder -= run;
    // Something is left only when the segment ended inside the element. A 12 pixel dash on a 10
    // pixel segment leaves 2 for the next call to draw.
    if (dash.Remainder > 1e-6L) break;
    if (dash.InDash) {
      dash.InDash = 0;
      // Lengths of at least one pixel keep the loop advancing when a small scale rounds an element
      // to 0.
      dash.Remainder = std::max<Extended>(gap, 1);
    } else {
      dash.InDash = 1;
      dash.Remainder = std::max<Extended>(dashLength(), 1);
    }
    if (pos >= length) {
      // The element just begun starts the next segment.
      break;
    }
  }
  canvas_.SetPenStyle(style);
}

void TPlotPainter::DrawPolyline(const TCurveRec& c) {
  const int32_t n = c.NPoints;
  const bool solid = c.LineStyle == 1 || c.LineStyle == 3 || c.LineStyle == 15 || c.LineStyle == 16;
  // In these two modes DrawCurve sets no clip on the canvas, so every segment is cut to the frame
  // here.
  const bool clip = PlotOutput.PictureCopy || PlotOutput.PrintPreviewActive;
  TDashState dash;
  TPoint previous{ValueToPixel(c, 1, ValueAt(c, 1, 1)), ValueToPixel(c, 2, ValueAt(c, 2, 1))};
  if (solid && !clip) {
    // One polyline on the screen, the device clip cutting it.
    std::vector<TPoint> points;
    points.reserve(static_cast<size_t>(std::max(n, 1)));
    points.push_back(previous);
    for (int32_t i = 2; i <= n; ++i) points.push_back({ValueToPixel(c, 1, ValueAt(c, 1, i)), ValueToPixel(c, 2, ValueAt(c, 2, i))});
    if (points.size() > 1) canvas_.Polyline(points);
    return;
  }
  for (int32_t i = 2; i <= n; ++i) {
    const TPoint next{ValueToPixel(c, 1, ValueAt(c, 1, i)), ValueToPixel(c, 2, ValueAt(c, 2, i))};
    TPoint a = previous, b = next;
    // Taken from the uncut point: ClipSegment moves `a` and `b` to the border, and starting the
    // next segment there would bend the curve.
    previous = next;
    if (clip && !ClipSegment(a, b)) continue;
    if (solid) {
      Line(a.X, a.Y, b.X, b.Y);
    } else if (c.LineStyle >= 0) {
      DrawDottedLine(a, b, dash);
    }
  }
}

// Picks the points the spline goes through, as 1-based point numbers in X; the Y of the pairs is
// unused. A curve with fewer points than bins keeps them all in their own order. A longer one
// keeps at most one for each bin along the x axis.
std::vector<TPoint> TPlotPainter::SplineKnots(const TCurveRec& c, int32_t bins) const {
  // Knots as (index into the curve) pairs, in X order when thinned into bins.
  std::vector<TPoint> knots;
  const int32_t n = c.NPoints;
  const int32_t steps = bins - 1;
  if (n <= steps) {
    for (int32_t i = 1; i <= n; ++i) knots.push_back({i, 0});
    return knots;
  }
  int32_t lowest = 1, highest = 1;
  for (int32_t i = 2; i <= n; ++i) {
    if (ValueAt(c, 1, i) < ValueAt(c, 1, lowest)) lowest = i;
    if (ValueAt(c, 1, i) > ValueAt(c, 1, highest)) highest = i;
  }
  Extended xmin = ValueAt(c, 1, lowest), xmax = ValueAt(c, 1, highest);
  // All points sharing one x would divide by zero below, so the curve's own limits take over as
  // the range.
  if (xmin == xmax) xmin = c.XMin, xmax = c.XMax;
  std::vector<int32_t> bin(static_cast<size_t>(bins + 1), 0);
  // The points with the lowest and the highest x claim the end bins first, so the spline always
  // spans the whole data. In the other bins the first point found stays.
  bin[1] = lowest;
  bin[static_cast<size_t>(bins)] = highest;
  for (int32_t i = 1; i <= n; ++i) {
    // With five bins over 0 to 100, x = 30 gives 1.2, rounds to 1 and lands in bin 2.
    const int32_t k = PlotRound((ValueAt(c, 1, i) - xmin) / (xmax - xmin) * steps) + 1;
    if (k >= 1 && k <= bins && bin[static_cast<size_t>(k)] == 0) bin[static_cast<size_t>(k)] = i;
  }
  for (int32_t k = 1; k <= bins; ++k)
    if (bin[static_cast<size_t>(k)] != 0) knots.push_back({bin[static_cast<size_t>(k)], 0});
  return knots;
}

void TPlotPainter::DrawSplineCurve(const TCurveRec& c) {
  TSpline spline;
  for (const TPoint& k : SplineKnots(c, splineBins_)) {
    const Extended x = ValueAt(c, 1, k.X), y = ValueAt(c, 2, k.X);
    // On a logarithmic axis the spline is fitted to the logarithms, so that it is smooth as seen.
    // The pixel mapping below is then linear for both kinds of axis.
    spline.X.push_back(c.XLog ? Log10Clamped(x) : x);
    spline.Y.push_back(c.YLog ? Log10Clamped(y) : y);
  }
  // Fit and Value need ascending X, so a curve running from right to left is turned round, X and Y
  // together.
  if (spline.X.size() >= 2 && spline.X[1] < spline.X[0]) {
    std::reverse(spline.X.begin(), spline.X.end());
    std::reverse(spline.Y.begin(), spline.Y.end());
  }
  // Knots sharing the first X give no spline: the points are joined straight.
  if (!spline.Fit()) {
    if (spline.X.size() >= 2) DrawPolyline(c);
    return;
  }
  const size_t m = spline.X.size();
  const int32_t steps = PlotOutput.SplineSteps;
  const Extended lo1 = c.XLog ? Log10Clamped(c.XMin) : c.XMin, hi1 = c.XLog ? Log10Clamped(c.XMax) : c.XMax;
  const Extended lo2 = c.YLog ? Log10Clamped(c.YMin) : c.YMin, hi2 = c.YLog ? Log10Clamped(c.YMax) : c.YMax;
  auto pixel = [&](Extended t, Extended v) {
    return TPoint{Clamp(left_ + PlotRound((right_ - left_) * (t - lo1) / (hi1 - lo1))),
                  Clamp(bottom_ + PlotRound((top_ - bottom_) * (v - lo2) / (hi2 - lo2)))};
  };
  const bool solid = c.LineStyle == 1 || c.LineStyle == 3 || c.LineStyle == 15 || c.LineStyle == 16;
  const bool clip = PlotOutput.PictureCopy || PlotOutput.PrintPreviewActive;
  std::vector<TPoint> points{pixel(spline.X[0], spline.Y[0])};
  TDashState dash;
  TPoint kept = points[0];
  for (int32_t b = 2; b <= steps; ++b) {
    if (c.LineStyle == 2 && b % 2 == 0) continue;
    // Sample 1 is the first knot, already in `points`, and sample `steps` falls on the last knot.
    const Extended t = spline.X[0] + (spline.X[m - 1] - spline.X[0]) / (steps - 1) * (b - 1);
    const TPoint p = pixel(t, spline.Value(t));
    if (clip) {
      TPoint a = kept, e = p;
      if (!ClipSegment(a, e)) continue;
      if (solid) Line(a.X, a.Y, e.X, e.Y);
      else DrawDottedLine(a, e, dash);
      kept = p;
    } else {
      points.push_back(p);
    }
  }
  if (clip) return;
  if (solid) {
    canvas_.Polyline(points);
  } else {
    for (size_t i = 1; i < points.size(); ++i) DrawDottedLine(points[i - 1], points[i], dash);
  }
}

// Joins points 1 and 2, then 3 and 4, and so on, with no line between the pairs. An odd point at
// the end is left out.
void TPlotPainter::DrawSegmentPairs(const TCurveRec& c) {
  const bool clip = PlotOutput.PictureCopy || PlotOutput.PrintPreviewActive;
  for (int32_t i = 1; i + 1 <= c.NPoints; i += 2) {
    TPoint a{ValueToPixel(c, 1, ValueAt(c, 1, i)), ValueToPixel(c, 2, ValueAt(c, 2, i))};
    TPoint b{ValueToPixel(c, 1, ValueAt(c, 1, i + 1)), ValueToPixel(c, 2, ValueAt(c, 2, i + 1))};
    if (clip && !ClipSegment(a, b)) continue;
    Line(a.X, a.Y, b.X, b.Y);
  }
}

void TPlotPainter::DrawCurve(TCurveRec& c) {
  const bool deviceClip = !PlotOutput.PictureCopy && !PlotOutput.PrintPreviewActive;
  if (deviceClip) {
    // Lines past the frame are cut by the canvas itself. The clip is restored at the end of the
    // method, so there must be no return in between.
    canvas_.SaveClip();
    canvas_.IntersectClip({left_, top_, right_, bottom_});
  }
  int32_t color = c.Color;
  if ((PlotOutput.DrawingToDevice && !Preferences.PrintInColor) ||
      ((PlotOutput.PictureExport || PlotOutput.ExportInProgress) && !Preferences.PlotCopyInColor))
    color = 0;
  if (c.LineStyle > 0) {  // a negative style is a curve an animation frame hides
    if (c.LineStyle >= 1 && c.LineStyle <= 16) SetPlotPen(c.LineStyle, color);
    if (!c.XValues.empty() && !c.YValues.empty()) {
      switch (c.PlotType) {
        case 6: break;
        case 5: DrawBandPlot(*this, c); break;
        case 4:
          // Any value but -1 replaces the curve's colour by a raw colour value. Passing through 16
          // unsigned bits stops a negative value from spreading its sign into the upper bits.
          if (c.ExtraColumn != -1) canvas_.SetPen(static_cast<TColorValue>(static_cast<uint16_t>(c.ExtraColumn)), canvas_.PenWidth());
          DrawSegmentPairs(c);
          break;
        default:
          if (c.Spline) DrawSplineCurve(c);
          else DrawPolyline(c);
      }
    }
  }
  if (deviceClip) canvas_.RestoreClip();
}

// Numbers 1 to 7 are outlines filled white, 8 to 14 the same shapes filled with the colour, 15 is
// a cross and 16 to 21 are bars. Higher numbers start over, so 22 is 1 again. A legend passes a
// negative `pointCount` to get a bar that fills `barRect`.
void TPlotPainter::DrawPlotSymbol(int32_t x, int32_t y, int32_t symbol, int32_t colorNo, int32_t size,
                                  int32_t pointCount, const TRect& barRect, int32_t barBase) {
  const Extended s = PlotOutput.ExportScale;
  // The size is halved as a whole number before scaling: 7 gives a radius of 3, and 6 at scale 2.
  const int32_t h = PlotRound((size / 2) * s);
  while (symbol > 21) symbol -= 21;
  if (symbol <= 0) return;
  if (BlackOnly()) colorNo = 0;
  SetPlotPen(1, colorNo);
  const TColorValue color = PlotColor(colorNo);
  auto shape = [&](int32_t k, int32_t r) {
    switch (k) {
      case 1: canvas_.Ellipse({x - r, y + 1 - r, x + r, y + 1 + r}); break;
      case 2: canvas_.Polygon({{x - r, y - r}, {x + r, y - r}, {x + r, y + r}, {x - r, y + r}, {x - r, y - r}}); break;
      case 3: canvas_.Polygon({{x, y - r}, {x - r, y + r}, {x + r, y + r}, {x, y - r}}); break;
      case 4: canvas_.Polygon({{x - r, y + r}, {x + r, y - r}, {x + r, y + r}, {x - r, y - r}, {x - r, y + r}}); break;
      case 5: canvas_.Polygon({{x, y + r}, {x - r, y - r}, {x + r, y - r}, {x, y + r}}); break;
      case 6: canvas_.Polygon({{x - r, y - r}, {x + r, y + r}, {x - r, y + r}, {x + r, y - r}, {x - r, y - r}}); break;
      case 7: canvas_.Polygon({{x, y + r}, {x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}}); break;
      default: break;
    }
  };
  // Leads the filled symbols back to the shape of their outline: 8 to 1, 11 to 4, 14 to 7.
  static constexpr int32_t kBase[] = {0, 1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7};
  if (symbol <= 7) {
    canvas_.SetBrush(kWhite, TBrushStyle::Solid);
    shape(symbol, h);
  } else if (symbol == 11 || symbol == 13) {
    canvas_.SetBrush(color, TBrushStyle::Solid);
    shape(kBase[symbol], h);
  } else if (symbol <= 14) {
    const TColorValue pen = BlackOnly() ? kBlack : color;
    // A slightly larger white shape goes first, which leaves a thin gap between the symbol and the
    // curve running through it.
    canvas_.SetPen(kWhite, canvas_.PenWidth());
    canvas_.SetBrush(kWhite, TBrushStyle::Solid);
    shape(kBase[symbol], h + PlotRound(s));
    canvas_.SetPen(pen, canvas_.PenWidth());
    canvas_.SetBrush(color, TBrushStyle::Solid);
    shape(kBase[symbol], h);
  } else if (symbol == 15) {
    Line(x - h, y - h, x + h + 1, y + h + 1);
    Line(x + h, y - h, x - h - 1, y + h + 1);
  } else {
    static constexpr TBrushStyle kBars[] = {TBrushStyle::Solid, TBrushStyle::DiagCross, TBrushStyle::BDiagonal,
                                            TBrushStyle::FDiagonal, TBrushStyle::Cross, TBrushStyle::Clear};
    canvas_.SetPenMode(TPenMode::Copy);
    canvas_.SetBrush(color, kBars[symbol - 16]);
    TRect bar;
    if (pointCount >= 1) {
      // Half a bar's width. With size 9, a plot 400 wide and 10 points this is 0.5 * 400 / 20 =
      // 10, a bar half as wide as the average spacing; size 18 would fill it.
      const int32_t w = PlotRound(size / 18.0L * (barRect.Right - barRect.Left) / (2.0L * pointCount));
      // When zero is off the scale, the bars stand on the nearest edge of the frame.
      const int32_t base = std::clamp(barBase, barRect.Top, barRect.Bottom);
      bar = {x - w, std::min(y, base), x + w, std::max(y, base)};
    } else {
      bar = {barRect.Left, barRect.Top + 1, barRect.Right, barRect.Bottom - 1};
    }
    canvas_.RoundRect(bar, 0, 0);
  }
  canvas_.SetBrush(kWhite, TBrushStyle::Solid);
}

void TPlotPainter::DrawCurveSymbols(const TCurveRec& c) {
  // Besides meaning no symbols, a step of 0 would keep the loop below from ever advancing.
  if (c.SymbolEvery <= 0) return;
  const bool deviceClip = !PlotOutput.PictureCopy && !PlotOutput.PrintPreviewActive;
  if (deviceClip) {
    canvas_.SaveClip();
    canvas_.IntersectClip({left_, top_, right_, bottom_});
  }
  TRect accept{left_ - 1, top_ - 1, right_ + 1, bottom_ + 1};
  // In a picture copy, symbols centred on the left or right side of the frame are left out.
  if (PlotOutput.PictureCopy) accept.Left = left_ + 1, accept.Right = right_ - 1;
  const int32_t base = ValueToPixel(c, 2, 0);
  const TRect rect{left_, top_, right_, bottom_};
  for (int32_t i = 1; i <= c.NPoints; i += c.SymbolEvery) {
    const int32_t x = ValueToPixel(c, 1, ValueAt(c, 1, i)), y = ValueToPixel(c, 2, ValueAt(c, 2, i));
    if (x >= accept.Left && x <= accept.Right && y >= accept.Top && y <= accept.Bottom)
      DrawPlotSymbol(x, y, c.Symbol, c.Color, c.SymbolSize, c.NPoints, rect, base);
  }
  if (deviceClip) canvas_.RestoreClip();
}

void TPlotPainter::DrawErrorBars(const TCurveRec& c) {
  SetPlotPen(1, c.Color);
  const bool deviceClip = !PlotOutput.PictureCopy && !PlotOutput.PrintPreviewActive;
  if (deviceClip) {
    canvas_.SaveClip();
    canvas_.IntersectClip({left_, top_, right_, bottom_});
  }
  const int32_t cap = PlotRound(3 * PlotOutput.ExportScale);
  // Error bars step by one where symbols are not drawn.
  const int32_t every = std::max<int32_t>(1, c.SymbolEvery);
  for (int axis : {1, 2}) {
    const std::vector<Extended>& plus = c.ErrorPlus(axis);
    const std::vector<Extended>& minus = c.ErrorMinus(axis);
    if (!c.ErrorBarOn(axis) || plus.empty()) continue;
    for (int32_t i = 1; i <= c.NPoints; i += every) {
      const int32_t k = ArrayIndex(static_cast<int32_t>(plus.size()), i);
      // The bars end where the plus errors run out, even if the curve has more points.
      if (k < 0) break;
      Extended ep = plus[static_cast<size_t>(k)];
      if (ep == UnsetValue) ep = 0;
      // The minus error equals the plus error unless the curve has separate ones that reach this
      // point. An unset plus error has already become 0 by now.
      Extended em = ep;
      if (!c.ErrorIdentical && static_cast<int32_t>(minus.size()) >= i) em = minus[static_cast<size_t>(i - 1)];
      const Extended vx = ValueAt(c, 1, i), vy = ValueAt(c, 2, i);
      const int32_t x = ValueToPixel(c, 1, vx), y = ValueToPixel(c, 2, vy);
      if (axis == 2) {
        const int32_t y1 = ValueToPixel(c, 2, vy + ep), y2 = ValueToPixel(c, 2, vy - em);
        Line(x, y1, x, y2);
        Line(x - cap, y1, x + cap + 1, y1);
        Line(x - cap, y2, x + cap + 1, y2);
      } else {
        const int32_t x1 = ValueToPixel(c, 1, vx + ep), x2 = ValueToPixel(c, 1, vx - em);
        Line(x1, y, x2, y);
        Line(x1, y - cap, x1, y + cap + 1);
        Line(x2, y - cap, x2, y + cap + 1);
      }
    }
  }
  if (deviceClip) canvas_.RestoreClip();
}

// The order counts. Axes and grid come first so that the curve covers them, and the frame comes
// after the curve and symbols so that its sides stay whole where they touch it.
void TPlotPainter::DrawCurveWithAxes(TCurveRec& c) {
  // NextTick reads these counts to decide which logarithmic labels to show, so they are set before
  // either axis pass.
  for (int axis : {1, 2})
    if (c.LogScale(axis)) logDecades_[axis] = PlotRound(std::log10(c.ScaleMax(axis)) - std::log10(c.ScaleMin(axis)));
  if (c.CurveNumber == 1 || (c.XSide == 2 && !upperXDrawn_)) XAxisPass(c);
  YAxisPass(c);
  // Set only after this curve's own axis pass, which would otherwise leave out its ticks on the
  // right side.
  if (c.AxisGrid(2)) yGridDrawn_ = true;
  DrawCurve(c);
  DrawErrorBars(c);
  SetPlotPen(1, currentAxisColor_);
  if (c.Symbol > 0) DrawCurveSymbols(c);
  DrawPlotFrame();
  SetPlotPen(1, currentAxisColor_);
  DrawZeroLines(c);
}

// ----- objects and texts

void TPlotPainter::FillPlotMinMax(int32_t x, int32_t y) {
  // Printing and exporting use scaled coordinates, so they must not widen the extent.
  if (PlotOutput.DrawingToDevice || PlotOutput.ExportInProgress) return;
  PlotExtent.Left = std::min(PlotExtent.Left, x);
  PlotExtent.Right = std::max(PlotExtent.Right, x);
  PlotExtent.Top = std::min(PlotExtent.Top, y);
  PlotExtent.Bottom = std::max(PlotExtent.Bottom, y);
}

// Drawn objects turn grey where colour is off, whereas curves and axis texts turn black through
// BlackOnly.
TColorValue TPlotPainter::ObjectColor(TColorValue c) const {
  if (PlotOutput.DrawingToDevice && !Preferences.PrintInColor) c = GrayOfColor(c);
  if (PlotOutput.PictureExport && !Preferences.PlotCopyInColor) c = GrayOfColor(c);
  return c;
}

void TPlotPainter::DrawObjects() {
  const Extended s = PlotOutput.ExportScale;
  auto penNormal = [&] {
    canvas_.SetPen(kBlack, 1);
    canvas_.SetPenStyle(TPenStyle::Solid);
    canvas_.SetPenMode(TPenMode::Copy);
    canvas_.SetBrush(kWhite, TBrushStyle::Solid);
  };
  if (!PlotOutput.PictureExport) penNormal();
  static constexpr TBrushStyle kFills[] = {TBrushStyle::Clear,     TBrushStyle::Solid, TBrushStyle::BDiagonal,
                                           TBrushStyle::FDiagonal, TBrushStyle::Cross, TBrushStyle::DiagCross,
                                           TBrushStyle::Vertical,  TBrushStyle::Horizontal};
  for (const auto& object : plot_.DrawObjects) {
    const TDrawObjectRec& o = *object;
    if (o.AnimationHidden && PlotOutput.AnimationRunning) continue;
    if (o.Kind > okPicture) continue;
    const TColorValue line = ObjectColor(o.LineColor);
    int32_t width = canvas_.PenWidth();
    TPenStyle style = TPenStyle::Solid;
    if (o.LineStyle == 0 || o.LineStyle == 1) width = s > 2 ? PlotRound(s / 2) : 1;
    else if (o.LineStyle == 2) width = s > 2 ? PlotRound(s) : 2;
    else if (o.LineStyle == 3) width = 1, style = TPenStyle::Dot;
    canvas_.SetPen(line, width);
    canvas_.SetPenStyle(style);
    canvas_.SetBrush(kWhite, TBrushStyle::Clear);
    const TShortRect& b = o.Bounds;
    switch (o.Kind) {
      case okLine: Line(b.Left, b.Top, b.Right, b.Bottom); break;
      case okBox:
      case okEllipse: {
        // A fill number outside the table counts as 0, no fill.
        const int16_t fill = o.FillStyle >= 0 && o.FillStyle <= 7 ? o.FillStyle : 0;
        canvas_.SetBrush(ObjectColor(o.FillColor), kFills[fill]);
        // NotXor blends the shape with what lies under it instead of covering it. The mode is set
        // back below, or the next object would blend as well.
        canvas_.SetPenMode(o.Transparent ? TPenMode::NotXor : TPenMode::Copy);
        const TRect r{b.Left, b.Top, b.Right, b.Bottom};
        if (o.Kind == okBox) canvas_.RoundRect(r, o.CornerRadius(), o.CornerRadius());
        else canvas_.Ellipse(r);
        canvas_.SetBrush(kWhite, TBrushStyle::Clear);
        canvas_.SetPenMode(TPenMode::Copy);
        break;
      }
      case okPicture: {
        // The picture fills its bounds, which a picture or the printer has
        // already scaled; one that cannot be played shows as a framed cross.
        const TRect r{std::min(b.Left, b.Right), std::min(b.Top, b.Bottom), std::max(b.Left, b.Right),
                      std::max(b.Top, b.Bottom)};
        if (!o.Picture.empty() && PlayEmf(o.Picture.data(), o.Picture.size(), canvas_, r)) break;
        canvas_.RoundRect(r, 0, 0);
        Line(r.Left, r.Top, r.Right - 1, r.Bottom - 1);
        Line(r.Right - 1, r.Top, r.Left, r.Bottom - 1);
        break;
      }
      default: break;
    }
    FillPlotMinMax(b.Left, b.Top);
    FillPlotMinMax(b.Right, b.Bottom);
    canvas_.SetBrush(o.LineColor, TBrushStyle::Solid);
    if (o.Kind == okLine && o.ArrowHead != 0) {
      // The first round takes the line from its start to its end, the second the other way round,
      // which gives the head at the opposite end. A single arrow stops after the first.
      for (int end = 0; end < (o.SingleArrow ? 1 : 2); ++end) {
        const TPoint from = end == 0 ? TPoint{b.Left, b.Top} : TPoint{b.Right, b.Bottom};
        const TPoint to = end == 0 ? TPoint{b.Right, b.Bottom} : TPoint{b.Left, b.Top};
        const TArrowHeadShape head = ArrowHeadShape(from, to, o.ArrowSize, line, o.ArrowHead, s);
        if (!head.Drawn) continue;
        canvas_.SetPenStyle(TPenStyle::Solid);
        if (head.Circle) {
          canvas_.SetPen(head.Fill, canvas_.PenWidth());
          canvas_.SetBrush(head.Fill, TBrushStyle::Solid);
          canvas_.Ellipse(head.CircleBounds);
        } else {
          canvas_.SetBrush(head.Fill, TBrushStyle::Solid);
          canvas_.Polygon(head.Polygon);
        }
      }
    }
    // The handles are for the screen only and stay out of prints and copied pictures. A line gets
    // one at each end, everything else eight round its bounds.
    if (o.Selected && !PlotOutput.DrawingToDevice && !PlotOutput.PictureCopy) {
      canvas_.SetSolidBrush(line);
      std::vector<TPoint> handles;
      const int32_t mx = (b.Left + b.Right) / 2, my = (b.Top + b.Bottom) / 2;
      if (o.Kind == okLine) handles = {{b.Left, b.Top}, {b.Right, b.Bottom}};
      else handles = {{b.Left, b.Top}, {mx, b.Top}, {b.Right, b.Top}, {b.Right, my},
                      {b.Right, b.Bottom}, {mx, b.Bottom}, {b.Left, b.Bottom}, {b.Left, my}};
      for (const TPoint& h : handles) canvas_.FillRect({h.X - 3, h.Y - 3, h.X + 3, h.Y + 3});
    }
  }
  if (!PlotOutput.PictureExport) penNormal();
}

// Returns what the item shows now. An item tied to a variable by its 1-based number is built anew
// from the value, with name and units if asked for; empty units appear as "[ ]". A number out of
// range, or an item neither updating nor "~", gives the stored text.
std::string TPlotPainter::RefreshValueText(TPlotTextRec& item) {
  const TProgramUnitRec* unit = CurrentProgramUnit ? CurrentProgramUnit : MainProgramUnit();
  if (!unit || item.VariableRef < 1 || item.VariableRef > static_cast<int32_t>(unit->Variables.size())) return item.TextString;
  const bool tilde = item.TextString == "~";
  if (!item.AutoUpdate && !tilde) return item.TextString;
  const TVariableRec& v = unit->Variables[static_cast<size_t>(item.VariableRef - 1)];
  std::string text;
  if (item.ShowName) text = v.Name + "=";
  text += FormatValue(v.DisplayFormat, v.Value);
  if (item.ShowUnits) text += " [" + (v.Units.empty() ? std::string(" ") : v.Units) + "]";
  text = text.substr(0, 255);
  // "~" stays the item's text, so that every drawing shows the value anew.
  if (!tilde) item.TextString = text;
  return text;
}

namespace {

// The text with its codes taken out, as a vertical item is measured.
std::string StrippedOfCodes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      // A known code letter goes along with its backslash, any other letter stays. With the
      // underscores dropped below, "A_1\-x" is measured as "A1x".
      if (i + 1 < text.size() && std::string("ibmdu_^.-n").find(text[i + 1]) != std::string::npos) ++i;
      continue;
    }
    if (text[i] != '_') out += text[i];
  }
  return out;
}

// Returns at least one part, so "a\mb" gives two and a text without a break gives itself. The
// break code is left out of the parts.
std::vector<std::string> LineBreakSegments(const std::string& text) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'm' || text[i + 1] == 'M')) {
      parts.emplace_back();
      ++i;
    } else {
      parts.back() += text[i];
    }
  }
  return parts;
}

}  // namespace

// Lays out shownText_, which DrawPlotText must have set, and stores the bounds in the item.
// Without `draw` it only measures, through the same steps, so both calls agree on the size. A text
// without codes is put out in one piece, a coded one character by character.
void TPlotPainter::RenderFormattedText(TPlotTextRec& t, bool draw) {
  const Extended s = PlotOutput.ExportScale;
  const int32_t colorNo = PlotOutput.PictureExport && !Preferences.PlotCopyInColor ? 0 : t.ColorNo;
  const std::string& text = shownText_;
  const bool coded = Preferences.DisplaySubscripts && text.find_first_of("_\\") != std::string::npos;
  // An inclined item with codes or line breaks is laid out as a vertical one.
  const int32_t orientation = t.Orientation == 2 && coded ? 1 : t.Orientation;
  auto selectFont = [&](std::optional<TFontDescription>& slot, int32_t face, int32_t size, int32_t style) {
    const TTextFontSelection sel = SelectTextFont(slot, face, static_cast<double>(s), size, t.Angle,
                                                  t.Orientation, colorNo, style);
    canvas_.SetFont(sel.Font, BlackOnly() ? kBlack : sel.TextColor);
  };
  t.TextFont.reset();
  selectFont(t.TextFont, t.FontFace, t.FontSize, t.FontStyle);
  SetPlotTextAlign(1, 1);
  const int32_t w0 = TextWidthP(text), h0 = TextHeightP(text.empty() ? " " : text);
  int32_t W = w0, H = h0;
  if (orientation == 1) {
    int32_t L = TextWidthP(StrippedOfCodes(text));
    if (std::fabs(s - 1) < 1e-9L && t.TextLeft != 999) {
      // An item not measured yet has no height to remember.
      if (t.TextBottom != 999) t.MeasuredHeight = static_cast<int16_t>(t.TextBottom - t.TextTop);
    } else {
      // At any other scale the height measured on the screen is scaled up, so that a vertical text
      // keeps its proportions in print.
      L = PlotRound(t.MeasuredHeight * s);
    }
    W = h0;
    H = L;
  } else if (orientation == 2) {
    t.MeasuredHeight = static_cast<int16_t>(w0);
    // The box of an inclined text comes from the sine and cosine of its angle times its length
    // plus one line height. A positive angle makes H negative, which is why its absolute value is
    // used for the bottom edge.
    const Extended a = t.Angle * 3.14159265359L / 180, span = w0 + DisplayLineHeight;
    H = PlotRound(std::fabs(std::sin(a)) * span * 1.01L);
    if (t.Angle > 0) H = 2 - H;
    W = std::max(PlotRound(std::cos(a) * span * 1.01L), DisplayCharWidth);
  }
  if (t.TextLeft < 0) {
    t.TextRight = static_cast<int16_t>(t.TextRight - t.TextLeft);
    t.TextLeft = 0;
  }
  // Keeps the item below the strip of plot tabs. A measured bottom edge moves down by the same
  // amount; 999 must stay 999 to be recognised below.
  if (t.TextTop < kPlotTabHeight) {
    if (t.TextBottom != 999) t.TextBottom = static_cast<int16_t>(t.TextBottom + kPlotTabHeight - t.TextTop);
    t.TextTop = kPlotTabHeight;
  }
  t.TextRight = static_cast<int16_t>(t.TextLeft + W + 1);
  // The right edge is set on every call, the bottom one only while it is unmeasured.
  if (t.TextBottom >= 999) {
    t.TextBottom = static_cast<int16_t>(t.TextTop + std::abs(H) + 1);
    const std::vector<std::string> parts = LineBreakSegments(text);
    for (size_t k = 1; k < parts.size(); ++k) {
      if (orientation == 0) {
        // Each line break adds one line height: with H = 16 and two breaks the bottom is 17 + 32 =
        // 49 below the top.
        t.TextBottom = static_cast<int16_t>(t.TextBottom + H);
      } else {
        // In a vertical text each further line is a column to the right, and the height follows
        // the longer of the neighbouring parts.
        t.TextRight = static_cast<int16_t>(t.TextRight + W);
        std::string rest;
        for (size_t j = k; j < parts.size(); ++j) rest += parts[j];
        t.TextBottom = static_cast<int16_t>(
            t.TextTop + std::max(TextWidthP(StrippedOfCodes(parts[k - 1])), TextWidthP(StrippedOfCodes(rest))));
      }
    }
  }
  if (!coded) {
    if (draw) {
      if (orientation == 0) OutTextxyP(t.TextLeft, t.TextTop, text, t.Opaque);
      else if (orientation == 1) OutTextxyP(t.TextLeft, t.TextBottom, text, t.Opaque);
      else OutTextxyP(t.TextLeft + (t.Angle < 0 ? h0 : 0), t.TextTop, text, t.Opaque);
    }
    t.TextFont.reset();
    return;
  }
  // Codes, character by character.
  const bool horizontal = orientation == 0;
  // `run` is the place along the line of writing. It grows to the right in a horizontal text and
  // shrinks in a vertical one, which starts at the bottom and climbs.
  int32_t run = horizontal ? t.TextLeft : t.TextBottom;
  int32_t lineTop = t.TextTop, savedTop = t.TextTop, column = t.TextLeft, savedColumn = t.TextLeft;
  int32_t widest = run, highest = run;
  int32_t mark = -999;
  bool underscoreSub = false, codeSub = false, codeSup = false;
  bool bold = false, italic = false, underline = false;
  int32_t style = t.FontStyle;
  int32_t face = t.FontFace, size = t.FontSize;
  std::optional<TFontDescription> temporary;
  auto remake = [&](int32_t newSize) {
    temporary.reset();
    selectFont(temporary, face, newSize, style);
  };
  // Scripts take three quarters of a large font and two points less of a small one: 16 gives 12,
  // and 12 gives 10.
  const int32_t subSize = t.FontSize > 15 ? 3 * t.FontSize / 4 : t.FontSize - 2;
  const int32_t supSize = t.FontSize >= 15 ? 3 * t.FontSize / 4 : t.FontSize - 2;
  auto startScript = [&](bool sub) {
    remake(sub ? subSize : supSize);
    if (horizontal) {
      // The old line is remembered for endScript. A subscript sinks by three eighths of the height
      // and a superscript rises by a quarter: 6 down or 4 up for H = 16.
      savedTop = lineTop;
      lineTop += sub ? (3 * H) / 8 : -(3 * H) / 12;
    } else {
      savedColumn = column;
      column += sub ? (3 * W) / 8 : -(3 * W) / 8;
    }
  };
  auto endScript = [&] {
    remake(size);
    if (horizontal) lineTop = savedTop;
    else column = savedColumn;
  };
  // Ends just one script per call, the underscore's before the coded ones. With no script open it
  // returns to the item's own font, which also ends a run of symbols.
  auto endOneLevel = [&] {
    if (underscoreSub) underscoreSub = false, endScript();
    else if (codeSub) codeSub = false, endScript();
    else if (codeSup) codeSup = false, endScript();
    else face = t.FontFace, size = t.FontSize, remake(size);
  };
  char lastPut = ' ';
  auto put = [&](char ch) {
    lastPut = ch;
    const std::string one(1, ch);
    if (draw) {
      if (horizontal) OutTextxyP(run, lineTop, one, t.Opaque);
      else OutTextxyP(column, run, one, t.Opaque);
    }
    if (horizontal) run += TextWidthP(one), widest = std::max(widest, run);
    else run -= TextWidthP(one), highest = std::min(highest, run);
  };
  auto accent = [&](char kind) {
    if (!draw) return;
    // An accent reaches back to the marked place or, without a mark, to the start of the item.
    const int32_t from = mark != -999 ? mark : (horizontal ? t.TextLeft : t.TextBottom);
    canvas_.SetPen(PlotColor(colorNo), std::max(1, PlotRound(s)));
    canvas_.SetPenStyle(TPenStyle::Solid);
    const bool capital = !text.empty() && text[0] >= 'A' && text[0] <= 'Z';
    if (kind == '.') {
      const int32_t r = std::max(1, PlotRound(t.FontSize * s / 12));
      canvas_.SetBrush(PlotColor(colorNo), TBrushStyle::Solid);
      const int32_t mid = (from + run) / 2;
      if (horizontal) canvas_.Ellipse({mid - r, lineTop + (capital ? 0 : 1) - r, mid + r, lineTop + (capital ? 0 : 1) + r});
      else canvas_.Ellipse({column + (capital ? 0 : 1) - r, mid - r, column + (capital ? 0 : 1) + r, mid + r});
      canvas_.SetBrush(kWhite, TBrushStyle::Solid);
    } else if (kind == '^') {
      // The hat of the other windows, turned with the text when it runs upwards.
      const int32_t width = horizontal ? run - from : from - run;
      const TAccentStroke hat = HatAccentStroke(lastPut, horizontal ? from : 0, static_cast<double>(s), width,
                                                horizontal ? lineTop : 0, TextHeightP(std::string(1, lastPut)));
      std::vector<TPoint> points = hat.Points;
      if (!horizontal)
        for (TPoint& p : points) p = {column + p.Y, from - p.X};
      canvas_.SetPen(PlotColor(colorNo), hat.PenWidth);
      canvas_.Polyline(points);
    } else if (horizontal) {
      Line(from, lineTop + (capital ? 0 : 1), run, lineTop + (capital ? 0 : 1));
    } else {
      Line(column, from, column, run);
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    // The first underscore opens a subscript and the next one inside it is written as a separator,
    // so "k_1_2" shows k with the subscript 1,2. Where the comma is the decimal sign a semicolon
    // is used.
    if (ch == '_' ) {
      if (!underscoreSub) {
        underscoreSub = true;
        startScript(true);
      } else {
        put(DecimalSeparator == ',' ? ';' : ',');
      }
      continue;
    }
    // A blank or an equals sign closes an underscore's subscript and is itself written in normal
    // size, so "x_1 = 5" needs no closing code.
    if ((ch == ' ' || ch == '=') && underscoreSub) {
      underscoreSub = false;
      endScript();
      put(ch);
      continue;
    }
    if (ch != '\\') {
      put(ch);
      continue;
    }
    // A backslash at the very end has no code letter and just closes one level.
    if (i + 1 >= text.size()) {
      endOneLevel();
      break;
    }
    char code = text[++i];
    bool again = false;
    do {
      again = false;
      switch (code) {
        case '\x01': mark = run; break;
        case '_': case '^': case '.':
          accent(code);
          // A font code straight after an accent is run as the next code in the same round, and
          // then the accent does not close a level.
          if (i + 1 < text.size() && (text[i + 1] == 's' || text[i + 1] == 'n')) {
            code = text[++i];
            again = true;
          } else {
            endOneLevel();
          }
          break;
        case 'm': case 'M':
          if (horizontal) {
            widest = std::max(widest, run);
            run = t.TextLeft;
            lineTop += H;
            savedTop = lineTop;
          } else {
            column += W;
            savedColumn = column;
            run = t.TextBottom;
          }
          break;
        case 'b': case 'B':
          if (!underscoreSub && !codeSub && !codeSup) {
            bold = !bold;
            // Bit 1 of the style is bold, 2 italic and 4 underlined; every toggle makes the font
            // anew.
            style = bold ? (style | 1) : (style & ~1);
            remake(t.FontSize);
          } else {
            endOneLevel();
            put(code);
          }
          break;
        case 'i': case 'I':
          italic = !italic;
          style = italic ? (style | 2) : (style & ~2);
          remake(t.FontSize);
          break;
        case '-':
          underline = !underline;
          style = underline ? (style | 4) : (style & ~4);
          remake(t.FontSize);
          break;
        case 'u': codeSup = true, startScript(false); break;
        case 'd': codeSub = true, startScript(true); break;
        case 's': face = kSymbolFace, size = t.FontSize, remake(size); break;
        case 'n': face = t.FontFace, size = t.FontSize, remake(underscoreSub || codeSub ? subSize : codeSup ? supSize : size); break;
        default:
          endOneLevel();
          put(code);
      }
    } while (again);
  }
  // The walk gives the true far edge: the widest line of a horizontal text, or the topmost point a
  // vertical one has reached.
  if (horizontal) {
    t.TextRight = static_cast<int16_t>(std::max<int32_t>(widest, run));
  } else {
    t.TextTop = static_cast<int16_t>(text.find("\\m") != std::string::npos ? highest : run);
  }
  temporary.reset();
  t.TextFont.reset();
}

void TPlotPainter::DrawPlotText(TPlotTextRec& t) {
  const bool scaled = PlotOutput.DrawingToDevice || PlotOutput.ExportInProgress || PlotOutput.PictureExport;
  const int32_t f = scaled ? PlotRound(PlotOutput.ExportScale) : 1;
  if (PlotOutput.AnimationRunning && t.AnimationValue < 0) return;
  shownText_ = RefreshValueText(t);
  auto whiteBox = [&](int32_t extraLeft) {
    if (t.Orientation == 2) return;
    canvas_.SetSolidBrush(kWhite);
    canvas_.FillRect({t.TextLeft - 2 - extraLeft, t.TextTop - 1, t.TextRight + 2, t.TextBottom + 1});
  };
  if (t.Opaque) {
    // The first pass only measures, because the white box must have the final bounds and must be
    // down before the text.
    RenderFormattedText(t, false);
    whiteBox(0);
    RenderFormattedText(t, true);
  } else {
    // An edge of 999 has not been measured yet, so a pass without drawing finds the bounds first.
    if (t.TextRight == 999 || t.TextBottom == 999) {
      const int16_t left = t.TextLeft, top = t.TextTop;
      RenderFormattedText(t, false);
      const int16_t dx = static_cast<int16_t>(t.TextLeft - left), dy = static_cast<int16_t>(t.TextTop - top);
      if (t.Orientation == 0) {
        t.TextLeft = left, t.TextTop = top;
        t.TextRight = static_cast<int16_t>(t.TextRight - dx), t.TextBottom = static_cast<int16_t>(t.TextBottom - dy);
      }
    }
    RenderFormattedText(t, true);
  }
  int32_t d = 0;
  if (t.Orientation == 0 && t.LegendCurve > 0) {
    if (const TCurveRec* c = plot_.CurveNumbered(t.LegendCurve)) {
      // A legend text shows a sample of its curve in a strip 25 units wide to its left; `d` stays
      // 0 without one, so that the frame below fits both cases.
      d = PlotRound(25 * f);
      SetPlotPen(c->LineStyle, c->Color);
      const int32_t y = (t.TextTop + t.TextBottom) / 2 - 1;
      if (t.Opaque) {
        whiteBox(d);
        // The widened white box has covered the text drawn before, so it is drawn again. Its
        // accents may have changed the pen, which is why the curve's pen is set once more.
        RenderFormattedText(t, true);
        SetPlotPen(c->LineStyle, c->Color);
      }
      if (c->LineStyle == 1 || c->LineStyle == 3) {
        Line(t.TextLeft - d, y, t.TextLeft - PlotRound(2 * f), y);
      } else if (c->LineStyle == 2 || (c->LineStyle >= 4 && c->LineStyle <= 8)) {
        TDashState dash;
        DrawDottedLine({t.TextLeft - d, y}, {t.TextLeft - PlotRound(2 * f), y}, dash);
      }
      const TRect bar{t.TextLeft - d, t.TextTop + PlotRound(2 * f), t.TextLeft - PlotRound(3 * f),
                      t.TextBottom - PlotRound(4 * f)};
      DrawPlotSymbol(t.TextLeft - d / 2, y, c->Symbol, c->Color, c->SymbolSize, -1, bar, y);
    }
  }
  if (t.Framed) {
    canvas_.SetSolidBrush(kBlack);
    canvas_.FrameRect({t.TextLeft - d - 3, t.TextTop - 1, t.TextRight + 3, t.TextBottom + 1});
    canvas_.SetSolidBrush(kWhite);
  }
}

void TPlotPainter::DrawTexts() {
  for (const auto& item : plot_.TextItems) {
    TPlotTextRec& t = *item;
    // Items hidden by the animation are not drawn, but still count for the plot's extent below.
    if (t.AnimationValue >= 0) {
      DrawPlotText(t);
      if (t.Selected && !PlotOutput.DrawingToDevice && !PlotOutput.PictureCopy) {
        canvas_.SetSolidBrush(kBlack);
        canvas_.FrameRect({t.TextLeft - 1, t.TextTop - 1, t.TextRight + 1, t.TextBottom + 1});
      }
    }
    FillPlotMinMax(t.TextLeft, t.TextTop);
    FillPlotMinMax(t.TextRight, t.TextBottom);
  }
}

void TPlotPainter::DisplayPlot() {
  // One bin more than the steps, so SplineKnots thins a curve only when it has more points than
  // the spline has steps.
  splineBins_ = PlotOutput.SplineSteps + 1;
  // SelectAxisFont notices only a changed size, so fonts of an earlier paint, perhaps at another
  // scale, are dropped here.
  axisFonts_ = {};
  if (plot_.Curves.empty()) return;
  // The first curve decides for the whole plot; in three dimensions the others are not looked at.
  if (plot_.Curves.front()->PlotType == 6) {
    // A 3-D plot: the scene, then its objects and texts over it.
    Draw3DPlot(canvas_, s_, *plot_.Curves.front(), {left_, top_, right_, bottom_});
    DrawObjects();
    DrawTexts();
    return;
  }
  upperXDrawn_ = rightYDrawn_ = yGridDrawn_ = false;
  canvas_.SetSolidBrush(kWhite);
  canvas_.FillRect({left_, top_, right_, bottom_});
  PlotExtent = {left_, top_, right_, bottom_};
  bool right = false, upper = false;
  for (const auto& c : plot_.Curves) {
    DrawCurveWithAxes(*c);
    right = right || c->YSide == 2;
    upper = upper || c->XSide == 2;
    // Raised only after a curve is done: the first curve with a right or upper scale draws that
    // axis and the later ones find it taken.
    rightYDrawn_ = right;
    upperXDrawn_ = upper;
  }
  DrawObjects();
  DrawTexts();
}

}  // namespace ombrel

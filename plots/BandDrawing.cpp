/*
 * Fills a surface over a regular grid in bands of colour and reads single values back from it.
 * DrawBandPlot builds a short-lived painter for one curve, which checks the curve's header, lists
 * the levels, cuts each cell along its diagonal into two triangles and slices these from the
 * lowest corner to the highest. BandGridValueAt relies on the same header check and the same
 * diagonal, so the two must change together.
 */
#include "plots/BandDrawing.h"

#include <algorithm>
#include <cmath>

#include "core/NumberText.h"
#include "core/Preferences.h"
#include "plots/PlotPainter.h"
#include "plots/PlotRecords.h"

namespace ombrel {
namespace {

constexpr int32_t kMaxBands = 250;
// Larger grids than this cannot come from the set-up (n is at most 100).
constexpr int64_t kMaxGridSteps = 32767;

bool Finite(Extended v) { return std::isfinite(static_cast<double>(v)); }

}  // namespace

TBandVertex InterpolateEdge(const TBandVertex& a, const TBandVertex& b, Extended level, Extended& f) {
  if (a.Z != b.Z) {
    f = (level - a.Z) / (b.Z - a.Z);
    // Written so that a NaN also becomes 0. With z from 2 to 6, level 3 gives 0.25 and level 8 is
    // held at 1, yet the returned Z is still the level.
    if (!(f >= 0)) f = 0;
    if (f > 1) f = 1;
  } else {
    f = level <= b.Z ? 0 : 1;
  }
  return {a.X + (b.X - a.X) * f, a.Y + (b.Y - a.Y) * f, level};
}

TColorValue BandColor(int32_t k, int32_t n, bool blackAndWhite) {
  if (k <= 0) return blackAndWhite ? kBlack : MakeColor(0, 0, 128);
  // With n = 10, band 1 gives t = 1, band 6 gives 5 * 254 / 10 + 1 = 128 and band 11 gives 255;
  // red rises with t while blue falls. std::max keeps the divisor above zero.
  const int32_t t = std::clamp(((k - 1) * 254) / std::max(n, 1) + 1, 1, 255);
  if (blackAndWhite) return MakeColor(static_cast<uint8_t>(t), static_cast<uint8_t>(t), static_cast<uint8_t>(t));
  return MakeColor(static_cast<uint8_t>(t), 0, static_cast<uint8_t>(std::min(255, 256 - t)));
}

bool ReadBandHeader(const TCurveRec& c, int32_t& nx, int32_t& ny, TBandLevels& levels) {
  const std::vector<Extended>& x = c.XValues;
  const std::vector<Extended>& y = c.YValues;
  if (x.size() < 3 || y.size() < 6) return false;
  // The step y[5] is left out here, because an unusable step falls back to one band below instead
  // of refusing the curve.
  for (Extended v : {x[0], y[0], x[1], x[2], y[1], y[2], y[3], y[4]})
    if (!Finite(v)) return false;
  const Extended rx = std::round(x[0]), ry = std::round(y[0]);
  if (rx < 1 || ry < 1 || rx > kMaxGridSteps || ry > kMaxGridSteps) return false;
  nx = static_cast<int32_t>(rx), ny = static_cast<int32_t>(ry);
  const uint64_t nodes = static_cast<uint64_t>(nx + 1) * static_cast<uint64_t>(ny + 1);
  if (x.size() < nodes + 3) return false;
  levels.Lmin = y[3], levels.Lmax = y[4], levels.Step = y[5];
  const Extended steps = std::fabs(std::trunc((levels.Lmax - levels.Lmin) / levels.Step));
  if (!Finite(levels.Step) || levels.Step == 0 || !Finite(steps) || steps < 1) {
    levels.N = 1;
    levels.Step = levels.Lmax - levels.Lmin;
    if (levels.Step == 0) levels.Step = 1;
  } else {
    levels.N = static_cast<int32_t>(std::min<Extended>(steps, kMaxBands));
  }
  return true;
}

bool BandGridValueAt(const TCurveRec& c, Extended x, Extended y, Extended& z) {
  int32_t nx = 0, ny = 0;
  TBandLevels levels;
  if (!ReadBandHeader(c, nx, ny, levels)) return false;
  const std::vector<Extended>& v = c.XValues;
  // Positions in cells from the grid's first corner. Limits that coincide divide by zero, and the
  // next line refuses the infinite or NaN result before the casts.
  const Extended fx = (x - v[1]) / (v[2] - v[1]) * nx, fy = (y - c.YValues[1]) / (c.YValues[2] - c.YValues[1]) * ny;
  if (!Finite(fx) || !Finite(fy) || fx < 0 || fy < 0 || fx > nx || fy > ny) return false;
  const int32_t i = std::min(static_cast<int32_t>(fx), nx - 1), j = std::min(static_cast<int32_t>(fy), ny - 1);
  const Extended u = fx - i, w = fy - j;
  // Values lie column by column, ny + 1 to each x position: with ny = 4, node (2, 3) is v[3 + 5 *
  // 2 + 3] = v[16].
  auto node = [&](int32_t a, int32_t b) { return v[3 + static_cast<size_t>(ny + 1) * static_cast<size_t>(a) + static_cast<size_t>(b)]; };
  const Extended a = node(i, j), cc = node(i + 1, j + 1);
  // On the diagonal both formulas give a + u * (cc - a), so the surface has no jump there. With a
  // = 0, b = 10, cc = 20, u = 0.5 and w = 0.25 the first gives 7.5.
  if (u >= w) {
    const Extended b = node(i + 1, j);
    z = a + u * (b - a) + w * (cc - b);
  } else {
    const Extended b = node(i, j + 1);
    z = a + w * (b - a) + u * (cc - b);
  }
  return true;
}

// The painter's band drawing; a friend of TPlotPainter for its pixel mapping,
// its clip and its legend text.
class TBandPainter {
 public:
  TBandPainter(TPlotPainter& p, const TCurveRec& c) : p_(p), c_(c) {}

  void Draw() {
    int32_t nx = 0, ny = 0;
    if (!ReadBandHeader(c_, nx, ny, levels_)) return;
    blackAndWhite_ = PlotOutput.DrawingToDevice && !Preferences.PrintInColor;
    DrawColourBands(nx, ny);
    if (p_.s_.IncludeLegend) {
      const bool deviceClip = !PlotOutput.PictureCopy && !PlotOutput.PrintPreviewActive;
      // The legend lies outside the plot rectangle, so the clip has to be lifted while it is
      // drawn.
      if (deviceClip) p_.canvas_.RestoreClip();
      DrawBandLegend();
      // The curve drawing restores the clip it saved.
      if (deviceClip) {
        p_.canvas_.SaveClip();
        p_.canvas_.IntersectClip({p_.left_, p_.top_, p_.right_, p_.bottom_});
      }
    }
  }

 private:
  TPoint Pixel(const TBandVertex& v) const { return {p_.ValueToPixel(c_, 1, v.X), p_.ValueToPixel(c_, 2, v.Y)}; }

  void FillBandPolygon(size_t count, int32_t band) {
    const TColorValue color = BandColor(band, levels_.N, blackAndWhite_);
    TCanvas& canvas = p_.canvas_;
    const int32_t width = canvas.PenWidth();
    canvas.SetSolidBrush(color);
    canvas.SetPen(color, 1);
    canvas.Polygon(std::vector<TPoint>(polygon_.begin(), polygon_.begin() + static_cast<long>(count)));
    canvas.SetPen(color, width);
  }

  void FillTriangle(const TBandVertex& a, const TBandVertex& b, const TBandVertex& c, int32_t band) {
    polygon_[0] = Pixel(a), polygon_[1] = Pixel(b), polygon_[2] = Pixel(c);
    FillBandPolygon(3, band);
  }

  void DrawTriangle(TBandVertex v1, TBandVertex v2, TBandVertex v3) {
    // The three swaps leave z rising from v1 to v3. Edge 1-3 then spans the whole height, while
    // the other side of each slice runs up edge 1-2 and then edge 2-3.
    if (v1.Z > v2.Z) std::swap(v1, v2);
    if (v1.Z > v3.Z) std::swap(v1, v3);
    if (v3.Z < v2.Z) std::swap(v2, v3);
    const int32_t n = levels_.N;
    if (v3.Z <= levels_.Lmin) return FillTriangle(v1, v2, v3, 0);
    if (v1.Z >= levels_.Lmax) return FillTriangle(v1, v2, v3, v1.Z == levels_.Lmax ? n : n + 1);
    const Extended e = std::min(v1.Z, levels_.Lmin);
    Extended f13 = 0, f = 0;
    TBandVertex p13 = InterpolateEdge(v1, v3, e, f13);
    bool qOn12 = e < v2.Z;
    TBandVertex q = qOn12 ? InterpolateEdge(v1, v2, e, f) : InterpolateEdge(v2, v3, e, f);
    // The last level in the loop is Lmin + (N + 1) * Step, and a part above it would stay
    // unpainted. So the top colour goes under the whole triangle first and the lower bands cover
    // it.
    if (v3.Z > levels_.Lmax) FillTriangle(v1, v2, v3, n + 1);
    for (int32_t k = 0; k <= n + 1; ++k) {
      const Extended level = levelValues_[static_cast<size_t>(k)];
      Extended f13New = 0;
      const TBandVertex p13New = InterpolateEdge(v1, v3, level, f13New);
      // Skips bands wholly below v1 and those left once v3 was reached; p13 and q stay as they
      // were.
      if (f13 >= 1 || f13New <= 0) continue;
      size_t count = 0;
      polygon_[count++] = Pixel(p13);
      // A bottom edge at the lowest level (z1 = z2) starts the piece with both of its ends.
      if (f13 > 0 || !qOn12) polygon_[count++] = Pixel(q);
      TBandVertex qNew;
      bool qNewOn12;
      if (f13New == 1) {
        if (qOn12) polygon_[count++] = Pixel(v2);
        polygon_[count++] = Pixel(p13New);
        qNew = p13New;
        qNewOn12 = false;
      } else {
        if (v2.Z > level) {
          qNew = InterpolateEdge(v1, v2, level, f);
          qNewOn12 = true;
        } else {
          qNew = InterpolateEdge(v2, v3, level, f);
          qNewOn12 = false;
          // The slice bends round v2 and can have five corners, the most polygon_ holds. With z of
          // 0, 5 and 10 and levels 2, 6 and 10, the slice from 2 to 6 does this; its neighbours
          // are triangles.
          if (qOn12) polygon_[count++] = Pixel(v2);
        }
        polygon_[count++] = Pixel(qNew);
        polygon_[count++] = Pixel(p13New);
      }
      FillBandPolygon(count, k);
      p13 = p13New, f13 = f13New, q = qNew, qOn12 = qNewOn12;
    }
  }

  void DrawColourBands(int32_t nx, int32_t ny) {
    const std::vector<Extended>& x = c_.XValues;
    const std::vector<Extended>& y = c_.YValues;
    levelValues_.assign(static_cast<size_t>(levels_.N + 2), 0);
    Extended level = levels_.Lmin;
    // Entry k is the upper limit of band k: from Lmin = 0 by 2 with N = 5 the entries run from 0
    // to 12.
    for (size_t k = 0; k < levelValues_.size(); ++k, level += levels_.Step) levelValues_[k] = level;
    const Extended xFirst = x[1], xSpan = x[2] - x[1], yFirst = y[1], ySpan = y[2] - y[1];
    auto node = [&](int32_t i, int32_t j) {
      return TBandVertex{static_cast<Extended>(i) / nx * xSpan + xFirst, static_cast<Extended>(j) / ny * ySpan + yFirst,
                         x[3 + static_cast<size_t>(ny + 1) * static_cast<size_t>(i) + static_cast<size_t>(j)]};
    };
    for (int32_t i = 0; i < nx; ++i) {
      for (int32_t j = 0; j < ny; ++j) {
        const TBandVertex a = node(i, j), c = node(i + 1, j + 1);
        DrawTriangle(a, node(i + 1, j), c);
        DrawTriangle(a, node(i, j + 1), c);
      }
    }
  }

  void DrawBandLegend() {
    const Extended s = PlotOutput.ExportScale;
    const int32_t n = levels_.N, top = p_.top_, bottom = p_.bottom_, right = p_.right_;
    int32_t h = 20;
    bool all = true;
    // With n = 10, scale 1 and a height of 200, twelve boxes need 12 * 19 = 228 and do not fit.
    // The box height becomes 190 / 12, about 16, and only the first, middle and last labels are
    // kept.
    if (PlotRound(20 * 0.95L * s) * (n + 2) > bottom - top) {
      h = PlotRound((bottom - top) * 0.95L / (n + 2) / s);
      all = false;
    }
    const int32_t box = PlotRound(20 * s), x0 = right + box, step = PlotRound(h * s);
    for (int32_t k = n + 1; k >= 0; --k) {
      const int32_t y0 = top + k * step, y1 = top + (k + 1) * step;
      polygon_[0] = {x0, y0}, polygon_[1] = {x0 + box, y0}, polygon_[2] = {x0 + box, y1}, polygon_[3] = {x0, y1};
      FillBandPolygon(4, k);
    }
    p_.SelectAxisFont(2, p_.s_.AxisFontSize[2]);
    p_.SetPlotTextAlign(1, 2);
    Extended value = levels_.Lmax;
    int32_t lastX = 0, lastY = 0;
    bool drawn = false;
    TRect legend{x0, top, x0 + box, top + (n + 2) * step};
    // Label i sits on the line between boxes i - 1 and i. Lmin = 0, Lmax = 10 and Step = 2 put 10
    // at i = 6 and 0 at i = 1; value steps on even when a label is skipped.
    for (int32_t i = n + 1; i >= 1; --i, value -= levels_.Step) {
      if (!all && i != 1 && i != n + 1 && i != (n + 2) / 2) continue;
      const int32_t x = x0 + box + PlotRound(10 * s), y = top + i * step;
      const std::string label = FormatValue({fkAutomatic, 4}, value);
      p_.canvas_.MoveTo(x, y);
      p_.OutTextxyP(x, y, label, false);
      legend.Right = std::max(legend.Right, x + p_.canvas_.TextWidth(label));
      lastX = x, lastY = y, drawn = true;
    }
    p_.LegendRect = legend;
    p_.SetPlotTextAlign(1, 1);
    if (drawn) p_.FillPlotMinMax(lastX + 30, lastY + 10);
  }

  TPlotPainter& p_;
  const TCurveRec& c_;
  TBandLevels levels_;
  std::vector<Extended> levelValues_;
  bool blackAndWhite_ = false;
  std::array<TPoint, 5> polygon_{};
};

void DrawBandPlot(TPlotPainter& painter, const TCurveRec& c) { TBandPainter(painter, c).Draw(); }

}  // namespace ombrel

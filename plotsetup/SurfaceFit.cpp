/*
 * Fits a smooth surface of multiquadric kernels through x, y, z points and evaluates it on a
 * regular grid. The points come from a block of table cells or from separate columns, and can be
 * turned into decades and thinned before the fit. FitGrid then drives the rest: it builds a dense
 * symmetric system with one row per point, factors it once, solves it for z and in 3D also for
 * colour, and sums the weighted kernels at each grid node. Errors travel through the global
 * ErrorNumber and ErrorText, while an abort by the user travels through the Aborted flag of the
 * fit.
 */
#include "plotsetup/SurfaceFit.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "platform/PlatformServices.h"
#include "plots/PlotRecords.h"
#include "tables/TableRecords.h"

namespace ombrel {
namespace {

// The negated comparison makes NaN count as unset too, since any comparison with NaN is false.
bool Unset(Extended v) { return !(v < UnsetValue * 0.99999L); }

constexpr int32_t kMinimumPoints = 20;

// ErrorNumber 100 marks an error whose text is already in ErrorText; FitGrid does not replace the
// text for that number.
void TooFew() {
  ErrorText = GetMessageText(433);
  ShowAlert(ErrorText, akErrorOK, true);
  ErrorNumber = 100;
}

TSurfaceReadResult OutOfMemory() {
  ErrorNumber = 75;
  SetMessageParam(1, std::to_string(ErrorNumber));
  ShowAlert(GetMessageText(413), akWarningOK, true);
  return srNoMemory;
}

// Shows no alert and leaves ErrorNumber alone, unlike the two helpers above; only ErrorText and
// the return value carry the failure.
TSurfaceReadResult Missing(int32_t shownRow) {
  SetMessageParam(1, std::to_string(shownRow));
  ErrorText = GetMessageText(429);
  return srMissing;
}

// x of position `at` of `steps` between min and max, in decades on a log axis.
Extended Between(Extended min, Extended max, Extended fraction, bool log) {
  if (!log) return min + fraction * (max - min);
  // A logarithm needs both limits positive, so other limits fall back to linear spacing. From 1 to
  // 100 the fraction 0.5 gives 10 on a log axis and 50.5 on a linear one.
  if (min <= 0 || max <= 0) return min + fraction * (max - min);
  return std::pow(10.0L, std::log10(min) + fraction * (std::log10(max) - std::log10(min)));
}

// Pumps the queue and tells whether Abort was pressed meanwhile.
bool Pump(TSurfaceFit& fit, int32_t percent) {
  if (fit.Progress) fit.Progress(percent);
  Platform().PumpMessages();
  if (fit.Abort && *fit.Abort) fit.Aborted = true;
  return fit.Aborted;
}

// The rows come uninitialised, so each element must be written before it is read, which
// BuildRbfSystem does. On failure no row is kept.
bool AllocateMatrix(TRbfMatrix& a, size_t m, TSurfaceFit& fit) {
  a.Rows.clear();
  a.M = m;
  try {
    a.Rows.reserve(m);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (size_t i = 0; i < m; ++i) {
    double* row = fit.RowAllocationFails && fit.RowAllocationFails(i) ? nullptr : new (std::nothrow) double[m];
    if (!row) {
      a.Rows.clear();  // what was taken goes back
      return false;
    }
    a.Rows.emplace_back(row);
  }
  return true;
}

}  // namespace

TSurfaceReadResult ReadTableGrid(const std::vector<const TColumnRec*>& columns, int32_t firstColumn,
                                 int32_t lastColumn, int32_t firstRow, int32_t lastRow, int32_t rowOffset,
                                 const TCurveRec& curve, TSurfacePoints& points) {
  points = {};
  // Widened to 64 bits before multiplying, so that a large block cannot overflow the count.
  const int64_t count = (static_cast<int64_t>(lastColumn) - firstColumn + 1) * (static_cast<int64_t>(lastRow) - firstRow + 1);
  if (lastColumn < firstColumn || lastRow < firstRow || count < kMinimumPoints) {
    TooFew();
    return srTooFew;
  }
  if (firstColumn < 1 || lastColumn > static_cast<int32_t>(columns.size())) {
    ShowAlert(GetMessageText(414), akWarningOK, true);
    return srNoColumn;
  }
  try {
    points.X.reserve(static_cast<size_t>(count));
    points.Y.reserve(static_cast<size_t>(count));
    points.Z.reserve(static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    points = {};
    return OutOfMemory();
  }
  const Extended columnSpan = lastColumn - firstColumn, rowSpan = lastRow - firstRow;
  for (int32_t j = firstColumn; j <= lastColumn; ++j) {
    const TColumnRec* column = columns[static_cast<size_t>(j - 1)];
    for (int32_t k = firstRow; k <= lastRow; ++k) {
      const Extended v = column ? column->Cell(k) : UnsetValue;
      if (Unset(v)) {
        points = {};
        return Missing(k - rowOffset);
      }
      points.Z.push_back(v);
      // The cell's place in the block sets its coordinate: with columns 1 to 5 over an axis from 0
      // to 10, column 2 has the fraction 1/4 and lands on 2.5.
      points.X.push_back(Between(curve.XMin, curve.XMax, (j - firstColumn) / columnSpan, curve.XLog != 0));
      // A block of one row has no row span; the fraction 0 avoids 0/0 and puts its points at YMin.
      points.Y.push_back(Between(curve.YMin, curve.YMax, rowSpan > 0 ? (k - firstRow) / rowSpan : 0, curve.YLog != 0));
    }
  }
  return srOK;
}

// Takes one point per row, with the coordinates from the columns themselves. An unset cell in a
// used column discards everything read so far, so the arrays keep equal lengths. The colour column
// is looked at only when wantColour is set.
TSurfaceReadResult ReadColumnPoints(const TColumnRec* x, const TColumnRec* y, const TColumnRec* z,
                                    const TColumnRec* colour, bool wantColour, int32_t firstRow, int32_t lastRow,
                                    int32_t rowOffset, TSurfacePoints& points) {
  points = {};
  const int32_t count = std::max(0, lastRow - firstRow + 1);
  std::vector<Extended>* arrays[4] = {&points.X, &points.Y, &points.Z, &points.C};
  const TColumnRec* sources[4] = {x, y, z, colour};
  const int used = wantColour ? 4 : 3;
  for (int a = 0; a < used; ++a) {
    try {
      arrays[a]->reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
      points = {};
      return OutOfMemory();
    }
    if (!sources[a]) {
      points = {};
      ShowAlert(GetMessageText(414), akWarningOK, true);
      return srNoColumn;
    }
  }
  for (int32_t k = firstRow; k <= lastRow; ++k) {
    for (int a = 0; a < used; ++a) {
      const Extended v = sources[a]->Cell(k);
      if (Unset(v)) {
        points = {};
        return Missing(k - rowOffset);
      }
      arrays[a]->push_back(v);
    }
  }
  return srOK;
}

// Limits and points must change together, because the fit later scales the points by these limits.
// The log flags stay set, so a second call would take logarithms of logarithms.
void TakeLogAxesOf3D(TCurveRec& curve, TSurfacePoints& points) {
  if (curve.PlotType != 6) return;
  // Values without a logarithm get that of 1e-99 and so lie far below ordinary data. A value of
  // 1000 becomes 3.
  auto decades = [](Extended v) { return v > 0 ? std::log10(v) : Log10Ext(1e-99L); };
  if (curve.XLog) {
    curve.XMin = decades(curve.XMin), curve.XMax = decades(curve.XMax);
    for (Extended& v : points.X) v = decades(v);
  }
  if (curve.YLog) {
    curve.YMin = decades(curve.YMin), curve.YMax = decades(curve.YMax);
    for (Extended& v : points.Y) v = decades(v);
  }
}

bool ThinPoints(TSurfacePoints& points, int32_t resolution, Extended xMin, Extended xMax, Extended yMin,
                Extended yMax) {
  const int32_t n = std::clamp(resolution, 1, 40);
  // Thinning to n by n cells starts only near n*n points: with a resolution of 10, up to 93 points
  // stay as they are. The cap of 40 limits a thinned set to 1600 points, which matters because the
  // matrix grows with the square of the count.
  if (static_cast<int64_t>(points.Count()) < static_cast<int64_t>(n) * n - 6) return true;
  {
    // The first point of each cell, in cell order.
    std::vector<int64_t> owner(static_cast<size_t>(n * n), -1);
    const Extended xr = xMax - xMin, yr = yMax - yMin;
    for (size_t p = 0; p < points.Count(); ++p) {
      const Extended fx = (points.X[p] - xMin) / xr * n, fy = (points.Y[p] - yMin) / yr * n;
      // Must come before the casts and the indexing: a zero axis span gives infinity or NaN, and
      // fx equal to n would index past the last cell. Points on the upper limit are therefore
      // dropped with those outside.
      if (!std::isfinite(fx) || !std::isfinite(fy) || fx < 0 || fy < 0 || fx >= n || fy >= n) continue;
      const int64_t bx = static_cast<int64_t>(std::trunc(fx)) + 1, by = static_cast<int64_t>(std::trunc(fy)) + 1;
      // With n = 10, fx = 2.7 and fy = 0.4 give bx = 3 and by = 1, hence slot 20. Later points in
      // an occupied cell are ignored.
      int64_t& o = owner[static_cast<size_t>((bx - 1) * n + (by - 1))];
      if (o < 0) o = static_cast<int64_t>(p);
    }
    TSurfacePoints kept;
    for (int64_t o : owner) {
      if (o < 0) continue;
      const size_t p = static_cast<size_t>(o);
      kept.X.push_back(points.X[p]);
      kept.Y.push_back(points.Y[p]);
      kept.Z.push_back(points.Z[p]);
      if (points.HasColour()) kept.C.push_back(points.C[p]);
    }
    points = std::move(kept);
  }
  if (points.Count() < kMinimumPoints) {
    TooFew();
    return false;
  }
  return true;
}

// Rescales X and Y in place to fractions of the axis ranges, which EvaluateRbf relies on, so the
// same points must not be passed twice. The caller sizes the matrix and bz, and for 3D also bc, to
// the point count.
void BuildRbfSystem(TSurfacePoints& points, TSurfaceFit& fit, TRbfMatrix& a, std::vector<double>& bz,
                    std::vector<double>& bc) {
  const size_t m = points.Count();
  const Extended xr = fit.XMax - fit.XMin, yr = fit.YMax - fit.YMin;
  for (size_t i = 0; i < m; ++i) {
    points.X[i] = (points.X[i] - fit.XMin) / xr;
    points.Y[i] = (points.Y[i] - fit.YMin) / yr;
  }
  std::vector<double> x(m), y(m);
  for (size_t i = 0; i < m; ++i) x[i] = static_cast<double>(points.X[i]), y[i] = static_cast<double>(points.Y[i]);
  for (size_t i = 0; i < m; ++i) {
    // The kernel depends only on the distance, so half the matrix is computed and mirrored.
    for (size_t j = i; j < m; ++j) {
      const double dx = x[i] - x[j], dy = y[i] - y[j];
      a[i][j] = a[j][i] = MultiquadricKernel(fit.Shape, dx * dx + dy * dy);
    }
    bz[i] = static_cast<double>(points.Z[i]);
  }
  if (!fit.ThreeD) return;
  // Without colour data the surface is coloured by z. Colours are solved as fractions of their
  // range: 15 between 10 and 30 becomes 0.25, and a range that is not positive gives 0.5
  // throughout.
  const std::vector<Extended>& source = points.HasColour() ? points.C : points.Z;
  const Extended span = fit.ColourMax - fit.ColourMin;
  for (size_t i = 0; i < m; ++i)
    bc[i] = fit.ColourMax > fit.ColourMin ? static_cast<double>((source[i] - fit.ColourMin) / span) : 0.5;
}

// Replaces the matrix by its factors and records the row exchanges in index. False means either a
// row of zeros, with ErrorNumber set, or an abort, with ErrorNumber untouched.
bool LUDecompose(TRbfMatrix& a, std::vector<size_t>& index, TSurfaceFit& fit) {
  const size_t m = a.M;
  std::vector<double> scale(m);
  index.assign(m, 0);
  for (size_t i = 0; i < m; ++i) {
    double big = 0;
    for (size_t j = 0; j < m; ++j) big = std::max(big, std::fabs(a[i][j]));
    if (big == 0) {
      ErrorNumber = 384;
      return false;
    }
    scale[i] = 1 / big;
    if (i % 11 == 0 && Pump(fit, static_cast<int32_t>(20 * i / m))) return false;
  }
  // Eliminated column by column; the factors are Crout's (unit lower
  // triangle), and the trailing rows are updated contiguously so that a
  // thousand points stay quick.
  for (size_t j = 0; j < m; ++j) {
    if (j % 11 == 0 && Pump(fit, static_cast<int32_t>(20 + 70 * j / m))) return false;
    double big = 0;
    size_t pivot = j;
    for (size_t i = j; i < m; ++i) {
      // Pivots are compared relative to the largest element of their row: 50 in a row reaching 100
      // weighs 0.5 and loses to 2 in a row reaching 2, which weighs 1.
      const double weighted = scale[i] * std::fabs(a[i][j]);
      if (weighted >= big) big = weighted, pivot = i;
    }
    if (pivot != j) {
      // Only the row pointers change places. The scale of row j is not saved, because that row is
      // finished after this step.
      std::swap(a.Rows[pivot], a.Rows[j]);
      scale[pivot] = scale[j];
    }
    index[j] = pivot;
    double* rj = a[j];
    // Keeps the reciprocal below finite when the whole remaining column is zero.
    if (rj[j] == 0) rj[j] = 1e-20;
    const double inverse = 1 / rj[j];
    for (size_t i = j + 1; i < m; ++i) {
      double* ri = a[i];
      // The multiplier is stored where elimination would leave a zero, forming the lower factor.
      // With a pivot of 4 and an entry of 2 it is 0.5, so a 5 further along under a 6 becomes 5 -
      // 0.5 * 6 = 2.
      const double f = ri[j] *= inverse;
      if (f == 0) continue;
      for (size_t k = j + 1; k < m; ++k) ri[k] -= f * rj[k];
    }
  }
  return true;
}

// Overwrites b with the solution but leaves the factors and index unchanged, so one decomposition
// serves both z and colour.
bool LUBackSubstitute(const TRbfMatrix& a, const std::vector<size_t>& index, std::vector<double>& b,
                      TSurfaceFit& fit) {
  const size_t m = a.M;
  bool started = false;
  size_t first = 0;
  for (size_t i = 0; i < m; ++i) {
    if (i % 11 == 0 && Pump(fit, static_cast<int32_t>(90 + 5 * i / (2 * m)))) return false;
    // Undoes the row exchanges as it goes, which works only in the order in which LUDecompose
    // recorded them.
    const size_t p = index[i];
    double sum = b[p];
    b[p] = b[i];
    if (started) {
      // Leading zeros of b contribute nothing, so the sum starts at the first nonzero element.
      for (size_t j = first; j < i; ++j) sum -= a[i][j] * b[j];
    } else if (sum != 0) {
      started = true;
      first = i;
    }
    b[i] = sum;
  }
  // The test comes before the decrement, so the unsigned index runs from m - 1 down to 0 without
  // wrapping.
  for (size_t ii = m; ii-- > 0;) {
    if (ii % 11 == 0 && Pump(fit, static_cast<int32_t>(92 + 5 * (m - ii) / (2 * m)))) return false;
    double sum = b[ii];
    for (size_t j = ii + 1; j < m; ++j) sum -= a[ii][j] * b[j];
    b[ii] = sum / a[ii][ii];
  }
  return true;
}

// Here x and y are fractions from 0 to 1 like the rescaled points, and c must be the shape value
// the system was built with.
double EvaluateRbf(const TSurfacePoints& points, const std::vector<double>& w, double c, double x, double y) {
  double sum = 0;
  for (size_t k = 0; k < w.size(); ++k) {
    const double dx = static_cast<double>(points.X[k]) - x, dy = static_cast<double>(points.Y[k]) - y;
    sum += w[k] * MultiquadricKernel(c, dx * dx + dy * dy);
  }
  return sum;
}

bool FitGrid(TSurfacePoints& points, TSurfaceFit& fit) {
  const size_t m = points.Count();
  fit.Aborted = false;
  std::vector<double> bz, bc;
  TRbfMatrix a;
  std::vector<size_t> index;
  bool ok = true;
  try {
    bz.assign(m, 0);
    if (fit.ThreeD) bc.assign(m, 0);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok || !AllocateMatrix(a, m, fit)) {
    bz.clear(), bc.clear();
    ErrorNumber = 75;
  }
  // An ErrorNumber already set on entry also skips the fit and is reported below.
  if (ErrorNumber == 0) {
    BuildRbfSystem(points, fit, a, bz, bc);
    if (LUDecompose(a, index, fit) && LUBackSubstitute(a, index, bz, fit) && fit.ThreeD)
      LUBackSubstitute(a, index, bc, fit);
  }
  // The matrix is released before the grids are allocated; the weights in bz and bc are enough
  // from here on.
  a.Rows.clear();
  if (ErrorNumber != 0) {
    if (ErrorNumber != 100) ErrorText = GetMessageText(ErrorNumber);
    ShowAlert(ErrorText, akErrorOK, true);
    return false;
  }
  // Also catches an abort during the colour solve, whose result is not tested above.
  if (fit.Aborted) return false;
  const int32_t n = std::max(fit.N, 1);
  // N intervals need N + 1 nodes each way, the first index running along x and the second along y.
  fit.Grid.assign(static_cast<size_t>(n + 1), std::vector<Extended>(static_cast<size_t>(n + 1), 0));
  if (fit.ThreeD) fit.ColourGrid = fit.Grid;
  for (int32_t i = 0; i <= n; ++i) {
    // An abort here leaves the remaining columns at zero, and the function returns false.
    if (Pump(fit, 95 + 5 * i / n)) break;
    const double x = static_cast<double>(i) / n;
    for (int32_t j = 0; j <= n; ++j) {
      const double y = static_cast<double>(j) / n;
      fit.Grid[static_cast<size_t>(i)][static_cast<size_t>(j)] = EvaluateRbf(points, bz, fit.Shape, x, y);
      if (fit.ThreeD)
        fit.ColourGrid[static_cast<size_t>(i)][static_cast<size_t>(j)] = EvaluateRbf(points, bc, fit.Shape, x, y);
    }
  }
  return !fit.Aborted;
}

}  // namespace ombrel

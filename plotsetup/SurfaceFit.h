// The smooth surface of an X-Y-Z plot: table data become scattered points
// (x, y, z and, for a 3-D plot, a colour), many points are thinned to one per
// cell of an N x N raster, and a multiquadric radial-basis surface through
// them is evaluated on an (n + 1) x (n + 1) grid over the unit square. The fit
// is dense (m x m doubles, time m^3) and pumps the message queue so that the
// dialog's Abort answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

struct TColumnRec;
struct TCurveRec;

struct TSurfacePoints {
  std::vector<Extended> X, Y, Z, C;  // C empty: no colour variable
  size_t Count() const { return X.size(); }
  bool HasColour() const { return !C.empty(); }
};

// Where a reader stopped: 0 done; else the message number (433, 413, 414, 429),
// whose text is in ErrorText.
enum TSurfaceReadResult : int32_t { srOK = 0, srTooFew = 433, srNoMemory = 413, srNoColumn = 414, srMissing = 429 };

// The cells of columns firstColumn..lastColumn (1-based into `columns`) and
// rows firstRow..lastRow as points at the positions of the cells between the
// curve's axis limits (power-of-ten steps on a log axis). Fewer than 20 cells
// show 433 and set ErrorNumber 100; an empty cell leaves 429 with the shown
// row (row - rowOffset) for the caller to report.
TSurfaceReadResult ReadTableGrid(const std::vector<const TColumnRec*>& columns, int32_t firstColumn,
                                 int32_t lastColumn, int32_t firstRow, int32_t lastRow, int32_t rowOffset,
                                 const TCurveRec& curve, TSurfacePoints& points);
// One point per row from the X, Y, Z and (colour not null) colour columns; a
// missing column shows 414.
TSurfaceReadResult ReadColumnPoints(const TColumnRec* x, const TColumnRec* y, const TColumnRec* z,
                                    const TColumnRec* colour, bool wantColour, int32_t firstRow, int32_t lastRow,
                                    int32_t rowOffset, TSurfacePoints& points);
// A 3-D plot works in decades on a log axis: the curve's limits and the points' coordinates.
void TakeLogAxesOf3D(TCurveRec& curve, TSurfacePoints& points);

// Keeps the first point of each of N x N cells (N = the resolution, at most
// 40) once there are N x N - 6 points or more; points outside the cells, also
// at the maximum, go. Fewer than 20 left: 433 shown, ErrorNumber 100, false.
bool ThinPoints(TSurfacePoints& points, int32_t resolution, Extended xMin, Extended xMax, Extended yMin,
                Extended yMax);

// The dense system's rows, each allocated alone.
struct TRbfMatrix {
  std::vector<std::unique_ptr<double[]>> Rows;
  size_t M = 0;
  double* operator[](size_t i) const { return Rows[i].get(); }
};

struct TSurfaceFit {
  // In.
  Extended XMin = 0, XMax = 1, YMin = 0, YMax = 1;
  int32_t N = 30;           // grid steps along each axis
  double Shape = 0;         // the multiquadric's c
  bool ThreeD = false;      // a colour grid is made as well
  Extended ColourMin = 0, ColourMax = 1;
  const bool* Abort = nullptr;         // set while the queue is pumped
  std::function<void(int32_t percent)> Progress;
  // Tests make allocation fail here; unset, rows come from the heap.
  std::function<bool(size_t row)> RowAllocationFails;
  // Out: Grid[i][j] at x index i, y index j; ColourGrid for a 3-D plot.
  std::vector<std::vector<Extended>> Grid, ColourGrid;
  bool Aborted = false;
};

inline double MultiquadricKernel(double c, double d2) { return __builtin_sqrt(c + d2); }
// Normalises the points into the unit square and fills the kernel matrix and
// the right-hand sides (z; colour scaled to 0..1 for a 3-D plot).
void BuildRbfSystem(TSurfacePoints& points, TSurfaceFit& fit, TRbfMatrix& a, std::vector<double>& bz,
                    std::vector<double>& bc);
// Crout factors with scaled partial pivoting, a later row winning a tie and
// 1E-20 for a zero pivot; a zero row sets ErrorNumber 384. False when it
// stopped (error or abort).
bool LUDecompose(TRbfMatrix& a, std::vector<size_t>& index, TSurfaceFit& fit);
// Solves in place; false when aborted.
bool LUBackSubstitute(const TRbfMatrix& a, const std::vector<size_t>& index, std::vector<double>& b,
                      TSurfaceFit& fit);
// The surface at (x, y) of the unit square.
double EvaluateRbf(const TSurfacePoints& points, const std::vector<double>& w, double c, double x, double y);
// The whole fit; failures leave their number in ErrorNumber and show its
// message (75 when the matrix cannot be had, 384 singular). An abort ends it
// quietly with Aborted set.
bool FitGrid(TSurfacePoints& points, TSurfaceFit& fit);

}  // namespace ombrel

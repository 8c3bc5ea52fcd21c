// Interpolate2D: a dependent column at a point of two independent columns
// whose rows need not lie on a grid, by a radial-basis interpolant through the
// N rows nearest the point.
// Declared in evaluator/LookupFunctions.h.
#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/PostfixCode.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"
#include "evaluator/EvaluatorFrame.h"
#include "evaluator/LookupFileList.h"
#include "evaluator/LookupFunctions.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// A table with fewer rows than this is refused, while a smaller number of requested points is
// raised to it with a warning.
constexpr int32_t kMinimumPoints = 8;
constexpr Extended kTinyPivot = 1e-20L;

// The values and name of one column of the table.
bool ColumnValues(const TResolvedTable& table, int32_t column, std::vector<Extended>& values, std::string& name) {
  const size_t rows = static_cast<size_t>(std::max(table.Rows, 0));
  const std::vector<Extended>* source = nullptr;
  if (table.File) {
    if (const TLookupColumnRec* c = table.File->Column(column)) {
      source = &c->Values;
      name = c->Name;
    }
  } else if (TTableWindow* window = TableWindow(tkLookup)) {
    // A negative reference names a table of the Lookup window by its number; the current table, or
    // a number not found, is read from the window's own columns.
    const TTableRec* record = table.Reference < 0 ? window->TableNumber(-table.Reference) : nullptr;
    const TColumnList& columns = record && record->Number != window->CurrentTable ? record->ColumnList
                                                                                 : window->Columns();
    if (const TColumnRec* c = FindColumn(columns, column)) {
      source = &c->Values;
      name = GetColumnName(c);
    }
  }
  if (!source) {
    RaiseError(kErrColumnOutsideTable, std::to_string(column),
               table.File ? table.File->Path : LookupTableTitle(table).substr(6));
    return false;
  }
  // Cutting or padding to the table's row count gives the three columns one length, so that one
  // row index serves them all.
  values.assign(source->begin(), source->begin() + static_cast<std::ptrdiff_t>(std::min(rows, source->size())));
  values.resize(rows, UnsetValue);
  return true;
}

void Raise2D(int32_t number, const std::string& p1, const std::string& p2 = std::string()) {
  ErrorHelpContext = kHelpInterpolate2D;
  RaiseError(number, p1, p2);
}

// Reduces the points to the n nearest (x0, y0), scaled by the ranges of x and y.
bool SelectNearestPoints(int32_t& n, std::vector<Extended>& x, std::vector<Extended>& y, std::vector<Extended>& z,
                         Extended x0, Extended y0, const std::string& xName, const std::string& yName) {
  int32_t count = static_cast<int32_t>(x.size());
  if (count < kMinimumPoints) {
    Raise2D(kErrTooFewPoints, "8", "Interpolate2D");
    return false;
  }
  auto empty = [&](int32_t i) { return x[i] == UnsetValue || y[i] == UnsetValue || z[i] == UnsetValue; };
  while (count > 2 && empty(count - 1)) --count;
  Extended xMin = x[0], xMax = x[0], yMin = y[0], yMax = y[0];
  // Empty rows at the end are already dropped, so one met here is a gap in the data and is
  // reported with its row number counted from 1.
  for (int32_t i = 0; i < count; ++i) {
    if (empty(i)) {
      ErrorHelpContext = kHelpInterpolate2D;
      RaiseError(kErrMissingRowData, std::to_string(i + 1));
      return false;
    }
    xMin = std::min(xMin, x[i]);
    xMax = std::max(xMax, x[i]);
    yMin = std::min(yMin, y[i]);
    yMax = std::max(yMax, y[i]);
  }
  // Both ranges are divisors below, so a column without variation has to end the request here.
  const Extended dx = xMax - xMin, dy = yMax - yMin;
  if (dx == 0 || dy == 0) {
    Raise2D(kErrNoVariability, dx == 0 ? xName : yName);
    return false;
  }
  if (n < kMinimumPoints) {
    n = kMinimumPoints;
    SetMessageParam(1, "8");
    SetMessageParam(2, "Interpolate2D");
    if (WarningsLinks.add) WarningsLinks.add(GetMessageText(kErrTooFewPoints), false);
  }
  x.resize(static_cast<size_t>(count));
  y.resize(static_cast<size_t>(count));
  z.resize(static_cast<size_t>(count));
  if (n >= count) {
    n = count;
    return true;
  }
  std::vector<Extended> distance(static_cast<size_t>(count));
  std::vector<int32_t> index(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    // Dividing by the ranges gives both columns equal weight: with x spanning 1000 and y spanning
    // 1, 100 in x counts like 0.1 in y. Squared distances are enough for ordering. The scaling
    // affects the choice of rows, not the interpolation itself.
    const Extended a = (x0 - x[i]) / dx, b = (y0 - y[i]) / dy;
    distance[i] = a * a + b * b;
    index[i] = i;
  }
  HeapSortKeys(count, distance.data(), index.data());
  std::vector<Extended> nx(static_cast<size_t>(n)), ny(static_cast<size_t>(n)), nz(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    nx[k] = x[index[k]];
    ny[k] = y[index[k]];
    nz[k] = z[index[k]];
  }
  x.swap(nx);
  y.swap(ny);
  z.swap(nz);
  return true;
}

}  // namespace

// Heapsort, ascending and in place, moving each index with its key: keys 3, 1, 2 with indices 0,
// 1, 2 become 1, 2, 3 with 1, 2, 0. Keys pass through a double and come back at that precision;
// equal keys may change their order.
void HeapSortKeys(int32_t n, Extended* keys, int32_t* indices) {
  // A single key must leave here: ir would start at 1, drop to 0 and miss the end test in the
  // loop.
  if (n < 2) return;
  // 1-based as the classical form is written.
  Extended* ra = keys - 1;
  int32_t* ri = indices - 1;
  int32_t l = n / 2 + 1, ir = n;
  for (;;) {
    double key;
    int32_t index;
    // While l is above 1 the heap is built from the last parent down; after that the largest key
    // moves to the end of a shrinking range.
    if (l > 1) {
      --l;
      key = static_cast<double>(ra[l]);
      index = ri[l];
    } else {
      key = static_cast<double>(ra[ir]);
      index = ri[ir];
      ra[ir] = ra[1];
      ri[ir] = ri[1];
      if (--ir == 1) {
        ra[1] = key;
        ri[1] = index;
        break;
      }
    }
    int32_t i = l, j = l + l;
    while (j <= ir) {
      if (j < ir && ra[j] < ra[j + 1]) ++j;
      if (key < ra[j]) {
        ra[i] = ra[j];
        ri[i] = ri[j];
        i = j;
        j <<= 1;
      } else {
        j = ir + 1;
      }
    }
    ra[i] = key;
    ri[i] = index;
  }
}

// LU decomposition with row exchanges, followed by substitution. Both arguments are overwritten:
// a, stored row by row, with its factors, and b with the solution. After a false return neither
// holds a usable result.
bool SolveLinearSystem(int32_t n, std::vector<Extended>& a, std::vector<Extended>& b) {
  auto at = [&](int32_t i, int32_t j) -> Extended& { return a[static_cast<size_t>(i) * n + j]; };
  std::vector<Extended> scale(static_cast<size_t>(n));
  std::vector<int32_t> pivotRow(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    Extended big = 0;
    for (int32_t j = 0; j < n; ++j) big = std::max(big, std::fabs(at(i, j)));
    if (big == 0) {
      RaiseError(kErrSingular);
      return false;
    }
    // Pivots are compared relative to the largest element of their row, so that a row of large
    // numbers does not win by size alone.
    scale[i] = 1 / big;
  }
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < j; ++i) {
      Extended sum = at(i, j);
      for (int32_t k = 0; k < i; ++k) sum -= at(i, k) * at(k, j);
      at(i, j) = sum;
    }
    Extended big = 0;
    int32_t imax = j;
    for (int32_t i = j; i < n; ++i) {
      Extended sum = at(i, j);
      for (int32_t k = 0; k < j; ++k) sum -= at(i, k) * at(k, j);
      at(i, j) = sum;
      // On a tie the later row wins.
      const Extended magnitude = scale[i] * std::fabs(sum);
      if (magnitude >= big) {
        big = magnitude;
        imax = i;
      }
    }
    if (j != imax) {
      for (int32_t k = 0; k < n; ++k) std::swap(at(imax, k), at(j, k));
      // The former row j now sits at imax and needs its scale there; the pivot row's own scale is
      // not used again.
      scale[imax] = scale[j];
    }
    pivotRow[j] = imax;
    if (at(j, j) == 0) {
      at(j, j) = kTinyPivot;
      ErrorHelpContext = kHelpInterpolate2D;
      RaiseError(kErrInterpolate2DSingular);
      return false;
    }
    const Extended inverse = 1 / at(j, j);
    for (int32_t i = j + 1; i < n; ++i) at(i, j) *= inverse;
  }
  int32_t firstNonZero = -1;
  for (int32_t i = 0; i < n; ++i) {
    // The row exchanges are replayed on b in the order they were made. Leading zeros of b add
    // nothing to the sums, so these start at the first nonzero element.
    const int32_t p = pivotRow[i];
    Extended sum = b[p];
    b[p] = b[i];
    if (firstNonZero >= 0) {
      for (int32_t j = firstNonZero; j < i; ++j) sum -= at(i, j) * b[j];
    } else if (sum != 0) {
      firstNonZero = i;
    }
    b[i] = sum;
  }
  for (int32_t i = n - 1; i >= 0; --i) {
    Extended sum = b[i];
    for (int32_t j = i + 1; j < n; ++j) sum -= at(i, j) * b[j];
    b[i] = sum / at(i, i);
  }
  return true;
}

// The nine operands are copied out before sp drops to the slot below them. That slot is set to
// kFailValue at once, so the early returns after it leave this result. The nearest rows are then
// chosen, a weight is solved for each, and the weighted distances are summed.
void Interpolate2DFunction(TEvalFrame& f) {
  if (!HasSlots(f, 10)) return;
  const Extended* v = f.s + f.sp - 8;
  const Extended tableArgument = v[0], secondPosition = v[5], firstPosition = v[4];
  const Extended columnArguments[3] = {v[1], v[2], v[3]};
  const Extended x0 = v[6], y0 = v[7], pointsArgument = v[8];
  f.sp -= 9;
  Extended& slot = f.s[f.sp];
  slot = kFailValue;
  TResolvedTable table;
  if (!ResolveTableReference(table, tableArgument)) return;
  int32_t columns[3];
  for (int32_t k = 0; k < 3; ++k) {
    columns[k] = IntegerOf(LookupColumnNumber(IntegerOf(columnArguments[k]), table.File, table.Reference));
    if (ErrorNumber > 0) return;
  }
  const int32_t p1 = IntegerOf(firstPosition), p2 = IntegerOf(secondPosition);
  if (p1 < 1 || p1 > 3 || p2 < 1 || p2 > 3 || p1 == p2) {
    RaiseError(kErrMissingOperator);
    return;
  }
  // The positions 1, 2 and 3 add up to 6, so with 3 and 1 given the dependent column is 2.
  const int32_t dependent = 6 - p1 - p2;
  std::vector<Extended> x, y, z;
  std::string xName, yName, zName;
  if (!ColumnValues(table, columns[p1 - 1], x, xName) || !ColumnValues(table, columns[p2 - 1], y, yName) ||
      !ColumnValues(table, columns[dependent - 1], z, zName))
    return;
  int32_t n = IntegerOf(pointsArgument);
  if (!SelectNearestPoints(n, x, y, z, x0, y0, xName, yName)) return;
  try {
    // The matrix takes n * n elements, a million for 1000 points, hence the handler for failed
    // allocation. Its diagonal is zero, each point's distance to itself, so the solver depends on
    // its row exchanges.
    std::vector<Extended> matrix(static_cast<size_t>(n) * n);
    for (int32_t j = 0; j < n; ++j) {
      for (int32_t k = 0; k < n; ++k) matrix[static_cast<size_t>(j) * n + k] = std::hypot(x[j] - x[k], y[j] - y[k]);
    }
    // The weights make the surface pass through the chosen points. Shown with just two, (0, 0) and
    // (3, 4) with values 10 and 20: their distance is 5, the weights are 4 and 2, and at (0, 0)
    // the sum is 2 * 5 = 10.
    std::vector<Extended> weights(z.begin(), z.end());
    if (!SolveLinearSystem(n, matrix, weights)) return;
    Extended result = 0;
    for (int32_t j = 0; j < n; ++j) result += weights[j] * std::hypot(x[j] - x0, y[j] - y0);
    slot = result;
  } catch (const std::bad_alloc&) {
    RaiseError(kErrOutOfMemory);
  }
}

}  // namespace ombrel

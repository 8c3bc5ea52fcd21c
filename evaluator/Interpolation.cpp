// Interpolate1, Interpolate2, Interpolate (Interpolate3), Differentiate1,
// Differentiate2 and Differentiate: two columns of a table as a function y(x),
// the polynomial of order 1, 2 or 3 through the rows around x.
// Declared in evaluator/LookupFunctions.h.
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"
#include "evaluator/EvaluatorFrame.h"
#include "evaluator/LookupFileList.h"
#include "evaluator/LookupFunctions.h"

namespace ombrel {

namespace {

constexpr int32_t kMaxPoints = 4;
constexpr Extended kFlatTolerance = 1e-20L;

bool IsDifferentiation(int32_t s) { return s >= icDifferentiate1; }

// The points the sub-code uses: 2, 3 or 4.
int32_t PointsOf(int32_t s) { return IsDifferentiation(s) ? s - 2 : s + 1; }

// A column read as numbers, many times in one call: straight from its cells,
// and through ReadLookupCell (which says why) when a cell cannot be read.
class TNumberColumn {
 public:
  TNumberColumn(const TResolvedTable& table, int32_t column) : table_(table), column_(column) {
    LookupColumnView(table, column, view_);
  }

  // As LookupCellEmpty tells; a cell that cannot be read counts as empty.
  bool Empty(int32_t row) const { return view_.IsString || !Readable(row) || view_.Values[row - 1] == UnsetValue; }
  Extended Value(int32_t row) const {
    if (!view_.IsString && Readable(row) && view_.Values[row - 1] != UnsetValue) return view_.Values[row - 1];
    std::string text;
    return ReadLookupCell(column_ - 1, row - 1, table_, lcNumber, text);
  }

 private:
  bool Readable(int32_t row) const { return view_.Values && row >= 1 && row <= view_.Count; }
  const TResolvedTable& table_;
  int32_t column_;
  TLookupColumnView view_;
};

void FailWith(Extended& slot, int32_t number) {
  RaiseError(number);
  slot = kFailValue;
}

}  // namespace

bool NevilleValue(const Extended* x, const Extended* y, int32_t n, Extended at, Extended& value) {
  Extended c[kMaxPoints], d[kMaxPoints];
  int32_t ns = 0;
  Extended nearest = std::fabs(at - x[0]);
  for (int32_t i = 0; i < n; ++i) {
    const Extended distance = std::fabs(at - x[i]);
    if (distance < nearest) {
      ns = i;
      nearest = distance;
    }
    c[i] = d[i] = y[i];
  }
  value = y[ns--];
  for (int32_t m = 1; m < n; ++m) {
    for (int32_t i = 0; i < n - m; ++i) {
      const Extended ho = x[i] - at, hp = x[i + m] - at;
      const Extended w = c[i + 1] - d[i];
      Extended den = ho - hp;
      if (den == 0) {
        RaiseError(kErrDivisionByZero);
        return false;
      }
      den = w / den;
      d[i] = hp * den;
      c[i] = ho * den;
    }
    value += 2 * (ns + 1) < n - m ? c[ns + 1] : d[ns--];
  }
  return true;
}

bool PolynomialSlope(const Extended* x, const Extended* y, int32_t n, Extended at, Extended& slope) {
  // The coefficients by the Vandermonde method: the master polynomial first,
  // then each point's share divided by its derivative at the point.
  const int32_t degree = n - 1;
  Extended s[kMaxPoints] = {}, coefficients[kMaxPoints] = {};
  s[degree] = -x[0];
  for (int32_t i = 1; i <= degree; ++i) {
    for (int32_t j = degree - i; j < degree; ++j) s[j] -= x[i] * s[j + 1];
    s[degree] -= x[i];
  }
  for (int32_t j = 0; j <= degree; ++j) {
    Extended phi = degree + 1;
    for (int32_t k = degree; k >= 1; --k) phi = k * s[k] + x[j] * phi;
    if (phi == 0) {
      RaiseError(kErrDivisionByZero);
      return false;
    }
    const Extended ff = y[j] / phi;
    Extended b = 1;
    for (int32_t k = degree; k >= 0; --k) {
      coefficients[k] += b * ff;
      b = s[k] + x[j] * b;
    }
  }
  slope = 0;
  Extended power = 1;
  for (int32_t k = 1; k <= degree; ++k) {
    slope += k * coefficients[k] * power;
    power *= at;
  }
  return true;
}

void InterpolateFunction(TEvalFrame& f) {
  if (!HasSlots(f, 6)) return;
  const Extended x = f.s[f.sp];
  const Extended order = f.s[f.sp - 1];
  const Extended independentArgument = f.s[f.sp - 2];
  const Extended dependentArgument = f.s[f.sp - 3];
  const Extended tableArgument = f.s[f.sp - 4];
  f.sp -= 5;
  Extended& slot = f.s[f.sp];
  int32_t s = IntegerOf(slot);
  slot = kFailValue;
  if (s < icInterpolate1 || s > icDifferentiate) {
    RaiseError(kErrMissingOperator);
    return;
  }
  TResolvedTable table;
  if (!ResolveTableReference(table, tableArgument)) return;
  const Extended dependentNumber = LookupColumnNumber(IntegerOf(dependentArgument), table.File, table.Reference);
  if (ErrorNumber > 0) return;
  const Extended independentNumber = LookupColumnNumber(IntegerOf(independentArgument), table.File, table.Reference);
  if (ErrorNumber > 0) return;
  const int32_t dependent = IntegerOf(dependentNumber), independent = IntegerOf(independentNumber);
  if (dependent < 1 || dependent > table.Columns || independent < 1 || independent > table.Columns)
    return FailWith(slot, kErrNoSuchRowOrColumn);

  // The texts of the messages, made only when one is given.
  auto xText = [&] { return FormatValue(LookupColumnFormat(table, independent), x); };
  const TNumberColumn column(table, independent), dependentColumn(table, dependent);
  int32_t rows = table.Rows;
  if (rows < 1) return FailWith(slot, kErrNoSuchRowOrColumn);

  // Empty cells at the top and the bottom take no part.
  int32_t lo = 1, hi = rows;
  while (rows - lo >= s + 2 && column.Empty(lo)) ++lo;
  while (hi - lo >= s + 2 && column.Empty(hi)) --hi;
  rows = hi;
  const int32_t firstFilled = lo;
  int32_t b = lo;
  const Extended fLo = column.Value(lo) - x;
  if (ErrorNumber > 0) return;
  Extended fHi = 0;
  if (fLo != 0) {
    fHi = column.Value(hi) - x;
    if (ErrorNumber > 0) return;
  }
  if (fLo != 0 && fHi == 0) {
    b = hi;
  } else if (fLo != 0) {
    if ((fLo >= 0) != (fHi >= 0)) {
      while (hi - lo > 1) {
        const int32_t mid = (lo + hi) / 2;
        const Extended fMid = column.Value(mid) - x;
        if (ErrorNumber > 0) return;
        if ((fMid >= 0) == (fLo >= 0)) {
          lo = mid;
        } else {
          hi = mid;
        }
      }
    } else {
      // Beyond the data, or a column that is not monotonic.
      int32_t other = 0;
      for (int32_t k = lo + 1; k <= hi && other == 0; ++k) {
        const Extended fk = column.Value(k) - x;
        if (ErrorNumber > 0) return;
        if ((fk >= 0) != (fLo >= 0)) other = k;
      }
      if (other > 0) {
        lo = other - 1;
        hi = other;
      } else if (std::fabs(fLo) >= std::fabs(fHi)) {
        lo = hi;
      } else {
        hi = lo;
      }
      SetMessageParam(1, LookupColumnName(table, dependent));
      SetMessageParam(2, LookupTableTitle(table));
      SetMessageParam(3, LookupColumnName(table, independent));
      SetMessageParam(4, xText());
      if (WarningsLinks.add && ErrorNumber == 0)
        WarningsLinks.add(GetMessageText(kMsgExtrapolation), false);
    }
    const Extended vLo = column.Value(lo), vHi = column.Value(hi);
    if (ErrorNumber > 0) return;
    b = lo;
    if (std::fabs(vHi - vLo) > kFlatTolerance) {
      // Truncated by the conversion, which costs less than trunc; x beyond the
      // data cannot take it outside lo..hi, nor a position that is no number.
      const Extended position = lo + (hi - lo) * (x - vLo) / (vHi - vLo);
      b = position > lo ? (position < hi ? static_cast<int32_t>(position) : hi) : lo;
    }
  }

  if (rows < 5 && (s == icInterpolate3 || s == icDifferentiate)) {
    s -= 2;
    SetMessageParam(1, IsDifferentiation(s) ? "Differentiate" : "Interpolate");
    if (WarningsLinks.add && ErrorNumber == 0)
      WarningsLinks.add(GetMessageText(kMsgLinearInterpolation), false);
  }
  int32_t n = PointsOf(s);
  int32_t first = b;
  if (n == 2) {
    if (b == rows) first = rows - 1;
  } else if (n == 3) {
    first = (rows - b < 2 && rows > 3) ? rows - 2 : b - 1;
  } else {
    first = (rows - b < 3 && rows > 4) ? rows - 3 : b - 1;
  }
  // The points stay among the filled rows present.
  if (first + n - 1 > rows) first = rows - n + 1;
  if (first < firstFilled) first = firstFilled;
  if (first + n - 1 > rows) n = rows - first + 1;
  if (n < 1) return FailWith(slot, kErrNoSuchRowOrColumn);

  Extended xs[kMaxPoints], ys[kMaxPoints];
  for (int32_t i = 0; i < n; ++i) {
    xs[i] = column.Value(first + i);
    if (ErrorNumber == 0) ys[i] = dependentColumn.Value(first + i);
    if (ErrorNumber == kErrNonNumericCell) {
      RaiseError(kErrDataNotProvided, LookupColumnName(table, dependent), LookupColumnName(table, independent),
                 xText());
      SetMessageParam(4, LookupTableTitle(table));
    }
    if (ErrorNumber > 0) return;
  }
  Extended result = 0;
  if (!IsDifferentiation(s)) {
    if (!NevilleValue(xs, ys, n, x, result)) return;
  } else {
    if (!PolynomialSlope(xs, ys, n, x, result)) return;
    if (IntegerOf(order) == -1) {
      if (result == 0) return FailWith(slot, kErrDivisionByZero);
      result = 1 / result;
    }
  }
  slot = result;
}

}  // namespace ombrel

// Golden section and quadratic search over one variable; the quadratic search
// is also the line search of the several-variable methods.
// Declared in solver/MinMaxSearch.h.
#include <cmath>

#include "core/ErrorState.h"
#include "solver/MinMax.h"
#include "solver/MinMaxSearch.h"

namespace ombrel {

namespace {

// The share of the interval that each golden section step keeps.
constexpr Extended kGolden = 0.61803399L;
// Keeps the step tolerance of QuadraticSearch above zero when x is 0.
constexpr Extended kToleranceFloor = 1e-20L;

// A closing call that ends in an error cannot win the comparison.
Extended GuardedObjective(Extended x) {
  const Extended value = ObjectiveAlongLine(x);
  return ErrorNumber > 0 ? MinMaxBestValue + 1 : value;
}

}  // namespace

bool SearchEnded() { return ErrorNumber > 0 || AbortRequested; }

Extended TransferSign(Extended a, Extended b) { return a >= 0 ? std::fabs(b) : -std::fabs(b); }

bool LineStepConverged(Extended step) {
  const Extended tol = MinMaxSettings.Tolerance;
  // One variable is judged against its starting guess: a guess of 50 and a tolerance of 1e-4
  // accept steps up to 0.005. With a guess of 0 only a step of 0 is accepted.
  if (MinMaxSearch.Count == 1) return std::fabs(tol * MinMaxSearch.StartGuess) >= std::fabs(step);
  // A coordinate whose scale is below 1e-30 cannot judge the step; with none
  // that can (a tolerance of 0) the step never counts as converged.
  bool judged = false;
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i) {
    const Extended scale = std::fabs(tol * MinMaxSearch.Point[i]);
    if (scale <= 1e-30L) continue;
    judged = true;
    if (std::fabs(step * MinMaxSearch.Direction[i]) > scale) return false;
  }
  return judged;
}

// Narrows the interval with one new call per pass, because one of the two inner points is used
// again. It needs A.X below B.X, and it returns the last point evaluated, not necessarily the
// best, which is kept in MinMaxBestPoint.
Extended GoldenSectionSearch(const TSearchPoints& points, Extended& x) {
  const Extended a = points.A.X, b = points.B.X;
  Extended d = std::fabs(a - b) * kGolden;
  Extended x1 = b - d;
  Extended f1 = ObjectiveAlongLine(x1);
  TSearchPoint last{x1, f1};
  Extended x2 = a + d;
  Extended f2 = SearchEnded() ? f1 : ObjectiveAlongLine(x2);
  if (!SearchEnded()) last = {x2, f2};
  while (!SearchEnded()) {
    d *= kGolden;
    // From 0 to 10 the inner points are 3.82 and 6.18. If the second is lower, 6.18 becomes x1 and
    // the new x2 is 3.82 + 3.82 = 7.64.
    if (f2 < f1) {
      const Extended oldX1 = x1;
      x1 = x2;
      f1 = f2;
      x2 = oldX1 + d;
      f2 = ObjectiveAlongLine(x2);
      last = {x2, f2};
    } else {
      const Extended oldX2 = x2;
      x2 = x1;
      f2 = f1;
      x1 = oldX2 - d;
      f1 = ObjectiveAlongLine(x1);
      last = {x1, f1};
    }
    // The tolerance is an absolute width here, unlike the relative one in QuadraticSearch.
    if (d < MinMaxSettings.Tolerance) break;
  }
  x = last.X;
  return last.F;
}

// Narrows a and b around x, the lowest point found, with w and v as earlier points for fitting a
// parabola. Where the parabola is not usable it takes a golden section step.
Extended QuadraticSearch(const TSearchPoints& points, Extended& xOut) {
  const Extended tol = MinMaxSettings.Tolerance;
  Extended a = points.A.X, b = points.B.X;
  const Extended a0 = a, b0 = b;
  Extended x = points.Start.X, v = x, w = x;
  Extended e = 0, d = 0;
  Extended fx = ObjectiveAlongLine(x), fv = fx, fw = fx;
  if (SearchEnded()) {
    xOut = x;
    return fx;
  }
  for (;;) {
    const Extended xm = 0.5L * (a + b);
    // For x = 5 and a tolerance of 1e-4, tol1 is 0.0005 and tol2 is 0.001.
    const Extended tol1 = tol * std::fabs(x) + kToleranceFloor;
    const Extended tol2 = 2 * tol1;
    if (std::fabs(x - xm) <= tol2 - 0.5L * (b - a)) break;
    bool parabolic = false;
    if (std::fabs(e) > tol1) {
      const Extended r = (x - w) * (fx - fv);
      Extended q = (x - v) * (fx - fw);
      Extended p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = std::fabs(q);
      const Extended etemp = e;
      // The parabola's step p / q is used only if it is shorter than half of e and lands strictly
      // between a and b. Testing the products first also rules out q = 0.
      if (!(std::fabs(p) >= std::fabs(0.5L * q * etemp) || p <= q * (a - x) || p >= q * (b - x))) {
        parabolic = true;
        d = p / q;
        const Extended u = x + d;
        if (u - a < tol2 || b - u < tol2) d = TransferSign(xm - x, tol1);
      }
    }
    if (!parabolic) {
      e = x >= xm ? a - x : b - x;
      d = kGolden * e;
    }
    // A step shorter than tol1 is lengthened to it, so that the new call is not spent on nearly
    // the same point.
    const Extended u = std::fabs(d) >= tol1 ? x + d : x + TransferSign(d, tol1);
    const Extended fu = ObjectiveAlongLine(u);
    if (SearchEnded()) {
      xOut = x;
      return fx;
    }
    if (fu < fx) {
      // The worse of the two points becomes the new end on its side, so the lowest point stays
      // between a and b.
      if (u >= x) a = x; else b = x;
      v = w; fv = fw;
      w = x; fw = fx;
      x = u; fx = fu;
    } else {
      if (u < x) a = u; else b = u;
      // At the start x, w and v are equal; the equality tests let new points replace these copies
      // even when they are worse.
      if (fu <= fw || w == x) {
        v = w; fv = fw;
        w = u; fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u; fv = fu;
      }
    }
    if (LineStepConverged(d)) break;
  }
  Extended result = GuardedObjective(x);
  if (SearchEnded()) {
    xOut = x;
    return fx;
  }
  // The steps approach the original ends without having to reach them, so both are tried in case
  // the minimum lies on a bound.
  const Extended fa = GuardedObjective(a0);
  if (fa < result) {
    x = a0;
    result = fa;
  }
  const Extended fb = GuardedObjective(b0);
  if (fb < result) {
    x = b0;
    result = fb;
  }
  // The model holds the solution at the returned x.
  GuardedObjective(x);
  xOut = x;
  return result;
}

}  // namespace ombrel

// Direct search (a direction-set method) and variable metric search (a
// quasi-Newton method with the BFGS update of the inverse Hessian) over two to
// ten independent variables, both kept inside the variables' bounds.
// Declared in solver/MinMaxSearch.h.
#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/ProgramUnits.h"
#include "solver/MinMax.h"
#include "solver/MinMaxSearch.h"

namespace ombrel {

namespace {

constexpr Extended kGoldenExpansion = 1.618034L;
// An extrapolated step may go at most this many times the last interval beyond b.
constexpr Extended kExpansionLimit = 100;
// Keeps the parabola's denominator away from zero when the three points lie on a line.
constexpr Extended kParabolaFloor = 1e-20L;

using TMatrix = std::array<TMinMaxVector, kMaxIndependentVariables>;

TSearchPoint At(Extended t) { return {t, ObjectiveAlongLine(t)}; }

// Brackets a minimum along the current direction, each trial step shortened
// where it would cross a bound.
void BracketMinimum(TSearchPoints& points) {
  // ClipLineStep returns positions along the line, so A, B and the points below are distances from
  // MinMaxSearch.Point, not increments.
  TSearchPoint a = At(ClipLineStep(points.A.X, 0));
  TSearchPoint b = At(ClipLineStep(points.B.X, 0));
  // Makes the move from a to b go downhill, so that the expansion continues in the direction of
  // lower values.
  if (b.F > a.F) std::swap(a, b);
  TSearchPoint c = At(ClipLineStep(kGoldenExpansion * (b.X - a.X), b.X));
  while (b.F >= c.F && !SearchEnded()) {
    const Extended r = (b.X - a.X) * (b.F - c.F);
    const Extended q = (b.X - c.X) * (b.F - a.F);
    Extended den = std::max(std::fabs(q - r), kParabolaFloor);
    if (q - r < 0) den = -den;
    // The parabola through a, b and c has its minimum at this offset from b.
    const Extended uStep = -((b.X - c.X) * q - (b.X - a.X) * r) / (2 * den);
    Extended u = ClipLineStep(uStep, b.X);
    const Extended ulim = ClipLineStep(kExpansionLimit * (c.X - b.X), b.X);
    TSearchPoint fu;
    // The minimum is predicted between b and c. If u is lower than c, then b, u and c bracket it;
    // if u is higher than b, then a, b and u do.
    if ((b.X - u) * (u - c.X) > 0) {
      fu = At(u);
      if (fu.F < c.F) {
        a = b;
        b = fu;
        break;
      }
      if (fu.F > b.F) {
        c = fu;
        break;
      }
      fu = At(ClipLineStep(kGoldenExpansion * (c.X - b.X), c.X));
    } else if ((c.X - u) * (u - ulim) > 0) {
      // The prediction lies beyond c but within the limit. If it is still lower, the points move
      // up and one more expansion step is taken.
      fu = At(u);
      if (fu.F < c.F) {
        b = c;
        c = fu;
        fu = At(ClipLineStep(kGoldenExpansion * (c.X - b.X), c.X));
      }
    } else if ((u - ulim) * (ulim - c.X) >= 0) {
      // A bound leaves no room to move further, and without this exit the loop could evaluate the
      // same point again and again.
      if (ulim == b.X || ulim == c.X) break;
      fu = At(ulim);
    } else {
      fu = At(ClipLineStep(kGoldenExpansion * (c.X - b.X), c.X));
    }
    a = b;
    b = c;
    c = fu;
  }
  TSearchPoint sorted[3] = {a, b, c};
  // The expansion may have run towards negative steps, while QuadraticSearch expects its lower end
  // first.
  std::sort(sorted, sorted + 3, [](const TSearchPoint& l, const TSearchPoint& r) { return l.X < r.X; });
  points.A = sorted[0];
  points.Start = sorted[1];
  points.B = sorted[2];
  // Step 0 is the current point. If it lies inside the bracket the line search starts there,
  // otherwise from the middle.
  if (points.A.X >= 0 || points.B.X <= 0) {
    points.Start.X = 0.5L * (points.A.X + points.B.X);
  } else {
    points.Start = {0, MinMaxBestValue};
  }
}

// Each entry of columns is one direction, so this gives the n coordinate axes, which is also an
// identity matrix.
void ResetDirections(TMatrix& columns, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    columns[k].fill(0);
    columns[k][k] = 1;
  }
}

void ResetInverseHessian(TMatrix& h, int32_t n) { ResetDirections(h, n); }

void CurrentValues(TMinMaxVector& p) {
  TProgramUnitRec* main = MainProgramUnit();
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i) p[i] = main->Var(MinMaxSearch.Variables[i]).Value;
}

Extended PerturbWithinBounds(int32_t i, Extended x, Extended h) {
  // The change is relative except near zero: 50 becomes 50.005 for h = 1e-4, while 0 becomes
  // 0.0001.
  Extended value = std::fabs(x) <= 1e-10L ? h : x * (1 + h);
  if (value < MinMaxSearch.Lower[i]) value = MinMaxSearch.Lower[i] + 1e-20L;
  if (value > MinMaxSearch.Upper[i]) value = MinMaxSearch.Upper[i] - 1e-20L;
  return value;
}

// Central differences of the signed objective at the current point.
void ObjectiveGradient(TMinMaxVector& g) {
  // These solves go past ObjectiveAlongLine. They raise Calls but do not test the limit, which is
  // noticed at the next line search call, and they never update the best point.
  TProgramUnitRec* main = MainProgramUnit();
  auto solve = [&] {
    main->SolverState.IterationCount = 1;
    if (ErrorNumber <= 0 && main->UnknownCount > 0) SolveForObjective();
    return SignedObjective();
  };
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i)
    main->Var(MinMaxSearch.Variables[i]).Value =
        std::clamp(MinMaxSearch.Point[i], MinMaxSearch.Lower[i], MinMaxSearch.Upper[i]);
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i) {
    Extended& value = main->Var(MinMaxSearch.Variables[i]).Value;
    const Extended x = value;
    const Extended xMinus = PerturbWithinBounds(i, x, -1e-4L);
    value = xMinus;
    const Extended fMinus = solve();
    main->SolverState.IterationCount = 1;
    const Extended xPlus = PerturbWithinBounds(i, x, 1e-4L);
    value = xPlus;
    const Extended fPlus = solve();
    // Divides by the distance really used, because a bound may have shortened one side. If both
    // sides coincide the slope is taken as 0.
    g[i] = xMinus == xPlus ? 0 : (fMinus - fPlus) / (xMinus - xPlus);
    // Put back so that the next variable is perturbed from the same point.
    value = x;
  }
}

}  // namespace

// Returns base + t, cut back to the bound that it would cross. From a point of 4 with direction 2
// and an upper bound of 10, a step of 6 would reach 16, so 3 is returned. The point must lie
// within its bounds; then only a variable with a nonzero direction can cross one, and the division
// is valid.
Extended ClipLineStep(Extended t, Extended base) {
  const Extended step = base + t;
  for (int32_t i = 0; i < MinMaxSearch.Count; ++i) {
    const Extended xi = MinMaxSearch.Direction[i];
    const Extended p = MinMaxSearch.Point[i];
    if (p + step * xi < MinMaxSearch.Lower[i]) return (MinMaxSearch.Lower[i] - p) / xi;
    if (p + step * xi > MinMaxSearch.Upper[i]) return (MinMaxSearch.Upper[i] - p) / xi;
  }
  return step;
}

Extended LineMinimize() {
  const int32_t n = MinMaxSearch.Count;
  Extended s = 0;
  for (int32_t i = 0; i < n; ++i) s += MinMaxSearch.Direction[i] * MinMaxSearch.Direction[i];
  // A zero direction has no line to search. Point and Direction stay as they are, and the result
  // is worse than the best.
  if (s == 0) return MinMaxBestValue + 1;
  TSearchPoints points;
  points.A.X = 0;
  // Makes the first trial move have length 1 whatever the length of the direction.
  points.B.X = 1 / std::sqrt(s);
  BracketMinimum(points);
  Extended t = points.Start.X;
  const Extended f = QuadraticSearch(points, t);
  for (int32_t i = 0; i < n; ++i) {
    // Direction now holds the step taken rather than a unit direction; VariableMetricSearch relies
    // on this in its update.
    MinMaxSearch.Direction[i] *= t;
    MinMaxSearch.Point[i] =
        std::clamp(MinMaxSearch.Point[i] + MinMaxSearch.Direction[i], MinMaxSearch.Lower[i], MinMaxSearch.Upper[i]);
  }
  return f;
}

void DirectSearch(int32_t n) {
  // Both are references to the shared state, so a change here is what ObjectiveAlongLine and
  // LineMinimize work with.
  TMinMaxVector& p = MinMaxSearch.Point;
  TMinMaxVector& xi = MinMaxSearch.Direction;
  CurrentValues(p);
  TMatrix columns{};
  ResetDirections(columns, n);
  xi = columns[n - 1];
  // Evaluates the start, so that a best value can exist before the line searches use it.
  ObjectiveAlongLine(0);
  int32_t iteration = 0;
  while (ErrorNumber <= 0 && !AbortRequested) {
    // The replaced directions can become nearly parallel, so the axes are restored after n + 1
    // iterations: with two variables, before the fourth.
    if (++iteration > n + 1) {
      iteration = 1;
      ResetDirections(columns, n);
    }
    const TMinMaxVector p0 = p;
    for (int32_t k = 1; k <= n && !SearchEnded(); ++k) {
      xi = columns[n - k];
      LineMinimize();
    }
    if (SearchEnded()) break;
    // The last direction is searched a second time, after the others have moved the point.
    xi = columns[n - 1];
    LineMinimize();
    if (SearchEnded()) break;
    TMinMaxVector d{};
    Extended sum = 0;
    for (int32_t i = 0; i < n; ++i) {
      d[i] = p[i] - p0[i];
      sum += d[i] * d[i];
    }
    // If the point did not move, 1 avoids a division by zero and the new direction is all zeros,
    // which LineMinimize skips.
    const Extended len = sum == 0 ? 1 : std::sqrt(sum);
    for (int32_t i = 0; i < n; ++i) d[i] /= len;
    // Drops the oldest direction and appends the overall move of this iteration.
    for (int32_t k = 0; k + 1 < n; ++k) columns[k] = columns[k + 1];
    columns[n - 1] = d;
    if (LineStepConverged(len)) {
      ObjectiveAtPoint(p);
      break;
    }
  }
  EvaluateBestPoint();
}

void VariableMetricSearch(int32_t n) {
  TMinMaxVector& p = MinMaxSearch.Point;
  TMinMaxVector& xi = MinMaxSearch.Direction;
  CurrentValues(p);
  Extended fp = ObjectiveAtPoint(p);
  TMinMaxVector g{}, dg{}, hdg{}, u{};
  ObjectiveGradient(g);
  TMatrix h{};
  ResetInverseHessian(h, n);
  int32_t iteration = 0;
  // With an identity matrix as the inverse Hessian the first direction is steepest descent.
  for (int32_t i = 0; i < n; ++i) xi[i] = -g[i];
  while (ErrorNumber < 1 && !AbortRequested) {
    ++iteration;
    const Extended f = LineMinimize();
    if (SearchEnded()) break;
    // Stops when the objective hardly changes: around 100, a change of about 1e-5 is enough. The
    // small constant lets the test succeed when both values are 0.
    if (2 * std::fabs(f - fp) <= 1e-7L * (std::fabs(f) + std::fabs(fp) + 1e-15L)) break;
    dg = g;
    ObjectiveGradient(g);
    // From here dg is the change of the gradient over the step, and hdg is that change multiplied
    // by the inverse Hessian.
    for (int32_t i = 0; i < n; ++i) dg[i] = g[i] - dg[i];
    for (int32_t i = 0; i < n; ++i) {
      hdg[i] = 0;
      for (int32_t j = 0; j < n; ++j) hdg[i] += h[i][j] * dg[j];
    }
    Extended fac = 0, fae = 0;
    for (int32_t i = 0; i < n; ++i) {
      fac += dg[i] * xi[i];
      fae += dg[i] * hdg[i];
    }
    // A product this small would make the reciprocal explode, so it is replaced. Moving the
    // iteration past n leads to the reset below if the objective fell.
    if (std::fabs(fac) < 1e-30L) {
      fac = 1e-6L;
      iteration = n + 1;
    }
    if (std::fabs(fae) < 1e-30L) {
      fae = 1e-6L;
      iteration = n + 1;
    }
    fac = 1 / fac;
    const Extended fad = 1 / fae;
    for (int32_t i = 0; i < n; ++i) u[i] = fac * xi[i] - fad * hdg[i];
    // The matrix is updated during the first n passes, or when the step brought no improvement.
    // Otherwise it returns to the identity and the count starts again, so that old curvature does
    // not build up.
    if (iteration <= n || fp <= f) {
      for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
          h[i][j] += fac * xi[i] * xi[j] - fad * hdg[i] * hdg[j] + fae * u[i] * u[j];
    } else {
      ResetInverseHessian(h, n);
      iteration = 0;
    }
    fp = f;
    // The update above needs the step still held in xi, so the new direction, minus the matrix
    // times the gradient, can be written only now.
    for (int32_t i = 0; i < n; ++i) {
      xi[i] = 0;
      for (int32_t j = 0; j < n; ++j) xi[i] -= h[i][j] * g[j];
    }
  }
  // Reached however the loop ends, so the model is left at the best point rather than at the last
  // gradient trial.
  EvaluateBestPoint();
}

}  // namespace ombrel

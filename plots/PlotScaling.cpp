/*
 * Turns a data range into rounded axis limits and a count of divisions. On a linear axis,
 * LinearLimits widens the range to multiples of a decade step, Divisions counts the parts,
 * TrimScale cuts away empty ones, and Divisions counts again on the trimmed range. A log axis goes
 * through LogScale to powers of ten with 5 divisions. The limits are overwritten in place, so the
 * data range is copied before each rounding.
 */
#include "plots/PlotScaling.h"

#include <cmath>

#include "core/NumericUtils.h"

namespace ombrel {
namespace {

bool Unusable(Extended range) {
  return !std::isfinite(range) || range >= UnsetValue || range == InfinityValue;
}

// The first n from 9 down to 3 that divides (max - min) / step, taken to at
// least 10, evenly; else 5.
int32_t Divisions(Extended min, Extended max, Extended step, bool widenEmpty) {
  Extended r = (max - min) / step;
  if (r == 0 && widenEmpty) r = 2 / step;
  // Zero must leave here, because multiplying it by 10 below would never reach 10. A range of 8
  // steps becomes 80, which 9 does not divide but 8 does.
  if (!std::isfinite(r) || r <= 0) return 5;
  while (r < 10) r *= 10;
  for (int32_t n = 9; n >= 3; --n) {
    if (std::fabs(static_cast<Extended>(RoundHalfEven(r / n)) * n - r) < 1e-6L) return n;
  }
  return 5;
}

// Raises min and lowers max by whole divisions while the data stay inside.
void TrimScale(Extended& min, Extended& max, int32_t& divisions, Extended dataMin, Extended dataMax, bool exact = false) {
  // The relative allowance lets data lying on a division line count as inside despite rounding
  // error.
  const Extended allowance = exact ? 0 : 1e-12L;
  for (bool moved = true; moved;) {
    moved = false;
    // More parts allow finer cuts. Data 0..12 arrive as 0..20 in 5 parts; with 10 parts the
    // maximum drops through 18, 16 and 14 to 12.
    if (divisions == 5) divisions = 10;
    int32_t a = divisions;
    const Extended b = min + (a - 1) * (max - min) / a;
    if (dataMax <= b + b * allowance) {
      max = b;
      divisions = a - 1 < 5 ? 2 * (a - 1) : a - 1;
      moved = true;
    }
    a = divisions;
    const Extended d = min + (max - min) / a;
    if (dataMin >= d - d * allowance) {
      min = d;
      divisions = a - 1 < 5 ? 2 * (a - 1) : a - 1;
      moved = true;
    }
  }
}

void LogScale(Extended& min, Extended& max, Extended dataMin, Extended dataMax, bool exact = false) {
  if (min <= 0) min = 1e-6L;
  Extended e = Log10Ext(min);
  Extended k = std::trunc(std::fabs(e) + 0.99L);
  min = RealPower(10, k * SignValue(e) - 1);
  Extended f = Log10Ext(max) + 1;
  k = std::trunc(std::fabs(f) + 0.99L);
  max = RealPower(10, k * SignValue(f));
  while (min > dataMin && min > (exact ? 0 : 1e-99L)) min /= 10;
  while (min < dataMin / 10 && min != 0) min *= 10;
  while (max > dataMax * 10) max /= 10;
  while (max < dataMax) max *= 10;
}

// Round limits on the step of the range's decade; p is that decade.
Extended LinearLimits(Extended& min, Extended& max, int32_t& p) {
  const Extended range = max - min, dataMin = min, dataMax = max;
  // Truncation goes towards zero, so below 1 the step can exceed the range: 0.03 gives a step of
  // 0.1, which is then halved to 0.05.
  p = static_cast<int32_t>(std::trunc(Log10Ext(range)));
  Extended step = IntPower(p, 10);
  if (step / 5 > range) step /= 5;
  else if (step / 2 > range) step /= 2;
  // Truncation raises a negative minimum, such as -3.5 to -3 with step 1; the loop then lowers it
  // to -4.
  min = std::trunc(min / step) * step;
  while (min > dataMin) min -= step;
  max = std::trunc((0.99L * step + max) / step) * step;
  while (max < dataMax) max += step;
  return step;
}

}  // namespace

void ProposeAxisScale(bool log, Extended& min, Extended& max, TNumberFormat& format, int32_t& digits,
                      int32_t& divisions, bool exact) {
  digits = 3;
  divisions = 5;
  if (std::fabs(min) >= UnsetValue) {
    ChooseNumberFormat(format, 4, min);
    digits = 4;
    return;
  }
  if (std::fabs(max - min) < 1e-6L) {
    ChooseNumberFormat(format, 4, min);
    digits = 4;
    return;
  }
  if (log) {
    // Data at or below zero are scaled as if they began at 1e-6.
    const Extended dataMin = min > 0 ? min : 1e-6L, dataMax = max;
    LogScale(min, max, dataMin, dataMax, exact);
    digits = 0;
    return;
  }
  if (Unusable(max - min)) return;
  const Extended dataMin = min, dataMax = max;
  int32_t p = 0;
  const Extended step = LinearLimits(min, max, p);
  divisions = Divisions(min, max, step, false);
  // Decimals follow the size of one division before trimming: 0.2 rounds to q = -1 and gives 2
  // digits, while 20 gives none.
  const int64_t q = RoundHalfEven(Log10Ext((max - min) / divisions));
  int64_t c = q > 0 ? -q : 1 - q;
  if (c < 0) c = 0;
  if (std::abs(p) < 5) digits = static_cast<int32_t>(c);
  TrimScale(min, max, divisions, dataMin, dataMax, exact);
  divisions = Divisions(min, max, step, false);
  // Trimming can leave the minimum between whole numbers, which a label without decimals would
  // misstate.
  if (digits == 0 && std::fabs(static_cast<Extended>(RoundHalfEven(min)) - min) > 0.01L) digits = 1;
}

void ChooseNiceScale(bool log, Extended& min, Extended& max, int32_t& divisions) {
  if (log) {
    divisions = 5;
    LogScale(min, max, min, max);
    return;
  }
  const Extended range = max - min;
  if (range <= 0 || Unusable(range)) {
    // Equal limits are spread so the axis has an extent: 0 becomes -1..1 and 50 becomes 45..55.
    if (range == 0) {
      if (std::fabs(min) <= 1e-15L) min -= 1, max += 1;
      else min *= 0.9L, max *= 1.1L;
    }
    divisions = Divisions(min, min, 1, true);
    return;
  }
  const Extended dataMin = min, dataMax = max;
  int32_t p = 0;
  const Extended step = LinearLimits(min, max, p);
  divisions = Divisions(min, max, step, true);
  TrimScale(min, max, divisions, dataMin, dataMax);
  divisions = Divisions(min, max, step, true);
}

}  // namespace ombrel

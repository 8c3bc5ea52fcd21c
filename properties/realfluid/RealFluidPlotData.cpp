// The property-plot lines of the real fluids: default isoline values, the
// saturation dome and one isoline at a time, every point a state solved in
// the user's units with the range checks off.
// Declared in properties/realfluid/RealFluid.h.
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/realfluid/RealFluid.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// Range checks are off while a call runs, and back on however it ends.
class TSkipRangeCheck {
 public:
  // The destructor sets the flag to 0 and not to its former value, so two of these must not
  // overlap on one fluid.
  explicit TSkipRangeCheck(TRealFluid& f) : f_(f) { f.SkipRangeCheck = 1; }
  ~TSkipRangeCheck() { f_.SkipRangeCheck = 0; }
  // A copy would turn the checks back on when it died, while the first guard was still in use.
  TSkipRangeCheck(const TSkipRangeCheck&) = delete;
  TSkipRangeCheck& operator=(const TSkipRangeCheck&) = delete;

 private:
  TRealFluid& f_;
};

Extended User(int32_t kind, Extended si) {
  ConvertFromSI(kind, si);
  return si;
}

// The axes of each diagram: x kind, y kind.
bool Axes(int32_t diagram, int32_t& xKind, int32_t& yKind) {
  // The kinds returned here also serve as indices into RealFluidStateValues when a point is
  // stored.
  switch (diagram) {
    case 1: xKind = pkEntropy, yKind = pkTemperature; return true;
    case 2: xKind = pkVolume, yKind = pkTemperature; return true;
    case 3: xKind = pkVolume, yKind = pkPressure; return true;
    case 4: xKind = pkEnthalpy, yKind = pkPressure; return true;
    case 6: xKind = pkEntropy, yKind = pkEnthalpy; return true;
    case 7: xKind = pkEnthalpy, yKind = pkTemperature; return true;
    default: return false;
  }
}

// Holds references to the caller's vectors and count, so points appear there at once, and the
// object must not outlive the call.
struct TPlot {
  TRealFluid& f;
  int32_t xKind, yKind;
  std::vector<Extended>& x;
  std::vector<Extended>& y;
  int32_t& n;

  // Solves the state of (kind1, value1), (kind2, value2) in user units; true on success.
  bool Solve(int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    PollUserBreak();
    // The old error is cleared first, so the result tells about this state alone.
    ClearError();
    // The wanted kind must differ from the inputs: u normally, h when u is itself given.
    const int32_t wanted = kind1 == pkIntEnergy || kind2 == pkIntEnergy ? pkEnthalpy : pkIntEnergy;
    RealFluidState(f, 2, wanted, kind1, kind2, value1, value2);
    return ErrorNumber <= 0;
  }
  // One point; a failed one only when `keepFailed`.
  void Point(int32_t kind1, Extended value1, int32_t kind2, Extended value2, bool keepFailed) {
    // A kept point that failed stores whatever the state entries hold, which keeps the number of
    // points of a line fixed.
    if (!Solve(kind1, value1, kind2, value2) && !keepFailed) return;
    if (static_cast<size_t>(n) >= x.size()) {
      x.resize(static_cast<size_t>(n) + 1);
      y.resize(static_cast<size_t>(n) + 1);
    }
    x[static_cast<size_t>(n)] = RealFluidStateValues[static_cast<size_t>(xKind)];
    y[static_cast<size_t>(n)] = RealFluidStateValues[static_cast<size_t>(yKind)];
    ++n;
  }
  // Entry `kind` of a state, or NaN when it cannot be solved.
  Extended Entry(int32_t kind, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
    // The solved state stays in RealFluidStateValues, and callers below read further entries from
    // it straight after this call.
    return Solve(kind1, value1, kind2, value2) ? RealFluidStateValues[static_cast<size_t>(kind)] : NAN;
  }
};

}  // namespace

// From 1.234 to 1.934 with k = 4 the raw step 0.175 rounds to 0.2 and the start to 1.2, giving
// 1.2, 1.4, 1.6 and 1.8. A span of 0.012 rounds to 0 at one and two decimals and gets the step
// 0.003 at three.
void RoundedPlotValues(TPlotValues& values, int32_t k, Extended first, Extended last) {
  int32_t d = 1;
  Extended scale = 10, step = 0;
  for (; d <= 4; ++d, scale *= 10) {
    step = static_cast<Extended>(RoundHalfEven(scale * (last - first) / k)) / scale;
    if (step != 0) break;
  }
  // Without a break the loop has moved scale on to 1e5. This returns it to four decimals; step is
  // then 0 and the values are all equal to the start.
  if (d > 4) scale /= 10;
  const Extended start = static_cast<Extended>(RoundHalfEven(scale * first)) / scale;
  for (int32_t i = 0; i < k && i < static_cast<int32_t>(values.size()); ++i)
    values[static_cast<size_t>(i)] = start + i * step;
}

void TRealFluid::PropPlotData(int32_t code, int32_t& k, TPlotValues& values, int32_t& n, std::vector<Extended>& xs,
                              std::vector<Extended>& ys) {
  // Tens choose the diagram and units the part: 0 and 5 give default isoline values, 1 and 2 the
  // liquid and vapour sides of the dome, 3, 4 and 6 one isoline. Code 31 is the liquid side on
  // pressure against volume.
  const int32_t diagram = code / 10, part = code % 10;
  if (diagram == 5) return;
  TUnitsFlag units(1);
  TSkipRangeCheck skip(*this);
  Quiet = 0;
  const Extended tpl = PlotTMin, tph = PlotTMax;
  const Extended ppl = AncillaryPsat(tpl, 0);
  // Both grids run from the lowest plot state at j = 0 to the critical point at j = 30, evenly in
  // temperature here and evenly in the logarithm of pressure below.
  auto tGrid = [&](Extended j) { return tpl + j / 30 * (T_c - tpl); };
  auto pGrid = [&](Extended j) { return std::exp(std::log(ppl) + j / 30 * (std::log(P_c) - std::log(ppl))); };
  const auto T = [](Extended si) { return User(qkTemperature, si); };
  const auto P = [](Extended si) { return User(qkPressure, si); };
  // Code 1 gives diagram 0, which has no axes, so it is answered before they are looked up.
  if (code == 1) {
    k = 4;
    values[0] = M;
    values[1] = T(T_c);
    values[2] = P(P_c);
    Extended v = User(qkVolume, v_c);
    if (MolarUnits(UnitSettings)) v *= M;
    values[3] = v;
    return;
  }
  int32_t xKind, yKind;
  if (!Axes(diagram, xKind, yKind)) return;
  xs.clear();
  ys.clear();
  n = 0;
  TPlot plot{*this, xKind, yKind, xs, ys, n};
  const int32_t kT = pkTemperature, kP = pkPressure, kX = pkQuality, kS = pkEntropy, kV = pkVolume, kH = pkEnthalpy;
  auto room = [&](size_t size) {
    xs.reserve(size);
    ys.reserve(size);
  };
  // For an isoline k is an input, the 1-based place of its value in user units; outside the array
  // the value is 0. For default values k is an output.
  const Extended value = k >= 1 && k <= static_cast<int32_t>(values.size()) ? values[static_cast<size_t>(k - 1)] : 0;
  switch (part) {
    case 0:
      if (diagram == 1 || diagram == 2 || diagram == 7) {
        k = 4;
        // Takes the middles of four equal temperature bands below T_c, 1/8, 3/8, 5/8 and 7/8 of
        // the way down, and returns their vapour pressures.
        for (int32_t i = 1; i <= 4; ++i) values[static_cast<size_t>(i - 1)] = P(AncillaryPsat(T_c - (i - 0.5L) / 4 * (T_c - tpl), 0));
      } else if (diagram == 3 || diagram == 4) {
        k = 4;
        // The incoming values are read as fractions of the logarithmic pressure span, 0 at P_c and
        // 1 at ppl, and are overwritten by the saturation temperatures there.
        for (size_t i = 0; i < 4; ++i)
          values[i] = T(AncillaryTsat(std::exp(std::log(P_c) - values[i] * (std::log(P_c) - std::log(ppl))), 0));
      } else {
        k = 6;
        // The six pressures fall evenly in the logarithm from 0.9 P_c to ppl or 10 kPa, whichever
        // is lower.
        const Extended lo = ppl < 10 ? ppl : 10, hi = 0.9L * P_c;
        for (int32_t i = 0; i < 6; ++i)
          values[static_cast<size_t>(i)] = P(std::exp(std::log(hi) + i / 5.0L * (std::log(lo) - std::log(hi))));
      }
      return;
    case 5:
      if (diagram == 1) {
        k = 6;
        const Extended vf = plot.Entry(kV, kT, T(tpl), kX, 0), vg = plot.Entry(kV, kT, T(tpl), kX, 1);
        // Five volumes split the two-phase width at the lowest temperature into six equal
        // logarithmic steps; the sixth value is the saturated vapour itself.
        for (int32_t j = 1; j <= 5; ++j)
          values[static_cast<size_t>(j - 1)] = std::exp(std::log(vf) + j / 6.0L * (std::log(vg) - std::log(vf)));
        values[5] = vg;
      } else if (diagram == 2 || diagram == 7) {
        k = 4;
        const Extended s1 = plot.Entry(kS, kP, P(P_c / 2), kX, 0.9L), s4 = plot.Entry(kS, kP, P(P_c / 2), kT, T(T_c));
        RoundedPlotValues(values, k, s1, s4);
      } else if (diagram == 3) {
        k = 4;
        const Extended s1 = plot.Entry(kS, kP, P(0.95L * P_c), kX, 1);
        const Extended vg = plot.Entry(kV, kP, P(ppl), kX, 1);
        const Extended s4 = plot.Entry(kS, kP, P(ppl), kV, 1.4L * vg);
        RoundedPlotValues(values, k, s1, s4);
      } else if (diagram == 4) {
        k = 5;
        Extended pi[6], si[6], hi[6];
        for (int32_t i = 1; i <= 5; ++i) {
          pi[i] = std::exp(std::log(P_c) + (i - 0.5L) / 5 * (std::log(ppl) - std::log(P_c)));
          si[i] = plot.Entry(kS, kP, P(pi[i]), kX, 1);
          // Reads the enthalpy of the state the line above has just solved, so nothing may be
          // solved between the two.
          hi[i] = RealFluidStateValues[3];
        }
        // When the saturated vapour has more enthalpy at the highest pressure than at the lowest,
        // the later entropies are solved again at enthalpies rising from hi[1], in fifths of the
        // difference.
        if (hi[1] > hi[5])
          for (int32_t i = 2; i <= 5; ++i)
            si[i] = plot.Entry(kS, kH, hi[1] + (hi[1] - hi[5]) * (i - 1) / 5, kP, P(pi[i]));
        RoundedPlotValues(values, k, si[1], si[5]);
      }
      xs.clear();
      ys.clear();
      return;
    case 1:
      if (diagram == 1 || diagram == 6) {
        room(35);
        const Extended tm = (tpl + T_c) / 2;
        Extended last = 0;
        for (int32_t i = 0; i < 30; ++i) {
          // Diagram 1 starts at the lowest plot temperature, diagram 6 halfway between it and T_c.
          last = diagram == 1 ? tGrid(i) : tm + (i + 1) / 35.0L * (T_c - tm);
          plot.Point(kT, T(last), kX, 0, false);
        }
        // Extra points at fractions of the remaining gap fill in the top of the dome, where the
        // even grid is too coarse.
        for (Extended f : {0.5L, 0.75L, 0.9L, 0.98L}) plot.Point(kT, T(last + f * (T_c - last)), kX, 0, false);
        plot.Point(kT, T(T_c - 1e-6L), kX, 0, false);
      } else if (diagram == 2 || diagram == 7) {
        room(36);
        for (int32_t j = 0; j < 30; ++j) plot.Point(kT, T(tGrid(j)), kX, 0, false);
        for (int32_t m = 31; m <= 36; ++m) {
          // r runs from -5/6 to 0, and its square crowds the points towards T_c: 25/36 of the last
          // gap at first, then 16/36, down to 0.
          const Extended r = (m - 36) / 6.0L;
          plot.Point(kT, T(T_c - r * r * (T_c - tGrid(29)) - 1e-6L), kX, 0, false);
        }
      } else {
        room(36);
        // Failed points are kept here, so the line has 30 + 6 = 36 points whatever happens.
        for (int32_t j = 0; j < 30; ++j) plot.Point(kP, P(pGrid(j)), kX, 0, true);
        for (int32_t m = 31; m <= 36; ++m)
          plot.Point(kP, P(P_c - 1e-6L - (36 - m) * (36 - m) * (P_c - pGrid(29)) / 16), kX, 0, true);
      }
      return;
    case 2:
      if (diagram == 1 || diagram == 6) {
        room(34);
        // The vapour side runs downwards from the critical point, so it carries on where the
        // liquid side ended.
        plot.Point(kT, T(T_c - 1e-6L), kX, 0, true);
        plot.Point(kT, T(tpl + 0.998L * (T_c - tpl)), kX, 1, true);
        plot.Point(kT, T(tpl + 0.99L * (T_c - tpl)), kX, 1, true);
        for (int32_t i = 4; i <= 34; ++i) plot.Point(kT, T(tpl + (33 - i) / 30.0L * (T_c - tpl)), kX, 1, true);
      } else if (diagram == 2 || diagram == 7) {
        room(36);
        for (int32_t i = 1; i <= 6; ++i)
          plot.Point(kT, T(T_c - (i - 1) / 6.0L * (T_c - tGrid(29)) - 1e-6L), kX, i == 1 ? 0 : 1, false);
        for (int32_t j = 29; j >= 0; --j) plot.Point(kT, T(tGrid(j)), kX, 1, false);
      } else {
        room(36);
        for (int32_t i = 1; i <= 6; ++i)
          plot.Point(kP, P(P_c - 1e-6L - (i - 1) * (i - 1) * (P_c - pGrid(29)) / 16), kX, i == 1 ? 0 : 1, true);
        for (int32_t j = 29; j >= 0; --j) plot.Point(kP, P(pGrid(j)), kX, 1, true);
      }
      return;
    case 3: {
      if (diagram == 1 || diagram == 6 || diagram == 7) {
        room(30);
        // The value stays in user units for the solver; the copy in kPa serves the comparison with
        // P_c.
        Extended pKPa = value;
        ConvertToSI(qkPressure, pKPa);
        // Below P_c the two saturation points draw the straight part across the dome, and 28 equal
        // entropy steps lead on to the highest plot temperature.
        if (pKPa <= P_c && diagram != 6) {
          plot.Point(kP, value, kX, 0, true);
          plot.Point(kP, value, kX, 1, true);
          // The entropy of the vapour point must be taken before the next Entry overwrites the
          // state.
          const Extended sg = RealFluidStateValues[5];
          const Extended top = plot.Entry(kS, kT, T(tph), kP, value);
          for (int32_t i = 3; i <= 30; ++i) plot.Point(kP, value, kS, sg + (i - 2) / 28.0L * (top - sg), false);
        } else {
          Extended end;
          if (diagram == 6 && pKPa <= P_c) {
            // On enthalpy against entropy a line below P_c stops inside the dome, at quality 0.4.
            end = plot.Entry(kS, kP, value, kX, 0.4L);
          } else {
            Extended ts = tph - 0.05L * (tph - tpl);
            // With tpl = 200, tph = 500 and T_c = 400, ts starts at 485, lies above T_c and
            // becomes 400 - 0.35 * 200 = 330, where a saturated liquid exists.
            if (ts > T_c) ts = T_c - 0.35L * (T_c - tpl);
            end = plot.Entry(kS, kT, T(ts), kX, 0);
          }
          if (std::isnan(end)) return;
          const Extended top = plot.Entry(kS, kT, T(tph), kP, value);
          // Runs from the hot end down, and the factor 1.001 carries the last point slightly past
          // the end entropy.
          for (int32_t i = 0; i < 30; ++i) plot.Point(kP, value, kS, top + i / 29.0L * (end - top) * 1.001L, false);
        }
      } else if (diagram == 2) {
        room(30);
        Extended pKPa = value;
        ConvertToSI(qkPressure, pKPa);
        if (pKPa <= P_c) {
          plot.Point(kP, value, kX, 0, true);
          plot.Point(kP, value, kX, 1, true);
          // As with the entropy above, this volume belongs to the vapour point just solved and is
          // read before the next solve.
          const Extended vg = RealFluidStateValues[6];
          const Extended top = plot.Entry(kV, kT, T(tph), kP, value);
          for (int32_t i = 3; i <= 30; ++i) plot.Point(kP, value, kV, vg + (i - 2) / 28.0L * (top - vg), true);
        } else {
          const Extended end = plot.Entry(kV, kT, T(T_c - 0.05L * (T_c - tpl)), kX, 0);
          const Extended top = plot.Entry(kV, kT, T(tph), kP, value);
          for (int32_t i = 0; i < 30; ++i) plot.Point(kP, value, kV, top + i / 29.0L * (end - top) * 1.001L, false);
        }
      } else {
        Extended tK = value;
        ConvertToSI(qkTemperature, tK);
        const Extended ptop = 10 * P_c < P_max ? 10 * P_c : P_max;
        const bool ph = diagram == 4;
        if (ph) {
          // A temperature outside the range ends the call before a point is made, with the error
          // left set and the line empty.
          ClearError();
          CheckRealFluidRange(*this, pkTemperature, tK);
          if (ErrorNumber > 0) return;
        }
        if (tK <= T_c) {
          room(46);
          const Extended pb = plot.Entry(kP, kT, value, kX, 0);
          Extended pbK = pb;
          ConvertToSI(qkPressure, pbK);
          Extended pd = pbK;
          // The dew pressure is solved for the pressure-volume diagram. For pressure-enthalpy it
          // equals the bubble pressure unless the fluid keeps the two apart.
          if (!ph) {
            pd = plot.Entry(kP, kT, value, kX, 1);
            ConvertToSI(qkPressure, pd);
          } else if (SeparateBubbleDew) {
            pd = AncillaryPsat(tK, 1);
          }
          // The last of the 16 steps stops at 15/16 of the way to saturation, because pressure and
          // temperature do not fix a state on the saturation line; the quality points that follow
          // do.
          for (int32_t i = 1; i <= 16; ++i)
            plot.Point(kT, value, kP, P(std::exp(std::log(ptop) + (i - 1) / 16.0L * (std::log(pbK) - std::log(ptop)))), !ph);
          plot.Point(kT, value, kX, 0, true);
          plot.Point(kT, value, kX, 1, true);
          // Fills the line up to 46 points: 16 liquid, 2 saturated, 1 near the dew point and 27
          // vapour. On pressure-enthalpy failed liquid points are dropped, so with n = 14 instead
          // of 18 m rises from 27 to 31.
          const int32_t m = ph ? 46 - (n + 1) : 46 - 19;
          const Extended lnD = std::log(pd), span = std::log(ppl) - lnD;
          // A point at 0.3 of the first step below the dew pressure sharpens the corner where the
          // line leaves the dome.
          plot.Point(kT, value, kP, P(std::exp(lnD + 0.3L / m * span)), true);
          for (int32_t j = 1; j <= m; ++j) plot.Point(kT, value, kP, P(std::exp(lnD + j / static_cast<Extended>(m) * span)), true);
        } else if (!ph) {
          room(46);
          const Extended va = plot.Entry(kV, kP, P(P_c - 10), kX, 1), vb = plot.Entry(kV, kP, P(ppl), kX, 1);
          // Above T_c the points are set by volume, evenly in its logarithm, from the saturated
          // vapour near P_c to that at ppl.
          for (int32_t i = 0; i <= 45; ++i)
            plot.Point(kT, value, kV, std::exp(std::log(vb) + (45 - i) / 45.0L * (std::log(va) - std::log(vb))), false);
        } else {
          room(48);
          for (int32_t i = 1; i <= 48; ++i)
            plot.Point(kT, value, kP, P(std::exp(std::log(ptop) + i / 48.0L * (std::log(ppl) - std::log(ptop)))), false);
        }
      }
      return;
    }
    case 4: {
      room(31);
      if (diagram == 1 || diagram == 2) {
        // Here the value is a quality. Temperatures start at the top of the plot, and those
        // without a solvable saturated state drop out because failed points are not kept.
        for (int32_t i = 0; i <= 30; ++i) plot.Point(kT, T(tph + i / 30.0L * (tpl - tph)), kX, value, false);
      } else {
        const Extended hi = diagram == 3 || diagram == 4 ? ppl + 0.9L * (P_c - ppl) : 0.9L * P_c;
        for (int32_t i = 0; i <= 30; ++i)
          plot.Point(kP, P(std::exp(std::log(hi) + i / 30.0L * (std::log(ppl) - std::log(hi)))), kX, value, false);
      }
      return;
    }
    case 6: {
      if (diagram == 1) {
        room(36);
        const Extended tg = plot.Entry(kT, kV, value, kX, 1);
        // A number means the constant-volume line meets the saturated vapour at tg: 17 points
        // above it, the crossing itself and 18 below make 36. NaN means no crossing was found, and
        // 36 even steps cover the whole temperature range.
        if (!std::isnan(tg)) {
          Extended tgK = tg;
          ConvertToSI(qkTemperature, tgK);
          for (int32_t i = 1; i <= 17; ++i) plot.Point(kV, value, kT, T(tph + (i - 1) / 17.0L * (tgK - tph)), false);
          plot.Point(kV, value, kX, 1, false);
          for (int32_t j = 1; j <= 18; ++j) plot.Point(kV, value, kT, T(tgK + j / 18.0L * (tpl - tgK)), false);
        } else {
          for (int32_t j = 1; j <= 36; ++j) plot.Point(kV, value, kT, T(tph + j / 36.0L * (tpl - tph)), false);
        }
      } else if (diagram != 6) {
        room(32);
        for (int32_t i = 0; i <= 30; ++i) {
          const Extended p = std::exp(std::log(4 * P_c) + i / 30.0L * (std::log(ppl) - std::log(4 * P_c)));
          // The state is solved once to test its temperature against the plot limit and again by
          // Point, which stores it. The limit is in K, so the solved temperature is converted back
          // first.
          if (!plot.Solve(kS, value, kP, P(p))) continue;
          Extended t = RealFluidStateValues[1];
          ConvertToSI(qkTemperature, t);
          if (t > tph) continue;
          plot.Point(kS, value, kP, P(p), false);
        }
      }
      return;
    }
    default: return;
  }
}

}  // namespace ombrel

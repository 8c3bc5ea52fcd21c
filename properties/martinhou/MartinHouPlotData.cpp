// The property-plot lines of the Martin-Hou fluids: default isoline values and
// the points of the saturation lines, isobars, isotherms, quality lines,
// isochores and isentropes of the T-s, T-v, P-v, P-h and h-s diagrams. Every
// point is one state of MartinHouState in the user's units.
// Members of TMartinHouFluid (properties/martinhou/MartinHouSubstance.h).
#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/UnavailableSubstance.h"
#include "properties/martinhou/MartinHouEquation.h"
#include "properties/martinhou/MartinHouState.h"
#include "properties/martinhou/MartinHouSubstance.h"

namespace ombrel {

namespace {

// Eval looks for this number after PollUserBreak; the retry loops and the search of code 42 stop
// on it.
constexpr int32_t kErrUserBreak = 58;
// A saturation point that still fails this many steps lower is left out.
constexpr int32_t kMaxPointRetries = 200;

// Reads the state evaluated last, so a value needed later must be copied before the next Eval.
Extended Entry(int32_t kind) { return MartinHouLastState[static_cast<size_t>(kind)]; }

// The property to ask StateOf for: the first in the list that is not itself given. Temperature
// with pressure gives enthalpy, pressure with enthalpy gives internal energy.
int32_t OutsideKind(int32_t k1, int32_t k2) {
  for (const int32_t k : {pkEnthalpy, pkIntEnergy, pkEntropy, pkTemperature, pkPressure})
    if (k != k1 && k != k2) return k;
  return pkVolume;
}

}  // namespace

// The tens of `code` choose the diagram, the units the job: 0 and 5 fill `values` with isoline
// values, 1 and 2 trace saturated liquid and vapour, 3, 4 and 6 trace one isoline. On entry
// `index` is the 1-based isoline to draw, and the value jobs return their number of values in it.
// Limits are held in the record's English units and converted for each state; `values`, `x` and
// `y` are in the user's units.
void TMartinHouFluid::PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count,
                                   std::vector<Extended>& x, std::vector<Extended>& y) {
  TUnitsFlag flag(1);
  if (!MakeCurrent(slPropPlotData)) return;
  const auto& rec = Coefficients->Slot;
  const Extended tc = rec[mhTc], pc = rec[mhPc], vc = rec[mhVc], r = rec[mhR];
  const Extended mm = MolMass;
  auto UT = [mm](Extended tR) {
    ConvertFromEnglish(qkTemperature, tR, mm);
    return tR;
  };
  auto UP = [mm](Extended p) {
    ConvertFromEnglish(qkPressure, p, mm);
    return p;
  };
  auto ET = [mm](Extended t) {
    ConvertToEnglish(qkTemperature, t, mm);
    return t;
  };
  Extended vcU = vc;
  ConvertFromEnglish(qkVolume, vcU, mm);
  // A plot limit within 1 of -999 counts as not set. The default is then 0.65 tc but at most 420:
  // tc = 600 gives 390, tc = 700 gives 420.
  const Extended tLow = std::fabs(PlotTLow + 999) > 1 ? PlotTLow : std::min<Extended>(420, 0.65L * tc);
  const Extended pLow = PlotPLow > 0 ? PlotPLow : std::min<Extended>(MartinHouPsat(tLow), 14.7L);
  const Extended pcU = UP(pc), tcU = UT(tc), pLowU = UP(pLow);
  const Extended pHiU = PMax > 0 ? UP(PMax) : UP(2.5L * pc);
  // L steps evenly in temperature, G evenly in the logarithm of pressure, both from the low limit
  // at i = 0 to the critical point at i = 32. With pLow = 10 and pc = 640, G(16) is 80.
  auto L = [&](Extended i) { return tLow + i / 32 * (tc - tLow); };
  auto G = [&](Extended i) { return pLow * std::pow(pc / pLow, i / 32); };
  const Extended blendShift = IsBlend ? 1 : 0;

  const int32_t diagram = code / 10;
  const int32_t xq = diagram == 1 || diagram == 6 ? pkEntropy : diagram == 4 ? pkEnthalpy : pkVolume;
  const int32_t yq = diagram <= 2 ? pkTemperature : diagram == 6 ? pkEnthalpy : pkPressure;

  // One state in the user's units; false when it failed (or the user broke off).
  auto Eval = [&](int32_t k1, Extended v1, int32_t k2, Extended v2, int32_t wanted = 0) {
    // Cleared before each state, so that one failed point does not spoil the next. After a user
    // break StateOf is not called and Entry still shows the earlier state.
    ClearError();
    PollUserBreak();
    if (ErrorNumber == kErrUserBreak) return false;
    StateOf(0, 2, wanted ? wanted : OutsideKind(k1, k2), k1, v1, k2, v2);
    return ErrorNumber <= 0;
  };
  // Critical data only; this returns before the point vectors are cleared and leaves `count` as it
  // was. The last value is the dimensionless pc vc / (R Tc).
  if (code == 1) {
    values[0] = mm;
    values[1] = tcU;
    values[2] = pcU;
    values[3] = pc * vc / (r * tc);
    index = 4;
    return;
  }
  x.clear();
  y.clear();
  auto Store = [&](Extended xv, Extended yv) {
    x.push_back(xv);
    y.push_back(yv);
  };
  auto StoreState = [&]() { Store(Entry(xq), Entry(yq)); };
  // With `keepFailed` a failed state is stored too, as it stands in MartinHouLastState, so the
  // line keeps its number of points; otherwise the point is dropped. A user break stores nothing.
  auto Point = [&](int32_t k1, Extended v1, int32_t k2, Extended v2, bool keepFailed) {
    if (Eval(k1, v1, k2, v2) || (keepFailed && ErrorNumber != kErrUserBreak)) StoreState();
  };
  // A saturation point, tried lower by one temperature unit (five pressure
  // units) while it fails: a bounded number of times, never below zero.
  auto PointAtTX = [&](Extended quality, Extended tR, bool store = true) {
    // The steps are taken in the user's unit, but the lower bound is tested on the absolute
    // temperature, since a Celsius value may rightly be negative. With `store` false the call only
    // leaves the state for Entry to read.
    Extended t = UT(tR);
    for (int32_t tries = 0; tries < kMaxPointRetries && ET(t) > 0; ++tries, t -= 1) {
      if (Eval(pkTemperature, t, pkQuality, quality, pkEnthalpy)) {
        if (store) StoreState();
        return true;
      }
      if (ErrorNumber == kErrUserBreak) break;
    }
    return false;
  };
  auto PointAtPX = [&](Extended quality, Extended pPsia, bool store = true) {
    Extended p = UP(pPsia);
    for (int32_t tries = 0; tries < kMaxPointRetries && p > 0; ++tries, p -= 5) {
      if (Eval(pkPressure, p, pkQuality, quality, xq == pkEnthalpy ? pkEntropy : xq)) {
        if (store) Store(Entry(xq), Entry(pkPressure));
        return true;
      }
      if (ErrorNumber == kErrUserBreak) break;
    }
    return false;
  };
  // n values from s1 in equal rounded steps, the last one step short of sn. From 0.52 to 0.93 with
  // n = 4 the step 0.1075 becomes 0.1, giving 0.5, 0.6, 0.7, 0.8. A step that rounds to 0 is taken
  // to two decimals, or all values would coincide.
  auto Spread = [&](Extended s1, Extended sn, int32_t n) {
    values[0] = RoundToDecimals(s1, 1);
    Extended step = RoundToDecimals((sn - values[0]) / n, 1);
    if (step == 0) step = RoundToDecimals((sn - values[0]) / n, 2);
    for (int32_t k = 1; k < n; ++k) values[static_cast<size_t>(k)] = values[static_cast<size_t>(k - 1)] + step;
    index = n;
  };
  // Taken before the switch, whose value jobs overwrite `index` and `values`.
  const Extended iso = index >= 1 && index <= 10 ? values[static_cast<size_t>(index - 1)] : 0;

  switch (code) {
    case 10:
    case 20:
      for (int32_t k = 1; k <= 4; ++k) values[static_cast<size_t>(k - 1)] = UP(MartinHouPsat(tc - (tc - tLow) * k / 4));
      index = 4;
      break;
    case 30:
    case 40:
      for (size_t k = 0; k < 4; ++k) {
        // On entry the four values are fractions of the logarithmic way from pc down to pLow, and
        // each is replaced by its saturation temperature. A fraction of 0 gives pc, where tc is
        // taken without calling MartinHouTsat.
        const Extended p = std::exp(std::log(pc) - (std::log(pc) - std::log(pLow)) * values[k]);
        values[k] = std::fabs(p - pc) < 1 ? tcU : UT(MartinHouTsat(p));
      }
      index = 4;
      break;
    case 60: {
      const Extended first = 0.9L * pc, last = std::min<Extended>(1, MartinHouPsat(tLow));
      for (int32_t k = 1; k <= 6; ++k)
        values[static_cast<size_t>(k - 1)] =
            UP(std::exp(std::log(first) + (std::log(last) - std::log(first)) * (k - 1) / 5));
      index = 6;
      break;
    }
    case 15: {
      Quiet = 0;
      Eval(pkTemperature, UT(tLow), pkQuality, 0.01L, pkEntropy);
      const Extended va = Entry(pkVolume);
      Eval(pkTemperature, UT(tLow), pkQuality, 1, pkEntropy);
      const Extended vb = Entry(pkVolume);
      // Spaced in the logarithm of volume between quality 0.01 and saturated vapour at tLow. If
      // the two logarithms are 0 and 6, the six values have logarithms 1, 2.67, 3.5, 4.33, 5.17
      // and 6.
      const Extended a1 = (5 * std::log(va) + std::log(vb)) / 6;
      values[0] = std::exp(a1);
      for (int32_t k = 2; k <= 5; ++k) values[static_cast<size_t>(k - 1)] = std::exp(a1 + (std::log(vb) - a1) * k / 6);
      values[5] = vb;
      index = 6;
      break;
    }
    case 25: {
      const Extended p = UP(0.5L * pc);
      Eval(pkPressure, p, pkQuality, 0.9L, pkEntropy);
      const Extended s1 = Entry(pkEntropy);
      Eval(pkTemperature, tcU, pkPressure, p, pkEntropy);
      Spread(s1, Entry(pkEntropy), 4);
      break;
    }
    case 35: {
      Eval(pkPressure, UP(0.9L * pc), pkQuality, 1, pkEntropy);
      const Extended s1 = Entry(pkEntropy);
      Eval(pkPressure, pLowU, pkQuality, 1, pkEntropy);
      // The volume argument is read from the saturated vapour state just found, before this call
      // replaces it; the upper entropy is thus that of slightly superheated vapour.
      Eval(pkPressure, pLowU, pkVolume, 1.2L * Entry(pkVolume), pkEntropy);
      Spread(s1, Entry(pkEntropy), 4);
      break;
    }
    case 45: {
      Extended pk[6], h1 = 0, h5 = 0;
      for (int32_t k = 1; k <= 5; ++k) {
        // The middles of five equal logarithmic parts: 0.1, 0.3, 0.5, 0.7 and 0.9 of the way from
        // pc to pLow.
        pk[k] = UP(std::exp(std::log(pc) + (std::log(pLow) - std::log(pc)) * (k - 0.5L) / 5));
        Eval(pkPressure, pk[k], pkQuality, 1, pkEntropy);
        values[static_cast<size_t>(k - 1)] = Entry(pkEntropy);
        if (k == 1) h1 = Entry(pkEnthalpy);
        if (k == 5) h5 = Entry(pkEnthalpy);
      }
      // When the vapour at the lowest pressure has less enthalpy than at the highest, the
      // entropies are taken at enthalpies above h1 instead. With h1 = 100 and h5 = 80 the fifth is
      // taken at 116.
      if (h5 < h1) {
        for (int32_t k = 2; k <= 5; ++k) {
          Eval(pkPressure, pk[k], pkEnthalpy, h1 + (h1 - h5) * (k - 1) / 5, pkEntropy);
          values[static_cast<size_t>(k - 1)] = Entry(pkEntropy);
        }
      }
      // Spread takes copies of its limits, so it may overwrite `values`; of the five entropies
      // only the first and last matter here.
      Spread(values[0], values[4], 5);
      break;
    }
    case 11:
    case 61: {
      const Extended tm = (tLow + tc) / 2;
      // The h-s line covers only the upper half of the range. Its last n reaches 32/35 of that
      // half, about 0.957 of the whole, just below the next point at 0.96.
      for (int32_t n = 1; n <= 32; ++n) PointAtTX(0, code == 11 ? L(n - 1) : tm + n / 35.0L * (tc - tm));
      PointAtTX(0, tLow + 0.96L * (tc - tLow));
      PointAtTX(0, tLow + 0.98L * (tc - tLow));
      PointAtTX(0, tc - 0.001L - blendShift);
      break;
    }
    case 12:
    case 62: {
      const Extended top = tc - 0.0001L - blendShift;
      PointAtTX(0, top);
      if (code == 12) {
        // Read back from the state rather than taken from `top`, because the retries may have
        // settled on a lower temperature. The two extra points lie a quarter and half of the way
        // down to the vapour at L(31), which the loop below then stores.
        const Extended t1 = ET(Entry(pkTemperature));
        PointAtTX(1, L(31), false);
        const Extended t2 = ET(Entry(pkTemperature));
        for (int32_t j = 1; j <= 2; ++j) PointAtTX(1, t1 + (t2 - t1) * j / 4);
      } else {
        PointAtTX(1, top);
        PointAtTX(1, top - 0.001L);
      }
      for (int32_t k = 1; k <= 32; ++k) PointAtTX(1, L(32 - k));
      break;
    }
    case 21:
      for (int32_t n = 1; n <= 32; ++n) PointAtTX(0, L(n - 1));
      PointAtTX(0, 0.99L * tc);
      // The critical point comes from the record, not from a state, so that this line ends exactly
      // where code 22 begins.
      Store(vcU, tcU);
      break;
    case 22:
      Store(vcU, tcU);
      if (PointAtTX(1, L(31), false)) {
        const Extended vg = Entry(pkVolume);
        if (Eval(pkVolume, (vg + vcU) / 2, pkQuality, 1)) Store(Entry(pkVolume), std::min(Entry(pkTemperature), tcU));
      }
      for (int32_t k = 1; k <= 32; ++k) PointAtTX(1, L(32 - k));
      break;
    case 31:
    case 41:
      for (int32_t n = 1; n <= 32; ++n) PointAtPX(0, G(n - 1));
      PointAtPX(0, 0.985L * pc);
      if (code == 31) {
        Store(vcU, pcU);
      } else if (PointAtPX(1, 0.995L * pc)) {
        // Code 42 starts its vapour line at this enthalpy, so code 41 must run first and the
        // caller must hand the same `values` on.
        values[9] = Entry(pkEnthalpy);
      }
      break;
    case 32:
    case 42: {
      const Extended x1 = code == 32 ? vcU : values[9];
      Store(x1, pcU);
      if (Eval(pkPressure, UP(G(31)), pkQuality, 1)) {
        const Extended x2 = Entry(xq), p2 = Entry(pkPressure);
        for (int32_t j = 1; j <= 2; ++j) {
          // Two points bridge the gap from the critical end to G(31), at thirds of the way: from
          // 10 to 4 they aim at 8 and 6. A volume can be given directly with the quality; an
          // enthalpy is approached by stepping the pressure down.
          const Extended aim = x1 - (x1 - x2) * j / 3;
          if (code == 32) {
            if (Eval(pkVolume, aim, pkQuality, 1)) Store(Entry(pkVolume), std::min(Entry(pkPressure), pcU));
            continue;
          }
          // Down from the critical pressure in tenths of the way to P2.
          Extended p = 0.9999L * pcU;
          bool found = false;
          // Ends at the first vapour state whose enthalpy exceeds the aim, or once p has passed
          // p2, after ten passes at most. `found` tells of the last pass only, so the state stored
          // is the one Entry holds.
          do {
            p -= 0.1L * (pcU - p2);
            found = Eval(pkPressure, p, pkQuality, 1);
          } while (!(found && Entry(pkEnthalpy) > aim) && p > p2 && ErrorNumber != kErrUserBreak);
          if (found) Store(Entry(pkEnthalpy), Entry(pkPressure));
        }
      }
      for (int32_t k = 1; k <= 32; ++k) PointAtPX(1, G(32 - k));
      break;
    }
    case 13:
    case 63: {
      const Extended p = iso;
      if (code == 13 && p <= pcU) {
        Point(pkPressure, p, pkQuality, 0, true);
        Point(pkPressure, p, pkQuality, 1, true);
        const Extended sg = Entry(pkEntropy);
        // Isobars up to the critical pressure share one right-hand end: the entropy of a hot state
        // at 0.9 pc or of saturated vapour at tLow, whichever is larger. The 30 points after the
        // vapour point reach it exactly.
        Eval(pkPressure, UP(0.9L * pc), pkTemperature, UT(tc + 0.3L * (tc - tLow)));
        Extended sHi = Entry(pkEntropy);
        if (Eval(pkTemperature, UT(tLow), pkQuality, 1)) sHi = std::max(sHi, Entry(pkEntropy));
        for (int32_t k = 3; k <= 32; ++k) Point(pkPressure, p, pkEntropy, sg + (k - 2) * (sHi - sg) / 30, true);
        break;
      }
      // The remaining isobars run from the high entropy sb down towards sa, which is near-critical
      // vapour or, on an h-s isobar up to pc, the mixture of quality 0.4. The last point stops
      // 1/32 short: sb = 0.52 and sa = 0.2 end at 0.21.
      Extended q = 1, sa;
      if (code == 13 || p > pcU) {
        PointAtTX(1, tc - 0.0001L, false);
        sa = Entry(pkEntropy);
      } else {
        q = 0.4L;
        Eval(pkPressure, p, pkQuality, q);
        sa = Entry(pkEntropy);
      }
      PointAtTX(q, tLow, false);
      Extended sb = Entry(pkEntropy);
      if (Eval(pkPressure, p, pkTemperature, UT(tc + 0.25L * (tc - tLow)))) sb = std::max(sb, Entry(pkEntropy));
      for (int32_t k = 1; k <= 32; ++k) Point(pkPressure, p, pkEntropy, sb + (k - 1) * (sa - sb) / 32, false);
      break;
    }
    case 23: {
      const Extended p = iso;
      const Extended tHi = tc + 0.25L * (tc - tLow);
      if (p <= pcU) {
        Point(pkPressure, p, pkQuality, 0, true);
        Point(pkPressure, p, pkQuality, 1, true);
        const Extended tg = Entry(pkTemperature), tHiU = UT(tHi);
        for (int32_t k = 3; k <= 32; ++k) Point(pkPressure, p, pkTemperature, tg + (k - 2) * (tHiU - tg) / 30, true);
      } else {
        // Above the critical pressure there is no saturation point to start from; the line runs
        // from tHi + 5 down to tc + 5.
        for (int32_t k = 1; k <= 32; ++k)
          Point(pkPressure, p, pkTemperature, UT(tc + 5 + (tHi - tc) * (32 - k) / 31), false);
      }
      break;
    }
    case 33:
    case 43: {
      const Extended t = iso;
      if (ET(t) <= tc) {
        Eval(pkTemperature, t, pkQuality, 0);
        Extended ps = Entry(pkPressure);
        // The liquid branch falls from the high limit and stops one sixteenth short of ps in the
        // logarithm; the quality 0 point closes it.
        for (int32_t k = 1; k <= 16; ++k)
          Point(pkTemperature, t, pkPressure, std::exp(std::log(pHiU) + (std::log(ps) - std::log(pHiU)) * (k - 1) / 16),
                true);
        Point(pkTemperature, t, pkQuality, 0, true);
        Point(pkTemperature, t, pkQuality, 1, true);
        // The vapour branch of a blend has to start at the dew pressure, which differs from the
        // bubble pressure read above.
        if (IsBlend) ps = Entry(pkPressure);
        for (int32_t k = 19; k <= 40; ++k) {
          // The first vapour point sits very close to saturation, at 0.3 of a normal step; k = 40
          // gives w = 1, the low pressure limit.
          const Extended w = k == 19 ? 0.3L / 21 : (k - 19) / 21.0L;
          Point(pkTemperature, t, pkPressure, std::exp(std::log(ps) + (std::log(pLowU) - std::log(ps)) * w), true);
        }
      } else {
        PointAtPX(1, pc - 1, false);
        const Extended xc = Entry(xq);
        PointAtPX(1, pLow, false);
        const Extended xLow = Entry(xq);
        for (int32_t k = 1; k <= 40; ++k) {
          // Above tc the P-h isotherm steps in pressure, from pLow (pc/pLow)^1.2 down to pLow; the
          // P-v isotherm steps in volume between the near-critical vapour and the vapour at pLow.
          if (code == 43)
            Point(pkTemperature, t, pkPressure, UP(pLow * std::pow(pc / pLow, 1.2L * (40 - k) / 39)), false);
          else
            Point(pkTemperature, t, pkVolume,
                  std::exp(std::log(xLow) + (std::log(xc) - std::log(xLow)) * (40 - k) / 39), false);
        }
      }
      break;
    }
    case 14:
    case 24:
      for (int32_t k = 0; k <= 32; ++k)
        Point(pkTemperature, UT(0.95L * tc + k / 32.0L * (tLow - 0.95L * tc)), pkQuality, iso, false);
      break;
    case 34:
    case 44: {
      const Extended top = pLow + 0.9L * (pc - pLow);
      for (int32_t k = 0; k <= 41; ++k)
        Point(pkPressure, UP(std::exp(std::log(top) + (std::log(pLow) - std::log(top)) * k / 41)), pkQuality, iso,
              false);
      break;
    }
    case 64: {
      const Extended top = 0.9L * pc, pb = std::min<Extended>(1, MartinHouPsat(tLow));
      for (int32_t k = 0; k <= 32; ++k)
        Point(pkPressure, UP(std::exp(std::log(top) + (std::log(pb) - std::log(top)) * k / 32)), pkQuality, iso, false);
      break;
    }
    case 16: {
      Quiet = 0;
      const Extended v = iso;
      const Extended tTop = std::fabs(PlotTHigh + 999) > 1 ? PlotTHigh : 1.25L * tc;
      Extended tv;
      // If v is a saturated vapour volume, its temperature tv splits the line: 16 points from the
      // top down to tv, then 16 below it. The second loop starts one step under tv, so the corner
      // is not stored twice. Otherwise that loop alone covers the range from 1.25 tc to tLow.
      if (Eval(pkQuality, 1, pkVolume, v)) {
        tv = ET(Entry(pkTemperature));
        for (int32_t k = 1; k <= 16; ++k)
          Point(pkTemperature, UT(tTop + (tv - tTop) * (k - 1) / 15), pkVolume, v, false);
      } else {
        tv = 1.25L * tc;
      }
      for (int32_t k = 1; k <= 16; ++k) Point(pkTemperature, UT(tv + (tLow - tv) * k / 16), pkVolume, v, false);
      break;
    }
    case 26:
    case 36:
    case 46:
      // Both limits are already in the user's units, so the pressures need no conversion.
      for (int32_t k = 0; k <= 41; ++k)
        Point(pkPressure, std::exp(std::log(pHiU) + (std::log(pLowU) - std::log(pHiU)) * k / 41), pkEntropy, iso,
              false);
      break;
    default:
      break;
  }
  count = static_cast<int32_t>(x.size());
  // Eval clears the error at each state, so what stands here comes from the last one. A negative
  // number counts as success in Eval and is dropped; a positive one is left for the caller.
  if (ErrorNumber < 0) {
    ClearError();
    ErrorHelpContext = 0;
  }
}

}  // namespace ombrel

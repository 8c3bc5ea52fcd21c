// The property-plot lines of water: the saturation dome, the default isoline
// values and the isolines of the T-s, T-v, P-v, P-h and h-s diagrams. Every
// point is one state solve in the user's units, read from the state cache.
// Members of TSteamSubstance (properties/steam/SteamSubstance.h).
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/steam/SteamCore.h"
#include "properties/steam/SteamState.h"
#include "properties/steam/SteamSubstance.h"

namespace ombrel {

namespace {

// Turns a numeric code into plot data: default isoline values, one branch of the saturation dome,
// or one isoline. PropPlotData picks the input pairs and passes them through PlotPoint and
// PlotState to the state solver, which leaves its results in SteamStateCache. Both coordinates
// must be taken from there before another solve overwrites them. ErrorNumber is shared too: a
// failure drops an isoline point, and a user break suppresses further points for as long as its
// number stands.
constexpr int32_t kErrUserBreak = 58;

// Just above the 273.15 K at which the core changes to ice, so dome branches ending here stay on
// the liquid side.
constexpr Extended kTtp = 273.16L;
// Equals the solvers' kSearchTCrit and lies below kSteamCoreTCrit, 647.1421, so saturation states
// can be requested at this temperature itself.
constexpr Extended kTc = 647.134L;
// The hot end of isobars and isochores: 647.134 + 0.8 * 373.974, about 946.3 K.
constexpr Extended kThi = kTc + 0.8L * (kTc - kTtp);
// The cold end of supercritical isobars, about 628.4 K, where the saturated liquid supplies the
// limiting entropy or volume.
constexpr Extended kTlo = kTc - 0.05L * (kTc - kTtp);
constexpr Extended kPc = 22064;
constexpr Extended kPlo = 0.62L;
constexpr Extended kPtop = 81500;
constexpr Extended kVCrit = 0.0031059L;

Extended User(int32_t kind, Extended si) {
  ConvertFromSI(kind, si);
  return si;
}

Extended Specific(Extended perMass) { return MolarUnits(UnitSettings) ? perMass * kWaterMolarMass : perMass; }

// Even temperature steps: a = 0 gives kTtp, a = n gives kTc, and Lin(5, 10) gives about 460.1 K.
Extended Lin(Extended a, Extended n) { return kTtp + a / n * (kTc - kTtp); }
// Steps of equal pressure ratio, which are even on a logarithmic axis: LogP(10, 20) is about 117
// kPa, the geometric mean of kPlo and kPc.
Extended LogP(Extended a, Extended n) { return kPlo * std::pow(kPc / kPlo, a / n); }

// The list rule of the default entropies: first to the nearest tenth, then steps of a tenth.
void EntropyList(TPlotValues& values, int32_t count, Extended first, Extended last) {
  first = RoundToDecimals(first, 1);
  // Dividing by count, not count - 1, leaves the list short of last. From 5.0 to 6.5 with four
  // values the step 0.375 rounds to 0.4, giving 5.0, 5.4, 5.8 and 6.2.
  const Extended step = RoundToDecimals((last - first) / count, 1);
  for (int32_t k = 0; k < count; ++k) values[static_cast<size_t>(k)] = first + k * step;
}

}  // namespace

// Returns the cached value even when the solve failed, and neither clears nor tests ErrorNumber;
// that is left to the calling code.
Extended TSteamSubstance::PlotState(int32_t wanted, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  SteamState(0, IceFlag, 2, wanted, kind1, kind2, value1, value2);
  return SteamStateCache[static_cast<size_t>(wanted)];
}

// One point of a line: x and y are the cached values of their kinds after the
// state solve; a failed point is stored only when `keepFailed`.
void TSteamSubstance::PlotPoint(int32_t xKind, int32_t yKind, int32_t kind1, Extended value1, int32_t kind2,
                                Extended value2, std::vector<Extended>& x, std::vector<Extended>& y, int32_t& count,
                                bool keepFailed) {
  // Clearing comes first, so that the previous point's failure does not count against this one and
  // a break found by the poll is not wiped out.
  ClearError();
  PollUserBreak();
  if (ErrorNumber == kErrUserBreak) return;
  // The result asked for must not be one of the inputs. It is not used itself; the solve is made
  // for what it leaves in the cache.
  const int32_t wanted = kind1 != pkIntEnergy && kind2 != pkIntEnergy ? pkIntEnergy : pkEnthalpy;
  PlotState(wanted, kind1, value1, kind2, value2);
  if (ErrorNumber > 0 && !keepFailed) return;
  // The arrays grow only when a line outruns its starting length. Dropped points leave unused
  // zeros at the end, so count, not the array size, tells how many points are valid.
  if (static_cast<size_t>(count) >= x.size()) {
    x.resize(static_cast<size_t>(count) + 1);
    y.resize(static_cast<size_t>(count) + 1);
  }
  x[static_cast<size_t>(count)] = SteamStateCache[static_cast<size_t>(xKind)];
  y[static_cast<size_t>(count)] = SteamStateCache[static_cast<size_t>(yKind)];
  ++count;
}

// The units digit of code selects the work: 0 and 5 give default lists, 1 and 2 the liquid and
// vapour branches of the dome, and 3, 4 and 6 isolines. For an isoline, index is the 1-based
// position of its value in values; for a default list, index returns the number of values.
void TSteamSubstance::PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count,
                                   std::vector<Extended>& x, std::vector<Extended>& y) {
  TUnitsFlag flag(1);
  Quiet = 0;
  const int32_t diagram = code / 10;
  // The axes: T-s 1, T-v 2, P-v 3, P-h 4, h-s 6.
  int32_t xKind = 0, yKind = 0;
  switch (diagram) {
    case 1: xKind = pkEntropy; yKind = pkTemperature; break;
    case 2: xKind = pkVolume; yKind = pkTemperature; break;
    case 3: xKind = pkVolume; yKind = pkPressure; break;
    case 4: xKind = pkEnthalpy; yKind = pkPressure; break;
    case 6: xKind = pkEntropy; yKind = pkEnthalpy; break;
    // Code 1 passes although it has no axes, since it only returns constants. Other codes without
    // a diagram, such as 52, leave the outputs unchanged.
    default: if (code != 1) return;
  }
  // Index 3 reads values[2]; an index outside 1 to 10 gives 0 and avoids a read at a wrong
  // position.
  const Extended value = index >= 1 && index <= 10 ? values[static_cast<size_t>(index - 1)] : 0;
  auto defaults = [&](int32_t n) {
    index = n;
    x.clear();
    y.clear();
  };
  auto startLine = [&](size_t n) {
    count = 0;
    x.assign(n, 0);
    y.assign(n, 0);
  };
  auto point = [&](int32_t k1, Extended v1, int32_t k2, Extended v2, bool keepFailed = false) {
    // The test has to stand before the call, because PlotPoint begins by clearing the error and
    // would forget the break.
    if (ErrorNumber != kErrUserBreak) PlotPoint(xKind, yKind, k1, v1, k2, v2, x, y, count, keepFailed);
  };
  auto tUser = [](Extended k) { return User(pkTemperature, k); };
  auto pUser = [](Extended kpa) { return User(pkPressure, kpa); };
  auto sUser = [](Extended s) { return User(pkEntropy, Specific(s)); };
  auto vUser = [](Extended v) { return User(pkVolume, Specific(v)); };
  // The critical point as the T-s and h-s domes draw it.
  auto criticalPoint = [&]() {
    // This point is written without a solve and never enlarges the arrays, so startLine must have
    // reserved a place for it.
    if (static_cast<size_t>(count) >= x.size()) return;
    x[static_cast<size_t>(count)] = sUser(4.4298L);
    y[static_cast<size_t>(count)] = diagram == 1 ? tUser(kTc) : User(pkEnthalpy, Specific(2100));
    ++count;
  };

  switch (code) {
    case 1:
      index = 4;
      values[0] = 18;
      values[1] = tUser(kTc);
      values[2] = pUser(kPc);
      values[3] = User(pkVolume, kVCrit);
      return;
    case 10:
    case 20:
      // On entry values holds fractions of the way down from kTc to kTtp, and they are replaced in
      // place: 0.5 becomes the saturation pressure at about 460.1 K. The factor 1000 turns the
      // core's MPa into kPa.
      defaults(4);
      for (size_t k = 0; k < 4; ++k)
        values[k] = pUser(WaterSaturationPressure(kTc - (kTc - kTtp) * values[k]) * 1000);
      return;
    case 30:
    case 40:
      defaults(4);
      for (size_t k = 0; k < 4; ++k) {
        ClearError();
        // Here the fractions on entry run down the logarithm of pressure, so 0.5 means about 117
        // kPa, whose saturation temperature replaces it.
        const Extended p = std::exp(std::log(kPc) - (std::log(kPc) - std::log(kPlo)) * values[k]);
        values[k] = tUser(SteamSaturationTemperature(p));
      }
      ClearError();
      return;
    case 60:
      defaults(4);
      // Four pressures in equal ratios of about 27.08: 19857.6, 733, 27.1 and 1 kPa.
      for (size_t k = 0; k < 4; ++k) values[k] = pUser(19857.6L * std::pow(1 / 19857.6L, k / 3.0L));
      return;
    case 15: {
      index = 6;
      ClearError();
      const TSteamSaturation sat = SteamSaturationState(kTtp);
      const Extended first = vUser(sat.vf), last = vUser(sat.vg);
      values[0] = first;
      // The volumes rise by sixths of the logarithmic span up to 4/6, and the saturated vapour
      // then closes the list, so the last gap is twice as wide.
      for (size_t k = 1; k <= 4; ++k) values[k] = first * std::pow(last / first, k / 6.0L);
      values[5] = last;
      return;
    }
    case 25:
      defaults(4);
      EntropyList(values, 4, sUser(5.0L), sUser(6.5L));
      return;
    case 35:
      defaults(4);
      EntropyList(values, 4, sUser(5.0L), sUser(9.5L));
      return;
    case 45: {
      defaults(6);
      Extended s[6];
      for (int32_t k = 1; k <= 6; ++k) {
        ClearError();
        // Takes the middles of six equal logarithmic parts, from about 9213 down to 1.5 kPa.
        // Saturated vapour entropy rises as pressure falls, so s[0] is the low end.
        const Extended p = std::exp(std::log(kPc) + (std::log(kPlo) - std::log(kPc)) * (k - 0.5L) / 6);
        s[k - 1] = PlotState(pkEntropy, pkPressure, pUser(p), pkQuality, 1);
      }
      ClearError();
      EntropyList(values, 6, s[0], s[5]);
      return;
    }
    default: break;
  }

  // The saturation dome: every point is stored, failed or not.
  const Extended sDome[3] = {sUser(3.9798L), sUser(4.1298L), sUser(4.2798L)};
  // Near the top of the dome temperature hardly changes while entropy still does, so entropy is
  // the input there: 0.2, 0.4 and 0.6 above the critical value.
  const Extended sVapour[3] = {sUser(4.4298L + 0.2L), sUser(4.4298L + 0.4L), sUser(4.4298L + 0.6L)};
  switch (code) {
    case 11:
    case 61: {
      startLine(18);
      const Extended tm = (kTc + kTtp) / 2;
      for (int32_t k = 0; k < 14; ++k) {
        const Extended t = code == 11 ? Lin(k, 14) : tm + (k + 1) / 14.0L * (tm - kTtp);
        point(pkTemperature, tUser(t), pkQuality, 0, true);
      }
      for (Extended s : sDome) point(pkEntropy, s, pkQuality, 0, true);
      // The liquid branch ends with this point and the vapour branch starts with it, so the two
      // curves meet.
      criticalPoint();
      return;
    }
    case 12:
    case 62: {
      startLine(14);
      criticalPoint();
      for (Extended s : sVapour) point(pkEntropy, s, pkQuality, 1, true);
      for (int32_t k = 0; k <= 9; ++k) point(pkTemperature, tUser(Lin(9 - k, 10)), pkQuality, 1, true);
      return;
    }
    case 21:
      startLine(13);
      for (int32_t k = 0; k <= 9; ++k) point(pkTemperature, tUser(Lin(k, 10)), pkQuality, 0, true);
      // Even steps stop at about 609.7 K; these extra points follow the rapid change of volume
      // close to kTc.
      for (Extended t : {kTc - 12, kTc - 3, kTc}) point(pkTemperature, tUser(t), pkQuality, 0, true);
      return;
    case 22:
      startLine(13);
      for (Extended t : {kTc, kTc - 3, kTc - 12}) point(pkTemperature, tUser(t), pkQuality, 1, true);
      for (int32_t k = 1; k <= 10; ++k) point(pkTemperature, tUser(Lin(10 - k, 10)), pkQuality, 1, true);
      return;
    case 31:
    case 41:
      startLine(24);
      for (int32_t k = 0; k <= 19; ++k) point(pkPressure, pUser(LogP(k, 20)), pkQuality, 0, true);
      // The logarithmic steps end near 13065 kPa, and these four pressures close the remaining gap
      // to kPc.
      for (Extended p : {16664.0L, 19664.0L, 21464.0L, 22064.0L}) point(pkPressure, pUser(p), pkQuality, 0, true);
      return;
    case 32:
    case 42:
      startLine(24);
      for (Extended p : {22064.0L, 21464.0L, 19664.0L, 16664.0L}) point(pkPressure, pUser(p), pkQuality, 1, true);
      for (int32_t k = 1; k <= 20; ++k) point(pkPressure, pUser(LogP(20 - k, 20)), pkQuality, 1, true);
      return;
    default: break;
  }

  // The isolines; a point whose solve fails is left out.
  switch (code) {
    case 13:
    case 63: {
      const Extended p = value;
      const bool supercritical = p > pUser(kPc);
      if (code == 13 && !supercritical) {
        startLine(22);
        point(pkPressure, p, pkQuality, 0);
        point(pkPressure, p, pkQuality, 1);
        ClearError();
        const Extended sg = PlotState(pkEntropy, pkPressure, p, pkQuality, 1);
        const Extended sHi = PlotState(pkEntropy, pkTemperature, tUser(kThi), pkPressure, p);
        // Starts at k = 1 because the saturated vapour is already stored; twenty even entropy
        // steps then lead to kThi.
        for (int32_t k = 1; k <= 20; ++k) point(pkEntropy, sg + k / 20.0L * (sHi - sg), pkPressure, p);
        return;
      }
      startLine(22);
      ClearError();
      // Sets the cold end of the line. Below the critical pressure an h-s isobar reaches into the
      // dome as far as quality 0.4.
      const Extended sa = supercritical ? PlotState(pkEntropy, pkTemperature, tUser(kTlo), pkQuality, 0)
                                        : PlotState(pkEntropy, pkPressure, p, pkQuality, 0.4L);
      const Extended sb = PlotState(pkEntropy, pkTemperature, tUser(kThi), pkPressure, p);
      // Runs from the hot end to the cold one; the factor 1.001 carries the last point 0.1 % of
      // the span beyond sa.
      for (int32_t k = 0; k <= 21; ++k) point(pkEntropy, sb + k / 21.0L * (sa - sb) * 1.001L, pkPressure, p);
      return;
    }
    case 23: {
      const Extended p = value;
      startLine(12);
      ClearError();
      const Extended vb = PlotState(pkVolume, pkTemperature, tUser(kThi), pkPressure, p);
      if (p <= pUser(kPc)) {
        point(pkPressure, p, pkQuality, 0);
        point(pkPressure, p, pkQuality, 1);
        ClearError();
        const Extended vg = PlotState(pkVolume, pkPressure, p, pkQuality, 1);
        for (int32_t k = 1; k <= 10; ++k) point(pkVolume, vg + k / 10.0L * (vb - vg), pkPressure, p);
        return;
      }
      const Extended va = PlotState(pkVolume, pkTemperature, tUser(kTlo), pkQuality, 0);
      for (int32_t k = 0; k <= 11; ++k) point(pkVolume, vb + k / 11.0L * (va - vb) * 1.001L, pkPressure, p);
      return;
    }
    case 33:
    case 43: {
      const Extended t = value;
      startLine(27);
      if (t <= tUser(kTc)) {
        ClearError();
        const Extended pSat = PlotState(pkPressure, pkTemperature, t, pkQuality, 0);
        const Extended pTop = pUser(kPtop), pLo = pUser(kPlo);
        // Compressed liquid from kPtop down towards saturation. k = 16 would be pSat itself, where
        // T and P do not fix the quality, so the two quality points take over.
        for (int32_t k = 0; k <= 15; ++k) point(pkTemperature, t, pkPressure, pTop * std::pow(pSat / pTop, k / 16.0L));
        point(pkTemperature, t, pkQuality, 0);
        point(pkTemperature, t, pkQuality, 1);
        // An additional point 3.75 % of the logarithmic way from pSat to kPlo, close to where the
        // line leaves the dome.
        point(pkTemperature, t, pkPressure, pSat * std::pow(pLo / pSat, 0.3L / 8));
        for (int32_t j = 1; j <= 8; ++j) point(pkTemperature, t, pkPressure, pSat * std::pow(pLo / pSat, j / 8.0L));
        return;
      }
      if (code == 33) {
        ClearError();
        // Saturated vapour just under kPc and at kPlo bounds the volumes, which then follow in
        // equal ratios.
        const Extended va = PlotState(pkVolume, pkPressure, pUser(22054), pkQuality, 1);
        const Extended vb = PlotState(pkVolume, pkPressure, pUser(kPlo), pkQuality, 1);
        for (int32_t k = 0; k <= 26; ++k) point(pkTemperature, t, pkVolume, va * std::pow(vb / va, k / 26.0L));
      } else {
        // Since k starts at 1, the first pressure is about 21680 kPa rather than 32416; k = 27
        // lands on kPlo.
        for (int32_t k = 1; k <= 27; ++k)
          point(pkPressure, pUser(32416 * std::pow(kPlo / 32416, k / 27.0L)), pkTemperature, t);
      }
      return;
    }
    case 14:
    case 24:
      startLine(22);
      for (int32_t k = 0; k <= 21; ++k) {
        // About 628.4 K, 5 % of the range short of kTc, where lines of different quality would run
        // together.
        const Extended t0 = kTtp + 0.95L * (kTc - kTtp);
        point(pkTemperature, tUser(t0 + k / 21.0L * (kTtp - t0)), pkQuality, value);
      }
      return;
    case 34:
    case 44:
    case 64: {
      startLine(22);
      const Extended top = code == 64 ? 19857.6L : kPlo + 0.9L * (kPc - kPlo);
      const Extended bottom = code == 64 ? 1 : kPlo;
      for (int32_t k = 0; k <= 21; ++k)
        point(pkPressure, pUser(top * std::pow(bottom / top, k / 21.0L)), pkQuality, value);
      return;
    }
    case 16: {
      startLine(24);
      ClearError();
      Extended tv = PlotState(pkTemperature, pkVolume, value, pkQuality, 1);
      // Must be read before the first point, which clears the error. A volume with no saturated
      // vapour state makes the solve fail; tv then becomes tHi, and the line has at most 12 points
      // instead of 24.
      const bool found = ErrorNumber <= 0;
      const Extended tHi = tUser(kThi), tTp = tUser(kTtp);
      if (found) {
        for (int32_t k = 0; k < 12; ++k) point(pkTemperature, tHi + k / 11.0L * (tv - tHi), pkVolume, value);
      } else {
        tv = tHi;
      }
      // Skips k = 0, which would repeat tv after a successful search.
      for (int32_t k = 1; k <= 12; ++k) point(pkTemperature, tv + k / 12.0L * (tTp - tv), pkVolume, value);
      return;
    }
    case 26:
      startLine(22);
      // Falls from 920 to 300 K in 21 steps of about 29.5 K.
      for (int32_t k = 0; k <= 21; ++k) point(pkTemperature, tUser(920 - k / 21.0L * 620), pkEntropy, value);
      return;
    case 36:
    case 46:
      startLine(22);
      for (int32_t k = 0; k <= 21; ++k)
        point(pkPressure, pUser(kPtop * std::pow(kPlo / kPtop, k / 21.0L)), pkEntropy, value);
      return;
    default: return;
  }
}

}  // namespace ombrel

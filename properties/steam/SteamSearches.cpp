// The iterative solvers: the formulation gives a state only from T and P, or
// along the saturation line from T; every other pair is searched for.
// Declared in properties/steam/SteamSolvers.h.
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/Substance.h"
#include "properties/steam/SteamCore.h"
#include "properties/steam/SteamMessages.h"
#include "properties/steam/SteamSolvers.h"

namespace ombrel {

namespace {

constexpr Extended kTolerance = 1e-7L;
constexpr int32_t kStepLimit = 20;
constexpr int32_t kHalvings = 19;
constexpr Extended kSearchTCrit = 647.134L;

Extended SaturatedValue(const TSteamSaturation& sat, int32_t kind, bool vapour) {
  switch (kind) {
    case pkEnthalpy: return vapour ? sat.hg : sat.hf;
    case pkIntEnergy: return vapour ? sat.ug : sat.uf;
    case pkEntropy: return vapour ? sat.sg : sat.sf;
    default: return vapour ? sat.vg : sat.vf;
  }
}

// Fills a two-phase state at the saturation `sat` in which y lies between its
// saturated values; P is already in place.
void FillTwoPhase(TSteamWorkState& w, const TSteamSaturation& sat, int32_t y, Extended x) {
  w.q[pkQuality] = x;
  for (int32_t kind : {pkEnthalpy, pkEntropy, pkVolume}) {
    if (kind != y) w.q[static_cast<size_t>(kind)] = SaturatedValue(sat, kind, false) +
                                                    x * (SaturatedValue(sat, kind, true) - SaturatedValue(sat, kind, false));
  }
  if (y == pkIntEnergy) {
    w.q[pkEnthalpy] = w.q[pkIntEnergy] + w.q[pkPressure] * w.q[pkVolume];
  } else {
    w.q[pkIntEnergy] = w.q[pkEnthalpy] - w.q[pkPressure] * w.q[pkVolume];
  }
}

// True when y lies on the saturation line at `sat`, which then fills the state.
bool TwoPhaseAt(TSteamWorkState& w, const TSteamSaturation& sat, int32_t y) {
  const Extended given = w.q[static_cast<size_t>(y)];
  const Extended yf = SaturatedValue(sat, y, false), yg = SaturatedValue(sat, y, true);
  if (given < yf || given > yg) return false;
  FillTwoPhase(w, sat, y, (given - yf) / (yg - yf));
  return true;
}

// The single-phase state at the work state's T and P, keeping the given y:
// the residual given y minus the computed one.
Extended SinglePhaseResidual(TSteamWorkState& w, int32_t y) {
  const Extended given = w.q[static_cast<size_t>(y)];
  StorePhaseState(w, SteamStateTP(w.q[pkTemperature], w.q[pkPressure]));
  const Extended computed = w.q[static_cast<size_t>(y)];
  w.q[static_cast<size_t>(y)] = given;
  return given - computed;
}

// The search over z (P or T, by `searched`) for the single-phase state with the
// given y, from z0 and 1.01 z0.
void SinglePhaseSearch(TSteamWorkState& w, int32_t searched, int32_t y, Extended z0) {
  const size_t at = static_cast<size_t>(searched);
  auto f = [&](Extended z) {
    w.q[at] = z;
    return SinglePhaseResidual(w, y);
  };
  // The T, v search goes on past an early small residual.
  const bool temperatureVolume = searched == pkPressure && y == pkVolume;
  TSecantState bracket;
  bracket.previousX = z0;
  bracket.previousF = f(z0);
  Extended z = 1.01L * z0;
  Extended fz = f(z);
  int32_t k = 0;
  for (;;) {
    ++k;
    SecantStep(k, z, fz, bracket);
    fz = f(z);
    for (int32_t halving = 0; std::fabs(fz) > std::fabs(bracket.previousF) && halving < kHalvings; ++halving) {
      z = bracket.previousX + (z - bracket.previousX) / 2;
      fz = f(z);
    }
    const bool met = std::fabs(fz) < kTolerance && (!temperatureVolume || k > 3);
    if (met || k > kStepLimit || ErrorNumber != 0) break;
  }
  if (ErrorNumber > 0) return;
  if (k >= kStepLimit) {
    RaiseError(kErrNotConvergedProperty);
    return;
  }
  w.q[at] = z;
}

}  // namespace

void SolveSteamTY(TSteamWorkState& w, int32_t y) {
  const Extended t = w.q[pkTemperature];
  Extended p0 = 500;
  if (t <= kSearchTCrit) {
    const TSteamSaturation sat = SteamSaturationState(t);
    if (ErrorNumber > 0) return;
    w.q[pkPressure] = sat.p;
    if (TwoPhaseAt(w, sat, y)) return;
    if (w.q[static_cast<size_t>(y)] > SaturatedValue(sat, y, true)) {
      p0 = 0.9L * sat.p;
    } else if (y == pkEnthalpy) {
      // The enthalpy of compressed liquid hardly changes with pressure.
      RaiseError(kErrNotConvergedProperty);
      return;
    } else {
      p0 = 5 * sat.p;
    }
  }
  SinglePhaseSearch(w, pkPressure, y, p0);
}

void SolveSteamPY(TSteamWorkState& w, int32_t y) {
  const Extended p = w.q[pkPressure];
  Extended t0 = 400;
  if (p < 22050) {
    const Extended tSat = SteamSaturationTemperature(p);
    if (ErrorNumber > 0) return;
    const TSteamSaturation sat = SteamSaturationState(tSat);
    if (ErrorNumber > 0) return;
    w.q[pkTemperature] = tSat;
    if (TwoPhaseAt(w, sat, y)) return;
    t0 = w.q[static_cast<size_t>(y)] < SaturatedValue(sat, y, false) ? 0.95L * tSat : 1.1L * tSat;
  }
  SinglePhaseSearch(w, pkTemperature, y, t0);
}

void SolveSteamIsobar(TSteamWorkState& w, int32_t lower, int32_t higher) {
  // The v pairs solve (P, v) and match the other property; the s pairs solve
  // (P, h) or (P, u) and match s.
  const int32_t solved = higher == pkVolume ? pkVolume : lower;
  const int32_t matched = higher == pkVolume ? lower : higher;
  const Extended givenLower = w.q[static_cast<size_t>(lower)];
  const Extended givenHigher = w.q[static_cast<size_t>(higher)];
  const Extended target = w.q[static_cast<size_t>(matched)];
  const bool clearsErrors = solved == pkEnthalpy;
  auto f = [&](Extended p) {
    w.q[pkPressure] = p;
    w.q[static_cast<size_t>(solved)] = solved == lower ? givenLower : givenHigher;
    if (clearsErrors) ClearError();
    SolveSteamPY(w, solved);
    return target - w.q[static_cast<size_t>(matched)];
  };
  TSecantState bracket;
  bracket.previousX = 100;
  bracket.previousF = f(100);
  Extended p = 105;
  Extended fp = f(p);
  int32_t k = 0;
  for (;;) {
    ++k;
    SecantStep(k, p, fp, bracket);
    if (p < 0.001L) p = 0.001L;
    fp = f(p);
    for (int32_t halving = 0; std::fabs(fp) > std::fabs(bracket.previousF) && halving < kHalvings; ++halving) {
      if (!clearsErrors && ErrorNumber > 0) break;
      p = bracket.previousX + (p - bracket.previousX) / 2;
      fp = f(p);
    }
    if (std::fabs(fp) < kTolerance || k > kStepLimit || ErrorNumber > 0) break;
  }
  if (ErrorNumber <= 0 && k <= kStepLimit) return;
  ErrorNumber = kErrNotConvergedProperty;
  w.q[static_cast<size_t>(lower)] = givenLower;
  w.q[static_cast<size_t>(higher)] = givenHigher;
}

Extended SteamVxStartTemperature(Extended v, Extended x, bool ice) {
  if (ice) return 250;
  if (x <= 0) return 350;
  // The vapour taken as an ideal gas: v/x = R T / Ps(T).
  const Extended r = v / x;
  constexpr Extended kRw = 4.615198875621139E-4L;  // MPa m3/(kg K)
  auto g = [&](Extended t) { return 1 - r * WaterSaturationPressure(t) / (kRw * t); };
  Extended ta = 350, tb = 355;
  Extended ga = g(ta);
  Extended tn = tb;
  for (int32_t k = 1;; ++k) {
    const Extended gb = g(tb);
    tn = tb - gb * (tb - ta) / (gb - ga);
    if (tn < 273.15L) tn = 273.15L + 0.1L * k;
    if (tn > kSearchTCrit) tn = kSearchTCrit - 0.1L * k;
    if (k > 15 || std::fabs(gb) < 1e-4L) break;
    ta = tb;
    ga = gb;
    tb = tn;
  }
  return tn;
}

void SolveSteamSaturationLine(TSteamWorkState& w, int32_t y) {
  const Extended x = w.q[pkQuality];
  if (x < 0 || x > 1) {
    RaiseError(kErrSteamQualityRange);
    return;
  }
  const Extended given = w.q[static_cast<size_t>(y)];
  TSteamSaturation sat;
  auto f = [&](Extended t) {
    sat = SteamSaturationState(t);
    w.q[pkPressure] = sat.p;
    const Extended yf = SaturatedValue(sat, y, false);
    return given - (yf + x * (SaturatedValue(sat, y, true) - yf));
  };
  const bool entropy = y == pkEntropy;
  Extended t0 = 500, t1 = 505;
  if (y == pkVolume) {
    t0 = SteamVxStartTemperature(given, x, w.ice);
    t1 = 1.01L * t0;
    if (t1 > kSearchTCrit) t1 = 647.133L;
  }
  TSecantState bracket;
  bracket.previousX = t0;
  bracket.previousF = f(t0);
  Extended t = t1;
  Extended ft = f(t);
  if (entropy && std::fabs(ft) > std::fabs(bracket.previousF)) {
    t = 495;
    ft = f(t);
  }
  const int32_t halvings = y == pkVolume ? 9 : kHalvings;
  int32_t k = 0;
  for (;;) {
    ++k;
    SecantStep(k, t, ft, bracket);
    switch (y) {
      case pkEnthalpy:
        if (t < 100) t = bracket.previousX / 2;
        else if (t > kSearchTCrit) t = bracket.previousX + (kSearchTCrit - bracket.previousX) / (k + 1);
        break;
      case pkVolume:
        if (t > kSearchTCrit) t = kSearchTCrit - 0.001L / k;
        break;
      default:
        if (t > kSearchTCrit) t = kSearchTCrit;
        break;
    }
    if (entropy) ClearError();
    ft = f(t);
    if (entropy && ErrorNumber > 0) return;
    for (int32_t halving = 0; halving < halvings; ++halving) {
      const bool worse = entropy ? std::fabs(ft) >= std::fabs(bracket.previousF) : std::fabs(ft) > std::fabs(bracket.previousF);
      if (!worse) break;
      t = bracket.previousX + (t - bracket.previousX) / 2;
      if (entropy) ClearError();
      ft = f(t);
    }
    if (std::fabs(ft) < kTolerance || k > kStepLimit || ErrorNumber > 0) break;
  }
  if (ErrorNumber > 0 && !entropy) return;
  const bool inside = (y == pkIntEnergy || y == pkVolume) ? t <= kSearchTCrit : t < kSearchTCrit;
  if (k >= kStepLimit || !inside || ErrorNumber > 0) {
    if (ErrorNumber <= 0) RaiseError(kErrNotConvergedProperty);
    return;
  }
  w.q[pkTemperature] = t;
  w.q[pkQuality] = x;
  FillTwoPhase(w, sat, y, x);
}

}  // namespace ombrel

#include "properties/realfluid/RealFluidSolvers.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/PropertyCatalog.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluid.h"

namespace ombrel {

namespace {

constexpr int32_t kStepLimit = 50;

int32_t lastPasses = 0;

// A saturated state at one temperature.
struct TSat {
  Extended P = 0, v = 0, u = 0, h = 0, s = 0;
};

Extended Of(Extended h, Extended u, Extended s, Extended v, int32_t kind) {
  switch (kind) {
    case pkEnthalpy: return h;
    case pkIntEnergy: return u;
    case pkEntropy: return s;
    default: return v;
  }
}
Extended Of(const TSat& q, int32_t kind) { return Of(q.h, q.u, q.s, q.v, kind); }
Extended Of(const TRealFluidWork& w, int32_t kind) { return Of(w.h, w.u, w.s, w.v, kind); }
Extended Lerp(Extended a, Extended b, Extended x) { return (1 - x) * a + x * b; }

// The state at T and density rho, solved on a copy so that `w` keeps its own.
TSat SatAt(const TRealFluidWork& w, Extended T, Extended rho) {
  TRealFluidWork scratch = w;
  StateAtTauDelta(scratch, w.fluid->T_c / T, rho * w.fluid->v_c);
  return {scratch.P, scratch.v, scratch.u, scratch.h, scratch.s};
}
TSat SatLiquid(const TRealFluidWork& w, Extended T) { return SatAt(w, T, w.fluid->LiquidDensityAt(T)); }
TSat SatVapour(const TRealFluidWork& w, Extended T) { return SatAt(w, T, w.fluid->VaporDensityAt(T)); }

// The two-phase state at T and quality x between the saturated ends, at P:
// h, s and v interpolated, u = h - P v.
void TwoPhaseAt(TRealFluidWork& w, const TSat& L, const TSat& V, Extended T, Extended x, Extended P) {
  w.T = T;
  w.x = x;
  w.P = P;
  w.h = Lerp(L.h, V.h, x);
  w.s = Lerp(L.s, V.s, x);
  w.v = Lerp(L.v, V.v, x);
  w.u = w.h - P * w.v;
}

// An internal value as the user sees it.
Extended UserValue(const TRealFluid& f, int32_t kind, Extended value) {
  const TFluidRec& rec = FluidTable[static_cast<size_t>(f.Identity)];
  if (kind == pkEnthalpy || kind == pkIntEnergy) value -= rec.EnthalpyOffset;
  if (kind == pkEntropy) value -= rec.EntropyOffset;
  if (kind != pkQuality) ConvertFromSI(kind, value);
  if (kind >= pkEnthalpy && kind <= pkVolume && MolarUnits(UnitSettings)) value *= f.M;
  return value;
}

void RaiseNotConvergedWith(const TRealFluidWork& w, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  TRealFluidWork named = w;
  named.kind1 = kind1;
  named.kind2 = kind2;
  named.user1 = UserValue(*w.fluid, kind1, value1);
  named.user2 = UserValue(*w.fluid, kind2, value2);
  RaiseNotConverged(named);
}

struct TWorkerRule {
  Extended tolerance = 1e-7L;
  // A search within `acceptable` (0: none) that a few more passes do not
  // bring within `tolerance` stops there: the two-phase states' ancillary
  // densities leave a floor of noise.
  Extended acceptable = 0;
  bool halveWhileNegative = false;
  bool dampingStopsOnError = false;
};
constexpr int32_t kPolishingPasses = 3;
// How many trial volumes of the (h or u, s) search may find no temperature,
// and the residual that tells the damping so.
constexpr int32_t kInfeasibleVolumes = 8;
constexpr Extended kInfeasible = 1e30L;
// The ideal-gas volume steps before the (h or u, s) search on v.
constexpr int32_t kGasSteps = 4;

// The shared secant scheme over z from z0 and z1: the residual F, the guard
// for an impossible proposal, then step halving while the residual grows.
// Returns the number of passes made.
template <class Residual, class Guard>
int32_t RunWorker(Extended z0, Extended z1, Residual&& F, Guard&& guard, const TWorkerRule& rule,
                  const Extended* knownF0 = nullptr) {
  TSecantState bracket;
  bracket.previousX = z0;
  bracket.previousF = knownF0 ? *knownF0 : F(z0);
  Extended z = z1;
  Extended fz = F(z);
  int32_t counter = 0, polishing = 0;
  for (;;) {
    ++counter;
    SecantStep(counter, z, fz, bracket);
    guard(z, bracket.previousX, counter);
    fz = F(z);
    for (int32_t k = 1; (std::fabs(fz) > std::fabs(bracket.previousF) || (rule.halveWhileNegative && z < 0)) && k < 20;
         ++k) {
      if (rule.dampingStopsOnError && ErrorNumber != 0) break;
      // Within `acceptable` a growing residual is noise, not a step too long.
      if (std::fabs(fz) < rule.acceptable && !(rule.halveWhileNegative && z < 0)) break;
      z = bracket.previousX + (z - bracket.previousX) / 2;
      fz = F(z);
    }
    if (std::fabs(fz) < rule.tolerance || counter > kStepLimit || ErrorNumber != 0) break;
    if (std::fabs(fz) < rule.acceptable && ++polishing > kPolishingPasses) break;
  }
  lastPasses = counter;
  return counter;
}

auto HalfOfPreviousWhenNegative = [](Extended& z, Extended previous, int32_t) {
  if (z < 0) z = previous / 2;
};

// The density of T and P from the starting volume v0; false when the
// iteration used up its steps. Leaves the volume in w.v.
bool DensityAtTP(TRealFluidWork& w, Extended T, Extended P, Extended v0) {
  TRealFluid& f = *w.fluid;
  Extended tau = f.T_c / T;
  if (tau == 1) tau = 0.999999L;
  const Extended rhT = f.GasConstant() * T;
  auto F = [&](Extended d) { return (1 + d * f.DAlphaRDDelta(tau, d)) * rhT * d / f.v_c - P; };
  Extended d0 = f.v_c / v0, d1 = 0.98L * d0;
  Extended f0 = F(d0), f1 = F(d1);
  int32_t counter = 1;
  for (;;) {
    ++counter;
    if (f1 == f0) {
      RaiseError(kErrPhaseUndetermined);
      if (counter > 3 && std::fabs(f1) < 1e-5L) ClearError();
      break;
    }
    Extended step = f1 * (d1 - d0) / (f1 - f0);
    Extended next = d1 - step;
    for (int32_t k = 0; next < 0 && k < 20; ++k) {
      step /= 2;
      next = d1 - step;
    }
    if (next < 0) next = f.v_c / (0.7L * rhT / P);
    bool evaluated = next > 0;
    Extended fn = f1;
    if (evaluated) fn = F(next);
    else ThrottledBeep();
    if (!evaluated || std::fabs(fn) >= std::fabs(f1)) {
      for (int32_t k = 1; k <= 12; ++k) {
        const Extended back = d1 - std::ldexp(step, -k);
        if (back <= 0) continue;
        next = back;
        fn = F(next);
        evaluated = true;
        if (std::fabs(fn) < std::fabs(f1)) break;
      }
    }
    if (!evaluated) {
      next = d1;
      fn = f1;
    }
    d0 = d1;
    f0 = f1;
    d1 = next;
    f1 = fn;
    if (std::fabs(f1) < 1e-7L || counter > kStepLimit || ErrorNumber != 0) break;
  }
  w.v = f.v_c / d1;
  return counter < kStepLimit;
}

// x of a single-phase or two-phase state of volume v at the state's T.
void QualityAtVolume(TRealFluidWork& w, Extended v) {
  if (w.T > w.fluid->T_c) {
    w.x = 100;
    return;
  }
  const TSat L = SatLiquid(w, w.T), V = SatVapour(w, w.T);
  if (v < L.v) w.x = -100;
  else if (v <= V.v) w.x = (v - L.v) / (V.v - L.v);
  else w.x = 100;
}

// The search on tau at fixed volume for given h, u or s; false on failure.
bool IsochoricSearch(TRealFluidWork& w, int32_t kind, Extended given, Extended v, Extended tau0, Extended tolerance,
                     Extended acceptable = 0) {
  const Extended delta = w.fluid->v_c / v;
  auto F = [&](Extended tau) {
    StateAtTauDelta(w, tau, delta);
    return given - Of(w, kind);
  };
  TWorkerRule rule;
  rule.tolerance = tolerance;
  rule.acceptable = acceptable;
  rule.dampingStopsOnError = true;
  const int32_t counter = RunWorker(tau0, 1.05L * tau0, F, HalfOfPreviousWhenNegative, rule);
  return counter <= kStepLimit && ErrorNumber == 0;
}

// Where the (h or u, s) search on v starts, and its inner search on tau.
// The second trial volume is `factor` times the first, or, for a gas
// (`gasStep`), the one whose entropy an ideal gas at the first trial's
// temperature would make s.
struct TVolumeStart {
  Extended v, tau, factor;
  bool gasStep;
};

// The saturated state of entropy s (the liquid's below the critical entropy,
// the vapour's above it) as the (s, x) search finds it, or the liquid at T_min
// for an entropy below it. When the given y lies beyond that state (a
// compressed liquid, a superheated vapour or a supercritical state), the
// search starts there; below it the state is two-phase at a lower
// temperature, found from the saturated ends. Half the critical volume, which
// never reaches a dense liquid, only where neither is found.
TVolumeStart EntropySearchStart(const TRealFluidWork& w, int32_t given, Extended y, Extended s) {
  TRealFluid& f = *w.fluid;
  const TVolumeStart fallback{f.v_c / 2, 0.7142857142857143L, 1.05L, true};
  TRealFluidWork scratch = w;
  StateAtTauDelta(scratch, 1, 1);
  const bool liquid = s <= scratch.s;
  scratch = w;
  scratch.value1 = s;
  scratch.value2 = liquid ? 0 : 1;
  SolveYX(scratch, pkEntropy);
  Extended Ts = scratch.T;
  bool found = ErrorNumber <= 0 && Ts >= f.T_min && Ts <= f.T_c;
  ClearError();
  if (!found && liquid && s < SatLiquid(w, f.T_min).s) {
    Ts = f.T_min;
    found = true;
  }
  if (!found || ErrorNumber > 0) return fallback;
  const TSat sat = liquid ? SatLiquid(w, Ts) : SatVapour(w, Ts);
  if (Of(sat, given) <= y) return {sat.v, f.T_c / Ts, 0.999L, !liquid};
  TSat L, V;
  Extended x = 0, at = Ts;
  auto F = [&](Extended T) {
    at = T;
    L = SatLiquid(w, T);
    V = SatVapour(w, T);
    x = (s - L.s) / (V.s - L.s);
    return y - Lerp(Of(L, given), Of(V, given), x);
  };
  auto guard = [&](Extended& T, Extended previous, int32_t) {
    if (T > Ts) T = (previous + Ts) / 2;
    if (T < f.T_min) T = (previous + f.T_min) / 2;
  };
  const int32_t counter = RunWorker(Ts, 0.99L * Ts, F, guard, TWorkerRule{});
  if (counter > kStepLimit || ErrorNumber > 0 || x < 0 || x > 1) {
    ClearError();
    return fallback;
  }
  return {Lerp(L.v, V.v, x), f.T_c / at, 1.001L, false};
}

// A temperature well inside the fluid's range above its critical point.
Extended MidTemperature(const TRealFluid& f) { return std::sqrt(f.T_c * f.T_max); }

}  // namespace

int32_t RealFluidLastPasses() { return lastPasses; }

void SolveTP(TRealFluidWork& w) {
  TRealFluid& f = *w.fluid;
  const Extended T = w.value1, P = w.value2;
  if (T <= 0) {
    RaiseError(kErrNegativeTemperature);
    return;
  }
  if (P <= 0) {
    RaiseError(kErrNegativePressure);
    return;
  }
  const Extended rh = f.GasConstant();
  Extended factor = 0.91L;
  if (P / f.P_c > 10) factor = 1 + 0.1L * (P / f.P_c - 10) * std::exp(-0.36L * T / f.T_c);
  bool vapour = false;
  Extended v0 = factor * rh * T / P;
  if (T < f.T_c) {
    const Extended psat = f.PsatAt(T, 1);
    if (std::fabs(P - psat) < 1e-7L) {
      RaiseError(kErrPhaseUndetermined);
      return;
    }
    if (P > psat) v0 = 1 / f.LiquidDensityAt(T);
    else vapour = true;
  }
  auto attempt = [&](Extended start) {
    bool ok = DensityAtTP(w, T, P, start);
    if (ok && vapour && w.v < 1 / f.VaporDensityAt(T)) ok = false;
    return ok && ErrorNumber <= 0;
  };
  bool ok = attempt(v0);
  for (Extended retry : {0.9L, 0.8L, 0.7L, 0.6L, 0.5L, 0.4L, 0.3L}) {
    if (ok) break;
    ClearError();
    ok = attempt(retry * rh * T / P);
  }
  if (!ok) {
    RaiseNotConvergedWith(w, pkTemperature, T, pkPressure, P);
    return;
  }
  const Extended v = w.v;
  StateAtTauDelta(w, f.T_c / T, f.v_c / v);
  w.x = v < f.v_c && T < f.T_c && P < f.P_c ? -100 : 100;
}

void SolveTY(TRealFluidWork& w, int32_t given) {
  TRealFluid& f = *w.fluid;
  const Extended T = w.value1, tau = f.T_c / T, y = w.value2;
  Extended rho0, x;
  w.T = T;
  if (T <= f.T_c) {
    const TSat L = SatLiquid(w, T), V = SatVapour(w, T);
    if (ErrorNumber > 0) return;
    const Extended yl = Of(L, given), yv = Of(V, given);
    if (yl <= y && y <= yv) {
      x = (y - yl) / (yv - yl);
      w.T = T;
      w.P = V.P;
      w.v = Lerp(L.v, V.v, x);
      w.x = x;
      if (given == pkEnthalpy) {
        w.h = y;
        w.u = y - w.P * w.v;
        w.s = Lerp(L.s, V.s, x);
      } else if (given == pkIntEnergy) {
        w.u = y;
        w.h = y + w.P * w.v;
        w.s = Lerp(L.s, V.s, x);
      } else {
        w.s = y;
        w.h = Lerp(L.h, V.h, x);
        w.u = Lerp(L.u, V.u, x);
      }
      return;
    }
    const bool liquid = y < yl;
    x = liquid ? -100 : 100;
    // The other start of a state beyond the saturated vapour is the densest
    // liquid: a liquid compressed far above the critical pressure lies there.
    if (!w.otherStart) rho0 = liquid ? 1 / L.v : 1 / (0.9L * V.v);
    else rho0 = liquid ? 1 / (0.9L * V.v) : f.LiquidDensityAt(f.T_min);
  } else {
    w.P = f.P_c;
    rho0 = w.otherStart ? f.LiquidDensityAt(f.T_min) : f.P_c / (f.GasConstant() * T);
    x = 100;
  }
  auto F = [&](Extended rho) -> Extended {
    // A density at or below zero is no state: the damping halves the step.
    if (rho <= 0) return 1e30L;
    StateAtTauDelta(w, tau, rho * f.v_c);
    return y - Of(w, given);
  };
  TWorkerRule rule;
  rule.halveWhileNegative = true;
  if (given == pkIntEnergy) rule.tolerance = std::fabs(y) > 100 ? 1e-7L * std::fabs(y) : 1e-6L;
  auto guard = [&](Extended& rho, Extended previous, int32_t) {
    if (given != pkEntropy && rho <= 0) rho = previous / 2;
  };
  const int32_t counter = RunWorker(rho0, 1.01L * rho0, F, guard, rule);
  if (counter > kStepLimit || ErrorNumber > 0) {
    RaiseNotConverged(w);
    return;
  }
  w.x = x;
}

void SolveTV(TRealFluidWork& w) {
  TRealFluid& f = *w.fluid;
  const Extended T = w.value1, v = w.value2, tau = f.T_c / T;
  if (T <= f.T_c) {
    const TSat L = SatLiquid(w, T), V = SatVapour(w, T);
    if (ErrorNumber > 0) return;
    if (L.v <= v && v <= V.v) {
      const Extended x = (v - L.v) / (V.v - L.v);
      w.T = T;
      w.v = v;
      w.x = x;
      w.P = V.P;
      w.s = Lerp(L.s, V.s, x);
      w.u = Lerp(L.u, V.u, x);
      w.h = w.P * v + w.u;
      return;
    }
    StateAtTauDelta(w, tau, f.v_c / v);
    w.x = v < L.v ? -100 : 100;
    return;
  }
  StateAtTauDelta(w, tau, f.v_c / v);
  w.x = 100;
}

void SolveTX(TRealFluidWork& w) {
  TRealFluid& f = *w.fluid;
  const Extended T = w.value1, x = w.value2;
  if (T <= 0) {
    RaiseError(kErrDivisionByZero);
    return;
  }
  if (T > f.T_c) {
    RaiseError(kErrAboveCriticalPoint);
    return;
  }
  if (x < 0 || x > 1) {
    RaiseError(kErrQualityRange);
    return;
  }
  const TSat L = SatLiquid(w, T);
  TSat V = SatVapour(w, T);
  // At the critical point both ends are one state: the vapour is taken a little above it.
  if (std::fabs(L.h - V.h) < 1e-6L) V = SatAt(w, T, f.VaporDensityAt(1.0001L * T));
  if (ErrorNumber > 0) return;
  TwoPhaseAt(w, L, V, T, x, f.PsatAt(T, x));
}

void SolvePY(TRealFluidWork& w, int32_t given) {
  TRealFluid& f = *w.fluid;
  const Extended P = w.value1, y = w.value2;
  Extended T0, x;
  TSat L, V;
  Extended Tb = 0, Td = 0;
  // Below the saturation pressure at T_min no liquid of the fluid's range
  // has this pressure: a gas, whose saturation temperature the ancillary
  // may not even find.
  const bool saturation = P < f.P_c && P >= f.PsatAt(f.T_min, 1);
  // The two-phase state at P between the saturated ends, x clamped or not.
  auto twoPhase = [&](bool clamp) {
    Extended q = (y - Of(L, given)) / (Of(V, given) - Of(L, given));
    if (clamp) q = q < 0 ? 0 : (q > 1 ? 1 : q);
    w.x = q;
    w.T = Lerp(Tb, Td, q);
    w.v = Lerp(L.v, V.v, q);
    if (given == pkEnthalpy) {
      w.P = P;
      w.h = y;
      w.u = w.h - P * w.v;
      w.s = Lerp(L.s, V.s, q);
    } else if (given == pkIntEnergy) {
      w.P = V.P;
      w.u = y;
      w.h = y + w.P * w.v;
      w.s = Lerp(L.s, V.s, q);
    } else {
      w.P = V.P;
      w.s = y;
      w.h = Lerp(L.h, V.h, q);
      w.u = Lerp(L.u, V.u, q);
    }
  };
  if (saturation) {
    Tb = f.AncillaryTsat(P, 0);
    if (ErrorNumber > 0) return;
    L = SatLiquid(w, Tb);
    Td = Tb;
    if (f.SeparateBubbleDew) {
      Td = f.AncillaryTsat(P, 1);
      if (ErrorNumber > 0) return;
    }
    V = SatVapour(w, Td);
    if (ErrorNumber > 0) return;
    const Extended yl = Of(L, given), yv = Of(V, given);
    if (yl <= y && y <= yv) {
      twoPhase(false);
      return;
    }
    if (y > yv) {
      T0 = w.otherStart ? std::max(1.1L * Tb, MidTemperature(f)) : 1.1L * Tb;
      x = 100;
    } else {
      T0 = w.otherStart ? (f.T_min + Tb) / 2 : 0.95L * Tb;
      x = -100;
    }
  } else {
    T0 = w.otherStart ? MidTemperature(f) : f.T_c;
    x = 100;
  }
  // Each trial temperature is solved with the given pressure; SolveTP
  // restarts its own count, so this search counts its passes itself.
  auto F = [&](Extended T) {
    w.value1 = T;
    w.value2 = P;
    SolveTP(w);
    return y - Of(w, given);
  };
  // A trial outside the fluid's range is pulled halfway back to it: the
  // equation's extrapolation has roots of its own there.
  auto guard = [&](Extended& T, Extended previous, int32_t) {
    if (T < f.T_min) T = (previous + f.T_min) / 2;
    else if (T > f.T_max) T = (previous + f.T_max) / 2;
  };
  TWorkerRule rule;
  rule.dampingStopsOnError = true;
  const int32_t counter = RunWorker(T0, 1.01L * T0, F, guard, rule);
  w.value1 = P;
  w.value2 = y;
  if (ErrorNumber == kErrPhaseUndetermined && given == pkEnthalpy && saturation) {
    ClearError();
    twoPhase(true);
    return;
  }
  if (ErrorNumber > 0) return;
  if (counter >= kStepLimit) {
    RaiseNotConverged(w);
    return;
  }
  w.x = x;
}

void SolvePV(TRealFluidWork& w) {
  TRealFluid& f = *w.fluid;
  const Extended P = w.value1, v = w.value2, delta = f.v_c / v;
  auto F = [&](Extended tau) {
    StateAtTauDelta(w, tau, delta);
    return P - w.P;
  };
  auto guard = [](Extended& tau, Extended previous, int32_t) {
    for (int32_t k = 0; tau < 0 && k < 19; ++k) tau = previous + (tau - previous) / 2;
  };
  TWorkerRule rule;
  rule.tolerance = 1e-5L;
  rule.halveWhileNegative = true;
  // The other start: the ideal gas's temperature of P and v.
  const Extended T0 = w.otherStart ? std::clamp(P * v / f.GasConstant(), f.T_min, f.T_max) : 0.9L * f.T_c;
  const Extended tau0 = f.T_c / T0;
  const int32_t counter = RunWorker(tau0, 1.01L * tau0, F, guard, rule);
  if (ErrorNumber > 0) return;
  if (counter >= kStepLimit) {
    RaiseNotConverged(w);
    return;
  }
  if (w.T < f.T_c) QualityAtVolume(w, v);
  else w.x = 100;
}

void SolvePX(TRealFluidWork& w) {
  TRealFluid& f = *w.fluid;
  const Extended P = w.value1, x = w.value2;
  if (P > f.P_c) {
    RaiseError(kErrAboveCriticalPoint);
    return;
  }
  if (x < 0 || x > 1) {
    RaiseError(kErrQualityRange);
    return;
  }
  const Extended T = f.AncillaryTsat(P, x);
  if (ErrorNumber > 0) return;
  if (T < f.T_min || T > f.T_max) {
    MessageNumberFormat = {fkAutomatic, 4};
    const TNumberFormat m = MessageNumberFormat;
    RaiseError(kMsgTemperatureRange, FormatValue(m, f.T_min) + " < T [K] < " + FormatValue(m, f.T_max),
               FormatValue(m, T) + " K", "");
    if (f.HelpContext > 0) ErrorHelpContext = f.HelpContext;
    return;
  }
  const TSat L = SatLiquid(w, T), V = SatVapour(w, T);
  if (ErrorNumber > 0) return;
  TwoPhaseAt(w, L, V, T, x, P);
}

void SolveYV(TRealFluidWork& w, int32_t given) {
  const Extended y = w.value1, v = w.value2;
  const Extended tolerance = std::fabs(y) > 100 ? std::fabs(y) * 1e-7L : 5e-6L;
  const Extended tau0 = w.otherStart ? 1.25L : 0.7142857142857143L;
  if (!IsochoricSearch(w, given, y, v, tau0, tolerance)) {
    RaiseNotConverged(w);
    return;
  }
  QualityAtVolume(w, v);
}

void SolveYS(TRealFluidWork& w, int32_t given) {
  TRealFluid& f = *w.fluid;
  const Extended y = w.value1, s = w.value2;
  // Tighter than the other searches, so that T comes back to 1e-6 K; their
  // tolerances still do where noise stops the iteration short of it.
  const Extended tolerance = 1e-11L * std::fabs(y) + 1e-10L;
  const Extended acceptable = std::fabs(y) > 100 ? std::fabs(y) * 1e-7L : 5e-6L;
  // The other start is the half critical volume, or from there the liquid
  // at T_min.
  const TVolumeStart part{f.v_c / 2, 0.7142857142857143L, 1.05L, true};
  TVolumeStart start = EntropySearchStart(w, given, y, s);
  if (w.otherStart) {
    const bool wasPart = start.v == part.v && start.tau == part.tau;
    start = wasPart ? TVolumeStart{1 / f.LiquidDensityAt(f.T_min), f.T_c / f.T_min, 0.999L, false} : part;
  }
  Extended tau = start.tau;
  Extended lastV = 0;
  int32_t infeasible = 0;
  // The inner search on tau has its own count; this one counts the volumes.
  // Each inner search starts where the last one ended.
  auto F = [&](Extended v) -> Extended {
    lastV = v;
    if (!IsochoricSearch(w, given, y, v, tau, tolerance, acceptable)) {
      // No temperature gives y at a volume this small: the damping takes the
      // step back, a few times.
      if (++infeasible > kInfeasibleVolumes) {
        if (ErrorNumber <= 0) RaiseError(kErrNotConvergedInputs);
        return 0;
      }
      ClearError();
      return kInfeasible;
    }
    tau = f.T_c / w.T;
    return s - w.s;
  };
  TWorkerRule rule;
  rule.tolerance = 1e-11L * (std::fabs(s) + 1);
  rule.acceptable = 1e-7L;
  rule.dampingStopsOnError = true;
  // A gas's entropy grows as R ln v: from far off, the volumes an ideal gas
  // would need bring the start near the state while they bring s nearer.
  const Extended R = f.GasConstant();
  Extended v0 = start.v, f0 = F(v0);
  for (int32_t i = 0; start.gasStep && i < kGasSteps && ErrorNumber <= 0 && f0 != kInfeasible &&
                      std::fabs(f0) > 0.01L * R;
       ++i) {
    const Extended v = v0 * std::exp(std::clamp(f0 / R, -20.0L, 20.0L));
    const Extended fv = F(v);
    if (ErrorNumber > 0 || fv == kInfeasible || std::fabs(fv) >= std::fabs(f0)) break;
    v0 = v;
    f0 = fv;
  }
  // The working state is that of the last volume tried.
  if (ErrorNumber <= 0 && lastV != v0) f0 = F(v0);
  if (ErrorNumber <= 0 && std::fabs(f0) < rule.tolerance) {
    QualityAtVolume(w, v0);
    return;
  }
  Extended v1 = start.factor * v0;
  if (start.gasStep && f0 != kInfeasible) v1 = v0 * std::exp(std::clamp(f0 / R, -5.0L, 5.0L));
  const int32_t counter = ErrorNumber > 0 ? 0 : RunWorker(v0, v1, F, HalfOfPreviousWhenNegative, rule, &f0);
  if (counter > kStepLimit || ErrorNumber != 0) {
    ClearError();
    RaiseNotConverged(w);
    return;
  }
  QualityAtVolume(w, lastV);
}

void SolveSV(TRealFluidWork& w) {
  const Extended s = w.value1, v = w.value2;
  if (!IsochoricSearch(w, pkEntropy, s, v, w.otherStart ? 0.7142857142857143L : 1.4L, 1e-7L)) {
    RaisePairNotConverged(w);
    return;
  }
  QualityAtVolume(w, v);
}

void SolveYX(TRealFluidWork& w, int32_t given) {
  TRealFluid& f = *w.fluid;
  const Extended y = w.value1, x = w.value2;
  if (x < 0 || x > 1) {
    RaiseError(kErrQualityRange);
    return;
  }
  TSat L, V;
  auto F = [&](Extended T) -> Extended {
    const Extended rhoL = f.LiquidDensityAt(T);
    // A negative liquid volume has no saturated state: this trial fails.
    if (1 / rhoL < 0) {
      RaiseNotConverged(w);
      return y + 999;
    }
    L = SatAt(w, T, rhoL);
    V = SatVapour(w, T);
    w.T = T;
    return y - Lerp(Of(L, given), Of(V, given), x);
  };
  auto guard = [&](Extended& T, Extended previous, int32_t counter) {
    if (given == pkVolume) {
      if (T < f.T_min) T = (previous + f.T_min) / 2;
    } else if (T < 0) {
      T = previous / 2;
    }
    if (T > f.T_c || (given == pkVolume && T < f.T_min)) T = previous + (f.T_c - previous) / (counter + 1);
  };
  TWorkerRule rule;
  // The other start lies near the critical point, where a saturated
  // enthalpy or entropy may take its value a second time.
  const Extended T0 = (w.otherStart ? 0.95L : 0.7L) * f.T_c;
  const int32_t counter = RunWorker(T0, 1.01L * T0, F, guard, rule);
  const bool ok = counter < kStepLimit && w.T < f.T_c && (given != pkEnthalpy || ErrorNumber <= 0);
  if (!ok) {
    ClearError();
    RaiseNotConverged(w);
    return;
  }
  ClearError();
  w.x = x;
  w.P = V.P;
  w.v = Lerp(L.v, V.v, x);
  w.s = Lerp(L.s, V.s, x);
  if (given == pkIntEnergy) {
    w.u = Lerp(L.u, V.u, x);
    w.h = w.u + w.P * w.v;
  } else {
    w.h = Lerp(L.h, V.h, x);
    w.u = w.h - w.P * w.v;
  }
}

bool AnswersInputs(const TRealFluidWork& given, const TRealFluidWork& w) {
  const TRealFluid& f = *w.fluid;
  // A state given at the edge of the range may come back a rounding beyond it.
  constexpr Extended edge = 1e-7L;
  if (!f.SkipRangeCheck &&
      (w.T < f.T_min * (1 - edge) || w.T > f.T_max * (1 + edge) || !(w.P > 0) || w.P > f.P_max * (1 + edge)))
    return false;
  // Within what the searches' own tolerances leave: 1e-5 kPa in the (P, v)
  // search, 1e-7 m^3/kg in the (v, x) one, and the saturation temperature's
  // 0.001 K where the two-phase pressure is that of the saturated vapour.
  auto gives = [&](int32_t kind, Extended value) {
    const Extended solved =
        kind == pkTemperature ? w.T : kind == pkPressure ? w.P : kind == pkQuality ? w.x : Of(w, kind);
    const Extended d = std::fabs(solved - value);
    switch (kind) {
      case pkTemperature: return d <= 1e-9L * value;
      case pkPressure: return d <= 1e-4L * value + 2e-5L;
      case pkEnthalpy:
      case pkIntEnergy: return d <= 1e-6L * (std::fabs(value) + f.GasConstant() * f.T_c);
      case pkEntropy: return d <= 1e-6L * (std::fabs(value) + 1);
      case pkVolume: return d <= 1e-6L * value + 2e-7L;
      default: return d <= 1e-6L;
    }
  };
  // The (P, y) searches hand their pressure to every (T, P) trial; the state
  // shows another only where it falls between the ancillaries' saturated
  // volumes (Ethanol's refined liquid volume lies below its equation's).
  const bool heldPressure = given.kind1 == pkPressure && given.kind2 != pkVolume;
  return (heldPressure || gives(given.kind1, given.value1)) && gives(given.kind2, given.value2);
}

void RaisePairNotConverged(const TRealFluidWork& w) {
  // The (s, v) search names v first.
  if (w.kind1 == pkEntropy && w.kind2 == pkVolume) {
    TRealFluidWork named = w;
    named.kind1 = pkVolume;
    named.user1 = w.user2;
    named.kind2 = pkEntropy;
    named.user2 = w.user1;
    RaiseNotConverged(named);
    return;
  }
  RaiseNotConverged(w);
}

}  // namespace ombrel

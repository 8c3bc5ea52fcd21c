// The Martin-Hou solvers of the pairs that name neither temperature, pressure
// nor quality: a saturated state is sought first by a secant search on T that
// makes two estimates of the quality agree; a single-phase search follows
// when none fits.
// Declared in properties/martinhou/MartinHouSolvers.h.
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "properties/martinhou/MartinHouSolvers.h"
#include "properties/martinhou/MartinHouSolversShared.h"

namespace ombrel {

namespace {

TMartinHouStateRec& W = MartinHouWorkState;

constexpr int32_t kSearchSteps = 50;

Extended Tc() { return MHCoef(mhTc); }

enum class TQualityPair { EntropyVolume, EnergyEntropy, EnergyVolume };

// The two-quality residual of one pair at a trial temperature. It keeps the
// saturation terms of its last evaluation for the state that follows.
struct TTwoQualityResidual {
  TQualityPair pair;
  bool energyIsU = false;
  Extended energy = 0, s = 0, v = 0;  // the given values the pair uses
  TMartinHouSatTerms t;

  Extended operator()(Extended T) {
    W.T = T;
    W.P = MartinHouPsat(T);
    if (ErrorNumber > 0) return pair == TQualityPair::EnergyVolume ? -999 : 1;
    SaturationTerms(T, W.P, t);
    const Extended xv = (v - t.vf) / (t.vg - t.vf);
    const Extended xs = (s - (t.sg - t.sfg)) / t.sfg;
    switch (pair) {
      case TQualityPair::EntropyVolume:
        W.x = (xs + xv) / 2;
        return xs - xv;
      case TQualityPair::EnergyEntropy: {
        Extended h = energy;
        if (energyIsU) {
          W.v = xs > 1 ? t.vg : t.vg - (1 - xs) * (t.vg - t.vf);
          h = energy + kMartinHouJu * W.P * W.v;
          W.h = h;
        }
        const Extended xh = (h - (t.hg - t.hfg)) / t.hfg;
        W.x = (xh + xs) / 2;
        W.v = t.vg - (1 - W.x) * (t.vg - t.vf);
        return xh - xs;
      }
      case TQualityPair::EnergyVolume: {
        Extended h = energy;
        if (energyIsU) {
          h = energy + kMartinHouJu * W.P * v;
          W.h = h;
        }
        const Extended xh = (h - (t.hg - t.hfg)) / t.hfg;
        W.x = (xh + xv) / 2;
        return xh - xv;
      }
    }
    return 0;
  }
};

// The temperature secant shared by the three pairs, damped by c; returns its
// step count (above 50: not converged). W.T holds the last trial.
int32_t TemperatureSecant(TTwoQualityResidual& res, Extended T1, Extended T2, Extended c) {
  Extended r1 = res(T1);
  Extended r2 = res(T2);
  int32_t steps = 0;
  while (!(std::fabs(r2) < 1e-5L || ErrorNumber >= 1 || steps > kSearchSteps)) {
    ++steps;
    if (r2 == r1) return kSearchSteps + 1;  // a flat residual gives no next point
    const Extended T = T2 - c * r2 * (T2 - T1) / (r2 - r1);
    T1 = T2;
    r1 = r2;
    T2 = T;
    r2 = res(T);
  }
  return steps;
}

// Residuals of the two-dimensional single-phase searches on (T, P).
using TPairResiduals = void (*)(void* context, Extended T, Extended P, Extended& r1, Extended& r2);

struct TNewtonOptions {
  Extended relativeIncrement, minIncrement;  // of the forward differences
  Extended maxDT, maxDP;                     // 0: no limit
  Extended minP;                             // -1: no lower bound
};

// Newton on (T, P) with forward-difference derivatives and a short line
// search; 210 after 50 steps.
void NewtonTP(TPairResiduals f, void* context, Extended& T, Extended& P, const TNewtonOptions& o) {
  Extended r1, r2;
  f(context, T, P, r1, r2);
  for (int32_t steps = 1;; ++steps) {
    PollUserBreak();
    const Extended T0 = T, P0 = P;
    const Extended sum0 = r1 * r1 + r2 * r2;
    const Extended dT = MaxExt(o.relativeIncrement * T0, o.minIncrement);
    const Extended dP = MaxExt(o.relativeIncrement * P0, o.minIncrement);
    Extended a1, a2, b1, b2;
    f(context, T0 + dT, P0, a1, a2);
    f(context, T0, P0 + dP, b1, b2);
    const Extended j11 = (a1 - r1) / dT, j12 = (b1 - r1) / dP;
    const Extended j21 = (a2 - r2) / dT, j22 = (b2 - r2) / dP;
    const Extended det = j11 * j22 - j12 * j21;
    Extended DT = det != 0 ? -(r1 * j22 - r2 * j12) / det : 0;
    Extended DP = det != 0 ? -(j11 * r2 - j21 * r1) / det : 0;
    // Doubled here so that the line search's first halving is the full step.
    DT *= 2;
    DP *= 2;
    if (o.maxDT > 0) DT = MaxExt(-o.maxDT, MinExt(o.maxDT, DT));
    if (o.maxDP > 0) DP = MaxExt(-o.maxDP, MinExt(o.maxDP, DP));
    for (int32_t k = 0; k < 2; ++k) {
      DT /= 2;
      DP /= 2;
      P = P0 + DP;
      if (o.minP >= 0) P = MaxExt(P, o.minP);
      T = T0 + DT;
      f(context, T, P, r1, r2);
      if (r1 * r1 + r2 * r2 < sum0 || AbortRequested || ErrorNumber >= 1) break;
    }
    if (std::fabs(T - T0) < 1e-5L && std::fabs(P - P0) < 1e-5L) return;
    if (AbortRequested || ErrorNumber >= 1) return;
    if (steps > kSearchSteps) {
      RaiseError(kErrNotConvergedProperty);
      return;
    }
  }
}

struct TEnergyGiven {
  bool energyIsU;
  Extended energy, other;  // h or u; s or v
};

// Entropy and enthalpy residuals at (T, P) for (h, s) and (u, s).
void EntropyEnthalpyResiduals(void* context, Extended T, Extended P, Extended& rs, Extended& rh) {
  const auto& g = *static_cast<const TEnergyGiven*>(context);
  const Extended v = MartinHouVolumeAt(T, P);
  rs = MartinHouEntropyAt(T, v) - g.other;
  Extended h = g.energy;
  if (g.energyIsU) {
    h = g.energy + kMartinHouJu * P * v;
    W.h = h;
  }
  rh = MartinHouEnthalpyAt(T, v, P) - h;
}

// Volume and enthalpy residuals at (T, P) for (h, v) and (u, v).
void VolumeEnthalpyResiduals(void* context, Extended T, Extended P, Extended& rv, Extended& rh) {
  const auto& g = *static_cast<const TEnergyGiven*>(context);
  const Extended v = MartinHouVolumeAt(T, P);
  rv = v - g.other;
  Extended h = g.energy;
  if (g.energyIsU) {
    h = g.energy + kMartinHouJu * P * g.other;
    W.h = h;
  }
  rh = MartinHouEnthalpyAt(T, v, P) - h;
  if (!std::isfinite(rv) || !std::isfinite(rh)) {
    RaiseError(kErrNotConvergedProperty);
    rv = rh = -999;
  }
}

// h from u or u from h, whichever was given.
void CompleteEnergy(bool energyIsU, Extended energy) {
  if (energyIsU) {
    W.u = energy;
    W.h = energy + kMartinHouJu * W.P * W.v;
  } else {
    W.h = energy;
    W.u = MartinHouIntEnergy();
  }
}

}  // namespace

void MHSolveSV(TMartinHouPair& in) {
  const Extended s = in.V1, v = in.V2;
  TTwoQualityResidual res{TQualityPair::EntropyVolume, false, 0, s, v, {}};
  const Extended T1 = MHStartTemperature([&](Extended T) { return res(T); }, 0.05L, 16);
  const int32_t steps = TemperatureSecant(res, T1, 1.05L * T1, 1);
  if (steps > kSearchSteps || W.x > 1 || ErrorNumber != 0) {
    ClearError();
    Extended T = 0.8L * Tc();
    MartinHouSecant(T, ResEntropyVT, v, s, kMartinHouEps);
    if (ErrorNumber > 0) return;
    W.T = T;
    W.P = MartinHouPressure(T, v);
    MartinHouEnthalpy(T, v, W.P, W.h);
    W.x = 100;
  } else {
    // The mean quality stands, also a negative one.
    W.h = res.t.hg - (1 - W.x) * res.t.hfg;
  }
  W.s = s;
  W.v = v;
  W.u = MartinHouIntEnergy();
}

void MHSolveHS(TMartinHouPair& in, bool energyIsU) {
  const Extended energy = in.V1, s = in.V2;
  in.V1 = s;
  in.V2 = 0;
  MHSolveSX(in);
  if (ErrorNumber <= 0 && !energyIsU) {
    // The pressure under which the saturated liquid of entropy s has enthalpy h.
    const Extended pLiquid = (energy - W.u) / (kMartinHouJu * W.v);
    if (pLiquid > W.P) {
      W.P = pLiquid;
      W.h = energy;
      W.x = -100;
      return;
    }
  }
  ClearError();
  if (energyIsU) {
    W.u = energy;
  } else {
    W.h = energy;
  }
  TTwoQualityResidual res{TQualityPair::EnergyEntropy, energyIsU, energy, s, 0, {}};
  // The start: the smallest residual from 0.95 Tc down whose mean quality is not negative.
  const Extended tc = Tc();
  Extended T1 = 0.95L * tc, rBest = res(T1);
  for (int32_t k = 0;; ++k) {
    const Extended T = (0.90L - 0.05L * k) * tc;
    const Extended r = res(T);
    if (std::fabs(r) < std::fabs(rBest) && W.x >= 0) {
      T1 = T;
      rBest = r;
    }
    if (T < 0.1L * tc) break;
  }
  res(1.05L * T1);
  const Extended T2 = W.x < 0 ? 0.96L * T1 : 1.05L * T1;
  const int32_t steps = TemperatureSecant(res, T1, T2, 0.8L);
  // No saturated state lies above Tc: a mixture found there is a
  // supercritical state, searched for as a superheated one.
  const bool aboveCritical = W.T > tc && ErrorNumber <= 0;
  if (steps > kSearchSteps || W.x > 1 || W.x < 0 || ErrorNumber > 0 || aboveCritical) {
    if (W.x < 1 && !aboveCritical) {
      // No saturated state, and none beyond the dew line to search from: a
      // search that ran out of steps says so rather than pass its last trial off.
      if (steps > kSearchSteps && ErrorNumber <= 0) RaiseError(kErrNotConvergedProperty);
      W.s = s;
      CompleteEnergy(energyIsU, energy);
      return;
    }
    ClearError();
    TEnergyGiven given{energyIsU, energy, s};
    Extended T = W.T, P = W.P;
    // A search that wandered off leaves no state to start from: the critical
    // point is the nearest sensible one to a supercritical state.
    if (!(T > 0 && T < 10000 && P > 0 && P < 1e6L)) {
      T = tc;
      P = MHCoef(mhPc);
    }
    NewtonTP(EntropyEnthalpyResiduals, &given, T, P, {0.005L, 0.05L, 100, 20, 0.01L});
    W.T = T;
    W.P = P;
    if (ErrorNumber > 0) return;
    MartinHouVolume(T, P, W.v);
    W.x = 100;
  }
  W.s = s;
  CompleteEnergy(energyIsU, energy);
}

void MHSolveHV(TMartinHouPair& in, bool energyIsU) {
  const Extended energy = in.V1, v = in.V2;
  TTwoQualityResidual res{TQualityPair::EnergyVolume, energyIsU, energy, 0, v, {}};
  const Extended T1 = MHStartTemperature([&](Extended T) { return res(T); }, 0.05L, 16);
  const int32_t steps = TemperatureSecant(res, T1, 1.05L * T1, 1);
  const bool faulted = !std::isfinite(W.T) || !std::isfinite(W.x);
  if (faulted && ErrorNumber <= 0) RaiseError(kErrNotConvergedProperty);
  if (steps > kSearchSteps || W.T > Tc() || W.x > 1 || ErrorNumber != 0) {
    ClearError();
    TEnergyGiven given{energyIsU, energy, v};
    Extended T = 460, P = 10;
    NewtonTP(VolumeEnthalpyResiduals, &given, T, P, {1e-5L, 1e-5L, 0, 0, -1});
    W.T = T;
    W.P = P;
    if (ErrorNumber > 0) return;
    MartinHouEntropy(T, v, W.s);
    W.x = 100;
  } else {
    W.s = (1 - W.x) * (res.t.sg - res.t.sfg) + W.x * res.t.sg;
  }
  W.v = v;
  CompleteEnergy(energyIsU, energy);
}

}  // namespace ombrel

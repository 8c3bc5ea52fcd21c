// The Martin-Hou solvers whose given properties include the temperature or the
// pressure (but not the quality).
// Declared in properties/martinhou/MartinHouSolvers.h.
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "properties/martinhou/MartinHouSolvers.h"
#include "properties/martinhou/MartinHouSolversShared.h"

namespace ombrel {

namespace {

TMartinHouStateRec& W = MartinHouWorkState;

constexpr int32_t kNewtonPasses = 50;

Extended Tc() { return MHCoef(mhTc); }

// The bubble and dew pressures at T; Pd = Pb unless a blend.
void BubbleAndDew(const TMartinHouPair& in, Extended T, Extended& pb, Extended& pd) {
  pb = MartinHouPsat(T);
  pd = in.IsBlend && ErrorNumber <= 0 ? MartinHouPdew(T) : pb;
}

void SuperheatedTV(Extended T, Extended v) {
  W.T = T;
  W.v = v;
  W.P = MartinHouPressure(T, v);
  MartinHouEnthalpy(T, v, W.P, W.h);
  MartinHouEntropy(T, v, W.s);
  W.x = 100;
  W.u = MartinHouIntEnergy();
}

void SuperheatedTH(Extended T, Extended h) {
  // The ideal gas at the saturation pressure: a vapour near the state sought.
  // (The pressure's number itself, taken as a volume, lies far out where the
  // enthalpy is flat in v: above Tc the search stalls there in a wrong state.)
  const Extended ps = MartinHouPsat(T < Tc() ? T : Tc() - 1);
  if (ErrorNumber > 0) return;
  Extended v = MHCoef(mhR) * T / ps;
  MartinHouSecant(v, ResEnthalpyTV, T, h, kMartinHouEps);
  if (ErrorNumber > 0) return;
  W.T = T;
  W.h = h;
  W.v = v;
  W.P = MartinHouPressure(T, v);
  MartinHouEntropy(T, v, W.s);
  W.x = 100;
  W.u = MartinHouIntEnergy();
}

void SuperheatedTU(Extended T, Extended u) {
  // Started at the saturation pressure the search's first probe lands in the
  // liquid, whose internal energy stalls it there: it starts below instead.
  Extended P = 0.5L * W.P;
  MartinHouSecant(P, ResIntEnergyTP, T, u, kMartinHouEps);
  if (ErrorNumber > 0) return;
  W.T = T;
  W.P = P;
  W.u = u;
  W.h = u + kMartinHouJu * P * W.v;
  MartinHouEntropy(T, W.v, W.s);
  MartinHouVolume(T, P, W.v);
  W.x = 100;
}

void SuperheatedPV(const TMartinHouPair& in, Extended P, Extended v) {
  const Extended tolerance = in.IsBlend ? 1e-4L : 1e-5L;
  Extended T = Tc() + 10, previous = 9999, step = 0;
  int32_t passes = 0;
  do {
    Extended r = MartinHouPressure(T, v) - P;
    // A step that raised the residual is taken back bit by bit.
    for (int32_t k = 0; passes > 0 && k < 10 && std::fabs(r) > std::fabs(previous); ++k) {
      T -= step / 1.7L;
      r = MartinHouPressure(T, v) - P;
    }
    ++passes;
    PollUserBreak();
    const Extended next = T - r / MartinHouDPDT(T, v);
    step = next - T;
    T = next;
    previous = r;
  } while (!(std::fabs(step) < tolerance || passes > kNewtonPasses || AbortRequested || ErrorNumber > 0));
  W.T = T;
  W.P = P;
  W.v = v;
  if (passes > kNewtonPasses) {
    RaiseError(kErrNotConvergedProperty);
    return;
  }
  if (ErrorNumber > 0) return;
  MartinHouEnthalpy(T, v, P, W.h);
  MartinHouEntropy(T, v, W.s);
  W.x = 100;
  W.u = MartinHouIntEnergy();
}

// The single-phase end of a search in T at given P: volume, h or s, u.
void CompleteFromTP(Extended T, Extended P) {
  W.T = T;
  W.P = P;
  MartinHouVolume(T, P, W.v);
  W.x = 100;
}

void SuperheatedPS(Extended P, Extended s) {
  Extended T = Tc() + 10;
  MartinHouSecant(T, ResEntropyTP, P, s, kMartinHouEps);
  if (ErrorNumber > 0) return;
  CompleteFromTP(T, P);
  W.s = s;
  MartinHouEnthalpy(T, W.v, P, W.h);
  W.u = MartinHouIntEnergy();
}

void SuperheatedPH(Extended P, Extended h) {
  Extended T = W.T;
  MartinHouSecant(T, ResEnthalpyTP, P, h, kMartinHouEps);
  if (ErrorNumber > 0) return;
  CompleteFromTP(T, P);
  W.h = h;
  MartinHouEntropy(T, W.v, W.s);
  W.u = MartinHouIntEnergy();
}

// The single phase at (T, P).
void SinglePhaseTP(Extended T, Extended P) {
  CompleteFromTP(T, P);
  MartinHouEnthalpy(T, W.v, P, W.h);
  MartinHouEntropy(T, W.v, W.s);
  W.u = MartinHouIntEnergy();
}

// The saturated liquid (x = 0) that `solve` finds for `value`; false on an error.
bool SaturatedLiquid(void (*solve)(TMartinHouPair&), TMartinHouPair& in, Extended value) {
  in.V1 = value;
  in.V2 = 0;
  solve(in);
  return ErrorNumber <= 0;
}

// The liquid of the work state taken under P: x = -100 and h = u + P v.
void CompressUnder(Extended P) {
  W.x = -100;
  W.P = P;
  W.h = W.u + kMartinHouJu * P * W.v;
}

// The compressed liquid at (T, P): the saturated liquid at T under P.
void CompressedLiquidTP(TMartinHouPair& in, Extended T, Extended P) {
  if (SaturatedLiquid(MHSolveTX, in, T)) CompressUnder(P);
}

bool NegativePressure(Extended P) {
  if (P >= 0) return false;
  RaiseError(kErrNegativePressureGiven);
  return true;
}

// The pressure of a blend's mixture of quality x at T; pd for a pure fluid.
Extended MixturePressure(const TMartinHouPair& in, Extended x, Extended pb, Extended pd) {
  return in.IsBlend ? pb + x * (pd - pb) : pd;
}

// The mixture of internal energy u at P of a pure fluid; false when u is
// beyond the saturated vapour's. The search in T that follows it finds only
// single-phase states: at the saturation temperature its residual jumps from
// the liquid's to the vapour's.
bool SaturatedPU(const TMartinHouPair& in, Extended P, Extended u) {
  ClearError();
  Extended Tb, Td;
  MartinHouSatTemps(P, in.IsBlend, Tb, Td);
  if (ErrorNumber > 0) return false;
  TMartinHouSatTerms t;
  SaturationTerms(Tb, P, t);
  const Extended ug = t.hg - kMartinHouJu * P * t.vg;
  const Extended ufg = t.hfg - kMartinHouJu * P * (t.vg - t.vf);
  const Extended x = 1 - (ug - u) / ufg;
  if (ErrorNumber > 0 || x > 1 || x < 0) return false;
  W.T = Tb;
  W.P = P;
  W.x = x;
  WriteMixture(x, t);
  W.u = u;
  W.h = u + kMartinHouJu * P * W.v;
  return true;
}

}  // namespace

void MHSolveTP(TMartinHouPair& in) {
  const Extended T = in.V1, P = in.V2;
  const Extended ps = T < Tc() ? MartinHouPsat(T) : -999;
  if (ErrorNumber > 0) return;
  if (std::fabs(P - ps) < 1e-7L) {
    RaiseError(kErrPhaseUndetermined);
    return;
  }
  if (P > ps && T <= Tc()) {
    CompressedLiquidTP(in, T, P);
  } else {
    SinglePhaseTP(T, P);
  }
}

void MHSolveTPBlend(TMartinHouPair& in) {
  const Extended T = in.V1, P = in.V2;
  Extended pb, pd;
  BubbleAndDew(in, T, pb, pd);
  if (ErrorNumber > 0) return;
  if (P > pb && T <= Tc()) {
    CompressedLiquidTP(in, T, P);
  } else if (pd <= P && P <= pb && T <= Tc()) {
    in.V2 = 1 - (P - pd) / (pb - pd);
    MHSolveTX(in);
  } else {
    SinglePhaseTP(T, P);
  }
}

void MHSolveTV(TMartinHouPair& in) {
  const Extended T = in.V1, v = in.V2;
  if (T > Tc()) return SuperheatedTV(T, v);
  Extended pb, pd;
  BubbleAndDew(in, T, pb, pd);
  if (ErrorNumber > 0) return;
  const Extended vg = MartinHouVolumeAt(T, pd);
  if (v > vg) return SuperheatedTV(T, v);
  const Extended vf = 1 / MartinHouLiquidDensity(T);
  Extended x = (v - vf) / (vg - vf);
  W.x = x < 0 ? -100 : x;
  if (x < 0) x = 0;
  const Extended P = MixturePressure(in, x, pb, pd);
  TMartinHouSatTerms t;
  SaturationTermsWithVolumes(T, P, vf, vg, t);
  W.T = T;
  W.P = P;
  W.h = t.hg - (1 - x) * t.hfg;
  W.s = t.sg - (1 - x) * t.sfg;
  W.v = v;
  W.u = MartinHouIntEnergy();
}

namespace {

// The saturated part of (T, h), (T, s) and (T, u): the terms at the dew point,
// hfg and sfg from there, vg again at the blend's pressure of quality x.
struct TDewTerms {
  Extended pb = 0, pd = 0;
  TMartinHouSatTerms t;
};

void DewTerms(const TMartinHouPair& in, Extended T, TDewTerms& d) {
  BubbleAndDew(in, T, d.pb, d.pd);
  if (ErrorNumber > 0) return;
  SaturationTerms(T, d.pd, d.t);
}

// P and, for a blend, vg at quality x; then v and the given property's
// partner of the mixture are the caller's.
Extended PressureOfQuality(const TMartinHouPair& in, Extended T, Extended x, TDewTerms& d) {
  if (!in.IsBlend) return d.pd;
  const Extended P = d.pb + x * (d.pd - d.pb);
  MartinHouVolume(T, P, d.t.vg);
  return P;
}

// x with v and s of the mixture; a negative x is the compressed liquid, with
// the saturated liquid's v and s.
void WriteVolumeAndEntropy(Extended x, const TMartinHouSatTerms& t) {
  const bool liquid = x < 0;
  W.x = liquid ? -100 : x;
  if (liquid) x = 0;
  W.v = t.vg - (1 - x) * (t.vg - t.vf);
  W.s = t.sg - (1 - x) * t.sfg;
}

}  // namespace

void MHSolveTH(TMartinHouPair& in) {
  const Extended T = in.V1, h = in.V2;
  if (T > Tc()) return SuperheatedTH(T, h);
  TDewTerms d;
  DewTerms(in, T, d);
  if (ErrorNumber > 0) return;
  if (h > d.t.hg) return SuperheatedTH(T, h);
  const Extended x = 1 - (d.t.hg - h) / d.t.hfg;
  W.T = T;
  W.P = PressureOfQuality(in, T, x, d);
  W.h = h;
  WriteVolumeAndEntropy(x, d.t);
  W.u = MartinHouIntEnergy();
}

namespace {

// The start volume of a superheated (T, s) search: from twice the liquid's
// volume, doubled while the residual falls.
Extended StartVolume(Extended T, Extended s) {
  Extended v = 2 / MartinHouLiquidDensity(T), r;
  ResEntropyTV(r, T, s, v);
  for (int32_t k = 0; k < 16; ++k) {
    Extended rNext;
    ResEntropyTV(rNext, T, s, 2 * v);
    if (!(std::fabs(rNext) < std::fabs(r))) break;
    v *= 2;
    r = rNext;
  }
  return v;
}

}  // namespace

void MHSolveTS(TMartinHouPair& in) {
  const Extended T = in.V1, s = in.V2;
  TDewTerms d;
  DewTerms(in, T, d);
  if (ErrorNumber > 0) return;
  W.T = T;
  if (s > d.t.sg) {
    Extended v = StartVolume(T, s);
    MartinHouSecant(v, ResEntropyTV, T, s, kMartinHouEps);
    if (ErrorNumber > 0) return;
    W.x = 100;
    W.v = v;
    W.P = MartinHouPressure(T, v);
    MartinHouEnthalpy(T, v, W.P, W.h);
  } else {
    const Extended x = 1 - (d.t.sg - s) / d.t.sfg;
    W.P = PressureOfQuality(in, T, x, d);
    if (in.IsBlend) MartinHouEnthalpy(T, d.t.vg, W.P, d.t.hg);
    if (x < 0) {
      W.x = -100;
      W.v = d.t.vf;
      W.h = d.t.hg - d.t.hfg;
    } else {
      W.x = x;
      W.v = d.t.vg - (1 - x) * (d.t.vg - d.t.vf);
      W.h = d.t.hg - (1 - x) * d.t.hfg;
    }
  }
  W.s = s;
  W.u = MartinHouIntEnergy();
}

void MHSolveTU(TMartinHouPair& in) {
  const Extended T = in.V1, u = in.V2;
  W.P = MartinHouPsat(T);
  if (ErrorNumber > 0) return;
  TDewTerms d;
  DewTerms(in, T, d);
  if (ErrorNumber > 0) return;
  const Extended ug = d.t.hg - kMartinHouJu * d.pd * d.t.vg;
  if (u > ug) return SuperheatedTU(T, u);
  const Extended ufg = d.t.hfg - kMartinHouJu * d.pd * (d.t.vg - d.t.vf);
  const Extended x = 1 - (ug - u) / ufg;
  W.T = T;
  W.P = PressureOfQuality(in, T, x, d);
  W.u = u;
  WriteVolumeAndEntropy(x, d.t);
  W.h = u + kMartinHouJu * W.P * W.v;
}

void MHSolvePV(TMartinHouPair& in) {
  const Extended P = in.V1, v = in.V2;
  if (v > MHCoef(mhVc) && P > MHCoef(mhPc)) return SuperheatedPV(in, P, v);
  Extended Tb, Td;
  MartinHouSatTemps(P, in.IsBlend, Tb, Td);
  if (ErrorNumber > 0) return;
  const Extended vg = MartinHouVolumeAt(Td, P);
  if (v > vg) return SuperheatedPV(in, P, v);
  const Extended vf = 1 / MartinHouLiquidDensity(Tb);
  const Extended x = (v - vf) / (vg - vf);
  const Extended T = Tb + x * (Td - Tb);
  TMartinHouSatTerms t;
  SaturationTermsWithVolumes(T, P, vf, vg, t);
  W.T = T;
  W.P = P;
  W.v = v;
  W.x = x;
  W.h = t.hg - (1 - x) * t.hfg;
  W.s = t.sg - (1 - x) * t.sfg;
  if (x >= 0 && vf <= vg) {
    W.u = MartinHouIntEnergy();
    return;
  }
  // Denser than the saturated liquid: the liquid of that volume, compressed
  // when its saturation pressure is below the given one.
  if (SaturatedLiquid(MHSolveVX, in, v) && W.P < P) CompressUnder(P);
}

void MHSolvePS(TMartinHouPair& in) {
  const Extended P = in.V1, s = in.V2;
  if (NegativePressure(P)) return;
  Extended Tb, Td;
  MartinHouSatTemps(P, in.IsBlend, Tb, Td);
  const Extended vg = MartinHouVolumeAt(Td, P);
  const Extended sg = MartinHouEntropyAt(Td, vg);
  if (s > sg || P > MHCoef(mhPc)) {
    ClearError();
    return SuperheatedPS(P, s);
  }
  if (ErrorNumber > 0) return;
  const Extended vf = 1 / MartinHouLiquidDensity(Tb);
  const Extended hfg = MartinHouLatentHeat(Tb, vg, vf, P);
  const Extended sfg = hfg / Tb;
  const Extended x = 1 - (sg - s) / sfg;
  W.v = vg - (1 - x) * (vg - vf);
  W.T = Tb + x * (Td - Tb);
  W.h = MartinHouEnthalpyAt(W.T, vg, P) - (1 - x) * hfg;
  W.P = P;
  W.s = s;
  W.x = x;
  if (x >= 0 && vf <= vg) {
    W.u = MartinHouIntEnergy();
    return;
  }
  if (!SaturatedLiquid(MHSolveSX, in, s)) return;
  W.v = 1 / MartinHouLiquidDensity(W.T);
  CompressUnder(P);
}

namespace {

// The compressed liquid of enthalpy h under P: the saturated liquid of that
// enthalpy at its own temperature.
void CompressedLiquidPH(TMartinHouPair& in, Extended P, Extended h) {
  if (!SaturatedLiquid(MHSolveHX, in, h)) return;
  W.x = -100;
  W.v = 1 / MartinHouLiquidDensity(W.T);
  W.h = h;
  W.P = P;
}

}  // namespace

void MHSolvePH(TMartinHouPair& in) {
  const Extended P = in.V1, h = in.V2;
  if (NegativePressure(P)) return;
  Extended Tb, Td;
  MartinHouSatTemps(P, in.IsBlend, Tb, Td);
  if (ErrorNumber > 0) return;
  const Extended vg = MartinHouVolumeAt(Tb, P);
  const Extended hg = MartinHouEnthalpyAt(Tb, vg, P);
  if (h > hg) {
    W.T = Tb;
    return SuperheatedPH(P, h);
  }
  const Extended T = Tb > Tc() ? 0.99L * Tc() : Tb;
  const Extended ps = MartinHouPsat(T);
  const Extended vf = 1 / MartinHouLiquidDensity(T);
  const Extended hfg = MartinHouLatentHeat(T, vg, vf, ps);
  const Extended sfg = hfg / T;
  const Extended x = 1 - (hg - h) / hfg;
  W.T = T;
  W.P = P;
  W.h = h;
  W.x = x;
  W.v = vg - (1 - x) * (vg - vf);
  W.s = MartinHouEntropyAt(T, vg) - (1 - x) * sfg;
  if (x >= 0) {
    W.u = MartinHouIntEnergy();
    return;
  }
  CompressedLiquidPH(in, P, h);
}

void MHSolvePHBlend(TMartinHouPair& in) {
  const Extended P = in.V1, h = in.V2;
  if (NegativePressure(P)) return;
  Extended Tb, Td;
  MartinHouSatTemps(P, in.IsBlend, Tb, Td);
  if (ErrorNumber > 0) return;
  Extended vg = MartinHouVolumeAt(Td, P);
  const Extended hgDew = MartinHouEnthalpyAt(Td, vg, P);
  if (h > hgDew) {
    W.T = Td;
    return SuperheatedPH(P, h);
  }
  // The temperature across the glide follows the quality: four passes of
  // quality and temperature settle both.
  Extended x = 1;
  W.P = P;
  W.h = h;
  for (int32_t pass = 0; pass < 4; ++pass) {
    if (x < 0) x = 0;
    Extended T = Tb + x * (Td - Tb);
    const Extended hg = MartinHouEnthalpyAt(T, vg, P);
    if (T > Tc()) T = 0.99L * Tc();
    vg = MartinHouVolumeAt(T, P);
    const Extended vf = 1 / MartinHouLiquidDensity(T);
    const Extended hfg = MartinHouLatentHeat(T, vg, vf, P);
    x = 1 - (hg - h) / hfg;
    W.T = T;
    W.x = x;
    W.v = vg - (1 - x) * (vg - vf);
    W.s = MartinHouEntropyAt(T, vg) - (1 - x) * hfg / T;
  }
  if (x >= 0) {
    W.u = MartinHouIntEnergy();
    return;
  }
  // The compressed liquid: the saturated liquid of h, then of h less the
  // pressure work between the two pressures.
  if (!SaturatedLiquid(MHSolveHX, in, h)) return;
  const Extended vf = 1 / MartinHouLiquidDensity(W.T);
  if (!SaturatedLiquid(MHSolveHX, in, h - kMartinHouJu * (P - W.P) * vf)) return;
  W.x = -100;
  W.h = h;
  W.P = P;
  W.v = vf;
}

void MHSolvePU(TMartinHouPair& in) {
  const Extended P = in.V1, u = in.V2;
  if (SaturatedLiquid(MHSolveUX, in, u) && P > W.P) {
    CompressUnder(P);
    return;
  }
  W.P = P;
  if (!in.IsBlend && P < MHCoef(mhPc) && SaturatedPU(in, P, u)) return;
  Extended T;
  if (P >= MHCoef(mhPc)) {
    T = Tc();
  } else {
    Extended Tb;
    MartinHouSatTemps(P, in.IsBlend, Tb, T);
  }
  T += 1;
  ClearError();
  W.x = 100;
  MartinHouSecant(T, ResIntEnergyPT, P, u, kMartinHouEps);
  if (ErrorNumber > 0) return;
  W.T = T;
  W.u = u;
  W.h = u + kMartinHouJu * P * W.v;
  MartinHouEntropy(T, W.v, W.s);
  MartinHouVolume(T, P, W.v);
}

}  // namespace ombrel

// The root finder of the Martin-Hou solvers, their residuals, the saturation
// temperatures and the solvers whose second property is the quality.
// Declared in properties/martinhou/MartinHouSolvers.h and
// properties/martinhou/MartinHouSolversShared.h.
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/PropertyCatalog.h"
#include "properties/martinhou/MartinHouSolvers.h"
#include "properties/martinhou/MartinHouSolversShared.h"

namespace ombrel {

namespace {

// One global record serves every solver here, so each solve overwrites what the last one left,
// field by field.
TMartinHouStateRec& W = MartinHouWorkState;

// Tested at the end of a pass, so pass 51 still runs in full before the search gives up.
constexpr int32_t kSecantPasses = 50;
// Counts the full step too: 11 tries go from the whole step down to 1/1024 of it.
constexpr int32_t kSecantTries = 11;

// Raises the error itself, so a caller only has to return. Both ends, 0 and 1, are accepted; a NaN
// fails both comparisons and is rejected.
bool QualityOutOfRange(Extended x) {
  if (x >= 0 && x <= 1) return false;
  RaiseError(kErrQualityRange);
  return true;
}

}  // namespace

void RaiseAboveCritical(const TMartinHouPair& in) {
  RaiseError(kErrAboveCriticalPoint);
  if (in.TableIndex > 0 && static_cast<size_t>(in.TableIndex) < FluidTable.size())
    ErrorHelpContext = FluidTable[static_cast<size_t>(in.TableIndex)].HelpContext;
}

// Each pass takes a fresh slope from a small forward step instead of from the two previous
// iterates, so it costs at least two residual calls. The root is accepted by the size of the last
// step, not by the size of the residual.
void MartinHouSecant(Extended& x, TMartinHouResidual f, Extended A, Extended B, Extended eps) {
  Extended last = -999;
  f(last, A, B, x);
  if (ErrorNumber > 0) return;
  for (int32_t pass = 1;; ++pass) {
    PollUserBreak();
    const Extended xOld = x, fOld = last;
    // The offset is relative but never below eps, so the slope's divisor cannot vanish for a small
    // or negative x. With eps = 1e-5, x = 500 moves by 0.005 and x = 0.02 by 0.00001.
    x = xOld + MaxExt(eps * xOld, eps);
    Extended f1 = -999;
    f(f1, A, B, x);
    if (ErrorNumber > 0) return;
    const Extended slope = (f1 - fOld) / (x - xOld);
    // A flat residual would turn the division below into a huge, meaningless step.
    if (std::fabs(slope) < 1e-10L) {
      RaiseError(kErrNotConvergedProperty);
      return;
    }
    // The full secant step first; a step that fails or does not lower the
    // residual is halved, and only the last try's error stays.
    Extended step = 2 * fOld / slope;
    for (int32_t t = 0; t < kSecantTries; ++t) {
      PollUserBreak();
      // Must come before ClearError below, which would otherwise wipe out the user's cancel and
      // let the search run on.
      if (ErrorNumber == kErrCancelled) return;
      // The step was set to twice the secant step, so this first halving yields the full one.
      step /= 2;
      x = xOld - step;
      // Several residuals test ErrorNumber themselves, so an error left by the previous, longer
      // try would make the shorter one fail as well.
      ClearError();
      f(last, A, B, x);
      if (std::fabs(last) < std::fabs(fOld) && ErrorNumber <= 0) break;
    }
    // The relative test decides for ordinary values: at x = 500 and eps = 1e-5 a step under 0.005
    // ends the search. The absolute one takes over when x is near zero.
    if (std::fabs(step / x) < eps || std::fabs(step) < 1e-6L || ErrorNumber > 0) return;
    if (pass > kSecantPasses) {
      RaiseError(kErrNotConvergedProperty);
      return;
    }
  }
}

void SaturationTermsWithVolumes(Extended T, Extended Ps, Extended vf, Extended vg, TMartinHouSatTerms& t) {
  t.vf = vf;
  t.vg = vg;
  MartinHouEnthalpy(T, t.vg, Ps, t.hg);
  MartinHouEntropy(T, t.vg, t.sg);
  t.hfg = MartinHouLatentHeat(T, t.vg, t.vf, Ps);
  // Vaporisation at constant temperature and pressure gives sfg = hfg / T, so T has to be
  // absolute: hfg = 80 at 500 R gives 0.16.
  t.sfg = t.hfg / T;
}

void SaturationTermsWithLiquid(Extended T, Extended Ps, Extended vf, TMartinHouSatTerms& t) {
  SaturationTermsWithVolumes(T, Ps, vf, MartinHouVolumeAt(T, Ps), t);
}

void SaturationTerms(Extended T, Extended Ps, TMartinHouSatTerms& t) {
  SaturationTermsWithLiquid(T, Ps, 1 / MartinHouLiquidDensity(T), t);
}

// Works back from the vapour end, so x = 1 gives vg, hg and sg exactly. With vg = 1, vf = 0.01 and
// x = 0.25, v = 1 - 0.75 * 0.99 = 0.2575. W.u is not written here; the callers set it afterwards.
void WriteMixture(Extended x, const TMartinHouSatTerms& t) {
  W.v = t.vg - (1 - x) * (t.vg - t.vf);
  W.h = t.hg - (1 - x) * t.hfg;
  W.s = t.sg - (1 - x) * t.sfg;
}

void ResPsat(Extended& f, Extended, Extended P, Extended T) { f = MartinHouPsat(T) - P; }

void ResPdew(Extended& f, Extended, Extended P, Extended T) { f = MartinHouPdew(T) - P; }

void ResVolumeTX(Extended& f, Extended x, Extended v, Extended T) {
  const Extended ps = MartinHouPsatAtQuality(T, x);
  // Leaves f as it was, so a caller must preset it or test ErrorNumber, as the secant search does
  // before it accepts a try.
  if (ErrorNumber > 0) return;
  const Extended vf = 1 / MartinHouLiquidDensity(T);
  const Extended vg = MartinHouVolumeAt(T, ps);
  f = vg - (1 - x) * (vg - vf) - v;
}

void ResEnthalpyTV(Extended& f, Extended T, Extended h, Extended v) {
  // T is held during this search, so a bad one fails at the first evaluation and ends it.
  if (T <= 0) {
    RaiseError(kErrNotConvergedProperty);
    f = -999;
    return;
  }
  f = MartinHouEnthalpyAt(T, v, MartinHouPressure(T, v)) - h;
}

void ResEntropyTV(Extended& f, Extended T, Extended s, Extended v) { f = MartinHouEntropyAt(T, v) - s; }

// The same difference as ResEntropyTV with the held and the sought variable exchanged: here v
// stays fixed and T is varied.
void ResEntropyVT(Extended& f, Extended v, Extended s, Extended T) { f = MartinHouEntropyAt(T, v) - s; }

namespace {

// The saturation terms at T and P(x); false (f = -999) when the pressure fails.
bool TermsAtQuality(Extended& f, Extended x, Extended T, Extended& ps, TMartinHouSatTerms& t) {
  ps = MartinHouPsatAtQuality(T, x);
  if (ErrorNumber > 0) {
    f = -999;
    return false;
  }
  SaturationTerms(T, ps, t);
  return true;
}

}  // namespace

void ResEntropyTX(Extended& f, Extended x, Extended s, Extended T) {
  Extended ps;
  TMartinHouSatTerms t;
  if (TermsAtQuality(f, x, T, ps, t)) f = t.sg - (1 - x) * t.sfg - s;
}

void ResEnthalpyTX(Extended& f, Extended x, Extended h, Extended T) {
  Extended ps;
  TMartinHouSatTerms t;
  if (TermsAtQuality(f, x, T, ps, t)) f = t.hg - (1 - x) * t.hfg - h;
}

// Uses u = h - Ju * P * v with the mixture's own h and v, built from local terms instead of the v
// and h fields of the work state.
void ResIntEnergyTX(Extended& f, Extended x, Extended u, Extended T) {
  Extended ps;
  TMartinHouSatTerms t;
  if (TermsAtQuality(f, x, T, ps, t))
    f = t.hg - (1 - x) * t.hfg - kMartinHouJu * ps * ((1 - x) * t.vf + x * t.vg) - u;
}

void ResEntropyTP(Extended& f, Extended P, Extended s, Extended T) {
  const Extended ps = MartinHouPsat(T);
  if (ErrorNumber > 0) {
    f = -999;
    return;
  }
  // Vapour below the saturation pressure and fluid above the critical pressure both come from the
  // equation of state. Between them lies liquid, whose entropy is that of saturated liquid at T
  // whatever P is.
  if (P <= ps || P > MHCoef(mhPc)) {
    f = MartinHouEntropyAt(T, MartinHouVolumeAt(T, P)) - s;
  } else {
    TMartinHouSatTerms t;
    SaturationTerms(T, ps, t);
    f = t.sg - t.sfg - s;
  }
}

void ResEnthalpyTP(Extended& f, Extended P, Extended h, Extended T) {
  const Extended ps = MartinHouPsat(T);
  if (ErrorNumber > 0) {
    f = -999;
    return;
  }
  // Equality counts as vapour. Crossing ps changes the residual by about the whole latent heat,
  // since the other branch gives hg - hfg.
  if (P <= ps) {
    f = MartinHouEnthalpyAt(T, MartinHouVolumeAt(T, P), P) - h;
  } else {
    TMartinHouSatTerms t;
    SaturationTerms(T, ps, t);
    f = t.hg - t.hfg - h;
  }
}

// Every trial overwrites W.v and W.h, so after a search they belong to the last pressure tried,
// the one the search hands back.
void ResIntEnergyTP(Extended& f, Extended T, Extended u, Extended P) {
  MartinHouVolume(T, P, W.v);
  MartinHouEnthalpy(T, W.v, P, W.h);
  // The sign is opposite to that of most residuals; the secant does not mind, because its slope
  // changes sign as well.
  f = u - (W.h - kMartinHouJu * P * W.v);
}

void ResIntEnergyPT(Extended& f, Extended P, Extended u, Extended T) {
  const Extended ps = MartinHouPsat(T);
  if (ErrorNumber > 0) {
    f = -999;
    return;
  }
  // A blend boils at a higher pressure than it condenses at the same T, so ps lies above pd. With
  // ps = 200, pd = 190 and P = 195 the quality below becomes -5 / -10 = 0.5.
  const Extended pd = MartinHouHasGlide() ? MartinHouPdew(T) : ps;
  TMartinHouSatTerms t;
  if (P > ps) {
    SaturationTerms(T, ps, t);
    W.h = t.hg - t.hfg;
    W.v = t.vf;
  } else if (P < pd) {
    MartinHouVolume(T, P, W.v);
    MartinHouEnthalpy(T, W.v, P, W.h);
  } else {
    // Within a blend's glide at P.
    W.x = (P - ps) / (pd - ps);
    SaturationTerms(T, P, t);
    W.v = t.vg - (1 - W.x) * (t.vg - t.vf);
    W.h = t.hg - (1 - W.x) * t.hfg;
  }
  f = u - (W.h - kMartinHouJu * P * W.v);
}

void MartinHouSatTemps(Extended P, bool isBlend, Extended& Tb, Extended& Td) {
  Tb = 0.8L * MHCoef(mhTc);
  MartinHouSecant(Tb, ResPsat, 0, P, kMartinHouEps);
  // The bubble point is a near start for the dew search. Without a blend the two stay equal, and
  // interpolating by quality in MHSolvePX then returns Tb for every x.
  Td = Tb;
  if (isBlend) MartinHouSecant(Td, ResPdew, 0, P, kMartinHouEps);
}

void MHSolveTX(TMartinHouPair& in) {
  const Extended T = in.V1, x = in.V2;
  if (QualityOutOfRange(x)) return;
  if (T > MHCoef(mhTc)) {
    RaiseAboveCritical(in);
    return;
  }
  Extended P = MartinHouPsat(T);
  if (ErrorNumber > 0) return;
  // Linear in quality from bubble to dew pressure: 200 and 190 with x = 0.25 give 197.5.
  if (in.IsBlend) P += x * (MartinHouPdew(T) - P);
  W.T = T;
  W.P = P;
  W.x = x;
  TMartinHouSatTerms t;
  SaturationTerms(T, P, t);
  WriteMixture(x, t);
  // Takes no arguments and draws on the work state, so it has to follow WriteMixture.
  W.u = MartinHouIntEnergy();
}

void MHSolvePX(TMartinHouPair& in) {
  const Extended P = in.V1, x = in.V2;
  if (QualityOutOfRange(x)) return;
  if (P > MHCoef(mhPc)) {
    RaiseAboveCritical(in);
    return;
  }
  Extended Tb, Td;
  MartinHouSatTemps(P, in.IsBlend, Tb, Td);
  if (ErrorNumber > 0) return;
  // The glide is taken as linear in quality: Tb = 500, Td = 510 and x = 0.3 give 503.
  W.T = Tb + x * (Td - Tb);
  W.P = P;
  W.x = x;
  TMartinHouSatTerms t;
  SaturationTermsWithLiquid(W.T, P, 1 / MartinHouLiquidDensity(Tb), t);
  WriteMixture(x, t);
  W.u = MartinHouIntEnergy();
}

namespace {

// The mixture of quality x at the temperature a search found, with the
// pressure between bubble and dew point (`interpolate`, a blend) or the bubble point.
void CompleteQualityState(Extended T, Extended x, bool interpolate) {
  Extended P = MartinHouPsat(T);
  if (interpolate && ErrorNumber <= 0) P += x * (MartinHouPdew(T) - P);
  // T, P and x are stored only once the pressures have succeeded.
  if (ErrorNumber > 0) return;
  W.T = T;
  W.P = P;
  W.x = x;
  TMartinHouSatTerms t;
  SaturationTerms(T, P, t);
  WriteMixture(x, t);
}

// The temperature at which the mixture of quality x has `value` by `residual`.
Extended QualitySearch(TMartinHouResidual residual, Extended x, Extended value, Extended step, int32_t moves) {
  Extended T = MHStartTemperature(
      [&](Extended t) {
        // The preset matters for ResVolumeTX, which returns without writing f when its pressure
        // fails.
        Extended f = -999;
        residual(f, x, value, t);
        return f;
      },
      step, moves);
  MartinHouSecant(T, residual, x, value, kMartinHouEps);
  return T;
}

}  // namespace

void MHSolveVX(TMartinHouPair& in) {
  const Extended v = in.V1, x = in.V2;
  if (QualityOutOfRange(x)) return;
  // Steps of 0.05 Tc and 16 moves let the start fall from 0.95 Tc to 0.15 Tc at the lowest.
  const Extended T = QualitySearch(ResVolumeTX, x, v, 0.05L, 16);
  if (ErrorNumber > 0) return;
  CompleteQualityState(T, x, in.IsBlend);
  // Puts back the exact input in place of the value recomputed from the found temperature.
  W.v = v;
  W.u = MartinHouIntEnergy();
}

void MHSolveSX(TMartinHouPair& in) {
  const Extended s = in.V1, x = in.V2;
  if (QualityOutOfRange(x)) return;
  const Extended T = QualitySearch(ResEntropyTX, x, s, 0.05L, 16);
  if (ErrorNumber > 0) return;
  // The search has no upper bound, so the limit can only be tested on its result.
  if (T > MHCoef(mhTc)) {
    RaiseAboveCritical(in);
    return;
  }
  CompleteQualityState(T, x, in.IsBlend);
  W.s = s;
  W.u = MartinHouIntEnergy();
}

void MHSolveHX(TMartinHouPair& in) {
  const Extended h = in.V1, x = in.V2;
  if (QualityOutOfRange(x)) return;
  const Extended T = QualitySearch(ResEnthalpyTX, x, h, 0.1L, 9);
  if (ErrorNumber > 0) return;
  CompleteQualityState(T, x, false);
  W.h = h;
  W.u = MartinHouIntEnergy();
}

void MHSolveUX(TMartinHouPair& in) {
  const Extended u = in.V1, x = in.V2;
  if (QualityOutOfRange(x)) return;
  Extended T = 0.8L * MHCoef(mhTc);
  MartinHouSecant(T, ResIntEnergyTX, x, u, kMartinHouEps);
  if (ErrorNumber > 0) return;
  CompleteQualityState(T, x, false);
  W.u = u;
  // Replaces the mixture's h so that h and the given u agree exactly; needs the P and v just
  // completed.
  W.h = u + kMartinHouJu * W.P * W.v;
}

}  // namespace ombrel

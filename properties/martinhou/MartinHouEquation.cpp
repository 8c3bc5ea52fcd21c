#include "properties/martinhou/MartinHouEquation.h"

#include <cmath>
#include <cstring>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"

namespace ombrel {

TMartinHouCoefs MartinHouCoefs{};
int32_t MartinHouFluidNo = 0;
TMartinHouStateRec MartinHouWorkState;

namespace {

constexpr Extended kLn10 = 2.302585093L;
constexpr int32_t kTsatSteps = 50;
constexpr int32_t kVolumeSteps = 50;

Extended Tc() { return MHCoef(mhTc); }

// v - b, kept away from 0 and from overflow.
Extended FreeVolume(Extended v) { return MaxExt(1e-5L, MinExt(1e12L, v - MHCoef(mhB))); }

Extended TemperatureFactor(Extended T) { return std::exp(-MHCoef(mhK) * T / Tc()); }

// A_i + B_i T + C_i E of term i.
Extended Term(int32_t i, Extended T, Extended E) {
  return MHCoef(MartinHouA(i)) + MHCoef(MartinHouB(i)) * T + MHCoef(MartinHouC(i)) * E;
}

// The last term's volume factor 1 / (e^(alpha v) (1 + C' e^(alpha v))), 0 where
// alpha v is 0 or beyond `limit`.
Extended VolumeFactor(Extended v, Extended limit) {
  const Extended av = MHCoef(mhAlpha) * v;
  if (av == 0 || std::fabs(av) > limit) return 0;
  const Extended ev = std::exp(av);
  return 1 / (ev * (1 + MHCoef(mhCPrime) * ev));
}

// 1/ev - C' ln(1 + 1/(C' ev)): the volume integral of the last term over alpha.
// Only where C' is not 0; the plain exponential term integrates to nothing here.
bool VolumeIntegral(Extended v, Extended limit, Extended& integral) {
  const Extended av = MHCoef(mhAlpha) * v;
  const Extended cp = MHCoef(mhCPrime);
  if (av == 0 || std::fabs(av) > limit || cp == 0) return false;
  const Extended ev = std::exp(av);
  integral = (1 / ev - cp * std::log(1 + 1 / (cp * ev))) / MHCoef(mhAlpha);
  return true;
}

// The five sums over 1/w^i of the enthalpy and entropy: k-th coefficient of
// term i over (i - 1) w^(i-1).
Extended InverseSum(int32_t coefOf(int32_t), Extended w) {
  Extended sum = 0, wi = 1;
  for (int32_t i = 2; i <= 5; ++i) {
    wi *= w;
    sum += MHCoef(coefOf(i)) / ((i - 1) * wi);
  }
  return sum;
}

// (1 - T/Tc)^1.5 and ^(1/3) of the correlations: 0 at and beyond the critical point.
Extended ReducedPower15(Extended x) { return x > 0 ? x * std::sqrt(x) : 0; }
Extended ReducedCubeRoot(Extended x) { return x > 0 ? std::cbrt(x) : 0; }

bool TemperatureOutOfRange(Extended T) {
  if (T > 0 && T <= 10000) return false;
  RaiseError(kErrNotConvergedProperty);
  return true;
}

// P and dP/dv at (T, v) in one pass, E = exp(-K T/Tc) given: the volume
// iteration needs both at every step and keeps E for its temperature. The
// last term counts where alpha v is not 0 and up to 30 in P, 25 in dP/dv.
void PressureAndSlope(Extended T, Extended E, Extended v, Extended& p, Extended& slope) {
  const Extended w = FreeVolume(v);
  const Extended RT = MHCoef(mhR) * T;
  p = RT / w;
  slope = -RT / (w * w);
  Extended wi = w;
  for (int32_t i = 2; i <= 5; ++i) {
    const Extended term = Term(i, T, E);
    wi *= w;
    p += term / wi;
    slope -= i * term / (wi * w);
  }
  const Extended alpha = MHCoef(mhAlpha);
  const Extended av = alpha * v;
  if (av == 0 || std::fabs(av) > 30) return;
  const Extended cp = MHCoef(mhCPrime);
  const Extended ev = std::exp(av);
  const Extended last = Term(6, T, E);
  p += last / (ev * (1 + cp * ev));
  if (std::fabs(av) <= 25) {
    const Extended den = ev + cp * ev * ev;
    slope += -(alpha * ev + 2 * alpha * cp * ev * ev) / (den * den) * last;
  }
}

// A Newton iteration on the pressure equation from compressibility Z0. It
// finds the vapour root only: a step into the liquid is pulled back to near
// the critical compressibility, and a root on the unstable branch restarts it.
Extended VolumeNewton(Extended T, Extended P, Extended Z0, int32_t& steps) {
  const Extended R = MHCoef(mhR);
  const Extended Zc = MHCoef(mhPc) * MHCoef(mhVc) / (R * Tc());
  if (P <= 0) P = 1;
  Extended vStart = Z0 * R * T / P;
  const Extended tolerance = P > 1 ? 2e-5L * P : 1e-5L * vStart;
  const Extended E = TemperatureFactor(T);
  Extended v = vStart, r, g;
  steps = 0;
  do {
    PollUserBreak();
    PressureAndSlope(T, E, v, r, g);
    r -= P;
    ++steps;
    Extended dv = r / g;
    Extended vNew = v - dv;
    while (vNew < 1e-6L && v > 0 && dv > 1e-10L) {
      dv /= 2;
      vNew = v - dv;
    }
    const Extended Z = P * vNew / (R * T);
    if (Z < 0.9L * Zc) vNew = Zc * R * T / P;
    v = vNew;
    if ((std::fabs(r) < tolerance && g > 0) || Z < 0.05L) {
      // Each restart starts nearer the liquid than the one before.
      vStart *= 0.9L;
      v = vStart;
      r = 1;
    }
  } while (!(std::fabs(r) < tolerance || steps > kVolumeSteps || AbortRequested));
  return v;
}

}  // namespace

void UseMartinHouCoefficients(const TMartinHouCoefRec& record, int32_t fluidNo) {
  std::memcpy(MartinHouCoefs.data(), record.Slot.data(), sizeof(MartinHouCoefs));
  MartinHouFluidNo = fluidNo;
}

Extended MartinHouPressure(Extended T, Extended v) {
  Extended p, slope;
  PressureAndSlope(T, TemperatureFactor(T), v, p, slope);
  return p;
}

Extended MartinHouDPDV(Extended T, Extended v) {
  Extended p, slope;
  PressureAndSlope(T, TemperatureFactor(T), v, p, slope);
  return slope;
}

Extended MartinHouDPDT(Extended T, Extended v) {
  const Extended w = FreeVolume(v);
  const Extended E = TemperatureFactor(T);
  const Extended dE = E * MHCoef(mhK) / Tc();
  Extended d = MHCoef(mhR) / w, wi = w;
  for (int32_t i = 2; i <= 5; ++i) {
    wi *= w;
    d += (MHCoef(MartinHouB(i)) - MHCoef(MartinHouC(i)) * dE) / wi;
  }
  return d + (MHCoef(MartinHouB(6)) - MHCoef(MartinHouC(6)) * dE) * VolumeFactor(v, 30);
}

Extended MartinHouPsat(Extended T) {
  if (TemperatureOutOfRange(T)) return -999;
  if (MartinHouFluidNo >= 1 && MartinHouFluidNo < 9) {
    const Extended F = MHCoef(mhVpF);
    Extended log10P = MHCoef(mhVpA) + MHCoef(mhVpB) / T + MHCoef(mhVpC) * Log10Ext(T) + MHCoef(mhVpD) * T;
    if (F - T > 0) log10P += MHCoef(mhVpE) * ((F - T) / T) * Log10Ext(F - T);
    return std::exp(kLn10 * log10P);
  }
  return std::exp(MHCoef(mhVpA) / T + MHCoef(mhVpB) + MHCoef(mhVpC) * T +
                  MHCoef(mhVpD) * ReducedPower15(1 - T / Tc()) + MHCoef(mhVpE) * T * T);
}

Extended MartinHouPdew(Extended T) {
  if (TemperatureOutOfRange(T)) return -999;
  return std::exp(MHCoef(mhDpA) / T + MHCoef(mhDpB) + MHCoef(mhDpC) * T +
                  MHCoef(mhDpD) * ReducedPower15(1 - T / Tc()) + MHCoef(mhDpE) * T * T);
}

Extended MartinHouPsatAtQuality(Extended T, Extended x) {
  const Extended ps = MartinHouPsat(T);
  if (!MartinHouHasGlide() || ErrorNumber > 0) return ps;
  return ps + x * (MartinHouPdew(T) - ps);
}

Extended MartinHouTsat(Extended P) {
  ClearError();
  const Extended tc = Tc();
  // The march below never finds a sign change at or above the pressure just
  // below the critical point: that pressure belongs to Tc itself.
  const Extended nearCritical = MartinHouPsat(tc - 0.01L);
  if (ErrorNumber > 0) return tc;
  if (P >= nearCritical) {
    if (P > MHCoef(mhPc)) RaiseError(kErrAboveCriticalPoint);
    return tc;
  }
  auto sign = [](Extended f) { return f >= 0 ? 1 : -1; };
  Extended T1 = 0.75L * tc;
  Extended f1 = P - MartinHouPsat(T1);
  const Extended direction = f1 > 0 ? 1 : -1;
  Extended T2 = T1, f2 = f1;
  // Upwards the march ends by Tc - 0.01 (the pressure is below its Psat);
  // downwards by 0 K: the bound only keeps a damaged set from looping.
  for (int32_t k = 0; k < 1000; ++k) {
    T2 += direction * 0.02L * tc;
    if (T2 > tc) T2 = tc - 0.01L;
    if (T2 < 0) {
      RaiseError(kErrNotConvergedProperty);
      return T1;
    }
    f2 = P - MartinHouPsat(T2);
    if (sign(f2) != sign(f1)) break;
  }
  if (sign(f2) == sign(f1)) {
    RaiseError(kErrNotConvergedProperty);
    return T2;
  }
  Extended T = T1;
  for (int32_t step = 1;; ++step) {
    T = T1 - f1 * (T2 - T1) / (f2 - f1);
    const Extended f = P - MartinHouPsat(T);
    if (std::fabs(f) < 0.1L) break;
    if (step > kTsatSteps) {
      RaiseError(kErrNotConvergedProperty);
      break;
    }
    if (sign(f) == sign(f1)) {
      T1 = T;
      f1 = f;
    } else {
      T2 = T;
      f2 = f;
    }
  }
  return T;
}

Extended MartinHouLiquidDensity(Extended T) {
  const Extended X = MaxExt(1e-6L, 1 - T / Tc());
  const Extended x3 = std::cbrt(X);
  return MHCoef(mhLfA) + MHCoef(mhLfB) * x3 + MHCoef(mhLfC) * x3 * x3 + MHCoef(mhLfD) * X +
         MHCoef(mhLfE) * X * x3 + MHCoef(mhLfF) * std::sqrt(X) + MHCoef(mhLfG) * X * X;
}

void MartinHouVolume(Extended T, Extended P, Extended& v) {
  const Extended vf = 1 / MartinHouLiquidDensity(T);
  // A compressed liquid is taken as incompressible at its saturated volume.
  if (P - MartinHouPsat(T) > 1e-5L && T < Tc()) {
    v = vf;
    return;
  }
  if (P <= 0) P = 1;
  int32_t steps = 0;
  v = VolumeNewton(T, P, 1, steps);
  if (ErrorNumber > 0 || steps <= kVolumeSteps) return;
  v = VolumeNewton(T, P, 0.4L, steps);
  if (steps <= kVolumeSteps) return;
  v = (MHCoef(mhPc) / P) * MHCoef(mhVc) * (T / Tc());
  if (std::fabs(T / Tc() - 1) > 0.05L) RaiseError(kErrNotConvergedProperty);
}

void MartinHouEnthalpy(Extended T, Extended v, Extended P, Extended& h) {
  if (T <= 0) {
    RaiseError(kErrNotConvergedProperty);
    h = -999;
    return;
  }
  const Extended w = FreeVolume(v);
  const Extended E = TemperatureFactor(T);
  Extended iA = 0, iC = 0, integral;
  if (VolumeIntegral(v, 30, integral)) {
    iA = MHCoef(MartinHouA(6)) * integral;
    iC = MHCoef(MartinHouC(6)) * integral;
  }
  const Extended T2 = T * T;
  h = MHCoef(mhCvA) * T + MHCoef(mhCvB) * T2 / 2 + MHCoef(mhCvC) * T2 * T / 3 + MHCoef(mhCvD) * T2 * T2 / 4 -
      MHCoef(mhCvF) / T + kMartinHouJ * P * v + kMartinHouJ * (InverseSum(MartinHouA, w) + iA) +
      kMartinHouJ * E * (1 + MHCoef(mhK) * T / Tc()) * (InverseSum(MartinHouC, w) + iC) + MHCoef(mhX);
}

void MartinHouEntropy(Extended T, Extended v, Extended& s) {
  if (T <= 0) {
    RaiseError(kErrNotConvergedProperty);
    s = -999;
    return;
  }
  const Extended w = FreeVolume(v);
  const Extended E = TemperatureFactor(T);
  Extended iB = 0, iC = 0, integral;
  if (VolumeIntegral(v, 18, integral)) {
    iB = MHCoef(MartinHouB(6)) * integral;
    iC = MHCoef(MartinHouC(6)) * integral;
  }
  s = MHCoef(mhCvA) * SafeLn(T) + MHCoef(mhCvB) * T + MHCoef(mhCvC) * T * T / 2 + MHCoef(mhCvD) * T * T * T / 3 -
      MHCoef(mhCvF) / (2 * T * T) + kMartinHouJ * MHCoef(mhR) * SafeLn(w) -
      kMartinHouJ * (InverseSum(MartinHouB, w) + iB) +
      kMartinHouJ * (MHCoef(mhK) / Tc()) * E * (InverseSum(MartinHouC, w) + iC) + MHCoef(mhY);
}

Extended MartinHouLatentHeat(Extended T, Extended vg, Extended vf, Extended Psat) {
  const Extended tc = Tc();
  if (std::round(MHCoef(mhGlideFlag)) > 0.001L && std::fabs(T - tc) > 1) {
    const Extended y = ReducedCubeRoot(1 - T / tc) - MHCoef(mhHv0);
    return MHCoef(mhHvA) + y * (MHCoef(mhHvB) + y * (MHCoef(mhHvC) + y * (MHCoef(mhHvD) + y * MHCoef(mhHvE))));
  }
  Extended dlnP;
  if (MartinHouFluidNo >= 1 && MartinHouFluidNo < 9) {
    const Extended F = MHCoef(mhVpF);
    const Extended fLog = F - T > 0 ? F * SafeLn(F - T) / kLn10 : 0;
    dlnP = -kLn10 * (MHCoef(mhVpB) + MHCoef(mhVpE) * fLog) / (T * T) + (MHCoef(mhVpC) - MHCoef(mhVpE)) / T +
           kLn10 * MHCoef(mhVpD);
  } else {
    Extended rest = 1 - T / tc;
    if (rest <= 0) rest = 1e-6L;
    dlnP = -MHCoef(mhVpA) / (T * T) + MHCoef(mhVpC) - 1.5L * MHCoef(mhVpD) * std::sqrt(rest) / tc +
           2 * MHCoef(mhVpE) * T;
  }
  return kMartinHouJ * T * (vg - vf) * Psat * dlnP;
}

Extended MartinHouIntEnergy() {
  const TMartinHouStateRec& w = MartinHouWorkState;
  return w.h - kMartinHouJu * w.P * w.v;
}

}  // namespace ombrel

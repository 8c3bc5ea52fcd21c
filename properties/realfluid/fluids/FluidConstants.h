// The instance constants every high-accuracy fluid's constructor stores, in
// one call per table row, so that each fluid's source reads like its rows.
#pragma once

#include <cmath>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

// K, kPa, m^3/kg, kJ/kmol-K, kg/kmol, debye.
struct TFluidConstants {
  Extended R, M, T_c, P_c, v_c, T_min, T_max, P_max, TTriple, dipole, plotTMin, plotTMax;
};

inline void StoreFluidConstants(TRealFluid& f, const TFluidConstants& c) {
  f.SeparateBubbleDew = 0;
  f.R = c.R;
  f.M = c.M;
  f.T_c = c.T_c;
  f.P_c = c.P_c;
  f.v_c = c.v_c;
  f.T_min = c.T_min;
  f.T_max = c.T_max;
  f.P_max = c.P_max;
  f.TTriple = c.TTriple;
  f.DipoleMoment = c.dipole;
  f.PlotTMin = c.plotTMin;
  f.PlotTMax = c.plotTMax;
}

// sigma = sum of a_i (1 - T/T_c)^k_i between tMin and tMax (K).
inline void StoreSurfaceTension(TRealFluid& f, Extended tMin, Extended tMax, Extended a1, Extended k1, Extended a2,
                                Extended k2, Extended a3, Extended k3) {
  f.SigmaTMin = tMin;
  f.SigmaTMax = tMax;
  f.SigmaA = {a1, a2, a3};
  f.SigmaK = {k1, k2, k3};
}

// An ideal part integrated from cp0 = c0 + c1 T + ... + c4 T^4 (kJ/kg-K) from
// the ideal gas at T0 and 1 kPa with molar h0 (kJ/kmol) and s0 (kJ/kmol-K).
// T0^2 is the equation's own written constant.
struct TCp0Ideal {
  Extended c[5];
  Extended T0, T0sq, h0, s0;
};

inline Extended Cp0IdealAlpha0(const TRealFluid& f, const TCp0Ideal& k, Extended tau, Extended delta) {
  const Extended T = f.T_c / tau, T0 = k.T0, T0sq = k.T0sq;
  const Extended T2 = T * T;
  const Extended H = k.c[0] * (T - T0) + k.c[1] / 2 * (T2 - T0sq) + k.c[2] / 3 * (T2 * T - T0sq * T0) +
                     k.c[3] / 4 * (T2 * T2 - T0sq * T0sq) + k.c[4] / 5 * (T2 * T2 * T - T0sq * T0sq * T0);
  const Extended S = k.c[0] * std::log(T / T0) + k.c[1] * (T - T0) + k.c[2] / 2 * (T2 - T0sq) +
                     k.c[3] / 3 * (T2 * T - T0sq * T0) + k.c[4] / 4 * (T2 * T2 - T0sq * T0sq);
  const Extended delta0 = f.v_c * f.M / (f.R * T0);
  return std::log(delta * T / (delta0 * T0)) + (f.M * H + k.h0) / (f.R * T) - (f.M * S + k.s0) / f.R - 1;
}

}  // namespace ombrel

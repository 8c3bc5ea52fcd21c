// Ideal-gas parts integrated from an ideal-gas heat capacity cp0(T) and a
// reference state (T0, P0, h0, s0):
// alpha0 = ln(delta T / (delta0 T0)) + h0/(R_h T) + H/T - s0/R_h - S - 1,
// with H and S the antiderivatives of cp0/R and cp0/(R T) and delta0 the
// reduced density of the ideal gas at T0 and P0.
#pragma once

#include <cmath>

#include "properties/realfluid/RealFluid.h"

namespace ombrel {

// T0 in K, P0 in kPa; h0 and s0 per kilogram or per kilomole.
struct TIdealReference {
  Extended T0, P0, h0, s0;
  bool perKilogram;
};

// hOverRT = H(T)/T and s = S(T), both already divided by the gas constant.
inline Extended ReferencedAlpha0(const TRealFluid& f, const TIdealReference& r, Extended T, Extended delta,
                                 Extended hOverT, Extended s) {
  const Extended Rh = r.perKilogram ? f.R / f.M : f.R;
  const Extended delta0 = r.P0 * f.M * f.v_c / (f.R * r.T0);
  return std::log(delta * T / (delta0 * r.T0)) + r.h0 / (Rh * T) + hOverT - r.s0 / Rh - s - 1;
}

// cp0/R = m0 + m1 ((q1/T)/sinh(q1/T))^2 + m2 ((q2/T)/cosh(q2/T))^2 +
// m3 ((q3/T)/sinh(q3/T))^2 (q in K): H/T and S of its antiderivatives.
struct TSinhCoshCp0 {
  Extended m0, m1, q1, m2, q2, m3, q3;
};
inline void SinhCoshCp0Integrals(const TSinhCoshCp0& c, Extended T, Extended& hOverT, Extended& s) {
  const Extended x1 = c.q1 / T, x2 = c.q2 / T, x3 = c.q3 / T;
  const Extended coth1 = 1 / std::tanh(x1), tanh2 = std::tanh(x2), coth3 = 1 / std::tanh(x3);
  hOverT = c.m0 + c.m1 * x1 * coth1 - c.m2 * x2 * tanh2 + c.m3 * x3 * coth3;
  s = c.m0 * std::log(T) + c.m1 * (x1 * coth1 - std::log(std::sinh(x1))) -
      c.m2 * (x2 * tanh2 - std::log(std::cosh(x2))) + c.m3 * (x3 * coth3 - std::log(std::sinh(x3)));
}

// cp0/R as a quartic in T, H and S taken from T0.
struct TQuarticCp0 {
  Extended c[5];
};
inline void QuarticCp0Integrals(const TQuarticCp0& q, Extended T0, Extended T, Extended& H, Extended& S) {
  H = 0;
  S = q.c[0] * std::log(T / T0);
  Extended tk = 1, t0k = 1;  // T^k, T0^k
  for (int k = 0; k < 5; ++k) {
    if (k > 0) S += q.c[k] / k * (tk - t0k);
    tk *= T;
    t0k *= T0;
    H += q.c[k] / (k + 1) * (tk - t0k);
  }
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

// p, cp, cv and w of an equation of state given by its tables, at reducing
// constants and a gas constant of the caller's choice: the fluid tests check
// the transcribed tables at the publications' own constants with these.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "properties/realfluid/HelmholtzTerms.h"

namespace ombrel::testing {

struct TEquationState {
  Extended p, cp, cv, w;  // kPa, J/mol-K, J/mol-K, m/s
};

// Tr in K, rhor and rho in mol/dm^3, R in J/mol-K, M in g/mol.
inline TEquationState EquationState(const THelmholtzEquation& eq, Extended Tr, Extended rhor, Extended R, Extended M,
                                    Extended T, Extended rho) {
  THelmholtzTauCache cache;
  const Extended tau = Tr / T, delta = rho / rhor;
  const THelmholtzSums r = ResidualSums(eq.residual, tau, delta, hfDelta | hfDelta2 | hfTau2 | hfDeltaTau, cache);
  const Extended i2 = IdealSums(eq.ideal, tau, delta, hfTau2).tau2;
  const Extended cvR = -tau * tau * (i2 + r.tau2);
  const Extended num = 1 + delta * r.delta - delta * tau * r.deltaTau;
  const Extended den = 1 + 2 * delta * r.delta + delta * delta * r.delta2;
  TEquationState s;
  s.p = rho * R * T * (1 + delta * r.delta);
  s.cv = cvR * R;
  s.cp = (cvR + num * num / den) * R;
  s.w = std::sqrt(R * T / (M / 1000) * (den + num * num / cvR));
  return s;
}

// A verification state of a publication: K, mol/dm^3, MPa, J/mol-K, m/s.
struct TVerificationState {
  Extended T, rho, p, cp, w;
};

// p, cp and w of each state within 1e-8 at the equation's own constants.
inline void ExpectVerificationStates(const THelmholtzEquation& eq, Extended Tr, Extended rhor, Extended R, Extended M,
                                     std::initializer_list<TVerificationState> rows) {
  for (const TVerificationState& r : rows) {
    const TEquationState s = EquationState(eq, Tr, rhor, R, M, r.T, r.rho);
    EXPECT_NEAR(s.p / 1000 / r.p, 1, 1e-8L) << r.T;
    EXPECT_NEAR(s.cp / r.cp, 1, 1e-8L) << r.T;
    EXPECT_NEAR(s.w / r.w, 1, 1e-8L) << r.T;
  }
}

// 1 + dalphaR/ddelta and the slope 1 + 2 dalphaR/ddelta + d2alphaR/ddelta2 at
// delta = tau = 1 through a fluid's DAlphaRDDelta, the second derivative by
// a central difference.
template <class Fluid>
void CriticalPoint(Fluid& f, Extended& z, Extended& slope) {
  const Extended d1 = f.DAlphaRDDelta(1, 1);
  const Extended h = 1e-5L;
  const Extended d2 = (f.DAlphaRDDelta(1, 1 + h) - f.DAlphaRDDelta(1, 1 - h)) / (2 * h);
  z = 1 + d1;
  slope = 1 + 2 * d1 + d2;
}

}  // namespace ombrel::testing

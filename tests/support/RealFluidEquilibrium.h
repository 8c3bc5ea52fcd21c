// The phase equilibrium of a real fluid's own equation of state at one
// temperature: equal pressure and Gibbs energy of liquid and vapour, solved
// by Newton steps from the fluid's ancillary densities. The program takes
// its saturation from the ancillary equations; the fluid tests compare those
// with this.
#pragma once

#include <cmath>

#include "properties/realfluid/RealFluid.h"

namespace ombrel::testing {

struct TPhaseEquilibrium {
  bool converged = false;
  Extended P = 0, rhoLiquid = 0, rhoVapour = 0;  // kPa, kg/m^3
};

// With `fromTables` the derivative is the term tables' own rather than the
// type's slot: the equation's equilibrium where the slot is a central
// difference, too coarse for a liquid's pressure.
inline TPhaseEquilibrium SolvePhaseEquilibrium(TRealFluid& f, Extended T, bool fromTables = false) {
  const Extended tau = f.T_c / T, rhoC = 1 / f.v_c;
  const bool tables = fromTables && f.Tables() && !f.Tables()->residual.empty();
  auto dAlphaR = [&](Extended d) { return tables ? f.ResidualAt(tau, d, hfDelta).delta : f.DAlphaRDDelta(tau, d); };
  // Reduced pressure P/(rho_c R T) and Gibbs energy g/(R T) less alpha0's
  // shared part, of reduced density d.
  auto pressure = [&](Extended d) { return d * (1 + d * dAlphaR(d)); };
  auto gibbs = [&](Extended d) { return std::log(d) + f.AlphaR(tau, d) + d * dAlphaR(d); };
  Extended x[2] = {std::log(f.AncillaryLiquidDensity(T) / rhoC), std::log(f.AncillaryVaporDensity(T) / rhoC)};
  auto residual = [&](const Extended* y, Extended* r) {
    const Extended dl = std::exp(y[0]), dv = std::exp(y[1]);
    r[0] = (pressure(dl) - pressure(dv)) / pressure(dv);
    r[1] = gibbs(dl) - gibbs(dv);
  };
  TPhaseEquilibrium out;
  for (int step = 0; step < 60; ++step) {
    Extended r[2];
    residual(x, r);
    // The liquid's pressure is a small difference of large terms: 1e-9 is
    // near its last digits at low temperatures.
    if (std::fabs(r[0]) < 1e-9L && std::fabs(r[1]) < 1e-14L) {
      out.converged = true;
      break;
    }
    Extended J[2][2];
    for (int j = 0; j < 2; ++j) {
      Extended y[2] = {x[0], x[1]}, rp[2];
      const Extended h = 1e-7L;
      y[j] += h;
      residual(y, rp);
      J[0][j] = (rp[0] - r[0]) / h;
      J[1][j] = (rp[1] - r[1]) / h;
    }
    const Extended det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    if (det == 0) break;
    x[0] -= (r[0] * J[1][1] - r[1] * J[0][1]) / det;
    x[1] -= (J[0][0] * r[1] - J[1][0] * r[0]) / det;
  }
  out.rhoLiquid = std::exp(x[0]) * rhoC;
  out.rhoVapour = std::exp(x[1]) * rhoC;
  out.P = pressure(std::exp(x[1])) * rhoC * f.GasConstant() * T;
  return out;
}

}  // namespace ombrel::testing

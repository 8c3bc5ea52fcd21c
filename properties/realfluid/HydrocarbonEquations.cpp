/*
 * Evaluates alkane saturation pressure, saturated densities and thermal conductivity from
 * per-fluid coefficients. Pressure and density fits sum powers of 1 - T/T_c and add the critical
 * value as a logarithm before one exponential; the densities then pass through
 * RefineSaturatedDensity. Conductivity takes its state from TransportState and gives
 * AlkaneConductivity reduced values.
 */
#include "properties/realfluid/HydrocarbonEquations.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// FluidPower is 0 for th <= 0, so from T_c upward the sum is 0 and both density series give 1 /
// v_c.
Extended Series(std::span<const TAlkaneSeriesTerm> terms, Extended th) {
  Extended sum = 0;
  for (const TAlkaneSeriesTerm& t : terms) sum += t.n * FluidPower(th, t.e);
  return sum;
}

}  // namespace

Extended AlkaneConductivity(const TAlkaneData& a, Extended Tr, Extended rhoR) {
  const Extended lambda0 = a.A[0] + a.A[1] * Tr + a.A[2] * Tr * Tr;
  Extended residual = 0, power = 1;
  // power grows before it is used, so row i carries rhoR^(i+1) and the residual vanishes at zero
  // density.
  for (size_t i = 0; i < 5; ++i) residual += (a.B1[i] + a.B2[i] * Tr) * (power *= rhoR);
  const Extended dr = rhoR - 1;
  Extended critical = 0;
  if (dr >= 0) {
    const Extended divisor = std::fmax(a.C2 + std::fabs(Tr - 1), std::fabs(a.C2));
    const Extended x = a.C3 * dr;
    critical = a.C1 / divisor * std::exp(-x * x);
    // C1 = C2 = 0 at Tr = 1 gives 0/0, which must not spoil the other two parts.
    if (std::isnan(critical)) critical = 0;
  }
  return lambda0 + residual + critical;
}

Extended TAlkaneFluid::AncillaryPsat(Extended T, Extended) {
  if (T == 0) {
    RaiseError(kErrDivisionByZero);
    return kPropertyFailValue;
  }
  const Extended Tr = T / T_c, th = 1 - Tr;
  const auto& N = Alkane->N;
  // At T = T_c each term in th is 0, leaving P_c; above it only the N[0] term still acts.
  return FluidExp(
      (N[0] * th + N[1] * FluidPower(th, 1.5L) + N[2] * FluidPower(th, Alkane->q) + N[3] * FluidPower(th, 4.5L)) / Tr +
      FluidLog(P_c));
}

Extended TAlkaneFluid::LiquidSeries(Extended T) const {
  return FluidExp(Series(Alkane->liquid, 1 - T / T_c) + FluidLog(1 / v_c));
}

Extended TAlkaneFluid::VaporSeries(Extended T) const {
  return FluidExp(Series(Alkane->vapour, 1 - T / T_c) + FluidLog(1 / v_c));
}

Extended TAlkaneFluid::AncillaryLiquidDensity(Extended T) {
  return RefineSaturatedDensity(*this, T, LiquidSeries(T), 0);
}
Extended TAlkaneFluid::AncillaryVaporDensity(Extended T) { return RefineSaturatedDensity(*this, T, VaporSeries(T), 1); }

Extended TAlkaneFluid::Conductivity(const TPropertyInputs& in) {
  if (Quiet || ErrorNumber > 0) return kPropertyFailValue;
  TTransportState s;
  if (!TransportState(*this, in, false, false, s)) return kPropertyFailValue;
  Extended k = AlkaneConductivity(*Alkane, s.T / T_c, s.rhoM * v_c * M);
  ConvertFromSI(qkConductivity, k);
  return k;
}

}  // namespace ombrel

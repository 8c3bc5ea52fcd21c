/*
 * Computes the viscosity and thermal conductivity of hydrocarbon fluids from a per-fluid
 * coefficient block. The member functions first have the inputs solved to a temperature and molar
 * density, pass those in SI to the free correlations, and convert the result to the user's units
 * last. Both correlations build on the same dilute-gas viscosity and add density terms to it. A
 * state that is refused ends the call early with the fail value.
 */
#include "properties/realfluid/HydrocarbonTransport.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// The collision-integral fit of Younglove and Ely (1987):
// 1/Omega = sum of C_i (T/eps)^((i - 4)/3).
constexpr Extended kCollision[9] = {-3.0328138281L, 16.918880086L, -37.189364917L, 41.288861858L, -24.61592114L,
                                    8.948843096L,   -1.8739245042L, 0.209661014L,   -0.009657044L};

}  // namespace

Extended HydrocarbonDiluteViscosity(const THydrocarbonTransport& b, Extended T) {
  // (eps/T)^(1/3) to the powers 3 down to -5.
  const Extended r = FluidPower(b.eps / T, 1 / 3.0L);
  // IntPower takes the exponent first, FluidPower the base: i = 1 gives r^3 = eps/T, i = 4 gives
  // 1.
  Extended inverseOmega = 0;
  for (int32_t i = 1; i <= 9; ++i) inverseOmega += kCollision[i - 1] * IntPower(4 - i, r);
  return b.F0 * std::sqrt(T) * inverseOmega / (b.sigma * b.sigma);
}

Extended HydrocarbonViscosity(const THydrocarbonTransport& b, Extended rhoC, Extended T, Extended rho) {
  const Extended eta0 = HydrocarbonDiluteViscosity(b, T);
  const Extended lnRatio = b.F3 - std::log(T / b.F4);
  const Extended eta1 = b.F1 + b.F2 * lnRatio * lnRatio;
  const Extended thetaRho = (rho - rhoC) / rhoC;
  const auto& e = b.e;
  // The -1 makes this part fade out as rho goes to 0, which leaves the dilute-gas value.
  const Extended dense =
      std::exp(e[0] + e[1] / T) * (std::exp(FluidPower(rho, 0.1L) * (e[2] + e[3] / (T * std::sqrt(T))) +
                                            thetaRho * std::sqrt(rho) * (e[4] + e[5] / T + e[6] / (T * T))) -
                                   1);
  return (eta0 + eta1 * rho + dense) * 1e-6L;
}

Extended HydrocarbonConductivity(const THydrocarbonTransport& b, Extended R, Extended M, Extended T, Extended rho) {
  const Extended eta0 = HydrocarbonDiluteViscosity(b, T);
  Extended series = 0;
  for (int32_t i = 1; i <= 7; ++i) series += b.G[static_cast<size_t>(i - 1)] * IntPower(i - 4, T);
  const Extended u = b.G[8] / T, eu = std::exp(u);
  const Extended cp0 = R * (series + b.G[7] * u * u * eu / ((eu - 1) * (eu - 1)));
  // The factor 0.001 joins uPa-s (1e-6) with kJ (1e3), so the result is in W/m-K.
  const Extended lambda0 = 0.001L * eta0 / M * (3.75L * R + (cp0 - 2.5L * R) * (b.f1 + b.f2 * b.eps / T));
  const auto& c = b.c;
  const Extended L1 = c[0] + c[1] / T + c[2] / (T * T);
  const Extended L2 = c[3] + c[4] / T + c[5] / (T * T);
  const Extended L3 = c[6] + c[7] / T;
  return lambda0 + rho * (L1 + L2 * rho) / (1 + L3 * rho);
}

bool THydrocarbonFluid::HydrocarbonState(const TPropertyInputs& in, bool viscosity, Extended& T, Extended& rho) {
  TTransportState s;
  if (!TransportState(*this, in, viscosity, true, s)) return false;
  T = s.T;
  // s.v is per kg, so v = 0.05 and M = 44 give 1/2.2 = 0.4545 kmol/m^3.
  rho = 1 / (s.v * M);
  return true;
}

Extended THydrocarbonFluid::Viscosity(const TPropertyInputs& in) {
  Extended T, rho;
  if (!HydrocarbonState(in, true, T, rho)) return kPropertyFailValue;
  Extended eta = HydrocarbonViscosity(Hydrocarbon, 1 / (v_c * M), T, rho);
  ConvertFromSI(qkViscosity, eta);
  return eta;
}

Extended THydrocarbonFluid::Conductivity(const TPropertyInputs& in) {
  Extended T, rho;
  if (!HydrocarbonState(in, false, T, rho)) return kPropertyFailValue;
  Extended k = HydrocarbonConductivity(Hydrocarbon, R, M, T, rho);
  ConvertFromSI(qkConductivity, k);
  return k;
}

}  // namespace ombrel

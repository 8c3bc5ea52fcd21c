/*
 * Describes neon with a tabulated residual and ideal part and its own saturation formulas. Init
 * assembles the object and sets the reference state; Alpha0 only guards the density before handing
 * over to the base class. The two saturated densities take different routes: the liquid value
 * comes straight from its series, while the vapour series is a starting point that
 * RefineSaturatedDensity improves.
 */
#include "properties/realfluid/fluids/Neon.h"

#include <cmath>

#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// The program's own table of the Neon equation: terms 1-18 polynomial,
// 19-29 exponential with their own c.
constexpr THelmholtzTerm kResidual[] = {
    Poly(3.532653449L, 1, 0.5L),       Poly(-4.513954384L, 1, 0.75L),    Poly(-0.1524027959L, 1, 3.5L),
    Poly(2.188568609L, 2, 0.5L),       Poly(-7.44299997L, 2, 0.75L),     Poly(7.755627402L, 2, 1),
    Poly(-3.122553128L, 2, 1.5L),      Poly(1.014206899L, 2, 2.5L),      Poly(-0.05289214086L, 3, 0.25L),
    Poly(0.1566849239L, 3, 0.5L),      Poly(-0.222852705L, 3, 2.5L),     Poly(-0.01410150942L, 4, 1),
    Poly(0.07036229719L, 4, 3),        Poly(-0.05882048367L, 4, 4),      Poly(0.01571172741L, 4, 5),
    Poly(0.001292202769L, 6, 1),       Poly(0.0007902035603L, 6, 5),     Poly(-0.0003794403616L, 6, 6),
    Expo(0.04652799333L, 1, 4, 3),     Expo(0.04524001818L, 2, 1, 2),    Expo(-0.2383421991L, 2, 5, 2),
    Expo(0.00629359013L, 2, 8, 4),     Expo(-0.001272313644L, 2, 12, 6), Expo(-1.75235256e-07L, 2, 32, 6),
    Expo(0.007188419232L, 4, 10, 2),   Expo(-0.05403006914L, 8, 6, 2),   Expo(0.07578222187L, 8, 7, 2),
    Expo(-0.03808588254L, 8, 8, 2),    Expo(0.006034022431L, 8, 9, 2),
};
// The array takes its length from the list, so a dropped or repeated term would still compile
// without this check. It counts terms and does not see a wrong coefficient.
static_assert(std::size(kResidual) == 29);

// The 1.5 on ln(tau) is cv0 / R, so cp0 / R is a constant 2.5, as for any monatomic gas.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 10.72380803L, -16.75308709L},
    {TIdealKind::LogTau, 1.5L, 0},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

constexpr TRealFluidConstants kConstants{
    .R = 8.3144L,
    .M = 20.179L,
    .T_c = 44.49L,
    .P_c = 2680,
    // From the molar critical density, 23.88 kmol/m^3.
    .v_c = 1 / (23.88L * 20.179L),
    .T_min = 24.56L,
    .T_max = 700,
    .P_max = 70000,
    .TTriple = 24.562L,
    .DipoleMoment = 0,
    .PlotTMin = 25,
    .PlotTMax = 80,
    .SigmaTMin = 24.55L,
    .SigmaTMax = 44.5L,
    .SigmaA = {0.0082803L, 0.0173278L, -0.0027336L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TNeonFluid::Init(int32_t) {
  auto f = Build<TNeonFluid>(TSubstanceType::NeonFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 27, 1000, {0.002920369L, 0.000201711L, -1.797972e-07L, 8.466614e-11L},
                  26, 44, {0.4158779L, -0.02383733L, 0.0006923518L, -7.78127e-06L},
                  21, 27, 1000, {1522462, 132953.6L, -121.0937L, 0.05751615L},
                  25, 44, {932.9838L, -56.47833L, 1.265551L, -0.01027686L}};
  SetReferenceState(*f);
  return f;
}

// A delta at or below 0 takes the logarithm of 1e-6 instead of failing.
Extended TNeonFluid::Alpha0(Extended tau, Extended delta) { return TRealFluid::Alpha0(tau, delta > 0 ? delta : 1e-6L); }

// The seven coefficients sum to -0.0036: 0.9964 P_c at T_c.
Extended TNeonFluid::AncillaryPsat(Extended T, Extended) {
  // The exponent is a sum of powers of r from r^-2 to r^4, with y * r standing for y^1.5. Terms
  // near 10^4 cancel almost completely, so no digit can be rounded away: moving 10888.39 by 0.01
  // shifts the pressure at T_c by about 1 %.
  const Extended y = T / T_c, r = std::sqrt(y);
  return P_c * std::exp(7038.592L + 340.0876L / y + 9463.633L * y - 4382.367L * y * r + 845.6158L * y * y -
                        10888.39L * r - 2417.175L / r);
}

// Returned as the series gives it: no iteration follows.
Extended TNeonFluid::AncillaryLiquidDensity(Extended T) {
  // This is T_c / T - 1, not the usual theta: at half of T_c it is 1 rather than 0.5. Near T_c the
  // logarithm is about -a, so 92.565 a and 86.520 ln(T / T_c) mostly cancel, leaving about 6.05 a.
  // At T_c the result is 1 / v_c, 481.87 kg/m^3.
  const Extended a = (T_c - T) / T;
  return (1 + 92.56541069L * a - 35.57640388L * FluidPower(a, 5 / 3.0L) + 3.4966718474L * a * a * a +
          1.216513966L * FluidPower(a, 0.325L) + 86.52011555L * std::log(T / T_c)) /
         v_c;
}

// B is the negative logarithm of the reduced density, hence the sign in the exponential. At T_c
// only its constant 1.698759e-05 remains, so the series ends within 0.002 % of the critical
// density.
Extended TNeonFluid::VaporDensitySeries(Extended T) const {
  const Extended th = 1 - T / T_c;
  const Extended B = 1.698759e-05L - 739.0727L * FluidPower(th, 0.325L) - 123.7462L * FluidPower(th, 1.5L) +
                     77.38572L * th * th - 114.1601L * FluidPower(th, 0.5L) + 818.8142L * FluidPower(th, 1 / 3.0L) +
                     101.4785L * th;
  return std::exp(-B) / v_c;
}

Extended TNeonFluid::AncillaryVaporDensity(Extended T) {
  return RefineSaturatedDensity(*this, T, VaporDensitySeries(T), 1);
}

}  // namespace ombrel

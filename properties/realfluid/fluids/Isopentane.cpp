/*
 * Models isopentane with a tabulated residual part, an ideal part integrated from cp0, and its own
 * saturation equations. Init builds the object, attaches the transport coefficients and sets the
 * reference state last. Each saturated density is found in two steps: a series in the cube root of
 * 1 - T/T_c gives a start, and RefineSaturatedDensity works on from there. The vapour pressure
 * comes straight from its series.
 */
#include "properties/realfluid/fluids/Isopentane.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/IdealFromCp0.h"

namespace ombrel {

namespace {

// The program's own table of the Isopentane equation: 16 polynomial terms and
// 6 with exp(-gamma delta^2); terms 17-19 are terms 1-3 negated, so the
// residual part vanishes with delta.
constexpr THelmholtzTerm kResidual[] = {
    Poly(-1.43819012123L, 0, 3),
    Poly(1.38298276836L, 0, 4),
    Poly(-0.203328695121L, 0, 5),
    Poly(0.619304204378L, 1, 0),
    Poly(-3.11353942178L, 1, 1),
    Poly(3.16914412369L, 1, 2),
    Poly(-2.18812895934L, 1, 3),
    Poly(0.211230723299L, 1, 4),
    Poly(0.765790344231L, 2, 0),
    Poly(-0.851773312153L, 2, 1),
    Poly(0.706192861166L, 2, 2),
    Poly(-0.165802139239L, 3, 0),
    Poly(0.078135654275L, 3, 1),
    Poly(0.106516957202L, 4, 0),
    Poly(-0.205642736936L, 4, 1),
    Poly(0.0360787537633L, 5, 1),
    {THelmholtzKind::Exponential, 1.43819012123L, 0, 3, 2, 1.002528L},
    {THelmholtzKind::Exponential, -1.38298276836L, 0, 4, 2, 1.002528L},
    {THelmholtzKind::Exponential, 0.203328695121L, 0, 5, 2, 1.002528L},
    {THelmholtzKind::Exponential, -2.13463476736L, 2, 3, 2, 1.002528L},
    {THelmholtzKind::Exponential, 5.47491842897L, 2, 4, 2, 1.002528L},
    {THelmholtzKind::Exponential, -3.35666356499L, 2, 5, 2, 1.002528L},
};
static_assert(std::size(kResidual) == 22);

// The ideal table is empty because Alpha0 is overridden and takes the ideal part from kIdeal
// below.
constexpr THelmholtzEquation kEquation{kResidual, {}};

// The coefficients go with rising powers of T and give cp0 of about 1.647 kJ/(kg K) at 298.15 K.
// The value after T0 is T0 squared, 298.15^2 = 88893.4225, so the two must change together.
constexpr TCp0Ideal kIdeal{{0.396504L, 0.00260678L, 9.3677e-06L, -1.58286e-08L, 7.6525e-12L}, 298.15L, 88893.4225L, 0, 0};

constexpr TRealFluidConstants kConstants{
    .R = 8.3143L,
    .M = 72.151L,
    .T_c = 460.39L,
    .P_c = 3369.6L,
    // From the molar critical density, 3.2709179 kmol/m^3.
    .v_c = 1 / (3.2709179L * 72.151L),
    .T_min = 200,
    .T_max = 600,
    .P_max = 10000,
    .TTriple = 112.65L,
    .DipoleMoment = 0,
    .PlotTMin = 273,
    .PlotTMax = 500,
    .SigmaTMin = 200,
    .SigmaTMax = 460.39L,
    .SigmaA = {0.055101L, 0, 0},
    .SigmaK = {1.0955L, 1, 1},
};

}  // namespace

std::unique_ptr<TSubstance> TIsopentaneFluid::Init(int32_t) {
  // Both conductivity ranges run from -1 to 0, which no working temperature in kelvin falls into.
  auto f = Build<TIsopentaneFluid>(TSubstanceType::IsopentaneFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, -1, 0, {},
                  -1, 0, {},
                  21, 273, 500, {1016651, 18752.28L, 6.19811L, 0},
                  200, 300, {12785.53L, -127.8772L, 0.4442108L, -0.0005257374L}};
  SetReferenceState(*f);
  return f;
}

Extended TIsopentaneFluid::Alpha0(Extended tau, Extended delta) { return Cp0IdealAlpha0(*this, kIdeal, tau, delta); }

// This is P M v_c / (R T0) with P = 1 kPa left out of the product. M cancels against the one in
// v_c, and the result is about 1.2333e-4.
Extended TIsopentaneFluid::ReferenceDelta() const { return v_c * M / (R * kIdeal.T0); }

// Above T_c the root of a negative theta is 0: the series answers P_c.
Extended TIsopentaneFluid::AncillaryPsat(Extended T, Extended) {
  constexpr int32_t k[10] = {2, 4, 5, 8, 9, 10, 11, 12, 14, 18};
  constexpr Extended a[10] = {-7.05084088145L, 13.1569225959L,  -44.3831555075L, 3332.00114538L,
                              -20456.1959397L, 56554.0391613L,  -81832.5740509L, 53959.6306659L,
                              -13674.7202823L, 2632.17330724L};
  // The exponents k count powers of this square root, so k = 2 is the first power of 1 - T/T_c. At
  // T = 0.75 T_c, s is 0.5, the sum is about -1.645 and the pressure about 376 kPa. Single terms
  // there reach 55, so the coefficients need all their digits.
  const Extended s = FluidPower(1 - T / T_c, 0.5L);
  Extended sum = 0;
  for (int32_t i = 0; i < 10; ++i) sum += a[i] * IntPower(k[i], s);
  return P_c * std::exp(sum * T_c / T);
}

Extended TIsopentaneFluid::LiquidDensitySeries(Extended T) const {
  constexpr Extended b[9] = {1.21520300566L,  10.583303741L,   -68.5828002418L, 261.054092108L, -612.644500572L,
                             909.251771093L,  -828.868009201L, 422.091499548L,  -91.2897146176L};
  const Extended s = FluidPower(1 - T / T_c, 1 / 3.0L);
  Extended sum = 0;
  // Running from the highest coefficient down and multiplying by s after each addition gives b[i]
  // the power i + 1. At T_c the sum is 0 and the density is 1 / v_c, 236 kg/m^3.
  for (int32_t i = 8; i >= 0; --i) sum = (sum + b[i]) * s;
  return (1 + sum) / v_c;
}

Extended TIsopentaneFluid::VaporDensitySeries(Extended T) const {
  constexpr int32_t k[9] = {1, 2, 3, 5, 6, 7, 8, 13, 20};
  constexpr Extended c[9] = {-1.24393642618L, -7.13920605269L, 455.458477129L, -204.573386562L, 866.582232068L,
                             -942.094876467L, 640.051972871L,  132.104992806L, 208.24072385L};
  const Extended s = FluidPower(1 - T / T_c, 1 / 3.0L);
  // Close to T_c the logarithm is about -(1 - T/T_c), so this term nearly cancels the s^3 term:
  // 455.458 - 439.163 leaves about 16.3. Neither coefficient can be changed alone.
  Extended sum = 439.162715913L * std::log(T / T_c);
  for (int32_t i = 0; i < 9; ++i) sum += c[i] * IntPower(k[i], s);
  return std::exp(sum) / v_c;
}

Extended TIsopentaneFluid::AncillaryLiquidDensity(Extended T) {
  // The last argument selects the phase: 0 for the liquid here, 1 for the vapour below.
  return RefineSaturatedDensity(*this, T, LiquidDensitySeries(T), 0);
}

Extended TIsopentaneFluid::AncillaryVaporDensity(Extended T) {
  return RefineSaturatedDensity(*this, T, VaporDensitySeries(T), 1);
}

}  // namespace ombrel

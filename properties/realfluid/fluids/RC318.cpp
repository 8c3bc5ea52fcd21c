/*
 * Builds RC318 from a residual table and a heat capacity polynomial. The equation's ideal list is
 * empty, and Alpha0 passes the polynomial to the shared Cp0IdealAlpha0. Init marks the derivatives
 * as numeric, so values of the Helmholtz energy are what the rest is drawn from. The saturated
 * densities come in two layers: a plain series in the cube root of theta, and a refinement that
 * starts from it.
 */
#include "properties/realfluid/fluids/RC318.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/realfluid/fluids/IdealFromCp0.h"

namespace ombrel {

namespace {

// The program's own table of the RC318 equation, of the same form as
// Isopentane's: terms 17-19 are terms 1-3 negated.
constexpr THelmholtzTerm kResidual[] = {
    Poly(-1.04729119796L, 0, 3),
    Poly(1.38034128822L, 0, 4),
    Poly(-0.333625769594L, 0, 5),
    Poly(1.09415569278L, 1, 0),
    Poly(-2.68265237178L, 1, 1),
    Poly(1.73403063905L, 1, 2),
    Poly(-1.63611246876L, 1, 3),
    Poly(0.304834499143L, 1, 4),
    Poly(0.102771551787L, 2, 0),
    Poly(-0.0232367895587L, 2, 1),
    Poly(0.166151957803L, 2, 2),
    Poly(-0.0250103914479L, 3, 0),
    Poly(0.0935680977639L, 3, 1),
    Poly(0.0431929127445L, 4, 0),
    Poly(-0.133439845861L, 4, 1),
    Poly(0.0255416632165L, 5, 1),
    {THelmholtzKind::Exponential, 1.04729119796L, 0, 3, 2, 0.99943992L},
    {THelmholtzKind::Exponential, -1.38034128822L, 0, 4, 2, 0.99943992L},
    {THelmholtzKind::Exponential, 0.333625769594L, 0, 5, 2, 0.99943992L},
    {THelmholtzKind::Exponential, -0.510485781618L, 2, 3, 2, 0.99943992L},
    {THelmholtzKind::Exponential, 1.81840728111L, 2, 4, 2, 0.99943992L},
    {THelmholtzKind::Exponential, -1.3853089397L, 2, 5, 2, 0.99943992L},
};

// The negated rows have density exponent 0, as do the first three. At zero density the exponential
// factor is 1 and each pair cancels, as in -1.04729119796 + 1.04729119796, so the residual part
// vanishes for the ideal gas. Change such coefficients in pairs; this count does not check that.
static_assert(std::size(kResidual) == 22);

constexpr THelmholtzEquation kEquation{kResidual, {}};

constexpr TCp0Ideal kIdeal{{0.121L, 0.002903L, -2.5327e-06L, 7.7191e-10L, 0}, 273.15L, 74610.9225L, 63304.96671L,
                           325.3113813L};

// The product in v_c comes to about 620.0 kg/m^3, the density that both series below are scaled
// by.
constexpr TRealFluidConstants kConstants{
    .R = 8.31451L,
    .M = 200.04L,
    .T_c = 388.38L,
    .P_c = 2777.5L,
    // From the molar critical density, 3.09938 kmol/m^3.
    .v_c = 1 / (3.09938L * 200.04L),
    .T_min = 233.5L,
    .T_max = 623,
    .P_max = 60000,
    .TTriple = 233.35L,
    .DipoleMoment = 0.14L,
    .PlotTMin = 260,
    .PlotTMax = 450,
    .SigmaTMin = 233.5L,
    .SigmaTMax = 388.38L,
    .SigmaA = {0.047095L, 0, 0},
    .SigmaK = {1.1725L, 1, 1},
};

}  // namespace

std::unique_ptr<TSubstance> TRC318Fluid::Init(int32_t) {
  auto f = Build<TRC318Fluid>(TSubstanceType::RC318Fluid, kConstants, kEquation, false);
  // Every derivative is a central difference, the residual ones included.
  f->NumericSlots = 7;
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 233, 575, {-0.00830294L, 6.877231e-05L, 0, 0},
                  230, 360, {0.1404283L, -0.0001724551L, -2.612388e-07L, 0},
                  21, 232, 575, {246032.9L, 37866.96L, 0, 0},
                  290, 375, {4024.914L, -19.95172L, 0.02521645L, 0}};
  // Comes last, when the numeric slots and transport figures are already in place on the object it
  // receives.
  SetReferenceState(*f);
  return f;
}

// Central differences evaluate this at neighbouring points, so one derivative costs more than one
// call.
Extended TRC318Fluid::Alpha0(Extended tau, Extended delta) { return Cp0IdealAlpha0(*this, kIdeal, tau, delta); }

// Above T_c the root of a negative theta is 0: the series answers P_c.
Extended TRC318Fluid::AncillaryPsat(Extended T, Extended) {
  const Extended s = FluidPower(1 - T / T_c, 0.5L);
  // Theta is rebuilt as the square of the root instead of being taken from 1 - T / T_c, so a zero
  // root clears all the terms. The powers are theta, theta^1.5, theta^2 and theta^3.5; at theta =
  // 0.1 the pressure is about 1240 kPa.
  const Extended s2 = s * s;
  return P_c * std::exp((-7.736884L * s2 + 2.043795L * s2 * s - 1.577618L * s2 * s2 - 3.893301L * s2 * s2 * s2 * s) *
                        T_c / T);
}

Extended TRC318Fluid::LiquidDensitySeries(Extended T) const {
  const Extended s = FluidPower(1 - T / T_c, 1 / 3.0L);
  // IntPower(9, s) is theta cubed. At theta = 0.1 the bracket is about 2.011, a start of some 1247
  // kg/m^3.
  return (1 + 1.832747L * s + 0.7432422L * s * s + 0.5716629L * IntPower(9, s)) / v_c;
}

Extended TRC318Fluid::VaporDensitySeries(Extended T) const {
  const Extended s = FluidPower(1 - T / T_c, 1 / 3.0L);
  // A fourth-degree polynomial in s, nested to avoid separate powers. At theta = 0.1 the exponent
  // is about -1.665, which gives about 117 kg/m^3.
  return std::exp(-2.043095L + s * (21.80264L + s * (-98.95039L + s * (168.1172L - 112.7954L * s)))) / v_c;
}

Extended TRC318Fluid::AncillaryLiquidDensity(Extended T) {
  return RefineSaturatedDensity(*this, T, LiquidDensitySeries(T), 0);
}

Extended TRC318Fluid::AncillaryVaporDensity(Extended T) {
  return RefineSaturatedDensity(*this, T, VaporDensitySeries(T), 1);
}

}  // namespace ombrel

/*
 * Describes R22 almost wholly by data: a residual table and an ideal table form one equation, and
 * no Helmholtz method is overridden here. Init builds the fluid from these tables, fills in the
 * transport figures and then sets the reference state. The saturation pressure is a closed
 * formula. The two saturated densities are closed formulas too, but serve as starting points that
 * RefineSaturatedDensity works on with this same object, so they depend on the equation being in
 * place.
 */
#include "properties/realfluid/fluids/R22.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// The program's own table of the R22 equation (no publication is named for
// it); terms 1-8 polynomial, 9-22 exponential with c = 1, 2, 3, 4.
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.2959920181L, 1, 0),           Poly(-1.151392173L, 1, 1.5L),       Poly(0.5259746924L, 2, 0),
    Poly(-0.6644393736L, 2, 0.5L),       Poly(0.1723481086L, 2, 1.5L),       Poly(-0.0001158525163L, 5, 3),
    Poly(0.0003803104348L, 7, 0),        Poly(4.119291557e-06L, 8, 2.5L),    Expo(-0.2267374456L, 1, 2.5L, 1),
    Expo(0.01433024764L, 3, 3.5L, 1),    Expo(-0.1392978541L, 4, 1.5L, 1),   Expo(-0.11722214168L, 5, -0.5L, 1),
    Expo(0.2003394173L, 5, 0, 1),        Expo(-0.20978574485L, 1, 4, 2),     Expo(0.01284497611L, 1, 6, 2),
    Expo(0.001724693488L, 9, 4, 2),      Expo(-0.0005663667308L, 10, 2, 2),  Expo(1.485459957e-05L, 12, 2, 2),
    Expo(-0.0005691734346L, 1, 12, 3),   Expo(0.008341057068L, 3, 15, 3),    Expo(-0.02526287501L, 3, 18, 3),
    Expo(0.001185506149L, 6, 36, 4),
};
static_assert(std::size(kResidual) == 22);

// The logarithmic term carries cp0/R less one: 3.00671581 stands for a constant part of
// 4.00671581, to which the Planck-Einstein terms add their share as the temperature rises.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -11.88291821L, 8.09245192L},     {TIdealKind::LogTau, 3.00671581L, 0},
    {TIdealKind::PlanckEinstein, 2.22706659L, 1.55580861L}, {TIdealKind::PlanckEinstein, 1.87129085L, 2.82862148L},
    {TIdealKind::PlanckEinstein, 3.9321463L, 4.82421333L},  {TIdealKind::PlanckEinstein, 1.10074668L, 11.392964L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// v_c is the reciprocal of 520 kg/m^3, about 0.001923 m^3/kg. Both density curves below divide by
// it, so a change here rescales their starting values as well.
constexpr TRealFluidConstants kConstants{
    .R = 8.31451L,
    .M = 86.4686L,
    .T_c = 369.28L,
    .P_c = 4988.5L,
    .v_c = 1 / 520.0L,
    .T_min = 116,
    .T_max = 550.001L,
    .P_max = 200000,
    .TTriple = 115.73L,
    .DipoleMoment = 1.4L,
    .PlotTMin = 200,
    .PlotTMax = 500,
    .SigmaTMin = 116,
    .SigmaTMax = 369.28L,
    .SigmaA = {0.061918L, 0, 0},
    .SigmaK = {1.2348L, 1, 1},
};

}  // namespace

std::unique_ptr<TSubstance> TR22Fluid::Init(int32_t) {
  auto f = Build<TR22Fluid>(TSubstanceType::R22Fluid, kConstants, kEquation);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 220, 645, {-0.007L, 6e-05L, 0, 0},
                  0, 0, {},
                  11, 220, 440, {6.1943e-07L, 0.000239551L, -0.00760574L, 0},
                  0, 0, {}};
  f->Dense = {{51.8L, -38.31L, 22.85L}, 1.62L, 0.44L};
  SetReferenceState(*f);
  return f;
}

Extended TR22Fluid::AncillaryPsat(Extended T, Extended) {
  const Extended th = 1 - T / T_c;
  // At T_c the bracket is 0 and the result is P_c. At th = 0.1, or 332.35 K, the bracket is about
  // -0.6636, and dividing by 0.9 gives about 2386 kPa.
  return P_c * std::exp(T_c / T *
                        (-7.12505905806L * th + 2.13594632671L * FluidPower(th, 1.5L) - 1.85470171486L * th * th -
                         3.18937899429L * FluidPower(th, 4.5L) + 7.65063249703L * FluidPower(th, 12.5L)));
}

// The series runs about 0.74 % below the equation's saturated liquid; the
// iteration removes that.
Extended TR22Fluid::AncillaryLiquidDensity(Extended T) {
  const Extended th = 1 - T / T_c;
  // At th = 0.1 r is about 1.975, or 1027 kg/m^3, which the offset noted above places near 1035
  // kg/m^3 after the iteration.
  const Extended r = 1 + 1.66782802662L * FluidPower(th, 1 / 3.0L) + 1.10000518217L * FluidPower(th, 2 / 3.0L) -
                     0.625414021491L * th + 0.573361957841L * FluidPower(th, 4 / 3.0L) +
                     0.20527063112L * FluidPower(th, 13 / 3.0L);
  return RefineSaturatedDensity(*this, T, r / v_c, 0);
}

Extended TR22Fluid::AncillaryVaporDensity(Extended T) {
  const Extended th = 1 - T / T_c;
  // The linear term and the logarithm work against each other: at th = 0.1 they are about 9.06 and
  // -9.76, and the whole sum is -1.567, a start of about 108.5 kg/m^3. The logarithm here is of T
  // / T_c, negative below T_c, so its sign belongs with its coefficient.
  const Extended ln = -1.69481229867L * FluidPower(th, 1 / 3.0L) - 2.25856327934L * FluidPower(th, 2 / 3.0L) +
                      90.5505883904L * th + 33.6728099593L * th * th + 13.5492947722L * FluidPower(th, 7 / 3.0L) +
                      38.956980898L * FluidPower(th, 11 / 3.0L) + 17.6998069847L * IntPower(8, th) +
                      92.6025375349L * std::log(T / T_c);
  // The last argument picks the phase to solve for: 1 for vapour here, 0 for liquid above.
  return RefineSaturatedDensity(*this, T, std::exp(ln) / v_c, 1);
}

}  // namespace ombrel

/*
 * Builds a Propylene substance from a fundamental Helmholtz equation and supplies its saturation
 * curves. The constant tables at the top go into Build, which Init calls once; Init then adds the
 * transport coefficients and sets the reference state on the finished object. The saturation
 * densities take two steps: a closed series in the distance from T_c gives a first value, and
 * RefineSaturatedDensity works on from it with the fluid itself. The vapour pressure is the series
 * value alone.
 */
#include "properties/realfluid/fluids/Propylene.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// The program's own table of the Propylene equation: terms 1-3 of the form
// n tau^t (exp(-delta^2) - 1), 4-18 polynomial, 19-29 with exp(-delta^2).
constexpr THelmholtzTerm kResidual[] = {
    {THelmholtzKind::ExpLessOne, -0.63192268146L, 0, 3},
    {THelmholtzKind::ExpLessOne, -0.102655250604L, 0, 4},
    {THelmholtzKind::ExpLessOne, 0.0070798923L, 0, 5},
    Poly(0.18624829L, 1, 1),
    Poly(-1.292611017L, 1, 2),
    Poly(-0.05410160974L, 1, 3),
    Poly(0.5069017035L, 2, 0),
    Poly(-1.0606146125L, 2, 1),
    Poly(0.763136083L, 2, 2),
    Poly(-0.0850733053L, 3, 2),
    Poly(0.438262575L, 3, 3),
    Poly(0.02316495716L, 4, 0),
    Poly(0.025503741325L, 4, 1),
    Poly(-0.57327581L, 4, 3),
    Poly(-0.01141334722L, 4, -1),
    Poly(0.2502895522L, 5, 3),
    Poly(-0.0468392547833L, 6, 3),
    Poly(0.00325228355714L, 7, 3),
    Expo(-0.63192268146L, 2, 3, 2),
    Expo(-0.102655250604L, 2, 4, 2),
    Expo(-0.11049992895L, 2, 5, 2),
    Expo(-0.31596134073L, 4, 3, 2),
    Expo(-0.051327625302L, 4, 4, 2),
    Expo(-0.04918627871L, 6, 3, 2),
    Expo(-0.017109208434L, 6, 4, 2),
    Expo(-0.01492467645L, 8, 3, 2),
    Expo(-0.0042773021085L, 8, 4, 2),
    Expo(-0.0008554604217L, 10, 4, 2),
    Expo(-0.00014257673695L, 12, 4, 2),
};
// 3 + 15 + 11 rows: a line lost or doubled while editing the table stops the build.
static_assert(std::size(kResidual) == 29);

constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 14.2649076L, -3.948176L},          {TIdealKind::LogTau, -0.34408619L, 0},
    {TIdealKind::PlanckEinstein, -4.703242L, 1.6844944L}, {TIdealKind::Power, -8.1082769999989L, -1},
    {TIdealKind::Power, 0.81634388333326L, -2},           {TIdealKind::Power, -0.06848788999998L, -3},
    {TIdealKind::Power, 0.0029157403999959L, -4},         {TIdealKind::Power, -0.012626259499984L, 2},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// theta^(1/2) and theta^(1/3): 0 above T_c, where theta is negative.
Extended Root(Extended T, Extended Tc, Extended k) { return FluidPower(1 - T / Tc, k); }

// The critical volume is per kilogram, so 1 / v_c is a density: 1 / 0.0044765 = 223.39 kg/m^3.
// Both density series below scale by it.
constexpr TRealFluidConstants kConstants{
    .R = 8.31434L,
    .M = 42.0804L,
    .T_c = 365.5699L,
    .P_c = 4664.6L,
    .v_c = 0.004476516196035597L,
    .T_min = 100,
    .T_max = 600,
    .P_max = 200000,
    .TTriple = 87.95L,
    .DipoleMoment = 0.4L,
    .PlotTMin = 150,
    .PlotTMax = 450,
    .SigmaTMin = 100,
    .SigmaTMax = 365.5699L,
    .SigmaA = {0.052169L, 0, 0},
    .SigmaK = {1.1847L, 1, 1},
};

}  // namespace

// The index is ignored.
std::unique_ptr<TSubstance> TPropyleneFluid::Init(int32_t) {
  auto f = Build<TPropyleneFluid>(TSubstanceType::PropyleneFluid, kConstants, kEquation, false);
  // Every derivative is a central difference over the equation's own sums.
  f->NumericSlots = 7;
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 200, 600, {-0.009336824L, 6.184987e-05L, 8.439854e-08L, 0},
                  100, 360, {0.2813954L, -0.0007749675L, 1.266735e-06L, -1.902468e-09L},
                  22, 225, 575, {-1122706, 36131.15L, -11.43829L, 0},
                  100, 325, {196.2013L, -96733.38L, 14849900, 1304392000}};
  // Comes last, when the equation, the difference setting and the transport data are all in place.
  SetReferenceState(*f);
  return f;
}

// Above T_c the root of a negative theta is 0: the series answers P_c.
Extended TPropyleneFluid::AncillaryPsat(Extended T, Extended) {
  // s is the square root of theta, so the powers 2, 3, 8 and 9 of s are theta^1, 1.5, 4 and 4.5.
  // IntPower takes the exponent first. At T = 0.75 T_c (274.2 K) s is 0.5, the bracket sums to
  // -1.5334, T_c / T makes it -2.0446, and the result is 0.1294 P_c, about 604 kPa.
  const Extended s = Root(T, T_c, 0.5L), s2 = s * s;
  return P_c * std::exp((-6.553517503L * s2 + 0.9576459287L * s2 * s - 4.747026377L * IntPower(8, s) +
                         1.931420851L * IntPower(9, s)) *
                        T_c / T);
}

Extended TPropyleneFluid::LiquidDensitySeries(Extended T) const {
  constexpr Extended e[7] = {1.5L, 2.0L, 2.5L, 3.0L, 3.5L, 4.0L, 6.5L};
  constexpr Extended a[7] = {-6.74466759L, 104.1706604L,  -361.0992136L, 570.3992324L,
                             -439.5392123L, 135.5081768L, -1.323118818L};
  // s is the cube root of theta, so the exponents in e are three times those of theta: 1.5 stands
  // for theta^0.5 and 6.5 for theta^(13/6). At T_c the sum is 0 and the answer is 1 / v_c.
  const Extended s = Root(T, T_c, 1 / 3.0L);
  Extended sum = 0;
  // FluidPower takes the base first, the reverse of IntPower.
  for (int32_t i = 0; i < 7; ++i) sum += a[i] * FluidPower(s, e[i]);
  return std::exp(sum) / v_c;
}

Extended TPropyleneFluid::VaporDensitySeries(Extended T) const {
  const Extended s = Root(T, T_c, 1 / 3.0L);
  // The powers 20 and 50 of the cube root count only in the cold: the last term is about -0.001 at
  // half of T_c but -0.55 at 100 K.
  const Extended sum = 14.1732778102L * std::log(T / T_c) - 1.45595914978L * s + 21.80914996L * IntPower(4, s) -
                       13.1075005899L * IntPower(5, s) - 39.1454518373L * IntPower(20, s) -
                       113.910069526L * IntPower(50, s);
  return std::exp(sum) / v_c;
}

Extended TPropyleneFluid::AncillaryLiquidDensity(Extended T) {
  // The last argument picks the phase: 0 for the liquid here, 1 for the vapour below.
  return RefineSaturatedDensity(*this, T, LiquidDensitySeries(T), 0);
}

Extended TPropyleneFluid::AncillaryVaporDensity(Extended T) {
  return RefineSaturatedDensity(*this, T, VaporDensitySeries(T), 1);
}

}  // namespace ombrel

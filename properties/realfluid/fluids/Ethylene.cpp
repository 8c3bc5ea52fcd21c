#include "properties/realfluid/fluids/Ethylene.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// The program's own table of the Ethylene equation: terms 1-15 polynomial,
// 16-41 exponential with their own c.
constexpr THelmholtzTerm kResidual[] = {
    Poly(3.24893703388L, 1, 0.5L),
    Poly(-10.1727886161L, 1, 1),
    Poly(7.38660405252L, 1, 1.25L),
    Poly(-1.56891635862L, 1, 1.75L),
    Poly(-0.0888451428662L, 1, 4),
    Poly(0.0602106814262L, 2, 2),
    Poly(0.107832458846L, 2, 4),
    Poly(-0.0200402521069L, 2, 5),
    Poly(0.00195049141244L, 2, 6),
    Poly(0.0671800640346L, 3, 0.25L),
    Poly(-0.0420045146918L, 3, 3),
    Poly(-0.00162050762577L, 4, 0.25L),
    Poly(0.000555515679497L, 6, 0.5L),
    Poly(0.00075836711463L, 6, 2.5L),
    Poly(-0.000287854402074L, 6, 3),
    Expo(0.06258987063L, 1, 0.5L, 3),
    Expo(-0.0641843116L, 1, 1, 3),
    Expo(-0.1368693752L, 2, 0.5L, 2),
    Expo(0.517920766L, 2, 2, 2),
    Expo(-0.3026331319L, 2, 4, 2),
    Expo(0.7757213872L, 2, 3, 4),
    Expo(-2.639890864L, 2, 4, 4),
    Expo(2.927563554L, 2, 5, 4),
    Expo(-1.066267599L, 2, 6, 4),
    Expo(-0.0538047154L, 2, 2, 6),
    Expo(0.127792108L, 2, 3, 6),
    Expo(-0.0745015231L, 2, 4, 6),
    Expo(-0.01624304356L, 3, 1.5L, 3),
    Expo(0.1476032429L, 4, 0.5L, 2),
    Expo(-0.2003910489L, 4, 1.5L, 2),
    Expo(0.2926905618L, 4, 4, 2),
    Expo(-0.1389040901L, 4, 5, 2),
    Expo(5.913513541L, 4, 1, 4),
    Expo(-38.0037013L, 4, 2, 4),
    Expo(96.9194057L, 4, 3, 4),
    Expo(-122.6256839L, 4, 4, 4),
    Expo(77.02379476L, 4, 5, 4),
    Expo(-19.22684672L, 4, 6, 4),
    Expo(-0.003800045701L, 8, 0.5L, 2),
    Expo(0.01118003813L, 8, 1, 2),
    Expo(0.002945841426L, 8, 5, 2),
};
static_assert(std::size(kResidual) == 41);

constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 8.68775974L, -4.47964237L},
    {TIdealKind::LogTau, 3.0L, 0},
    {TIdealKind::PlanckEinstein, 1, 15.420510584207L},
    {TIdealKind::PlanckEinstein, 1, 15.812902955319L},
    {TIdealKind::PlanckEinstein, 1, 15.828190969777L},
    {TIdealKind::PlanckEinstein, 1, 15.23195840588L},
    {TIdealKind::PlanckEinstein, 1, 8.270815822263L},
    {TIdealKind::PlanckEinstein, 1, 7.3586309595488L},
    {TIdealKind::PlanckEinstein, 1, 6.8388384679463L},
    {TIdealKind::PlanckEinstein, 1, 6.2986619570653L},
    {TIdealKind::PlanckEinstein, 1, 5.2132129304837L},
    {TIdealKind::PlanckEinstein, 1, 4.8361085738309L},
    {TIdealKind::PlanckEinstein, 1, 4.8055325449131L},
    {TIdealKind::PlanckEinstein, 1, 4.2092999810161L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

constexpr TRealFluidConstants kConstants{
    .R = 8.31434L,
    .M = 28.054L,
    .T_c = 282.3452L,
    .P_c = 5040.1L,
    .v_c = 0.004669313694374256L,
    .T_min = 104,
    .T_max = 450,
    .P_max = 260000,
    .TTriple = 103.99L,
    .DipoleMoment = 0,
    .PlotTMin = 160,
    .PlotTMax = 400,
    .SigmaTMin = 104,
    .SigmaTMax = 282.34L,
    .SigmaA = {0.0534828L, -0.0132207L, 0.0199706L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TEthyleneFluid::Init(int32_t) {
  auto f = Build<TEthyleneFluid>(TSubstanceType::EthyleneFluid, kConstants, kEquation);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 169, 475, {-0.0009231946L, 2.687541e-05L, 1.487888e-07L, 0},
                  104, 270, {0.3715454L, -0.001095929L, 6.832366e-08L, 0},
                  21, 169, 475, {-1373599, 45071.27L, -20.15093L, 0},
                  110, 270, {3111.31L, -39.82256L, 0.1774713L, -0.0002671139L}};
  SetReferenceState(*f);
  return f;
}

Extended TEthyleneFluid::AncillaryPsat(Extended T, Extended) {
  const Extended th = 1 - T / T_c;
  return P_c * std::exp((-6.373572165L * th + 1.363317303L * FluidPower(th, 1.5L) - 0.319726907L * th * th -
                         1.157656259L * th * th * th - 1.899024189L * FluidPower(th, 5.5L)) *
                        T_c / T);
}

// The series divides by s = (T_c/T - 1)^(1/3), 0 at T_c: there and above,
// the critical density.
Extended TEthyleneFluid::LiquidDensitySeries(Extended T) const {
  const Extended x = T_c / T - 1;
  if (x <= 0) return 1 / v_c;
  const Extended s = FluidPower(x, 1 / 3.0L);
  return (1 - 2.973241426e-06L / s - 1.759597892L * s + 1.297770957L * s * s - 1.735448063L * IntPower(4, s) +
          0.9422348274L * IntPower(5, s) - 0.04226244872L * IntPower(8, s) + 3.131180969L * FluidPower(s, 0.975L)) /
         v_c;
}

Extended TEthyleneFluid::VaporDensitySeries(Extended T) const {
  const Extended x = T_c / T - 1;
  return std::exp(19.03195837L * x - 1.722832379L * FluidPower(x, 1 / 3.0L) + 30.38649257L * FluidPower(x, 4 / 3.0L) -
                  41.14655232L * FluidPower(x, 5 / 3.0L) + 12.75383046L * FluidPower(x, 7 / 3.0L) -
                  3.767668608L * FluidPower(x, 8 / 3.0L) + 31.80542637L * std::log(T / T_c)) /
         v_c;
}

Extended TEthyleneFluid::AncillaryLiquidDensity(Extended T) {
  if (T >= T_c) return 1 / v_c;
  return RefineSaturatedDensity(*this, T, LiquidDensitySeries(T), 0);
}

Extended TEthyleneFluid::AncillaryVaporDensity(Extended T) {
  return RefineSaturatedDensity(*this, T, VaporDensitySeries(T), 1);
}

}  // namespace ombrel

#include "properties/realfluid/fluids/R143a.h"

#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

// Terms 1-5 polynomial, 6-17 exponential.
constexpr THelmholtzTerm kResidual[] = {
    Poly(7.7736443L, 1, 0.67L),
    Poly(-8.70185L, 1, 0.833L),
    Poly(-0.27779799L, 1, 1.7L),
    Poly(0.1460922L, 2, 1.82L),
    Poly(0.0089581616L, 5, 0.35L),
    Expo(-0.20552116L, 1, 3.9L, 1),
    Expo(0.10653258L, 3, 0.95L, 1),
    Expo(0.023270816L, 5, 0, 1),
    Expo(-0.013247542L, 7, 1.19L, 1),
    Expo(-0.04279387L, 1, 7.2L, 2),
    Expo(0.36221685L, 2, 5.9L, 2),
    Expo(-0.25671899L, 2, 7.65L, 2),
    Expo(-0.092326113L, 3, 7.5L, 2),
    Expo(0.083774837L, 4, 7.45L, 2),
    Expo(0.017128445L, 2, 15.5L, 3),
    Expo(-0.01725611L, 3, 22, 3),
    Expo(0.0049080492L, 5, 19, 3),
};
static_assert(std::size(kResidual) == 17);

// The reduced ideal part, without reference constants.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 5.903087L, 7.307253L},
    {TIdealKind::LogTau, -1, 0},
    {TIdealKind::Power, -16.59105L, -0.33L},
    {TIdealKind::PlanckEinstein, 4.4402L, 5.1784408L},
    {TIdealKind::PlanckEinstein, 3.7515L, 2.3795962L},
};
constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

constexpr TRealSeriesTerm kPsat[] = {
    {1, -7.3526L}, {1.5L, 1.9162L}, {2, -1.2203L}, {3.5L, -2.0532L}, {5.5L, -1.7354L}};
constexpr TSeriesTerm kLiquid[] = {{1, 1.795L}, {2, 0.8709L}, {8, 0.3116L}};
constexpr TRealSeriesTerm kVapour[] = {
    {0.39L, -3.072L}, {1.333333L, -8.061L}, {3.66666667L, -23.74L}, {7.6666667L, -61.37L}};

// T_c 345.847 K also reduces the equation (its publication: 345.857 K).
constexpr Extended kM = 84.041L;
constexpr TRealFluidConstants kConstants{
    .R = 8.314472L,
    .M = kM,
    .T_c = 345.847L,
    .P_c = 3761,
    .v_c = 1 / (5.12845L * kM),
    .T_min = 161.34L,
    .T_max = 650,
    .P_max = 50000,
    .TTriple = 161.34L,
    .DipoleMoment = 2.32L,
    .PlotTMin = 250,
    .PlotTMax = 450,
    .SigmaTMin = 161.34L,
    .SigmaTMax = 345.847L,
    .SigmaA = {0.045672L, 0.080337L, -0.138843L},
    .SigmaK = {1.26L, 1.76L, 2.26L},
};

}  // namespace

std::unique_ptr<TSubstance> TR143aFluid::Init(int32_t) {
  auto f = Build<TR143aFluid>(TSubstanceType::R143aFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients,
  // liquid's. The viscosity is the dilute gas cubic in T (tens digit 2):
  // the liquid coefficients, in 1/T or in T, give nothing like a liquid's
  // viscosity, so the liquid has no data.
  f->Transport = {2, 200, 650, {0.00084879L, -6.7991e-07L, 2.0283e-07L, -1.6333e-10L},
                  200, 350, {-0.70761L, 0.0085924L, -2.1619e-05L, 2.0466e-08L},
                  21, 200, 650, {-847340, 46035, -17.585L, 0.0022519L},
                  -1, 0, {22461, -168.69L, 0.45696L, -0.0004157L}};
  SetReferenceState(*f);
  return f;
}

Extended TR143aFluid::AncillaryPsat(Extended T, Extended) { return RealPowerPsat(*this, T, kPsat); }

Extended TR143aFluid::LiquidStart(Extended T) { return LiquidSeries(*this, T, kLiquid, 0); }
Extended TR143aFluid::VaporStart(Extended T) { return VaporRealSeries(*this, T, kVapour); }

}  // namespace ombrel

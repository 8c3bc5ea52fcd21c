/*
 * Sets up R32 from a 19-term residual table and an ideal table, both left to the shared
 * evaluation, with its own saturation curves. Init builds the fluid, fills the transport figures
 * and sets the reference state last. The liquid and vapour densities are first estimated and then
 * refined on the same object; below 220 K the vapour estimate goes through the saturation
 * pressure. The equation itself is also handed out for use elsewhere.
 */
#include "properties/realfluid/fluids/R32.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// Tillner-Roth and Yokozeki (1997), Table 5; shared/data/realfluids/R32.tsv.
constexpr THelmholtzTerm kResidual[] = {
    Poly(1.046634L, 1, 0.25L),        Poly(-0.5451165L, 2, 1),       Poly(-0.002448595L, 5, -0.25L),
    Poly(-0.04877002L, 1, -1),        Poly(0.03520158L, 1, 2),       Poly(0.00162275L, 3, 2),
    Poly(2.377225e-05L, 8, 0.75L),    Poly(0.029149L, 4, 0.25L),     Expo(0.003386203L, 4, 18, 4),
    Expo(-0.004202444L, 4, 26, 3),    Expo(0.0004782025L, 8, -1, 1), Expo(-0.005504323L, 3, 25, 4),
    Expo(-0.02418396L, 5, 1.75L, 1),  Expo(0.4209034L, 1, 4, 2),     Expo(-0.4616537L, 1, 5, 2),
    Expo(-1.200513L, 3, 1, 1),        Expo(-2.59155L, 1, 1.5L, 1),   Expo(-1.400145L, 2, 1, 1),
    Expo(0.8263017L, 3, 0.5L, 1),
};
static_assert(std::size(kResidual) == 19);

// The publication's ideal part (R32.md).
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -8.258096L, 6.353098L},          {TIdealKind::LogTau, 3.004486L, 0},
    {TIdealKind::PlanckEinstein, 1.160761L, 2.2718538L}, {TIdealKind::PlanckEinstein, 2.645151L, 11.914421L},
    {TIdealKind::PlanckEinstein, 5.794987L, 5.1415638L}, {TIdealKind::PlanckEinstein, 1.129475L, 32.768217L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// Named once because the constants and the saturation curves both need it; a change here moves
// them together.
constexpr Extended kTc = 351.255L;

constexpr TRealFluidConstants kConstants{
    .R = 8.3144L,
    .M = 52.024L,
    .T_c = kTc,
    .P_c = 5784,
    .v_c = 1 / 424.0L,
    .T_min = 136.34L,
    .T_max = 435,
    .P_max = 70000,
    .TTriple = 136.34L,
    .DipoleMoment = 2,
    .PlotTMin = 140,
    .PlotTMax = 400,
    .SigmaTMin = 136.34L,
    .SigmaTMax = kTc,
    .SigmaA = {0.07216L, 0, 0},
    .SigmaK = {1.252L, 1, 1},
};

}  // namespace

// The reference is to a constant of static lifetime, so a caller may keep it and needs no R32
// fluid object to use it.
const THelmholtzEquation& R32Equation() { return kEquation; }

std::unique_ptr<TSubstance> TR32Fluid::Init(int32_t) {
  auto f = Build<TR32Fluid>(TSubstanceType::R32Fluid, kConstants, kEquation);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 190, 350, {0.00229059183L, 7.2935466e-06L, 1.26162096e-07L, -5.80680852e-11L},
                  0, 0, {},
                  21, 190, 350, {575246.411L, 35421.9975L, 26.7145938L, -0.0503600143L},
                  0, 0, {}};
  f->Dense = {{33.07L, -18.61L, 9.26L}, 1.75L, 0.44L};
  SetReferenceState(*f);
  return f;
}

// The pressure scale is the equation's 5781.16 kPa, not the stored P_c.
Extended TR32Fluid::AncillaryPsat(Extended T, Extended) {
  const Extended th = 1 - T / kTc;
  // At T_c this gives 5781.16 kPa, 2.84 kPa under the stored P_c. At th = 0.1 the bracket is about
  // -0.6976 and the pressure about 2663 kPa.
  return 5781.16L * std::exp(kTc / T *
                             (-7.44892L * th + 1.6886L * FluidPower(th, 1.5L) - 1.908L * FluidPower(th, 2.5L) -
                              2.81L * IntPower(5, th)));
}

Extended TR32Fluid::AncillaryLiquidDensity(Extended T) {
  const Extended th = 1 - T / kTc;
  // The coefficients are already in kg/m^3, so there is no division by v_c as in the reduced
  // series of other fluids. At th = 0.1 the sum is about 878 kg/m^3.
  const Extended rho = 424 + 434.55L * FluidPower(th, 0.25L) + 1296.53L * FluidPower(th, 2 / 3.0L) - 777.49L * th +
                       366.84L * FluidPower(th, 5 / 3.0L);
  return RefineSaturatedDensity(*this, T, rho, 0);
}

Extended TR32Fluid::VaporDensityStart(Extended T) {
  // At low pressure the vapour is close to an ideal gas, so P M / (R T) is a good enough start. At
  // 220 K about 93.8 kPa gives 2.67 kg/m^3, where the series below would give about 2.79. The
  // molar gas constant is written out here and is not the R of the constants.
  if (T <= 220) return AncillaryPsat(T, 0) * M / (8.314471L * T);
  const Extended th = 1 - T / kTc;
  return 424 * std::exp(-1.969L * FluidPower(th, 1 / 3.0L) - 2.0222L * FluidPower(th, 2 / 3.0L) -
                        6.7409L * FluidPower(th, 4 / 3.0L) - 27.479L * FluidPower(th, 11 / 3.0L));
}

Extended TR32Fluid::AncillaryVaporDensity(Extended T) {
  // The estimate stays a method of its own, so it can be read without running the iteration.
  return RefineSaturatedDensity(*this, T, VaporDensityStart(T), 1);
}

}  // namespace ombrel

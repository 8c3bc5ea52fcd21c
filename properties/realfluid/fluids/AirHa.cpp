/*
 * Supplies dry air's equation terms, constants and transport coefficients, builds the fluid object
 * from them and gives its saturation curves. Bubble and dew pressure have separate equations,
 * which AncillaryPsat blends by quality. Saturated densities come from the base class up to the
 * reducing temperature and are fixed at the reducing density above it. Two reference points are
 * kept apart: the equations scale with the reducing point, while the critical-point methods return
 * the true critical values.
 */
#include "properties/realfluid/fluids/AirHa.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "core/UnitSettings.h"

namespace ombrel {

namespace {

// Residual part: 10 polynomial terms, then exponential ones with c = 1
// (11-14), 2 (15-17) and 3 (18-19); Lemmon et al. (2000), J. Phys. Chem.
// Ref. Data 29:331, as shared/data/realfluids/Air_ha.tsv holds it.
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.118160747229L, 1, 0),
    Poly(0.713116392079L, 1, 0.33L),
    Poly(-1.61824192067L, 1, 1.01L),
    Poly(0.0714140178971L, 2, 0),
    Poly(-0.0865421396646L, 3, 0),
    Poly(0.134211176704L, 3, 0.15L),
    Poly(0.0112626704218L, 4, 0),
    Poly(-0.0420533228842L, 4, 0.2L),
    Poly(0.0349008431982L, 4, 0.35L),
    Poly(0.000164957183186L, 6, 1.35L),
    Expo(-0.101365037912L, 1, 1.6L, 1),
    Expo(-0.17381369097L, 3, 0.8L, 1),
    Expo(-0.0472103183731L, 5, 0.95L, 1),
    Expo(-0.0122523554253L, 6, 1.25L, 1),
    Expo(-0.146629609713L, 1, 3.6L, 2),
    Expo(-0.0316055879821L, 3, 6, 2),
    Expo(0.000233594806142L, 11, 3.25L, 2),
    Expo(0.0148287891978L, 1, 3.5L, 3),
    Expo(-0.00938782884667L, 3, 15, 3),
};
// Guards the table against a lost or doubled row, which would still compile and shift every
// property.
static_assert(std::size(kResidual) == 19);

// Ideal part: ln(delta) + N1..N5 tau^(i - 4) + N6 tau^1.5 + N7 ln(tau)
// + N8 ln(1 - exp(-N11 tau)) + N9 ln(1 - exp(-N12 tau))
// + N10 ln(2/3 + exp(N13 tau)).
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Power, 6.057194e-08L, -3},
    {TIdealKind::Power, -2.10274769e-05L, -2},
    {TIdealKind::Power, -0.000158860716L, -1},
    {TIdealKind::Lead, -13.841928076L, 17.275266575L},
    {TIdealKind::Power, -0.00019536342L, 1.5L},
    {TIdealKind::LogTau, 2.490888032L, 0},
    {TIdealKind::PlanckEinstein, 0.791309509L, 25.36365L},
    {TIdealKind::PlanckEinstein, 0.212236768L, 16.90741L},
    {TIdealKind::LogExpSum, -0.197938904L, 87.31279L, 2 / 3.0L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// The reducing point of the equation (the maxcondentherm), which the
// ancillary equations write as literals, and the critical point.
constexpr Extended kTj = 132.6312L, kPj = 3785.02L, kRhoj = 10.4477L;  // K, kPa, kmol/m^3
constexpr Extended kM = 28.9586L;  // kg/kmol
// The true critical point, used only by T_crit, P_crit and v_crit. It lies 0.1 K below the
// reducing point but at a clearly higher density, so the two sets can't be exchanged.
constexpr Extended kTcrit = 132.5306L, kPcrit = 3786.0L, kRhoCrit = 11.8398L;

// Bubble pressure B1..B6 on theta^(i/2), dew pressure D1..D4 on theta^(k/2)
// for k = 1, 2, 5, 8.
constexpr Extended kBubble[6] = {0.2260724L, -7.080499L, 5.700283L, -12.44017L, 17.81926L, -10.81364L};
constexpr Extended kDew[4] = {-0.1567266L, -5.539635L, 0.7567212L, -3.514322L};
// Powers of sqrt(theta), matched by index with kDew: 5 stands for theta^2.5.
constexpr int32_t kDewHalves[4] = {1, 2, 5, 8};

// T_c, P_c and v_c hold the reducing point, not the critical one. v_c is per kg: 1 / 10.4477 /
// 28.9586 = 0.003305 m^3/kg.
constexpr TRealFluidConstants kConstants{
    .R = 8.31451L,
    .M = kM,
    .T_c = kTj,
    .P_c = kPj,
    .v_c = (1 / kRhoj) / kM,
    .T_min = 60,
    .T_max = 2000,
    .P_max = 2000000,
    .TTriple = -999,
    .DipoleMoment = 0,
    .PlotTMin = 70,
    .PlotTMax = 240,
    .SigmaTMin = 70,
    .SigmaTMax = 130,
    .SigmaA = {0.0293215L, 0, 0},
    .SigmaK = {1.23034L, 1, 1},
};

// ViscosityForm 51 selects the gas cubic in sqrt(T) and the liquid cubic in T. The four ranges
// differ, so a temperature can have a conductivity and yet no viscosity, as liquid at 70 K does.
constexpr TTransportBlock kTransport{
    .ConductivityForm = 2,
    .GasConductivityTMin = 75,
    .GasConductivityTMax = 1500,
    .GasConductivity = {0.001002328L, 9.043956e-05L, -2.902134e-08L, 4.639952e-12L},
    .LiquidConductivityTMin = 60,
    .LiquidConductivityTMax = 130,
    .LiquidConductivity = {0.2877264L, -0.001807363L, 3.296703e-07L, 0},
    .ViscosityForm = 51,
    .GasViscosityTMin = 75,
    .GasViscosityTMax = 1005,
    .GasViscosity = {-8.075522e-06L, 1.423553e-06L, 8.800868e-09L, -1.246198e-10L},
    .LiquidViscosityTMin = 75,
    .LiquidViscosityTMax = 125,
    .LiquidViscosity = {3239.758L, -81.70078L, 0.7106294L, -0.002094794L},
};

}  // namespace

// The index is ignored. The reference state is set last, on an object that already has its
// equation, transport block and bubble/dew flag.
std::unique_ptr<TSubstance> TAirHaFluid::Init(int32_t) {
  auto f = Build<TAirHaFluid>(TSubstanceType::AirHaFluid, kConstants, kEquation);
  f->Transport = kTransport;
  f->SeparateBubbleDew = 1;
  SetReferenceState(*f);
  return f;
}

Extended TAirHaFluid::T_crit() { return CriticalInUserUnits(qkTemperature, kTcrit); }
Extended TAirHaFluid::P_crit() { return CriticalInUserUnits(qkPressure, kPcrit); }
// Divided by M to reach m^3/kg before the unit conversion: 1 / 11.8398 / 28.9586 = 0.002917.
Extended TAirHaFluid::v_crit() { return CriticalInUserUnits(qkVolume, (1 / kRhoCrit) / M); }

// The same mark as TTriple in kConstants, returned without unit conversion so that it stays
// recognisable.
Extended TAirHaFluid::T_triple() { return -999; }

Extended TAirHaFluid::BubbleLine(Extended T) {
  // Above kTj the root would be of a negative number. P_c equals kPj here, and at kTj the sum is
  // 0, so the curve joins this value without a step.
  if (T > kTj) return P_c;
  const Extended root = std::sqrt(1 - T / kTj);
  Extended sum = 0;
  for (int32_t i = 1; i <= 6; ++i) sum += kBubble[i - 1] * IntPower(i, root);
  // At 100 K theta is 0.246 and the sum -1.313; times 1.3263 in the exponent this gives about 663
  // kPa.
  return kPj * std::exp((kTj / T) * sum);
}

Extended TAirHaFluid::DewLine(Extended T) {
  if (T >= kTj) return kPj;
  const Extended root = std::sqrt(1 - T / kTj);
  Extended sum = 0;
  for (int32_t k = 0; k < 4; ++k) sum += kDew[k] * IntPower(kDewHalves[k], root);
  // At 100 K the sum is -1.431, which gives about 567 kPa, below the bubble pressure as a mixture
  // requires.
  return kPj * std::exp((kTj / T) * sum);
}

// x has to be a quality from 0 to 1: the single-phase marks -100 and 100 would extrapolate far
// beyond both lines. At 100 K and x = 0.5 the result is about 615 kPa.
Extended TAirHaFluid::AncillaryPsat(Extended T, Extended x) { return (1 - x) * BubbleLine(T) + x * DewLine(T); }

Extended TAirHaFluid::LiquidStart(Extended T) {
  // th must not be negative, since the powers are fractional. At th = 0 the bracket is 1 and the
  // density is kRhoj * M, about 302.6 kg/m^3.
  const Extended th = 1 - T / kTj;
  return (1 + 44.3413L * FluidPower(th, 0.65L) - 240.073L * FluidPower(th, 0.85L) +
          285.139L * FluidPower(th, 0.95L) - 88.3366L * FluidPower(th, 1.1L) - 0.892181L * std::log(T / kTj)) *
         kRhoj * M;
}

Extended TAirHaFluid::VaporStart(Extended T) {
  // The exponential keeps the density positive; at th = 0 it is 1, so the vapour estimate meets
  // the liquid one.
  const Extended th = 1 - T / kTj;
  return std::exp(-2.0466L * FluidPower(th, 0.41L) - 4.752L * th - 13.259L * FluidPower(th, 2.8L) -
                  47.652L * FluidPower(th, 6.5L)) *
         kRhoj * M;
}

// Above the maxcondentherm both densities are the reducing one.
Extended TAirHaFluid::AncillaryLiquidDensity(Extended T) {
  // The strict comparison leaves T = kTj itself to the base class.
  if (1 - T / kTj < 0) return kRhoj * M;
  return TRefinedDensityFluid::AncillaryLiquidDensity(T);
}

Extended TAirHaFluid::AncillaryVaporDensity(Extended T) {
  if (1 - T / kTj < 0) return kRhoj * M;
  return TRefinedDensityFluid::AncillaryVaporDensity(T);
}

}  // namespace ombrel

/*
 * Sets up ammonia as a fluid object from its equation terms, constants and transport coefficients,
 * and gives its saturation pressure and starting densities. Viscosity, conductivity and surface
 * tension have no code here: the object carries only the coefficients for the shared methods. The
 * vapour density estimate is built on the saturation pressure, so a change to that curve moves
 * both.
 */
#include "properties/realfluid/fluids/Ammonia.h"

#include <cmath>


namespace ombrel {

namespace {

// Residual part: 5 polynomial terms, then exponential ones with c = 1 (6-10),
// 2 (11-17) and 3 (18-21); Tillner-Roth, Harms-Watzenberg and Baehr (1993),
// DKV-Tagungsbericht 20:167, as shared/data/realfluids/Ammonia.tsv holds it.
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.04554431L, 2, -0.5L),
    Poly(0.7238548L, 1, 0.5L),
    Poly(0.0122947L, 4, 1),
    Poly(-1.858814L, 1, 1.5L),
    Poly(2.141882e-11L, 15, 3),
    Expo(-0.0143002L, 3, 0, 1),
    Expo(0.3441324L, 3, 3, 1),
    Expo(-0.2873571L, 1, 4, 1),
    Expo(2.352589e-05L, 8, 4, 1),
    Expo(-0.03497111L, 2, 5, 1),
    Expo(0.02397852L, 1, 3, 2),
    Expo(0.001831117L, 8, 5, 2),
    Expo(-0.04085375L, 1, 6, 2),
    Expo(0.2379275L, 2, 8, 2),
    Expo(-0.03548972L, 3, 8, 2),
    Expo(-0.1823729L, 2, 10, 2),
    Expo(0.02281556L, 4, 10, 2),
    Expo(-0.006663444L, 3, 5, 3),
    Expo(-0.008847486L, 1, 7.5L, 3),
    Expo(0.002272635L, 2, 15, 3),
    Expo(-0.0005588655L, 4, 30, 3),
};
// Catches a row dropped or repeated while editing, which the compiler would otherwise accept.
static_assert(std::size(kResidual) == 21);

// Ideal part: ln(delta) + i1 + i2 tau - ln(tau) + i3 tau^(1/3) + i4 tau^-1.5
// + i5 tau^-1.75. i3 is the program's 11.47433985 (the publication's
// 11.47434): it moves only the zero of h and s, and cv0 by less than 1e-7.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -15.81502L, 4.255726L},
    {TIdealKind::LogTau, -1, 0},
    {TIdealKind::Power, 11.47433985L, 1 / 3.0L},
    {TIdealKind::Power, -1.296211L, -1.5L},
    {TIdealKind::Power, 0.5706757L, -1.75L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// v_c is per kg, 1 / 225 = 0.004444 m^3/kg, while R is per kmol. The dipole moment of 1.5 puts the
// dense-gas viscosity on the polar curve.
constexpr TRealFluidConstants kConstants{
    .R = 8.3144L,
    .M = 17.03L,
    .T_c = 405.4L,
    .P_c = 11333,
    .v_c = 1 / 225.0L,
    .T_min = 195.495L,
    .T_max = 700,
    .P_max = 100000,
    .TTriple = 195.5L,
    .DipoleMoment = 1.5L,
    .PlotTMin = 220,
    .PlotTMax = 550,
    .SigmaTMin = 198,
    .SigmaTMax = 400,
    .SigmaA = {0.090245L, 0, 0},
    .SigmaK = {1.0852L, 1, 1},
};

// ViscosityForm 21 means gas form 2 and liquid form 1, both cubics in T but with different scales:
// 1e-12 for the gas and 1e-6 for the liquid.
constexpr TTransportBlock kTransport{
    .ConductivityForm = 2,
    .GasConductivityTMin = 230,
    .GasConductivityTMax = 900,
    .GasConductivity = {0.0027287L, 3.0187e-05L, 1.6195e-07L, -6.3697e-11L},
    .LiquidConductivityTMin = 244,
    .LiquidConductivityTMax = 406,
    .LiquidConductivity = {1.1713L, -0.002315L, 0, 0},
    .ViscosityForm = 21,
    .GasViscosityTMin = 200,
    .GasViscosityTMax = 1000,
    .GasViscosity = {365750, 29975, 12.579L, -0.0070761L},
    .LiquidViscosityTMin = 230,
    .LiquidViscosityTMax = 390,
    .LiquidViscosity = {2082.2L, -13.582L, 0.031014L, -2.437e-05L},
};

}  // namespace

// The index plays no part. The transport block is in place before the reference state is set.
std::unique_ptr<TSubstance> TAmmoniaFluid::Init(int32_t) {
  auto f = Build<TAmmoniaFluid>(TSubstanceType::AmmoniaFluid, kConstants, kEquation);
  f->Transport = kTransport;
  SetReferenceState(*f);
  return f;
}

// A pure fluid has one saturation line, so the quality is ignored. The fit doesn't pass exactly
// through the critical point: at T_c the exponent is -0.0011, which gives about 11320 kPa and not
// 11333.
Extended TAmmoniaFluid::AncillaryPsat(Extended T, Extended) {
  const Extended th = (T_c - T) / T_c;
  return P_c * std::exp(14.23649L - 3592.871L / T - 0.02202347L * T + 2.162013e-05L * T * T +
                        0.2515515L * FluidPower(th, 1.5L));
}

Extended TAmmoniaFluid::LiquidStart(Extended T) {
  // th turns negative above T_c, where the fractional powers have no real value. At 300 K th is
  // 0.26 and the density about 600 kg/m^3; at T_c it is 224.8, close to 1 / v_c.
  const Extended th = (T_c - T) / T_c;
  return 224.7745L + 470.4293L * FluidPower(th, 1 / 3.0L) + 110.8694L * FluidPower(th, 2 / 3.0L) + 115.0308L * th;
}

// From the vapour's compressibility factor Z.
Extended TAmmoniaFluid::VaporStart(Extended T) {
  const Extended th = (T_c - T) / T_c;
  const Extended Z =
      0.3785464L - 0.8049173L * FluidPower(th, 1 / 3.0L) + 4.48494L * FluidPower(th, 2 / 3.0L) - 3.132017L * th;
  // The 0 only fills the unused quality. At 300 K, 1062 kPa / (0.4882 * 300 * 0.8775) gives about
  // 8.26 kg/m^3.
  return AncillaryPsat(T, 0) / (GasConstant() * T * Z);
}

}  // namespace ombrel

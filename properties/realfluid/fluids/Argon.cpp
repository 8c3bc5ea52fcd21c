/*
 * Provides argon's equation terms and constants, its saturation pressure and starting densities,
 * and its own viscosity and conductivity. Each transport property is the sum of a dilute-gas part
 * in T and a dense part in T and molar density; both properties share the same two helper
 * functions with different coefficients. The methods first solve the state, then turn its specific
 * volume into molar density, evaluate the sum in SI units and convert to the user's units. Liquid
 * and vapour take the same path.
 */
#include "properties/realfluid/fluids/Argon.h"

#include <cmath>

#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// Residual part: 12 polynomial terms, exponential ones with c = 1 (13-21),
// 2 (22-26), 3 (27-35) and 4 (36-37), and four Gaussian terms with alpha = 20
// and epsilon = 1; Tegeler, Span and Wagner (1999), J. Phys. Chem. Ref. Data
// 28:779, rounded to nine significant digits as
// shared/data/realfluids/Argon.tsv gives them (column n_9sig).
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.0887223050L, 1, 0),
    Poly(0.705148052L, 1, 0.25L),
    Poly(-1.68201157L, 1, 1),
    Poly(-0.149090144L, 1, 2.75L),
    Poly(-0.120248046L, 1, 4),
    Poly(-0.121649788L, 2, 0),
    Poly(0.400359336L, 2, 0.25L),
    Poly(-0.271360627L, 2, 0.75L),
    Poly(0.242119246L, 2, 2.75L),
    Poly(0.00578895832L, 3, 0),
    Poly(-0.0410973356L, 3, 2),
    Poly(0.0247107615L, 4, 0.75L),
    Expo(-0.321813918L, 1, 3, 1),
    Expo(0.332300177L, 1, 3.5L, 1),
    Expo(0.0310199863L, 3, 1, 1),
    Expo(-0.0307770860L, 4, 2, 1),
    Expo(0.0938911374L, 4, 4, 1),
    Expo(-0.0906432107L, 5, 3, 1),
    Expo(-0.000457783493L, 7, 0, 1),
    Expo(-0.0000826597290L, 10, 0.5L, 1),
    Expo(0.000130134156L, 10, 1, 1),
    Expo(-0.0113978400L, 2, 1, 2),
    Expo(-0.0244551700L, 2, 7, 2),
    Expo(-0.0643240672L, 4, 5, 2),
    Expo(0.0588894711L, 4, 6, 2),
    Expo(-0.000649335521L, 8, 6, 2),
    Expo(-0.0138898622L, 3, 10, 3),
    Expo(0.404898393L, 5, 13, 3),
    Expo(-0.386125196L, 5, 14, 3),
    Expo(-0.188171423L, 6, 11, 3),
    Expo(0.159776476L, 6, 14, 3),
    Expo(0.0539855185L, 7, 8, 3),
    Expo(-0.0289534180L, 7, 14, 3),
    Expo(-0.0130254134L, 8, 6, 3),
    Expo(0.00289486968L, 9, 7, 3),
    Expo(-0.00226471343L, 5, 24, 4),
    Expo(0.00176164562L, 6, 22, 4),
    Gauss(0.00585524545L, 2, 3, 20, 250, 1.11L, 1),
    Gauss(-0.692519083L, 1, 1, 20, 375, 1.14L, 1),
    Gauss(1.53154900L, 2, 0, 20, 300, 1.17L, 1),
    Gauss(-0.00273804474L, 3, 0, 20, 225, 1.11L, 1),
};
// Holds the table to its full length, since a missing row would compile and quietly change the
// results.
static_assert(std::size(kResidual) == 41);

// The program's constants, which differ from the publication's
// (8.31666243, -4.94651164) in the tenth digit: only the zero of h and s.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 8.316662434L, -4.946511643L},
    {TIdealKind::LogTau, 1.5L, 0},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// Transport: dilute gas sum of G_n T^((n - 4)/3), and the dense part of each
// property from c0..c12.
constexpr Extended kGasViscosity[9] = {-89731.88257L, 82591.1347L,  -27664.75915L, 3068.539784L, 455.3103615L,
                                       -179.3443839L, 22.72225106L, -1.350672796L, 0.03183693239L};
// Read by position in Dense: c[0..1] for the rho term, c[2..4] for rho^2, c[5..7] for rho^3,
// c[8..10] for rho^4 and c[11..12] for the denominator. The order must not change.
constexpr Extended kDenseViscosity[13] = {0.5927733783L,   -42.51221169L,   -0.02698477165L, 37.27762288L,
                                          -3958.50872L,    0.003636730841L, -2.633471347L,   293.6563322L,
                                          -3.811869019e-05L, 0.04451947464L, -5.385874487L,  -0.01115054926L,
                                          -1.328893444L};
constexpr Extended kGasConductivity[9] = {-67009.76192L, 61522.55283L,  -20492.18286L, 2216.966254L,
                                          357.9189325L,  -136.4658914L, 17.18671649L,  -1.018933154L,
                                          0.02397996932L};
constexpr Extended kDenseConductivity[13] = {1.53630019L,       -233.32533199L,    -0.03027085824L,  18.962791996L,
                                             10.54230664L,      2.588139028e-05L, -0.4546798772L,   4.320206998L,
                                             1.593643304e-05L, 0.0001262253904L, -0.002937213042L, -0.02262773007L,
                                             -0.1445619495L};

// The power starts at T^-1 and grows by T^(1/3) per term, so n = 4 is the constant and n = 9 is
// T^(5/3).
Extended DiluteGas(const Extended (&G)[9], Extended T) {
  const Extended third = FluidPower(T, 1 / 3.0L);
  Extended sum = 0, power = 1 / (third * third * third);  // T^-1
  for (int32_t n = 1; n <= 9; ++n) {
    // Terms in the thousands cancel to a small sum: for viscosity at 300 K about 23 remains.
    // Rounding the coefficients would spoil the result.
    sum += G[n - 1] * power;
    power *= third;
  }
  return sum;
}

// rho is in kmol/m^3. With rho = 0 the result is 0 and only the dilute gas remains.
Extended Dense(const Extended (&c)[13], Extended T, Extended rho) {
  const Extended b[4] = {c[0] + c[1] / T, c[2] + c[3] / T + c[4] / (T * T), c[5] + c[6] / T + c[7] / (T * T),
                         c[8] + c[9] / T + c[10] / (T * T)};
  // D is negative for both coefficient sets, so the denominator falls as rho grows and rho must
  // stay below -1 / D. For viscosity at 300 K, D = -0.01558 puts that limit near 64 kmol/m^3.
  const Extended D = c[11] + c[12] / T;
  Extended sum = 0, power = 1;
  for (Extended bi : b) {
    // Raised before use, so the first coefficient goes with rho and not with 1.
    power *= rho;
    sum += bi * power;
  }
  return sum / (1 + D * rho);
}

// v_c is per kg, and its reciprocal of 535.6 kg/m^3 scales both starting densities. T_min equals
// the triple temperature, so the range starts there.
constexpr TRealFluidConstants kConstants{
    .R = 8.31451L,
    .M = 39.948L,
    .T_c = 150.687L,
    .P_c = 4863,
    .v_c = 0.0018670649738610904L,
    .T_min = 83.806L,
    .T_max = 700,
    .P_max = 1000000,
    .TTriple = 83.806L,
    .DipoleMoment = 0,
    .PlotTMin = 85,
    .PlotTMax = 300,
    .SigmaTMin = 90,
    .SigmaTMax = 145,
    .SigmaA = {0.03797L, 0, 0},
    .SigmaK = {1.2804L, 1, 1},
};

}  // namespace

// T in K, rho in kmol/m^3. The sum is in micropascal-seconds, hence the division by a million to
// reach Pa-s.
Extended ArgonViscosity(Extended T, Extended rho) {
  return (DiluteGas(kGasViscosity, T) + Dense(kDenseViscosity, T, rho)) / 1000000;
}

// The same sum with the conductivity coefficients, in mW/m-K, so only a factor of 1000 leads to
// W/m-K.
Extended ArgonConductivity(Extended T, Extended rho) {
  return (DiluteGas(kGasConductivity, T) + Dense(kDenseConductivity, T, rho)) / 1000;
}

std::unique_ptr<TSubstance> TArgonFluid::Init(int32_t) {
  // The catalogue keeps slots 34 and 36 as central differences of AlphaR.
  auto f = Build<TArgonFluid>(TSubstanceType::ArgonFluid, kConstants, kEquation);
  // No transport block is filled in: the Viscosity and Conductivity overrides below work from the
  // tables above.
  SetReferenceState(*f);
  return f;
}

Extended TArgonFluid::AncillaryPsat(Extended T, Extended) {
  // The quality is ignored, as a pure fluid has a single line. At T_c th is 0 and the result
  // exactly P_c; at 100 K the exponent is -2.709, which gives about 324 kPa.
  const Extended th = (T_c - T) / T_c;
  return P_c * std::exp((T_c / T) * (-5.94097847L * th + 1.35538882L * FluidPower(th, 1.5L) -
                                     0.464976071L * th * th - 1.53990433L * FluidPower(th, 4.5L)));
}

// The second exponent is the decimal 0.6666666667 as the equation writes it.
Extended TArgonFluid::LiquidStart(Extended T) {
  // Needs T no higher than T_c because of the fractional powers. At 100 K the exponent is 0.897,
  // so 2.453 * 535.6 gives about 1314 kg/m^3.
  const Extended th = (T_c - T) / T_c;
  return std::exp(1.50042624L * FluidPower(th, 0.334L) - 0.313812895L * FluidPower(th, 0.6666666667L) +
                  0.0864616215L * FluidPower(th, 7 / 3.0L) - 0.0414775245L * FluidPower(th, 4)) /
         v_c;
}

Extended TArgonFluid::VaporStart(Extended T) {
  // At T_c the exponent is 0, so this estimate and the liquid one both end at 1 / v_c.
  const Extended th = (T_c - T) / T_c;
  return std::exp((T_c / T) * (-1.70695656L * FluidPower(th, 0.345L) - 4.02739448L * FluidPower(th, 5 / 6.0L) +
                               1.55177558L * th - 2.30683228L * FluidPower(th, 13 / 3.0L))) /
         v_c;
}

Extended TArgonFluid::Viscosity(const TPropertyInputs& in) {
  TTransportState s;
  // A failed or two-phase state ends here with its error already handled, so nothing below has to
  // test for one.
  if (!TransportState(*this, in, true, true, s)) return kPropertyFailValue;
  // s.v is in m^3/kg, and 1 / (v * M) gives kmol/m^3: liquid at 1314 kg/m^3 becomes 32.9. The
  // s.liquid flag isn't needed, as the density alone separates the phases.
  Extended eta = ArgonViscosity(s.T, 1 / (s.v * M));
  ConvertFromSI(qkViscosity, eta);
  return eta;
}

Extended TArgonFluid::Conductivity(const TPropertyInputs& in) {
  TTransportState s;
  // The `false` makes a refused two-phase state name Conductivity instead of Viscosity.
  if (!TransportState(*this, in, false, true, s)) return kPropertyFailValue;
  Extended k = ArgonConductivity(s.T, 1 / (s.v * M));
  ConvertFromSI(qkConductivity, k);
  return k;
}

}  // namespace ombrel

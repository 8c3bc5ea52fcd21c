/*
 * Describes oxygen with tabulated residual and ideal parts and three saturation formulas in theta
 * = 1 - T / T_c. Init ties the tables to the constants, copies in the transport block and sets the
 * reference state. Pressure and vapour density are exponentials of their sums, while liquid
 * density is a plain sum. At T_c all three reduce to the critical values because theta is 0.
 */
#include "properties/realfluid/fluids/Oxygen.h"

#include <cmath>

#include "core/NumericUtils.h"

namespace ombrel {

namespace {

// Residual part: 13 polynomial terms, then exponential ones with c = 2
// (14-24) and 4 (25-32); Schmidt and Wagner (1985), Fluid Phase Equilib.
// 19:175, as shared/data/realfluids/Oxygen.tsv holds it.
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.3983768749L, 1, 0),
    Poly(-1.846157454L, 1, 1.5L),
    Poly(0.4183473197L, 1, 2.5L),
    Poly(0.02370620711L, 2, -0.5L),
    Poly(0.09771730573L, 2, 1.5L),
    Poly(0.03017891294L, 2, 2),
    Poly(0.02273353212L, 3, 0),
    Poly(0.01357254086L, 3, 1),
    Poly(-0.04052698943L, 3, 2.5L),
    Poly(0.0005454628515L, 6, 0),
    Poly(0.0005113182277L, 7, 2),
    Poly(2.953466883e-07L, 7, 5),
    Poly(-8.687645072e-05L, 8, 2),
    Expo(-0.2127082589L, 1, 5, 2),
    Expo(0.08735941958L, 1, 6, 2),
    Expo(0.127550919L, 2, 3.5L, 2),
    Expo(-0.09067701064L, 2, 5.5L, 2),
    Expo(-0.03540084206L, 3, 3, 2),
    Expo(-0.03623278059L, 3, 7, 2),
    Expo(0.0132769929L, 5, 6, 2),
    Expo(-0.0003254111865L, 6, 8.5L, 2),
    Expo(-0.008313582932L, 7, 4, 2),
    Expo(0.002124570559L, 8, 6.5L, 2),
    Expo(-0.0008325206232L, 10, 5.5L, 2),
    Expo(-2.626173276e-05L, 2, 22, 4),
    Expo(0.002599581482L, 3, 11, 4),
    Expo(0.009984649663L, 3, 18, 4),
    Expo(0.002199923153L, 4, 11, 4),
    Expo(-0.02591350486L, 4, 23, 4),
    Expo(-0.1259630848L, 5, 17, 4),
    Expo(0.1478355637L, 5, 18, 4),
    Expo(-0.01011251078L, 5, 23, 4),
};
// Guards the count of 13 + 11 + 8 terms, which the compiler would otherwise take from whatever the
// list holds.
static_assert(std::size(kResidual) == 32);

// The program's own ideal part (not Stewart, Jacobsen and Wagner's of 1991):
// its cp0 lies within 3.3e-6 of theirs from 54.36 K to 300 K.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 9.95768889L, -6.75959023L},
    {TIdealKind::LogTau, 2.50042L, 0},
    {TIdealKind::PlanckEinstein, 1.01258L, 14.506634062401L},
    {TIdealKind::Power, -0.00074077505597521L, 1.5L},
    {TIdealKind::Power, -6.6493012875835e-05L, -2},
};

// The ideal exponents are in tau: 14.5066 times T_c is about 2242.45 K. Changing T_c without
// rescaling the table would change the heat capacity.
constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// v_c is the inverse of 436.144 kg/m^3, which equals 13.63 kmol/m^3 times M, so M and v_c have to
// change together.
constexpr TRealFluidConstants kConstants{
    .R = 8.31434L,
    .M = 31.9988L,
    .T_c = 154.581L,
    .P_c = 5043,
    .v_c = 0.00229282282257495L,
    .T_min = 54.36L,
    .T_max = 300,
    .P_max = 82000,
    .TTriple = 54.361L,
    .DipoleMoment = 0,
    .PlotTMin = 60,
    .PlotTMax = 300,
    .SigmaTMin = 54.4L,
    .SigmaTMax = 154.5L,
    .SigmaA = {0.0382261L, 0.0056313L, -0.0077405L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

// From 80 K to 155 K both the gas and the liquid fits are in range, so the choice between them
// needs more than the temperature.
constexpr TTransportBlock kTransport{
    .ConductivityForm = 2,
    .GasConductivityTMin = 80,
    .GasConductivityTMax = 700,
    .GasConductivity = {-0.0013986L, 0.00011014L, -6.4598e-08L, 3.0189e-11L},
    .LiquidConductivityTMin = 80,
    .LiquidConductivityTMax = 155,
    .LiquidConductivity = {0.52979L, -0.0089903L, 7.3444e-05L, -2.2999e-07L},
    .ViscosityForm = 21,
    .GasViscosityTMin = 80,
    .GasViscosityTMax = 700,
    .GasViscosity = {-330434.1911L, 86192.15L, -61.64704L, 0.02539L},
    .LiquidViscosityTMin = 80,
    .LiquidViscosityTMax = 155,
    .LiquidViscosity = {2279.7144L, -49.88729L, 0.39235L, -0.00106L},
};

}  // namespace

std::unique_ptr<TSubstance> TOxygenFluid::Init(int32_t) {
  auto f = Build<TOxygenFluid>(TSubstanceType::OxygenFluid, kConstants, kEquation);
  f->Transport = kTransport;
  SetReferenceState(*f);
  return f;
}

Extended TOxygenFluid::AncillaryPsat(Extended T, Extended) {
  // Dividing the sum by T / T_c steepens the fall at low temperature. At half of T_c, theta is
  // 0.5, the sum is -2.7510 and doubling it gives -5.5020, so the pressure is about 20.6 kPa.
  // IntPower takes the exponent first, FluidPower the base first.
  const Extended th = 1 - T / T_c;
  return P_c * std::exp((T_c / T) * (-6.043938L * th + 1.175627L * FluidPower(th, 1.5L) -
                                     0.994086L * IntPower(3, th) - 3.456781L * IntPower(7, th) +
                                     3.361499L * IntPower(9, th)));
}

// The fractional exponents are the ten-digit decimals of the equation.
Extended TOxygenFluid::LiquidStart(Extended T) {
  // At half of T_c the bracket is 1 + 1.19665 + 0.54057 + 0.02379 = 2.76101, or about 1204 kg/m^3.
  // Replacing the ten-digit exponents with exact thirds would alter the last digits of the result.
  const Extended th = 1 - T / T_c;
  return (1 + 1.507678L * FluidPower(th, 0.3333333333L) + 0.85810805L * FluidPower(th, 0.6666666667L) +
          0.19035504L * IntPower(3, th)) /
         v_c;
}

// Here the thirds are computed at full precision, unlike in LiquidStart. The exponential keeps the
// small vapour density above 0: at half of T_c the sum is -6.0454, giving about 1.03 kg/m^3.
Extended TOxygenFluid::VaporStart(Extended T) {
  const Extended th = 1 - T / T_c;
  return std::exp(-1.498431L * FluidPower(th, 1 / 3.0L) - 2.116826L * FluidPower(th, 2 / 3.0L) - 0.905713L * th -
                  5.65999L * FluidPower(th, 5 / 3.0L) - 18.90964L * IntPower(4, th) - 53.780774L * IntPower(9, th)) /
         v_c;
}

}  // namespace ombrel

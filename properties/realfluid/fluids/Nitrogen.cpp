/*
 * Describes nitrogen with tabulated residual and ideal parts, so no Alpha0 of its own is needed.
 * Init combines the constants, the equation and the transport block, then sets the reference
 * state. The saturation pressure uses a direct sum instead of an exponential. The two density
 * start values share ThirdsSeries and add a theta^0.325 term and a logarithm that its evenly
 * spaced powers do not cover.
 */
#include "properties/realfluid/fluids/Nitrogen.h"

#include <cmath>

#include "core/NumericUtils.h"

namespace ombrel {

namespace {

// Residual part: terms 1-16 polynomial, 17-28 exponential (Jacobsen, Stewart
// and Jahangiri's nitrogen equation as the program carries it).
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.9499541827L, 1, 0.25L),
    Poly(0.2481718513L, 2, 0.25L),
    Poly(-0.2046287122L, 3, 0.25L),
    Poly(-0.1748429008L, 2, 0.5L),
    Poly(0.6387017148L, 3, 0.5L),
    Poly(-0.5272986168L, 3, 0.75L),
    Poly(-2.049741504L, 1, 1),
    Poly(0.05551383553L, 4, 1),
    Poly(-0.0008191106396L, 6, 1),
    Poly(0.2650110798L, 1, 1.5L),
    Poly(0.07311459372L, 2, 2),
    Poly(-0.02813080718L, 4, 2),
    Poly(0.001659823569L, 6, 2),
    Poly(-0.3785445194L, 1, 3),
    Poly(0.1895290433L, 2, 3),
    Poly(-0.007001895093L, 4, 3),
    Expo(-0.05032519699L, 2, 1, 2),
    Expo(0.06012817812L, 2, 2, 2),
    Expo(-0.04927710927L, 1, 3, 3),
    Expo(0.06512013679L, 4, 4, 2),
    Expo(0.1138121942L, 1, 4, 3),
    Expo(-0.0955140963197L, 2, 5, 2),
    Expo(0.0211835414L, 4, 6, 2),
    Expo(-0.01100721771L, 2, 8, 4),
    Expo(0.0128443221L, 4, 14, 4),
    Expo(-0.0105447491L, 4, 18, 4),
    Expo(-0.0001484600538L, 2, 20, 4),
    Expo(-0.005806483467L, 3, 22, 3),
};
// Catches a term lost or added while editing, since the array length follows the list.
static_assert(std::size(kResidual) == 28);

// Ideal part: ln(delta) + i1 + i2 tau + i3 ln(tau) + i4 (tau ln(tau) - tau)
// + i5 ln(1 - exp(-i6 tau)) and five powers of tau.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 10.26835183L, -8.27236253L},
    {TIdealKind::LogTau, 2.50418363823L, 0},
    {TIdealKind::TauLogTau, 0.0047683932094094L, 0},
    {TIdealKind::PlanckEinstein, 1.00773735767L, 26.573630074568L},
    {TIdealKind::Power, 6.9424036722816e-05L, 3},
    {TIdealKind::Power, -0.0011904392277274L, 2},
    {TIdealKind::Power, 0.00055206639361281L, -1},
    {TIdealKind::Power, -3.9535259257331e-05L, -2},
    {TIdealKind::Power, 4.2933110331017e-07L, -3},
};

// Both tables are written in tau and so depend on T_c. The Planck-Einstein value 26.5736, for
// example, stands for 26.5736 * 126.193 = 3353.4 K, and a different T_c would shift that
// temperature.
constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// The matching exponents are written out in AncillaryPsat: 1, 1.9, 2.4, 3.5, 5.5 and 7, in this
// order.
constexpr Extended kPsat[6] = {-5.072183802L, 13.67990776L, -11.94002133L,
                               2.641788411L,  -0.3781265428L, 0.07593697713L};
// Saturated densities: coefficients of theta^(i/3), i = 2..11.
constexpr Extended kLiquid[10] = {17.80437699L,  0,            1202.958313L, -4601.087081L, 10512.65347L,
                                  -11885.82325L, 0,            17409.12806L, -19342.02934L, 7191.464655L};
constexpr Extended kVapour[10] = {1.345167397L,  27.21335451L, 118.9562787L, -268.1972897L, 329.2110413L,
                                  -138.1052419L, 0,            0,            0,             34.47426258L};

Extended ThirdsSeries(const Extended (&k)[10], Extended th) {
  Extended sum = 0;
  for (int32_t i = 2; i <= 11; ++i) sum += k[i - 2] * FluidPower(th, i / 3.0L);
  return sum;
}

// v_c corresponds to 313.106 kg/m^3, which is 11.177 kmol/m^3 times M. A change to M alone would
// break that match.
constexpr TRealFluidConstants kConstants{
    .R = 8.314344L,
    .M = 28.0134L,
    .T_c = 126.193L,
    .P_c = 3397.8L,
    .v_c = 0.0031938088980319464L,
    .T_min = 63.148L,
    .T_max = 2000,
    .P_max = 1000000,
    .TTriple = 63.151L,
    .DipoleMoment = 0,
    .PlotTMin = 65,
    .PlotTMax = 233.15L,
    .SigmaTMin = 64,
    .SigmaTMax = 125,
    .SigmaA = {0.029107L, 0, 0},
    .SigmaK = {1.2572L, 1, 1},
};

// Gas and liquid ranges overlap from 75 K to 125 K, so temperature alone does not tell which
// coefficients apply.
constexpr TTransportBlock kTransport{
    .ConductivityForm = 2,
    .GasConductivityTMin = 75,
    .GasConductivityTMax = 602,
    .GasConductivity = {-0.0007181445L, 0.0001133025L, -1.016044e-07L, 6.289957e-11L},
    .LiquidConductivityTMin = 65,
    .LiquidConductivityTMax = 125,
    .LiquidConductivity = {0.437599L, -0.00853233L, 8.84907e-05L, -3.66285e-07L},
    .ViscosityForm = 21,
    .GasViscosityTMin = 75,
    .GasViscosityTMax = 1005,
    .GasViscosity = {-137517.5L, 75575.79L, -57.31455L, 0.02240662L},
    .LiquidViscosityTMin = 65,
    .LiquidViscosityTMax = 125,
    .LiquidViscosity = {2255.982L, -57.0434L, 0.50552L, -0.00152L},
};

}  // namespace

std::unique_ptr<TSubstance> TNitrogenFluid::Init(int32_t) {
  auto f = Build<TNitrogenFluid>(TSubstanceType::NitrogenFluid, kConstants, kEquation);
  f->Transport = kTransport;
  SetReferenceState(*f);
  return f;
}

Extended TNitrogenFluid::AncillaryPsat(Extended T, Extended) {
  // y is T_c / T - 1 and grows past 1 below half of T_c. At exactly half, y = 1 and the bracket is
  // the plain sum of 1 and the coefficients, 0.0073015, giving about 12.4 kPa. Terms as large as
  // 13.7 cancel to reach it, so the coefficients need all their digits.
  const Extended y = T_c / T - 1;
  return P_c * (T / T_c) *
         (1 + kPsat[0] * y + kPsat[1] * FluidPower(y, 1.9L) + kPsat[2] * FluidPower(y, 2.4L) +
          kPsat[3] * FluidPower(y, 3.5L) + kPsat[4] * FluidPower(y, 5.5L) + kPsat[5] * IntPower(7, y));
}

// The logarithm is of T_c / T, the inverse of the ratio in the shared LiquidSeries, so its
// coefficient has the opposite sign convention. Its near-linear behaviour close to T_c fills the
// place of the zero theta^1 entry in kLiquid.
Extended TNitrogenFluid::LiquidStart(Extended T) {
  const Extended th = (T_c - T) / T_c;
  return (1 + ThirdsSeries(kLiquid, th) + 0.8015275102L * FluidPower(th, 0.325L) - 189.571751L * std::log(T_c / T)) /
         v_c;
}

// The sum is the logarithm of the reduced density, so the result stays positive however negative
// the sum becomes. At T_c it is 0 and the critical density comes back.
Extended TNitrogenFluid::VaporStart(Extended T) {
  const Extended th = (T_c - T) / T_c;
  return std::exp(ThirdsSeries(kVapour, th) - 1.592975033L * FluidPower(th, 0.325L) -
                  57.24027229L * std::log(T_c / T)) /
         v_c;
}

}  // namespace ombrel

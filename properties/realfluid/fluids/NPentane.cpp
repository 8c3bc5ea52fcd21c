/*
 * Describes n-pentane with the same twelve-term residual shape as n-octane, but integrates its
 * ideal-gas heat capacity in closed form. Init joins the constants, residual table and transport
 * fits into one object and sets the reference state. Alpha0 then supplies the ideal part from kC
 * and the reference values, and the saturation methods feed their tables to the shared series. The
 * equation and the series reduce by the same T_c and v_c, so changing either constant moves all of
 * them.
 */
#include "properties/realfluid/fluids/NPentane.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "properties/realfluid/fluids/NumericFluids.h"

namespace ombrel {

namespace {

// The 14-digit coefficients of GERG-2008 (Kunz and Wagner 2012), which round
// to Span and Wagner's published eight; shared/data/realfluids/n-pentane.tsv,
// column n_GERG2008.
constexpr Extended kN[12] = {1.0968643098001L,     -2.9988888298061L,    0.99516886799212L,
                             -0.16170708558539L,   0.11334460072775L,    0.00026760595150748L,
                             0.40979881986931L,    -0.040876423083075L,  -0.38169482469447L,
                             -0.10931956843993L,   -0.03207322332799L,   0.016877016216975L};
constexpr auto kResidual = TwelveTerms(kN);
// No ideal terms are listed: the polynomial in Alpha0 takes their place.
constexpr THelmholtzEquation kEquation{kResidual, {}};

// cp0 in kJ/kg-K as a polynomial in tau; zero of h and s at T0 = 273.15 K and
// P0 = 101.325 kPa.
constexpr Extended kC[5] = {6.212948L, -6.301861L, 3.180197L, -0.748372L, 0.06696589L};
constexpr Extended kT0 = 273.15L, kP0 = 101.325L, kH0 = 328.016907988L, kS0 = 1.046156071L;

constexpr TSeriesTerm kPsat[] = {{2, -6.49204390961L},  {5, -95.7804465304L},  {7, 2780.31360207L},
                                 {9, -73028.8680457L},  {10, 300469.345073L},  {11, -553408.429369L},
                                 {12, 506976.550422L},  {13, -189589.90573L},  {20, 16261.451717L},
                                 {22, -10814.7045756L}};
constexpr TSeriesTerm kLiquid[] = {{1, 13.9995767982L},  {2, -184.750302929L}, {3, 2240.19569936L},
                                   {5, -8119.40056763L}, {6, 24013.5414022L},  {7, -27683.4937718L},
                                   {8, 12984.0925773L},  {24, 1272.7465484L}};
// Near T_c this adds about -1465 theta, which offsets much of the +2240 theta from the k = 3 term.
// The two belong together and cannot be adjusted separately.
constexpr Extended kLiquidLog = 1465.12357453L;
constexpr TSeriesTerm kVapour[] = {{1, -2.93698599331L}, {2, 28.9217068345L},  {4, 633.791955372L},
                                   {5, -912.117380427L}, {6, 629.485161732L},  {16, 124.800010721L}};
constexpr Extended kVapourLog = 213.825730139L;

// The catalogue's reducing values, not the equation's (a reducing density
// 1 % higher): the constants also reduce the equation.
constexpr Extended kM = 72.147L;
// v_c is derived from a molar density: 3.182524394 kmol/m^3 times 72.147 kg/kmol is 229.61 kg/m^3,
// so v_c is about 0.0043552 m^3/kg. Writing it with kM keeps it in step with the molar mass.
constexpr TRealFluidConstants kConstants{
    .R = 8.315952424L,
    .M = kM,
    .T_c = 469.69L,
    .P_c = 3364,
    .v_c = 1 / (3.182524394L * kM),
    .T_min = 177,
    .T_max = 590,
    .P_max = 55000,
    .TTriple = 143.47L,
    .DipoleMoment = 0,
    .PlotTMin = 200,
    .PlotTMax = 500,
    .SigmaTMin = 144,
    .SigmaTMax = 469,
    .SigmaA = {0.0562267L, -0.0037496L, -0.0029861L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TNPentaneFluid::Init(int32_t) {
  auto f = Build<TNPentaneFluid>(TSubstanceType::NPentaneFluid, kConstants, kEquation, false);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 290, 600, {-0.004740728L, 3.174056e-05L, 1.066017e-07L, 0},
                  144, 470, {0.2127936L, -0.0002958655L, -8.424014e-08L, 0},
                  21, 290, 1000, {-1815619, 31842.51L, -10.88013L, 0},
                  177, 470, {5969.232L, -46.79928L, 0.1258519L, -0.0001136323L}};
  SetReferenceState(*f);
  return f;
}

// Builds alpha0 as h/(Rm T) - 1 - s/Rm, with h and s integrated from the reference point to tau.
// delta must be above 0 because its logarithm is taken. At the reference point A, B and the
// logarithm vanish, leaving 10.418 - 9.076 - 1 = 0.342.
Extended TNPentaneFluid::Alpha0(Extended tau, Extended delta) {
  // Rm is per kilogram, to match kC in kJ/kg-K. tau0 is 469.69 / 273.15 = 1.7195.
  const Extended Rm = R / M, tau0 = T_c / kT0;
  // Ideal-gas density at kT0 and kP0 divided by the critical density, about 0.01402.
  const Extended delta0 = kP0 * M * v_c / (R * kT0);
  const Extended lnRatio = std::log(tau / tau0);
  // Since T = T_c / tau, dT is -T_c / tau^2 dtau. A is therefore the integral of cp0 / tau^2, and
  // the enthalpy change is -T_c A. IntPower takes the exponent first.
  const Extended A = -kC[0] * (1 / tau - 1 / tau0) + kC[1] * lnRatio + kC[2] * (tau - tau0) +
                     kC[3] / 2 * (IntPower(2, tau) - IntPower(2, tau0)) + kC[4] / 3 * (IntPower(3, tau) - IntPower(3, tau0));
  // B is the integral of cp0 / tau, so the entropy change at constant pressure is -B. Its powers
  // run one higher than those in A.
  const Extended B = kC[0] * lnRatio + kC[1] * (tau - tau0) + kC[2] / 2 * (IntPower(2, tau) - IntPower(2, tau0)) +
                     kC[3] / 3 * (IntPower(3, tau) - IntPower(3, tau0)) + kC[4] / 4 * (IntPower(4, tau) - IntPower(4, tau0));
  // The logarithm is ln(P / P0) for an ideal gas, because P is proportional to delta / tau. It
  // carries the pressure part of the entropy.
  return std::log(delta * tau0 / (delta0 * tau)) + kH0 * tau / (Rm * T_c) - kS0 / Rm - 1 - tau * A / Rm + B / Rm;
}

Extended TNPentaneFluid::AncillaryPsat(Extended T, Extended) { return HalfPowerPsat(*this, T, kPsat, false); }

Extended TNPentaneFluid::LiquidStart(Extended T) { return LiquidSeries(*this, T, kLiquid, kLiquidLog); }
Extended TNPentaneFluid::VaporStart(Extended T) { return VaporSeries(*this, T, kVapour, kVapourLog); }

}  // namespace ombrel

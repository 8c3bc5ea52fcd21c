/*
 * Models R23 with a tabulated residual part, an ideal part worked out in code, and its own
 * viscosity and conductivity. The equation's ideal list is empty, so Alpha0 supplies that part
 * from the heat capacity polynomial and a fixed reference point. LiquidStart and VaporStart give
 * unrefined saturated densities for the base class. Viscosity and Conductivity follow one path:
 * SlotState finds the temperature and molar density, a correlation gives the SI value, and the
 * result is converted to the user's units.
 */
#include "properties/realfluid/fluids/R23.h"

#include <cmath>
#include <utility>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// Terms 1-10 polynomial, 11-27 with exp(-delta^c).
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.350093635099L, 1, -0.14L),      Poly(-1.31185838205L, 1, 1.49L),      Poly(-0.254118065769L, 1, 2.41L),
    Poly(0.104275296122L, 2, 0.05L),       Poly(-0.205326997924L, 2, 1.59L),     Poly(0.25604099375L, 2, 2.04L),
    Poly(0.0118078220087L, 3, -0.27L),     Poly(0.000532850915621L, 4, 2.76L),   Poly(0.000956700157221L, 6, -0.06L),
    Poly(-1.18990410423e-06L, 8, 3.25L),   Expo(-0.180609172794L, 1, 5.36L, 2),  Expo(0.138077199166L, 2, 5.28L, 2),
    Expo(0.0507828500811L, 2, 4.23L, 2),   Expo(0.0439772083175L, 3, 3.35L, 2),  Expo(-0.0723557234469L, 3, 6.93L, 2),
    Expo(0.00256500006055L, 6, 8.48L, 2),  Expo(0.0263213487134L, 6, 6.01L, 2),  Expo(0.0139266509424L, 7, 3.34L, 2),
    Expo(-0.0105325247813L, 7, 7.1L, 2),   Expo(0.001364756715L, 10, 5.46L, 2),  Expo(-0.00592653649931L, 2, 16.06L, 4),
    Expo(-0.0644925101471L, 3, 19.37L, 4), Expo(-0.022763518671L, 4, 10.81L, 4), Expo(0.122367812706L, 4, 22.79L, 4),
    Expo(0.0318153208563L, 5, 34.95L, 4),  Expo(0.0146725272055L, 5, 9.94L, 4),  Expo(-0.0923639585566L, 5, 29.16L, 4),
};
static_assert(std::size(kResidual) == 27);

constexpr THelmholtzEquation kEquation{kResidual, {}};

// cp0 = c0 + c1 tau + ... + c4 tau^4, kJ/kg-K; the ideal gas at 273.15 K and
// 1 kPa with molar h0 (kJ/kmol) and s0 (kJ/kmol-K).
constexpr Extended kCp0[5] = {1.787316L, -1.921431L, 1.158205L, -0.3272369L, 0.03550747L};
constexpr Extended kT0 = 273.15L, kP0 = 1, kH0 = 26632.36993L, kS0 = 178.8420355L;

// v_c corresponds to about 525.9 kg/m^3, or about 7.511 kmol/m^3 with this M. Alpha0 and both
// density series use it, so it must stay consistent with the equation's delta.
constexpr TRealFluidConstants kConstants{
    .R = 8.31451L,
    .M = 70.014L,
    .T_c = 299.2793L,
    .P_c = 4827.3L,
    .v_c = 0.0019014913396576936L,
    .T_min = 118.02L,
    .T_max = 475,
    .P_max = 120000,
    .TTriple = 118.02L,
    .DipoleMoment = 1.6L,
    .PlotTMin = 160,
    .PlotTMax = 400,
    .SigmaTMin = 118.02L,
    .SigmaTMax = 299.2793L,
    .SigmaA = {0.06562L, 0, 0},
    .SigmaK = {1.29L, 1, 1},
};

// The transport: a dilute-gas part and a dense part weighted by powers of
// the molar density (mol/dm^3), micropascal-seconds and mW/m-K.
Extended Weighted(Extended dilute, Extended dense, Extended rhoM, Extended rhoL, Extended power) {
  // At zero density the dilute part is returned unchanged, and the dense weight grows with rhoM.
  // The weights need not add up to 1: at half of rhoL with power 1.3163 each is about 0.40. rhoM
  // must stay below rhoL.
  return dilute * FluidPower((rhoL - rhoM) / rhoL, power) + dense * FluidPower(rhoM / rhoL, power);
}

Extended DenseTerm(Extended a, Extended rhoL, Extended b, Extended T, Extended rhoM) {
  // The divisor rhoL - rhoM appears twice, so the term climbs steeply as rhoM nears rhoL. At zero
  // density it is still a * rhoL * sqrt(T), and it is the weight in Weighted that removes it.
  return a * rhoL * rhoL / (rhoL - rhoM) * std::sqrt(T) * std::exp(b * rhoM / ((rhoL - rhoM) * 8.31451L * T));
}

}  // namespace

// No Transport or Dense figures are set, because this class overrides both transport methods with
// its own correlations.
std::unique_ptr<TSubstance> TR23Fluid::Init(int32_t) {
  auto f = Build<TR23Fluid>(TSubstanceType::R23Fluid, kConstants, kEquation, false);
  SetReferenceState(*f);
  return f;
}

Extended TR23Fluid::Alpha0(Extended tau, Extended delta) {
  const auto& c = kCp0;
  // The reference state in reduced form: tau0 is about 1.0957, and delta0 is the ideal-gas density
  // at 1 kPa, about 0.0308 kg/m^3, times v_c, or about 5.86e-05.
  const Extended tau0 = T_c / kT0, delta0 = v_c * M * kP0 / (R * kT0);
  const Extended t2 = tau * tau, t02 = tau0 * tau0;
  // I1 is the integral of cp0 / tau^2 and I2 that of cp0 / tau, both from tau0 to tau, giving the
  // enthalpy and entropy changes. Both vanish at tau0. A change to the polynomial's length has to
  // be made in both.
  const Extended I1 = -c[0] * (1 / tau - 1 / tau0) + c[1] * std::log(tau / tau0) + c[2] * (tau - tau0) +
                      c[3] / 2 * (t2 - t02) + c[4] / 3 * (t2 * tau - t02 * tau0);
  const Extended I2 = c[0] * std::log(tau / tau0) + c[1] * (tau - tau0) + c[2] / 2 * (t2 - t02) +
                      c[3] / 3 * (t2 * tau - t02 * tau0) + c[4] / 4 * (t2 * t2 - t02 * t02);
  // M turns the per-kilogram integrals into molar ones to match R, h0 and s0. The -1 is the
  // pressure-volume part of the ideal gas enthalpy. At the reference point the logarithm and
  // integrals drop out, leaving 11.7266 - 21.5096 - 1, about -10.783. Both tau and delta must be
  // positive.
  return std::log(delta * tau0 / (delta0 * tau)) + kH0 * tau / (R * T_c) - kS0 / R - 1 - tau * M * I1 / R + M * I2 / R;
}

// Above T_c theta has no root: P_c there.
Extended TR23Fluid::AncillaryPsat(Extended T, Extended) {
  const Extended Tr = T / T_c, th = std::fmax(0, 1 - Tr);
  // th9 * sqrt(th) is th^9.5. The clamp above also keeps a negative number out of this square
  // root.
  const Extended th9 = IntPower(9, th);
  return P_c * std::exp((-7.59491161941L * th + 3.45842471619L * FluidPower(th, 1.5L) - 3.60176406935L * th * th -
                         150.169057312L * th9 + 174.72744916L * th9 * std::sqrt(th)) /
                        Tr);
}

Extended TR23Fluid::LiquidStart(Extended T) {
  static constexpr Extended kB[5] = {1.90560450477L, -2.61966653422L, 14.7887984695L, -22.1876621201L, 11.2876339094L};
  const Extended s = FluidPower(1 - T / T_c, 1 / 3.0L);
  Extended sum = 1, power = 1;
  // power is multiplied by s before it is used, so the first coefficient goes with s and the last
  // with s^5. A thousandth below T_c, s is 0.1 and the sum is about 1.177, or 619 kg/m^3.
  for (Extended b : kB) sum += b * (power *= s);
  return sum / v_c;
}

Extended TR23Fluid::VaporStart(Extended T) {
  // The whole numbers are powers of the cube root: 3 means theta itself and 21 means theta^7. None
  // is 0, so the sum vanishes at T_c and the density there is critical.
  static constexpr std::pair<int32_t, Extended> kSeries[] = {
      {1, -2.26918215108L}, {2, 0.873632889936L},  {3, -7.29149185458L}, {10, -33.7977378746L},
      {18, 5561.74851072L}, {19, -18183.5762711L}, {20, 20267.5983245L}, {21, -7725.32259479L}};
  const Extended s = FluidPower(1 - T / T_c, 1 / 3.0L);
  Extended sum = 0;
  for (const auto& [k, c] : kSeries) sum += c * IntPower(k, s);
  return std::exp(sum) / v_c;
}

Extended TR23Fluid::R23Viscosity(Extended T, Extended rhoM) const {
  const Extended L = std::log(T / 243.91L);
  const Extended omega = std::exp(0.4425728L - 0.5138403L * L + 0.1547566L * L * L - 0.02821844L * L * L * L +
                                  0.001578286L * L * L * L * L);
  // Dilute-gas viscosity by kinetic theory, in micropascal-seconds: it grows with sqrt(M T) and
  // falls with the collision integral omega. At 243.91 K, L is 0, omega is about 1.557 and eta0
  // about 12.2.
  const Extended eta0 =
      0.3125L * std::sqrt(M * 1.380658e-23L * T / 1.8919101358112522e+27L) * 1e24L / (0.42781L * 0.42781L * omega);
  const Extended eta1 = DenseTerm(0.1832L, 32.174L, 771.23L, T, rhoM);
  // The limiting density 32.174 must be the same here and in the DenseTerm call, since both
  // measure the distance to it. The conductivity has its own pair, 68.345.
  return Weighted(eta0, eta1, rhoM, 32.174L, 1.3163L) * 1e-6L;
}

Extended TR23Fluid::R23Conductivity(Extended T, Extended rhoM) {
  // Linear in T and in mW/m-K: 300 K gives 13.561, which the last step scales to 0.01356 W/m-K at
  // zero density.
  const Extended k0 = 0.05366L * T - 2.537L;
  const Extended k1 = DenseTerm(0.14914L, 68.345L, 2508.58L, T, rhoM);
  return Weighted(k0, k1, rhoM, 68.345L, 0.94215L) * 0.001L;
}

// A pending error from an earlier call is left as it stands.
bool TR23Fluid::SlotState(const TPropertyInputs& in, bool viscosity, Extended& T, Extended& rhoM) {
  TTransportState s;
  // The tests run left to right, so in quiet mode or with an error pending no state is computed.
  // On false, T and rhoM are left unset, and callers must return before reading them.
  if (Quiet || ErrorNumber > 0 || !TransportState(*this, in, viscosity, false, s)) return false;
  T = s.T;
  rhoM = s.rhoM;
  return true;
}

Extended TR23Fluid::Viscosity(const TPropertyInputs& in) {
  Extended T, rhoM;
  if (!SlotState(in, true, T, rhoM)) return kPropertyFailValue;
  Extended eta = R23Viscosity(T, rhoM);
  // Converts in place, after the failure return, so the failure value itself is not scaled.
  ConvertFromSI(qkViscosity, eta);
  return eta;
}

Extended TR23Fluid::Conductivity(const TPropertyInputs& in) {
  Extended T, rhoM;
  if (!SlotState(in, false, T, rhoM)) return kPropertyFailValue;
  Extended k = R23Conductivity(T, rhoM);
  ConvertFromSI(qkConductivity, k);
  return k;
}

}  // namespace ombrel

/*
 * Models methanol with 36 tabulated residual terms plus eight terms of a form that the table does
 * not hold. Sums adds the two groups, and the overridden residual functions all go through it, so
 * value and derivatives stay consistent. LiquidStart and VaporStart supply series densities to the
 * base class, while the vapour pressure and the liquid viscosity have their own closed formulas.
 * Two reducing temperatures are in use, 513.38 K and 512.6 K, and they must not be exchanged.
 */
#include "properties/realfluid/fluids/Methanol.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// The second reducing point's factors: k_t T_c = 512.6 K, rho_c / k_d =
// 279.087 kg/m^3.
constexpr Extended kKd = 1.00863030999L, kKt = 0.998480657603L;

// exp(-(k_d delta)^c) as exp(-g delta^c).
constexpr THelmholtzTerm Scaled(Extended n, int32_t d, Extended t, int32_t c) {
  // Here g becomes k_d^c by repeated multiplication, which keeps the function usable in constant
  // expressions. For c = 2 it is about 1.017335, for c = 6 about 1.052912.
  Extended g = 1;
  for (int32_t i = 0; i < c; ++i) g *= kKd;
  THelmholtzTerm term = Expo(n, d, t, c);
  term.g = g;
  return term;
}

// Terms 1-17 polynomial, 18-36 with exp(-(k_d delta)^c).
constexpr THelmholtzTerm kResidual[] = {
    Poly(-2.80062505988L, 1, 0),       Poly(12.5636372418L, 1, 1),          Poly(-13.0310563173L, 1, 2),
    Poly(3.2659313406L, 1, 3),         Poly(-4.11425343805L, 2, 1),         Poly(3.46397741254L, 2, 2),
    Poly(-0.083644396759L, 2, 3),      Poly(-0.369240098923L, 2, 4),        Poly(0.00313180842152L, 2, 6),
    Poly(0.603201474111L, 3, 0),       Poly(-0.231158593638L, 3, 3),        Poly(0.106114844945L, 3, 4),
    Poly(-0.0792228164995L, 4, 0),     Poly(-4.22419150975e-05L, 4, 7),     Poly(0.00758196739214L, 5, 1),
    Poly(-2.44617434701e-05L, 6, 6),   Poly(1.15080328802e-06L, 7, 7),      Scaled(-12.5099747447L, 1, 1, 2),
    Scaled(27.0392835391L, 1, 2, 2),   Scaled(-21.2070717086L, 1, 3, 2),    Scaled(6.3279947227L, 1, 4, 2),
    Scaled(14.3687921636L, 2, 1, 2),   Scaled(-28.7450766617L, 2, 2, 2),    Scaled(18.5397216068L, 2, 3, 2),
    Scaled(-3.88720372879L, 2, 5, 2),  Scaled(-4.16602487963L, 3, 1, 2),    Scaled(5.29665875982L, 4, 2, 2),
    Scaled(0.509360272812L, 5, 1, 2),  Scaled(-3.30257604839L, 5, 2, 2),    Scaled(-0.311045210826L, 5, 4, 2),
    Scaled(0.273460830583L, 5, 5, 2),  Scaled(0.518916583979L, 6, 2, 2),    Scaled(-0.00227570803104L, 9, 5, 2),
    Scaled(0.0211658196182L, 6, 9, 4), Scaled(-0.0114335123221L, 6, 14, 4), Scaled(0.00249860798459L, 4, 19, 6),
};
static_assert(std::size(kResidual) == 36);

// Terms 37-44: n delta^d exp(B k_t tau - C - (A k_d delta)^m).
struct TMethanolTerm {
  // The powers d and m are integers because Sums raises to them with IntPower. A and m set how
  // fast a term dies out with density, B and C how it grows as T falls.
  int32_t d;
  Extended A;
  int32_t m;
  Extended B, C, n;
};
// k_t tau equals 512.6 K / T, so B k_t tau - C changes sign at about 333.2 K for the pair 3.9 and
// 6, and at about 473.6 K for 23.1 and 25.
constexpr TMethanolTerm kOwnTerms[] = {
    {1, 2, 2, 3.9L, 6, -8.19291988442L},   {1, 2, 3, 3.9L, 6, 0.478601004557L},  {1, 3, 2, 3.9L, 6, -0.444161392885L},
    {1, 3, 4, 3.9L, 6, 0.17962181041L},    {1, 4, 2, 3.9L, 6, -0.687602278259L}, {3, 3, 3, 23.1L, 25, 2.40459848295L},
    {3, 4, 2, 23.1L, 25, -6.88463987466L}, {3, 4, 4, 23.1L, 25, 1.13992982501L},
};

// Two Planck-Einstein coefficients are negative, so only the sum of the terms has a physical
// meaning, not each one alone.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 7.41125248L, -2.39910683L},
    {TIdealKind::LogTau, 2.9007911885L, 0},
    {TIdealKind::PlanckEinstein, 10.9926773951L, 4.11978538315L},
    {TIdealKind::PlanckEinstein, 18.3368299465L, 3.26499998052L},
    {TIdealKind::PlanckEinstein, -16.3660043791L, 3.76946349682L},
    {TIdealKind::PlanckEinstein, -6.22323476219L, 2.93149354474L},
    {TIdealKind::PlanckEinstein, 2.80353628228L, 8.22555789084L},
    {TIdealKind::PlanckEinstein, 1.07780989422L, 10.3162789084L},
    {TIdealKind::PlanckEinstein, 0.9696569702L, 0.532489267209L},
};

// This equation holds terms 1-36 only. Code that needs the whole residual part has to go through
// Sums.
constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

constexpr TRealFluidConstants kConstants{
    .R = 8.31448L,
    .M = 32.04216L,
    .T_c = 513.38L,
    .P_c = 8103.5L,
    .v_c = 0.0035524483474010287L,
    .T_min = 175.61L,
    .T_max = 570,
    .P_max = 800000,
    .TTriple = 175.61L,
    .DipoleMoment = 1.7L,
    .PlotTMin = 200,
    .PlotTMax = 550,
    .SigmaTMin = 176,
    .SigmaTMax = 512.6L,
    .SigmaA = {0.1226257L, -0.1994044L, 0.1533744L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

// Conductivity of the liquid only; the viscosity fields are not read.
constexpr TTransportBlock kTransport{
    .ConductivityForm = 2,
    .GasConductivityTMin = -999,
    .GasConductivityTMax = 0,
    .GasConductivity = {},
    .LiquidConductivityTMin = 290,
    .LiquidConductivityTMax = 350,
    .LiquidConductivity = {0.2207L, -7.5e-05L, 0, 0},
};

// The vapour-pressure equation was fitted with T reduced by the second
// reducing point: by 513.38 K it runs 1 % to 3 % below the equation's own
// saturation between 250 K and 500 K, by 512.6 K within 0.25 %.
constexpr Extended kPsatTr = 512.6L;

}  // namespace

std::unique_ptr<TSubstance> TMethanolFluid::Init(int32_t) {
  auto f = Build<TMethanolFluid>(TSubstanceType::MethanolFluid, kConstants, kEquation, false);
  f->Transport = kTransport;
  SetReferenceState(*f);
  return f;
}

THelmholtzSums TMethanolFluid::Sums(Extended tau, Extended delta, uint32_t flags) {
  THelmholtzSums s = Residual(tau, delta, flags);
  for (const TMethanolTerm& k : kOwnTerms) {
    // The scaled density a holds k_d as well as A, so the power below needs no further factor.
    const Extended a = k.A * kKd * delta;
    const Extended am = IntPower(k.m, a);
    // The value is worked out whatever the flags are, because both derivatives are multiples of
    // it.
    const Extended value = k.n * IntPower(k.d, delta) * std::exp(k.B * kKt * tau - k.C - am);
    if (flags & hfValue) s.value += value;
    // The logarithmic derivative of delta^d exp(-a^m) is (d - m a^m) / delta, so delta must not be
    // 0 here. For the first term at delta = 0.5, a^m is about 1.01734 and the slope is about
    // -2.069 times the value.
    if (flags & hfDelta) s.delta += value * (k.d - k.m * am) / delta;
    if (flags & hfTau) s.tau += value * k.B * kKt;
  }
  return s;
}

// Each of these three asks for a single flag and reads the one field which that flag fills.
Extended TMethanolFluid::AlphaR(Extended tau, Extended delta) { return Sums(tau, delta, hfValue).value; }
Extended TMethanolFluid::DAlphaRDDelta(Extended tau, Extended delta) { return Sums(tau, delta, hfDelta).delta; }
Extended TMethanolFluid::DAlphaRDTau(Extended tau, Extended delta) { return Sums(tau, delta, hfTau).tau; }

// P_c from 512.6 K up, where x = 1/T_r - 1 has no root.
Extended TMethanolFluid::AncillaryPsat(Extended T, Extended) {
  const Extended Tr = T / kPsatTr;
  // The variable is 1/T_r - 1, not 1 - T_r, and s is its root. At T_r = 0.8, s is 0.5, the bracket
  // is about -2.6044 and the pressure about 1009 kPa.
  const Extended s = FluidPower(1 / Tr - 1, 0.5L);
  const Extended s2 = s * s;
  return P_c *
         std::exp(Tr * (-8.8738823L * s2 + 2.3698322L * s2 * s - 10.852598L * s2 * s2 - 0.12446396L * s2 * s2 * s));
}

Extended TMethanolFluid::LiquidStart(Extended T) {
  // The densities are reduced by T_c, 513.38 K, unlike the vapour pressure. At T = 0.875 T_c, s is
  // 0.5 and the result is about 608.7 kg/m^3.
  const Extended s = FluidPower(1 - T / T_c, 1 / 3.0L);
  const Extended s2 = s * s, s4 = s2 * s2;
  return (1 + 1.8145364L * s + 1.2703194L * s2 - 1.0182657L * s4 + 2.756272L * IntPower(11, s) -
          1.8958692L * IntPower(13, s)) /
         v_c;
}

Extended TMethanolFluid::VaporStart(Extended T) {
  const Extended s = FluidPower(1 - T / T_c, 1 / 3.0L);
  static constexpr Extended kSeries[9][2] = {{3.5L, -12873.2378L},  {4.5L, 9540.90636L},   {7.5L, -80622.9292L},
                                             {8.0L, 89038.0974L},   {10.5L, -26882.7787L}, {15.0L, 15339.2797L},
                                             {18.0L, -13918.6128L}, {45.0L, -8774.28382L}, {63.0L, 9258.53159L}};
  // The exponents are powers of s, the cube root of 1 - T/T_c, so 63 means its 21st power. The sum
  // and the logarithm both vanish at T_c, which leaves 1 / v_c. The large coefficients mostly
  // cancel one another and the logarithm, so they must be kept to full length.
  Extended sum = -9.74320519L * FluidPower(s, 0.5L) + 62.7207077L * s - 711.162934L * s * s;
  for (const auto& [e, c] : kSeries) sum += c * FluidPower(s, e);
  return std::exp(sum - 7361.56195L * std::log(T / T_c)) / v_c;
}

Extended TMethanolFluid::Viscosity(const TPropertyInputs& in) {
  TTransportState s;
  if (!TransportState(*this, in, true, false, s)) return kPropertyFailValue;
  const Extended T = s.T, P = s.P;
  // Every state but a compressed or saturated liquid.
  if (s.x > 0) {
    // The error is raised before the fail value is returned, so the caller gets a reason with it.
    RaiseError(kErrFluidDataForConditions, "Viscosity");
    return kPropertyFailValue;
  }
  // This is in Pa s, about 5.455e-4 at 298.15 K.
  const Extended muSat = 8.203e-06L * std::exp(1251.4L / T);
  const Extended y = (T - 298.15L) / 25;
  // The factor 1000 brings A to kPa, the unit of P. At 298.15 K, y is 0, A is 79500 and B is
  // 0.441.
  const Extended A = (79.5L + 38.5L * y) * 1000, B = 0.441L + 0.239L * y;
  // The correction is exactly 1 at 101.3 kPa. At 298.15 K and 100000 kPa it is about 1.431,
  // raising the viscosity to about 7.81e-4 Pa s.
  Extended mu = muSat * FluidPower((A + P) / (A + 101.3L), B);
  ConvertFromSI(qkViscosity, mu);
  return mu;
}

}  // namespace ombrel

/*
 * Models R125 with a tabulated Helmholtz equation, closed saturation formulas and its own
 * transport correlations. Init builds the object from the tables. The first tau derivative of the
 * ideal part is written out by hand and repeats constants of the ideal table, so the two must be
 * edited together. The start densities feed the base class's refinement, while Viscosity and
 * Conductivity each fetch a state, evaluate a correlation in molar density and convert from SI.
 */
#include "properties/realfluid/fluids/R125.h"

#include <cmath>

#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// Terms 1-5 polynomial, 6-18 with exp(-delta^c).
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.12439224L, 1, -0.5L),   Poly(0.27922179L, 2, 0),           Poly(-1.1822597L, 2, 1.5L),
    Poly(0.23616512L, 3, 1.5L),    Poly(-0.01157181L, 2, 3),          Expo(-2.147964L, 1, 1, 1),
    Expo(1.225177L, 1, 0.5L, 1),   Expo(0.3391211L, 3, 2.75L, 1),     Expo(-0.1667058L, 1, 4, 2),
    Expo(-0.298138L, 1, 3, 1),     Expo(-0.0733275L, 2, 4, 2),        Expo(-0.01995426L, 3, 23, 3),
    Expo(0.01260026L, 4, 14, 3),   Expo(-0.0637878L, 4, 3, 2),        Expo(0.0001271747L, 10, -1, 1),
    Expo(-0.0006322995L, 8, 2, 1), Expo(5.026962e-06L, 12, 1.25L, 1), Expo(6.83311e-06L, 15, 0.25L, 2),
};
// 5 + 13 rows.
static_assert(std::size(kResidual) == 18);

constexpr Extended kA[3] = {6.856764L, 4.885985L, 3.292859L};
constexpr Extended kB[3] = {1.9757425L, 4.7965398L, 5.4932421L};
// a_i b_i as the equation's tau derivative writes them.
constexpr Extended kAB[3] = {13.54720005L, 23.43582151L, 18.08847169L};

constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -12.9469L, 8.512891L},   {TIdealKind::LogTau, 4.911212L, 0},
    {TIdealKind::PlanckEinstein, kA[0], kB[0]}, {TIdealKind::PlanckEinstein, kA[1], kB[1]},
    {TIdealKind::PlanckEinstein, kA[2], kB[2]},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

constexpr TRealFluidConstants kConstants{
    .R = 8.314471L,
    .M = 120.022L,
    .T_c = 339.165L,
    .P_c = 3618.0L,
    .v_c = 1 / 568.0L,
    .T_min = 172.52L,
    .T_max = 440,
    .P_max = 70000,
    .TTriple = 172.52L,
    .DipoleMoment = 1.5L,
    .PlotTMin = 200,
    .PlotTMax = 400,
    .SigmaTMin = 172.52L,
    .SigmaTMax = 339.165L,
    .SigmaA = {0.0526L, 0, 0},
    .SigmaK = {1.24L, 1, 1},
};

}  // namespace

std::unique_ptr<TSubstance> TR125Fluid::Init(int32_t) {
  auto f = Build<TR125Fluid>(TSubstanceType::R125Fluid, kConstants, kEquation, false);
  SetReferenceState(*f);
  return f;
}

// Term by term, the derivative of c tau is c, of c ln(tau) is c / tau, and of a ln(1 - exp(-b
// tau)) is a b e / (1 - e) with e = exp(-b tau). Tau must be above 0, or the divisions fail. At
// tau = 1 the first two give 13.4241, the loop adds 2.1808, 0.1952 and 0.0747, and the sum is
// 15.875. Delta plays no part.
Extended TR125Fluid::DAlpha0DTau(Extended tau, Extended) {
  Extended sum = 8.512891L + 4.911212L / tau;
  for (int i = 0; i < 3; ++i) {
    const Extended e = std::exp(-kB[i] * tau);
    sum += kAB[i] * e / (1 - e);
  }
  return sum;
}

// Above T_c theta has no root: P_c there.
Extended TR125Fluid::AncillaryPsat(Extended T, Extended) {
  // At T = 0.75 T_c (254.4 K) theta is 0.25, the bracket is -1.7442, and the result is
  // exp(-2.3256) P_c, about 354 kPa.
  const Extended Tr = T / T_c, th = std::fmax(0, 1 - Tr);
  const Extended th3 = th * th * th;
  return P_c *
         std::exp((-7.435645L * th + 1.341794L * FluidPower(th, 1.5L) - 3.367536L * th3 - 1.697153L * th3 * th3) / Tr);
}

Extended TR125Fluid::LiquidStart(Extended T) {
  // At T_c every theta term is 0 and the density is 1 / v_c = 568 kg/m^3.
  const Extended th = 1 - T / T_c;
  return (1 + 1.887307L * FluidPower(th, 0.355L) + 1.28166L * FluidPower(th, 2 / 3.0L) - 1.682786L * std::fmax(0, th) +
          1.34814L * FluidPower(th, 4 / 3.0L)) /
         v_c;
}

// The compressibility form with the eighth power of T_r.
Extended TR125Fluid::VaporStart(Extended T) {
  const Extended Tr = T / T_c, th = 1 - Tr;
  // Zc is 0.2711 here. As W, Ps / P_c and T_r are 1 at T_c, Z equals Zc there and the density
  // meets the liquid's 568 kg/m^3.
  const Extended Zc = P_c * v_c * M / (R * T_c);
  const Extended W = 1 - 0.698842L * FluidPower(th, 0.355L) - 2.745433L * FluidPower(th, 0.71L) +
                     2.288954L * std::fmax(0, th) + 0.416675L * FluidPower(th, 2);
  const Extended Ps = AncillaryPsat(T, 0);
  // Dividing by T_r^8 strengthens the correction below T_c: at T_r = 0.9 the divisor is 0.430, a
  // factor of 2.32.
  const Extended Z = 1 + (Zc - 1) * W * (Ps / P_c) / IntPower(8, Tr);
  return Ps * M / (R * T * Z);
}

Extended TR125Fluid::R125Viscosity(Extended T, Extended rhoM) const {
  const Extended Ts = T / 250.0L;
  // The collision integral, which falls as T rises. At 250 K Ts is 1, omega is 1.5925 and the
  // dilute-gas viscosity eta0 is 1.095e-5 Pa-s.
  const Extended omega =
      1.16145L / FluidPower(Ts, 0.14874L) + 0.52487L * std::exp(-0.7732L * Ts) + 2.16178L * std::exp(-2.43787L * Ts);
  const Extended eta0 = 2.669579e-08L * std::sqrt(M * T) / (0.515L * 0.515L * omega);
  // The molar density times M is in kg/m^3, and v_c reduces it: 10 mol/dm^3 gives 1200.22 / 568 =
  // 2.113. The factor (delta - 1) below changes sign at the critical density, about 4.73 mol/dm^3.
  const Extended delta = rhoM * M * v_c;
  const Extended eta1 =
      1e-07L * std::exp(-16.674402L + 2216.9228L / T) *
      (std::exp(FluidPower(rhoM, 0.1L) * (17.25737L - 25584.315L / FluidPower(T, 1.5L)) +
                std::sqrt(rhoM) * (delta - 1) * (0.05567505L - 21.39703L / T + 24667.515L / (T * T))) -
       1);
  return eta0 + eta1;
}

Extended TR125Fluid::R125Conductivity(Extended T, Extended rhoM) {
  // A quartic in density whose coefficients depend on T. At zero density and 300 K only the first
  // bracket is left, 0.01393 W/m-K.
  const Extended r = rhoM, r2 = r * r;
  return (-0.00200919L + 3.30401e-05L * T + 6.69723e-08L * T * T) + (0.000423907L + 2.8267e-06L * T) * r +
         (0.00138085L - 1.87798e-06L * T) * r2 + (-0.000171205L + 1.71075e-07L * T) * r2 * r +
         (7.21695e-06L + 8.19274e-11L * T) * r2 * r2;
}

Extended TR125Fluid::Viscosity(const TPropertyInputs& in) {
  TTransportState s;
  if (!TransportState(*this, in, true, false, s)) return kPropertyFailValue;
  // The correlations take the state's molar density directly, so no correction for the unit
  // setting is needed, unlike with s.rho.
  const Extended T = s.T, rhoM = s.rhoM;
  Extended eta = R125Viscosity(T, rhoM);
  ConvertFromSI(qkViscosity, eta);
  return eta;
}

Extended TR125Fluid::Conductivity(const TPropertyInputs& in) {
  TTransportState s;
  if (!TransportState(*this, in, false, false, s)) return kPropertyFailValue;
  const Extended T = s.T, rhoM = s.rhoM;
  Extended k = R125Conductivity(T, rhoM);
  ConvertFromSI(qkConductivity, k);
  return k;
}

}  // namespace ombrel

/*
 * Evaluates carbon dioxide from fixed coefficient tables: a memoised residual Helmholtz part,
 * saturation estimates, viscosity and conductivity. Both transport slots fetch their state through
 * SlotState, run a correlation in SI units and convert the result to the user's units.
 * Conductivity additionally solves neighbouring states of this same object, which reuses the
 * shared RealFluidStateValues, so whatever is needed from the first state must be copied out
 * beforehand. Failures travel through ErrorNumber, which the slots test before they convert a
 * result.
 */
#include "properties/realfluid/fluids/CarbonDioxide.h"

#include <cmath>
#include <numbers>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// Residual part: 7 polynomial terms, exponential ones with c = 1 (8-16),
// 2 (17-23), 3 (24-26), 4 (27-32), 5 (33) and 6 (34), five Gaussian and three
// non-analytic terms; Span and Wagner (1996), J. Phys. Chem. Ref. Data
// 25:1509, Table 31, to its 14 digits as shared/data/realfluids/
// CarbonDioxide.tsv gives them (column n_14digit). Terms 17 and 39 are the
// publication's -0.37055685270086 and 212.47284400179: the digits
// -0.370556852700086 and 212.47484400179 quoted beside them are typing slips
// (the second moves cp near the critical point by 2.6e-5).
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.38856823203161L, 1, 0),
    Poly(2.9385475942740L, 1, 0.75L),
    Poly(-5.5867188534934L, 1, 1),
    Poly(-0.76753199592477L, 1, 2),
    Poly(0.31729005580416L, 2, 0.75L),
    Poly(0.54803315897767L, 2, 2),
    Poly(0.12279411220335L, 3, 0.75L),
    Expo(2.1658961543220L, 1, 1.5L, 1),
    Expo(1.5841735109724L, 2, 1.5L, 1),
    Expo(-0.23132705405503L, 4, 2.5L, 1),
    Expo(0.058116916431436L, 5, 0, 1),
    Expo(-0.55369137205382L, 5, 1.5L, 1),
    Expo(0.48946615909422L, 5, 2, 1),
    Expo(-0.024275739843501L, 6, 0, 1),
    Expo(0.062494790501678L, 6, 1, 1),
    Expo(-0.12175860225246L, 6, 2, 1),
    Expo(-0.37055685270086L, 1, 3, 2),
    Expo(-0.016775879700426L, 1, 6, 2),
    Expo(-0.11960736637987L, 4, 3, 2),
    Expo(-0.045619362508778L, 4, 6, 2),
    Expo(0.035612789270346L, 4, 8, 2),
    Expo(-0.0074427727132052L, 7, 6, 2),
    Expo(-0.0017395704902432L, 8, 0, 2),
    Expo(-0.021810121289527L, 2, 7, 3),
    Expo(0.024332166559236L, 3, 12, 3),
    Expo(-0.037440133423463L, 3, 16, 3),
    Expo(0.14338715756878L, 5, 22, 4),
    Expo(-0.13491969083286L, 5, 24, 4),
    Expo(-0.023151225053480L, 6, 16, 4),
    Expo(0.012363125492901L, 7, 24, 4),
    Expo(0.0021058321972940L, 8, 8, 4),
    Expo(-0.00033958519026368L, 10, 2, 4),
    Expo(0.0055993651771592L, 4, 28, 5),
    Expo(-0.00030335118055646L, 8, 14, 6),
    Gauss(-213.65488688320L, 2, 1, 25, 325, 1.16L, 1),
    Gauss(26641.569149272L, 2, 0, 25, 300, 1.19L, 1),
    Gauss(-24027.212204557L, 2, 1, 25, 300, 1.19L, 1),
    Gauss(-283.41603423999L, 3, 3, 15, 275, 1.25L, 1),
    Gauss(212.47284400179L, 3, 3, 20, 275, 1.22L, 1),
    NonAnalytic(-0.66642276540751L, 3.5L, 0.875L, 0.7L, 0.3L, 10, 275, 0.3L),
    NonAnalytic(0.72608632349897L, 3.5L, 0.925L, 0.7L, 0.3L, 10, 275, 0.3L),
    NonAnalytic(0.055068668612842L, 3, 0.875L, 0.7L, 1, 12.5L, 275, 0.3L),
};
// 7 polynomial, 27 exponential, 5 Gaussian and 3 non-analytic rows. The check catches a lost or
// doubled row, not a wrong digit.
static_assert(std::size(kResidual) == 42);

constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, 8.37304456L, -3.70454304L},
    {TIdealKind::LogTau, 2.5L, 0},
    {TIdealKind::PlanckEinstein, 1.99427042L, 3.15163L},
    {TIdealKind::PlanckEinstein, 0.62105248L, 6.1119L},
    {TIdealKind::PlanckEinstein, 0.41195293L, 6.77708L},
    {TIdealKind::PlanckEinstein, 1.04028922L, 11.32384L},
    {TIdealKind::PlanckEinstein, 0.08327678L, 27.08792L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// The saturated-density equations of the publication reduce by its
// 304.1282 K, not the stored 304.128 K.
constexpr Extended kTcDensities = 304.1282L, kRhoc = 467.6L;

// Viscosity: the zero-density part of Fenghour, Wakeham and Vesovic (1998);
// a density series and a free-volume liquid term blended by logistic weights
// about 302 K and 467.689 kg/m^3.
constexpr Extended kEpsK = 251.196L;
constexpr Extended kCollision[5] = {0.235156L, -0.491266L, 0.05211155L, 0.05347906L, -0.01537102L};
// Entry 0 belongs to rho^1, because the loop multiplies the power before using it. The four zeros
// hold the places of rho^3 to rho^6, so that the last entry meets rho^7.
constexpr Extended kSeries[7] = {0.0036350734L, 7.209997e-05L, 0, 0, 0, 0, 3.00306e-20L};

// Conductivity: Vesovic, Wakeham, Olchowy, Sengers, Watson and Millat (1990),
// J. Phys. Chem. Ref. Data 19:763.
constexpr Extended kInternal[5] = {0.02387869L, 4.350794L, -10.33404L, 7.98159L, -1.940558L};
// Entry i goes with (T / kEpsK)^-i; the zeros keep entries 6 and 7 at their powers.
constexpr Extended kCrossSection[8] = {0.4226159L, 0.6280115L, -0.5387661L, 0.6735941L,
                                       0,           0,          -0.4362677L, 0.2255388L};
constexpr Extended kExcess[4] = {0.02447164L, 8.705605e-05L, -6.54795e-08L, 6.594919e-11L};  // mW/m-K
constexpr Extended kPcEnh = 7.3721L, kRhocEnh = 467.69L, kTR = 450, kSwitchT = 445;  // MPa, kg/m^3, K, K
constexpr Extended kXi0 = 1.5e-10L, kGamma = 0.052L, kNu = 0.63L, kGammaExp = 1.2415L, kQD = 2.5e9L;
constexpr Extended kRDkB = 1.39446862e-23L;  // J/K

// A smooth step from 0 to 1 with 0.5 at y = 0. Ten units above the midpoint it is already 0.99995,
// so the viscosity blend is confined to a few kelvin and a few kg/m^3.
Extended Logistic(Extended y) { return 1 / (1 + std::exp(-y)); }

// Only raises the error; the caller still has to return kPropertyFailValue. The fluid's help
// context is written after RaiseError so that it is the value left standing.
void TemperatureOutOfRange(const TRealFluid& f, const char* range, Extended T) {
  RaiseError(kMsgTemperatureRange, range, FormatValue({fkAutomatic, 3}, T) + " K", "");
  if (f.HelpContext > 0) ErrorHelpContext = f.HelpContext;
}

// The limit is fixed text here, while both callers test P > 100000 kPa themselves; the three have
// to change together.
void PressureOutOfRange(const TRealFluid& f) {
  RaiseError(kMsgPressureRange, "P <= 100 MPa");
  if (f.HelpContext > 0) ErrorHelpContext = f.HelpContext;
}

// An SI value in the user's units.
Extended User(int32_t kind, Extended value) {
  ConvertFromSI(kind, value);
  return value;
}

// Pressures are in kPa, temperatures in K, and v_c is 1 / 467.6 in m^3/kg. P_max allows 800 MPa
// for the equation, although the transport slots stop at 100 MPa.
constexpr TRealFluidConstants kConstants{
    .R = 8.3144L,
    .M = 44.01L,
    .T_c = 304.128L,
    .P_c = 7377.3L,
    .v_c = 0.00213857998289136L,
    .T_min = 216.591L,
    .T_max = 1100,
    .P_max = 800000,
    .TTriple = 216.59L,
    .DipoleMoment = 0,
    .PlotTMin = 220,
    .PlotTMax = 400,
    .SigmaTMin = 233.15L,
    .SigmaTMax = 304.1L,
    .SigmaA = {0.0759675L, -0.0050913L, 0.0039907L},
    .SigmaK = {1.25L, 2.25L, 3.25L},
};

}  // namespace

std::unique_ptr<TSubstance> TCarbonDioxideFluid::Init(int32_t) {
  // The residual slots are the type's own (through AlphaRByKind); the tables
  // serve them and the ideal slots.
  auto f = Build<TCarbonDioxideFluid>(TSubstanceType::CarbonDioxideFluid, kConstants, kEquation, false);
  SetReferenceState(*f);
  return f;
}

// Returns a reference to the object's single memo, so a later call at another state changes what
// it shows. Bits of `flags` outside the three kinds are masked off.
const TCarbonDioxideFluid::TResidualMemo& TCarbonDioxideFluid::Remember(Extended tau, Extended delta,
                                                                          uint32_t flags) {
  constexpr uint32_t kAll = hfValue | hfTau | hfDelta;
  TResidualMemo& m = ResidualMemo;
  // Exact comparison is intended: only the identical state may reuse the sums. The initial tau and
  // delta of -1 make the first physical state miss.
  if (m.tau != tau || m.delta != delta) {
    // A density search asks for one kind at many densities: that kind alone.
    const THelmholtzSums s = ResidualSums(kResidual, tau, delta, flags & kAll, TauCache);
    // `known` records which sums were asked for; the other entries of value[] must not be read
    // until their bits are set.
    m = {tau, delta, {s.value, s.tau, s.delta}, flags & kAll};
  } else if (flags & kAll & ~m.known) {
    // A second kind at one state: the kinds still missing in one pass.
    const uint32_t missing = kAll & ~m.known;
    // Example: after a search that asked for hfDelta alone, a request for hfValue at the final
    // density computes value and tau together, and a later hfTau costs no pass. Only the missing
    // kinds are copied, since s was not asked for the rest.
    const THelmholtzSums s = ResidualSums(kResidual, tau, delta, missing, TauCache);
    if (missing & hfValue) m.value[0] = s.value;
    if (missing & hfTau) m.value[1] = s.tau;
    if (missing & hfDelta) m.value[2] = s.delta;
    m.known |= missing;
  }
  return m;
}

Extended TCarbonDioxideFluid::AlphaRByKind(int32_t kind, Extended tau, Extended delta) {
  // Tested before kind indexes kFlags and value[], which share the order value, tau, delta.
  if (kind < 0 || kind > 2) return 0;
  static constexpr uint32_t kFlags[3] = {hfValue, hfTau, hfDelta};
  return Remember(tau, delta, kFlags[kind]).value[kind];
}

THelmholtzSums TCarbonDioxideFluid::ResidualSlots(Extended tau, Extended delta, uint32_t flags) {
  const TResidualMemo& m = Remember(tau, delta, flags);
  THelmholtzSums s;
  if (flags & hfValue) s.value = m.value[0];
  if (flags & hfTau) s.tau = m.value[1];
  if (flags & hfDelta) s.delta = m.value[2];
  return s;
}

Extended TCarbonDioxideFluid::AncillaryPsat(Extended T, Extended) {
  // At T_c th is 0 and the result is exactly P_c. At 273.15 K th is 0.10186, the bracket -0.67354
  // and the exponent -0.7499, which gives about 3485 kPa.
  const Extended th = 1 - T / T_c;
  return P_c * std::exp((T_c / T) * (-7.0602087L * th + 1.9391218L * FluidPower(th, 1.5L) - 1.6463597L * th * th -
                                     3.2995634L * th * th * th * th));
}

// The decimal exponents as the publication writes them.
Extended TCarbonDioxideFluid::LiquidStart(Extended T) {
  // At the stored T_c of 304.128 K th is still 6.6e-7, so the two density equations do not meet
  // there: this one gives about 474.5 kg/m^3, VaporStart about 461.0.
  const Extended th = 1 - T / kTcDensities;
  return kRhoc * std::exp(1.9245108L * FluidPower(th, 0.34L) - 0.62385555L * FluidPower(th, 0.5L) -
                          0.32731127L * FluidPower(th, 1.666666667L) + 0.39245142L * FluidPower(th, 1.8333333333L));
}

Extended TCarbonDioxideFluid::VaporStart(Extended T) {
  const Extended th = 1 - T / kTcDensities;
  return kRhoc * std::exp(-1.7074879L * FluidPower(th, 0.34L) - 0.8227467L * FluidPower(th, 0.5L) - 4.6008549L * th -
                          10.111178L * FluidPower(th, 2.3333333333L) -
                          29.742252L * FluidPower(th, 4.6666666666667L));
}

// Works in µPa-s throughout and scales to Pa-s on return. eta0 is the dilute-gas value, S the
// density series and etaH the dense-liquid value.
Extended TCarbonDioxideFluid::CarbonDioxideViscosity(Extended rho, Extended T) {
  if (T < 200 || T > 1500) {
    TemperatureOutOfRange(*this, "200 K <= T <= 1500 K", T);
    return kPropertyFailValue;
  }
  const Extended lnT = std::log(T / kEpsK);
  Extended sum = 0, power = 1;
  for (Extended a : kCollision) {
    sum += a * power;
    power *= lnT;
  }
  const Extended eta0 = 1.00697L * std::sqrt(T) / std::exp(sum);
  Extended S = 0;
  power = 1;
  for (Extended e : kSeries) {
    power *= rho;
    S += e * power;
  }
  const Extended vf = 0.000741L - 3.3e-7L * T, E = 18.56L + 0.014L * T;
  // 1 / rho - vf is the free volume, so rho must stay below 1 / vf. At 250 K vf is 0.0006585
  // m^3/kg and E 22.06; a density of 1000 kg/m^3 then gives about 132.7 µPa-s.
  const Extended etaH = 1 / ((1 / rho - vf) * E);
  const Extended sT = Logistic(T - 302), sR = Logistic(rho - 467.689L);
  // The three weights sum to 1. Warm or thin fluid gets eta0 + S; only cold and dense fluid moves
  // to etaH, where subtracting eta0 cancels the leading dilute part. With both logistics at 0.5
  // the mix is 0.75 (eta0 + S) + 0.25 etaH.
  const Extended eta = eta0 + S * sT + S * (1 - sT) * (1 - sR) + (etaH - eta0) * (1 - sT) * sR;
  return eta * 1e-6L;
}

// Central difference over 0.01 % of P to either side. At 10000 kPa the states lie at 10001 and
// 9999 kPa, and the divisor is 0.002 MPa. P must not be 0.
Extended TCarbonDioxideFluid::Chi(Extended P, Extended T) {
  InputCount = 2;
  const Extended t = User(qkTemperature, T);
  auto density = [&](Extended p) {
    // The solver takes and leaves values in the user's units; the density is read from the state
    // values as the reciprocal of the volume in slot 6.
    RealFluidState(*this, 2, pkIntEnergy, pkTemperature, pkPressure, t, User(qkPressure, p));
    Extended rho = 1 / RealFluidStateValues[6];
    ConvertToSI(qkDensity, rho);
    // In molar units the converted density is per kilomole, and M brings it back to kg/m^3.
    return MolarUnits(UnitSettings) ? rho * M : rho;
  };
  const Extended rho1 = density(1.0001L * P), rho2 = density(0.9999L * P);
  return (rho1 - rho2) / (0.0002L * P / 1000);
}

// Differences enthalpy at constant pressure over 0.0001 K to either side. `rho` serves only to
// choose a phase when the two points fall in different ones.
Extended TCarbonDioxideFluid::CpAt(Extended T, Extended P, Extended rho) {
  struct TPoint {
    Extended T, h, x, rho;
  };
  auto at = [&](Extended t) {
    RealFluidState(*this, 2, pkIntEnergy, pkTemperature, pkPressure, User(qkTemperature, t), User(qkPressure, P));
    Extended h = RealFluidStateValues[3], d = 1 / RealFluidStateValues[6];
    ConvertToSI(qkEnthalpy, h);
    ConvertToSI(qkDensity, d);
    if (MolarUnits(UnitSettings)) {
      h /= M;
      d *= M;
    }
    return TPoint{t, h, RealFluidStateValues[7], d};
  };
  TPoint upper = at(T + 0.0001L), lower = at(T - 0.0001L);
  // Points on either side of the saturation line: both are taken on the
  // side whose density is nearer the state's.
  if (upper.x != lower.x) {
    // `upper` may now lie below `lower`. Each point carries its own T, so numerator and
    // denominator change sign together and cp keeps its sign.
    if (std::fabs(rho - upper.rho) >= std::fabs(rho - lower.rho)) upper = at(T - 0.0002L);
    else lower = at(T + 0.0002L);
  }
  return (upper.h - lower.h) / (upper.T - lower.T);
}

Extended TCarbonDioxideFluid::CvAt(Extended T, Extended rho) {
  Extended v = 1 / rho;
  if (MolarUnits(UnitSettings)) v *= M;
  v = User(qkVolume, v);
  auto at = [&](Extended t, Extended& x) {
    RealFluidState(*this, 2, pkEnthalpy, pkTemperature, pkVolume, User(qkTemperature, t), v);
    Extended u = RealFluidStateValues[4];
    ConvertToSI(qkInternalEnergy, u);
    if (MolarUnits(UnitSettings)) u /= M;
    x = RealFluidStateValues[7];
    return u;
  };
  Extended x1, x2;
  const Extended u1 = at(T, x1);
  Extended t2 = T - 0.00001L;
  Extended u2 = at(t2, x2);
  // A change of quality means the step down crossed the saturation line, so the step goes up
  // instead. T - t2 then turns negative along with the energy difference.
  if (x1 != x2) {
    t2 = T + 0.00001L;
    u2 = at(t2, x2);
  }
  return (u1 - u2) / (T - t2);
}

// Adds a dilute-gas part, a density excess and a critical enhancement, all in mW/m-K. A failed
// neighbouring solve is not tested here, so the caller must check ErrorNumber.
Extended TCarbonDioxideFluid::CarbonDioxideConductivity(Extended rho, Extended P, Extended T) {
  if (T < 200 || T > 1000) {
    TemperatureOutOfRange(*this, "200 K <= T <= 1000 K", T);
    return kPropertyFailValue;
  }
  if (P > 100000) {
    PressureOutOfRange(*this);
    return kPropertyFailValue;
  }
  Extended sum = 0;
  // The powers of T / 100 run from 1 down to -3.
  for (int32_t i = 1; i <= 5; ++i) sum += kInternal[i - 1] * std::pow(T / 100, static_cast<Extended>(2 - i));
  const Extended cint = 1 + std::exp(-183.5L / T) * sum;
  const Extended r2 = 0.4L * cint;
  Extended G = 0;
  for (int32_t i = 0; i <= 7; ++i) G += kCrossSection[i] / std::pow(T / kEpsK, static_cast<Extended>(i));
  const Extended lambda0 = 0.475598L * std::sqrt(T) * (1 + r2) / G;
  Extended excess = 0, power = 1;
  for (Extended d : kExcess) {
    power *= rho;
    excess += d * power;
  }
  // The critical enhancement from the numeric derivatives of this object's
  // states (kg/m^3, MPa).
  Extended dchi;
  // The response at the reference 450 K, scaled by temperature, is subtracted so that only the
  // near-critical excess remains. From 445 K upward Chi is taken at 445 K rather than at T.
  if (T < kSwitchT) {
    dchi = (kPcEnh / (kRhocEnh * kRhocEnh * T_c)) * rho * (T * Chi(P, T) - kTR * Chi(P, kTR) * kTR / T);
  } else {
    dchi = (kPcEnh / (kRhocEnh * kRhocEnh)) * rho * (Chi(P, kSwitchT) - Chi(P, kTR) * kTR / kSwitchT);
  }
  Extended critical = 0;
  // A negative base under the fractional power would give NaN, and zero would make xi zero and
  // divide by it. In both cases the enhancement stays 0.
  if (dchi > 0) {
    Extended xi = kXi0 * std::pow(dchi / kGamma, kNu / kGammaExp);
    // Fades the correlation length out above the switch: at 465 K the factor is exp(-2), about
    // 0.135.
    if (T >= kSwitchT) xi *= std::exp(-(T - kSwitchT) / 10);
    const Extended y = kQD * xi;
    const Extended cp = CpAt(T, P, rho), cv = CvAt(T, rho);
    const Extended eta = CarbonDioxideViscosity(rho, T) * 1e6L;
    const Extended pi = std::numbers::pi_v<Extended>;
    const Extended ratio = y * kRhocEnh / rho;
    const Extended omega0 = (2 / pi) * (1 - std::exp(-1 / (1 / y + ratio * ratio / 3)));
    const Extended omega = (2 / pi) * (((cp - cv) / cp) * std::atan(y) + (cv / cp) * y);
    // The 1e12 collects three conversions: 1e3 for cp from kJ to J, 1e6 for eta from µPa-s, and
    // 1e3 from W to mW.
    critical = kRDkB * T * rho * cp * 1e12L / (6 * pi * eta * xi) * (omega - omega0);
  }
  return (lambda0 + excess + critical) / 1000;
}

bool TCarbonDioxideFluid::SlotState(const TPropertyInputs& in, bool viscosity, Extended& T, Extended& P,
                                    Extended& rho, Extended& x) {
  TTransportState s;
  if (!TransportState(*this, in, viscosity, true, s)) return false;
  T = s.T;
  x = s.x;
  rho = 1 / s.v;
  // Read before another solve can overwrite the shared values. P is still in the user's unit here,
  // and both slots convert it themselves.
  P = RealFluidStateValues[2];
  return true;
}

Extended TCarbonDioxideFluid::Viscosity(const TPropertyInputs& in) {
  Extended T, P, rho, x;
  if (!SlotState(in, true, T, P, rho, x)) return kPropertyFailValue;
  ConvertToSI(qkPressure, P);
  if (P > 100000) {
    PressureOutOfRange(*this);
    return kPropertyFailValue;
  }
  Extended eta = CarbonDioxideViscosity(rho, T);
  // The correlation's failure value must not pass through the unit conversion.
  if (ErrorNumber > 0) return kPropertyFailValue;
  ConvertFromSI(qkViscosity, eta);
  return eta;
}

Extended TCarbonDioxideFluid::Conductivity(const TPropertyInputs& in) {
  Extended T, P, rho, x;
  if (!SlotState(in, false, T, P, rho, x)) return kPropertyFailValue;
  // A saturated state is taken just inside its own phase, 0.001 in the
  // user's pressure unit.
  if (x <= 0.001L) P += 0.001L;
  else if (x >= 0.999L) P -= 0.001L;
  // Follows the phase shift because that step is in the user's unit: 1 kPa if the unit is MPa,
  // 0.001 kPa if it is kPa.
  ConvertToSI(qkPressure, P);
  Extended k = CarbonDioxideConductivity(rho, P, T);
  // Leaves the shared count at 2 on every route, also when a range check returned before Chi could
  // set it.
  InputCount = 2;
  if (ErrorNumber > 0) return kPropertyFailValue;
  ConvertFromSI(qkConductivity, k);
  return k;
}

}  // namespace ombrel

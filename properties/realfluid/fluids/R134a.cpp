/*
 * Models R134a with a tabulated Helmholtz equation, saturation formulas and a viscosity
 * correlation. Init builds the object and gives it the coefficients for the conductivity, which
 * the class passes on to a shared routine. Each saturation density is a series value in kg/m^3
 * that RefineSaturatedDensity then improves. The viscosity is a free function that needs only the
 * fluid's M and T_c, and it reports a density out of range through the global error state, which
 * the Viscosity method checks before converting units.
 */
#include "properties/realfluid/fluids/R134a.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

namespace {

// Tillner-Roth and Baehr (1994), Table 9; shared/data/realfluids/R134a.tsv.
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.05586817L, 2, -0.5L),          Poly(0.498223L, 1, 0),
    Poly(0.02458698L, 3, 0),              Poly(0.0008570145L, 6, 0),
    Poly(0.0004788584L, 6, 1.5L),         Poly(-1.800808L, 1, 1.5L),
    Poly(0.2671641L, 1, 2),               Poly(-0.04781652L, 2, 2),
    Expo(0.01423987L, 5, 1, 1),           Expo(0.3324062L, 2, 3, 1),
    Expo(-0.007485907L, 2, 5, 1),         Expo(0.0001017263L, 4, 1, 2),
    Expo(-0.5184567L, 1, 5, 2),           Expo(-0.08692288L, 4, 5, 2),
    Expo(0.2057144L, 1, 6, 2),            Expo(-0.005000457L, 2, 10, 2),
    Expo(0.0004603262L, 4, 10, 2),        Expo(-0.003497836L, 1, 10, 3),
    Expo(0.006995038L, 5, 18, 3),         Expo(-0.01452184L, 3, 22, 3),
    Expo(-0.0001285458L, 10, 50, 4),
};
// 8 + 13 rows.
static_assert(std::size(kResidual) == 21);

// The publication's ideal part (R134a.md).
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -1.019535L, 9.047135L},
    {TIdealKind::LogTau, -1.629789L, 0},
    {TIdealKind::Power, -9.723916L, -0.5L},
    {TIdealKind::Power, -3.92717L, -0.75L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// The ancillary equations are the publication's, with its 374.18 K.
constexpr Extended kAncillaryTc = 374.18L;

constexpr TRealFluidConstants kConstants{
    .R = 8.3144L,
    .M = 102.032L,
    .T_c = 374.1799L,
    .P_c = 4059,
    .v_c = 1 / 508.0L,
    .T_min = 169.85L,
    .T_max = 460,
    .P_max = 70000,
    .TTriple = 168.85L,
    .DipoleMoment = 2.06L,
    .PlotTMin = 220,
    .PlotTMax = 500,
    .SigmaTMin = 170,
    .SigmaTMax = 374.1,
    .SigmaA = {0.06015L, 0, 0},
    .SigmaK = {1.2596L, 1, 1},
};

}  // namespace

// Refers to a constant that lives as long as the program, so callers may keep the reference and
// own nothing.
const THelmholtzEquation& R134aEquation() { return kEquation; }

std::unique_ptr<TSubstance> TR134aFluid::Init(int32_t) {
  // The viscosity entries of Transport stay empty, since the class has its own Viscosity.
  auto f = Build<TR134aFluid>(TSubstanceType::R134aFluid, kConstants, kEquation);
  // Conductivity, then viscosity: form, dilute-gas range and coefficients, liquid's.
  f->Transport = {2, 230, 475, {-0.024142L, 0.00017633L, -1.6387e-07L, -6.7929e-13L},
                  0, 0, {},
                  0, 0, 0, {},
                  0, 0, {}};
  f->Dense = {{50.74L, -7.48L, 0}, 1.74L, 0.74L};
  SetReferenceState(*f);
  return f;
}

Extended TR134aFluid::AncillaryPsat(Extended T, Extended) {
  // Theta is not clamped: only the square root is guarded, so above 374.18 K the other terms go on
  // and the pressure rises past P_c. At 280.6 K theta is 0.25, the bracket is -1.7741, and the
  // result is exp(-2.3655) P_c, about 381 kPa.
  const Extended th = 1 - T / kAncillaryTc;
  return P_c * std::exp(kAncillaryTc / T *
                        (-7.686556L * th + 2.311791L * th * std::sqrt(th > 0 ? th : 0) - 2.039554L * th * th -
                         3.583758L * IntPower(4, th)));
}

// The fractional powers from roots, which the solvers ask for at every trial
// temperature; a negative theta has none (0).
Extended TR134aFluid::LiquidDensitySeries(Extended T) {
  const Extended th = 1 - T / kAncillaryTc;
  if (th <= 0) return 518.2L;
  // c, c * c and th^3 * c are theta to the powers 1/3, 2/3 and 10/3. At theta = 0.125 (327.4 K) c
  // is 0.5 and the sum is 518.2 + 442.07 + 121.46 + 0.19 = 1081.9 kg/m^3.
  const Extended c = std::cbrt(th);
  return 518.2L + 884.13L * c + 485.84L * c * c + 193.29L * th * th * th * c;
}

Extended TR134aFluid::VaporDensitySeries(Extended T) {
  // |theta|, so that the series still answers above 374.18 K.
  const Extended th = std::fabs(1 - T / kAncillaryTc);
  // The exponents of theta are built from these roots: sqrt(r) is theta^(1/4), so the fourth term
  // is theta^(9/4) and the last theta^(11/2).
  const Extended c = std::cbrt(th), r = std::sqrt(th), th2 = th * th;
  return 516.86L * std::exp(-2.837294L * c - 7.875988L * c * c + 4.478586L * r - 14.140125L * th2 * std::sqrt(r) -
                            52.361297L * th2 * th2 * th * r);
}

Extended TR134aFluid::AncillaryLiquidDensity(Extended T) {
  return RefineSaturatedDensity(*this, T, LiquidDensitySeries(T), 0);
}

Extended TR134aFluid::AncillaryVaporDensity(Extended T) {
  return RefineSaturatedDensity(*this, T, VaporDensitySeries(T), 1);
}

Extended R134aViscosity(const TRealFluid& f, Extended rho, Extended T) {
  const Extended dv = rho / 511.9L;
  // Both ends of the range are accepted. The upper one is 2.97 * 511.9 = 1520 kg/m^3.
  if (dv > 2.97L || dv < 0) {
    RaiseFreeTextError(kErrFreeText,
                       "The R134a viscosity correlation is valid for critical densities between 0 and 2.97. The "
                       "critical density for this state is " +
                           FormatValue(MessageNumberFormat, dv));
    return kPropertyFailValue;
  }
  // L is 0 at 299.363 K, where omega is exp(0.355404) = 1.4268 and eta0 is 0.0119 mPa-s.
  const Extended L = std::log(T / 299.363L);
  const Extended omega = std::exp(0.355404L - 0.464337L * L + 0.0257353L * L * L);
  const Extended eta0 = 2.1357e-5L * std::sqrt(f.M * T) / (0.468932L * 0.468932L * omega);
  const Extended tr = T / f.T_c;
  // Two Tr^2 terms, as the correlation is given.
  const Extended h = 0.01396014148308975L / std::sqrt(tr) + 0.0003560295489828222L / IntPower(6, tr) +
                     0.002111018162451597L * tr * tr - 0.004564350196734897L * tr * tr;
  // The density at which the excess term below has its pole. Up to the fluid's T_max of 460 K it
  // stays above 3.03, so a dv that passed the check cannot reach it.
  const Extended d0 = 3.16369563558749L / (1 - 0.08901733752064137L * tr + 0.1000352946668359L * tr * tr);
  // Subtracting the pole term's value at dv = 0 makes the excess vanish for the dilute gas. Both
  // parts are in mPa-s, hence the division by 1000.
  const Extended excess = -0.02069007192080741L * dv + h * dv * dv - 0.00351593274583689L * IntPower(3, dv) +
                          0.2147633195397038L / (d0 - dv) - 0.2147633195397038L / d0;
  return (eta0 + excess) / 1000;
}

Extended TR134aFluid::Viscosity(const TPropertyInputs& in) {
  TTransportState s;
  if (!TransportState(*this, in, true, true, s)) return kPropertyFailValue;
  const Extended T = s.T;
  Extended rho = s.rho;
  // In molar units the state's density must be multiplied by M, as the correlation reduces it by
  // 511.9 kg/m^3.
  if (MolarUnits(UnitSettings)) rho *= M;
  Extended eta = R134aViscosity(*this, rho, T);
  // Keeps the -999 of a failed correlation from being scaled by the conversion.
  if (ErrorNumber > 0) return kPropertyFailValue;
  ConvertFromSI(qkViscosity, eta);
  return eta;
}

}  // namespace ombrel

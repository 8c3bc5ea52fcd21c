/*
 * Evaluates water and steam from a Helmholtz equation held as constant term tables, with separate
 * saturation curves for pressure, temperature and the two densities. StoreConstants attaches
 * kEquation and the critical constants to the fluid object. The specific heat and transport
 * routines first solve for the state, bring it to kelvin and mass units, take derivatives of the
 * residual part at tau = T_c/T and delta = v_c/v, and convert the result back to the user's units.
 * Failures are reported through the shared error state together with kPropertyFailValue. SpecHeat
 * leaves cv in LastCv, and Cv reads it straight after calling SpecHeat.
 */
#include "properties/realfluid/fluids/SteamIAPWS.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/realfluid/RealFluidMessages.h"
#include "properties/realfluid/RealFluidState.h"
#include "properties/steam/WaterTransportTables.h"

namespace ombrel {

namespace {

// Residual part of IAPWS-95: 7 polynomial, 44 exponential, 3 Gaussian and 2
// non-analytic terms, in the order and numbering of the release (Wagner and
// Pruss 2002, Table 6.2), as shared/data/realfluids/Steam_IAPWS.tsv holds
// them.
constexpr THelmholtzTerm kResidual[] = {
    Poly(0.012533547935523L, 1, -0.5L),
    Poly(7.8957634722828L, 1, 0.875L),
    Poly(-8.7803203303561L, 1, 1),
    Poly(0.31802509345418L, 2, 0.5L),
    Poly(-0.26145533859358L, 2, 0.75L),
    Poly(-0.0078199751687981L, 3, 0.375L),
    Poly(0.0088089493102134L, 4, 1),
    Expo(-0.66856572307965L, 1, 4, 1),
    Expo(0.20433810950965L, 1, 6, 1),
    Expo(-6.6212605039687e-05L, 1, 12, 1),
    Expo(-0.19232721156002L, 2, 1, 1),
    Expo(-0.25709043003438L, 2, 5, 1),
    Expo(0.16074868486251L, 3, 4, 1),
    Expo(-0.040092828925807L, 4, 2, 1),
    Expo(3.9343422603254e-07L, 4, 13, 1),
    Expo(-7.5941377088144e-06L, 5, 9, 1),
    Expo(0.00056250979351888L, 7, 3, 1),
    Expo(-1.5608652257135e-05L, 9, 4, 1),
    Expo(1.1537996422951e-09L, 10, 11, 1),
    Expo(3.6582165144204e-07L, 11, 4, 1),
    Expo(-1.3251180074668e-12L, 13, 13, 1),
    Expo(-6.2639586912454e-10L, 15, 1, 1),
    Expo(-0.10793600908932L, 1, 7, 2),
    Expo(0.017611491008752L, 2, 1, 2),
    Expo(0.22132295167546L, 2, 9, 2),
    Expo(-0.40247669763528L, 2, 10, 2),
    Expo(0.58083399985759L, 3, 10, 2),
    Expo(0.0049969146990806L, 4, 3, 2),
    Expo(-0.031358700712549L, 4, 7, 2),
    Expo(-0.74315929710341L, 4, 10, 2),
    Expo(0.4780732991548L, 5, 10, 2),
    Expo(0.020527940895948L, 6, 6, 2),
    Expo(-0.13636435110343L, 6, 10, 2),
    Expo(0.014180634400617L, 7, 10, 2),
    Expo(0.0083326504880713L, 9, 1, 2),
    Expo(-0.029052336009585L, 9, 2, 2),
    Expo(0.038615085574206L, 9, 3, 2),
    Expo(-0.020393486513704L, 9, 4, 2),
    Expo(-0.0016554050063734L, 9, 8, 2),
    Expo(0.0019955571979541L, 10, 6, 2),
    Expo(0.00015870308324157L, 10, 9, 2),
    Expo(-1.638856834253e-05L, 12, 8, 2),
    Expo(0.043613615723811L, 3, 16, 3),
    Expo(0.034994005463765L, 4, 22, 3),
    Expo(-0.076788197844621L, 4, 23, 3),
    Expo(0.022446277332006L, 5, 23, 3),
    Expo(-6.2689710414685e-05L, 14, 10, 4),
    Expo(-5.5711118565645e-10L, 3, 50, 6),
    Expo(-0.19905718354408L, 6, 44, 6),
    Expo(0.31777497330738L, 6, 46, 6),
    Expo(-0.11841182425981L, 6, 50, 6),
    Gauss(-31.306260323435L, 3, 0, 20, 150, 1.21L, 1),
    Gauss(31.546140237781L, 3, 1, 20, 150, 1.21L, 1),
    Gauss(-2521.3154341695L, 3, 4, 20, 250, 1.25L, 1),
    NonAnalytic(-0.14874640856724L, 3.5L, 0.85L, 0.32L, 0.2L, 28, 700, 0.3L),
    NonAnalytic(0.31806110878444L, 3.5L, 0.95L, 0.32L, 0.2L, 32, 800, 0.3L),
};
// 7 + 44 + 3 + 2 = 56: a row lost or doubled while editing the table stops the build instead of
// shifting every property slightly.
static_assert(std::size(kResidual) == 56);

// Ideal part: ln(delta) + i1 + i2 tau + i3 ln(tau) + five Planck-Einstein
// terms. i1 and i2 are the program's own constants, not the release's
// (-8.3204464837497, 6.6832105275932): they fix only the zero of h and s.
constexpr TIdealTerm kIdeal[] = {
    {TIdealKind::Lead, -8.32044648483L, 6.68321052775L},
    {TIdealKind::LogTau, 3.00632L, 0},
    {TIdealKind::PlanckEinstein, 0.012436L, 1.28728967L},
    {TIdealKind::PlanckEinstein, 0.97315L, 3.53734222L},
    {TIdealKind::PlanckEinstein, 1.2795L, 7.74073708L},
    {TIdealKind::PlanckEinstein, 0.96956L, 9.24437796L},
    {TIdealKind::PlanckEinstein, 0.24873L, 27.5075105L},
};

constexpr THelmholtzEquation kEquation{kResidual, kIdeal};

// Saturation equations of the IAPWS 1992 release on the saturation
// properties of ordinary water substance (Wagner and Pruss 1993).
constexpr Extended kA[6] = {-7.85951783L, 1.84408259L, -11.7866497L, 22.6807411L, -15.9618719L, 1.80122502L};
// Saturated liquid: rho/rhoc - 1 as a sum over the powers 1/3, 2/3, 5/3, 16/3, 43/3 and 110/3 of
// th.
constexpr Extended kB[6] = {1.99274064L, 1.09965342L, -0.510839303L, -1.75493479L, -45.5170352L, -674694.45L};
// Saturated vapour: ln(rho/rhoc) as a sum over the powers 1/3, 2/3, 4/3, 3, 37/6 and 71/6 of th.
// This one is a logarithm, unlike the liquid's.
constexpr Extended kC[6] = {-2.0315024L, -2.6830294L, -5.38626492L, -17.2991605L, -44.7586581L, -63.9201063L};

// IAPS Formulation 1985 viscosity and thermal conductivity, as printed again
// in the IAPWS revised releases on the viscosity (1997, 2003) and the thermal
// conductivity (1998) of ordinary water substance;
// shared/data/realfluids/Steam_IAPWS_transport.tsv; the b(i, j) are Steam's.
constexpr Extended kH[4] = {1.0L, 0.978197L, 0.579829L, -0.202354L};
constexpr Extended kL[4] = {1.0L, 6.978267L, 2.599096L, -0.998254L};
// Kelvin, and kPa below. StoreConstants copies both into the object, so that the equation and the
// saturation curves share one critical point.
constexpr Extended kTc = 647.096L;
constexpr Extended kPc = 22064;

// ln(Psat/Pc) at reduced temperature Tr, and the bracket of its slope.
Extended LnReducedPsat(Extended Tr) {
  // Meant for Tr up to 1, since th is raised to fractional powers. At Tr = 1 every term vanishes,
  // the logarithm is 0 and the pressure is exactly kPc.
  const Extended th = 1 - Tr;
  return (kA[0] * th + kA[1] * FluidPower(th, 1.5L) + kA[2] * IntPower(3, th) + kA[3] * FluidPower(th, 3.5L) +
          kA[4] * IntPower(4, th) + kA[5] * FluidPower(th, 7.5L)) /
         Tr;
}

}  // namespace

Extended SteamIAPWSTsatStart(Extended Pr) {
  const Extended c = 2.302585L * std::log(Pr) + 7.1226152L;
  Extended tr = (((0.00003L * c + 0.0003837L) * c + 0.00368L) * c + 0.042887L) * c + 0.57602L;
  if (tr < 0.422L) tr = 0.422L;
  if (tr > 0.9996L) tr = 0.9996L;
  return tr;
}

std::unique_ptr<TSubstance> TSteamIAPWSFluid::Init(int32_t) {
  auto f = std::make_unique<TSteamIAPWSFluid>();
  f->StoreConstants();
  return f;
}

// Units are K, kPa and m3/kg, with M in kg/kmol. R/M comes to about 0.4615196 here, not quite
// kSteamRw's 0.46151805, so the two must not be mixed within one formula.
void TSteamIAPWSFluid::StoreConstants() {
  Catalogue(TSubstanceType::SteamIAPWSFluid);
  Equation = &kEquation;
  TablesOnly = true;
  PlotTMin = 300;
  PlotTMax = 900;
  R = 8.3144L;
  M = 18.015268L;
  T_c = kTc;
  P_c = kPc;
  v_c = 1 / 322.0L;
  // Just under 273.15 K, so that an input of exactly 0 degrees Celsius passes a test of T < T_min
  // even after a little rounding in the unit conversion.
  T_min = 273.149L;
  T_max = 5000;
  P_max = 1000000;
  TTriple = 273.16L;
  SetReferenceState(*this);
  // Stored once more so that the object ends with 273.16 K whatever the reference-state step
  // leaves in the field.
  TTriple = 273.16L;
  DipoleMoment = 1.8L;
}

// In kPa for T in K; the second argument plays no part, as a pure fluid has one saturation
// pressure at each temperature.
Extended TSteamIAPWSFluid::AncillaryPsat(Extended T, Extended) { return kPc * std::exp(LnReducedPsat(T / kTc)); }

// In kg/m3. At the critical temperature the bracket shrinks to 1 and the result is 1/v_c = 322,
// the value that the vapour curve reaches from below.
Extended TSteamIAPWSFluid::AncillaryLiquidDensity(Extended T) {
  const Extended th = 1 - T / kTc;
  return (1 + kB[0] * FluidPower(th, 1 / 3.0L) + kB[1] * FluidPower(th, 2 / 3.0L) + kB[2] * FluidPower(th, 5 / 3.0L) +
          kB[3] * FluidPower(th, 16 / 3.0L) + kB[4] * FluidPower(th, 43 / 3.0L) +
          kB[5] * FluidPower(th, 110 / 3.0L)) /
         v_c;
}

Extended TSteamIAPWSFluid::AncillaryVaporDensity(Extended T) {
  const Extended th = 1 - T / kTc;
  return std::exp(kC[0] * FluidPower(th, 1 / 3.0L) + kC[1] * FluidPower(th, 2 / 3.0L) +
                  kC[2] * FluidPower(th, 4 / 3.0L) + kC[3] * IntPower(3, th) + kC[4] * FluidPower(th, 37 / 6.0L) +
                  kC[5] * FluidPower(th, 71 / 6.0L)) /
         v_c;
}

// Inverts LnReducedPsat by Newton steps on ln P against 1/T, in which the saturation curve is
// nearly straight, so few steps are needed. P is in kPa and the result in K; x serves only the
// error text. A pressure the curve cannot reach below the critical point, such as 24000 kPa, uses
// up all 200 evaluations, raises the error and returns kTc.
Extended TSteamIAPWSFluid::AncillaryTsat(Extended P, Extended x) {
  const Extended pr = P / kPc;
  Extended tr = SteamIAPWSTsatStart(pr);
  for (int32_t evaluation = 1; evaluation <= 200; ++evaluation) {
    const Extended th = 1 - tr;
    const Extended lnPrT = LnReducedPsat(tr);
    const Extended prT = std::exp(lnPrT);
    if (std::fabs(prT - pr) / pr < 0.000008L) return tr * kTc;
    // dPr/dTr, from differentiating Tr ln(Pr) = f(th): the powers of th drop by one and lnPrT
    // enters through the division by Tr.
    const Extended slope = -(prT / tr) * (lnPrT + kA[0] + 1.5L * kA[1] * FluidPower(th, 0.5L) +
                                          3 * kA[2] * th * th + 3.5L * kA[3] * FluidPower(th, 2.5L) +
                                          4 * kA[4] * IntPower(3, th) + 7.5L * kA[5] * FluidPower(th, 6.5L));
    // Turns the slope into d ln(Pr)/d(1/Tr), the quantity that the next step divides by.
    const Extended g = -tr * tr * slope / prT;
    tr = 1 / (1 / tr + (std::log(pr) - lnPrT) / g);
    // A step past the critical point would make th negative or zero; it is pulled back to just
    // below it and the iteration goes on.
    if (tr >= 1) tr = 0.999999L;
  }
  // The message shows the pressure in the user's units, so a copy is converted and P itself stays
  // in kPa.
  Extended shown = P;
  ConvertFromSI(qkPressure, shown);
  RaiseError(kErrNotConvergedInputs, "P", FormatValue(MessageNumberFormat, shown) + " " + UnitLabel(qkPressure), "x");
  SetMessageParam(4, FormatValue(MessageNumberFormat, x));
  return kTc;
}

// Returns cp and keeps cv in LastCv, both from one set of derivatives. RealFluidState leaves the
// state in RealFluidStateValues in the user's units, hence the conversions back before delta and
// tau are formed. LastCv is written only when the calculation reaches its end.
Extended TSteamIAPWSFluid::SpecHeat(const TPropertyInputs& in) {
  if (Quiet) return kPropertyFailValue;
  SkipRangeCheck = 0;
  RealFluidState(*this, InputCount, WholeStateKind(), InputKinds[0], InputKinds[1], in[0], in[1]);
  if (ErrorNumber > 0) return kPropertyFailValue;
  const Extended x = RealFluidStateValues[7];
  // Inside the dome cp has no finite value. The margins of 0.001 let saturated liquid and
  // saturated vapour through despite rounding in the quality.
  if (x > 0.001L && x < 0.999L) {
    RaiseError(kErrTwoPhaseProperty, "SpecHeat", FormatValue({fkAutomatic, 4}, x));
    ErrorHelpContext = kHelpSpecHeat;
    return kPropertyFailValue;
  }
  Extended T = RealFluidStateValues[1], v = RealFluidStateValues[6];
  ConvertToSI(qkTemperature, T);
  ConvertToSI(qkVolume, v);
  const bool molar = MolarUnits(UnitSettings);
  // v_c is per kilogram, so a molar volume must be divided by M before delta is formed; cp and cv
  // are multiplied by M again at the end.
  if (molar) v /= M;
  const Extended delta = v_c / v, tau = T_c / T;
  const Extended i2 = IdealSums(kIdeal, tau, delta, hfTau2).tau2;
  const THelmholtzSums r = Residual(tau, delta, hfDelta | hfDelta2 | hfTau2 | hfDeltaTau);
  // cv/R = -tau^2 (ideal + residual second tau derivative). cp adds num^2 over the reduced density
  // slope of the pressure, a divisor that falls to zero at the critical point.
  const Extended cvR = -tau * tau * (i2 + r.tau2);
  const Extended num = 1 + delta * r.delta - delta * tau * r.deltaTau;
  Extended cv = cvR * kSteamRw;
  Extended cp = (cvR + num * num / (1 + 2 * delta * r.delta + delta * delta * r.delta2)) * kSteamRw;
  if (molar) {
    cv *= M;
    cp *= M;
  }
  // Specific heat has the dimension of entropy, energy per mass and kelvin, and so shares its
  // conversion.
  ConvertFromSI(qkEntropy, cv);
  ConvertFromSI(qkEntropy, cp);
  LastCv = cv;
  return cp;
}

// Runs the whole SpecHeat for its side result, then replaces the first message parameter so that
// an error names Cv instead of SpecHeat.
Extended TSteamIAPWSFluid::Cv(const TPropertyInputs& in) {
  SpecHeat(in);
  SetMessageParam(1, "Cv");
  return ErrorNumber > 0 ? kPropertyFailValue : LastCv;
}

// Both properties share the state, the compressibility chi and the factors mu0 and mu1, because
// the critical term of the conductivity contains the viscosity. The correlation is reduced by its
// own constants, 647.226 K, 317.763 kg/m3 and 22.115 MPa, which must not be replaced by T_c, 1/v_c
// and P_c.
Extended TSteamIAPWSFluid::ViscosityOrConductivity(const TPropertyInputs& in, bool viscosity) {
  if (Quiet) return kPropertyFailValue;
  SkipRangeCheck = 0;
  TTransportState s;
  if (!TransportState(*this, in, viscosity, false, s)) return kPropertyFailValue;
  const Extended T = s.T, P = s.P;
  Extended rho = s.rho;
  if (P > 10000000) {
    RaiseError(kMsgPressureRange, "P <= 10000 MPa");
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    return kPropertyFailValue;
  }
  if (MolarUnits(UnitSettings)) rho *= M;
  const Extended delta = rho * v_c, tau = T_c / T;
  const THelmholtzSums r = Residual(tau, delta, hfDelta | hfDelta2 | hfDeltaTau);
  // Isothermal compressibility in 1/MPa and, below, dP/dT at constant volume in MPa/K; the factors
  // 1000 and 0.001 turn the kPa of rho R T into MPa.
  const Extended kT = 1000 / (rho * kSteamRw * T * (1 + 2 * delta * r.delta + delta * delta * r.delta2));
  const Extended dPdT = 0.001L * rho * kSteamRw * (1 + delta * r.delta - delta * tau * r.deltaTau);
  const Extended Tb = T / 647.226L, rb = rho / 317.763L;
  const Extended chi = rb * rb * kT * 22.115L;
  const Extended dpb = dPdT * 647.226L / 22.115L;
  Extended sumH = 0;
  for (int32_t i = 0; i < 4; ++i) sumH += kH[i] * IntPower(-i, Tb);
  const Extended mu0 = std::sqrt(Tb) / sumH;
  const Extended a = 1 / Tb - 1, b = rb - 1;
  Extended sum = 0;
  for (int32_t i = 0; i < 6; ++i)
    for (int32_t j = 0; j < 7; ++j) sum += kWaterViscosityB[i][j] * IntPower(i, a) * IntPower(j, b);
  const Extended mu1 = std::exp(rb * sum);
  Extended result;
  if (viscosity) {
    // The critical window spans about 645.3 to 652.5 K and 240 to 410 kg/m3. At the threshold chi
    // = 21.93 the factor 0.922 chi^0.0263 is 1.000, so the viscosity does not jump as chi passes
    // it.
    const bool enhanced = Tb >= 0.997L && Tb <= 1.0082L && b >= -0.245L && b <= 0.29L && chi >= 21.93L;
    const Extended mu2 = enhanced ? 0.922L * FluidPower(chi, 0.0263L) : 1;
    result = mu0 * mu1 * mu2 * 0.000055071L;
    ConvertFromSI(qkViscosity, result);
  } else {
    Extended sumL = 0;
    for (int32_t i = 0; i < 4; ++i) sumL += kL[i] * IntPower(-i, Tb);
    const Extended lambda0 = std::sqrt(Tb) / sumL;
    Extended sum2 = 0;
    for (int32_t i = 0; i < 5; ++i)
      for (int32_t j = 0; j < 6; ++j) sum2 += kWaterConductivityB[i][j] * IntPower(i, a) * IntPower(j, b);
    const Extended lambda1 = std::exp(rb * sum2);
    Extended lambda2 = 0;
    // Beyond three times the reference density the enhancement is negligible: at Tb = 1 and rb = 3
    // its exponential is already exp(-16).
    if (rb < 3) {
      const Extended ex = -18.66L * (Tb - 1) * (Tb - 1) - IntPower(4, b);
      // A negative dP/dT, as cold water near its density maximum can have, counts as zero; its
      // square would otherwise add a false enhancement.
      const Extended dp = dpb > 0 ? dpb : 0;
      // Skips an exponential too small to matter. With rb = 1 this happens above about Tb = 6.7.
      if (ex >= -600)
        lambda2 = 0.0013848L / (mu0 * mu1) * IntPower(2, Tb / rb * dp) * FluidPower(std::fabs(chi), 0.4678L) *
                  std::sqrt(rb) * std::exp(ex);
    }
    result = (lambda0 * lambda1 + lambda2) * 0.4945L;
    ConvertFromSI(qkConductivity, result);
  }
  return result;
}

Extended TSteamIAPWSFluid::Viscosity(const TPropertyInputs& in) { return ViscosityOrConductivity(in, true); }
Extended TSteamIAPWSFluid::Conductivity(const TPropertyInputs& in) { return ViscosityOrConductivity(in, false); }

// Needs temperature as the only input and solves no state. At 300 K, tt is 0.5364 and sigma about
// 0.0717 N/m before the conversion to the user's units.
Extended TSteamIAPWSFluid::SurfaceTension(const TPropertyInputs& in) {
  if (InputCount != 1 || InputKinds[0] != pkTemperature) {
    RaiseError(kErrTemperatureOnly, "SurfaceTension");
    return kPropertyFailValue;
  }
  Extended T = in[0];
  ConvertToSI(qkTemperature, T);
  if (T < T_min || T > T_c) {
    RaiseError(kMsgTemperatureRange, "273.15 K < T < 647.09 K", FormatValue({fkAutomatic, 3}, T) + " K", "");
    if (HelpContext > 0) ErrorHelpContext = HelpContext;
    return kPropertyFailValue;
  }
  const Extended tt = (0.999686L - T / 647.27L) / 0.999686L;
  Extended sigma = 0.2358L * FluidPower(tt, 1.256L) * (1 - 0.625L * tt);
  ConvertFromSI(qkSurfaceTension, sigma);
  return sigma;
}

}  // namespace ombrel

#include "properties/idealgas/BuiltInIdealGases.h"

#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyUnits.h"
#include "properties/idealgas/HyperbolicTerms.h"

namespace ombrel {

namespace {

using F = TCpFitForm;

constexpr Extended kR = 8.31434L;
constexpr Extended kRHyperbolic = 8.31451L;
constexpr Extended kTRef = 298.15L;

// Reference constants (TRef 298.15 K; HRef kJ/kmol, SRef and CpGuess
// kJ/kmol-K, molar mass kg/kmol, dipole moment debye, -99 not available) and
// heat-capacity fits with the ranges they warn outside of.
constexpr TBuiltInGasRec kGases[] = {
    {gcCH4, 4, -74870, 186.256L, 36.15L, 16.043L, 0, 250, 3500, 100, kR, F::Theta, false,
     {{{-672.87L, 0}, {439.74L, 0.25L}, {-24.875L, 0.75L}, {323.88L, -0.5L}}}, {}, 250, 3500,
     "250 K < T < 3500 K.", "250<T<3500"},
    {gcC2H6, 5, -84667, 229.602L, 53.1L, 30.07L, 0, 250, 1500, 100, kR, F::Theta, false,
     {{{6.895L, 0}, {17.26L, 1}, {-0.6402L, 2}, {0.00728L, 3}}}, {}, 250, 1500, "250 K < T < 1500 K.",
     "250<T<1500"},
    {gcC3H8, 6, -103847, 270.019L, 74, 44.097L, 0, 250, 1500, 100, kR, F::Theta, false,
     {{{-4.042L, 0}, {30.46L, 1}, {-1.571L, 2}, {0.03171L, 3}}}, {}, 250, 1500, "250<T<1500", "250<T<1500"},
    {gcC4H10, 7, -126148, 310.227L, 99.5L, 58.124L, 0, 250, 1500, 100, kR, F::Theta, false,
     {{{3.954L, 0}, {37.12L, 1}, {-1.833L, 2}, {0.03498L, 3}}}, {}, 250, 1500, "250<T<1500", "250<T<1500 K"},
    {gcN2, 12, 0, 191.502L, 29, 28.013L, 0, 250, 3500, 100, kR, F::Theta, false,
     {{{39.06L, 0}, {-512.79L, -1.5L}, {1072.7L, -2}, {-820.4L, -3}}}, {}, 250, 3500, "250<T<3500 K",
     "250<T<3500 K"},
    {gcO2, 14, 0, 205.033L, 29.5L, 31.999L, 0, 250, 3500, 100, kR, F::Theta, false,
     {{{37.432L, 0}, {0.020102L, 1.5L}, {-178.57L, -1.5L}, {236.88L, -2}}}, {}, 250, 3500, "250<T<3500 K",
     "250<T<3500 K"},
    {gcCO2, 9, -393520, 213.685L, 37, 44.01L, 0, 250, 3500, 100, kR, F::Theta, false,
     {{{-3.7357L, 0}, {30.529L, 0.5L}, {-4.1034L, 1}, {0.024198L, 2}}}, {}, 250, 3500, "250<T<3500 K",
     "250<T<3500 K"},
    {gcCO, 8, -110530, 197.543L, 29, 28.01L, 0.1L, 250, 3500, 100, kR, F::Theta, false,
     {{{69.145L, 0}, {-0.70463L, 0.75L}, {-200.77L, -0.5L}, {176.76L, -0.75L}}}, {}, 250, 3500, "250<T<3500 K",
     "250<T<3500 K"},
    {gcH2, 10, 0, 130.684L, 28.9L, 2.016L, 0, 250, 3500, 100, kR, F::Theta, false,
     {{{56.505L, 0}, {-702.74L, -0.75L}, {1165, -1}, {-560.7L, -1.5L}}}, {}, 250, 3500, "250<T<3500 K",
     "250<T<3500 K"},
    {gcH2O, 11, -241820, 188.72L, 33.7L, 18.016L, 1.8L, 250, 3500, 100, kR, F::Theta, false,
     {{{143.05L, 0}, {-183.54L, 0.25L}, {82.751L, 0.5L}, {-3.6989L, 1}}}, {}, 250, 3500, "250<T<3500 K",
     "250<T<3500 K"},
    {gcNO2, 13, 33723, 239.953L, 35, 46.006L, -99, 250, 3500, 100, kR, F::Theta, false,
     {{{46.045L, 0}, {216.1L, -0.5L}, {-363.66L, -0.75L}, {232.55L, -2}}}, {}, 250, 3500, "250<T<3500 K",
     "250<T<3500 K"},
    {gcSO2, 25, -297100, 225.21L, 35, 64.063L, 1.6L, 250, 1500, 100, kR, F::Kelvin, false,
     {{{25.78L, 0}, {0.05795L, 1}, {-3.812E-5L, 2}, {8.612E-9L, 3}}}, {}, 250, 1500, "250<T<1500 K",
     "250<T<1500 K"},
    {gcNO, 27, 90592, 210.761L, 27, 30.006L, 0.2L, 250, 3500, 100, kR, F::Theta, false,
     {{{59.283L, 0}, {-1.7096L, 0.5L}, {-70.613L, -0.5L}, {74.889L, -1.5L}}}, {}, 250, 3500, "250<T<3500 K",
     "250<T<3500 K"},
    {gcC2H4, 66, 52280, 219.83L, 43.43L, 28.043L, 0, 270, 2000, 100, kR, F::Theta, false,
     {{{-95.395L, 0}, {123.15L, 0.5L}, {-35.641L, 0.75L}, {182.77L, -3}}}, {}, 270, 2000, "270<T<2000",
     "270<T<2000"},
    {gcC2H2, 69, 226730, 200.85L, 50, 26.038L, 0, 100, 750, 100, kR, F::Kelvin, true,
     {{{49.2698L, -1}, {-0.04253L, 0}, {0.0080205L, 1}, {-1.16324E-5L, 2}, {8.60663E-9L, 3}, {-2.44704E-12L, 4}}},
     {}, 100, 750, "100 K < T < 750 K.", "100 K < T < 750 K."},
    {gcC8H18, 70, -208459, 463.67L, 225, 114.23L, 0, 200, 1000, 100, kRHyperbolic, F::Hyperbolic, false, {},
     {4, 15.6865L, 158.922L, 33.8029L, 815.064L, 48.1731L, 1693.07L}, 200, 1000, "200<T<1000 K", "200<T<1000 K"},
    {gcC6H14, 71, -167200, 388.82L, 145, 86.172L, 0, 200, 1000, 100, kRHyperbolic, F::Hyperbolic, false, {},
     {4, 11.6977L, 182.326L, 26.8142L, 859.207L, 38.6164L, 1826.59L}, 200, 1000, "200<T<1000 K", "200<T<1000 K"},
    // The plot range of ethanol is the range of its fit.
    {gcC2H5OH, 72, -235310, 282.59L, 1.4L * 46.069L, 46.069L, 1.7L, 270, 1000, 101.3L, kR, F::Kelvin, true,
     {{{0.2141282L, 0}, {0.004575596L, 1}, {-1.803671E-6L, 2}, {8.04724E-11L, 3}}}, {}, 270, 1000,
     "270 K < T < 1000 K.", "270 K < T < 1000 K."},
};

// x^e for the exponents of the fits: quarter powers through square roots and
// products, which is exact to a few units of the last place and much faster
// than pow; other exponents through pow.
Extended TermPower(Extended x, Extended e) {
  const Extended quarters = e * 4;
  if (std::fabs(quarters) > 16 || quarters != std::trunc(quarters)) return std::pow(x, e);
  const auto n = static_cast<int32_t>(quarters);
  if (n % 4 == 0) return IntPower(n / 4, x);
  if (n % 2 == 0) return IntPower(n / 2, std::sqrt(x));
  return IntPower(n, std::sqrt(std::sqrt(x)));
}

// The integrals of sum c x^e: of dx (h) and of dx / x (s).
Extended IntegralOf(const std::array<TCpTerm, 6>& terms, Extended x) {
  Extended sum = 0;
  for (const TCpTerm& term : terms) {
    if (term.c == 0) continue;
    sum += term.e == -1 ? term.c * std::log(x) : term.c * TermPower(x, term.e + 1) / (term.e + 1);
  }
  return sum;
}

Extended IntegralOverX(const std::array<TCpTerm, 6>& terms, Extended x) {
  Extended sum = 0;
  for (const TCpTerm& term : terms) {
    if (term.c == 0) continue;
    sum += term.e == 0 ? term.c * std::log(x) : term.c * TermPower(x, term.e) / term.e;
  }
  return sum;
}

}  // namespace

const TBuiltInGasRec* BuiltInGasOfIndex(int32_t fluidIndex) {
  for (const TBuiltInGasRec& gas : kGases) {
    if (gas.fluidIndex == fluidIndex) return &gas;
  }
  return nullptr;
}

const TBuiltInGasRec* BuiltInGasOfCode(int32_t code) {
  for (const TBuiltInGasRec& gas : kGases) {
    if (gas.code == code) return &gas;
  }
  return nullptr;
}

std::unique_ptr<TSubstance> TBuiltInIdealGas::Init(int32_t index) {
  const TBuiltInGasRec* gas = BuiltInGasOfIndex(index);
  if (!gas) return nullptr;
  auto object = std::make_unique<TBuiltInIdealGas>(*gas);
  object->GasCode = gas->code;
  LoadIdealGasData(gas->code, object->GasData);
  object->TRef = kTRef;
  object->PRef = gas->pRef;
  object->HRef = gas->hRef;
  object->SRef = gas->sRef;
  object->GasMolarMass = gas->molarMass;
  object->RGas = gas->rGas;
  object->CpGuess = gas->cpGuess;
  object->SetReferenceOffsets();
  object->PlotTMin = gas->plotTMin;
  object->PlotTMax = gas->plotTMax;
  object->DipoleMoment = gas->dipole;
  return object;
}

void TBuiltInIdealGas::WarnRange(Extended t, const char* range) const {
  if ((t < Gas->warnLow || t > Gas->warnHigh) && ErrorNumber == 0)
    WarnOutOfRange(WarningName() + GetMessageText(kMsgCorrelationRange) + range);
}

Extended TBuiltInIdealGas::ToObjectBasis(Extended value) const {
  if (Gas->form == F::Hyperbolic) return value;  // already in the basis of RGas
  if (Gas->massFit) return MolarUnits(UnitSettings) ? value * GasMolarMass : value;
  return MolarUnits(UnitSettings) ? value : value / GasMolarMass;
}

Extended TBuiltInIdealGas::FitEnthalpy(Extended t) const {
  switch (Gas->form) {
    case F::Theta: return ToObjectBasis(100 * IntegralOf(Gas->terms, t / 100));
    case F::Kelvin: return ToObjectBasis(IntegralOf(Gas->terms, t));
    case F::Hyperbolic: {
      // The constants of integration go into HOffset.
      const auto& k = Gas->cpCoef;
      return RGas * (k[0] * t + SinhTermEnthalpy(k[1], k[2], t) + CoshTermEnthalpy(k[3], k[4], t) +
                     SinhTermEnthalpy(k[5], k[6], t));
    }
  }
  return 0;
}

Extended TBuiltInIdealGas::FitEntropy(Extended t) const {
  switch (Gas->form) {
    case F::Theta: return ToObjectBasis(IntegralOverX(Gas->terms, t / 100));
    case F::Kelvin: return ToObjectBasis(IntegralOverX(Gas->terms, t));
    case F::Hyperbolic: {
      const auto& k = Gas->cpCoef;
      return RGas * (k[0] * std::log(t) + SinhTermEntropy(k[1], k[2], t) + CoshTermEntropy(k[3], k[4], t) +
                     SinhTermEntropy(k[5], k[6], t));
    }
  }
  return 0;
}

Extended TBuiltInIdealGas::HyperbolicCp(Extended t) const {
  const auto& k = Gas->cpCoef;
  const Extended x = k[2] / t, y = k[4] / t, z = k[6] / t;
  const Extended a = x / std::sinh(x), b = y / std::cosh(y), c = z / std::sinh(z);
  return RGas * (k[0] + k[1] * a * a + k[3] * b * b + k[5] * c * c);
}

Extended TBuiltInIdealGas::IdealEnthalpy(Extended t) {
  WarnRange(t, Gas->enthalpyRange);
  return FitEnthalpy(t) + HOffset;
}

Extended TBuiltInIdealGas::IdealEntropy0(Extended t) {
  WarnRange(t, Gas->entropyRange);
  return FitEntropy(t) + SOffset;
}

Extended TBuiltInIdealGas::SpecHeat(const TPropertyInputs& in) {
  if (Gas->form != F::Hyperbolic) return TIdealGasSubstance::SpecHeat(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  if (InputCount != 1 || InputKinds[0] != pkTemperature) {
    RaiseError(kErrTemperatureOnly, "ideal gas SpecHeat");
    ErrorHelpContext = 139;
    return kPropertyFailValue;
  }
  if (Quiet) return 1;
  Extended t = in[0];
  ConvertToSI(qkTemperature, t);
  if (t < 0) {
    RaiseError(kErrNegativeTemperature);
    return 1;
  }
  WarnRange(t, Gas->enthalpyRange);
  return SpecificHeatResult(HyperbolicCp(t));
}

}  // namespace ombrel

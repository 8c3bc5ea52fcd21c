// The ideal gases' specific heats, transport properties, Prandtl number, speed
// of sound, expansion coefficient, fugacity and remaining constants.
// Members of TIdealGasSubstance (properties/idealgas/IdealGasSubstance.h).
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/PropertyUnits.h"
#include "properties/idealgas/IdealGasSubstance.h"

namespace ombrel {

namespace {

constexpr Extended kUniversalGasConstant = 8.31434L;  // kJ/kmol-K, as the gases' constants

// Help topics of the derived slots' error 136.
constexpr int32_t kHelpSpecHeat = 139;
constexpr int32_t kHelpCv = 365;
constexpr int32_t kHelpViscosity = 144;
constexpr int32_t kHelpConductivity = 130;
constexpr int32_t kHelpPrandtl = 326;
constexpr int32_t kHelpSoundSpeed = 367;

// The fixed viscosity correlation of form 4 (carbon dioxide's zero-density
// viscosity of Fenghour, Wakeham and Vesovic, J. Phys. Chem. Ref. Data 27, 31
// (1998)); it gives micropascal seconds.
Extended FixedFormViscosity(Extended t) {
  constexpr Extended a[] = {0.235156L, -0.491266L, 0.05211155L, 0.05347906L, -0.01537102L};
  const Extended l = std::log(t / 251.196L);
  const Extended g = a[0] + l * (a[1] + l * (a[2] + l * (a[3] + l * a[4])));
  return 1.00697L * std::sqrt(t) / std::exp(g) * 1E-6L;
}

Extended Polynomial(const Extended* c, size_t n, Extended x) {
  Extended sum = 0;
  for (size_t i = n; i-- > 0;) sum = sum * x + c[i];
  return sum;
}

}  // namespace

bool TIdealGasSubstance::TemperatureOnly(const char* name, int32_t help) const {
  if (InputCount == 1 && InputKinds[0] == pkTemperature) return true;
  RaiseError(kErrTemperatureOnly, name);
  ErrorHelpContext = help;
  return false;
}

Extended TIdealGasSubstance::TemperatureInKelvin(const TPropertyInputs& in) const {
  Extended t = in[0];
  ConvertToSI(qkTemperature, t);
  return t;
}

Extended TIdealGasSubstance::SpecHeat(const TPropertyInputs& in) {
  if (ErrorNumber > 0 || !TemperatureOnly("ideal gas SpecHeat", kHelpSpecHeat) || Quiet) return 1;
  const Extended t = TemperatureInKelvin(in);
  if (t < 0) {
    RaiseError(kErrNegativeTemperature);
    return 1;
  }
  const Extended cp = (IdealEnthalpy(t + 0.1L) - IdealEnthalpy(t - 0.1L)) / 0.2L;
  return SpecificHeatResult(cp);
}

Extended TIdealGasSubstance::Cv(const TPropertyInputs& in) {
  if (ErrorNumber > 0 || !TemperatureOnly("Cv (ideal gas)", kHelpCv) || Quiet) return kPropertyFailValue;
  const Extended cp = SpecHeat(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  Extended r = MolarUnits(UnitSettings) ? kUniversalGasConstant : kUniversalGasConstant / GasMolarMass;
  return cp - SpecificHeatResult(r);
}

Extended TIdealGasSubstance::TransportFit(bool viscosity, Extended t) {
  const TIdealGasDataRec* data = GasData.get();
  const char* name = viscosity ? "Viscosity" : "Conductivity";
  if (!data) {
    RaiseError(kErrDataNotAvailable, name);
    return 1;
  }
  const Extended formValue = viscosity ? data->ViscosityForm : data->ConductivityForm;
  // A user gas's file gives the form as a number of any size.
  const int32_t form = formValue >= 0 && formValue <= static_cast<int32_t>(tfRootPolynomial) && formValue == std::trunc(formValue)
                           ? static_cast<int32_t>(formValue)
                           : -1;
  const Extended* a = viscosity ? data->ViscosityCoef.data() : data->ConductivityCoef.data();
  const size_t n = viscosity ? data->ViscosityCoef.size() : data->ConductivityCoef.size();
  Extended value = 1;
  switch (form) {
    case tfPolynomial: value = Polynomial(a, n, t); break;
    case tfPowerLaw: value = a[0] * RealPower(t, a[1]) / (1 + a[2] / t + a[3] / (t * t)); break;
    case tfReducedPowers: {
      const Extended tr = t / data->TCrit, root = std::sqrt(tr);
      value = viscosity ? a[0] / (tr * root) + a[1] / tr + a[2] / root + a[3] + a[4] * root + a[5] * tr
                        : a[0] / tr + a[1] / root + a[2] + a[3] * root + a[4] * tr + a[5] * tr * root + a[6] * tr * tr;
      break;
    }
    case tfInversePowers:
      if (!viscosity) goto unavailable;
      value = 1E-6L * std::sqrt(t) / (a[0] + a[1] / t + a[2] / (t * t) + a[3] / (t * t * t) + a[4] / (t * t * t * t));
      break;
    case tfFixedViscosity:
      if (!viscosity) goto unavailable;
      value = FixedFormViscosity(t);
      break;
    case tfRootPolynomial: {
      if (!viscosity) goto unavailable;
      const Extended x = SafeSqrt(t);
      if (ErrorNumber > 0) return 1;
      value = Polynomial(a, 6, x);
      break;
    }
    default:
    unavailable:
      // A user gas's file may name a form the property has no fit of.
      RaiseError(kErrDataNotAvailable, name);
      return 1;
  }
  const Extended low = viscosity ? data->ViscosityTLow : data->ConductivityTLow;
  const Extended high = viscosity ? data->ViscosityTHigh : data->ConductivityTHigh;
  if ((t < low || t > high) && !Quiet) {
    ErrorHelpContext = HelpContext;
    WarnTemperatureRange(viscosity ? " for Viscosity of " : " for Conductivity of ", t, low, high);
  }
  return value;
}

void TIdealGasSubstance::WarnTemperatureRange(const char* phrase, Extended t, Extended low, Extended high) const {
  if (Quiet || !Preferences.DisplayWarnings) return;
  const TNumberFormat format{fkAutomatic, 3};
  // The message slots are borrowed for the text and given back.
  const auto saved = MessageParams;
  SetMessageParam(1, FormatValue(format, low) + " < T [K] < " + FormatValue(format, high));
  SetMessageParam(2, FormatValue(format, t) + " K");
  SetMessageParam(3, phrase + (GasData ? GasData->Formula : std::string()));
  const std::string text = GetMessageText(kMsgTemperatureRange);
  MessageParams = saved;
  WarnOutOfRange(text);
}

Extended TIdealGasSubstance::Viscosity(const TPropertyInputs& in) {
  if (ErrorNumber > 0 || !TemperatureOnly("ideal gas viscosity", kHelpViscosity) || Quiet) return 1;
  Extended mu = TransportFit(true, TemperatureInKelvin(in));
  if (ErrorNumber > 0) return 1;
  ConvertFromSI(qkViscosity, mu);
  return mu;
}

Extended TIdealGasSubstance::Conductivity(const TPropertyInputs& in) {
  if (ErrorNumber > 0 || !TemperatureOnly("ideal gas Conductivity", kHelpConductivity) || Quiet) return 1;
  Extended k = TransportFit(false, TemperatureInKelvin(in));
  if (ErrorNumber > 0) return 1;
  ConvertFromSI(qkConductivity, k);
  return k;
}

Extended TIdealGasSubstance::Prandtl(const TPropertyInputs& in) {
  if (ErrorNumber > 0 || !TemperatureOnly("ideal gas Prandtl", kHelpPrandtl) || Quiet) return kPropertyFailValue;
  const Extended mu = Viscosity(in);
  Extended k = Conductivity(in);
  Extended cp = SpecHeat(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  // cp in kJ and k in W: the same energy unit for both.
  if (EnergyValuesInKJ()) k /= 1000;
  if (MolarUnits(UnitSettings)) cp /= GasMolarMass;
  return mu * cp / k;
}

Extended TIdealGasSubstance::SoundSpeed(const TPropertyInputs& in) {
  if (ErrorNumber > 0 || !TemperatureOnly("ideal gas SoundSpeed", kHelpSoundSpeed) || Quiet)
    return kPropertyFailValue;
  const Extended t = TemperatureInKelvin(in);
  const Extended cp = SpecHeat(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  Extended r = MolarUnits(UnitSettings) ? kUniversalGasConstant : kUniversalGasConstant / GasMolarMass;
  ConvertFromSI(qkEntropy, r);
  // cp / (cp - R) is the ratio of the specific heats in any units.
  Extended c = SafeSqrt(cp * (1000 * kUniversalGasConstant / GasMolarMass) * t / (cp - r));
  if (ErrorNumber > 0) return kPropertyFailValue;
  ConvertFromSI(qkVelocity, c);
  return c;
}

Extended TIdealGasSubstance::SurfaceTension(const TPropertyInputs&) {
  if (ErrorNumber > 0) return kPropertyFailValue;
  RaiseError(kErrNotForIdealGas, "Surface tension");
  ErrorHelpContext = HelpContext;
  return kPropertyFailValue;
}

Extended TIdealGasSubstance::VolExpCoef(const TPropertyInputs& in) {
  if (ErrorNumber > 0 || Quiet) return kPropertyFailValue;
  const Extended t = InputCount == 1 && InputKinds[0] == pkTemperature ? in[0] : Temperature(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  if (!ConvertPropertyUnits || AbsoluteTemperatures(UnitSettings)) return 1 / t;
  return EnglishUnits(UnitSettings) ? 1 / (t + 459.67L) : 1 / (t + 273.15L);
}

Extended TIdealGasSubstance::Fugacity(const TPropertyInputs& in) {
  if (ErrorNumber > 0 || Quiet) return kPropertyFailValue;
  if (InputCount >= 1 && InputKinds[0] == pkPressure) return in[0];
  if (InputCount >= 2 && InputKinds[1] == pkPressure) return in[1];
  return Pressure(in);
}

Extended TIdealGasSubstance::AcentricFactor() {
  if (!GasData || GasData->Acentric < 0) {
    RaiseError(kErrPropertiesNotAvailable, "Critical");
    return kPropertyFailValue;
  }
  return GasData->Acentric;
}

Extended TIdealGasSubstance::T_triple() {
  if (!GasData || GasData->TCrit < 0.001L) {
    RaiseError(kErrPropertiesNotAvailable, "Triple point");
    return kPropertyFailValue;
  }
  return ConstantInUserUnits(qkTemperature, GasData->TTriple);
}

}  // namespace ombrel

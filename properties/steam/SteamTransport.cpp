// Viscosity and thermal conductivity of water on the IAPS Formulation 1985 for
// ordinary water substance (dilute-gas term times a residual term, without the
// critical enhancement of conductivity), in the English units the
// coefficients were stored in; ice has its own conductivity line and no
// viscosity. Surface tension: the IAPWS 1976 equation of temperature alone.
// Members of TSteamSubstance (properties/steam/SteamSubstance.h).
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/steam/SteamCore.h"
#include "properties/steam/SteamMessages.h"
#include "properties/steam/SteamState.h"
#include "properties/steam/SteamSubstance.h"
#include "properties/steam/WaterTransportTables.h"

namespace ombrel {

namespace {

constexpr int32_t kHelpViscosity = 144;
// 317.763 kg/m3 in lbm/ft3.
constexpr Extended kReducingDensity = 19.83687916697879991L;

// exp(rho_bar sum b(i,j) (1/T_bar - 1)^i (rho_bar - 1)^j), the powers as plain products.
template <size_t I, size_t J>
Extended ResidualFactor(const Extended (&b)[I][J], Extended tBar, Extended rhoBar) {
  const Extended a = 1 / tBar - 1, c = rhoBar - 1;
  Extended sum = 0, ai = 1;
  for (size_t i = 0; i < I; ++i) {
    Extended cj = 1;
    for (size_t j = 0; j < J; ++j) {
      sum += b[i][j] * ai * cj;
      cj *= c;
    }
    ai *= a;
  }
  return std::exp(rhoBar * sum);
}

// The cached T in F and v in ft3/lbm per unit mass; T_bar of both transport properties.
void CachedEnglishState(Extended& tF, Extended& vEnglish, Extended& tBar) {
  tF = SteamStateCache[pkTemperature];
  ConvertToEnglish(-qkTemperature, tF, kWaterMolarMass);
  vEnglish = SteamStateCache[pkVolume];
  ConvertToEnglish(qkVolume, vEnglish, kWaterMolarMass);
  tBar = ((tF - 32) / 1.8L + 273.15L) / 647.27L;
}

}  // namespace

bool TSteamSubstance::SinglePhaseTransportState(const TPropertyInputs& in, const char* name, int32_t help) {
  if (Quiet) return false;
  OwnState(WholeStateKind(), in);
  if (ErrorNumber > 0) return false;
  const Extended x = SteamStateCache[pkQuality];
  if (x > 0.001L && x < 0.999L) {
    RaiseError(kErrSteamTwoPhase, name, FormatValue({fkAutomatic, 4}, x));
    if (help != 0) ErrorHelpContext = help;
    return false;
  }
  return true;
}

Extended TSteamSubstance::Viscosity(const TPropertyInputs& in) {
  if (!SinglePhaseTransportState(in, "Viscosity", kHelpViscosity)) return kPropertyFailValue;
  Extended tF, v, tBar;
  CachedEnglishState(tF, v, tBar);
  const Extended rhoBar = 1 / (v * kReducingDensity);
  const Extended mu0 = std::sqrt(tBar) / (1 + 0.978197L / tBar + 0.579829L / (tBar * tBar) - 0.202354L / (tBar * tBar * tBar));
  Extended mu = mu0 * ResidualFactor(kWaterViscosityB, tBar, rhoBar) * 0.13322721249L;  // lbm/ft-hr
  ConvertFromEnglish(-qkViscosity, mu, kWaterMolarMass);
  // Ice has no viscosity; the liquid's formula still gives a number.
  if (SteamStateCache[pkEnthalpy] < 0) RaiseError(kErrDataNotForConditions, "Viscosity");
  return mu;
}

Extended TSteamSubstance::Conductivity(const TPropertyInputs& in) {
  if (!SinglePhaseTransportState(in, "Conductivity", 0)) return kPropertyFailValue;
  Extended tF, v, tBar;
  CachedEnglishState(tF, v, tBar);
  Extended lambda;  // Btu/hr-ft-R
  if (SteamStateCache[pkEnthalpy] >= 0) {
    // The formulation reduces both properties by 317.763 kg/m3; the stored
    // 20.0994 lbm/ft3 was that value times 101.325/100 and put the liquid's
    // conductivity 2 % low.
    const Extended rhoBar = 1 / (v * kReducingDensity);
    const Extended lambda0 =
        std::sqrt(tBar) / (1 + 6.978267L / tBar + 2.599096L / (tBar * tBar) - 0.998254L / (tBar * tBar * tBar));
    lambda = lambda0 * ResidualFactor(kWaterConductivityB, tBar, rhoBar) * 0.285717155L;
  } else {
    // Ice: 2.09 W/m-K at 0 C, falling by 0.17 % per K.
    const Extended tC = (tF - 32) / 1.8L;
    lambda = (1 - 0.0017L * tC) * 2.09L * 0.57779L;
  }
  ConvertFromEnglish(-qkConductivity, lambda, kWaterMolarMass);
  return lambda;
}

Extended TSteamSubstance::Prandtl(const TPropertyInputs& in) {
  SetMessageParam(1, "Prandtl");
  if (InputCount != 2) {
    RaiseError(kErrTwoInputsNeeded);
    return kPropertyFailValue;
  }
  const Extended mu = Viscosity(in);
  if (ErrorNumber > 0) {
    if (ErrorNumber == kErrSteamTwoPhase || ErrorNumber == kErrDataNotForConditions)
      SetMessageParam(1, "Prandtl number");
    return kPropertyFailValue;
  }
  Extended cp = SpecHeat(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  Extended k = Conductivity(in);
  if (ErrorNumber > 0) return kPropertyFailValue;
  if (!EnglishUnits(UnitSettings) && KilojouleUnits(UnitSettings)) k /= 1000;
  if (MolarUnits(UnitSettings)) cp /= kWaterMolarMass;
  return mu * cp / k;
}

Extended TSteamSubstance::SurfaceTension(const TPropertyInputs& in) {
  if (InputCount != 1 || InputKinds[0] != pkTemperature) {
    RaiseError(kErrTemperatureOnly, "SurfaceTension");
    return kPropertyFailValue;
  }
  Extended t = in[0];
  ConvertToSI(qkTemperature, t);
  if (t < 273.15L || t > 647.1L) {
    RaiseError(kMsgTemperatureRange, "273.15 K < T < 647.09 K", FormatValue({fkAutomatic, 3}, t) + " K", "");
    return kPropertyFailValue;
  }
  const Extended tau = (0.999686L - t / 647.27L) / 0.999686L;
  Extended sigma = 0.2358L * RealPower(tau, 1.256L) * (1 - 0.625L * tau);
  ConvertFromSI(qkSurfaceTension, sigma);
  return sigma;
}

}  // namespace ombrel

// The correlations of moist air: the saturation pressure of water over liquid
// (Wagner and Pruss, IAPWS 1992) and over ice (steam's Hyland-Wexler
// sublimation line), the enthalpy and entropy of the
// vapour with its virial corrections (Hyland and Wexler), dry air by Air's fit.
// Declared in properties/moistair/MoistAir.h.
#include <cmath>

#include "core/ErrorState.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyUnits.h"
#include "properties/moistair/MoistAir.h"
#include "properties/steam/SteamCore.h"
#include "properties/steam/SteamMessages.h"

namespace ombrel {

TMoistAirStateRec MoistAirState;

namespace {

Extended ToKelvin(Extended t) {
  ConvertToSI(qkTemperature, t);
  return t;
}

bool Molar() { return MolarUnits(UnitSettings); }

// B'(T) and C(T) of the vapour's virial expansion, per Pa.
Extended VirialBPrime(Extended t) { return 2.552597394E-6L * std::exp(1734.29L / t) / (t * t); }
Extended VirialC(Extended t) { return 1.04E-15L - 3.35297E-18L * std::exp(3645.09L / t); }

}  // namespace

Extended MoistAirSaturationPressure(Extended t) {
  if (t >= 273.15L) {
    constexpr Extended a[] = {-7.85951783L, 1.84408259L, -11.7866497L, 22.6807411L, -15.9618719L, 1.80122502L};
    const Extended tr = std::min(t / 647.096L, 0.9999L);
    const Extended tau = 1 - tr;
    const Extended sum = a[0] * tau + a[1] * std::pow(tau, 1.5L) + a[2] * std::pow(tau, 3.0L) +
                         a[3] * std::pow(tau, 3.5L) + a[4] * std::pow(tau, 4.0L) + a[5] * std::pow(tau, 7.5L);
    return 22064 * std::exp(sum / tr);
  }
  return IceSaturationPressureKPa(t);
}

Extended MoistAirSaturationTemperature(Extended t0, Extended p) {
  Extended t1 = t0, t2 = t0 - 2;
  Extended f1 = MoistAirSaturationPressure(t1) - p;
  int32_t evaluations = 1;
  for (;;) {
    const Extended f2 = MoistAirSaturationPressure(t2) - p;
    ++evaluations;
    if (std::fabs(f2) < 1E-7L || ErrorNumber > 0) return t2;
    if (evaluations >= 26) break;
    const Extended t3 = t2 - f2 * (t2 - t1) / (f2 - f1);
    t1 = t2;
    f1 = f2;
    t2 = t3;
  }
  // At the switch between ice and liquid the two branches meet only nearly.
  if (std::fabs(t2 - t1) < 1E-4L && std::fabs(t1 - 273.15L) < 1) return (t1 + t2) / 2;
  RaiseError(kErrNotConvergedProperty);
  return t2;
}

Extended DryAirEnthalpy(Extended t) {
  const Extended tK = ToKelvin(t);
  if (tK < 0) {
    RaiseError(kErrNotConvergedProperty);
    return 0;
  }
  if (EnglishUnits(UnitSettings) && ConvertPropertyUnits) {
    // English units count dry air's enthalpy from 0 F.
    return (AirEnthalpyPerKg(tK) - AirEnthalpyPerKg(255.37222222222222222L)) * 0.42992L;
  }
  const Extended h = AirEnthalpyPerKg(tK) - AirEnthalpyPerKg(273.15L);
  return EnergyValuesInJ() ? h * 1000 : h;
}

Extended CondensedWaterEnthalpy(Extended t) {
  const Extended tK = ToKelvin(t);
  Extended h = tK <= 273.15L ? (tK - 273.15L) * 2.069L - 333.38L : (tK - 273.15L) * 4.186897L;
  if (Molar()) h *= kWaterMolarMass;
  ConvertFromSI(qkEnthalpy, h);
  return h;
}

Extended VapourEnthalpy(Extended t, Extended& ps) {
  if (ErrorNumber > 0) return 1;
  const Extended tK = ToKelvin(t);
  ps = MoistAirSaturationPressure(tK);
  const Extended p = 1000 * ps;
  Extended hg = 1997.98L + tK * (1.8035706L + tK * (3.6400463E-4L + tK * (-1.4677622E-6L +
                                                                             tK * (2.8726608E-9L - 1.7508262E-12L * tK)))) -
                0.46152L * tK * tK * VirialBPrime(tK) * p + 0.5L * VirialC(tK) * p * p;
  if (Molar()) hg *= kWaterMolarMass;
  ConvertFromSI(qkEnthalpy, hg);
  ConvertFromSI(qkPressure, ps);
  return hg;
}

Extended VapourEntropy(Extended pv, Extended t) {
  const Extended tK = ToKelvin(t);
  ConvertToSI(qkPressure, pv);
  const Extended p = 1000 * pv;
  const Extended b = 7E-9L - 1.47184E-9L * std::exp(1734.29L / tK);
  const Extended c = VirialC(tK);
  Extended sg = 1.7920705L * SafeLn(tK) + 1.92703L +
                tK * (1.0959485E-3L + tK * (-3.892708E-6L + tK * (8.2520238E-9L + tK * (-8.0622878E-12L +
                                                                                       3.0897984E-15L * tK)))) -
                0.46152L * SafeLn(p) - 0.46152L * p * (b + tK * VirialBPrime(tK)) - 0.23076L * p * p * (c + tK * c);
  if (Molar()) sg *= kWaterMolarMass;
  ConvertFromSI(qkEntropy, sg);
  return sg;
}

Extended SaturationHumRat(Extended p, Extended t) {
  Extended ps = 0;
  VapourEnthalpy(t, ps);
  return kWaterToAirMolarRatio * ps / (p - ps);
}

Extended HumRatFromWetBulb(Extended p, Extended tb, Extended t) {
  Extended psb = 0, ps = 0;
  Extended hgb = VapourEnthalpy(tb, psb);
  const Extended wsb = kWaterToAirMolarRatio * psb / (p - psb);
  Extended hf = CondensedWaterEnthalpy(tb);
  Extended hg = VapourEnthalpy(t, ps);
  // The water's enthalpies are per kmol of water on a molar basis; the
  // balance is per kg of dry air.
  if (Molar()) {
    hgb /= kWaterMolarMass;
    hf /= kWaterMolarMass;
    hg /= kWaterMolarMass;
  }
  return (DryAirEnthalpy(tb) - DryAirEnthalpy(t) + wsb * (hgb - hf)) / (hg - hf);
}

Extended TemperatureFromSaturation(Extended w, Extended r, Extended p) {
  if (r == 0) {
    // A dry state has no saturation temperature.
    RaiseError(kErrPsychrometricInputs, "psychrometric");
    return 0;
  }
  Extended ps = w * p / (r * (w + kWaterToAirMolarRatio));
  ConvertToSI(qkPressure, ps);
  Extended t = MoistAirSaturationTemperature(300, ps);
  if (ErrorNumber > 0) return 0;
  ConvertFromSI(qkTemperature, t);
  return t;
}

}  // namespace ombrel

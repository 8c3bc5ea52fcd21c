/*
 * Provides the property slots of water and ice on top of SteamState. A state slot makes one solve
 * and reads its entry of SteamStateCache; the derivative slots solve again at neighbouring points
 * through StateAt and divide differences, while TSavedSteamCache brings the base state back.
 * CalcCv depends on that: it takes its base state from the cache, so Cv and SoundSpeed run
 * SpecHeat first. Fugacity and the saturation slots leave the cache on their last solve. A failed
 * slot still returns a number, so ErrorNumber decides whether a result counts.
 */
#include "properties/steam/SteamSubstance.h"

#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/UnitSettings.h"
#include "properties/PropertyGuards.h"
#include "properties/steam/SteamCore.h"
#include "properties/steam/SteamMessages.h"
#include "properties/steam/SteamState.h"

namespace ombrel {

namespace {

constexpr int32_t kIceFluidIndex = 77;
constexpr int32_t kHelpSpecHeat = 139;

// The cache saved by a derivative slot and put back on every way out.
class TSavedSteamCache {
 public:
  TSavedSteamCache() : saved_(SteamStateCache) {}
  ~TSavedSteamCache() { SteamStateCache = saved_; }
  TSavedSteamCache(const TSavedSteamCache&) = delete;
  TSavedSteamCache& operator=(const TSavedSteamCache&) = delete;

 private:
  TSteamStateCache saved_;
};

Extended InUserUnits(int32_t kind, Extended si) {
  TUnitsFlag flag(1);
  ConvertFromSI(kind, si);
  return si;
}

bool IsTwoPhase(Extended x) { return x > 0.001L && x < 0.999L; }

void RefuseTwoPhase(const char* name, Extended x, int32_t help) {
  RaiseError(kErrSteamTwoPhase, name, FormatValue({fkAutomatic, 4}, x));
  if (help != 0) ErrorHelpContext = help;
}

}  // namespace

std::unique_ptr<TSubstance> TSteamSubstance::Init(int32_t index) {
  auto steam = std::make_unique<TSteamSubstance>();
  steam->IceFlag = index == kIceFluidIndex ? 1 : 0;
  EnsureSteamConstants();
  return steam;
}

void TSteamSubstance::TakeFieldsOf(const TSubstance& other) {
  TSubstance::TakeFieldsOf(other);
  if (const auto* steam = dynamic_cast<const TSteamSubstance*>(&other)) IceFlag = steam->IceFlag;
}

Extended TSteamSubstance::isIdealGas() { return 0; }
Extended TSteamSubstance::MolarMass() { return kWaterMolarMass; }
Extended TSteamSubstance::T_crit() { return InUserUnits(qkTemperature, 647.134L); }
Extended TSteamSubstance::P_crit() { return InUserUnits(qkPressure, 22064); }
Extended TSteamSubstance::v_crit() {
  Extended v = 0.0031059L;
  ConvertFromSI(qkVolume, v);
  return v;
}
Extended TSteamSubstance::Dipole() { return 1.8L; }
Extended TSteamSubstance::T_triple() { return InUserUnits(qkTemperature, 273.16L); }

// State slots.

Extended TSteamSubstance::OwnState(int32_t wanted, const TPropertyInputs& in) {
  // After a failed solve the entry reads 999; after refused inputs or a quiet call it holds
  // whatever was there before. Callers must look at ErrorNumber.
  SteamState(Quiet, IceFlag, InputCount, wanted, InputKinds[0], InputKinds[1], in[0], in[1]);
  return SteamStateCache[static_cast<size_t>(wanted)];
}

// SteamState refuses a wanted kind that is also an input. Any accepted kind fills the entire
// cache, so this asks for u, or for h when u is among the inputs.
int32_t TSteamSubstance::WholeStateKind() const {
  return InputKinds[0] == pkIntEnergy || InputKinds[1] == pkIntEnergy ? pkEnthalpy : pkIntEnergy;
}

// Overwrites the cache, so a caller needs a TSavedSteamCache in scope and must read the quality
// before the next call.
Extended TSteamSubstance::StateAt(int32_t wanted, int32_t kind1, Extended value1, int32_t kind2, Extended value2) {
  SteamState(Quiet, IceFlag, 2, wanted, kind1, kind2, value1, value2);
  return SteamStateCache[static_cast<size_t>(wanted)];
}

Extended TSteamSubstance::Temperature(const TPropertyInputs& in) { return OwnState(pkTemperature, in); }
Extended TSteamSubstance::Pressure(const TPropertyInputs& in) { return OwnState(pkPressure, in); }
Extended TSteamSubstance::Enthalpy(const TPropertyInputs& in) { return OwnState(pkEnthalpy, in); }
Extended TSteamSubstance::IntEnergy(const TPropertyInputs& in) { return OwnState(pkIntEnergy, in); }
Extended TSteamSubstance::Entropy(const TPropertyInputs& in) { return OwnState(pkEntropy, in); }
Extended TSteamSubstance::Volume(const TPropertyInputs& in) { return OwnState(pkVolume, in); }
Extended TSteamSubstance::Quality(const TPropertyInputs& in) { return OwnState(pkQuality, in); }

// Derivative slots. Each inner call that fails ends the slot with its error:
// a difference of failed states is no value.

Extended TSteamSubstance::SpecHeat(const TPropertyInputs& in) {
  constexpr Extended kFail = -99;
  for (size_t i = 1; i <= kSteamCacheValid; ++i) SteamStateCache[i] = -999;
  const bool enthalpyGiven = InputKinds[0] == pkEnthalpy || InputKinds[1] == pkEnthalpy;
  OwnState(enthalpyGiven ? pkIntEnergy : pkEnthalpy, in);
  if (ErrorNumber > 0) return kFail;
  const Extended x = SteamStateCache[pkQuality];
  if (IsTwoPhase(x)) {
    RefuseTwoPhase("SpecHeat", x, kHelpSpecHeat);
    return kFail;
  }
  // Taken after OwnState so that the base state, not the -999 entries, is what CalcCv and
  // SoundSpeed find afterwards.
  TSavedSteamCache saved;
  const Extended t = SteamStateCache[pkTemperature];
  // Moves off the saturation line, where T and P alone do not fix the phase: liquid goes up,
  // vapour down. At 100 kPa that gives 100.01 for liquid and 99.9 for vapour.
  const Extended p = SteamStateCache[pkPressure] * (x <= 0.01L ? 1.0001L : 0.999L);
  if (Quiet || ErrorNumber > 0) return kFail;
  Extended tK = t;
  {
    TUnitsFlag flag(1);
    ConvertToSI(qkTemperature, tK);
  }
  Extended t1 = t;
  // Keeps the first two samples on one side of the melting point. At 0 C water is sampled at
  // 0.0015 and 0.0005, ice at -0.001 and -0.002.
  if (std::fabs(tK - 273.15L) < 0.001L) t1 = IceFlag ? t - 0.001L : t + 0.0015L;
  auto phase = [](Extended q) { return q < 0.001L ? -100 : q; };
  const Extended h1 = StateAt(pkEnthalpy, pkTemperature, t1, pkPressure, p);
  const Extended x1 = phase(SteamStateCache[pkQuality]);
  if (ErrorNumber > 0) return kFail;
  const Extended h2 = StateAt(pkEnthalpy, pkTemperature, t1 - 0.001L, pkPressure, p);
  const Extended x2 = phase(SteamStateCache[pkQuality]);
  if (ErrorNumber > 0) return kFail;
  // Ice and liquid carry the same marker -100, so a jump in h above 100 also counts as a phase
  // change; the slope is then taken upwards from t1 instead.
  const bool samePhase = x1 == x2 && std::fabs(h2 - h1) <= 100;
  if (samePhase) return (h1 - h2) / 0.001L;
  const Extended h3 = StateAt(pkEnthalpy, pkTemperature, t1 + 0.001L, pkPressure, p);
  if (ErrorNumber > 0) return kFail;
  return (h3 - h1) / 0.001L;
}

// Differences u over 0.1 degree, normally at constant v. The argument is unused: the base state
// must already be in the cache, as SpecHeat leaves it.
Extended TSteamSubstance::CalcCv(const TPropertyInputs&) {
  constexpr Extended kFail = 999;
  TSavedSteamCache saved;
  const Extended t0 = SteamStateCache[pkTemperature];
  if (Quiet || ErrorNumber > 0) return kFail;
  const Extended uc = SteamStateCache[pkIntEnergy];
  const Extended xc = SteamStateCache[pkQuality] < 1e-6L ? -100 : SteamStateCache[pkQuality];
  const Extended vc = SteamStateCache[pkVolume];
  const bool byQuality = std::fabs(xc) < 0.001L;
  const int32_t kind2 = byQuality ? pkQuality : pkVolume;
  const Extended value2 = byQuality ? 0 : vc;
  const Extended uLo = StateAt(pkIntEnergy, pkTemperature, t0 - 0.1L, kind2, value2);
  const Extended xLo = SteamStateCache[pkQuality] < 0.001L ? -100 : SteamStateCache[pkQuality];
  if (ErrorNumber > 0) return kFail;
  // Cooling saturated vapour at constant volume makes it condense: x falls below 1, the phases
  // differ and the step goes up in temperature instead.
  if (xLo == xc) return (uc - uLo) / 0.1L;
  const Extended uHi = StateAt(pkIntEnergy, pkTemperature, t0 + 0.1L, kind2, value2);
  if (ErrorNumber > 0) return kFail;
  return (uHi - uc) / 0.1L;
}

Extended TSteamSubstance::Cv(const TPropertyInputs& in) {
  // Run for its effects: it solves the state into the cache and refuses two-phase mixtures. Its
  // message names SpecHeat, hence the new first parameter below.
  SpecHeat(in);
  if (ErrorNumber > 0) {
    if (ErrorNumber == kErrSteamTwoPhase) SetMessageParam(1, "Cv");
    return kPropertyFailValue;
  }
  const Extended cv = CalcCv(in);
  return ErrorNumber > 0 ? kPropertyFailValue : cv;
}

namespace {

// The pressure step of the speed of sound, in the user's pressure unit.
Extended SoundPressureStep(Extended p) {
  const TUnitSettingsRec& s = UnitSettings;
  Extended dp = 0.1L;
  if (EnglishUnits(s)) {
    if (PressureChoice(s) == 1) dp = 0.001L;
  } else if (PressureChoice(s) == 1) {
    dp = 0.001L;
  } else if (PressureChoice(s) == 2) {
    dp = 100;
  } else if (PressureChoice(s) == 3) {
    dp = 0.0001L;
  }
  // Keeps p - dp / 2 positive at low pressure: p = 0.5 with dp = 0.1 exceeds the ratio and takes
  // 0.005.
  if (dp / p > 0.1L) dp = 0.01L * p;
  return dp;
}

}  // namespace

// Evaluates c^2 = -v^2 (dp/dv) cp/cv, with dp/dv at constant T from further solves around the
// state's pressure.
Extended TSteamSubstance::SoundSpeed(const TPropertyInputs& in) {
  constexpr Extended kFail = -99;
  const Extended cp = SpecHeat(in);
  const Extended t = SteamStateCache[pkTemperature];
  const Extended v = SteamStateCache[pkVolume];
  const Extended p = SteamStateCache[pkPressure];
  if (ErrorNumber > 0) {
    if (ErrorNumber == kErrSteamTwoPhase) SetMessageParam(1, "SoundSpeed");
    return kFail;
  }
  const Extended cv = CalcCv(in);
  if (ErrorNumber > 0) return kFail;
  Extended dpdv = 0;
  if (!Quiet) {
    TSavedSteamCache saved;
    const Extended dp = SoundPressureStep(p);
    auto phase = [](Extended q) { return q < 1e-6L ? -100 : q; };
    const Extended vUp = StateAt(pkVolume, pkTemperature, t, pkPressure, p + dp / 2);
    const Extended xUp = phase(SteamStateCache[pkQuality]);
    if (ErrorNumber > 0) return kFail;
    const Extended vDn = StateAt(pkVolume, pkTemperature, t, pkPressure, p - dp / 2);
    const Extended xDn = phase(SteamStateCache[pkQuality]);
    if (ErrorNumber > 0) return kFail;
    Extended difference;
    if (xUp == xDn) {
      difference = vDn - vUp;
      dpdv = -dp / difference;
    } else {
      // The two samples straddle a phase change, so the slope comes from p + dp / 2 and p + dp,
      // half a step apart on the high side.
      const Extended vFar = StateAt(pkVolume, pkTemperature, t, pkPressure, p + dp);
      if (ErrorNumber > 0) return kFail;
      difference = vFar - vUp;
      dpdv = (dp / 2) / difference;
    }
    if (std::fabs(difference) < 1e-12L) dpdv = -p / v;
  }
  const TUnitSettingsRec& s = UnitSettings;
  Extended c;
  if (EnglishUnits(s)) {
    const Extended f = PressureChoice(s) == 1 ? 14.697L * 144 * 32.17L : 144 * 32.17L;
    c = SafeSqrt(-v * v * dpdv * cp / cv * f);
    TUnitsFlag flag(1);
    ConvertToSI(qkVelocity, c);
  } else {
    // 1000 turns kPa m3/kg, which is kJ/kg, into m2/s2. The corrections below sit outside the
    // root, so a factor of 10 there is 100 in pressure.
    c = SafeSqrt(-v * v * dpdv * cp / cv * 1000);
    if (PressureChoice(s) == 1) c *= 10;
    else if (PressureChoice(s) == 2) c /= std::sqrt(1000.0L);
    else if (PressureChoice(s) == 3) c *= std::sqrt(1000.0L);
  }
  // On a molar basis v^2 dp/dv exceeds its per-mass value by one factor of the molar mass; cp/cv
  // is unaffected.
  if (MolarUnits(s)) c /= std::sqrt(kWaterMolarMass);
  ConvertFromSI(qkVelocity, c);
  return ErrorNumber > 0 ? kFail : c;
}

Extended TSteamSubstance::VolExpCoef(const TPropertyInputs& in) {
  constexpr Extended kFail = 999;
  OwnState(WholeStateKind(), in);
  TSavedSteamCache saved;
  if (ErrorNumber > 0) return kFail;
  const Extended x = SteamStateCache[pkQuality];
  if (IsTwoPhase(x)) {
    RefuseTwoPhase("VolExpCoef", x, 0);
    return kFail;
  }
  const Extended t = SteamStateCache[pkTemperature];
  Extended p = SteamStateCache[pkPressure];
  // Steps saturated states into the single phase: a pressure of 100 becomes 101 for liquid and 99
  // for vapour. The phase markers 100 and -100 leave p alone.
  if (x >= 0 && x <= 0.001L) p *= 1.01L;
  else if (x >= 0.99L && x <= 1) p *= 0.99L;
  if (Quiet || ErrorNumber > 0) return kFail;
  const Extended rho1 = 1 / StateAt(pkVolume, pkTemperature, t, pkPressure, p);
  const Extended x1 = SteamStateCache[pkQuality];
  if (ErrorNumber > 0) return kFail;
  const Extended rho2 = 1 / StateAt(pkVolume, pkTemperature, t - 0.001L, pkPressure, p);
  const Extended x2 = SteamStateCache[pkQuality];
  if (ErrorNumber > 0) return kFail;
  // Density normally falls on heating, so the minus gives a positive coefficient: 1000 at t -
  // 0.001 and 999.9998 at t give about 0.0002.
  if (x1 == x2) return -(rho1 - rho2) / (0.001L * rho1);
  const Extended rho3 = 1 / StateAt(pkVolume, pkTemperature, t + 0.001L, pkPressure, p);
  if (ErrorNumber > 0) return kFail;
  return (rho1 - rho3) / (0.001L * rho1);
}

Extended TSteamSubstance::Fugacity(const TPropertyInputs& in) {
  constexpr Extended kFail = 999;
  const int32_t wanted = WholeStateKind();
  SteamState(0, IceFlag, InputCount, wanted, InputKinds[0], InputKinds[1], in[0], in[1]);
  if (ErrorNumber > 0) return kFail;
  if (Quiet) return 1;
  const Extended t0 = SteamStateCache[pkTemperature];
  const Extended h0 = SteamStateCache[pkEnthalpy];
  const Extended s0 = SteamStateCache[pkEntropy];
  // At 0.001 kPa steam is practically an ideal gas, whose fugacity equals its pressure; this is
  // the reference point.
  const Extended pLow = InUserUnits(qkPressure, 0.001L);
  SteamState(0, IceFlag, 2, wanted, pkTemperature, pkPressure, t0, pLow);
  if (ErrorNumber > 0) return kFail;
  const Extended hLow = SteamStateCache[pkEnthalpy];
  const Extended sLow = SteamStateCache[pkEntropy];
  // R must have the units and basis of s, so it is converted like an entropy and divided by the
  // molar mass on a mass basis.
  Extended r = 8.3144L;
  ConvertFromSI(qkEntropy, r);
  if (!MolarUnits(UnitSettings)) r /= kWaterMolarMass;
  // The temperature on the absolute scale of the unit system: K, or R.
  Extended tAbs = t0;
  {
    TUnitsFlag flag(1);
    ConvertToSI(qkTemperature, tAbs);
  }
  if (EnglishUnits(UnitSettings)) tAbs *= 1.8L;
  // The exponent is (g0 - gLow) / (R T) with g = h - T s, the isothermal change of Gibbs energy.
  return pLow * std::exp((h0 - hLow) / (r * tAbs) - (s0 - sLow) / r);
}

// T_sat and P_sat: the saturation state at quality 0.5 of their one input.
Extended TSteamSubstance::SaturationOf(const TPropertyInputs& in, int32_t given, int32_t wanted) {
  if (InputCount != 1 || InputKinds[0] != given) {
    RaiseError(kErrSteamOneInputOnly, wanted == pkTemperature ? "T_sat" : "P_sat",
               wanted == pkTemperature ? "pressure" : "temperature");
    return kPropertyFailValue;
  }
  // The saturation T and P of pure water do not depend on quality, so 0.5 merely completes the
  // pair.
  SteamState(Quiet, IceFlag, 2, wanted, given, pkQuality, in[0], 0.5L);
  return SteamStateCache[static_cast<size_t>(wanted)];
}

Extended TSteamSubstance::T_sat(const TPropertyInputs& in) { return SaturationOf(in, pkPressure, pkTemperature); }

Extended TSteamSubstance::P_sat(const TPropertyInputs& in) { return SaturationOf(in, pkTemperature, pkPressure); }

}  // namespace ombrel

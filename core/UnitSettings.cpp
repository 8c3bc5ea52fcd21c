/*
 * Converts property values between the user's units and two fixed systems, SI and per-mass
 * English, names the user's units, and stores the settings as bytes. ConvertToSI and ConvertFromSI
 * do nothing while ConvertPropertyUnits is 0. ConvertToEnglish and ConvertFromEnglish ignore that
 * switch, take a molar mass, and for some kinds read a meaning from the sign of the kind. All four
 * change the value in place and read the shared UnitSettings, so the settings must be right before
 * the call.
 */
#include "core/UnitSettings.h"

#include <cstdlib>
#include <cstring>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"

namespace ombrel {

TUnitSettingsRec UnitSettings;
TUnitSettingsRec DefaultUnitSettings;
uint8_t ConvertPropertyUnits = 0;
void (*UnitSettingsStoredHook)() = nullptr;

namespace {

// Each converter keeps its own factors: the English routines were written with
// 14.697 psia per atm and 0.5778 for conductivity, the SI converters with 0.57782.
constexpr Extended kAbsoluteZeroF = 459.67L;
constexpr Extended kCelsiusOffset = 273.15L;
// The number of kPa in one psia, so psia is multiplied by it to give kPa: 14.7 psia is about
// 101.35 kPa.
constexpr Extended kPsiaPerKPa = 6.894758L;

bool English(const TUnitSettingsRec& s) { return EnglishUnits(s); }
bool Molar(const TUnitSettingsRec& s) { return MolarUnits(s); }
bool Joules(const TUnitSettingsRec& s) { return !KilojouleUnits(s); }
bool Relative(const TUnitSettingsRec& s) { return !AbsoluteTemperatures(s); }
bool Absolute(const TUnitSettingsRec& s) { return AbsoluteTemperatures(s); }

// Used by the SI converters and UnitLabel; the English converters switch on qkTemperature instead.
bool IsTemperatureKind(int64_t kind) { return kind == 1 || kind == 11 || kind == 12; }

// Widened before the absolute value is taken, because the lowest int32 has no positive counterpart
// in 32 bits.
int64_t Magnitude(int32_t kind) { return std::llabs(static_cast<int64_t>(kind)); }

// Specific energy, entropy and volume between the user's units and the per-mass
// English units: per mole divided by the molar mass, SI values scaled and, for
// J, divided by 1000; coming back, the inverse steps.
void ScaleSpecificProperty(int64_t kind, Extended& v, Extended molarMass, bool toEnglish) {
  const TUnitSettingsRec& s = UnitSettings;
  Extended factor = kind == qkEntropy ? 0.238846L : kind == qkVolume ? 16.01846L : 0.42992L;
  // Volume holds no energy unit, so the J setting must not scale it.
  bool perEnergyUnit = kind != qkVolume && Joules(s);
  // The molar step stands before the English return because both systems can be per mole. For
  // 1,800,000 J/kmol and molar mass 18, the steps give 100,000, then 42,992, then 42.992 Btu/lb_m.
  // The molar mass must not be zero when a molar value goes to English.
  if (Molar(s)) v = toEnglish ? v / molarMass : v * molarMass;
  if (English(s)) return;
  v = toEnglish ? v * factor : v / factor;
  if (perEnergyUnit) v = toEnglish ? v / 1000 : v * 1000;
}

}  // namespace

void InstallUnitSettingsResetHook() {
  // The defaults are copied when the reset runs, not when the hook is installed, so later changes
  // to DefaultUnitSettings count.
  SetResetHook(TResetHook::UnitSettings, [] { UnitSettings = DefaultUnitSettings; });
}

void SetAngleUnit(TUnitSettingsRec& settings, uint8_t angleRadians) {
  settings.AngleRadians = angleRadians;
  // Flag and factor are set together so that they agree; a flag other than 1 gets the degrees
  // factor.
  settings.AngleFactor = angleRadians == 1 ? 1.0L : kDegreesAngleFactor;
}

void ApplyDefaultsAngleFactor(TUnitSettingsRec& settings) {
  // Derives the factor from the flag already in the record, for settings whose flag was set
  // without SetAngleUnit.
  settings.AngleFactor = RadianAngles(settings) ? 1.0L : kDegreesAngleFactor;
}

// The byte layout is shared with UnitSettingsFromBytes: six one-byte settings, the angle factor
// from byte 6, the reserved bytes from 16. Moving a field here alone would make stored settings
// read back wrongly.
void UnitSettingsToBytes(const TUnitSettingsRec& s, uint8_t out[kUnitSettingsSize]) {
  out[0] = s.UnitSystem;
  out[1] = s.MolarBasis;
  out[2] = s.AbsoluteTemperature;
  out[3] = s.PressureUnit;
  out[4] = s.AngleRadians;
  out[5] = s.EnergyKJ;
  ExtendedToBytes(s.AngleFactor, out + 6);
  std::memcpy(out + 16, s.Reserved, sizeof s.Reserved);
}

void UnitSettingsFromBytes(TUnitSettingsRec& s, const uint8_t* bytes, size_t count) {
  uint8_t all[kUnitSettingsSize];
  // Starting from the current settings lets a short image replace only its leading fields: with
  // count 6 the six flags change, while AngleFactor and Reserved keep their values.
  UnitSettingsToBytes(s, all);
  std::memcpy(all, bytes, count < kUnitSettingsSize ? count : kUnitSettingsSize);
  s.UnitSystem = all[0];
  s.MolarBasis = all[1];
  s.AbsoluteTemperature = all[2];
  s.PressureUnit = all[3];
  s.AngleRadians = all[4];
  s.EnergyKJ = all[5];
  s.AngleFactor = ExtendedOfBytes(all + 6);
  std::memcpy(s.Reserved, all + 16, sizeof s.Reserved);
}

void WriteUnitSettings(TBinaryWriter& writer, const TUnitSettingsRec& settings, size_t count) {
  uint8_t bytes[kUnitSettingsSize];
  UnitSettingsToBytes(settings, bytes);
  writer.WriteBytes(bytes, count < kUnitSettingsSize ? count : kUnitSettingsSize);
}

void ReadUnitSettings(TBinaryReader& reader, TUnitSettingsRec& settings, size_t count) {
  // The limit keeps the read inside the buffer; bytes beyond the record size stay unread in the
  // reader.
  if (count > kUnitSettingsSize) count = kUnitSettingsSize;
  uint8_t bytes[kUnitSettingsSize];
  // The settings change only after a successful read, so a failed one leaves them as they were.
  if (reader.ReadBytes(bytes, count)) UnitSettingsFromBytes(settings, bytes, count);
}

void ConvertToSI(int32_t kind, Extended& v) {
  if (ConvertPropertyUnits == 0) return;
  const TUnitSettingsRec& s = UnitSettings;
  bool eng = English(s);
  if (IsTemperatureKind(kind)) {
    if (eng) {
      // The result is in kelvin: 32 F gives 491.67 / 1.8 = 273.15. Values the user already has in
      // K pass unchanged.
      if (Relative(s)) v = (v + kAbsoluteZeroF) / 1.8L;
      else if (Absolute(s)) v = v / 1.8L;
    } else if (Relative(s)) {
      v = v + kCelsiusOffset;
    }
    return;
  }
  switch (kind) {
    case qkPressure:
      if (eng) {
        // The result is in kPa. In SI settings, choice 0 is kPa already and needs no case below.
        v = PressureChoice(s) == 1 ? v * 101.325L : v * kPsiaPerKPa;
      } else if (PressureChoice(s) == 1) {
        v = v * 100;
      } else if (PressureChoice(s) == 2) {
        v = v / 1000;
      } else if (PressureChoice(s) == 3) {
        v = v * 1000;
      }
      break;
    case qkEnthalpy:
    case qkInternalEnergy:
      // The molar setting plays no part here, because Btu/lbmol to kJ/kmol has the same factor as
      // Btu/lb_m to kJ/kg.
      if (eng) v = v * 2.326L;
      else if (Joules(s)) v = v / 1000;
      break;
    case qkEntropy:
      if (eng) v = v * 4.18689L;
      else if (Joules(s)) v = v / 1000;
      break;
    case qkVolume:
      if (eng) v = v * 0.06242797L;
      break;
    case qkDensity:
      // Density is the reciprocal of volume, so the same factor divides here and multiplies there.
      if (eng) v = v / 0.06242797L;
      break;
    case qkSurfaceTension:
      if (eng) v = v / 0.06852176L;
      break;
    case qkVelocity:
      if (eng) v = v * 0.3048L;
      break;
    // Specific heat, viscosity and conductivity have no case here and keep their value, although
    // ConvertFromSI converts them.
    default:
      break;
  }
}

void ConvertFromSI(int32_t kind, Extended& v) {
  if (ConvertPropertyUnits == 0) return;
  const TUnitSettingsRec& s = UnitSettings;
  bool eng = English(s);
  if (IsTemperatureKind(kind)) {
    if (eng) {
      // Scaling comes before the offset, the reverse of ConvertToSI: 373.15 K gives 671.67 -
      // 459.67 = 212 F.
      if (Relative(s)) v = v * 1.8L - kAbsoluteZeroF;
      else if (Absolute(s)) v = v * 1.8L;
    } else if (Relative(s)) {
      v = v - kCelsiusOffset;
    }
    return;
  }
  switch (kind) {
    case qkPressure:
      if (eng) {
        v = PressureChoice(s) == 1 ? v / 101.325L : v / kPsiaPerKPa;
      } else if (PressureChoice(s) == 2) {
        v = v * 1000;
      } else if (PressureChoice(s) == 1) {
        v = v / 100;
      } else if (PressureChoice(s) == 3) {
        v = v / 1000;
      }
      break;
    case qkEnthalpy:
    case qkInternalEnergy:
      if (eng) v = v / 2.326L;
      else if (Joules(s)) v = v * 1000;
      break;
    case qkEntropy:
      if (eng) v = v / 4.18689L;
      else if (Joules(s)) v = v * 1000;
      break;
    case qkVolume:
      if (eng) v = v / 0.06242797L;
      break;
    case qkSpecificHeat:
      // A routine whose result is a specific heat applies the factor for J itself.
      if (eng) v = v / 4.18689L;
      break;
    case qkViscosity:
      if (eng) v = v * 2419.1L;
      break;
    case qkConductivity:
      if (eng) v = v * 0.57782L;
      break;
    case qkDensity:
      if (eng) v = v * 0.06242797L;
      break;
    case qkSurfaceTension:
      if (eng) v = v * 0.06852176L;
      break;
    case qkVelocity:
      if (eng) v = v / 0.3048L;
      break;
    default:
      break;
  }
}

void ConvertToEnglish(int32_t kind, Extended& v, Extended molarMass) {
  const TUnitSettingsRec& s = UnitSettings;
  bool eng = English(s);
  switch (Magnitude(kind)) {
    case qkTemperature:
      // A positive kind asks for an absolute temperature in R, a negative one for F. With Celsius
      // settings, 25 becomes 536.67 for the first and 77 for the second.
      if (kind > 0) {
        if (!eng && Relative(s)) v = v * 1.8L + 32 + kAbsoluteZeroF;
        else if (!eng && Absolute(s)) v = v * 1.8L;
        else if (eng && Relative(s)) v = v + kAbsoluteZeroF;
        if (v < 0) RaiseError(kErrNegativeTemperature);
      } else {
        Extended a = eng ? 1.0L : 1.8L;
        // The offset turns each user scale into F: 300 K gives 540 - 459.67 = 80.33. Only Celsius
        // needs the 32.
        Extended b = Absolute(s) ? -kAbsoluteZeroF : (eng ? 0.0L : 32.0L);
        v = v * a + b;
        // This is absolute zero on the F scale, the same limit as 0 in the R branch. The converted
        // value stays in v when the error is raised.
        if (v < -kAbsoluteZeroF) RaiseError(kErrNegativeTemperature);
      }
      break;
    case qkPressure:
      if (!eng) {
        // The result is in psia, reached through kPa: 1 bar gives 100 / 6.894758, about 14.504.
        switch (PressureChoice(s)) {
          case 0: v = v / kPsiaPerKPa; break;
          case 1: v = v * 100 / kPsiaPerKPa; break;
          case 2: v = v / 1000 / kPsiaPerKPa; break;
          case 3: v = v * 1000 / kPsiaPerKPa; break;
          default: break;
        }
      } else if (PressureChoice(s) == 1) {
        v = v * 14.697L;
      }
      // Tested after the conversion, which keeps the sign, so one test serves all pressure units.
      if (v < 0) RaiseError(kErrNegativePressure);
      break;
    case qkEnthalpy:
    case qkInternalEnergy:
    case qkEntropy:
    case qkVolume:
      ScaleSpecificProperty(Magnitude(kind), v, molarMass, true);
      break;
    case qkVelocity:
      if (!eng) v = v / 0.3048L;
      break;
    default:
      break;
  }
}

void ConvertFromEnglish(int32_t kind, Extended& v, Extended molarMass) {
  const TUnitSettingsRec& s = UnitSettings;
  bool eng = English(s);
  switch (Magnitude(kind)) {
    case qkTemperature:
      // The sign has the same meaning as in ConvertToEnglish, now for the incoming value: R for a
      // positive kind, F for a negative one. No range is checked on the way back.
      if (kind > 0) {
        if (!eng && Absolute(s)) v = v / 1.8L;
        else if (!eng && Relative(s)) v = v / 1.8L - kCelsiusOffset;
        else if (eng && Relative(s)) v = v - kAbsoluteZeroF;
      } else if (!eng) {
        v = (v - 32) / 1.8L;
        if (Absolute(s)) v = v + kCelsiusOffset;
      } else if (Absolute(s)) {
        v = v + kAbsoluteZeroF;
      }
      break;
    case qkPressure:
      if (!eng) {
        switch (PressureChoice(s)) {
          case 0: v = v * kPsiaPerKPa; break;
          case 1: v = v * kPsiaPerKPa / 100; break;
          case 2: v = v * kPsiaPerKPa * 1000; break;
          case 3: v = v * kPsiaPerKPa / 1000; break;
          default: break;
        }
      } else if (PressureChoice(s) == 1) {
        v = v / 14.697L;
      }
      break;
    case qkEnthalpy:
    case qkInternalEnergy:
    case qkEntropy:
    case qkVolume:
      ScaleSpecificProperty(Magnitude(kind), v, molarMass, false);
      break;
    case qkViscosity:
      // The sign tells the system of the incoming value: positive means kg/m-s, negative means
      // lb_m/ft-hr. It is scaled only when the user's system is the other one. Conductivity
      // follows the same rule.
      if (kind > 0 && eng) v = v * 2419.1L;
      if (kind < 0 && !eng) v = v / 2419.1L;
      break;
    case qkConductivity:
      if (kind > 0 && eng) v = v * 0.5778L;
      if (kind < 0 && !eng) v = v / 0.5778L;
      break;
    case qkVelocity:
      if (!eng) v = v * 0.3048L;
      break;
    default:
      break;
  }
}

void UnitLabel(int32_t kind, std::string& text) {
  const TUnitSettingsRec& s = UnitSettings;
  bool eng = English(s);
  bool molar = Molar(s);
  const char* energy = Joules(s) ? "J" : "kJ";
  // Cleared first so that a kind without a label returns empty text, not what the caller's string
  // held before.
  text.clear();
  if (IsTemperatureKind(kind)) {
    if (Relative(s)) text = eng ? "F" : "C";
    else if (Absolute(s)) text = eng ? "R" : "K";
    return;
  }
  switch (kind) {
    case qkPressure:
      if (eng) {
        text = PressureChoice(s) == 0 ? "psia" : "atm";
      } else {
        static const char* const kSIPressure[] = {"kPa", "bar", "Pa", "MPa"};
        // The order must match the pressure cases of the converters: 0 kPa, 1 bar, 2 Pa, 3 MPa.
        // The choice is used directly as the index, so it must lie in 0 to 3.
        text = kSIPressure[PressureChoice(s)];
      }
      break;
    case qkEnthalpy:
    case qkInternalEnergy:
      if (eng) text = molar ? "Btu/lbmol" : "Btu/lb_m";
      else text = std::string(energy) + (molar ? "/kmol" : "/kg");
      break;
    case qkEntropy:
      if (eng) text = molar ? "Btu/lbmol-R" : "Btu/lb_m-R";
      else text = std::string(energy) + (molar ? "/kmol-K" : "/kg-K");
      break;
    case qkVolume:
      if (eng) text = molar ? "ft^3/lbmol" : "ft^3/lb_m";
      else text = molar ? "m^3/kmol" : "m^3/kg";
      break;
    case qkViscosity: text = eng ? "lb_m/ft-hr" : "kg/m-s"; break;
    case qkConductivity: text = eng ? "Btu/hr-ft-R" : "W/m-K"; break;
    case qkDensity:
      if (eng) text = molar ? "lbmol/ft^3" : "lb_m/ft^3";
      else text = molar ? "kmol/m^3" : "kg/m^3";
      break;
    case qkSurfaceTension: text = eng ? "lb_f/ft" : "N/m"; break;
    case qkMolarMass: text = eng ? "lb_m/lbmol" : "kg/kmol"; break;
    case qkVelocity: text = eng ? "ft/s" : "m/s"; break;
    default: break;
  }
}

std::string UnitLabel(int32_t kind) {
  std::string text;
  UnitLabel(kind, text);
  return text;
}

}  // namespace ombrel

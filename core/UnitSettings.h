// The user's unit choices for the open model and the conversion of property
// values between those units and the fixed units in which the property
// routines compute (SI for most, English for the older routines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace ombrel {

class TBinaryReader;
class TBinaryWriter;

// Degrees to radians: pi/180 in full, the one factor that every setting, file
// and conversion uses, so that a saved model reads back as it was written.
inline constexpr Extended kDegreesAngleFactor = 0.017453292519943295769236907684886127L;

// 32 bytes as stored: six bytes, the angle factor (extended at byte 6) and 16
// reserved bytes that files carry unchanged.
struct TUnitSettingsRec {
  uint8_t UnitSystem = 0;           // 0 SI, 1 English
  uint8_t MolarBasis = 0;           // 0 mass, 1 molar
  uint8_t AbsoluteTemperature = 0;  // 0 C or F, 1 K or R
  uint8_t PressureUnit = 0;         // SI 0 kPa, 1 bar, 2 Pa, 3 MPa; English 0 psia, 1 atm
  uint8_t AngleRadians = 0;         // 0 degrees, 1 radians
  uint8_t EnergyKJ = 0;             // SI only: 0 J, 1 kJ
  Extended AngleFactor = kDegreesAngleFactor;  // angle unit to radians
  uint8_t Reserved[16] = {};
};

constexpr size_t kUnitSettingsSize = 32;

// What each byte means, told here once and asked only here. The readers keep
// every byte among its listed values (CheckStoredSettings); another value
// means the first choice, the same to every routine that asks.
inline bool EnglishUnits(const TUnitSettingsRec& s) { return s.UnitSystem == 1; }
inline bool MolarUnits(const TUnitSettingsRec& s) { return s.MolarBasis == 1; }
inline bool AbsoluteTemperatures(const TUnitSettingsRec& s) { return s.AbsoluteTemperature == 1; }
inline bool RadianAngles(const TUnitSettingsRec& s) { return s.AngleRadians == 1; }
// J or kJ in SI; English energy is always Btu.
inline bool KilojouleUnits(const TUnitSettingsRec& s) { return s.EnergyKJ == 1; }
// The pressure unit: SI 0 kPa, 1 bar, 2 Pa, 3 MPa; English 0 psia, 1 atm.
inline uint8_t PressureChoice(const TUnitSettingsRec& s) {
  if (EnglishUnits(s)) return s.PressureUnit == 1 ? 1 : 0;
  return s.PressureUnit <= 3 ? s.PressureUnit : 0;
}

// The working settings of the open model and the stored default.
extern TUnitSettingsRec UnitSettings;
extern TUnitSettingsRec DefaultUnitSettings;
// 1 while a property function called from an equation takes and gives values
// in the user's units; ConvertToSI and ConvertFromSI do nothing while it is 0.
extern uint8_t ConvertPropertyUnits;
// Run by each command that stores new unit settings (the unit-system command,
// the UNITS macro line); what remembers values in the old units forgets them.
extern void (*UnitSettingsStoredHook)();
inline void UnitSettingsStored() {
  if (UnitSettingsStoredHook) UnitSettingsStoredHook();
}

// Fills the model reset's slot of the unit settings: each reset gives the open
// model the default settings.
void InstallUnitSettingsResetHook();

// Sets the angle unit and, with it, the angle factor (pi/180 or 1).
void SetAngleUnit(TUnitSettingsRec& settings, uint8_t angleRadians);
// The angle factor as the defaults reader sets it: 1 for radians, else pi/180.
void ApplyDefaultsAngleFactor(TUnitSettingsRec& settings);

// The stored bytes of the record, and the record from its first `count` bytes
// (the defaults file keeps a 15-byte copy; the bytes not given stay as they are).
void UnitSettingsToBytes(const TUnitSettingsRec& settings, uint8_t out[kUnitSettingsSize]);
void UnitSettingsFromBytes(TUnitSettingsRec& settings, const uint8_t* bytes,
                           size_t count = kUnitSettingsSize);
void WriteUnitSettings(TBinaryWriter& writer, const TUnitSettingsRec& settings,
                       size_t count = kUnitSettingsSize);
void ReadUnitSettings(TBinaryReader& reader, TUnitSettingsRec& settings,
                      size_t count = kUnitSettingsSize);

// Quantity kinds of property values.
enum TQuantityKind : int32_t {
  qkTemperature = 1,
  qkPressure = 2,
  qkEnthalpy = 3,
  qkInternalEnergy = 4,
  qkEntropy = 5,
  qkVolume = 6,
  qkQuality = 7,
  qkSpecificHeat = 8,
  qkViscosity = 9,
  qkConductivity = 10,
  qkWetBulb = 11,
  qkDewPoint = 12,
  qkHumidityRatio = 13,
  qkRelativeHumidity = 14,
  qkDensity = 15,
  qkSurfaceTension = 16,
  qkMolarMass = 17,
  qkVelocity = 18,
};

// A property input from the user's units into the internal SI unit.
void ConvertToSI(int32_t kind, Extended& value);
// A property result from the internal SI unit into the user's units.
void ConvertFromSI(int32_t kind, Extended& value);
// A property input into the internal English unit; a negative temperature kind
// asks for F instead of R. Sets error 143 or 144 below absolute zero.
void ConvertToEnglish(int32_t kind, Extended& value, Extended molarMass);
// A result of an English-unit routine into the user's units and basis; the sign
// of kinds 9 and 10 tells whether the value is in SI (+) or English (-) units.
void ConvertFromEnglish(int32_t kind, Extended& value, Extended molarMass);
// The unit text of a kind in the current settings; empty where none is defined.
void UnitLabel(int32_t kind, std::string& text);
std::string UnitLabel(int32_t kind);

}  // namespace ombrel

// Unit settings and the conversion of property values by quantity kind.
#include <gtest/gtest.h>

#include <cmath>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/UnitSettings.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

class UnitSettingsTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    saved_ = UnitSettings;
    savedFlag_ = ConvertPropertyUnits;
    UnitSettings = TUnitSettingsRec{};
    ConvertPropertyUnits = 1;
  }
  void TearDown() override {
    UnitSettings = saved_;
    ConvertPropertyUnits = savedFlag_;
    EngineTest::TearDown();
  }
  // system 0 SI / 1 English, basis, absolute temperature, pressure unit, kJ.
  static void Use(uint8_t system, uint8_t molar, uint8_t absolute, uint8_t pressure, uint8_t kJ) {
    UnitSettings.UnitSystem = system;
    UnitSettings.MolarBasis = molar;
    UnitSettings.AbsoluteTemperature = absolute;
    UnitSettings.PressureUnit = pressure;
    UnitSettings.EnergyKJ = kJ;
  }
  template <class F>
  static Extended Apply(F convert, int32_t kind, Extended v) {
    convert(kind, v);
    return v;
  }
  static Extended ToSI(int32_t kind, Extended v) { return Apply(ConvertToSI, kind, v); }
  static Extended FromSI(int32_t kind, Extended v) { return Apply(ConvertFromSI, kind, v); }
  static Extended ToEnglish(int32_t kind, Extended v, Extended m = 1) {
    ConvertToEnglish(kind, v, m);
    return v;
  }
  static Extended FromEnglish(int32_t kind, Extended v, Extended m = 1) {
    ConvertFromEnglish(kind, v, m);
    return v;
  }

 private:
  TUnitSettingsRec saved_;
  uint8_t savedFlag_ = 0;
};

constexpr double kTight = 1e-12;

TEST_F(UnitSettingsTest, RecordIsStoredAsThirtyTwoBytes) {
  TUnitSettingsRec s;
  Use(1, 1, 1, 1, 1);
  s = UnitSettings;
  SetAngleUnit(s, 1);
  s.Reserved[0] = 0xAA;
  s.Reserved[15] = 0x55;
  uint8_t bytes[kUnitSettingsSize];
  UnitSettingsToBytes(s, bytes);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(ExtendedOfBytes(bytes + 6), 1.0L);
  EXPECT_EQ(bytes[16], 0xAA);
  EXPECT_EQ(bytes[31], 0x55);

  TBinaryWriter w;
  WriteUnitSettings(w, s);
  ASSERT_EQ(w.Size(), 32u);
  TBinaryReader r;
  r.Assign(w.Bytes());
  TUnitSettingsRec back;
  ReadUnitSettings(r, back);
  TBinaryWriter again;
  WriteUnitSettings(again, back);
  EXPECT_EQ(again.Bytes(), w.Bytes());

  // The defaults file's first copy holds 15 bytes; the rest stays as it was.
  TUnitSettingsRec partial;
  partial.Reserved[0] = 7;
  UnitSettingsFromBytes(partial, bytes, 15);
  EXPECT_EQ(partial.UnitSystem, 1);
  EXPECT_EQ(partial.Reserved[0], 7);
}

// Degrees to radians: one factor, pi/180 in full, from the angle unit and from
// the defaults reader alike.
TEST_F(UnitSettingsTest, OneDegreeFactor) {
  TUnitSettingsRec s;
  SetAngleUnit(s, 0);
  EXPECT_EQ(s.AngleFactor, kDegreesAngleFactor);
  EXPECT_EQ(s.AngleFactor, 3.14159265358979323846264338327950288L / 180);
  SetAngleUnit(s, 1);
  EXPECT_EQ(s.AngleFactor, 1.0L);
  s.AngleRadians = 0;
  ApplyDefaultsAngleFactor(s);
  EXPECT_EQ(s.AngleFactor, kDegreesAngleFactor);
  s.AngleRadians = 1;
  ApplyDefaultsAngleFactor(s);
  EXPECT_EQ(s.AngleFactor, 1.0L);
  EXPECT_EQ(TUnitSettingsRec{}.AngleFactor, kDegreesAngleFactor);
}

TEST_F(UnitSettingsTest, ConvertersDoNothingWhileTheFlagIsOff) {
  Use(1, 0, 0, 1, 0);
  ConvertPropertyUnits = 0;
  EXPECT_EQ(ToSI(1, 25), 25);
  EXPECT_EQ(FromSI(2, 25), 25);
  // The English converters do not look at it.
  EXPECT_NEAR(static_cast<double>(ToEnglish(2, 1)), 14.697, kTight);
}

struct TConversionCase {
  uint8_t system, molar, absolute, pressure, kJ;
  int32_t kind;
  Extended in, out;
};

// Inputs in the user's units to the internal SI units (hand calculations).
TEST_F(UnitSettingsTest, ToSIByKind) {
  const TConversionCase cases[] = {
      {1, 0, 0, 0, 0, 1, 32, 273.15L},         {1, 0, 1, 0, 0, 1, 491.67L, 273.15L},
      {0, 0, 0, 0, 0, 11, 25, 298.15L},        {0, 0, 1, 0, 0, 12, 300, 300},
      {1, 0, 0, 1, 0, 2, 1, 101.325L},         {1, 0, 0, 0, 0, 2, 1, 6.894758L},
      {0, 0, 0, 1, 0, 2, 1, 100},              {0, 0, 0, 2, 0, 2, 1000, 1},
      {0, 0, 0, 3, 0, 2, 1, 1000},             {0, 0, 0, 4, 0, 2, 7, 7},
      {1, 0, 0, 0, 0, 3, 1, 2.326L},           {0, 0, 0, 0, 0, 4, 2500, 2.5L},
      {0, 0, 0, 0, 1, 3, 2.5L, 2.5L},          {1, 0, 0, 0, 0, 5, 1, 4.18689L},
      {0, 0, 0, 0, 0, 5, 1000, 1},             {1, 0, 0, 0, 0, 6, 1, 0.06242797L},
      {1, 0, 0, 0, 0, 15, 1, 1 / 0.06242797L}, {1, 0, 0, 0, 0, 16, 1, 1 / 0.06852176L},
      {1, 0, 0, 0, 0, 18, 1, 0.3048L},         {1, 0, 0, 0, 0, 7, 0.5L, 0.5L},
      {1, 0, 0, 0, 0, 8, 3, 3},                {1, 0, 0, 0, 0, 9, 3, 3},
      {1, 0, 0, 0, 0, 19, 3, 3},               {1, 0, 0, 0, 0, 0, 3, 3},
      {2, 0, 0, 0, 0, 1, 25, 298.15L},  // any other system is SI
  };
  for (const TConversionCase& c : cases) {
    Use(c.system, c.molar, c.absolute, c.pressure, c.kJ);
    EXPECT_NEAR(static_cast<double>(ToSI(c.kind, c.in)), static_cast<double>(c.out),
                kTight * (1 + std::fabs(static_cast<double>(c.out))))
        << "kind " << c.kind << " system " << int(c.system);
  }
}

// Results from the internal SI units to the user's units.
TEST_F(UnitSettingsTest, FromSIByKind) {
  const TConversionCase cases[] = {
      {1, 0, 0, 0, 0, 1, 273.15L, 32},        {1, 0, 1, 0, 0, 1, 100, 180},
      {0, 0, 0, 0, 0, 1, 273.15L, 0},         {0, 0, 1, 0, 0, 1, 300, 300},
      {1, 0, 0, 1, 0, 2, 101.325L, 1},        {1, 0, 0, 0, 0, 2, 6.894758L, 1},
      {0, 0, 0, 2, 0, 2, 1, 1000},            {0, 0, 0, 1, 0, 2, 100, 1},
      {0, 0, 0, 3, 0, 2, 1000, 1},            {0, 0, 0, 0, 0, 3, 2.5L, 2500},
      {0, 0, 0, 0, 1, 3, 2.5L, 2.5L},         {1, 0, 0, 0, 0, 3, 2.326L, 1},
      {0, 0, 0, 0, 0, 5, 1, 1000},            {1, 0, 0, 0, 0, 5, 4.18689L, 1},
      {1, 0, 0, 0, 0, 6, 0.06242797L, 1},     {1, 0, 0, 0, 0, 8, 4.18689L, 1},
      {0, 0, 0, 0, 0, 8, 2, 2},  // no factor 1000 for J here
      {1, 0, 0, 0, 0, 9, 1, 2419.1L},         {1, 0, 0, 0, 0, 10, 1, 0.57782L},
      {1, 0, 0, 0, 0, 15, 1, 0.06242797L},    {1, 0, 0, 0, 0, 16, 1, 0.06852176L},
      {1, 0, 0, 0, 0, 18, 0.3048L, 1},        {1, 0, 0, 0, 0, 17, 18, 18},
  };
  for (const TConversionCase& c : cases) {
    Use(c.system, c.molar, c.absolute, c.pressure, c.kJ);
    EXPECT_NEAR(static_cast<double>(FromSI(c.kind, c.in)), static_cast<double>(c.out),
                kTight * (1 + std::fabs(static_cast<double>(c.out))))
        << "kind " << c.kind << " system " << int(c.system);
  }
}

TEST_F(UnitSettingsTest, ToEnglishByKind) {
  const Extended M = 18;
  const TConversionCase cases[] = {
      {0, 0, 0, 0, 0, 1, 0, 491.67L},          {0, 0, 1, 0, 0, 1, 100, 180},
      {1, 0, 0, 0, 0, 1, 32, 491.67L},         {1, 0, 1, 0, 0, 1, 500, 500},
      {0, 0, 0, 0, 0, -1, 100, 212},           {0, 0, 1, 0, 0, -1, 0, -459.67L},
      {1, 0, 1, 0, 0, -1, 459.67L, 0},         {1, 0, 0, 0, 0, -1, 70, 70},
      {0, 0, 0, 0, 0, 2, 101.325L, 101.325L / 6.894758L},
      {0, 0, 0, 1, 0, 2, 1, 100 / 6.894758L},  {0, 0, 0, 2, 0, 2, 1000, 1 / 6.894758L},
      {0, 0, 0, 3, 0, 2, 1, 1000 / 6.894758L}, {1, 0, 0, 1, 0, 2, 1, 14.697L},
      {1, 0, 0, 0, 0, 2, 5, 5},                {0, 0, 0, 0, 1, 3, 1, 0.42992L},
      {0, 0, 0, 0, 0, 4, 1000, 0.42992L},      {0, 1, 0, 0, 1, 3, 18, 0.42992L},
      {1, 1, 0, 0, 0, 3, 18, 1},               {0, 0, 0, 0, 1, 5, 1, 0.238846L},
      {0, 1, 0, 0, 0, 5, 18000, 0.238846L},    {0, 0, 0, 0, 0, 6, 1, 16.01846L},
      {1, 1, 0, 0, 0, 6, 18, 1},               {0, 0, 0, 0, 0, 18, 0.3048L, 1},
      {0, 0, 0, 0, 0, 9, 5, 5},                {0, 0, 0, 0, 0, 7, 0.5L, 0.5L},
  };
  for (const TConversionCase& c : cases) {
    Use(c.system, c.molar, c.absolute, c.pressure, c.kJ);
    ClearError();
    EXPECT_NEAR(static_cast<double>(ToEnglish(c.kind, c.in, M)), static_cast<double>(c.out),
                kTight * (1 + std::fabs(static_cast<double>(c.out))))
        << "kind " << c.kind << " system " << int(c.system);
    EXPECT_EQ(ErrorNumber, 0) << "kind " << c.kind;
  }
}

TEST_F(UnitSettingsTest, ToEnglishRefusesValuesBelowAbsoluteZero) {
  Use(0, 0, 1, 0, 0);  // SI, K
  EXPECT_EQ(ToEnglish(-1, 0), -459.67L);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(ToEnglish(1, -1)), -1.8, kTight) << "stored before the error";
  EXPECT_EQ(ErrorNumber, 143);
  EXPECT_EQ(GetMessageText(143),
            "The absolute temperature supplied to this property function is negative.");
  ClearError();
  ToEnglish(-1, -0.1L);
  EXPECT_EQ(ErrorNumber, 143);
  ClearError();
  ToEnglish(2, -1);
  EXPECT_EQ(ErrorNumber, 144);
  EXPECT_EQ(GetMessageText(144),
            "The absolute pressure supplied to this property function is negative.");
}

TEST_F(UnitSettingsTest, FromEnglishByKind) {
  const Extended M = 18;
  const TConversionCase cases[] = {
      {0, 0, 1, 0, 0, 1, 180, 100},          {0, 0, 0, 0, 0, 1, 491.67L, 0},
      {1, 0, 0, 0, 0, 1, 491.67L, 32},       {1, 0, 1, 0, 0, 1, 500, 500},
      {0, 0, 0, 0, 0, -1, 212, 100},         {0, 0, 1, 0, 0, -1, 32, 273.15L},
      {1, 0, 1, 0, 0, -1, 0, 459.67L},       {1, 0, 0, 0, 0, -1, 70, 70},
      {0, 0, 0, 0, 0, 2, 1, 6.894758L},      {0, 0, 0, 1, 0, 2, 100, 6.894758L},
      {0, 0, 0, 2, 0, 2, 1, 6894.758L},      {0, 0, 0, 3, 0, 2, 1000, 6.894758L},
      {1, 0, 0, 1, 0, 2, 14.697L, 1},        {0, 0, 0, 0, 1, 3, 0.42992L, 1},
      {0, 0, 0, 0, 0, 3, 0.42992L, 1000},    {1, 1, 0, 0, 0, 4, 1, 18},
      {0, 0, 0, 0, 1, 5, 0.238846L, 1},      {0, 0, 0, 0, 0, 6, 16.01846L, 1},
      {0, 0, 0, 0, 0, -9, 2419.1L, 1},       {1, 0, 0, 0, 0, -9, 2419.1L, 2419.1L},
      {1, 0, 0, 0, 0, 9, 1, 2419.1L},        {0, 0, 0, 0, 0, 9, 1, 1},
      {1, 0, 0, 0, 0, 10, 1, 0.5778L},       {0, 0, 0, 0, 0, -10, 0.5778L, 1},
      {0, 0, 0, 0, 0, 10, 1, 1},             {0, 0, 0, 0, 0, 18, 1, 0.3048L},
      {1, 0, 0, 0, 0, 18, 1, 1},             {0, 0, 0, 0, 0, 8, 3, 3},
  };
  for (const TConversionCase& c : cases) {
    Use(c.system, c.molar, c.absolute, c.pressure, c.kJ);
    EXPECT_NEAR(static_cast<double>(FromEnglish(c.kind, c.in, M)), static_cast<double>(c.out),
                kTight * (1 + std::fabs(static_cast<double>(c.out))))
        << "kind " << c.kind << " system " << int(c.system);
  }
}

TEST_F(UnitSettingsTest, FromEnglishUndoesToEnglishForEveryPressureUnit) {
  for (uint8_t system : {0, 1}) {
    for (uint8_t unit = 0; unit < 4; ++unit) {
      Use(system, 0, 0, unit, 1);
      EXPECT_NEAR(static_cast<double>(FromEnglish(2, ToEnglish(2, 123.4L))), 123.4, 1e-12)
          << int(system) << " " << int(unit);
    }
  }
}

TEST_F(UnitSettingsTest, LabelsFollowTheSettings) {
  struct TCase {
    uint8_t system, molar, absolute, pressure, kJ;
    int32_t kind;
    const char* label;
  } cases[] = {
      {0, 0, 0, 0, 0, 1, "C"},           {0, 0, 1, 0, 0, 11, "K"},
      {1, 0, 0, 0, 0, 12, "F"},          {1, 0, 1, 0, 0, 1, "R"},
      {0, 0, 0, 0, 0, 2, "kPa"},         {0, 0, 0, 1, 0, 2, "bar"},
      {0, 0, 0, 2, 0, 2, "Pa"},          {0, 0, 0, 3, 0, 2, "MPa"},
      // A byte outside its values means the first choice, as the converters take it.
      {0, 0, 0, 4, 0, 2, "kPa"},         {1, 0, 0, 0, 0, 2, "psia"},
      {1, 0, 0, 5, 0, 2, "psia"},        {0, 0, 0, 0, 0, 3, "J/kg"},
      {0, 0, 0, 0, 1, 3, "kJ/kg"},       {0, 1, 0, 0, 1, 4, "kJ/kmol"},
      {1, 0, 0, 0, 0, 3, "Btu/lb_m"},    {1, 1, 0, 0, 0, 4, "Btu/lbmol"},
      {0, 0, 0, 0, 1, 5, "kJ/kg-K"},     {0, 1, 0, 0, 0, 5, "J/kmol-K"},
      {1, 0, 0, 0, 0, 5, "Btu/lb_m-R"},  {1, 1, 0, 0, 0, 5, "Btu/lbmol-R"},
      {0, 0, 0, 0, 0, 6, "m^3/kg"},      {0, 1, 0, 0, 0, 6, "m^3/kmol"},
      {1, 0, 0, 0, 0, 6, "ft^3/lb_m"},   {1, 1, 0, 0, 0, 6, "ft^3/lbmol"},
      {0, 0, 0, 0, 0, 7, ""},            {0, 0, 0, 0, 0, 8, ""},
      {0, 0, 0, 0, 0, 9, "kg/m-s"},      {1, 0, 0, 0, 0, 9, "lb_m/ft-hr"},
      {0, 0, 0, 0, 0, 10, "W/m-K"},      {1, 0, 0, 0, 0, 10, "Btu/hr-ft-R"},
      {0, 0, 0, 0, 0, 13, ""},           {0, 0, 0, 0, 0, 14, ""},
      {0, 0, 0, 0, 0, 15, "kg/m^3"},     {0, 1, 0, 0, 0, 15, "kmol/m^3"},
      {1, 0, 0, 0, 0, 15, "lb_m/ft^3"},  {1, 1, 0, 0, 0, 15, "lbmol/ft^3"},
      {0, 0, 0, 0, 0, 16, "N/m"},        {1, 0, 0, 0, 0, 16, "lb_f/ft"},
      {0, 0, 0, 0, 0, 17, "kg/kmol"},    {1, 0, 0, 0, 0, 17, "lb_m/lbmol"},
      {0, 0, 0, 0, 0, 18, "m/s"},        {1, 0, 0, 0, 0, 18, "ft/s"},
      {0, 0, 0, 0, 0, 0, ""},            {0, 0, 0, 0, 0, 19, ""},
  };
  for (const TCase& c : cases) {
    Use(c.system, c.molar, c.absolute, c.pressure, c.kJ);
    EXPECT_EQ(UnitLabel(c.kind), c.label) << "kind " << c.kind;
  }
}

}  // namespace
}  // namespace ombrel

// Unit texts to factors and conversion between them, with the shipped table.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "UnitsTableFixture.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/UnitConversion.h"

namespace ombrel {
namespace {

class UnitConversionTest : public testing::UnitsTableTest {
 protected:
  void SetUp() override {
    UnitsTableTest::SetUp();
    LoadShippedTable();
  }
  // The factor from `from` to `to`, with the error state cleared before.
  Extended Convert(const std::string& from, const std::string& to, std::string* text = nullptr) {
    ClearError();
    Extended factor = -7;
    std::string factorText = "untouched";
    ConvertUnits(from, to, factor, factorText);
    if (text) *text = factorText;
    return factor;
  }
  Extended Parse(const std::string& text, TDimensionVector& e) {
    ClearError();
    return ParseUnitString(text, e);
  }
};

constexpr Extended kFoot = 0.3048L;
constexpr Extended kPound = 0.45359237L;
constexpr Extended kBtu = 1055.05585262L;  // the international table Btu
constexpr Extended kPsi = kPound * 9.80665L / (0.0254L * 0.0254L);

TEST_F(UnitConversionTest, ConvertsBetweenUnitTexts) {
  struct TCase {
    const char* from;
    const char* to;
    Extended factor;
    const char* text;  // nullptr: not checked
  } cases[] = {
      {"ft", "m", 0.3048L, "0.3048"},
      {"m^2", "ft^2", 1 / (kFoot * kFoot), "10.7639"},
      {"C", "F", 9 / 5.0L, "1.8"},
      {"kJ/kg-K", "Btu/lbm-R", 1000 * kPound * (5 / 9.0L) / kBtu, "0.238846"},
      {"rad", "deg", 180 / 3.14159265358979323846L, "57.2958"},
      {"rpm", "Hz", 0.104719755119660L, "0.10472"},
      {"mile", "m", 1609.344L, "1609.34"},
      {"[ft]", "m", 0.3048L, "0.3048"},
      {"'ft'", "[m]", 0.3048L, "0.3048"},
      {"kg*m", "kg-m", 1, "1"},
      {"(ft/s)/(ft3/lbm)", "lbm/s-ft^2", 1, "1"},
      {"1/s", "Hz", 1, "1"},
      {"s^-1", "1/s", 1, "1"},
      {"s-1", "Hz", 1, "1"},
      {"kg-2", "1/kg^2", 1, "1"},
      {"kg-m2", "kg-m^2", 1, "1"},
      {"(kg)*(m/s)^2", "J", 1, "1"},
      {"m^(1/2)", "m^0.5", 1, "1"},
      {"kPa", "psia", 1000 / kPsi, "0.145038"},
      {"J", "MJ", 1e-6L, "1E-6"},
      {"kW", "W", 1000, "1000"},
      {"GJ", "J", 1e9L, "1E9"},
      {"mmH2O", "Pa", 9.80665L, "9.80665"},
      {"in.H2O", "inH2O", 1, "1"},
      {"lbm/lbmol", "kg/kmol", 1, "1"},
      {"\xB5m", "micron", 1, "1"},
      {"\xB0" "F", "K", 5 / 9.0L, "0.555556"},
      {"psia", "kg/m-sec^2", kPsi, "6894.76"},
      {"Btu/hr-ft-R", "W/m-K", kBtu / 3600 / kFoot / (5 / 9.0L), "1.73073"},
  };
  for (const TCase& c : cases) {
    std::string text;
    Extended f = Convert(c.from, c.to, &text);
    EXPECT_EQ(ErrorNumber, 0) << c.from << " -> " << c.to;
    EXPECT_NEAR(static_cast<double>(f / c.factor), 1.0, 1e-12) << c.from << " -> " << c.to;
    if (c.text) {
      EXPECT_EQ(text, c.text) << c.from << " -> " << c.to;
    }
  }
}

TEST_F(UnitConversionTest, SecondMeaningOfARepeatedNameIsFoundByTheRetry) {
  std::string text;
  Extended f = Convert("oz", "gal", &text);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_NEAR(static_cast<double>(f), 1.0 / 128, 1e-15);
  EXPECT_TRUE(UnitSearchFromEnd) << "the flag keeps the direction of the last attempt";
  EXPECT_NEAR(static_cast<double>(Convert("ton", "kW")), 12000 * 1.05505585262 / 3600, 1e-12);
  EXPECT_EQ(ErrorNumber, 0);
  // The first meaning still wins where it fits, and the next call starts from the front.
  EXPECT_NEAR(static_cast<double>(Convert("oz", "g")), 28.349523125, 1e-9);
  EXPECT_FALSE(UnitSearchFromEnd);
}

TEST_F(UnitConversionTest, InconsistentDimensionsNameBothTexts) {
  std::string text;
  Extended f = Convert("lbm", "gal", &text);
  EXPECT_EQ(ErrorNumber, 352);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(text, "1");
  EXPECT_EQ(ErrorHelpContext, 181);
  EXPECT_EQ(GetMessageText(352),
            "Inconsistent units. lbm has dimensions of (M) and gal has dimensions of (L^3).");

  // '*' becomes '-', so the power takes in the kg as well: (kg-m/s)^2.
  Convert("kg*(m/s)^2", "J");
  EXPECT_EQ(ErrorNumber, 352);
  EXPECT_EQ(MessageParams[2], "(L^2-M^2/T^2)");
}

TEST_F(UnitConversionTest, AngleTakesNoPartInTheDimensionCheck) {
  EXPECT_NEAR(static_cast<double>(Convert("rad/s", "Hz")), 1.0, 1e-15);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(UnitConversionTest, ParsesProductsPowersAndGroups) {
  TDimensionVector e;
  // Two parts: kg and (m/s)^2.
  EXPECT_NEAR(static_cast<double>(Parse("kg*(m/s)^2", e)), 1.0, 1e-15);
  EXPECT_EQ(e, (TDimensionVector{2, 1, -2, 0, 0, 0, 0, 0}));
  // One part: the power raises all of it.
  Parse("kg-(m/s)^2", e);
  EXPECT_EQ(e, (TDimensionVector{2, 2, -2, 0, 0, 0, 0, 0}));
  // ft·lbm/(s·ft³)
  Extended f = Parse("(ft/s)/(ft3/lbm)", e);
  EXPECT_EQ(e, (TDimensionVector{-2, 1, -1, 0, 0, 0, 0, 0}));
  EXPECT_NEAR(static_cast<double>(f / (kPound / (kFoot * kFoot))), 1.0, 1e-15);
  f = Parse("m^(1/3)", e);
  EXPECT_NEAR(static_cast<double>(e[dsLength]), 0.33333, 1e-12) << "written with five decimals";
  f = Parse("ft^-1.5", e);
  EXPECT_EQ(e[dsLength], -1.5L);
  EXPECT_NEAR(static_cast<double>(f), std::pow(0.3048, -1.5), 1e-12);
  f = Parse("(ft)^-2", e);
  EXPECT_EQ(e[dsLength], -2);
  EXPECT_EQ(ErrorNumber, 0);
  f = Parse("kg/(m-s)", e);
  EXPECT_EQ(e, (TDimensionVector{-1, 1, -1, 0, 0, 0, 0, 0}));
  f = Parse("", e);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(e, TDimensionVector{});
  f = Parse("dimensionless", e);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(e, TDimensionVector{});
  f = Parse(std::string("N") + static_cast<char>(0xB7) + "m", e);
  EXPECT_EQ(e, (TDimensionVector{2, 1, -2, 0, 0, 0, 0, 0})) << "the middle dot separates";
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(UnitConversionTest, ErrorsCarryTheirNumbersAndTexts) {
  struct TCase {
    const char* text;
    int32_t error;
    const char* message;
  } cases[] = {
      {"10/s", 349, "10/s is not a recognized unit specification."},
      {"m/s/s", 348, nullptr},
      {"((m))", 350, "Nested parentheses are not allowed in the Convert function."},
      {"m)", 351, "Improper use of parentheses was detected in the Convert function."},
      {"m^(1/2", 1, "This equation has unmatched parentheses."},
      {"(m", 3, "There is a syntax error in this equation."},
      {"m^(a/2)", 3, nullptr},
      {"m^(1/0)", 3, nullptr},
      {"furlongs", 346,
       "FURLONGS is not a recognized unit.  If you wish, you can add this unit definition to the "
       "Units file."},
      {"m2.3.4", 376, "Illegal character . was encountered while evaluating 2.3.4."},
      {"(m)^x", 345, "x can not be converted into a number.  Please check the equation "},
      {"kg-(m)^2)", 1, nullptr},
  };
  for (const TCase& c : cases) {
    TDimensionVector e;
    MessageParams[2] = "stale";
    Parse(c.text, e);
    EXPECT_EQ(ErrorNumber, c.error) << c.text;
    if (c.message) {
      EXPECT_EQ(GetMessageText(c.error), c.message) << c.text;
    }
  }
  TDimensionVector e;
  Parse("furlongs", e);
  EXPECT_EQ(ErrorHelpContext, 182);
  ClearError();
  LookupUnit("KG*M", e);
  EXPECT_EQ(ErrorNumber, 347);
  EXPECT_EQ(GetMessageText(347),
            "KG*M is not a recognized unit.  Use a hyphen (not *) to separate dimensions.");
}

// A power after a group ends the part; text after it used to be dropped, so that
// '(m/s)^2/kg' was read as m^2/s^2. It is refused instead.
TEST_F(UnitConversionTest, TextAfterAGroupPowerIsRefusedNotDropped) {
  TDimensionVector e;
  Parse("(m/s)^2/kg", e);
  EXPECT_EQ(ErrorNumber, 349);
  EXPECT_EQ(MessageParams[1], "(m/s)^2/kg");
  Parse("(m/s)^2 kg", e);
  EXPECT_EQ(ErrorNumber, 349);
  Parse("(m/s)^2 ", e);
  EXPECT_EQ(ErrorNumber, 0) << "trailing blanks are nothing";
  Parse("(m/s)^2*kg", e);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(e, (TDimensionVector{2, 1, -2, 0, 0, 0, 0, 0}));
}

TEST_F(UnitConversionTest, AFailedTextLeavesTheOutputsUntouched) {
  std::string text;
  Extended f = Convert("ft", "furlongs", &text);
  EXPECT_EQ(ErrorNumber, 346);
  EXPECT_EQ(f, -7);
  EXPECT_EQ(text, "untouched");
  f = Convert("'ft", "m", &text);
  EXPECT_EQ(ErrorNumber, 343);
  EXPECT_EQ(text, "untouched");

  ErrorNumber = -5;  // a status is reason enough to do nothing
  f = -7;
  text = "untouched";
  ConvertUnits("ft", "m", f, text);
  EXPECT_EQ(f, -7);
  EXPECT_EQ(ErrorNumber, -5);
}

TEST_F(UnitConversionTest, WithoutATableEveryUnitIsUnknown) {
  DisposeUnitsTable();
  TDimensionVector e;
  Parse("m", e);
  EXPECT_EQ(ErrorNumber, 346);
  Parse("", e);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(UnitConversionTest, UnaryMinusMarkerSeparatesAndShowsAsHyphen) {
  std::string from = std::string("kg") + kUnaryMinus + "m";
  Convert(from, "s");
  EXPECT_EQ(ErrorNumber, 352);
  EXPECT_EQ(MessageParams[1], "kg-m");
}

TEST_F(UnitConversionTest, FormatsFactorsWithSixDigits) {
  struct TCase {
    Extended x;
    const char* text;
  } cases[] = {
      {1609.34L, "1609.34"}, {1609.344L, "1609.34"}, {2.5e-5L, "2.5E-5"}, {1e7L, "1E7"},
      {0.3048L, "0.3048"},   {1, "1"},               {1000, "1000"},      {123456, "123456"},
      {-2.5e-5L, "-2.5E-5"}, {12345678, "1.23457E7"}, {0.0001L, "1E-4"}, {0.001L, "0.001"},
      {1e6L, "1000000"},     {1.5e-12L, "1.5E-12"},  {0.5L, "0.5"},
  };
  for (const TCase& c : cases) EXPECT_EQ(FormatConversionFactor(c.x), c.text) << c.text;
}

TEST_F(UnitConversionTest, DimensionTexts) {
  struct TCase {
    TDimensionVector e;
    const char* text;
  } cases[] = {
      {{-1, 1, -2, 0, 0, 0, 0, 0}, "(M/L-T^2)"},
      {{1, 0, -1, 0, 0, 0, 0, 0}, "(L/T)"},
      {{}, "()"},
      {{0, 0, -1, 0, 0, 0, 0, 0}, "(/T)"},
      {{2, 1, -3, 0, 0, 0, 0, 0}, "(L^2-M/T^3)"},
      {{0, 0, 0, 0, 0, 0, 0, 1}, "($)"},
      {{0.5L, 0, 0, 0, 0, 0, 0, 0}, "(L)"},
      {{2.5L, 0, 0, 0, 0, 0, 0, 0}, "(L^2)"},
  };
  for (const TCase& c : cases) EXPECT_EQ(DimensionText(c.e), c.text);
}

// Unit texts are short strings: 255 characters are read, all of them.
TEST_F(UnitConversionTest, ReadsTheFull255CharactersOfAText) {
  std::string text = "m";
  while (text.size() < 255) text += "-m";
  TDimensionVector e;
  Parse(text, e);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(e[dsLength], 128) << "the last unit counts too";
  Parse(text + "-m-m-m", e);
  EXPECT_EQ(e[dsLength], 128) << "what lies past 255 characters is not read";
}

// Whatever the text, the parser returns: with an error number or with a result.
TEST_F(UnitConversionTest, RandomTextsNeverBreakTheParser) {
  const std::string alphabet =
      std::string("()()//**--^^..0123456789 mskgftlbJKCF'[]$#%") + static_cast<char>(0xB7) +
      kUnaryMinus + static_cast<char>(0xB0) + "\t";
  std::mt19937 random(20240601);
  std::uniform_int_distribution<size_t> length(0, 24), pick(0, alphabet.size() - 1),
      anyByte(0, 255);
  std::uniform_int_distribution<int> coin(0, 9);
  for (int round = 0; round < 5000; ++round) {
    std::string text;
    size_t n = length(random);
    for (size_t k = 0; k < n; ++k)
      text += coin(random) == 0 ? static_cast<char>(anyByte(random)) : alphabet[pick(random)];
    TDimensionVector e;
    Parse(text, e);
    EXPECT_GE(ErrorNumber, 0) << text;
    ClearError();
    Extended f = 0;
    std::string factorText;
    ConvertUnits(text, "m", f, factorText);
    ConvertUnits("kg", text, f, factorText);
  }
  std::string longText(1000, '(');
  TDimensionVector e;
  Parse(longText, e);
  EXPECT_EQ(ErrorNumber, 3);
}

}  // namespace
}  // namespace ombrel

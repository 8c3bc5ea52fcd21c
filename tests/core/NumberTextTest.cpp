/*
 * Checks the conversions between text and extended-precision numbers in both directions, along
 * with rounding, truncation and sign. Special values such as UnsetValue and InfinityValue are
 * ordinary finite numbers with fixed bit patterns, so they are tested by bytes as well as by
 * value. The decimal separator lives in global character tables: InitCharacterTables must run
 * before a conversion that needs another separator. Most tests walk a table of cases, and some
 * also check the ErrorNumber a failed conversion leaves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/NumberText.h"
#include "core/StringValues.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;

class NumberTextTest : public EngineTest {
 protected:
  void TearDown() override {
    // Some tests switch the decimal separator to a comma, and without this step the setting would
    // leak into the tests that follow.
    InitCharacterTables('.');
    EngineTest::TearDown();
  }
};

TEST_F(NumberTextTest, MarkersHaveTheirStoredBytes) {
  struct Case {
    Extended value;
    uint8_t bytes[10];
  };
  const Case cases[] = {
      {UnsetValue, {0x72, 0x50, 0x17, 0x77, 0x18, 0x75, 0x9D, 0xA7, 0xE3, 0x73}},
      {InfinityValue, {0x4F, 0x70, 0x44, 0x98, 0xE9, 0x68, 0xC8, 0xA7, 0xE3, 0x73}},
      {-InfinityValue, {0x4F, 0x70, 0x44, 0x98, 0xE9, 0x68, 0xC8, 0xA7, 0xE3, 0xF3}},
      {NotDefinedValue, {0xC7, 0x79, 0x07, 0xEA, 0xE3, 0x1B, 0x3C, 0xA4, 0x12, 0xB3}},
  };
  for (const Case& c : cases) {
    TBinaryWriter w;
    w.WriteExtended(c.value);
    ASSERT_EQ(w.Size(), 10u);
    // The bytes are compared as well as the value read back, since a writer and reader with the
    // same mistake would still agree with each other.
    EXPECT_EQ(std::memcmp(w.Bytes().data(), c.bytes, 10), 0);
    TBinaryReader r;
    r.Assign(w.Bytes());
    EXPECT_EQ(r.ReadExtended(), c.value);
  }
  // The markers lie far outside the range of double, so each is divided by a nearby power of ten
  // before the cast.
  EXPECT_NEAR(static_cast<double>(UnsetValue / 1e3998L), 9.99, 1e-9);
  EXPECT_NEAR(static_cast<double>(InfinityValue / 1e3999L), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(NotDefinedValue / 1e-997L), -9.99999, 1e-9);
}

TEST_F(NumberTextTest, TextToNumberCases) {
  struct Case {
    const char* text;
    char separator;
    bool ok;
    Extended value;
  };
  const Case cases[] = {
      {"1,5", ',', true, 1.5L},    {"2.", '.', true, 2},         {"3 e 2", '.', true, 300},
      {"inf", '.', true, InfinityValue}, {"-Infinity", '.', true, -InfinityValue},
      {"abc", '.', false, UnsetValue},   {"1.5E-3", '.', true, 1.5e-3L},
      {"-.5", '.', true, -0.5L},   {"", '.', false, UnsetValue},  {"1e", '.', false, UnsetValue},
  };
  for (const Case& c : cases) {
    InitCharacterTables(c.separator);
    // Starting from the opposite of the expected result makes a call that leaves ok unset fail.
    // Rejected text, such as the unfinished exponent "1e", also yields UnsetValue.
    bool ok = !c.ok;
    Extended v = TextToNumber(c.text, ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST_F(NumberTextTest, TextToExtendedReportsTheFirstBadPosition) {
  Extended v;
  int32_t pos;
  TextToExtended("12x4", v, pos);
  // Positions count from 1, and 0 means the whole text was read: in "12x4" the x is the third
  // character.
  EXPECT_EQ(pos, 3);
  TextToExtended("12.5", v, pos);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(v, 12.5L);
}

TEST_F(NumberTextTest, TextToExtendedReadsEveryNumberToTheBitAsTheCLibraryDoes) {
  // Plain decimals are read without strtold; each must give its very bits,
  // at the edges of that road (19 digits, 27 decimals, signs, zeros) and past
  // them, where the library reads them.
  std::vector<std::string> texts = {"0", "-0", "+0", "0.", ".5", "-.5", "0.1", "1.04", "0.01", "2.3025851",
                                    "9999999999999999999", "10000000000000000000", "18446744073709551615",
                                    "0.000000000000000000000000001", "0.0000000000000000000000000001",
                                    "123456789.0123456789", "1.2345678901234567890", "3.14159265358979323846",
                                    "00000000000000000012.5", "1E5", "2.5e-3", "-7", "+42.000"};
  // The fixed seed gives the same 20000 texts on each run, so a failure can be repeated.
  std::mt19937_64 rng(1309);
  for (int k = 0; k < 20000; ++k) {
    std::string t = rng() % 4 == 0 ? "-" : "";
    // Up to 11 whole digits and 21 decimals give as many as 32 digits, which falls on both sides
    // of the 19-digit edge.
    const int whole = static_cast<int>(rng() % 12), decimals = static_cast<int>(rng() % 22);
    for (int d = 0; d < whole; ++d) t += static_cast<char>('0' + rng() % 10);
    if (decimals > 0 || whole == 0) t += '.';
    // When no whole digits and no decimals are drawn, the second condition still adds one digit,
    // so the text is ".7", say, and not a lone point.
    for (int d = 0; d < decimals || (whole == 0 && d == 0); ++d) t += static_cast<char>('0' + rng() % 10);
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    Extended v = -1;
    int32_t pos = -1;
    TextToExtended(t, v, pos);
    ASSERT_EQ(pos, 0) << t;
    const Extended expected = std::strtold(t.c_str(), nullptr);
    // Comparing bytes tells -0 from 0, which == would not. Only ten bytes count, as the rest of
    // the variable is padding.
    ASSERT_EQ(std::memcmp(&v, &expected, 10), 0) << t;
  }
}

TEST_F(NumberTextTest, TextToIntegerRoundsHalvesToEven) {
  int64_t n;
  bool ok;
  TextToInteger("2.5", n, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(n, 2);
  TextToInteger("3.5", n, ok);
  EXPECT_EQ(n, 4);
  // n still holds 4 from the call before, so the 0 below is written by the failing call itself.
  TextToInteger("x", n, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(n, 0);
}

TEST_F(NumberTextTest, NumberToTextCases) {
  struct Case {
    uint8_t kind;
    int16_t digits;
    Extended x;
    const char* text;
  };
  // Kinds 0 and 2 give exponent form and kind 1 fixed decimals, with digits counting the decimals:
  // 12346 with 3 becomes 1.235E+04. The exponent has at least two digits and grows when needed, as
  // in E+1000.
  const Case cases[] = {
      {1, 2, 3.14159L, "3.14"},   {0, 3, 12346, "1.235E+04"}, {0, 0, 10000, "1E+04"},
      {0, 2, 1e150L, "1.00E+150"}, {2, 3, -0.00012346L, "-1.235E-04"},
      {0, 2, 1e1000L, "1.00E+1000"}, {1, 0, 2.5L, "2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberToText({c.kind, c.digits}, c.x), c.text) << c.text;
  }
  EXPECT_EQ(NumberToText({1, 2}, InfinityValue), "infinity");
  EXPECT_EQ(NumberToText({0, 2}, -InfinityValue), "-infinity");
}

TEST_F(NumberTextTest, NumberToTextOfStringKindReadsTheStringValues) {
  int32_t i = StoreStringValue("'Pump'");
  EXPECT_EQ(NumberToText({4, 0}, i), "Pump");
  EXPECT_EQ(ErrorNumber, 0);
  // Kind 4 takes the number as the index of a stored string. A negative one names none, so the
  // result is a placeholder and error 302.
  EXPECT_EQ(NumberToText({4, 0}, -3), "??");
  EXPECT_EQ(ErrorNumber, 302);
}

TEST_F(NumberTextTest, AutomaticFormatCases) {
  struct Case {
    Extended x;
    const char* text;
  };
  // Most cases come out with four significant digits and without trailing zeros, but 999.8 must
  // give 1000, which a plain four-digit rule would not. Large whole numbers such as 500000 stay
  // written out, while 2e7 goes to exponent form.
  const Case cases[] = {
      {0, "0"},          {1234.56L, "1235"},     {0.0012346L, "0.001235"},
      {100, "100"},      {999.8L, "1000"},       {2e7L, "2.000E+07"},
      {5e-8L, "5.000E-08"}, {1.5L, "1.5"},       {-42, "-42"},
      {12.3456L, "12.35"},  {NotDefinedValue, "not defined"}, {InfinityValue, "infinity"},
      {-InfinityValue, "-infinity"}, {1e-1000L, "0"},  {500000, "500000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatValue({fkAutomatic, 0}, c.x), c.text) << c.text;
  }
}

TEST_F(NumberTextTest, FormatValueHonoursTheDecimalComma) {
  InitCharacterTables(',');
  EXPECT_EQ(FormatValue({fkAutomatic, 0}, 1.5L), "1,5");
  EXPECT_EQ(NumberToText({1, 2}, 3.14159L), "3,14");
}

TEST_F(NumberTextTest, FormatValueOfNaNIsTheExceptionText) {
  EXPECT_EQ(FormatValue({fkAutomatic, 0}, std::nanl("")), "NaN");
  EXPECT_EQ(ErrorNumber, 100);
  EXPECT_EQ(ErrorText, "Exception");
}

TEST_F(NumberTextTest, ChooseNumberFormatForAxisLabels) {
  TNumberFormat f;
  // Zero has no logarithm, and 5e-9 would ask for trunc(3 + 8.301) = 11 decimals, so neither
  // follows the rule used for 25.
  ChooseNumberFormat(f, 3, 0);
  EXPECT_EQ(f.kind, fkFixed);
  EXPECT_EQ(f.digits, 2);
  ChooseNumberFormat(f, 3, 5e-9L);
  EXPECT_EQ(f.kind, fkExponential);
  EXPECT_EQ(f.digits, 3);
  ChooseNumberFormat(f, 3, 25);  // d = trunc(3 - 1.398) = 1
  EXPECT_EQ(f.kind, fkFixed);
  EXPECT_EQ(f.digits, 1);
  // Here d = trunc(3 - 4.699) = -1, and the number of decimals is held at 0.
  ChooseNumberFormat(f, 3, 50000);  // d < 0 and above 10^3
  EXPECT_EQ(f.digits, 0);
}

TEST_F(NumberTextTest, RoundToIntegerCases) {
  struct Case {
    Extended x, r;
  };
  // Positive halves go to the even neighbour, but negative halves go toward zero: 3.5 gives 4
  // while -3.5 gives -3. Other fractions go to the nearest integer.
  const Case cases[] = {{2.5L, 2},   {3.5L, 4},   {2.7L, 3},   {2.3L, 2},  {-2.5L, -2},
                        {-3.5L, -3}, {-2.7L, -3}, {0.5L, 0},   {-0.5L, 0}, {-2.3L, -2}};
  for (const Case& c : cases) {
    Extended r = RoundToInteger(c.x);
    EXPECT_EQ(r, c.r) << static_cast<double>(c.x);
    // Since -0 equals 0, the comparison above cannot see the sign, so the sign bit is tested as
    // well.
    EXPECT_FALSE(std::signbit(r) && r == 0) << "no negative zero";
  }
}

TEST_F(NumberTextTest, SmallConversions) {
  EXPECT_EQ(TruncateValue(-2.9L), -2);
  // Values beyond the 64-bit range are held at its ends, where a plain cast would be undefined.
  EXPECT_EQ(TruncateValue(1e30L), INT64_MAX);
  EXPECT_EQ(TruncateValue(-1e30L), INT64_MIN);
  EXPECT_EQ(RoundToInteger(-1e30L), -1e30L);
  // Zero counts as positive, so a caller cannot use the result to detect it.
  EXPECT_EQ(SignOf(0), 1);
  EXPECT_EQ(SignValue(-1e-30L), -1);
}

TEST_F(NumberTextTest, OnlyFiniteValuesInRangeBecome32BitIntegers) {
  // The unset value of a string variable, a damaged file's infinity and the
  // NaN made of it reach the same conversions as indices do.
  struct Case {
    Extended x;
    int32_t n;
  };
  // The fraction is cut before the range is judged: 2147483647.9 still fits, while 2147483648.0
  // gives 0. Out-of-range input becomes 0 here, unlike TruncateValue, which holds it at the limit.
  const Case cases[] = {{-2.9L, -2},
                        {2147483647.9L, 2147483647},
                        {-2147483648.9L, -2147483648},
                        {2147483648.0L, 0},
                        {-2147483649.0L, 0},
                        {UnsetValue, 0},
                        {std::numeric_limits<Extended>::infinity(), 0},
                        {-std::numeric_limits<Extended>::infinity(), 0},
                        {std::numeric_limits<Extended>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(TruncateToInt32(c.x), c.n) << static_cast<double>(c.x);
}

}  // namespace
}  // namespace ombrel

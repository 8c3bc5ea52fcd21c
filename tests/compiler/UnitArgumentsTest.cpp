// The calls whose arguments the compiler turns into codes and numbers: CONVERT
// folded into a factor, CONVERTTEMP and UNITSYSTEM words, the default seed of
// RANDOM, and the variable numbers of INTEGRALVALUE and UNCERTAINTYOF.
#include <gtest/gtest.h>

#include <cmath>

#include "CompilerFixture.h"
#include "compiler/UnitArguments.h"
#include "core/ModelReset.h"
#include "core/UnitConversion.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

class UnitArgumentsTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    DisposeUnitsTable();
    LoadUnitsTextFile(testing::SourceFile("data/UNITS.TXT"));
    ConversionWarningShown = false;
  }
  void TearDown() override {
    DisposeUnitsTable();
    ConversionWarningShown = false;
    CompilerTest::TearDown();
  }
  // A unit text as the call holds it: its StringValues index plus 20000.
  static std::string Code(const std::string& text) { return "(" + std::to_string(StoreStringValue(text) + 20000) + ")"; }
};

TEST_F(UnitArgumentsTest, ConvertFoldsKnownUnitsIntoItsFactor) {
  ASSERT_EQ(Compile("F = CONVERT(ft, m)"), 0);
  EXPECT_EQ(Rendered(), "F (0.3048) " + Code("ft") + " 4 " + Code("m") + " 4 201 7");
  ForgetModel();
  ASSERT_EQ(Compile("F = convert('Btu/hr-ft^2-R', 'W/m^2-K')"), 0);
  // 1055.05585262 J / (3600 s * 0.09290304 m^2 * 5/9 K), the whole factor
  // (5.678263 in published tables): the six digits of its text would be off.
  EXPECT_EQ(Rendered(), "F (5.678263341) " + Code("Btu/hr-ft^2-R") + " 4 " + Code("W/m^2-K") + " 4 201 7");
  const Extended factor = 1055.05585262L / (3600 * 0.09290304L * (5 / 9.0L));
  EXPECT_LE(std::fabs(CurrentEquation->Constants[0] / factor - 1), 1e-18L);
  EXPECT_TRUE(shown().empty());
}

TEST_F(UnitArgumentsTest, AUnitInAStringVariableIsFoldedOnlyWhenItsTextIsKnown) {
  ASSERT_EQ(Compile("U$ = 'ft'"), 0);
  ASSERT_EQ(Compile("F = CONVERT(U$, m)"), 0);
  EXPECT_EQ(Rendered(), "F (0.3048) " + Code("ft") + " 4 " + Code("m") + " 4 201 7");
  EXPECT_EQ(CurrentEquation->Text, "~F=CONVERT(U$,m)") << "U$ may hold another unit next time";
  ForgetModel();
  ASSERT_EQ(Compile("F = CONVERT(V$, m)"), 0);
  EXPECT_EQ(Rendered(), "F (9999) V$ 4 " + Code("m") + " 4 201 7") << "the evaluator reads V$";
  EXPECT_EQ(CurrentEquation->Text, "F=CONVERT(V$,m)");
}

TEST_F(UnitArgumentsTest, ConvertErrors) {
  EXPECT_EQ(Compile("F = CONVERT(ft)"), 303);
  EXPECT_EQ(ErrorHelpContext, 181);
  ForgetModel();
  EXPECT_EQ(Compile("F = CONVERT(ft, m, s)"), 303) << "its own message, not the general count's";
  ForgetModel();
  EXPECT_EQ(Compile("F = CONVERT(ft, kg)"), 352) << "the conversion's own error";
  ForgetModel();
  EXPECT_EQ(Compile("F = CONVERT(blorp, m)"), 346);
  EXPECT_EQ(MessageParams[1], "BLORP");
}

TEST_F(UnitArgumentsTest, TheTemperatureDifferenceNoteIsShownOncePerModel) {
  ASSERT_EQ(Compile("F = CONVERT(C, K)"), 0);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, akWarningOK);
  EXPECT_EQ(shown()[0].helpContext, 323);
  EXPECT_EQ(shown()[0].text, GetMessageText(499));
  EXPECT_EQ(Rendered(), "F (1) " + Code("C") + " 4 " + Code("K") + " 4 201 7");
  ASSERT_EQ(Compile("G = CONVERT(F, R)"), 0);
  EXPECT_EQ(shown().size(), 1u);
  // A new model shows it again.
  InstallCompilerLinks();
  ResetModel();
  EXPECT_FALSE(ConversionWarningShown);
}

TEST_F(UnitArgumentsTest, ConvertTempAndUnitSystemGetCodesForTheirWords) {
  struct Case {
    const char* statement;
    std::string code;
  };
  const Case cases[] = {
      {"T = CONVERTTEMP('c', F, 100)", "T (2) " + Code("C") + " 4 " + Code("F") + " 4 (100) 4 250 7"},
      {"T = ConvertTemp( K , c, X)", "T (2) " + Code("K") + " 4 " + Code("C") + " 4 X 4 250 7"},
      {"T = CONVERTTEMP(S$, F, 100)", "T (2) S$ 4 " + Code("F") + " 4 (100) 4 250 7"},
      {"U = UNITSYSTEM('Mass')", "U (3) 248 7"},
      {"U = UnitSystem('kJ')", "U (17) 248 7"},
      {"U = UNITSYSTEM('psia')", "U (9) 248 7"},
      {"U = UNITSYSTEM('MPa')", "U (16) 248 7"},
  };
  for (const Case& c : cases) ExpectCode(c.statement, c.code);
  // A scale is stored in upper case.
  ForgetModel();
  ASSERT_EQ(Compile("T = CONVERTTEMP('r', 'k', 1)"), 0);
  ASSERT_EQ(CurrentEquation->Constants.size(), 4u);
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(CurrentEquation->Constants[1]) - 20000), "R");
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(CurrentEquation->Constants[2]) - 20000), "K");
}

TEST_F(UnitArgumentsTest, RandomGetsTheSeedThatMeansNone) {
  ASSERT_EQ(Compile("R = RANDOM(0, 1)"), 0);
  EXPECT_EQ(Rendered(), "R (3) (0) 4 (1) 4 (99999) 4 250 7");
  ForgetModel();
  ASSERT_EQ(Compile("R = RANDOM(0, 1, 7)"), 0);
  EXPECT_EQ(Rendered(), "R (3) (0) 4 (1) 4 (7) 4 250 7");
}

TEST_F(UnitArgumentsTest, IntegralValueAndUncertaintyOfGetTheNumberOfTheirVariable) {
  ASSERT_EQ(Compile("U = UNCERTAINTYOF(X)"), 0);
  EXPECT_EQ(Rendered(), "U (5) X 4 (" + std::to_string(VariableNumber("X")) + ") 4 249 7");
  ForgetModel();
  ASSERT_EQ(Compile("U = UncertaintyOf('Y')"), 0);
  EXPECT_EQ(Rendered(), "U (5) Y 4 (" + std::to_string(VariableNumber("Y")) + ") 4 249 7");
  ForgetModel();
  ASSERT_EQ(Compile("V = INTEGRALVALUE(t, 'X')"), 0);
  EXPECT_EQ(Rendered(), "V (3) t 4 (" + std::to_string(VariableNumber("X")) + ") 4 249 7");
}

TEST_F(UnitArgumentsTest, ArgumentErrors) {
  struct Case {
    const char* statement;
    int32_t error;
    int32_t help;
  };
  const Case cases[] = {
      {"T = CONVERTTEMP(C, F)", 497, 323},
      {"U = UNITSYSTEM(SI)", 181, 128},
      {"U = UNITSYSTEM('J')", 181, 128},
      {"U = UNITSYSTEM('SI', 'C')", 312, 128},
      {"R = RANDOM(0)", 312, 329},
      {"R = RANDOM(0, 1, 2, 3)", 312, 329},
      {"U = UNCERTAINTYOF(X+1)", 3, 0},
      {"U = UNCERTAINTYOF('X)", 343, 0},
      {"U = UNCERTAINTYOF(2)", 16, 2},
      {"V = INTEGRALVALUE(t, X+1)", 16, 2},
  };
  for (const Case& c : cases) {
    ForgetModel();
    ErrorHelpContext = 0;
    EXPECT_EQ(Compile(c.statement), c.error) << c.statement;
    EXPECT_EQ(ErrorHelpContext, c.help) << c.statement;
  }
}

}  // namespace
}  // namespace ombrel

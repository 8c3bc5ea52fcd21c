#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/NumberText.h"
#include "evaluator/MathLibrary.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;

class MathLibraryTest : public EngineTest {};

constexpr int kFaults = FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID;

void ExpectRelative(Extended value, Extended reference, Extended tolerance, const char* what) {
  EXPECT_LE(std::fabs(value - reference), tolerance * std::fabs(reference))
      << what << ": " << static_cast<double>(value) << " against "
      << static_cast<double>(reference);
}

TEST_F(MathLibraryTest, ExponentialGuardsBothEnds) {
  // References: mpmath at 30 digits.
  std::feclearexcept(FE_ALL_EXCEPT);
  ExpectRelative(GuardedExp(10000), 8.8068182256629215873e+4342L, 1e-15L, "exp(10000)");
  ExpectRelative(GuardedExp(-10000), 1.1354838653147360985e-4343L, 1e-15L, "exp(-10000)");
  ExpectRelative(GuardedExp(1), 2.7182818284590452354L, 1e-18L, "exp(1)");
  EXPECT_EQ(GuardedExp(-20000), 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_FALSE(std::fetestexcept(kFaults));

  EXPECT_EQ(GuardedExp(10001), 1);
  EXPECT_EQ(ErrorNumber, 323);
  EXPECT_EQ(GetMessageText(323),
            "There was an attempt to evaluate exp(x) where x=10001.  This number is too large "
            "for KUV to evaluate!");
}

TEST_F(MathLibraryTest, ExponentialErrorWritesTheArgumentWithFourDigits) {
  // Automatic format, 4 digits: fixed without decimals up to 1E6, then exponential.
  struct Case {
    Extended x;
    const char* text;
  } cases[] = {{12345.678L, "12346"}, {2.5e6L, "2.500E+06"}};
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(GuardedExp(c.x), 1);
    EXPECT_EQ(ErrorNumber, 323);
    EXPECT_EQ(MessageParams[1], c.text);
  }
}

TEST_F(MathLibraryTest, TangentGivesTheInfinityMarkerAtTheRoundedHalfPi) {
  bool ok = false;
  EXPECT_EQ(GuardedTan(TextToNumber("1.570796326795", ok)), InfinityValue);
  EXPECT_TRUE(ok);
  Extended nearby = GuardedTan(1.5707963267948L);
  EXPECT_TRUE(std::isfinite(nearby));
  EXPECT_GT(nearby, 1e12L);
  ExpectRelative(GuardedTan(0.5L), 0.54630248984379051326L, 1e-17L, "tan(0.5)");
}

TEST_F(MathLibraryTest, InverseSineAndCosineUseTheWrittenConstantsAtTheEnds) {
  const Extended pi6 = std::numbers::pi_v<Extended> / 6;
  struct Case {
    Extended x, asin, acos;
  } cases[] = {
      {1, 1.570796326795L, 0},
      {2, 1.570796326795L, 0},
      {-1, -1.570796326795L, 3.14159265359L},
      {-1.5L, -1.570796326795L, 3.14159265359L},
      {0, 0, 1.570796326795L},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GuardedArcSin(c.x), c.asin) << static_cast<double>(c.x);
    EXPECT_EQ(GuardedArcCos(c.x), c.acos) << static_cast<double>(c.x);
  }
  EXPECT_NEAR(static_cast<double>(GuardedArcSin(0.5L)), static_cast<double>(pi6), 1e-15);
  // Inside the range arccos is the rounded half pi minus the arcsine: 1E-13 off.
  EXPECT_NEAR(static_cast<double>(GuardedArcCos(0.5L)), static_cast<double>(1.570796326795L - pi6),
              1e-15);
  EXPECT_GT(std::fabs(GuardedArcCos(0.5L) - std::acos(0.5L)), 1e-14L);
}

TEST_F(MathLibraryTest, GammaMatchesReferenceValues) {
  // References: mpmath at 30 digits.
  struct Case {
    Extended x, gamma;
  } cases[] = {
      {5, 24},
      {0.5L, 1.7724538509055160273L},
      {-1.5L, 2.3632718012073547031L},
      {1, 1},
      {1.0001L, 0.99994228832316241908L},
      {0.1L, 9.5135076986687318363L},
      {3.3L, 2.6834373819557687936L},
      {10, 362880},
      {-0.5L, -3.5449077018110320546L},
      {-2.5L, -0.94530872048294188123L},
      {170.5L, 5.5620924145599996107e+305L},
      {1000.5L, 1.2723011956950554642e+2566L},
      {-170.5L, -3.3127395215386073148e-308L},
  };
  for (const Case& c : cases) {
    std::feclearexcept(FE_ALL_EXCEPT);
    ExpectRelative(Gamma(c.x), c.gamma, 2e-17L, "Gamma");
    EXPECT_FALSE(std::fetestexcept(kFaults)) << static_cast<double>(c.x);
  }
  // Near a pole the series' own error (2E-18 at |x| = 1) is divided by 1/Gamma = 1E-4.
  ExpectRelative(Gamma(-0.9999L), -10000.422925524176608L, 1e-13L, "Gamma(-0.9999)");
  EXPECT_EQ(ErrorNumber, 0);
  // The series itself is 1/Gamma on [-1, 1].
  ExpectRelative(ReciprocalGammaSeries(0.5L), 0.56418958354775628695L, 1e-17L, "1/Gamma(0.5)");
}

TEST_F(MathLibraryTest, GammaPolesRaiseDivisionByZero) {
  for (Extended x : {0.0L, -1.0L, -2.0L, -170.0L, -1e20L}) {
    std::feclearexcept(FE_ALL_EXCEPT);
    Extended g = Gamma(x);
    EXPECT_TRUE(std::isinf(g)) << static_cast<double>(x);
    EXPECT_TRUE(std::fetestexcept(FE_DIVBYZERO)) << static_cast<double>(x);
  }
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(MathLibraryTest, GammaFarOutEndsAtOnce) {
  // Without a stop the reduction would count down 1E20 times (forever: 1E20 - 1 == 1E20).
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(Gamma(1e20L), std::numeric_limits<Extended>::infinity());
  EXPECT_TRUE(std::fetestexcept(FE_OVERFLOW));
  EXPECT_EQ(Gamma(2000), std::numeric_limits<Extended>::infinity());
  EXPECT_EQ(Gamma(-3000.5L), 0);
  EXPECT_EQ(Gamma(-1e15L - 0.5L), 0);
}

// References: mpmath erf and erfc at 30 digits. Both hold about 1e-15
// relative everywhere (the series they replace was 3.3e-5 off at ERFC(3.9)).
TEST_F(MathLibraryTest, ErrorFunctionsMatchReferenceValues) {
  struct Case {
    Extended x, erf, erfc;
  } cases[] = {
      {1e-10L, 1.128379167095512573892398e-10L, 0.9999999998871620832904487L},
      {0.1L, 0.1124629160182848922032751L, 0.8875370839817151077967249L},
      {0.5L, 0.5204998778130465376827467L, 0.4795001221869534623172533L},
      {0.9L, 0.7969082124228321285187248L, 0.2030917875771678714812752L},
      {1, 0.8427007929497148693412206L, 0.1572992070502851306587794L},
      {1.5L, 0.9661051464753107270669763L, 0.03389485352468927293302374L},
      {2, 0.9953222650189527341620693L, 0.004677734981047265837930744L},
      {3, 0.9999779095030014145586272L, 0.00002209049699858544137277613L},
      {3.9L, 0.9999999652077514027682577L, 3.479224859723174227830764e-8L},
      {4, 0.9999999845827420997199811L, 1.541725790028001885215967e-8L},
      {4.5L, 0.9999999998033839558457113L, 1.96616044154288747627916e-10L},
      {5, 0.999999999998462540205572L, 1.537459794428034850188343e-12L},
      {6, 0.9999999999999999784802633L, 2.151973671249891311659335e-17L},
      {10, 1, 2.088487583762544757000786e-45L},
      {26, 1, 5.663192408856142846475728e-296L},
      {-0.5L, -0.5204998778130465376827467L, 1.520499877813046537682747L},
      {-2, -0.9953222650189527341620693L, 1.995322265018952734162069L},
      {-5, -0.999999999998462540205572L, 1.999999999998462540205572L},
  };
  for (const Case& c : cases) {
    ExpectRelative(Erf(c.x), c.erf, 1e-15L, "erf");
    ExpectRelative(Erfc(c.x), c.erfc, 1e-15L, "erfc");
  }
  EXPECT_EQ(Erf(200), 1);
  EXPECT_TRUE(std::isnan(Erf(std::numeric_limits<Extended>::quiet_NaN())));
}

TEST_F(MathLibraryTest, ErrorFunctionsAtTheEndsOfTheRange) {
  std::feclearexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(Erfc(1e3000L), 0);
  EXPECT_EQ(Erfc(-1e3000L), 2);
  EXPECT_FALSE(std::fetestexcept(kFaults));
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(MathLibraryTest, PolynomialValueIsAscending) {
  const Extended c[] = {1, -2, 3};
  EXPECT_EQ(PolynomialValue(2, c, 2), 1 - 4 + 12);
  EXPECT_EQ(PolynomialValue(0, c, 5), 1);
}

TEST_F(MathLibraryTest, LogicalOperandsMustRoundToZeroOrOne) {
  struct Case {
    Extended a, b;
    bool ok;
  } cases[] = {
      {0, 1, true},       {1, 1, true},
      {0.4L, 1.4L, true}, {0.5L, -0.3L, true},
      {1, 2, false},      {-1, 0, false},
      {1.5L, 0, false},   {0, 4294967297.0L, false},
      {1e30L, 1, false},  {std::numeric_limits<Extended>::quiet_NaN(), 0, false},
  };
  for (const Case& c : cases) {
    ClearError();
    ErrorHelpContext = 0;
    EXPECT_EQ(CheckLogicalOperands(c.a, c.b), c.ok)
        << static_cast<double>(c.a) << ", " << static_cast<double>(c.b);
    EXPECT_EQ(ErrorNumber, c.ok ? 0 : 380);
    EXPECT_EQ(ErrorHelpContext, c.ok ? 0 : 176);
  }
  EXPECT_EQ(GetMessageText(380), "AND and OR may only be used for logical comparisons");
}

}  // namespace
}  // namespace ombrel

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

TEST_F(MathLibraryTest, ErrorFunctionMatchesReferenceValues) {
  // References: mpmath at 30 digits. The series uses sqrt of 3.14159265359
  // (3E-14 relative) and, near 4, the first term left out is about 2E-12.
  struct Case {
    Extended x, erf, tolerance;
  } cases[] = {
      {0.1L, 0.1124629160182848922L, 1e-13L},
      {0.5L, 0.52049987781304653768L, 1e-13L},
      {0.9L, 0.79690821242283212852L, 1e-13L},
      {1, 0.84270079294971486934L, 1e-12L},
      {1.1L, 0.88020506957408169977L, 1e-12L},
      {1.5L, 0.96610514647531072707L, 1e-12L},
      {2, 0.99532226501895273416L, 1e-12L},
      {3, 0.99997790950300141456L, 1e-12L},
      {3.9L, 0.99999996520775140277L, 3e-12L},
      {4, 0.99999998458274209972L, 3e-12L},
      {-0.5L, -0.52049987781304653768L, 1e-13L},
      {-2, -0.99532226501895273416L, 1e-12L},
      {5, 0.99999999999846254020557L, 1e-15L},
      {-5, -0.99999999999846254020557L, 1e-15L},
      {200, 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(Erf(c.x)), static_cast<double>(c.erf),
                static_cast<double>(c.tolerance))
        << static_cast<double>(c.x);
  }
  EXPECT_NEAR(static_cast<double>(Erf(0.5L)), 0.5204998778, 5e-11);
  EXPECT_TRUE(std::isnan(Erf(std::numeric_limits<Extended>::quiet_NaN())));
}

TEST_F(MathLibraryTest, ComplementaryErrorFunctionOnBothSides) {
  // References: mpmath at 30 digits. Above 4 the asymptotic series of 15 terms
  // is good to its 16th term: 4E-9 relative at 4.5, 1E-10 at 5.
  struct Case {
    Extended x, erfc, relative;
  } cases[] = {
      {4.5L, 1.9661604415428874763e-10L, 1e-8L},
      {5, 1.5374597944280348502e-12L, 2e-10L},
      {6, 2.1519736712498913117e-17L, 1e-12L},
      {10, 2.088487583762544757e-45L, 1e-15L},
  };
  for (const Case& c : cases) ExpectRelative(Erfc(c.x), c.erfc, c.relative, "erfc");
  EXPECT_NEAR(static_cast<double>(Erfc(5)), 1.5375e-12, 5e-17);
  // Erfc(-5) is 2 minus that, to the rounding of a number near 2 (2E-19).
  EXPECT_NEAR(static_cast<double>((2 - Erfc(-5)) * 1e12L), 1.5374597944280348502, 3e-7);
  EXPECT_NEAR(static_cast<double>(Erfc(1)), 0.157299207050285, 1e-12);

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

// The shared evaluator's own exponential, logarithm and powers against the
// library's, over the ranges the equations take.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "properties/realfluid/HelmholtzTerms.h"

namespace ombrel {
namespace {

TEST(HelmholtzTermsTest, FluidExpKeepsExtendedPrecision) {
  EXPECT_EQ(FluidExp(0), 1);
  EXPECT_EQ(FluidExp(-20000), 0);
  std::minstd_rand generator(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Extended worst = 0;
  for (int i = 0; i < 200000; ++i) {
    // Half the draws where the equations use it most, up to 30.
    const Extended x = -(i % 2 ? 30 : 700) * static_cast<Extended>(unit(generator)) -
                       static_cast<Extended>(unit(generator)) * 1e-10L;
    worst = std::max(worst, std::fabs(FluidExp(x) / std::exp(x) - 1));
  }
  // A few units of the last place (1.08e-19).
  EXPECT_LT(worst, 6e-19L);
  RecordProperty("largest", std::to_string(static_cast<double>(worst)));
  // Whole multiples of ln2/32, where the reduction leaves no remainder, on
  // both sides of 0 (the ancillary equations' arguments are positive).
  for (int k = -2000; k <= 2000; k += 37) {
    const Extended x = -k * 0.021660849392498290708302L;
    EXPECT_NEAR(FluidExp(x) / std::exp(x), 1, 6e-19L) << k;
  }
  // Past the factors' range, the library's own.
  EXPECT_EQ(FluidExp(800), std::exp(800.0L));
  EXPECT_EQ(FluidExp(-5000), std::exp(-5000.0L));
  EXPECT_TRUE(std::isnan(FluidExp(std::numeric_limits<Extended>::quiet_NaN())));
}

TEST(HelmholtzTermsTest, FluidLogKeepsExtendedPrecision) {
  std::minstd_rand generator(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Extended worst = 0;
  for (int i = 0; i < 200000; ++i) {
    // Over 80 decades, and a third of the draws within 5 % of 1, where the
    // logarithm is small and a rounding of the reduction would show.
    Extended x = std::exp(static_cast<Extended>(unit(generator)) * 184 - 92) *
                 (1 + static_cast<Extended>(unit(generator)) * 1e-12L);
    if (i % 3 == 0) x = 1 + (static_cast<Extended>(unit(generator)) - 0.5L) * 0.1L;
    worst = std::max(worst, std::fabs(FluidLog(x) / std::log(x) - 1));
  }
  EXPECT_LT(worst, 6e-19L);
  RecordProperty("largest", std::to_string(static_cast<double>(worst)));
  // Next to 1 and at the reduction's edges: sqrt2, the centres j/128 and
  // half-way between them.
  for (const Extended x : {1 + 1e-15L, 1 - 1e-15L, 1.4142135623730950488L, 0.70710678118654752440L,
                           129.0L / 128, 181.5L / 128, 90.5L / 128, 1e-290L, 3e295L}) {
    EXPECT_NEAR(FluidLog(x) / std::log(x), 1, 6e-19L) << static_cast<double>(x);
  }
  EXPECT_EQ(FluidLog(1), 0);
  EXPECT_EQ(FluidLog(0), -std::numeric_limits<Extended>::infinity());
  EXPECT_TRUE(std::isnan(FluidLog(-1)));
}

TEST(HelmholtzTermsTest, FluidPowerWholeHalfAndRealExponents) {
  // Whole and half exponents by products and a square root; others through
  // the logarithm. The library's powl as the reference.
  const struct {
    Extended base, exponent, tolerance;
  } cases[] = {
      {0.37L, 1.5L, 3e-19L},  {0.37L, 4.5L, 3e-19L},  {2.9L, -0.5L, 3e-19L},  {2.9L, -3.5L, 4e-19L},
      {1.7L, 12, 6e-19L},     {1.7L, -7, 6e-19L},     {0.9L, 0, 0},           {0.0123L, 2.5L, 4e-19L},
      {0.25L, 0.1L, 4e-19L},  {0.25L, 13.9L, 2e-18L}, {3.5L, -1.25L, 4e-19L}, {0.6L, 33.5L, 1.5e-18L},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(FluidPower(c.base, c.exponent) / std::pow(c.base, c.exponent), 1, c.tolerance)
        << static_cast<double>(c.base) << "^" << static_cast<double>(c.exponent);
  }
  EXPECT_EQ(FluidPower(0, 1.5L), 0);
  EXPECT_EQ(FluidPower(-2, 2), 0);
}

}  // namespace
}  // namespace ombrel

// The shared evaluator's own exponential against the library's, over the
// range the exponential factors take.
#include <gtest/gtest.h>

#include <cmath>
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
  // Whole multiples of ln2/32, where the reduction leaves no remainder.
  for (int k = 0; k <= 2000; k += 37) {
    const Extended x = -k * 0.021660849392498290708302L;
    EXPECT_NEAR(FluidExp(x) / std::exp(x), 1, 6e-19L) << k;
  }
}

}  // namespace
}  // namespace ombrel

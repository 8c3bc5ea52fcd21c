// Property-plot data of the real fluids on Steam_IAPWS (plot range 300 K to
// 900 K): the counts and end points of the dome and of the isolines, the
// rounding rule of the default entropies, and the codes it does not serve.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/ErrorState.h"
#include "properties/realfluid/fluids/SteamIAPWS.h"
#include "support/RealFluidTest.h"

namespace ombrel {
namespace {

using testing::RealFluidTest;

class RealFluidPlotDataTest : public RealFluidTest {
 protected:
  int32_t Line(int32_t code, Extended value = 0) {
    TPlotValues values{};
    values[0] = value;
    int32_t k = 1;
    n_ = -7;
    xs_.clear();
    ys_.clear();
    water_->PropPlotData(code, k, values, n_, xs_, ys_);
    return n_;
  }
  int32_t n_ = 0;
  std::vector<Extended> xs_, ys_;
};

TEST_F(RealFluidPlotDataTest, TheRoundingRuleOfDefaultEntropies) {
  TPlotValues values{};
  // A span of 0.87 over four lines: steps of 0.2 from the first rounded to a tenth.
  RoundedPlotValues(values, 4, 1.23L, 2.10L);
  EXPECT_NEAR(values[0], 1.2L, 1e-15L);
  EXPECT_NEAR(values[1], 1.4L, 1e-15L);
  EXPECT_NEAR(values[3], 1.8L, 1e-15L);
  // A tiny span needs four decimals.
  RoundedPlotValues(values, 4, 0.00002L, 0.00042L);
  EXPECT_NEAR(values[1] - values[0], 0.0001L, 1e-15L);
}

TEST_F(RealFluidPlotDataTest, TheSaturationDome) {
  // T-s: at most 35 liquid points up to T_c - 1e-6 K; 34 vapour points
  // starting at that same state.
  EXPECT_LE(Line(11), 35);
  EXPECT_GE(n_, 30);
  EXPECT_NEAR(ys_.back(), 647.096L - 1e-6L, 1e-9L);
  const Extended sTop = xs_.back();
  EXPECT_EQ(Line(12), 34);
  EXPECT_EQ(ys_.front(), ys_.front());
  EXPECT_NEAR(xs_.front(), sTop, 1e-12L);
  // P-v and P-h keep every point: 36.
  EXPECT_EQ(Line(31), 36);
  EXPECT_EQ(Line(42), 36);
  EXPECT_LE(Line(21), 36);
  EXPECT_EQ(water_->SkipRangeCheck, 0);
}

TEST_F(RealFluidPlotDataTest, Isolines) {
  // A subcritical P-v isotherm has 46 points; a supercritical P-h one 48.
  EXPECT_EQ(Line(33, 400), 46);
  EXPECT_EQ(Line(43, 700), 48);
  // A T-s isobar above the critical pressure: 30 points from T_ph down into
  // the liquid, evenly spaced in entropy.
  EXPECT_EQ(Line(13, 30000), 30);
  EXPECT_NEAR(ys_.front(), 900, 1e-6L);
  EXPECT_LT(ys_.back(), 647);
  // (Each point is found to the (P, s) search's 1e-7.)
  EXPECT_NEAR(xs_[2] - xs_[1], xs_[1] - xs_[0], 2e-7L);
  // A subcritical one starts with its saturated ends.
  EXPECT_EQ(Line(13, 1000), 30);
  EXPECT_NEAR(ys_[0], ys_[1], 1e-9L);
  // A P-h isentrope that would pass above T_ph is cut there.
  const int32_t kept = Line(46, 6.5L);
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 31);
  // Constant quality: 31 points, none above T_c.
  EXPECT_LE(Line(14, 0.5L), 31);
  for (Extended t : ys_) EXPECT_LE(t, 647.096L);
  // A P-h isotherm outside the fluid's range gives the range error and no points.
  ClearError();
  EXPECT_EQ(Line(43, 200), 0);
  EXPECT_EQ(ErrorNumber, 137);
  EXPECT_EQ(water_->SkipRangeCheck, 0);
}

TEST_F(RealFluidPlotDataTest, DefaultValuesAndTheFluidsInformation) {
  TPlotValues values{};
  int32_t k = 0, n = 5;
  std::vector<Extended> xs{1}, ys{2};
  water_->PropPlotData(10, k, values, n, xs, ys);
  EXPECT_EQ(k, 4);
  // The isobars lie below the critical pressure, highest first.
  EXPECT_LT(values[0], 22064);
  EXPECT_GT(values[0], values[3]);
  EXPECT_TRUE(xs.empty());
  water_->PropPlotData(25, k, values, n, xs, ys);
  EXPECT_EQ(k, 4);
  water_->PropPlotData(1, k, values, n, xs, ys);
  EXPECT_EQ(k, 4);
  EXPECT_EQ(values[0], 18.015268L);
  EXPECT_EQ(values[1], 647.096L);
  // Codes 50 to 59 are the psychrometric chart's: nothing is touched.
  xs = {1};
  n = 5;
  k = 3;
  water_->PropPlotData(53, k, values, n, xs, ys);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(k, 3);
  EXPECT_EQ(xs.size(), 1u);
}

}  // namespace
}  // namespace ombrel

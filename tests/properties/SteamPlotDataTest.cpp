// The property-plot lines of water.
#include <gtest/gtest.h>

#include <cmath>

#include "core/ErrorState.h"
#include "properties/steam/SteamState.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

// Asks the steam substance for its plot lines by code number and checks point counts, end points
// and monotonic order. The tests share one set of buffers: values_ carries the isoline value into
// PropPlotData and, in the default-value calls, the results back out, while x_ and y_ receive the
// points. What one call leaves there is still present at the next, so a test sets values_[0]
// before each isoline.
class SteamPlotDataTest : public testing::PropertyTest {
 protected:
  void SetUp() override {
    PropertyTest::SetUp();
    steam_ = Make("Steam");
  }
  int32_t Line(int32_t code, int32_t index = 1) {
    // A code that draws nothing leaves the count untouched, so -1 tells it apart from a line of
    // zero points.
    count_ = -1;
    steam_->PropPlotData(code, index, values_, count_, x_, y_);
    return count_;
  }
  std::unique_ptr<TSubstance> steam_;
  TPlotValues values_{};
  int32_t count_ = 0;
  std::vector<Extended> x_, y_;
};

TEST_F(SteamPlotDataTest, TheSaturationDome) {
  struct Case {
    int32_t code, points;
  };
  for (const Case c : {Case{11, 18}, Case{12, 14}, Case{21, 13}, Case{22, 13}, Case{31, 24}, Case{32, 24},
                       Case{41, 24}, Case{42, 24}, Case{61, 18}, Case{62, 14}}) {
    EXPECT_EQ(Line(c.code), c.points) << c.code;
  }
  // T-s liquid line: from the triple point up to the critical point.
  Line(11);
  EXPECT_NEAR(y_[0], 273.16L, 1e-9L);
  EXPECT_NEAR(x_[0], 0, 1e-4L);
  EXPECT_NEAR(x_[17], 4.4298L, 1e-12L);
  EXPECT_NEAR(y_[17], 647.134L, 1e-12L);
  UnitSettings.MolarBasis = 1;
  std::unique_ptr<TSubstance> molar = Make("Steam");
  int32_t index = 1;
  molar->PropPlotData(12, index, values_, count_, x_, y_);
  EXPECT_NEAR(x_[0], 4.4298L * 18.015268L, 1e-9L);
}

TEST_F(SteamPlotDataTest, DefaultValues) {
  int32_t index = 0;
  steam_->PropPlotData(25, index, values_, count_, x_, y_);
  ASSERT_EQ(index, 4);
  const Extended expected[] = {5.0L, 5.4L, 5.8L, 6.2L};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(values_[i], expected[i], 1e-12L);
  steam_->PropPlotData(60, index, values_, count_, x_, y_);
  EXPECT_NEAR(values_[0], 19857.6L, 1e-9L);
  EXPECT_NEAR(values_[3], 1, 1e-12L);
  steam_->PropPlotData(1, index, values_, count_, x_, y_);
  EXPECT_EQ(values_[0], 18);
  EXPECT_EQ(values_[2], 22064);
  // The dialog's fractions become saturation pressures of temperatures
  // between the critical and the triple point.
  values_ = {1 / 7.0L, 2 / 7.0L, 3 / 7.0L, 4 / 7.0L};
  steam_->PropPlotData(10, index, values_, count_, x_, y_);
  EXPECT_EQ(index, 4);
  // The fractions rise while the pressures fall: a larger fraction lies nearer the triple point.
  for (size_t i = 1; i < 4; ++i) EXPECT_LT(values_[i], values_[i - 1]);
}

TEST_F(SteamPlotDataTest, Isolines) {
  values_[0] = 101.325L;
  ASSERT_EQ(Line(13), 22);
  EXPECT_NEAR(y_[0], y_[1], 1e-9L);  // liquid and vapour at T_sat
  EXPECT_NEAR(y_[0], 373.12L, 0.01L);
  // The isobar ends 0.8 of the critical-to-triple span above critical, 647.134 + 299.179 = 946.313
  // K.
  EXPECT_NEAR(y_[21], 647.134L + 0.8L * (647.134L - 273.16L), 1e-3L);
  for (size_t i = 1; i < 22; ++i) EXPECT_GT(x_[i], x_[i - 1]);
  values_[0] = 30000;
  const int32_t supercritical = Line(13);
  EXPECT_GT(supercritical, 15);
  EXPECT_LE(supercritical, 22);
  values_[0] = 700;
  const int32_t isotherm = Line(33);
  EXPECT_GT(isotherm, 20);
  EXPECT_LE(isotherm, 27);
  values_[0] = 0.5L;
  EXPECT_EQ(Line(14), 22);
  values_[0] = 6.0L;
  EXPECT_GT(Line(36), 15);
  // No T-h or psychrometric lines for water.
  for (int32_t code : {71, 73, 51, 53}) {
    x_.clear();
    EXPECT_EQ(Line(code), -1) << code;
    EXPECT_TRUE(x_.empty());
  }
}

}  // namespace
}  // namespace ombrel

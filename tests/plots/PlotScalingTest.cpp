// Proposed and automatic axis scales, worked by hand from the scaling rules;
// the integral of a curve's points; the colour words of macro lines.
#include <gtest/gtest.h>

#include "core/ColorTable.h"
#include "core/NumberText.h"
#include "plots/HotWire.h"
#include "plots/PlotScaling.h"
#include "plots/StringLabelDialog.h"

namespace ombrel::testing {
namespace {

TEST(PlotScalingTest, ProposedScales) {
  struct TCase {
    const char* what;
    bool log;
    Extended min, max;
    Extended wantMin, wantMax;
    int32_t divisions, digits;
  } cases[] = {
      // Step 10 from the decade of 34: 0..40 in 8 divisions of 5.
      {"3..37", false, 3, 37, 0, 40, 8, 0},
      // Step 0.5; 0..0.5 in 5, split into 10, then raised twice by 0.05.
      {"0.1..0.47", false, 0.1L, 0.47L, 0.1L, 0.5L, 8, 2},
      // Equal values keep their value; the interval is then 0.
      {"equal", false, 7, 7, 7, 7, 5, 4},
      // Decades around the data: 10^0 and 10^4 brought to 10^3.
      {"log 2..500", true, 2, 500, 1, 1000, 5, 0},
      // 1 to 10 on step 1: 9 divisions of 1.
      {"1..10", false, 1, 10, 1, 10, 9, 1},
      // 0..100 on step 10: 10 divisions taken back to 5.
      {"1..100", false, 1, 100, 0, 100, 5, 0},
  };
  for (const TCase& k : cases) {
    Extended min = k.min, max = k.max;
    TNumberFormat format{fkAutomatic, 3};
    int32_t digits = -1, divisions = -1;
    ProposeAxisScale(k.log, min, max, format, digits, divisions);
    EXPECT_NEAR(static_cast<double>(min), static_cast<double>(k.wantMin), 1e-9 * std::max(1.0, static_cast<double>(k.wantMax))) << k.what;
    EXPECT_NEAR(static_cast<double>(max), static_cast<double>(k.wantMax), 1e-9 * static_cast<double>(k.wantMax)) << k.what;
    EXPECT_EQ(divisions, k.divisions) << k.what;
    EXPECT_EQ(digits, k.digits) << k.what;
  }
  // No data: the format for the value, 4 digits, nothing else.
  Extended min = UnsetValue, max = -UnsetValue;
  TNumberFormat format{fkAutomatic, 3};
  int32_t digits = 0, divisions = 0;
  ProposeAxisScale(false, min, max, format, digits, divisions);
  EXPECT_EQ(min, UnsetValue);
  EXPECT_EQ(digits, 4);
  // A log axis over data from 0 is scaled from 1e-6: it starts at a decade of 1e-7 or 1e-6.
  min = 0, max = 50;
  ProposeAxisScale(true, min, max, format, digits, divisions);
  EXPECT_GE(min, 0.99e-7L);
  EXPECT_LE(min, 1.01e-6L);
  EXPECT_NEAR(static_cast<double>(max), 100, 1e-9);
  // Data holding infinity get 5 divisions and keep their limits.
  min = 1, max = InfinityValue;
  ProposeAxisScale(false, min, max, format, digits, divisions);
  EXPECT_EQ(divisions, 5);
  EXPECT_EQ(max, InfinityValue);
}

TEST(PlotScalingTest, AutomaticScalesOfNewData) {
  Extended min = 0.3L, max = 8.7L;
  int32_t divisions = 0;
  // Step 1: 0..9 divides into 9.
  ChooseNiceScale(false, min, max, divisions);
  EXPECT_NEAR(static_cast<double>(min), 0, 1e-12);
  EXPECT_NEAR(static_cast<double>(max), 9, 1e-12);
  EXPECT_EQ(divisions, 9);
  min = 2, max = 50;
  ChooseNiceScale(true, min, max, divisions);
  EXPECT_NEAR(static_cast<double>(min), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(max), 100, 1e-9);
  EXPECT_EQ(divisions, 5);
  // Data from 0 on a log axis: divided down until no longer above 1e-99.
  min = 0, max = 50;
  ChooseNiceScale(true, min, max, divisions);
  EXPECT_LE(min, 1e-99L);
  EXPECT_GT(min, 1e-101L);
  // No range: widened by one either side.
  min = max = 0;
  ChooseNiceScale(false, min, max, divisions);
  EXPECT_EQ(min, -1);
  EXPECT_EQ(max, 1);
  EXPECT_EQ(divisions, 5);
}

TEST(PlotScalingTest, IntegralsOfCurvePoints) {
  auto curve = [](std::vector<Extended> x, std::vector<Extended> y) {
    TCurveRec c;
    c.NPoints = static_cast<int16_t>(x.size());
    c.XValues = std::move(x);
    c.YValues = std::move(y);
    return c;
  };
  const TNumberFormat shown{fkAutomatic, 4};
  // Simpson over two equal steps of y = x^2: 8/3.
  EXPECT_EQ(CurveIntegralText(curve({0, 1, 2}, {0, 1, 4})), FormatValue(shown, 8.0L / 3));
  // The step changes: two trapezoids, 0.5 + 4.
  EXPECT_EQ(CurveIntegralText(curve({0, 1, 3}, {0, 1, 3})), FormatValue(shown, 4.5L));
  // Three equal steps of y = x^3: the three-eighths rule is exact, 81/4.
  EXPECT_EQ(CurveIntegralText(curve({0, 1, 2, 3}, {0, 1, 8, 27})), FormatValue(shown, 20.25L));
  EXPECT_EQ(CurveIntegralText(curve({1}, {5})), FormatValue(shown, 0));
}

TEST(PlotScalingTest, ColourWordsAndTheSkipDialog) {
  EXPECT_EQ(ColorName(15), "ltGray");
  EXPECT_EQ(ColorName(2), "Red");
  EXPECT_EQ(ColorName(0), "Black");
  EXPECT_EQ(ColorName(17), "Black");
  TSkipStrLabelDlg dialog;
  dialog.SkipCount = 4;
  dialog.FormActivate();
  EXPECT_EQ(dialog.Label1, "String labels will collide unless you skip at least 4 between each one");
  EXPECT_EQ(dialog.SkipEdit, 4);
  dialog.SkipEdit = 6;
  dialog.BitBtn1Click();
  EXPECT_EQ(dialog.SkipCount, 6);
}

}  // namespace
}  // namespace ombrel::testing

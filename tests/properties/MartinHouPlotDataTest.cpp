// Property-plot data of the Martin-Hou fluids: the saturation dome, default
// isolines and isolines checked against states asked for directly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/ErrorState.h"
#include "properties/martinhou/MartinHouSubstance.h"
#include "support/PropertyTest.h"

namespace ombrel {
namespace {

using testing::PropertyTest;

class MartinHouPlotDataTest : public PropertyTest {
 protected:
  struct TLine {
    std::vector<Extended> x, y;
    int32_t count = 0;
  };
  TLine Line(const std::string& fluid, int32_t code, TPlotValues& values, int32_t index = 1) {
    std::unique_ptr<TSubstance> s = Make(fluid);
    TLine line;
    ClearError();
    s->PropPlotData(code, index, values, line.count, line.x, line.y);
    return line;
  }
};

TEST_F(MartinHouPlotDataTest, TheTsDomeMeetsNearTheCriticalPoint) {
  TPlotValues values{};
  const TLine liquid = Line("R134a_mh", 11, values);
  const TLine vapour = Line("R134a_mh", 12, values);
  ASSERT_EQ(liquid.count, 35);
  ASSERT_EQ(vapour.count, 35);
  const Extended tc = 673.65L / 1.8L;
  // The first liquid point at T_low = min(420 R, 0.65 Tc) = 233.33 K.
  EXPECT_NEAR(liquid.y[0], 420 / 1.8L, 1e-9);
  EXPECT_NEAR(liquid.y[34], tc - 0.001L / 1.8L, 1e-6);
  EXPECT_NEAR(vapour.y[0], tc - 0.0001L / 1.8L, 1e-6);
  EXPECT_NEAR(liquid.x[34], vapour.x[0], 0.02);  // entropies meet at the top
  EXPECT_LT(liquid.x[0], vapour.x[34]);
  // Each point is the saturated state of its temperature.
  const Extended s = Property("R134a_mh", slEntropy, {{'T', liquid.y[10]}, {'X', 0}});
  EXPECT_NEAR(liquid.x[10], s, 1e-9);
}

TEST_F(MartinHouPlotDataTest, DefaultIsolines) {
  TPlotValues values{};
  int32_t index = 0;
  std::unique_ptr<TSubstance> s = Make("R134a_mh");
  int32_t count = 0;
  std::vector<Extended> x, y;
  s->PropPlotData(10, index, values, count, x, y);
  EXPECT_EQ(index, 4);
  const Extended tc = 673.65L / 1.8L, tLow = 420 / 1.8L;
  for (int32_t k = 1; k <= 4; ++k)
    EXPECT_NEAR(values[static_cast<size_t>(k - 1)], Property("R134a_mh", slPSat, {{'T', tc - (tc - tLow) * k / 4}}),
                1e-6);
  for (size_t k = 0; k < 10; ++k) values[k] = (k + 1) / 7.0L;
  s->PropPlotData(40, index, values, count, x, y);
  EXPECT_GT(values[0], values[3]);  // from near Pc down towards P_low
  EXPECT_LT(values[0], tc);
  s->PropPlotData(25, index, values, count, x, y);
  EXPECT_NEAR(values[0] * 10, std::nearbyint(values[0] * 10), 1e-9);
  const Extended step = values[1] - values[0];
  EXPECT_NEAR(step * 100, std::nearbyint(step * 100), 1e-6);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(MartinHouPlotDataTest, IsolinesFollowTheStates) {
  TPlotValues values{};
  values[0] = 300;  // kPa
  const TLine isobar = Line("R134a_mh", 13, values, 1);
  ASSERT_EQ(isobar.count, 32);
  for (size_t k : {5u, 20u}) {
    const Extended t = Property("R134a_mh", slTemperature, {{'P', 300}, {'S', isobar.x[k]}});
    EXPECT_NEAR(isobar.y[k], t, 1e-6);
  }
  values[0] = 0.5L;
  const TLine quality = Line("R134a_mh", 44, values, 1);
  EXPECT_EQ(quality.count, 42);
  values[0] = 1.8L;
  const TLine isentrope = Line("R134a_mh", 46, values, 1);
  EXPECT_GT(isentrope.count, 30);
  ClearError();
}

TEST_F(MartinHouPlotDataTest, SetsWithoutAnEquationAndEveryFailingPointEnd) {
  TPlotValues values{};
  const TLine none = Line("R410A", 11, values);
  EXPECT_EQ(ErrorNumber, 215);
  EXPECT_EQ(none.count, 0);
  ClearError();
  // A lowest plot temperature of twice Tc: every saturated-liquid point starts
  // above Tc and is retried 1 K lower while it fails. The retries are bounded:
  // the points that do not reach the dome in time are left out.
  std::unique_ptr<TSubstance> s = Make("R134a_mh");
  auto& fluid = dynamic_cast<TMartinHouFluid&>(*s);
  fluid.PlotTLow = 2 * 673.65L;  // R
  int32_t index = 1, count = 0;
  std::vector<Extended> x, y;
  s->PropPlotData(11, index, values, count, x, y);
  EXPECT_GT(count, 0);
  EXPECT_LT(count, 35);
  for (const Extended t : y) EXPECT_LT(t, 673.65L / 1.8L);
  ClearError();
}

}  // namespace
}  // namespace ombrel

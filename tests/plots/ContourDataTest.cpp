// Contour segments and levels, labels, and the curves of colour bands and 3-D plots.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Preferences.h"
#include "plotsetup/ContourData.h"
#include "plots/PlotWindow.h"
#include "support/EngineTest.h"

namespace ombrel::testing {
namespace {

class ContourDataTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Preferences = DefaultPreferences;
    PlotWindow().DisposeAll();
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    EngineTest::TearDown();
  }
  // g[i][j] = f(i, j) on an n x n grid.
  template <class F>
  static TSurfaceGrid Grid(int32_t n, F f) {
    TSurfaceGrid g(static_cast<size_t>(n + 1), std::vector<Extended>(static_cast<size_t>(n + 1)));
    for (int32_t i = 0; i <= n; ++i)
      for (int32_t j = 0; j <= n; ++j) g[static_cast<size_t>(i)][static_cast<size_t>(j)] = f(i, j);
    return g;
  }
};

TEST_F(ContourDataTest, EdgePointIsClampedToItsEdge) {
  const TContourVertex a{0, 0, 1}, b{2, 4, 3};
  struct TCase {
    TContourVertex a, b;
    Extended level, x, y;
  } cases[] = {
      {a, b, 2, 1, 2},       // half way
      {a, b, 0, 0, 0},       // below a: at a
      {a, b, 5, 2, 4},       // above b: at b
      {b, a, 2.5L, 1.5L, 3},  // from the higher end
      {{0, 0, 1}, {2, 4, 1}, 1, 0, 0},    // equal ends, level not above: a
      {{0, 0, 1}, {2, 4, 1}, 1.5L, 2, 4},  // equal ends, level above: b
  };
  for (const TCase& k : cases) {
    const TContourVertex p = EdgePoint(k.a, k.b, k.level);
    EXPECT_EQ(p.X, k.x) << k.level;
    EXPECT_EQ(p.Y, k.y) << k.level;
  }
}

TEST_F(ContourDataTest, SegmentsLieOnTheLevelOfAPlane) {
  // z = i + j over X 0..2 and Y 10..14 with n = 4: z = 2x + (y - 10).
  const TSurfaceGrid g = Grid(4, [](int32_t i, int32_t j) { return static_cast<Extended>(i + j); });
  TCurveRec c;
  c.XMin = 0, c.XMax = 2, c.YMin = 10, c.YMax = 14;
  const int32_t points = ContourSegments(c, g, 4, 2.5L);
  ASSERT_GT(points, 0);
  EXPECT_EQ(points % 2, 0);
  EXPECT_EQ(c.NPoints, points);
  for (int32_t k = 0; k < points; ++k) EXPECT_NEAR(2 * c.XValues[k] + c.YValues[k] - 10, 2.5L, 1e-15L);
  // The level of the minimum touches node (0, 0) in both triangles of cell (0, 0); one above everything none.
  EXPECT_EQ(ContourSegments(c, g, 4, 0), 4);
  EXPECT_EQ(c.XValues[0], 0);
  EXPECT_EQ(c.YValues[0], 10);
  EXPECT_EQ(ContourSegments(c, g, 4, 8.001L), 0);
  // A node of 1E3999 removes its triangles.
  TSurfaceGrid blocked = g;
  blocked[0][0] = 1e3999L;
  EXPECT_EQ(ContourSegments(c, blocked, 4, 0), 0);
}

TEST_F(ContourDataTest, AFlatTriangleAtTheLevelGivesOneOfItsEdges) {
  const TSurfaceGrid g = Grid(1, [](int32_t, int32_t) { return 1.0L; });
  TCurveRec c;
  ASSERT_EQ(ContourSegments(c, g, 1, 1), 4);
  // Triangle 1: nodes (0, 0), (1, 0), (1, 1): the edge from (0, 0) to (1, 0).
  EXPECT_EQ(c.XValues[0], 0);
  EXPECT_EQ(c.YValues[0], 0);
  EXPECT_EQ(c.XValues[1], 1);
  EXPECT_EQ(c.YValues[1], 0);
  // Triangle 2: nodes (0, 0), (0, 1), (1, 1): the edge from (0, 0) to (0, 1).
  EXPECT_EQ(c.XValues[3], 0);
  EXPECT_EQ(c.YValues[3], 1);
}

TEST_F(ContourDataTest, OnlyLevelsOfThreePointsMakeCurvesNumberedWithoutGaps) {
  TPlotWindow& window = PlotWindow();
  TPlotRec* plot = window.CreateMPRPtr();
  plot->Settings.PlotRect = {100, 50, 500, 250};
  auto first = std::make_unique<TCurveRec>();
  first->PlotType = 4, first->XMin = 0, first->XMax = 1, first->YMin = 0, first->YMax = 1;
  plot->Curves.push_back(std::move(first));
  const TSurfaceGrid g = Grid(4, [](int32_t i, int32_t j) { return static_cast<Extended>(i + j); });
  std::vector<Extended> labelled;
  // Levels -2 and -1 lie below the surface, 8.5 above it (and past the maximum 8.4 anyway).
  const int32_t made = MakeContourCurves(*plot, g, 4, -2, 8.4L, 1, [&](TCurveRec& c, int32_t points, Extended level) {
    labelled.push_back(level);
    AddContourLabel(*plot, 1, c, points, level);
  });
  EXPECT_EQ(made, 9);
  ASSERT_EQ(plot->Curves.size(), 9u);
  for (size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(plot->Curves[k]->CurveNumber, static_cast<int16_t>(k + 1));
    EXPECT_EQ(plot->Curves[k]->PlotType, 4);
    EXPECT_EQ(labelled[k], static_cast<Extended>(k));
  }
  ASSERT_EQ(plot->TextItems.size(), 9u);
  const TPlotTextRec& t = *plot->TextItems[2];
  EXPECT_EQ(t.TextString, "2");
  EXPECT_EQ(t.Opaque, 1);
  EXPECT_EQ(t.FontSize, Preferences.PlotFontSize[1] - 1);
  // At point (points div 2) of the level's segments, mapped onto the frame.
  const TCurveRec& c = *plot->Curves[2];
  const Extended x = c.XValues[c.NPoints / 2 - 1], y = c.YValues[c.NPoints / 2 - 1];
  EXPECT_EQ(t.TextLeft, static_cast<int16_t>(std::lround(100 + x * 400)));
  EXPECT_EQ(t.TextTop, static_cast<int16_t>(std::lround(250 - y * 200) - Preferences.PlotFontSize[1] / 2 - 1));
}

TEST_F(ContourDataTest, BandAndThreeDimensionalCurvesCarryTheirHeaders) {
  const TSurfaceGrid g = Grid(2, [](int32_t i, int32_t j) { return static_cast<Extended>(10 * i + j); });
  TCurveRec band;
  band.XMin = 1, band.XMax = 3, band.YMin = -1, band.YMax = 5;
  PackBandGrid(band, g, 2, 0, 20, 2.5L);
  EXPECT_EQ(band.NPoints, 12);
  EXPECT_EQ(std::vector<Extended>(band.XValues.begin(), band.XValues.begin() + 3), (std::vector<Extended>{2, 1, 3}));
  EXPECT_EQ(std::vector<Extended>(band.YValues.begin(), band.YValues.begin() + 6),
            (std::vector<Extended>{2, -1, 5, 0, 20, 2.5L}));
  EXPECT_EQ(band.XValues[3 + 1 * 3 + 2], 12);  // node (1, 2)

  TCurveRec solid;
  solid.XMin = 0, solid.XMax = 1, solid.YMin = 0, solid.YMax = 2;
  TSurfaceGrid colour = Grid(2, [](int32_t, int32_t) { return 0.25L; });
  Pack3DSurface(solid, g, &colour, 2, 0, 22, 1, 5, 7);
  EXPECT_EQ(solid.NPoints, 9 + 20);
  const std::vector<Extended>& x = solid.XValues;
  const std::vector<Extended>& y = solid.YValues;
  EXPECT_EQ((std::vector<Extended>{x[5], x[6], x[7]}), (std::vector<Extended>{3, 4, 8}));
  EXPECT_EQ((std::vector<Extended>{y[5], y[6], y[7]}), (std::vector<Extended>{1, 1, 1}));
  EXPECT_EQ((std::vector<Extended>{x[8], x[9], y[8], y[9]}), (std::vector<Extended>{-1, 1, -1, 1}));
  EXPECT_EQ(x[10], 5);
  EXPECT_EQ(y[10], 7);
  EXPECT_EQ(x[3], 0);
  EXPECT_EQ(y[3], 22);
  EXPECT_EQ(x[20 + 3 * 1 + 0], 10 / 22.0L);  // node (1, 0): (10 - 0) / (22 - 0)
  EXPECT_EQ(y[20 + 4], 0.25L);
  // Without a colour grid the colour is the height.
  Pack3DSurface(solid, g, nullptr, 2, 0, 20, 1, 0, 20);
  EXPECT_EQ(solid.XValues[20 + 3], 0.5L);
  EXPECT_EQ(solid.YValues[20 + 3], 0.5L);
}

}  // namespace
}  // namespace ombrel::testing

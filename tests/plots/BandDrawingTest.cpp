// Colour bands painted on the recording canvas: band colours, the stacking
// of pieces in a triangle, the legend, headers that do not match their arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/ColorTable.h"
#include "core/Preferences.h"
#include "plots/BandDrawing.h"
#include "plots/PlotPainter.h"
#include "support/RecordingCanvas.h"
#include "support/TestFolders.h"

namespace ombrel::testing {
namespace {

class BandDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences = DefaultPreferences;
    PlotOutput = TPlotOutputState{};
    settings.PlotRect = {100, 50, 500, 250};
    settings.AxisFontSize = {10, 10, 10, 10};
    settings.AxisColor = {1, 1, 1, 1};
    settings.IncludeLegend = 0;
  }
  void TearDown() override { PlotOutput = TPlotOutputState{}; }
  // A band curve over X 0..1 and Y 0..1 of nx x ny cells with the node values given row by row of i.
  TCurveRec& Band(int32_t nx, int32_t ny, std::vector<Extended> nodes, Extended lmin, Extended lmax, Extended step) {
    auto c = std::make_unique<TCurveRec>();
    c->PlotType = 5;
    c->LineStyle = lsSolid;
    c->XMin = 0, c->XMax = 1, c->YMin = 0, c->YMax = 1;
    c->XInterval = c->YInterval = 0.5L;
    c->XValues = {static_cast<Extended>(nx), 0, 1};
    c->XValues.insert(c->XValues.end(), nodes.begin(), nodes.end());
    c->YValues = {static_cast<Extended>(ny), 0, 1, lmin, lmax, step};
    c->NPoints = static_cast<int16_t>(c->XValues.size());
    plot.Curves.push_back(std::move(c));
    return *plot.Curves.back();
  }
  // The brush of each band polygon, in painting order.
  std::vector<TColorValue> Paint() {
    TPlotPainter painter(canvas, settings, plot);
    painter.DisplayPlot();
    std::vector<TColorValue> brushes;
    TColorValue brush = kWhite;
    for (const std::string& op : canvas.ops) {
      if (op.rfind("brush ", 0) == 0) brush = static_cast<TColorValue>(std::stoul(op.substr(6), nullptr, 16));
      if (op.rfind("polygon", 0) == 0) brushes.push_back(brush);
    }
    return brushes;
  }
  TPlotSettingsRec settings;
  TPlotRec plot;
  RecordingCanvas canvas;
};

constexpr TColorValue kNavy = MakeColor(0, 0, 128);

TEST_F(BandDrawingTest, BandColoursRunFromNavyThroughBlueToRed) {
  // N = 10: t = (k - 1) * 254 div 10 + 1.
  EXPECT_EQ(BandColor(0, 10, false), kNavy);
  EXPECT_EQ(BandColor(-3, 10, false), kNavy);
  EXPECT_EQ(BandColor(1, 10, false), MakeColor(1, 0, 255));
  EXPECT_EQ(BandColor(6, 10, false), MakeColor(128, 0, 128));
  EXPECT_EQ(BandColor(11, 10, false), MakeColor(255, 0, 1));
  EXPECT_EQ(BandColor(0, 10, true), kBlack);
  EXPECT_EQ(BandColor(11, 10, true), MakeColor(255, 255, 255));
}

TEST_F(BandDrawingTest, WholeTrianglesBelowAndAboveTheLevels) {
  // Levels 0..10 by 1 (N = 10).
  Band(1, 1, {-1, -2, 0, -5}, 0, 10, 1);
  EXPECT_EQ(Paint(), (std::vector<TColorValue>{kNavy, kNavy})) << "at or below Lmin: one navy triangle each";
  ASSERT_EQ(canvas.polygons.size(), 2u);
  // Vertices in the order of their values: (1, 1) -5, (0, 0) -1, (1, 0) 0.
  EXPECT_EQ(canvas.polygons[0], (std::vector<TPoint>{{500, 50}, {100, 250}, {500, 250}}));

  plot.Curves.clear(), canvas = RecordingCanvas{};
  Band(1, 1, {10, 12, 11, 13}, 0, 10, 1);
  // Triangle 1 (nodes 10, 11, 13) lowest at Lmax: band 10; triangle 2 (10, 12, 13) likewise.
  EXPECT_EQ(Paint(), (std::vector<TColorValue>{BandColor(10, 10, false), BandColor(10, 10, false)}));

  plot.Curves.clear(), canvas = RecordingCanvas{};
  Band(1, 1, {10.5L, 12, 11, 13}, 0, 10, 1);
  EXPECT_EQ(Paint(), (std::vector<TColorValue>{BandColor(11, 10, false), BandColor(11, 10, false)}));

  // Printed in black and white the lowest band is black.
  plot.Curves.clear(), canvas = RecordingCanvas{};
  Band(1, 1, {-1, -1, -1, -1}, 0, 10, 1);
  PlotOutput.DrawingToDevice = true;
  Preferences.PrintInColor = false;
  EXPECT_EQ(Paint(), (std::vector<TColorValue>{kBlack, kBlack}));
}

TEST_F(BandDrawingTest, ASpanningTriangleIsAStackOfPiecesLowestBandFirst) {
  // Triangle 1 of the cell: (0, 0) z 0, (1, 0) z 0, (1, 1) z 3; levels 0, 1, 2 (N = 2).
  Band(1, 1, {0, 5, 0, 3}, 0, 2, 1);
  const std::vector<TColorValue> brushes = Paint();
  // Above Lmax: the whole triangle in band 3 first, then bands 1, 2 and 3 from the bottom up.
  ASSERT_GE(brushes.size(), 4u);
  EXPECT_EQ(std::vector<TColorValue>(brushes.begin(), brushes.begin() + 4),
            (std::vector<TColorValue>{BandColor(3, 2, false), BandColor(1, 2, false), BandColor(2, 2, false),
                                      BandColor(3, 2, false)}));
  // Band 1 runs from the bottom edge (z = 0 at both ends) to a third of the way up:
  // y = 250 - 200 / 3 = 183.3 on both cut edges, x = 100 + 400 / 3 = 233.3 on the diagonal.
  EXPECT_EQ(canvas.polygons[1], (std::vector<TPoint>{{100, 250}, {500, 250}, {500, 183}, {233, 183}}));
}

TEST_F(BandDrawingTest, LegendBoxesAndLabels) {
  settings.IncludeLegend = 1;
  // 12 boxes of 19 pixels need 228: on a frame 300 high all fit and each boundary is labelled.
  settings.PlotRect = {100, 50, 500, 350};
  Band(1, 1, {-1, -1, -1, -1}, 0, 10, 1);
  std::vector<TColorValue> brushes = Paint();
  ASSERT_EQ(brushes.size(), 2u + 12u);
  for (int32_t k = 11, at = 2; k >= 0; --k, ++at) EXPECT_EQ(brushes[static_cast<size_t>(at)], BandColor(k, 10, false));
  // Box 11 (band 11, the bottom one) from y = 50 + 11 * 20.
  EXPECT_EQ(canvas.polygons[2], (std::vector<TPoint>{{520, 270}, {540, 270}, {540, 290}, {520, 290}}));
  EXPECT_EQ(canvas.texts.size() - canvas.At(0).size(), canvas.texts.size());
  std::vector<std::string> labels;
  for (const auto& t : canvas.texts)
    if (t.X == 550) labels.push_back(t.Text);
  EXPECT_EQ(labels, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
  const auto* top = canvas.Find("10");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->Y, 50 + 11 * 20 - 13 / 2) << "centred on the boundary of boxes 10 and 11";

  // On a frame 200 high they shrink to round(200 x 0.95 / 12) = 16 pixels; labels at i = 11, 6, 1.
  plot.Curves.clear(), canvas = RecordingCanvas{};
  settings.PlotRect = {100, 50, 500, 250};
  Band(1, 1, {-1, -1, -1, -1}, 0, 10, 1);
  Paint();
  EXPECT_EQ(canvas.polygons[2], (std::vector<TPoint>{{520, 226}, {540, 226}, {540, 242}, {520, 242}}));
  labels.clear();
  std::vector<int32_t> ys;
  for (const auto& t : canvas.texts)
    if (t.X == 550) labels.push_back(t.Text), ys.push_back(t.Y + 13 / 2);
  EXPECT_EQ(labels, (std::vector<std::string>{"10", "5", "0"}));
  EXPECT_EQ(ys, (std::vector<int32_t>{50 + 11 * 16, 50 + 6 * 16, 50 + 16}));
  // The clip is left for the legend and taken again for the curve's own restore.
  const auto count = [&](const std::string& op) { return std::count(canvas.ops.begin(), canvas.ops.end(), op); };
  EXPECT_EQ(count("saveclip"), count("restoreclip"));
  const auto legendBox = std::find(canvas.ops.begin(), canvas.ops.end(), "polygon 520,226 540,226 540,242 520,242 ");
  ASSERT_NE(legendBox, canvas.ops.end());
  // Between the last restore before the legend and the legend no clip is taken.
  const auto restore = std::find(std::make_reverse_iterator(legendBox), canvas.ops.rend(), "restoreclip");
  ASSERT_NE(restore, canvas.ops.rend());
  EXPECT_EQ(std::find(restore.base(), legendBox, "clip 100 50 500 250"), legendBox);
}

TEST_F(BandDrawingTest, HeadersThatDoNotMatchTheirArraysDrawNothing) {
  struct TCase {
    const char* what;
    Extended nx, ny;
    size_t nodes;
    Extended lmin, lmax, step;
    size_t polygons;
  } cases[] = {
      {"whole", 2, 2, 9, 0, 10, 1, 8},
      {"one node short", 2, 2, 8, 0, 10, 1, 0},
      {"nx 0", 0, 2, 9, 0, 10, 1, 0},
      {"ny huge", 2, 1e30L, 9, 0, 10, 1, 0},
      {"nx not a number", NAN, 2, 9, 0, 10, 1, 0},
      {"zero step: one band", 2, 2, 9, 0, 10, 0, 8},
      {"step above the range: one band", 2, 2, 9, 0, 10, 20, 8},
      {"infinite step: one band", 2, 2, 9, 0, 10, INFINITY, 8},
  };
  for (const TCase& k : cases) {
    plot.Curves.clear(), canvas = RecordingCanvas{};
    TCurveRec& c = Band(1, 1, std::vector<Extended>(k.nodes, -1), k.lmin, k.lmax, k.step);
    c.XValues[0] = k.nx, c.YValues[0] = k.ny;
    EXPECT_EQ(Paint().size(), k.polygons) << k.what;
  }
  // One band from a zero step: N = 1, step = Lmax - Lmin; 2000 levels are cut to 250.
  TCurveRec& c = Band(1, 1, {0, 0, 0, 0}, 0, 10, 0);
  int32_t nx, ny;
  TBandLevels levels;
  ASSERT_TRUE(ReadBandHeader(c, nx, ny, levels));
  EXPECT_EQ(levels.N, 1);
  EXPECT_EQ(levels.Step, 10);
  c.YValues[5] = 0.005L;
  ASSERT_TRUE(ReadBandHeader(c, nx, ny, levels));
  EXPECT_EQ(levels.N, 250);
}

TEST_F(BandDrawingTest, TheSurfaceIsReadAtAPointOfTheGrid) {
  // z = 2x + 4y on one cell over 0..1: linear on each triangle, so exact.
  TCurveRec& c = Band(1, 1, {0, 4, 2, 6}, 0, 6, 1);
  Extended z = 0;
  for (auto [x, y] : {std::pair{0.25L, 0.75L}, {0.75L, 0.25L}, {1.0L, 1.0L}, {0.0L, 0.0L}}) {
    ASSERT_TRUE(BandGridValueAt(c, x, y, z));
    EXPECT_NEAR(z, 2 * x + 4 * y, 1e-15L);
  }
  EXPECT_FALSE(BandGridValueAt(c, 1.5L, 0.5L, z));
  c.XValues.pop_back();
  EXPECT_FALSE(BandGridValueAt(c, 0.5L, 0.5L, z));
}

// A 2 x 2 grid over levels 0..4 with its legend, as the recording canvas logs
// it. OMBREL_WRITE_GOLDEN=1 writes the recording again after a deliberate change.
TEST_F(BandDrawingTest, GoldenRecordingOfATwoByTwoGrid) {
  const std::string golden = testing::SourceFile("tests/fixtures/plots/band-grid.txt");
  settings.IncludeLegend = 1;
  TCurveRec& c = Band(2, 2, {-1, 0.5L, 2, 1, 2.5L, 3.5L, 1.5L, 4, 5}, 0, 4, 1);
  c.XFormat = c.YFormat = 1, c.XDigits = c.YDigits = 1;
  Paint();
  const std::string recorded = canvas.Ops();
  if (std::getenv("OMBREL_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << recorded;
  std::ifstream in(golden, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(expected.empty()) << golden;
  EXPECT_TRUE(recorded == expected) << "first difference at "
                                    << std::mismatch(recorded.begin(), recorded.end(), expected.begin()).first -
                                           recorded.begin();
}

}  // namespace
}  // namespace ombrel::testing

#include "fuzz/XyzCurveHarness.h"
#include "support/CorpusReplay.h"

namespace ombrel::testing {
namespace {

// Every input the curve fuzzer kept is drawn again (headers that promise more than the arrays hold).
TEST(XyzCurveCorpus, EveryKeptInputDrawsWithinItsArrays) {
  EXPECT_GE(ReplayCorpus(CorpusFolder("xyzcurve"), fuzz::DrawXyzCurveFromBytes), 5);
}

}  // namespace
}  // namespace ombrel::testing

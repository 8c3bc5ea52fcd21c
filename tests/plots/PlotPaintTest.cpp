/*
 * Checks what the plot painter computes and draws, using a canvas that records drawing calls in
 * place of a screen. The fixture holds the settings, the plot and the canvas; a test adds curves,
 * texts or objects, builds a painter on the three, and compares the recording with positions
 * worked out by hand. Some tests call single steps such as tick placing or dash drawing directly,
 * others go through DisplayPlot. Preferences and PlotOutput are program-wide, so SetUp returns
 * both to their defaults. Recordings add up, so a test that paints several pictures assigns a
 * fresh canvas between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "core/ColorTable.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramUnits.h"
#include "plots/PlotPainter.h"
#include "plots/PlotWindow.h"
#include "support/RecordingCanvas.h"
#include "support/TestFolders.h"

namespace ombrel::testing {
namespace {

// A plot of the frame (100, 50)..(500, 250) on which curves are painted.
class PlotPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences = DefaultPreferences;
    PlotOutput = TPlotOutputState{};
    settings.PlotRect = {100, 50, 500, 250};
    settings.AxisFontSize = {10, 10, 10, 10};
    settings.AxisColor = {1, 1, 1, 1};
    settings.MajorTickSize = 5;
    settings.MinorTickSize = 3;
  }
  void TearDown() override { PlotOutput = TPlotOutputState{}; }
  // Curves are held through pointers, so a returned reference stays good while further curves are
  // added; it ends when plot.Curves is cleared. CurveNumber is taken before the push and counts
  // from 1. Ticks per division start at 0, and a test that wants them sets its own.
  TCurveRec& AddCurve(std::vector<Extended> x, std::vector<Extended> y) {
    auto c = std::make_unique<TCurveRec>();
    c->NPoints = static_cast<int16_t>(x.size());
    c->XValues = std::move(x);
    c->YValues = std::move(y);
    c->CurveNumber = static_cast<int16_t>(plot.Curves.size() + 1);
    c->XTicksPerDivision = c->YTicksPerDivision = 0;
    plot.Curves.push_back(std::move(c));
    return *plot.Curves.back();
  }
  static std::vector<Extended> Values(const std::vector<TPlotPainter::TTick>& ticks, bool labelled) {
    std::vector<Extended> v;
    for (const auto& t : ticks)
      if (!labelled || t.Labelled) v.push_back(t.Value);
    return v;
  }
  TPlotSettingsRec settings;
  TPlotRec plot;
  RecordingCanvas canvas;
};

TEST_F(PlotPaintTest, TicksAndLabelsOfLinearAndLogAxes) {
  struct TCase {
    const char* what;
    Extended min, max, interval;
    bool log, logTicks;
    std::vector<Extended> labels, ticks;  // ticks empty: as the labels
  };
  // The two cases from 0.3 differ only in their maximum. 10.1 - 0.3 = 9.8 is 4.9 steps of 2, and
  // the labels fall on multiples of 2, starting with a 0 below the minimum. 10.3 - 0.3 = 10 is 5
  // whole steps, and the labels count from 0.3 itself. On the logarithmic axes the ends are
  // labelled even off a power of ten, as 3 and 300 are, and a single decade also gets 2 and 5.
  const std::vector<TCase> cases = {
      {"0..10 step 2", 0, 10, 2, false, false, {0, 2, 4, 6, 8, 10}, {}},
      {"0.3..10.1 from 0", 0.3L, 10.1L, 2, false, false, {0, 2, 4, 6, 8, 10}, {}},
      {"0.3..10.3 from its minimum", 0.3L, 10.3L, 2, false, false, {0.3L, 2.3L, 4.3L, 6.3L, 8.3L, 10.3L}, {}},
      {"log 1..1000", 1, 1000, 0, true, false, {1, 10, 100, 1000}, {}},
      {"log 1..1000 with 2..9",
       1, 1000, 0, true, true, {1, 10, 100, 1000},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}},
      {"log 1..10 with 2..9", 1, 10, 0, true, true, {1, 2, 5, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"log 3..300", 3, 300, 0, true, false, {3, 10, 100, 300}, {}},
  };
  for (const TCase& k : cases) {
    plot.Curves.clear();
    TCurveRec& c = AddCurve({1}, {1});
    c.XMin = k.min, c.XMax = k.max, c.XInterval = k.interval, c.XLog = k.log, c.XLogTicks = k.logTicks;
    c.XFormat = 3;
    TPlotPainter painter(canvas, settings, plot);
    const auto ticks = painter.Ticks(c, 1);
    const std::vector<Extended> labels = Values(ticks, true);
    ASSERT_EQ(labels.size(), k.labels.size()) << k.what;
    for (size_t i = 0; i < labels.size(); ++i) EXPECT_NEAR(labels[i], k.labels[i], 1e-9L * k.max) << k.what << " " << i;
    if (!k.ticks.empty()) {
      // Unlike the labels, the full tick list is cut to the frame's pixels 100 to 500 first, so a
      // tick returned beyond an end does not count against the expected list.
      std::vector<Extended> all;
      for (const auto& t : ticks)
        if (t.Pixel >= 100 && t.Pixel <= 500) all.push_back(t.Value);
      ASSERT_EQ(all.size(), k.ticks.size()) << k.what;
      for (size_t i = 0; i < all.size(); ++i) EXPECT_NEAR(all[i], k.ticks[i], 1e-9L * k.max) << k.what;
    }
  }
  // A tick computed as 1.7E-17 is labelled 0 and the next counts on from 0.
  plot.Curves.clear();
  TCurveRec& c = AddCurve({1}, {1});
  c.XMin = 1.7E-17L, c.XMax = 1, c.XInterval = 0.25L, c.XFormat = 3;
  TPlotPainter painter(canvas, settings, plot);
  const auto ticks = painter.Ticks(c, 1);
  EXPECT_EQ(ticks[0].Label, "0");
  // The comparison is exact because a remainder of 1.7E-17 carried over from the first tick would
  // slip through any practical tolerance.
  EXPECT_EQ(ticks[1].Value, 0.25L);
  // A zero interval becomes a fifth of the range, written back.
  c.XInterval = 0;
  // The minimum goes back to exactly 0, so the range is 1 and its fifth 0.2. Ticks changes the
  // curve it is given, and the call below is made for that effect alone.
  c.XMin = 0;
  painter.Ticks(c, 1);
  EXPECT_EQ(c.XInterval, 0.2L);
}

// Labels 1E+5, -1E-3 and 2.5E+12: mantissa, "x" when shown, "10" and a raised exponent.
TEST_F(PlotPaintTest, ExponentialLabelsAreDrawnWithARaisedExponent) {
  struct TCase {
    Extended value;
    int16_t digits;
    std::vector<std::string> pieces;
  };
  const TCase cases[] = {{1E5L, 0, {"", "10", "5"}}, {-1E-3L, 0, {"-", "10", "-3"}}, {2.5E12L, 1, {"2.5", "x", "10", "12"}}};
  for (const TCase& k : cases) {
    plot.Curves.clear();
    canvas = RecordingCanvas{};
    TCurveRec& c = AddCurve({k.value}, {1});
    // The axis starts at the value itself and is one step long, so the label under test is the
    // first to be drawn. For -1E-3 it runs from -1E-3 to 0. Y has format 2 and adds no numbers.
    c.XMin = k.value, c.XMax = k.value + std::fabs(k.value), c.XInterval = std::fabs(k.value);
    c.XFormat = 0, c.XDigits = k.digits, c.YFormat = 2;
    TPlotPainter painter(canvas, settings, plot);
    painter.DisplayPlot();
    ASSERT_GE(canvas.texts.size(), k.pieces.size()) << k.pieces[0];
    std::vector<std::string> drawn;
    // A mantissa of 1 without digits is left out but still recorded as an empty text, which is why
    // 1E+5 expects "" before "10"; a mantissa of -1 leaves just its sign.
    for (size_t i = 0; i < k.pieces.size(); ++i) drawn.push_back(canvas.texts[i].Text);
    EXPECT_EQ(drawn, k.pieces);
    const auto* ten = canvas.Find("10");
    const auto& exponent = canvas.texts[k.pieces.size() - 1];
    // Raised by 3/8 of the height of "10" (13 pixels) less the scale's pixel.
    EXPECT_EQ(exponent.Y, ten->Y - (3 * 13) / 8 + 1);
    EXPECT_EQ(exponent.X, ten->X + 14);
  }
}

TEST_F(PlotPaintTest, CloseLabelsAreSkippedAndFormatTwoKeepsTicks) {
  // Y 0..10 by 1 on 200 pixels: 20 pixels apart, all drawn; on 100 pixels every other.
  settings.PlotRect = {100, 150, 500, 250};
  TCurveRec& c = AddCurve({0}, {0});
  c.YMin = 0, c.YMax = 10, c.YInterval = 1, c.YFormat = 3, c.XFormat = 2;
  TCurveRec& right = AddCurve({0}, {0});
  right.YSide = 2;
  right.YMin = 0, right.YMax = 10, right.YInterval = 1, right.YFormat = 3, right.XFormat = 2;
  settings.AxisColor = {1, 1, 1, 1};
  {
    TPlotPainter painter(canvas, settings, plot);
    painter.DisplayPlot();
  }
  std::vector<std::string> left, rightLabels;
  for (const auto& t : canvas.texts) (t.X < 100 ? left : rightLabels).push_back(t.Text);
  // Steps of 1 are 10 pixels apart here, too close for the 11 needed on the left and the 20 on the
  // right; steps of 2 are 20 apart and satisfy both.
  EXPECT_EQ(left, (std::vector<std::string>{"0", "2", "4", "6", "8", "10"})) << "11 pixels needed";
  EXPECT_EQ(rightLabels, (std::vector<std::string>{"0", "2", "4", "6", "8", "10"})) << "20 pixels needed";
  // In a picture the right labels are not thinned.
  canvas = RecordingCanvas{};
  PlotOutput.PictureCopy = true;
  {
    TPlotPainter painter(canvas, settings, plot);
    painter.DisplayPlot();
  }
  size_t rightCount = 0;
  for (const auto& t : canvas.texts) rightCount += t.X > 500;
  EXPECT_EQ(rightCount, 11u);
  // Format 2 draws no numbers on X, still its ticks: (x, 250) up by 5 at each of 0..1 by 0.2.
  size_t xTicks = 0;
  for (const TRect& l : canvas.lines) xTicks += l.Top == 250 && l.Bottom == 245 && l.Left == l.Right;
  EXPECT_EQ(xTicks, 6u);
}

TEST_F(PlotPaintTest, SplineKnotsAndValues) {
  // y = x^3 through 0..4: the end conditions make the spline the cubic itself.
  TSpline s;
  // The second derivative of x^3 is 6x, which is 24 at the right end, so a spline that forced it
  // to zero at its ends would miss these values. 2.5 lies in an inner interval, 0.5 in the first
  // one, next to an end condition.
  s.X = {0, 1, 2, 3, 4};
  s.Y = {0, 1, 8, 27, 64};
  ASSERT_TRUE(s.Fit());
  EXPECT_NEAR(s.Value(2.5L), 15.625L, 1e-12L);
  EXPECT_NEAR(s.Value(0.5L), 0.125L, 1e-12L);
  TSpline same;
  // Two knots at X = 1 leave an interval of no width, which Fit reports by returning false.
  same.X = {1, 1, 2};
  same.Y = {0, 1, 2};
  EXPECT_FALSE(same.Fit());

  std::vector<Extended> x, y;
  for (int i = 0; i < 500; ++i) x.push_back(std::sin(i * 0.7) * 50), y.push_back(i);
  TCurveRec& c = AddCurve(x, y);
  TPlotPainter painter(canvas, settings, plot);
  // The X of a knot holds a point number counted from 1, hence the + 1 here and the - 1 where a
  // knot is used to index x.
  const auto lowest = std::min_element(x.begin(), x.end()) - x.begin() + 1;
  const auto highest = std::max_element(x.begin(), x.end()) - x.begin() + 1;
  for (int32_t bins : {201, 206}) {
    const std::vector<TPoint> knots = painter.SplineKnots(c, bins);
    EXPECT_LE(knots.size(), static_cast<size_t>(bins));
    // In whole numbers 201 x 9 / 10 is 180 and 206 x 9 / 10 is 185, so at least 181 and 186 knots
    // are demanded.
    EXPECT_GT(knots.size(), static_cast<size_t>(bins) * 9 / 10);
    EXPECT_EQ(knots.front().X, lowest);
    EXPECT_EQ(knots.back().X, highest);
    // The x of the knots must rise strictly, as Fit fails when two of them are equal.
    for (size_t i = 1; i < knots.size(); ++i) EXPECT_LT(x[knots[i - 1].X - 1], x[knots[i].X - 1]);
  }
}

TEST_F(PlotPaintTest, DashDotRunsOnAcrossPoints) {
  TPlotPainter painter(canvas, settings, plot);
  canvas.SetPenStyle(TPenStyle::DashDot);
  TDashState dash;
  // Steps of 3 pixels do not fit the dashes and gaps of 4, so the pattern comes out right only if
  // dash carries the position from one call to the next. 16 calls cover 48 pixels, two periods of
  // 24.
  for (int x = 0; x < 48; x += 3) painter.DrawDottedLine({x, 10}, {x + 3, 10}, dash);
  std::set<int> inked;
  for (const TRect& l : canvas.lines)
    for (int p = l.Left; p < l.Right; ++p) inked.insert(p);
  std::string pattern;
  for (int p = 0; p < 48; ++p) pattern += inked.count(p) ? '#' : '.';
  // 4 dash, 4 gap, 12 dash, 4 gap, again.
  EXPECT_EQ(pattern, "####....############....####....############....");
  EXPECT_EQ(canvas.PenStyle(), TPenStyle::DashDot) << "the pen style is restored";
}

TEST_F(PlotPaintTest, SymbolsBarsAndErrorBars) {
  TPlotPainter painter(canvas, settings, plot);
  const TRect rect{100, 50, 500, 250};
  // Symbols 22 and 1 give the same ellipse, 6 pixels wide and high. Its box runs from 98 to 104,
  // so it is centred one pixel below the y of 100.
  painter.DrawPlotSymbol(200, 100, 22, 2, 6, 1, rect, 250);
  painter.DrawPlotSymbol(200, 100, 1, 2, 6, 1, rect, 250);
  ASSERT_EQ(canvas.ellipses.size(), 2u);
  EXPECT_EQ(canvas.ellipses[0], canvas.ellipses[1]);
  EXPECT_EQ(canvas.ellipses[0], (TRect{197, 98, 203, 104}));
  painter.DrawPlotSymbol(200, 100, 0, 2, 6, 1, rect, 250);
  EXPECT_EQ(canvas.ellipses.size(), 2u);
  // Size 18 bars over 10 points on 400 pixels are 40 wide; a base below the rectangle stops at its bottom.
  painter.DrawPlotSymbol(300, 120, 16, 2, 18, 10, rect, 400);
  ASSERT_EQ(canvas.roundRects.size(), 1u);
  // 400 / 10 = 40 makes the bar reach 20 pixels to each side of x 300, and the base of 400 is cut
  // to the rectangle's 250.
  EXPECT_EQ(canvas.roundRects[0], (TRect{280, 120, 320, 250}));

  // An error value that is unset draws a zero-length bar with its caps.
  canvas = RecordingCanvas{};
  TCurveRec& c = AddCurve({1, 2}, {1, 2});
  c.XMin = 0, c.XMax = 4, c.YMin = 0, c.YMax = 4, c.XFormat = c.YFormat = 2;
  c.YErrorBars = 1;
  // No minus values are set, yet the second bar is expected to reach as far down as up: 0.5 at 50
  // pixels per unit is 25 either way.
  c.YErrorPlus = {UnsetValue, 0.5L};
  c.SymbolEvery = 0;  // error bars still step by one
  TPlotPainter bars(canvas, settings, plot);
  bars.DisplayPlot();
  const int32_t x1 = 100 + 100, y1 = 250 - 50;
  auto has = [&](TRect l) { return std::find(canvas.lines.begin(), canvas.lines.end(), l) != canvas.lines.end(); };
  EXPECT_TRUE(has({x1, y1, x1, y1}));
  // The cap covers 3 pixels to each side of the bar; the right bound is one more because a line's
  // end point is not inked.
  EXPECT_TRUE(has({x1 - 3, y1, x1 + 4, y1}));
  const int32_t x2 = 300, y2 = 150;
  EXPECT_TRUE(has({x2, y2 - 25, x2, y2 + 25}));
}

TEST_F(PlotPaintTest, AxesOfTwoRightCurvesAndThePaintsExtent) {
  TCurveRec& first = AddCurve({0, 1}, {0, 1});
  first.YFormat = first.XFormat = 3;
  for (int i = 0; i < 2; ++i) {
    TCurveRec& c = AddCurve({0, 1}, {0, 10});
    c.YSide = 2;
    // The second right curve gets 0..110 by 55, so an axis of its own would add 55 and 110 to the
    // labels found.
    c.YMin = 0, c.YMax = 10 + i * 100, c.YInterval = 5 + i * 50, c.YFormat = 3;
  }
  auto hidden = std::make_unique<TPlotTextRec>();
  hidden->TextString = "later";
  hidden->TextLeft = 600, hidden->TextTop = 300, hidden->TextRight = 640, hidden->TextBottom = 320;
  // This value keeps the item off the canvas, but its rectangle still counts in PlotExtent: the
  // frame (100, 50, 500, 250) joined with (600, 300, 640, 320) gives (100, 50, 640, 320).
  hidden->AnimationValue = -1;
  plot.TextItems.push_back(std::move(hidden));
  TPlotPainter painter(canvas, settings, plot);
  painter.DisplayPlot();
  std::vector<std::string> rightLabels;
  for (const auto& t : canvas.texts)
    if (t.X > 500) rightLabels.push_back(t.Text);
  EXPECT_EQ(rightLabels, (std::vector<std::string>{"0", "5", "10"})) << "the first right curve's axis only";
  EXPECT_EQ(canvas.Find("later"), nullptr);
  EXPECT_EQ(painter.PlotExtent, (TRect{100, 50, 640, 320}));
}

TEST_F(PlotPaintTest, ObjectsInBlackAndWhiteAndTheirHandles) {
  AddCurve({0, 1}, {0, 1});
  auto box = std::make_unique<TDrawObjectRec>();
  box->Kind = okBox;
  box->Bounds = {120, 60, 200, 100};
  box->LineColor = MakeColor(255, 0, 0);
  box->FillColor = MakeColor(255, 0, 0);
  box->FillStyle = 1;
  box->Selected = 1;
  plot.DrawObjects.push_back(std::move(box));
  {
    TPlotPainter painter(canvas, settings, plot);
    painter.DisplayPlot();
  }
  size_t handles = 0;
  for (const auto& f : canvas.fills) handles += f.first.Right - f.first.Left == 6 && f.first.Bottom - f.first.Top == 6;
  EXPECT_EQ(handles, 8u);
  // Printed in black and white: greys of equal brightness, no handles.
  canvas = RecordingCanvas{};
  // The box stays selected, so it is the output to a device that makes its handles disappear.
  PlotOutput.DrawingToDevice = true;
  Preferences.PrintInColor = 0;
  {
    TPlotPainter painter(canvas, settings, plot);
    painter.DisplayPlot();
  }
  const TColorValue grey = GrayOfColor(MakeColor(255, 0, 0));
  EXPECT_EQ(grey, MakeColor(76, 76, 76)) << "0.3 x 255 = 76.5, halves to even";
  bool greyBox = false;
  for (const std::string& op : canvas.ops) greyBox = greyBox || op == "brush 4c4c4c 1";
  EXPECT_TRUE(greyBox);
  for (const auto& f : canvas.fills) EXPECT_FALSE(f.first.Right - f.first.Left == 6 && f.first.Bottom - f.first.Top == 6);
}

// Two curves (log X, the second on the right axis with error bars), a legend, a
// box and an arrow, painted as the recording canvas logs it. Set
// OMBREL_WRITE_GOLDEN=1 to write the recording again after a deliberate change.
TEST_F(PlotPaintTest, GoldenRecordingOfATwoCurvePlot) {
  const std::string golden = testing::SourceFile("tests/fixtures/plots/two-curves.txt");
  TCurveRec& first = AddCurve({1, 10, 100, 1000}, {1, 3, 2, 4});
  first.XLog = 1, first.XMin = 1, first.XMax = 1000, first.XLogTicks = 1;
  first.YMin = 0, first.YMax = 5, first.YInterval = 1, first.YFormat = 1, first.YDigits = 0;
  first.XFormat = 0, first.XDigits = 0;
  first.Symbol = 8, first.Color = 2, first.LineStyle = lsDashed;
  first.YTicksPerDivision = 1;
  TCurveRec& second = AddCurve({2, 20, 200}, {100, 250, 400});
  second.XLog = 1, second.XMin = 1, second.XMax = 1000;
  second.YSide = 2, second.YMin = 0, second.YMax = 500, second.YInterval = 100, second.YFormat = 3;
  second.Symbol = 3, second.Color = 4, second.LineStyle = lsSolid;
  second.YErrorBars = 1, second.YErrorPlus = {10, 20, 30};
  auto legend = [&](int16_t curve, const char* text, int16_t top) {
    auto t = std::make_unique<TPlotTextRec>();
    t->TextString = text, t->LegendCurve = curve, t->TextLeft = 160, t->TextTop = top, t->FontSize = 10;
    plot.TextItems.push_back(std::move(t));
  };
  legend(1, "measured", 60);
  legend(2, "model", 80);
  auto box = std::make_unique<TDrawObjectRec>();
  box->Kind = okBox, box->Bounds = {150, 55, 260, 100}, box->ArrowSize = 6;
  plot.DrawObjects.push_back(std::move(box));
  auto arrow = std::make_unique<TDrawObjectRec>();
  arrow->Kind = okLine, arrow->Bounds = {300, 120, 350, 180}, arrow->ArrowHead = 1, arrow->LineColor = MakeColor(0, 0, 255);
  plot.DrawObjects.push_back(std::move(arrow));
  TPlotPainter painter(canvas, settings, plot);
  painter.DisplayPlot();
  const std::string recorded = canvas.Ops();
  // Only the presence of the variable counts, so even the value 0 rewrites the file. The recording
  // is then read back and compared with itself, so such a run says nothing about the drawing.
  if (std::getenv("OMBREL_WRITE_GOLDEN")) std::ofstream(golden, std::ios::binary) << recorded;
  std::ifstream in(golden, std::ios::binary);
  const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that is missing or cannot be opened reads as an empty string, so the test stops here
  // and names the path.
  ASSERT_FALSE(expected.empty()) << golden;
  EXPECT_TRUE(recorded == expected) << "first difference at "
                                    << std::mismatch(recorded.begin(), recorded.end(), expected.begin()).first - recorded.begin();
}

class PlotTextTest : public PlotPaintTest {
 protected:
  TPlotTextRec& Text(const std::string& s) {
    auto t = std::make_unique<TPlotTextRec>();
    t->TextString = s;
    t->TextLeft = 150, t->TextTop = 100;
    plot.TextItems.push_back(std::move(t));
    return *plot.TextItems.back();
  }
  std::string Drawn() const {
    std::string out;
    for (const auto& t : canvas.texts) out += t.Text;
    return out;
  }
};

TEST_F(PlotTextTest, FormattingCodes) {
  Preferences.DisplaySubscripts = 1;
  TPlotPainter painter(canvas, settings, plot);
  // T_1_2: the subscript "1,2" below the line of "T".
  TPlotTextRec& t = Text("T_1_2");
  painter.DrawPlotText(t);
  EXPECT_EQ(Drawn(), "T1,2");
  EXPECT_EQ(canvas.texts[1].Y, 100 + (3 * 13) / 8);
  // A code subscript is not closed by \n: the O keeps the offset; "\ " closes it.
  for (const auto& [text, oY] : {std::pair<std::string, int>{"H\\d2\\nO", 100 + 4}, {"H\\d2\\ O", 100}}) {
    // The painter keeps drawing on this same canvas object, so assigning a new one empties the
    // recording without building the painter again.
    canvas = RecordingCanvas{};
    TPlotTextRec& item = Text(text);
    painter.DrawPlotText(item);
    ASSERT_NE(canvas.Find("O"), nullptr) << text;
    EXPECT_EQ(canvas.Find("O")->Y, oY) << text;
  }
  // Three lines not measured yet: 3 x H + 1 high.
  canvas = RecordingCanvas{};
  TPlotTextRec& lines = Text("a\\mb\\mc");
  painter.DrawPlotText(lines);
  EXPECT_EQ(lines.TextBottom - lines.TextTop, 3 * 13 + 1);
  // "~" showing variable 3 with name and units is refreshed at every drawing.
  auto unit = std::make_unique<TProgramUnitRec>();
  unit->Variables.resize(3);
  unit->Variables[2].Name = "T_1";
  unit->Variables[2].Value = 25;
  unit->Variables[2].DisplayFormat = {fkFixed, 1};
  unit->Variables[2].Units = "C";
  // CurrentProgramUnit is program-wide and unit is freed when the test ends, so the old pointer
  // has to be put back before then.
  TProgramUnitRec* saved = CurrentProgramUnit;
  CurrentProgramUnit = unit.get();
  // With subscripts on, the underscore in the name T_1 would be read as a code and not be drawn.
  Preferences.DisplaySubscripts = 0;
  TPlotTextRec& value = Text("~");
  // VariableRef counts from 1, so 3 means Variables[2].
  value.VariableRef = 3;
  canvas = RecordingCanvas{};
  painter.DrawPlotText(value);
  EXPECT_EQ(Drawn(), "T_1=25.0 [C]");
  unit->Variables[2].Value = 30;
  canvas = RecordingCanvas{};
  painter.DrawPlotText(value);
  EXPECT_EQ(Drawn(), "T_1=30.0 [C]");
  // The item keeps its placeholder and not the formatted text, which is what lets the second
  // drawing pick up 30.
  EXPECT_EQ(value.TextString, "~");
  CurrentProgramUnit = saved;
  // With the preference off the codes are characters.
  Preferences.DisplaySubscripts = 0;
  canvas = RecordingCanvas{};
  painter.DrawPlotText(Text("x_1"));
  EXPECT_EQ(Drawn(), "x_1");
}

TEST_F(PlotTextTest, HatAccentIsCentredOverItsLetters) {
  Preferences.DisplaySubscripts = 1;
  TPlotPainter painter(canvas, settings, plot);
  // Letters 7 pixels wide from x 150: the hat is 6 pixels wide plus one, centred
  // on the span, its apex a fifth of the 13-pixel height above the top; a small
  // letter's hat one pixel lower.
  struct TCase {
    const char* text;
    // Left foot, apex and right foot. "A" spans 150 to 157: the 1 pixel over the hat's 6 halves to
    // 0, so the hat starts at 150. "ab" spans 14 pixels: 8 are over, 4 to each side, so it starts
    // at 154. The apex is 3 further right and 13 / 5 = 2 higher.
    std::vector<TPoint> hat;
  } cases[] = {{"A\\^", {{150, 100}, {153, 98}, {157, 101}}},
               {"ab\\^", {{154, 101}, {157, 99}, {161, 102}}}};
  for (const TCase& k : cases) {
    canvas = RecordingCanvas{};
    painter.DrawPlotText(Text(k.text));
    ASSERT_EQ(canvas.polylines.size(), 1u) << k.text;
    EXPECT_EQ(canvas.polylines[0], k.hat) << k.text;
  }
}

}  // namespace
}  // namespace ombrel::testing

#include <gtest/gtest.h>

#include "core/DisplayFonts.h"
#include "core/DrawingPrimitives.h"

namespace ombrel {
namespace {

// Measures a text as 10 pixels a character and records what was measured and drawn.
class RecordingCanvas : public TCanvas {
 public:
  void SetFont(const TFontDescription& f, TColorValue) override { font_ = f; }
  TFontDescription Font() const override { return font_; }
  int32_t TextWidth(const std::string& text) override {
    measured.push_back(text);
    return 10 * static_cast<int32_t>(text.size());
  }
  int32_t TextHeight(const std::string& text) override {
    measured.push_back(text);
    return 12;
  }
  void TextOut(int32_t, int32_t, const std::string&) override {}
  void SetPen(TColorValue, int32_t) override {}
  int32_t PenWidth() const override { return 1; }
  void SetSolidBrush(TColorValue) override {}
  void MoveTo(int32_t x, int32_t y) override { path.push_back({x, y}); }
  void LineTo(int32_t x, int32_t y) override { path.push_back({x, y}); }
  void Polygon(const std::vector<TPoint>&) override {}
  void Ellipse(const TRect&) override {}
  void FillRect(const TRect&) override {}
  void FrameRect(const TRect&) override {}
  std::vector<std::string> measured;
  std::vector<TPoint> path;

 private:
  TFontDescription font_;
};

TEST(DrawingPrimitivesTest, MeasuringGoesToTheCanvasWhileDrawingToIt) {
  RecordingCanvas screen, printer;
  EXPECT_EQ(TextWidthOn(screen, "abc", 2), 20);
  EXPECT_EQ(TextWidthOn(screen, "abc", 99), 30) << "a length beyond the text measures it all";
  EXPECT_EQ(TextWidthOn(screen, std::string("ab\0cd", 5), 5), 20) << "up to the zero byte";
  DrawToCanvas = true;
  DrawCanvas = &printer;
  EXPECT_EQ(TextHeightOn(screen, "x", 1), 12);
  MoveToOn(screen, 1, 2);
  LineToOn(screen, 3, 4);
  DrawToCanvas = false;
  DrawCanvas = nullptr;
  EXPECT_EQ(screen.measured, (std::vector<std::string>{"ab", "abc", "ab"}));
  EXPECT_EQ(printer.measured, (std::vector<std::string>{"x"}));
  EXPECT_EQ(printer.path, (std::vector<TPoint>{{1, 2}, {3, 4}}));
  EXPECT_TRUE(screen.path.empty());
}

TEST(DrawingPrimitivesTest, ArrowHeadCorners) {
  struct Case {
    TPoint a, b;
    int32_t size;
    Extended scale;
    TPoint p1, p2, p3;
  };
  // L = round(3 size scale), W = round(size scale); sloping corners worked by hand:
  // 45 degrees, L 6, W 2: base at 100 - 6/sqrt2 = 95.757, offset 2/sqrt2 = 1.414;
  // notch at 100 - 4.2/sqrt2 = 97.030.
  const Case cases[] = {
      {{0, 0}, {100, 0}, 2, 1, {94, -2}, {97, 0}, {94, 2}},
      {{100, 0}, {0, 0}, 2, 1, {6, -2}, {3, 0}, {6, 2}},
      {{50, 100}, {50, 0}, 2, 1, {48, 6}, {50, 3}, {52, 6}},    // pointing up
      {{50, 0}, {50, 100}, 2, 1, {48, 94}, {50, 97}, {52, 94}},
      {{0, 0}, {100, 0}, 1, 1.5L, {96, -2}, {98, 0}, {96, 2}},  // 4.5 -> 4, 1.5 -> 2
      {{0, 0}, {100, 0}, 1, 1, {97, -1}, {99, 0}, {97, 1}},     // 3 / 2 truncates
      {{0, 0}, {100, 100}, 2, 1, {94, 97}, {97, 97}, {97, 94}},
      {{100, 100}, {0, 0}, 2, 1, {3, 6}, {3, 3}, {6, 3}},
  };
  for (const Case& c : cases) {
    TPoint p1, p2, p3;
    ArrowHeadPoints(c.a, c.b, c.size, c.scale, p1, p2, p3);
    SCOPED_TRACE(std::to_string(c.a.X) + "," + std::to_string(c.a.Y) + " -> " +
                 std::to_string(c.b.X) + "," + std::to_string(c.b.Y));
    EXPECT_EQ(p1, c.p1);
    EXPECT_EQ(p2, c.p2);
    EXPECT_EQ(p3, c.p3);
  }
}

TEST(DrawingPrimitivesTest, ArrowHeadShapes) {
  const TPoint a{0, 0}, b{100, 0};
  TColorValue red = MakeColor(255, 0, 0);
  TArrowHeadShape filled = ArrowHeadShape(a, b, 2, red, ahFilledTriangle, 1);
  EXPECT_EQ(filled.Polygon, (std::vector<TPoint>{{100, 0}, {94, -2}, {94, 2}}));
  EXPECT_EQ(filled.Fill, red);
  EXPECT_EQ(ArrowHeadShape(a, b, 2, red, ahOpenTriangle, 1).Fill, kWhite);
  TArrowHeadShape notched = ArrowHeadShape(a, b, 2, red, ahNotchedArrow, 1);
  EXPECT_EQ(notched.Polygon, (std::vector<TPoint>{{100, 0}, {94, -2}, {97, 0}, {94, 2}}));
  TArrowHeadShape circle = ArrowHeadShape(a, b, 2, red, ahFilledCircle, 1.5L);
  EXPECT_TRUE(circle.Circle);
  EXPECT_EQ(circle.CircleBounds, (TRect{97, -3, 103, 3}));
  EXPECT_FALSE(ArrowHeadShape(a, b, 2, red, 5, 1).Drawn);
  EXPECT_FALSE(ArrowHeadShape(a, b, 2, red, 0, 1).Drawn);
}

TEST(DrawingPrimitivesTest, ShortRectangles) {
  TShortRect s;
  RectToShortRect({-5, 10, 70000, -70000}, s);
  EXPECT_EQ(s, (TShortRect{-5, 10, 4464, -4464}));
  TRect r;
  ShortRectToRect({-5, 10, -32768, 32767}, r);
  EXPECT_EQ(r, (TRect{-5, 10, -32768, 32767}));
  SetShortRect(s, 1, 2, 3, 4);
  OffsetShortRect(s, 10, -20);
  EXPECT_EQ(s, (TShortRect{11, -18, 13, -16}));
  int32_t x = 1, y = 2;
  SwapInts(x, y);
  EXPECT_EQ(x, 2);
  int16_t p = 3, q = 4;
  SwapShorts(p, q);
  EXPECT_EQ(q, 3);
}

TEST(DrawingPrimitivesTest, BarAccent) {
  // A letter 3 pixels wide at size 1: 5 pixels long, from x - 1 to x + 5.
  TAccentStroke small = BarAccentStroke('a', 10, 1, 3, 20);
  EXPECT_EQ(small.Points, (std::vector<TPoint>{{9, 21}, {15, 21}})) << "lower case sits one lower";
  TAccentStroke capital = BarAccentStroke('A', 10, 1, 3, 20);
  EXPECT_EQ(capital.Points, (std::vector<TPoint>{{9, 20}, {15, 20}}));
  TAccentStroke wide = BarAccentStroke('W', 10, 2, 14, 20);
  EXPECT_EQ(wide.Points, (std::vector<TPoint>{{10, 20}, {24, 20}}));
  EXPECT_EQ(wide.PenWidth, 1);
  // (5 - 4) / 2 is 0, taken as 1.
  EXPECT_EQ(BarAccentStroke('A', 10, 1, 4, 0).Points.front().X, 9);
}

TEST(DrawingPrimitivesTest, HatAccent) {
  // c = 2: f = ((20 / 2) - 6) * 2 / 2 = 4; the peak 15 / 5 = 3 up.
  TAccentStroke hat = HatAccentStroke('A', 0, 2, 20, 10, 15);
  EXPECT_EQ(hat.Points, (std::vector<TPoint>{{4, 10}, {10, 7}, {17, 11}}));
  EXPECT_EQ(hat.PenWidth, 1);
  TAccentStroke low = HatAccentStroke('a', 0, 2, 20, 10, 15);
  EXPECT_EQ(low.Points.front(), (TPoint{4, 12}));
  // A scale below one half must not divide by zero.
  TAccentStroke tiny = HatAccentStroke('a', 0, 0.4, 8, 10, 10);
  EXPECT_EQ(tiny.Points, (std::vector<TPoint>{{1, 11}, {4, 9}, {8, 12}}));
}

TEST(DrawingPrimitivesTest, LineStyleSamples) {
  const TRect item{0, 0, 100, 21};
  TLineStyleSample none = LineStyleSampleShape(0, item, true, 0);
  EXPECT_TRUE(none.NoneText);
  EXPECT_EQ(none.TextAt, (TPoint{10, 0}));
  EXPECT_FALSE(none.FillWhite);
  EXPECT_FALSE(LineStyleSampleShape(0, item, false, 0).NoneText);

  TLineStyleSample solid = LineStyleSampleShape(3, item, true, kSelectedFocusedState);
  EXPECT_TRUE(solid.FillWhite);
  EXPECT_TRUE(solid.FrameBlack);
  EXPECT_EQ(solid.PenWidth, 2);
  EXPECT_EQ(solid.Y, 10);
  EXPECT_EQ(solid.Strokes, (std::vector<std::pair<int32_t, int32_t>>{{5, 95}}));

  // Dashes of 12 every 16 from 5 while the start is at most 95.
  TLineStyleSample dashed = LineStyleSampleShape(4, item, true, 0);
  EXPECT_EQ(dashed.PenWidth, 1);
  EXPECT_FALSE(dashed.FrameBlack);
  EXPECT_EQ(dashed.Strokes,
            (std::vector<std::pair<int32_t, int32_t>>{{5, 17}, {21, 33}, {37, 49}, {53, 65}, {69, 81}, {85, 97}}));
  TLineStyleSample dotted = LineStyleSampleShape(5, {0, 0, 40, 10}, true, 0);
  EXPECT_EQ(dotted.Strokes, (std::vector<std::pair<int32_t, int32_t>>{{5, 10}, {13, 18}, {21, 26}, {29, 34}}));

  // Dash-dot: the last period's dash ends past 85, so its dot is left out.
  TLineStyleSample dashDot = LineStyleSampleShape(8, {0, 0, 90, 20}, true, 0);
  EXPECT_EQ(dashDot.PenWidth, 2);
  EXPECT_EQ(dashDot.Strokes, (std::vector<std::pair<int32_t, int32_t>>{
                                 {5, 17}, {21, 25}, {29, 41}, {45, 49}, {53, 65}, {69, 73}, {77, 89}}));

  TLineStyleSample beyond = LineStyleSampleShape(9, item, true, 0);
  EXPECT_TRUE(beyond.FillWhite);
  EXPECT_TRUE(beyond.Strokes.empty());
}

}  // namespace
}  // namespace ombrel

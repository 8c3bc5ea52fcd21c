// Axis values and frame pixels, and the places of texts and objects after a
// resize of the frame or a new axis scale, worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "core/Preferences.h"
#include "plots/PlotRemap.h"
#include "plots/PlotWindow.h"

namespace ombrel::testing {
namespace {

// Frame 100..500 across, 50..350 down.
const TShortRect kFrame{100, 50, 500, 350};

TEST(PlotRemap, ValuesAndPixels) {
  const TAxisScale x{0, 10, false}, y{0, 100, false}, logX{1, 1000, true};
  struct TCase {
    const char* what;
    int32_t axis;
    TAxisScale scale;
    Extended value;
    int32_t pixel;
  } cases[] = {
      {"middle of 0..10", 1, x, 5, 300},
      {"x minimum at the left edge", 1, x, 0, 100},
      {"y 25 of 0..100 counts up from the bottom", 2, y, 25, 275},
      {"y maximum at the top", 2, y, 100, 50},
      {"log 10 is a third of 1..1000: 100 + 133.3", 1, logX, 10, 233},
      {"log 100: 100 + 266.7", 1, logX, 100, 367},
      {"far beyond the scale is held at the limit", 1, x, 1e9L, 32600},
      {"below it too", 1, x, -1e9L, -32600},
      {"0 on a log scale lies infinitely left", 1, logX, 0, -32600},
      {"a negative value on a log y axis lies below", 2, TAxisScale{1, 1000, true}, -5, 32600},
      {"a scale without extent, at its value: the origin", 1, TAxisScale{3, 3, false}, 3, 100},
  };
  for (const TCase& k : cases) EXPECT_EQ(AxisValueToPixel(kFrame, k.axis, k.scale, k.value), k.pixel) << k.what;

  EXPECT_NEAR(static_cast<double>(AxisPixelToValue(kFrame, 1, x, 300)), 5, 1e-15);
  EXPECT_NEAR(static_cast<double>(AxisPixelToValue(kFrame, 2, y, 275)), 25, 1e-13);
  // Half way along 1..1000 on a log scale: 10^1.5.
  EXPECT_NEAR(static_cast<double>(AxisPixelToValue(kFrame, 1, logX, 300)), 31.6227766, 1e-6);
  EXPECT_EQ(AxisPixelToValue(TShortRect{100, 50, 100, 50}, 1, x, 120), 0);
}

class PlotRemapWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences = DefaultPreferences;
    PlotWindow().DisposeAll();
    TPlotWindow& w = PlotWindow();
    w.CreateMPRPtr();
    w.SelectTab(0);
    w.Settings.PlotRect = kFrame;
    w.Current()->Curves.push_back(std::make_unique<TCurveRec>());
  }
  void TearDown() override { PlotWindow().DisposeAll(); }
  static TPlotTextRec& AddText(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t size) {
    auto t = std::make_unique<TPlotTextRec>();
    t->TextLeft = left, t->TextTop = top, t->TextRight = right, t->TextBottom = bottom, t->FontSize = size;
    t->TextFont = TFontDescription{};
    PlotWindow().Current()->TextItems.push_back(std::move(t));
    return *PlotWindow().Current()->TextItems.back();
  }
  static TDrawObjectRec& AddObject(uint8_t kind, TShortRect bounds, int16_t arrow) {
    auto o = std::make_unique<TDrawObjectRec>();
    o->Kind = kind, o->Bounds = bounds, o->ArrowSize = arrow;
    PlotWindow().Current()->DrawObjects.push_back(std::move(o));
    return *PlotWindow().Current()->DrawObjects.back();
  }
};

TEST_F(PlotRemapWindow, ResizedFrameCarriesTextsAndObjects) {
  TPlotWindow& w = PlotWindow();
  w.Settings.AxisFontSize = {10, 10, 12, 9};
  TPlotTextRec& legend = AddText(300, 200, 380, 215, 10);  // half across, half down
  TPlotTextRec& outside = AddText(40, 20, 90, 30, 12);    // left of and above the frame
  TDrawObjectRec& line = AddObject(okLine, TShortRect{100, 50, 300, 200}, 3);
  TDrawObjectRec& box = AddObject(okBox, TShortRect{200, 100, 250, 150}, 3);
  TDrawObjectRec& big = AddObject(okLine, TShortRect{0, 0, 10, 10}, 8);
  // Twice as wide and twice as high: the area ratio is 4, its root 2.
  w.Settings.PlotRect = TShortRect{100, 50, 900, 650};
  MapPlotText(w, kFrame, false);
  MapObjects(w, kFrame);
  EXPECT_EQ(legend.TextLeft, 500);  // 100 + 200 x 2
  EXPECT_EQ(legend.TextTop, 350);   // 50 + 150 x 2
  EXPECT_EQ(legend.FontSize, 20);
  EXPECT_EQ(legend.TextRight, 999);  // measured again when drawn
  EXPECT_EQ(legend.TextBottom, 999);
  EXPECT_FALSE(legend.TextFont.has_value());
  EXPECT_EQ(outside.TextLeft, -20);  // 100 - 60 x 2: places outside stretch too
  EXPECT_EQ(outside.TextTop, -10);
  EXPECT_EQ(outside.FontSize, 24);
  EXPECT_EQ(w.Settings.AxisFontSize, (std::array<int16_t, 4>{20, 20, 24, 18}));
  EXPECT_EQ(line.Bounds, (TShortRect{100, 50, 500, 350}));
  EXPECT_EQ(line.ArrowSize, 6);
  EXPECT_EQ(box.Bounds, (TShortRect{300, 150, 400, 250}));
  EXPECT_EQ(box.ArrowSize, 3);  // a rectangle's corners keep their radius
  EXPECT_EQ(big.ArrowSize, 10);  // 16 is held at 10
}

TEST_F(PlotRemapWindow, CtrlKeepsFontSizesAndDegenerateFramesMoveNothing) {
  TPlotWindow& w = PlotWindow();
  w.Settings.AxisFontSize = {10, 10, 10, 10};
  TPlotTextRec& t = AddText(300, 200, 380, 215, 10);
  w.Settings.PlotRect = TShortRect{100, 50, 300, 200};  // half each way
  MapPlotText(w, kFrame, true);
  EXPECT_EQ(t.TextLeft, 200);
  EXPECT_EQ(t.TextTop, 125);
  EXPECT_EQ(t.FontSize, 10);
  EXPECT_EQ(w.Settings.AxisFontSize[1], 10);
  // An old frame without width or height: sizes kept (ratio 1), places kept.
  TPlotTextRec& u = AddText(150, 60, 160, 70, 11);
  MapPlotText(w, TShortRect{100, 50, 100, 50}, false);
  EXPECT_EQ(u.TextLeft, 150);
  EXPECT_EQ(u.TextTop, 60);
  EXPECT_EQ(u.FontSize, 11);
}

TEST_F(PlotRemapWindow, NewScaleKeepsTextValues) {
  TPlotWindow& w = PlotWindow();
  // 0..10 across 400 pixels: x 300 is 5; x 180 is 2.
  TPlotTextRec& atFive = AddText(300, 100, 340, 112, 10);
  TPlotTextRec& atTwo = AddText(180, 100, 999, 999, 10);
  TPlotTextRec& nearEnd = AddText(460, 100, 560, 112, 10);  // 9 on the old scale, 100 wide
  TPlotTextRec& outside = AddText(520, 100, 560, 112, 10);  // right of the frame
  // New X scale 5..10: 5 goes to the left edge, 2 to the left of the window (held at 0).
  MapPlotTextToScale(w, 1, TAxisScale{0, 10, false}, TAxisScale{5, 10, false});
  EXPECT_EQ(atFive.TextLeft, 100);
  EXPECT_EQ(atFive.TextRight, 140);  // its width stays
  EXPECT_EQ(atTwo.TextLeft, 0);
  EXPECT_EQ(atTwo.TextRight, 999);
  // 9 maps to 100 + 320 = 420; its 100 pixels pass 500 and it is brought back to end there.
  EXPECT_EQ(nearEnd.TextLeft, 400);
  EXPECT_EQ(nearEnd.TextRight, 500);
  EXPECT_EQ(outside.TextLeft, 520);

  // Y 0..100 to 0..200: a text at 50 (y 200) goes to y 275; nothing moves along x.
  TPlotTextRec& legend = AddText(300, 200, 350, 212, 10);
  MapPlotTextToScale(w, 2, TAxisScale{0, 100, false}, TAxisScale{0, 200, false});
  EXPECT_EQ(legend.TextTop, 275);
  EXPECT_EQ(legend.TextBottom, 287);
  EXPECT_EQ(legend.TextLeft, 300);
  // The upper and right axes remap nothing.
  MapPlotTextToScale(w, 3, TAxisScale{0, 100, false}, TAxisScale{0, 1, false});
  EXPECT_EQ(legend.TextTop, 275);
}

TEST_F(PlotRemapWindow, NewScaleStretchesObjects) {
  TPlotWindow& w = PlotWindow();
  // 2..6 on 0..10 spans x 180..340; on 0..5 it spans 260..580.
  TDrawObjectRec& box = AddObject(okBox, TShortRect{180, 100, 340, 200}, 3);
  TDrawObjectRec& left = AddObject(okLine, TShortRect{60, 100, 140, 120}, 3);  // -1 .. 1
  MapPlotObjectsToScale(w, 1, TAxisScale{0, 10, false}, TAxisScale{0, 5, false});
  EXPECT_EQ(box.Bounds, (TShortRect{260, 100, 580, 200}));
  EXPECT_EQ(left.Bounds, (TShortRect{20, 100, 180, 120}));
  // Linear 1..100 to log 1..100 along y: 50.5 (y 200) lies at log10 50.5 / 2 of the height.
  TDrawObjectRec& mark = AddObject(okEllipse, TShortRect{300, 200, 310, 350}, 3);
  MapPlotObjectsToScale(w, 2, TAxisScale{1, 100, false}, TAxisScale{1, 100, true});
  EXPECT_EQ(mark.Bounds.Top, 350 - static_cast<int>(std::lround(std::log10(50.5) / 2 * 300)));
  EXPECT_EQ(mark.Bounds.Bottom, 350);
}

}  // namespace
}  // namespace ombrel::testing

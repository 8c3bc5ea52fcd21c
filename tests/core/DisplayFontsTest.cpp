/*
 * Checks plot colours, their grey levels, the display and printer fonts, and the choice of font
 * and colour for drawn text. The code under test takes its input from globals, namely Preferences,
 * the drawing and printing flags and the output resolution, so the fixture resets them around each
 * test. A fake screen supplies resolution and text metrics, which makes every pixel size
 * computable by hand. Preferences must be set before the call that uses them, since
 * CreateDisplayFonts builds its fonts from the values it finds at that moment.
 */
#include <gtest/gtest.h>

#include "core/ColorTable.h"
#include "core/DisplayFonts.h"
#include "core/Preferences.h"

namespace ombrel {
namespace {

// Returns whatever metrics the test has set and keeps the last font it was asked to measure, so a
// test can check which font the character size is based on.
class FakeScreen : public TScreenFonts {
 public:
  int32_t PixelsPerInch() override { return ppi; }
  TTextMetrics Measure(const TFontDescription& font) override {
    measured = font;
    return metrics;
  }
  int32_t ppi = 120;
  TTextMetrics metrics;
  TFontDescription measured;
};

class DisplayFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Preferences = TPreferencesRec{};
    DrawToCanvas = false;
    PrintingActive = false;
    OutputPixelsPerInch = 96;
  }
  void TearDown() override {
    // The registered screen is a local of the test body and is already destroyed here. Its pointer
    // has to be dropped before anything asks for the screen again.
    RegisterScreenFonts(nullptr);
    Preferences = TPreferencesRec{};
    DrawToCanvas = false;
    PrintingActive = false;
    OutputPixelsPerInch = 96;
    ClearDisplayFonts();
  }
};

TEST_F(DisplayFontsTest, PlotColoursByNumber) {
  EXPECT_EQ(PlotColorRGB(1), (TRGBColor{0, 0, 255}));
  EXPECT_EQ(PlotColorRGB(3), (TRGBColor{0, 128, 0}));
  EXPECT_EQ(PlotColorRGB(14), (TRGBColor{192, 192, 192}));
  EXPECT_EQ(PlotColorRGB(15), (TRGBColor{255, 128, 64}));
  EXPECT_EQ(PlotColorRGB(16), (TRGBColor{255, 255, 255}));
  // Numbers outside 1 to 16 give black instead of reading past the table; both neighbours of the
  // range, 0 and 17, are tried.
  for (int n : {0, 17, -1, 1000}) EXPECT_EQ(PlotColor(n), kBlack) << n;
  EXPECT_EQ(PlotColor(2), MakeColor(255, 0, 0));
}

TEST_F(DisplayFontsTest, GreyLevelsRoundHalvesToEven) {
  struct Case {
    TRGBColor in;
    uint8_t level;
  };
  // 0.3 r + 0.6 g + 0.1 b by hand: 153; 76.5 -> 76; 25.5 -> 26; 1.5 -> 2;
  // 76.5 + 76.8 + 6.4 = 159.7 -> 160.
  const Case cases[] = {{{0, 255, 0}, 153}, {{255, 0, 0}, 76},   {{0, 0, 255}, 26},
                        {{5, 0, 0}, 2},     {{255, 255, 255}, 255}, {{0, 0, 0}, 0},
                        {{255, 128, 64}, 160}};
  // Two halves are needed to pin the rule: 76.5 goes down to 76 and 25.5 goes up to 26, so neither
  // plain rounding up nor cutting off would pass both.
  for (const Case& c : cases) {
    TRGBColor g = RGBOfColor(GrayOfColor(MakeColor(c.in.Red, c.in.Green, c.in.Blue)));
    EXPECT_EQ(g, (TRGBColor{c.level, c.level, c.level})) << int(c.in.Red) << "," << int(c.in.Green)
                                                       << "," << int(c.in.Blue);
  }
}

TEST_F(DisplayFontsTest, DisplayFontsAt120PixelsPerInch) {
  FakeScreen screen;
  screen.metrics = {7, 16, 1, 3};
  RegisterScreenFonts(&screen);
  // Size settings 0 and 2 both mean 10 points, so the loop expects identical fonts from them.
  for (int16_t size : {0, 2}) {
    Preferences.ScreenFontSize = size;
    CreateDisplayFonts();
    EXPECT_EQ(DisplayFontPoints, 10) << size;
    // -(10 * 120 / 72) with the remainder dropped.
    EXPECT_EQ(DisplayFonts[1]->Height, -16);
  }
  EXPECT_EQ(DisplayFontName, "MS Sans Serif");
  EXPECT_EQ(DisplayFonts[2]->Height, -16);
  EXPECT_EQ(DisplayFonts[2]->Weight, kBoldWeight);
  EXPECT_EQ(DisplayFonts[3]->Face, "Arial") << "italic MS Sans Serif is drawn in Arial";
  EXPECT_TRUE(DisplayFonts[3]->Italic);
  EXPECT_EQ(DisplayFonts[4]->Height, -14);
  EXPECT_EQ(DisplayFonts[5]->Face, "Symbol");
  EXPECT_EQ(DisplayFonts[5]->Height, -17);
  EXPECT_EQ(DisplayFonts[6]->Face, "Symbol");
  EXPECT_EQ(DisplayFonts[6]->Height, -14);
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(DisplayFonts[i]->Quality, kProofQuality);
    EXPECT_EQ(DisplayFonts[i]->PitchAndFamily, kVariablePitch);
    EXPECT_FALSE(DisplayFonts[i]->Underline);
  }
  // The upright font 1 is the one measured, and the character width and line height below come
  // from its metrics.
  EXPECT_EQ(screen.measured, *DisplayFonts[1]);
  // 7 * 120 / 96 = 8.75 and (16 + 1 + 3) * 120 / 96 = 25, remainders dropped.
  EXPECT_EQ(DisplayCharWidth, 8);
  EXPECT_EQ(DisplayLineHeight, 25);

  Preferences.ScreenFont = 2;
  Preferences.ScreenFontSize = 6;
  // The fonts are built again to pick up the new settings: 24 * 120 / 72 = 40 pixels. Times New
  // Roman keeps its own face in italics, so the Arial replacement is limited to MS Sans Serif.
  CreateDisplayFonts();
  EXPECT_EQ(DisplayFontName, "Times New Roman");
  EXPECT_EQ(DisplayFonts[3]->Face, "Times New Roman");
  EXPECT_EQ(DisplayFonts[1]->Height, -40);  // 24 points
}

TEST_F(DisplayFontsTest, WithoutAScreenFontsAreBuiltAt96PixelsPerInch) {
  Preferences.ScreenFontSize = 1;  // 8 points
  CreateDisplayFonts();
  // With no screen registered, 96 pixels per inch are assumed. The remainder is dropped here too,
  // so 10.67 becomes 10 and not 11.
  EXPECT_EQ(DisplayFonts[1]->Height, -10);  // 8 * 96 / 72 = 10.67
  ClearDisplayFonts();
  EXPECT_FALSE(DisplayFonts[1]);
}

TEST_F(DisplayFontsTest, PrinterFontHeights) {
  OutputPixelsPerInch = 300;
  struct Case {
    int32_t index;
    int32_t height;
  };
  // -round(300 * points / 72): 8 -> 33.3, 9 -> 37.5 (to even 38), 10 -> 41.7, 11 -> 45.8,
  // 12 -> 50, 14 -> 58.3.
  const Case cases[] = {{1, -33}, {0, -38}, {2, -38}, {7, -38}, {3, -42},
                        {4, -46}, {5, -50}, {6, -58}};
  // Unlike the screen fonts, these heights are rounded. Indexes 0 and 7 give the same 9 points as
  // index 2.
  for (const Case& c : cases) EXPECT_EQ(FontHeightPixels(c.index), c.height) << c.index;
}

TEST_F(DisplayFontsTest, FaceNamesAndStyles) {
  const char* faces[] = {"Arial", "Arial", "Times New Roman", "Courier New", "Symbol",
                         "Century SchoolBk", "Bookman Old Style", "MS Sans Serif", "Symbol", ""};
  for (int n = 0; n <= 9; ++n) EXPECT_EQ(FontFaceName(n), faces[n]) << n;
  EXPECT_EQ(FontFaceName(-1), "");

  int16_t style = 0;
  // Bold is 1, italic 2 and underline 4, so bold with underline packs to 1 + 4 = 5. The loop then
  // unpacks all eight combinations.
  PackFontStyle(style, true, false, true);
  EXPECT_EQ(style, 5);
  bool bold, italic, underline;
  for (int16_t s = 0; s <= 7; ++s) {
    UnpackFontStyle(s, bold, italic, underline);
    EXPECT_EQ(bold, (s & 1) != 0) << s;
    EXPECT_EQ(italic, (s & 2) != 0) << s;
    EXPECT_EQ(underline, (s & 4) != 0) << s;
  }
}

TEST_F(DisplayFontsTest, TextFontOnADeviceContext) {
  std::optional<TFontDescription> font;
  // The height is 1.25 * 10 = 12.5, rounded to 12 and negated. Angles are in tenths of a degree: a
  // sixth argument of 1 turns the text to 900 whatever the angle, while 2 takes the given angle,
  // so 45 becomes 450 further down.
  TTextFontSelection s = SelectTextFont(font, 2, 1.25, 10, 0, 1, 2, 7);
  ASSERT_TRUE(font);
  EXPECT_EQ(s.Font.Face, "Times New Roman");
  EXPECT_EQ(s.Font.Height, -12) << "12.5 rounds to even";
  EXPECT_EQ(s.Font.Escapement, 900);
  EXPECT_EQ(s.Font.Weight, kBoldWeight);
  EXPECT_TRUE(s.Font.Italic);
  EXPECT_TRUE(s.Font.Underline);
  EXPECT_EQ(s.Font.OutPrecision, kTrueTypePrecision);
  EXPECT_EQ(s.TextColor, PlotColor(2));
  EXPECT_FALSE(s.TransparentBackground);

  // A font given already is kept.
  TTextFontSelection again = SelectTextFont(font, 3, 1.0, 20, 0, 0, 1, 0);
  EXPECT_EQ(again.Font, s.Font);
  EXPECT_EQ(again.TextColor, PlotColor(1));

  std::optional<TFontDescription> angled;
  EXPECT_EQ(SelectTextFont(angled, 1, 1.0, 10, 45, 2, 1, 0).Font.Escapement, 450);

  // Symbol texts are plain.
  std::optional<TFontDescription> symbol;
  TTextFontSelection sym = SelectTextFont(symbol, 1, 1.0, 10, 0, 0, 1, kSymbolFontStyle);
  EXPECT_EQ(sym.Font.Face, "Symbol");
  EXPECT_EQ(sym.Font.Weight, kNormalWeight);
  EXPECT_FALSE(sym.Font.Italic);
  EXPECT_FALSE(sym.Font.Underline);
  std::optional<TFontDescription> symbolFace;
  // Style 7 asks for bold, italic and underline, but the Symbol face drops them. The face number
  // alone triggers this, without the symbol style.
  TTextFontSelection face8 = SelectTextFont(symbolFace, kSymbolFace, 1.0, 10, 0, 0, 1, 7);
  EXPECT_EQ(face8.Font.Face, "Symbol");
  EXPECT_EQ(face8.Font.Weight, kNormalWeight);

  // A print job without colour output prints black on a transparent background.
  PrintingActive = true;
  std::optional<TFontDescription> printed;
  TTextFontSelection p = SelectTextFont(printed, 1, 1.0, 10, 0, 0, 2, 0);
  EXPECT_EQ(p.TextColor, kBlack);
  EXPECT_TRUE(p.TransparentBackground);
  Preferences.PrintInColor = true;
  // The stored font is reused, yet the colour changes to the plot colour as soon as colour
  // printing is on.
  EXPECT_EQ(SelectTextFont(printed, 1, 1.0, 10, 0, 0, 2, 0).TextColor, PlotColor(2));
}

TEST_F(DisplayFontsTest, TextFontOnACanvas) {
  DrawToCanvas = true;
  Preferences.PrinterFont = 3;
  std::optional<TFontDescription> font;
  // On a canvas the printer face replaces the requested face 2. The height is 2.0 * 9 = 18 and 30
  // degrees give 300. Underline is dropped although style 7 includes it, and the text is black
  // even with no print job running.
  TTextFontSelection s = SelectTextFont(font, 2, 2.0, 9, 30, 2, 2, 7);
  EXPECT_FALSE(font) << "no font is kept for a canvas";
  EXPECT_EQ(s.Font.Face, "Courier New") << "the printer face";
  EXPECT_EQ(s.Font.Height, -18);
  EXPECT_EQ(s.Font.Escapement, 300);
  EXPECT_EQ(s.Font.Orientation, 0);
  EXPECT_EQ(s.Font.Weight, kBoldWeight);
  EXPECT_TRUE(s.Font.Italic);
  EXPECT_FALSE(s.Font.Underline);
  EXPECT_EQ(s.TextColor, kBlack);
  EXPECT_TRUE(s.WhiteBrush);
  Preferences.PrintInColor = true;
  EXPECT_EQ(SelectTextFont(font, 2, 2.0, 9, 30, 2, 2, 7).TextColor, PlotColor(2));
  // The symbol style takes precedence over the printer face, which is still set to Courier New.
  EXPECT_EQ(SelectTextFont(font, 2, 2.0, 9, 0, 0, 2, kSymbolFontStyle).Font.Face, "Symbol");
}

}  // namespace
}  // namespace ombrel

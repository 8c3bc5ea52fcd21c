// The fonts shared by every window that draws text, on the screen and on
// printers and metafiles. Fonts are descriptions; the windows make the real
// fonts of their graphics library from them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/ColorTable.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

// The style and face number that stand for a Symbol-font text.
constexpr int32_t kSymbolFontStyle = 8;
constexpr int32_t kSymbolFace = 8;

// Slots 1..6 (0 unused): normal, bold, italic, larger, Symbol, larger Symbol.
extern std::array<std::optional<TFontDescription>, 7> DisplayFonts;
extern std::string DisplayFontName;
extern int32_t DisplayFontPoints;
extern int32_t DisplayCharWidth;
extern int32_t DisplayLineHeight;

// Drawing state of every window that draws or prints. The print services set
// it for a print job, preview or metafile.
extern bool DrawToCanvas;
extern TCanvas* DrawCanvas;
extern bool PrintingActive;
extern int32_t OutputPixelsPerInch;

// What the fonts need of the screen; the main window registers it. With none
// registered (unattended runs) the screen has 96 pixels per inch and nothing is
// measured.
struct TTextMetrics {
  int32_t AverageCharWidth = 0;
  int32_t Height = 0;
  int32_t ExternalLeading = 0;
  int32_t InternalLeading = 0;
};
class TScreenFonts {
 public:
  virtual ~TScreenFonts() = default;
  virtual int32_t PixelsPerInch() = 0;
  virtual TTextMetrics Measure(const TFontDescription& font) = 0;
};
void RegisterScreenFonts(TScreenFonts* screen);
int32_t ScreenPixelsPerInch();

// The screen face and point size by the preference's numbers.
std::string ScreenFontFace(int32_t number);
int32_t ScreenFontPoints(int32_t sizeIndex);

void ClearDisplayFonts();
// Builds the six fonts from the working preferences, then MeasureDisplayFont.
void CreateDisplayFonts();
// DisplayCharWidth and DisplayLineHeight from font 1.
void MeasureDisplayFont();

// Faces of printer, plot and diagram texts by number; "" for an unknown number.
std::string FontFaceName(int32_t number);
// The height of a printer font size index at OutputPixelsPerInch.
int32_t FontHeightPixels(int32_t sizeIndex);

// Style numbers: 1 bold + 2 italic + 4 underline; 8 is a Symbol-font text.
void PackFontStyle(int16_t& style, bool bold, bool italic, bool underline);
void UnpackFontStyle(int32_t style, bool& bold, bool& italic, bool& underline);

// What the target of one text must be set to.
struct TTextFontSelection {
  TFontDescription Font;
  TColorValue TextColor = kBlack;
  // A print job on a device context draws text without a background.
  bool TransparentBackground = false;
  // A canvas gets a solid white brush.
  bool WhiteBrush = false;
};

// The font of one text on the current target (DrawCanvas when DrawToCanvas,
// else a device context). On a device context, `font` is kept between texts and
// built only when empty; on a canvas it is built every time and not kept.
TTextFontSelection SelectTextFont(std::optional<TFontDescription>& font, int32_t face,
                                  double scale, int32_t size, int32_t angle,
                                  int32_t orientation, int32_t color, int32_t style);

}  // namespace ombrel

/*
 * Builds font descriptions and text settings; no window-system font is created here.
 * CreateDisplayFonts turns the preferred face and size into the shared screen fonts and measures
 * the normal one through the registered TScreenFonts. Text for printers, plots and canvases goes
 * through SelectTextFont, which depends on DrawToCanvas, PrintingActive and the caller's kept
 * font, so those must be set before the call.
 */
#include "core/DisplayFonts.h"

#include "core/NumberText.h"
#include "core/Preferences.h"

namespace ombrel {

std::array<std::optional<TFontDescription>, 7> DisplayFonts;
std::string DisplayFontName;
int32_t DisplayFontPoints = 10;
int32_t DisplayCharWidth = 0;
int32_t DisplayLineHeight = 0;

bool DrawToCanvas = false;
TCanvas* DrawCanvas = nullptr;
bool PrintingActive = false;
// The screen's resolution until a print job sets the printer's.
int32_t OutputPixelsPerInch = 96;

namespace {

constexpr int32_t kDefaultScreenPixelsPerInch = 96;
// Borrowed, not owned: the registered object must stay alive until another one, or null, is
// registered.
TScreenFonts* screenFonts = nullptr;

// Negative, so that the size counts as character height; 12 at scale 1.5 gives -18. Ties go to the
// even number, so 5 at 0.5 gives -2.
int32_t ScaledHeight(int32_t size, double scale) {
  return -static_cast<int32_t>(RoundHalfEven(static_cast<Extended>(size) * scale));
}

}  // namespace

void RegisterScreenFonts(TScreenFonts* screen) { screenFonts = screen; }

int32_t ScreenPixelsPerInch() {
  return screenFonts ? screenFonts->PixelsPerInch() : kDefaultScreenPixelsPerInch;
}

std::string ScreenFontFace(int32_t number) {
  switch (number) {
    case 0: return "MS Sans Serif";
    case 1: return "Arial";
    case 2: return "Times New Roman";
    case 3: return "Courier New";
    case 4: return "MS LineDraw";
    case 5: return "Century SchoolBook";
    case 6: return "Bookman Old Style";
    case 7: return "System";
    default: return "";
  }
}

int32_t ScreenFontPoints(int32_t sizeIndex) {
  switch (sizeIndex) {
    case 1: return 8;
    case 3: return 12;
    case 4: return 14;
    case 5: return 18;
    case 6: return 24;
    default: return 10;  // 0 (default) and 2
  }
}

void ClearDisplayFonts() {
  for (auto& f : DisplayFonts) f.reset();
}

void CreateDisplayFonts() {
  ClearDisplayFonts();
  DisplayFontName = ScreenFontFace(Preferences.ScreenFont);
  DisplayFontPoints = ScreenFontPoints(Preferences.ScreenFontSize);
  // A negative height asks for the character height: "h + 2" is the smaller font.
  int32_t h = -(DisplayFontPoints * ScreenPixelsPerInch() / 72);

  auto make = [](const std::string& face, int32_t height) {
    TFontDescription f;
    f.Face = face;
    f.Height = height;
    f.PitchAndFamily = kVariablePitch;
    return f;
  };
  // At 10 points and 96 pixels per inch h is -13 (960 / 72, fraction dropped), so slot 4 is 11
  // pixels high and slots 5 and 6 are 14 and 11.
  DisplayFonts[1] = make(DisplayFontName, h);
  DisplayFonts[2] = make(DisplayFontName, h);
  DisplayFonts[2]->Weight = kBoldWeight;
  DisplayFonts[3] = make(DisplayFontName == "MS Sans Serif" ? "Arial" : DisplayFontName, h);
  DisplayFonts[3]->Italic = true;
  DisplayFonts[4] = make(DisplayFontName, h + 2);
  DisplayFonts[5] = make("Symbol", h - 1);
  DisplayFonts[6] = make("Symbol", h + 2);
  MeasureDisplayFont();
}

// Without a screen or a normal font the previous width and line height stay, 0 at program start.
void MeasureDisplayFont() {
  if (!screenFonts || !DisplayFonts[1]) return;
  TTextMetrics m = screenFonts->Measure(*DisplayFonts[1]);
  int32_t ppi = screenFonts->PixelsPerInch();
  DisplayCharWidth = m.AverageCharWidth * ppi / 96;
  DisplayLineHeight = (m.Height + m.ExternalLeading + m.InternalLeading) * ppi / 96;
}

std::string FontFaceName(int32_t number) {
  switch (number) {
    case 0:
    case 1: return "Arial";
    case 2: return "Times New Roman";
    case 3: return "Courier New";
    case 4:
    case 8: return "Symbol";
    case 5: return "Century SchoolBk";
    case 6: return "Bookman Old Style";
    case 7: return "MS Sans Serif";
    default: return "";
  }
}

int32_t FontHeightPixels(int32_t sizeIndex) {
  int32_t points;
  switch (sizeIndex) {
    case 1: points = 8; break;
    case 3: points = 10; break;
    case 4: points = 11; break;
    case 5: points = 12; break;
    case 6: points = 14; break;
    default: points = 9; break;
  }
  // Size index 4 at 96 pixels per inch is 96 * 11 / 72 = 14.67, so -15; working in Extended keeps
  // the fraction until the rounding.
  return -static_cast<int32_t>(
      RoundHalfEven(static_cast<Extended>(OutputPixelsPerInch) * points / 72));
}

void PackFontStyle(int16_t& style, bool bold, bool italic, bool underline) {
  style = static_cast<int16_t>((bold ? 1 : 0) + (italic ? 2 : 0) + (underline ? 4 : 0));
}

// Takes off the largest flag first, so 5 gives underline and bold. Only 0 to 7 are sums of flags:
// 8 would come out as underlined italic, which is why SelectTextFont tests for it beforehand.
void UnpackFontStyle(int32_t style, bool& bold, bool& italic, bool& underline) {
  underline = style >= 4;
  if (underline) style -= 4;
  italic = style >= 2;
  if (italic) style -= 2;
  bold = style == 1;
}

TTextFontSelection SelectTextFont(std::optional<TFontDescription>& font, int32_t face,
                                  double scale, int32_t size, int32_t angle,
                                  int32_t orientation, int32_t color, int32_t style) {
  TTextFontSelection out;
  bool symbol = style == kSymbolFontStyle || face == kSymbolFace;
  if (!font || DrawToCanvas) {
    TFontDescription f;
    f.Height = ScaledHeight(size, scale);
    out.TransparentBackground = PrintingActive && !DrawToCanvas;
    switch (orientation) {
      case 0: f.Escapement = 0; break;
      case 1: f.Escapement = 900; break;
      // Escapement counts tenths of a degree, so an angle of 45 becomes 450.
      case 2: f.Escapement = angle * 10; break;
      default: break;
    }
    // Symbol text skips the style flags, and its face replaces the one passed in.
    if (symbol) {
      face = kSymbolFace;
    } else {
      bool bold = false, italic = false, underline = false;
      UnpackFontStyle(style, bold, italic, underline);
      f.Underline = underline;
      f.Italic = italic;
      f.Weight = bold ? kBoldWeight : kNormalWeight;
    }
    f.CharSet = 0;
    f.OutPrecision = kTrueTypePrecision;
    f.ClipPrecision = kDefaultPrecision;
    f.Quality = kProofQuality;
    f.Face = FontFaceName(face);
    out.Font = f;
    if (!DrawToCanvas) font = f;
  } else {
    // A kept font is returned as it is, whatever face, size, angle or style is passed now, so the
    // caller must empty it when one of these changes.
    out.Font = *font;
  }

  if (DrawToCanvas) {
    TFontDescription& f = out.Font;
    f.Face = symbol ? "Symbol" : FontFaceName(Preferences.PrinterFont);
    f.Height = ScaledHeight(size, scale);
    f.Underline = false;
    f.StrikeOut = false;
    f.Orientation = 0;
    out.TextColor = Preferences.PrintInColor ? PlotColor(color) : kBlack;
    out.WhiteBrush = true;
    // Drops any kept font, so that the next text on a device context builds its own.
    font.reset();
  } else {
    out.TextColor = PrintingActive && !Preferences.PrintInColor ? kBlack : PlotColor(color);
  }
  return out;
}

}  // namespace ombrel

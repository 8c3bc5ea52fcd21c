// The geometry of the drawing operations that the windows, printers and
// metafiles share: stored rectangles, arrow heads, accents over names and the
// samples of a line-style list. The windows paint what these compute.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ColorTable.h"
#include "core/Extended.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

// Stored plot, diagram and table records keep rectangles in this form.
struct TShortRect {
  int16_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TShortRect&, const TShortRect&) = default;
};

void ShortRectToRect(const TShortRect& shortRect, TRect& rect);
// Keeps the low 16 bits of each field.
void RectToShortRect(const TRect& rect, TShortRect& shortRect);
void OffsetShortRect(TShortRect& r, int32_t dx, int32_t dy);
void SetShortRect(TShortRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom);
void SwapInts(int32_t& a, int32_t& b);
void SwapShorts(int16_t& a, int16_t& b);

// Measuring and lines go to DrawCanvas while DrawToCanvas is set, otherwise to
// the window's own surface, so that screen, printer and metafile agree. The text
// is taken up to its first zero byte and at most `length` characters.
int32_t TextWidthOn(TCanvas& deviceContext, const std::string& text, int32_t length);
int32_t TextHeightOn(TCanvas& deviceContext, const std::string& text, int32_t length);
void MoveToOn(TCanvas& deviceContext, int32_t x, int32_t y);
void LineToOn(TCanvas& deviceContext, int32_t x, int32_t y);

enum TArrowHeadKind : int32_t {
  ahFilledTriangle = 1,
  ahOpenTriangle = 2,  // filled white
  ahFilledCircle = 3,
  ahNotchedArrow = 4,
};

// The corners of an arrow head with its tip at B on the line from A: P1 and P3
// at the base, P2 the notch on the line.
void ArrowHeadPoints(TPoint a, TPoint b, int32_t size, Extended scale, TPoint& p1, TPoint& p2,
                     TPoint& p3);

// What DrawArrowHead paints: a polygon in the current pen filled with `Fill`,
// or a circle whose pen and brush are `Fill`.
struct TArrowHeadShape {
  bool Drawn = false;
  bool Circle = false;
  std::vector<TPoint> Polygon;
  TRect CircleBounds;
  TColorValue Fill = kBlack;
};
TArrowHeadShape ArrowHeadShape(TPoint a, TPoint b, int32_t size, TColorValue color, int32_t kind,
                               Extended scale);

// A stroke of an accent: a polyline drawn with the pen width given, the pen
// being restored afterwards.
struct TAccentStroke {
  int32_t PenWidth = 1;
  std::vector<TPoint> Points;
};
// The bar over the letter drawn at x (width pixels wide) at text scale `size`.
TAccentStroke BarAccentStroke(char letter, int32_t x, double size, int32_t width, int32_t y);
// The hat over it; letterHeight is the canvas's text height of the letter.
TAccentStroke HatAccentStroke(char letter, int32_t x, double size, int32_t width, int32_t y,
                              int32_t letterHeight);

// Line styles of the owner-drawn list: 0 none, 1 solid thin, 2 dotted thin,
// 3 solid thick, 4 dashed thin, 5 dotted thick, 6 dashed thick, 7 dash-dot thin,
// 8 dash-dot thick.
constexpr int32_t kSelectedFocusedState = 17;

struct TLineStyleSample {
  bool FillWhite = false;
  bool FrameBlack = false;
  bool NoneText = false;  // "None" at TextAt
  TPoint TextAt;
  int32_t PenWidth = 1;
  int32_t Y = 0;
  // Horizontal strokes from first up to second (the end pixel not drawn).
  std::vector<std::pair<int32_t, int32_t>> Strokes;
};
TLineStyleSample LineStyleSampleShape(int32_t style, const TRect& rect, bool showNone,
                                      int32_t state);

}  // namespace ombrel

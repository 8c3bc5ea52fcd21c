// The surface that shared drawing code paints on: a window, a printer page, a
// preview or a metafile. The windows and the print services implement it; the
// engine only computes what to paint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ColorValue.h"
#include "platform/RasterImage.h"

namespace ombrel {

// A font as the canvas is given it; each surface makes the real font of its
// graphics library from the description.
constexpr int32_t kNormalWeight = 400;
constexpr int32_t kBoldWeight = 700;
constexpr uint8_t kDefaultPrecision = 0;
constexpr uint8_t kTrueTypePrecision = 4;
constexpr uint8_t kProofQuality = 2;
constexpr uint8_t kVariablePitch = 2;

struct TFontDescription {
  std::string Face;
  // Negative: the character height in pixels (without internal leading).
  int32_t Height = 0;
  int32_t Width = 0;
  // Tenths of a degree.
  int32_t Escapement = 0;
  int32_t Orientation = 0;
  int32_t Weight = kNormalWeight;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  uint8_t CharSet = 0;
  uint8_t OutPrecision = kDefaultPrecision;
  uint8_t ClipPrecision = kDefaultPrecision;
  uint8_t Quality = kProofQuality;
  uint8_t PitchAndFamily = 0;
  friend bool operator==(const TFontDescription&, const TFontDescription&) = default;
};

struct TPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

enum class TPenStyle : uint8_t { Solid, Dot, Dash, DashDot, Clear };
// NotXor shows what lies under a shape through it.
enum class TPenMode : uint8_t { Copy, NotXor };
enum class TBrushStyle : uint8_t {
  Clear,
  Solid,
  BDiagonal,  // lines rising to the right ("/")
  FDiagonal,  // lines falling to the right
  Cross,
  DiagCross,
  Vertical,
  Horizontal,
};

class TCanvas {
 public:
  virtual ~TCanvas() = default;
  virtual void SetFont(const TFontDescription& font, TColorValue color) = 0;
  virtual TFontDescription Font() const = 0;
  // Width and height in pixels of Windows-1252 text in the current font.
  virtual int32_t TextWidth(const std::string& text) = 0;
  virtual int32_t TextHeight(const std::string& text) = 0;
  virtual void TextOut(int32_t x, int32_t y, const std::string& text) = 0;
  virtual void SetPen(TColorValue color, int32_t width) = 0;
  virtual int32_t PenWidth() const = 0;
  virtual void SetSolidBrush(TColorValue color) = 0;
  virtual void MoveTo(int32_t x, int32_t y) = 0;
  // A line from the pen position up to, not including, (x, y).
  virtual void LineTo(int32_t x, int32_t y) = 0;
  virtual void Polygon(const std::vector<TPoint>& points) = 0;
  virtual void Ellipse(const TRect& bounds) = 0;
  virtual void FillRect(const TRect& rect) = 0;
  virtual void FrameRect(const TRect& rect) = 0;
  // Inverts the pixels of a rectangle (selection marks drawn by inversion).
  virtual void InvertRect(const TRect& rect) {}
  // The part of the surface being painted; text that must wrap stops short of its right edge.
  virtual TRect ClipRect() const { return {0, 0, 32767, 32767}; }

  // Pens and brushes beyond the solid ones; a clear brush leaves shapes unfilled.
  virtual void SetPenStyle(TPenStyle style) {}
  virtual TPenStyle PenStyle() const { return TPenStyle::Solid; }
  virtual void SetPenMode(TPenMode mode) {}
  virtual void SetBrush(TColorValue color, TBrushStyle style) {
    if (style != TBrushStyle::Clear) SetSolidBrush(color);
  }
  // Text drawn on a filled background of `color`, or transparent; a font with
  // an escapement draws its text turned counter-clockwise about its top-left corner.
  virtual void SetTextBackground(bool opaque, TColorValue color) {}
  // Lines through the points in order (the last pixel not drawn), in the current pen.
  virtual void Polyline(const std::vector<TPoint>& points) {
    if (points.empty()) return;
    MoveTo(points[0].X, points[0].Y);
    for (size_t i = 1; i < points.size(); ++i) LineTo(points[i].X, points[i].Y);
  }
  // Outlined in the pen and filled with the brush; corners of ellipse width rx and height ry.
  virtual void RoundRect(const TRect& rect, int32_t rx, int32_t ry) {}
  // The counter-clockwise arc of the ellipse in `bounds` from the ray towards
  // `start` to the ray towards `end`.
  virtual void Arc(const TRect& bounds, TPoint start, TPoint end) {}
  // Narrows the clip to its intersection with `rect`; SaveClip and RestoreClip
  // bracket such narrowing.
  virtual void IntersectClip(const TRect& rect) {}
  virtual void SaveClip() {}
  virtual void RestoreClip() {}
  // A picture stretched into `dest` (right and bottom exclusive).
  virtual void StretchDraw(const TRect& dest, const TRasterImage& image) {}
};

}  // namespace ombrel

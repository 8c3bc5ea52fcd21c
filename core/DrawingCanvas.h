// The surface that shared drawing code paints on: a window, a printer page, a
// preview or a metafile. The windows and the print services implement it; the
// engine only computes what to paint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/ColorTable.h"

namespace ombrel {

struct TFontDescription;

struct TPoint {
  int32_t X = 0, Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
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
};

}  // namespace ombrel

#include "core/DrawingPrimitives.h"

#include <algorithm>
#include <cmath>

#include "core/DisplayFonts.h"

namespace ombrel {

namespace {

// Round to nearest, halves to the even neighbour.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

int16_t Low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

TCanvas& Target(TCanvas& deviceContext) {
  return DrawToCanvas && DrawCanvas ? *DrawCanvas : deviceContext;
}

std::string Leading(const std::string& text, int32_t length) {
  std::string s = text.substr(0, text.find('\0'));
  return s.substr(0, static_cast<size_t>(std::max(length, 0)));
}

}  // namespace

void ShortRectToRect(const TShortRect& s, TRect& r) { r = {s.Left, s.Top, s.Right, s.Bottom}; }

void RectToShortRect(const TRect& r, TShortRect& s) {
  s = {Low16(r.Left), Low16(r.Top), Low16(r.Right), Low16(r.Bottom)};
}

void OffsetShortRect(TShortRect& r, int32_t dx, int32_t dy) {
  r.Left = Low16(r.Left + dx);
  r.Right = Low16(r.Right + dx);
  r.Top = Low16(r.Top + dy);
  r.Bottom = Low16(r.Bottom + dy);
}

void SetShortRect(TShortRect& r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  r = {Low16(left), Low16(top), Low16(right), Low16(bottom)};
}

int32_t TextWidthOn(TCanvas& deviceContext, const std::string& text, int32_t length) {
  return Target(deviceContext).TextWidth(Leading(text, length));
}

int32_t TextHeightOn(TCanvas& deviceContext, const std::string& text, int32_t length) {
  return Target(deviceContext).TextHeight(Leading(text, length));
}

void MoveToOn(TCanvas& deviceContext, int32_t x, int32_t y) { Target(deviceContext).MoveTo(x, y); }

void LineToOn(TCanvas& deviceContext, int32_t x, int32_t y) { Target(deviceContext).LineTo(x, y); }

void SwapInts(int32_t& a, int32_t& b) { std::swap(a, b); }
void SwapShorts(int16_t& a, int16_t& b) { std::swap(a, b); }

void ArrowHeadPoints(TPoint a, TPoint b, int32_t size, Extended scale, TPoint& p1, TPoint& p2,
                     TPoint& p3) {
  double s = static_cast<double>(scale);
  int32_t length = RoundEven(3.0 * size * s);
  int32_t half = RoundEven(size * s);
  if (a.Y == b.Y) {
    int32_t d = a.X < b.X ? 1 : -1;
    p1 = {b.X - length * d, a.Y - half};
    p3 = {b.X - length * d, a.Y + half};
    p2 = {b.X - (length * d) / 2, a.Y};
    return;
  }
  if (a.X == b.X) {
    int32_t d = a.Y < b.Y ? 1 : -1;
    p1 = {b.X - half, b.Y - length * d};
    p3 = {b.X + half, b.Y - length * d};
    p2 = {b.X, b.Y - (length * d) / 2};
    return;
  }
  double r = static_cast<double>(a.Y - b.Y) / static_cast<double>(a.X - b.X);
  double t = a.X < b.X ? 1.0 : -1.0;
  double l = length;
  double u = b.X - t * std::sqrt(l * l / (r * r + 1));
  double v = b.Y + r * (u - b.X);
  double q = half * std::sqrt(1 / (1 / (r * r) + 1));
  p1 = {RoundEven(u - q), RoundEven(v + q / r)};
  p3 = {RoundEven(u + q), RoundEven(v - q / r)};
  // The notch sits at 0.7 of the length on sloping lines.
  double x2 = b.X - t * std::sqrt((0.7 * l) * (0.7 * l) / (r * r + 1));
  p2 = {RoundEven(x2), RoundEven(b.Y + r * (x2 - b.X))};
}

TArrowHeadShape ArrowHeadShape(TPoint a, TPoint b, int32_t size, TColorValue color, int32_t kind,
                               Extended scale) {
  TArrowHeadShape shape;
  TPoint p1, p2, p3;
  switch (kind) {
    case ahFilledTriangle:
    case ahOpenTriangle:
    case ahNotchedArrow:
      ArrowHeadPoints(a, b, size, scale, p1, p2, p3);
      shape.Drawn = true;
      shape.Fill = kind == ahOpenTriangle ? kWhite : color;
      shape.Polygon = kind == ahNotchedArrow ? std::vector<TPoint>{b, p1, p2, p3}
                                             : std::vector<TPoint>{b, p1, p3};
      break;
    case ahFilledCircle: {
      int32_t radius = RoundEven(size * static_cast<double>(scale));
      shape.Drawn = true;
      shape.Circle = true;
      shape.Fill = color;
      shape.CircleBounds = {b.X - radius, b.Y - radius, b.X + radius, b.Y + radius};
      break;
    }
    default: break;
  }
  return shape;
}

TAccentStroke BarAccentStroke(char letter, int32_t x, double size, int32_t width, int32_t y) {
  TAccentStroke stroke;
  stroke.PenWidth = RoundEven(size / 2);
  int32_t least = RoundEven(5 * size);
  int32_t extra = 0;
  if (width < least) {
    extra = std::max((least - width) / 2, 1);
    width = least;
  }
  bool capital = letter >= 'A' && letter <= 'Z';
  int32_t at = capital ? y : y + RoundEven(size);
  stroke.Points = {{x - extra, at}, {x + width, at}};
  return stroke;
}

TAccentStroke HatAccentStroke(char letter, int32_t x, double size, int32_t width, int32_t y,
                              int32_t letterHeight) {
  TAccentStroke stroke;
  // At least one pixel a step: a text scale below one half would divide by zero.
  int32_t c = std::max(RoundEven(size), 1);
  int32_t f = ((width / c) - 6) * c / 2;
  if (!(letter >= 'A' && letter <= 'Z')) y += c;
  stroke.PenWidth = RoundEven(size / 2);
  stroke.Points = {{x + f, y}, {x + f + 3 * c, y - letterHeight / 5}, {x + f + 6 * c + 1, y + 1}};
  return stroke;
}

TLineStyleSample LineStyleSampleShape(int32_t style, const TRect& rect, bool showNone,
                                      int32_t state) {
  TLineStyleSample sample;
  sample.Y = (rect.Top + rect.Bottom) / 2;
  if (style > 0) {
    sample.FillWhite = true;
    sample.FrameBlack = state == kSelectedFocusedState;
  }
  if (style == 0) {
    sample.NoneText = showNone;
    sample.TextAt = {rect.Left + 10, rect.Top};
    return sample;
  }
  sample.PenWidth = (style == 3 || style == 5 || style == 6 || style == 8) ? 2 : 1;
  int32_t start = rect.Left + 5, stop = rect.Right - 5;
  auto repeat = [&](int32_t stroke, int32_t period) {
    for (int32_t pos = start; pos <= stop; pos += period) sample.Strokes.push_back({pos, pos + stroke});
  };
  switch (style) {
    case 1:
    case 3: sample.Strokes.push_back({start, stop}); break;
    case 4:
    case 6: repeat(12, 16); break;
    case 2:
    case 5: repeat(5, 8); break;
    case 7:
    case 8:
      for (int32_t pos = start; pos <= stop; pos += 24) {
        sample.Strokes.push_back({pos, pos + 12});
        if (pos + 12 <= stop) sample.Strokes.push_back({pos + 16, pos + 20});
      }
      break;
    default: break;  // above 8: the fill alone
  }
  return sample;
}

}  // namespace ombrel

// The drawing canvas on Qt: the engine's TCanvas drawn with a QPainter on a
// window, an image or a printer, with the engine's font descriptions made into
// Qt fonts (a Symbol-font text drawn as the Greek and mathematical characters
// that its bytes stand for) and the screen's font metrics for the display fonts.
#pragma once

#include <QFont>
#include <QPainter>

#include "core/DisplayFonts.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

QFont QtFontOf(const TFontDescription& font);
// A widget's font as a canvas takes it, for drawing in that widget's own style.
TFontDescription FontDescriptionOf(const QFont& font);
// The text a Windows-1252 string shows in `font`: Symbol-font bytes become
// their Unicode characters.
QString QtTextIn(const TFontDescription& font, const std::string& text);

class TQtCanvas : public TCanvas {
 public:
  explicit TQtCanvas(QPainter& painter);
  void SetFont(const TFontDescription& font, TColorValue color) override;
  TFontDescription Font() const override { return font_; }
  int32_t TextWidth(const std::string& text) override;
  int32_t TextHeight(const std::string& text) override;
  void TextOut(int32_t x, int32_t y, const std::string& text) override;
  void SetPen(TColorValue color, int32_t width) override;
  int32_t PenWidth() const override { return penWidth_; }
  void SetSolidBrush(TColorValue color) override;
  void MoveTo(int32_t x, int32_t y) override;
  void LineTo(int32_t x, int32_t y) override;
  void Polygon(const std::vector<TPoint>& points) override;
  void Ellipse(const TRect& bounds) override;
  void FillRect(const TRect& rect) override;
  void FrameRect(const TRect& rect) override;
  void InvertRect(const TRect& rect) override;
  TRect ClipRect() const override;
  void SetPenStyle(TPenStyle style) override { penStyle_ = style; }
  TPenStyle PenStyle() const override { return penStyle_; }
  void SetPenMode(TPenMode mode) override;
  void SetBrush(TColorValue color, TBrushStyle style) override;
  void SetTextBackground(bool opaque, TColorValue color) override;
  void Polyline(const std::vector<TPoint>& points) override;
  void RoundRect(const TRect& rect, int32_t rx, int32_t ry) override;
  void Arc(const TRect& bounds, TPoint start, TPoint end) override;
  void IntersectClip(const TRect& rect) override;
  void SaveClip() override;
  void RestoreClip() override;
  void StretchDraw(const TRect& dest, const TRasterImage& image) override;

  // The part of the surface that is painted (in surface coordinates).
  TRect Clip{0, 0, 32767, 32767};
  // For drawing Qt can do itself (rich text).
  QPainter& Painter() { return painter_; }

 private:
  QPainter& painter_;
  TFontDescription font_;
  QColor textColor_ = Qt::black;
  QColor penColor_ = Qt::black;
  QColor brushColor_ = Qt::white;
  int32_t penWidth_ = 1;
  QPoint pen_;
  TPenStyle penStyle_ = TPenStyle::Solid;
  Qt::BrushStyle brushStyle_ = Qt::SolidPattern;
  bool opaqueText_ = false;
  QColor textBackground_ = Qt::white;
  QPen Pen() const;
  QBrush Brush() const;
  std::vector<std::pair<bool, QRegion>> clips_;
};

// The screen's metrics of the display fonts, registered with the core.
class TQtScreenFonts : public TScreenFonts {
 public:
  int32_t PixelsPerInch() override;
  TTextMetrics Measure(const TFontDescription& font) override;
};

QColor QtColorOf(TColorValue color);

}  // namespace ombrel

/*
 * Carries out the canvas calls on a QPainter that the caller owns and must keep alive. Pen, brush,
 * text colour and current point are held in the canvas and given to the painter by the drawing
 * methods, so setting a pen or brush touches nothing until something is drawn; font, composition
 * mode and clipping go to the painter directly. Rectangles come with exclusive right and bottom
 * edges and are converted for Qt, whose corner points are inclusive.
 */
#include "platform/qt/QtCanvas.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <cmath>
#include <cstdlib>

#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// The Symbol font's code page: the character each byte from 32 up stands for
// (0: the byte as it is).
constexpr std::array<char16_t, 224> kSymbolCodePage = {
    // 32..63
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C,
    0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039,
    0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    // 64..95
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B,
    0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8,
    0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    // 96..127
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB,
    0x03BC, 0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8,
    0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0,
    // 128..159: not in the code page
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 160..191
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190,
    0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260,
    0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 192..223
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282,
    0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227,
    0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 224..255
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7,
    0x23A8, 0x23A9, 0x23AA, 0x0020, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4,
    0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0};

// Bytes from 32 to 255 give indexes 0 to 223, which is the whole table; lower bytes must return
// before the subtraction.
char16_t SymbolChar(unsigned char c) {
  if (c < 32) return c;
  const char16_t mapped = kSymbolCodePage[c - 32];
  return mapped ? mapped : c;
}

Qt::BrushStyle QtBrushStyle(TBrushStyle style) {
  switch (style) {
    case TBrushStyle::Clear: return Qt::NoBrush;
    case TBrushStyle::Solid: return Qt::SolidPattern;
    case TBrushStyle::BDiagonal: return Qt::BDiagPattern;
    case TBrushStyle::FDiagonal: return Qt::FDiagPattern;
    case TBrushStyle::Cross: return Qt::CrossPattern;
    case TBrushStyle::DiagCross: return Qt::DiagCrossPattern;
    case TBrushStyle::Vertical: return Qt::VerPattern;
    case TBrushStyle::Horizontal: return Qt::HorPattern;
  }
  // Reached only by a value outside the enumerators, which is drawn solid.
  return Qt::SolidPattern;
}

// Left 10 and Right 20 become the pixels 10 to 19, a width of 10.
QRect QtRectOf(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

}  // namespace

QColor QtColorOf(TColorValue color) {
  const TRGBColor rgb = RGBOfColor(color);
  return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

TFontDescription FontDescriptionOf(const QFont& font) {
  TFontDescription f;
  f.Face = Win1252FromQt(font.family());
  // QFontInfo gives a pixel size even for a font set in points. QtFontOf drops the minus sign
  // again, so the size survives the way there and back.
  f.Height = -QFontInfo(font).pixelSize();
  f.Weight = font.bold() ? kBoldWeight : kNormalWeight;
  f.Italic = font.italic();
  return f;
}

QFont QtFontOf(const TFontDescription& font) {
  QFont f;
  // Symbol is not requested as a family, because QtTextIn has already turned such text into
  // Unicode characters that an ordinary font can draw.
  if (font.Face != "Symbol" && !font.Face.empty()) f.setFamily(QtFromWin1252(font.Face));
  // Qt needs a size above zero, so a height of 0 becomes 1; -13 and 13 both give 13 pixels.
  f.setPixelSize(std::max(1, std::abs(font.Height)));
  f.setWeight(font.Weight >= kBoldWeight ? QFont::Bold : QFont::Normal);
  f.setItalic(font.Italic);
  f.setUnderline(font.Underline);
  f.setStrikeOut(font.StrikeOut);
  return f;
}

QString QtTextIn(const TFontDescription& font, const std::string& text) {
  if (font.Face != "Symbol") return QtFromWin1252(text);
  QString s;
  // Without the unsigned cast, bytes above 127 could be negative where char is signed and would
  // miss their table entries.
  for (char c : text) s += QChar(SymbolChar(static_cast<unsigned char>(c)));
  return s;
}

TQtCanvas::TQtCanvas(QPainter& painter) : painter_(painter) {}

// The description is kept beside the painter's font because the QFont carries neither the Symbol
// face nor the escapement, which text drawing needs.
void TQtCanvas::SetFont(const TFontDescription& font, TColorValue color) {
  font_ = font;
  textColor_ = QtColorOf(color);
  painter_.setFont(QtFontOf(font));
}

int32_t TQtCanvas::TextWidth(const std::string& text) {
  // Measured for the painter's device, so that widths fit a printer's resolution as well as the
  // screen's.
  return QFontMetrics(painter_.font(), painter_.device()).horizontalAdvance(QtTextIn(font_, text));
}

// The height of one line in the current font; the text itself plays no part.
int32_t TQtCanvas::TextHeight(const std::string&) {
  return QFontMetrics(painter_.font(), painter_.device()).height();
}

void TQtCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  painter_.setPen(textColor_);
  const QFontMetrics metrics(painter_.font(), painter_.device());
  const QString shown = QtTextIn(font_, text);
  // Text is placed by its top-left corner, turned about it by the escapement.
  painter_.save();
  painter_.translate(x, y);
  // Escapement counts tenths of a degree counterclockwise, while Qt turns clockwise: 900 becomes
  // -90, and the text runs upwards.
  if (font_.Escapement != 0) painter_.rotate(-font_.Escapement / 10.0);
  if (opaqueText_)
    painter_.fillRect(QRect(0, 0, metrics.horizontalAdvance(shown), metrics.height()), textBackground_);
  // Qt places text by its baseline, which lies one ascent below the top edge.
  painter_.drawText(QPoint(0, metrics.ascent()), shown);
  painter_.restore();
}

void TQtCanvas::SetPen(TColorValue color, int32_t width) {
  penColor_ = QtColorOf(color);
  penWidth_ = width;
}

// Also resets a pattern left by SetBrush.
void TQtCanvas::SetSolidBrush(TColorValue color) {
  brushColor_ = QtColorOf(color);
  brushStyle_ = Qt::SolidPattern;
}

void TQtCanvas::MoveTo(int32_t x, int32_t y) { pen_ = QPoint(x, y); }

QPen TQtCanvas::Pen() const {
  QPen pen(penColor_, penWidth_);
  switch (penStyle_) {
    case TPenStyle::Solid: break;
    case TPenStyle::Dot: pen.setStyle(Qt::DotLine); break;
    case TPenStyle::Dash: pen.setStyle(Qt::DashLine); break;
    case TPenStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
    case TPenStyle::Clear: pen.setStyle(Qt::NoPen); break;
  }
  return pen;
}

QBrush TQtCanvas::Brush() const { return QBrush(brushColor_, brushStyle_); }

// In NotXor mode, drawing the same shape a second time restores the pixels beneath it. Any other
// mode returns to normal painting.
void TQtCanvas::SetPenMode(TPenMode mode) {
  painter_.setCompositionMode(mode == TPenMode::NotXor ? QPainter::RasterOp_NotSourceXorDestination
                                                       : QPainter::CompositionMode_SourceOver);
}

void TQtCanvas::SetBrush(TColorValue color, TBrushStyle style) {
  brushColor_ = QtColorOf(color);
  brushStyle_ = QtBrushStyle(style);
}

void TQtCanvas::SetTextBackground(bool opaque, TColorValue color) {
  opaqueText_ = opaque;
  textBackground_ = QtColorOf(color);
}

// An empty list must return early, since the last point becomes the current point for LineTo.
void TQtCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  QPolygon polygon;
  for (const TPoint& p : points) polygon << QPoint(p.X, p.Y);
  painter_.setPen(Pen());
  painter_.drawPolyline(polygon);
  pen_ = QPoint(points.back().X, points.back().Y);
}

void TQtCanvas::RoundRect(const TRect& r, int32_t rx, int32_t ry) {
  painter_.setPen(Pen());
  painter_.setBrush(Brush());
  if (rx <= 0 || ry <= 0) {
    painter_.drawRect(QtRectOf(r));
  } else {
    // rx and ry are the full width and height of the corner ellipse, and Qt wants radii: 10
    // becomes 5.
    painter_.drawRoundedRect(QtRectOf(r), rx / 2.0, ry / 2.0);
  }
}

// Draws counterclockwise from start to end, which only give directions from the centre and need
// not lie on the curve. In a square box, a start at the right and an end at the top sweep 90
// degrees; swapped, -90 becomes 270. Equal points give the full ellipse.
void TQtCanvas::Arc(const TRect& b, TPoint start, TPoint end) {
  const QRectF box(QtRectOf(b));
  const QPointF c = box.center();
  // The y difference is negated because y grows downwards on the canvas while angles grow
  // counterclockwise.
  auto angle = [&](TPoint p) { return std::atan2(-(p.Y - c.y()), p.X - c.x()) * 180.0 / M_PI; };
  const double from = angle(start);
  double sweep = angle(end) - from;
  if (sweep <= 0) sweep += 360;
  painter_.setPen(Pen());
  painter_.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, so 90 degrees is 1440.
  painter_.drawArc(box, static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround(sweep * 16)));
}

void TQtCanvas::IntersectClip(const TRect& r) {
  // With no clipping in force there is nothing to intersect, so the first rectangle becomes the
  // clip.
  painter_.setClipRect(QtRectOf(r), painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

// The flag is kept with the region so that RestoreClip can tell no clipping from a clip region.
// Saves may be nested.
void TQtCanvas::SaveClip() { clips_.emplace_back(painter_.hasClipping(), painter_.clipRegion()); }

void TQtCanvas::RestoreClip() {
  // A restore without a matching save does nothing.
  if (clips_.empty()) return;
  const auto [had, region] = clips_.back();
  clips_.pop_back();
  if (had) {
    painter_.setClipRegion(region);
  } else {
    painter_.setClipping(false);
  }
}

// The end becomes the current point, so successive calls draw a connected line.
void TQtCanvas::LineTo(int32_t x, int32_t y) {
  painter_.setPen(Pen());
  painter_.drawLine(pen_, QPoint(x, y));
  pen_ = QPoint(x, y);
}

// Closes and fills the shape; unlike Polyline, it leaves the current point where it was.
void TQtCanvas::Polygon(const std::vector<TPoint>& points) {
  QPolygon polygon;
  for (const TPoint& p : points) polygon << QPoint(p.X, p.Y);
  painter_.setPen(Pen());
  painter_.setBrush(Brush());
  painter_.drawPolygon(polygon);
}

void TQtCanvas::Ellipse(const TRect& r) {
  painter_.setPen(Pen());
  painter_.setBrush(Brush());
  painter_.drawEllipse(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
}

// Uses the brush colour alone: a pattern from SetBrush is ignored and no outline is drawn.
void TQtCanvas::FillRect(const TRect& r) {
  painter_.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), brushColor_);
}

void TQtCanvas::FrameRect(const TRect& r) {
  painter_.setPen(QPen(brushColor_, 1));
  painter_.setBrush(Qt::NoBrush);
  // An outline one pixel wide reaches one pixel beyond the QRect's width and height, hence the 2:
  // for edges 0 and 10 it covers 0 to 9.
  painter_.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 2, r.Bottom - 2)));
}

// XOR with white flips the colours, so a second call on the same rectangle undoes the first. The
// previous mode is put back, since SetPenMode may have set it.
void TQtCanvas::InvertRect(const TRect& r) {
  const QPainter::CompositionMode mode = painter_.compositionMode();
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), Qt::white);
  painter_.setCompositionMode(mode);
}

// Returns the public Clip field, which IntersectClip and RestoreClip do not change.
TRect TQtCanvas::ClipRect() const { return Clip; }

int32_t TQtScreenFonts::PixelsPerInch() {
  QScreen* screen = QGuiApplication::primaryScreen();
  // Rounds to the nearest whole number, so 95.6 gives 96; without a screen the answer is 96.
  return screen ? static_cast<int32_t>(screen->logicalDotsPerInch() + 0.5) : 96;
}

TTextMetrics TQtScreenFonts::Measure(const TFontDescription& font) {
  const QFontMetrics m(QtFontOf(font));
  TTextMetrics t;
  // The result windows place texts on a grid of this width: the mean advance
  // of letters and digits, rounded up, keeps proportional text inside its cells.
  static const QString kSample = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Adding the count less one rounds the division up: 62 characters with a total advance of 400
  // give 461 / 62 = 7. Qt's own average is used if it is larger.
  t.AverageCharWidth = std::max(m.averageCharWidth(),
                                (m.horizontalAdvance(kSample) + static_cast<int>(kSample.size()) - 1) /
                                    static_cast<int>(kSample.size()));
  t.Height = m.ascent() + m.descent();
  // Some fonts report a negative leading, which is taken as 0.
  t.ExternalLeading = m.leading() > 0 ? m.leading() : 0;
  t.InternalLeading = 0;
  return t;
}

void TQtCanvas::StretchDraw(const TRect& dest, const TRasterImage& image) {
  // A buffer shorter than its stated size is not drawn, because QImage would read past its end.
  if (image.Empty() || image.Pixels.size() < image.Offset(0, image.Height)) return;
  // QImage uses the pixels in place without copying them. The row length is given because Qt
  // otherwise expects rows padded to 4 bytes: 5 pixels take 15 bytes here, not 16.
  const QImage picture(image.Pixels.data(), image.Width, image.Height, image.Width * 3, QImage::Format_RGB888);
  painter_.drawImage(QRect(dest.Left, dest.Top, dest.Right - dest.Left, dest.Bottom - dest.Top), picture);
}

}  // namespace ombrel

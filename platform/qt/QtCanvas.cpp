#include "platform/qt/QtCanvas.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <array>
#include <cstdlib>

#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// The Symbol font's letters by their Latin keys, A..Z then a..z, and the few
// signs past 127 that the result windows use.
constexpr std::array<char16_t, 26> kSymbolCapitals = {
    0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C,
    0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396};
constexpr std::array<char16_t, 26> kSymbolSmall = {
    0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
    0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6};

char16_t SymbolChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return kSymbolCapitals[c - 'A'];
  if (c >= 'a' && c <= 'z') return kSymbolSmall[c - 'a'];
  switch (c) {
    case 165: return 0x221E;  // infinity
    case 176: return 0x00B0;  // degree
    case 177: return 0x00B1;  // plus-minus
    case 182: return 0x2202;  // partial
    case 208: return 0x2220;  // angle
    default: return c;
  }
}

}  // namespace

QColor QtColorOf(TColorValue color) {
  const TRGBColor rgb = RGBOfColor(color);
  return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

QFont QtFontOf(const TFontDescription& font) {
  QFont f;
  if (font.Face != "Symbol" && !font.Face.empty()) f.setFamily(QtFromWin1252(font.Face));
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
  for (char c : text) s += QChar(SymbolChar(static_cast<unsigned char>(c)));
  return s;
}

TQtCanvas::TQtCanvas(QPainter& painter) : painter_(painter) {}

void TQtCanvas::SetFont(const TFontDescription& font, TColorValue color) {
  font_ = font;
  textColor_ = QtColorOf(color);
  painter_.setFont(QtFontOf(font));
}

int32_t TQtCanvas::TextWidth(const std::string& text) {
  return QFontMetrics(painter_.font(), painter_.device()).horizontalAdvance(QtTextIn(font_, text));
}

int32_t TQtCanvas::TextHeight(const std::string&) {
  return QFontMetrics(painter_.font(), painter_.device()).height();
}

void TQtCanvas::TextOut(int32_t x, int32_t y, const std::string& text) {
  painter_.setPen(textColor_);
  const QFontMetrics metrics(painter_.font(), painter_.device());
  // Text is placed by its top-left corner.
  painter_.drawText(QPoint(x, y + metrics.ascent()), QtTextIn(font_, text));
}

void TQtCanvas::SetPen(TColorValue color, int32_t width) {
  penColor_ = QtColorOf(color);
  penWidth_ = width;
}

void TQtCanvas::SetSolidBrush(TColorValue color) { brushColor_ = QtColorOf(color); }

void TQtCanvas::MoveTo(int32_t x, int32_t y) { pen_ = QPoint(x, y); }

void TQtCanvas::LineTo(int32_t x, int32_t y) {
  painter_.setPen(QPen(penColor_, penWidth_));
  painter_.drawLine(pen_, QPoint(x, y));
  pen_ = QPoint(x, y);
}

void TQtCanvas::Polygon(const std::vector<TPoint>& points) {
  QPolygon polygon;
  for (const TPoint& p : points) polygon << QPoint(p.X, p.Y);
  painter_.setPen(QPen(penColor_, penWidth_));
  painter_.setBrush(brushColor_);
  painter_.drawPolygon(polygon);
}

void TQtCanvas::Ellipse(const TRect& r) {
  painter_.setPen(QPen(penColor_, penWidth_));
  painter_.setBrush(brushColor_);
  painter_.drawEllipse(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)));
}

void TQtCanvas::FillRect(const TRect& r) {
  painter_.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), brushColor_);
}

void TQtCanvas::FrameRect(const TRect& r) {
  painter_.setPen(QPen(brushColor_, 1));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 2, r.Bottom - 2)));
}

void TQtCanvas::InvertRect(const TRect& r) {
  const QPainter::CompositionMode mode = painter_.compositionMode();
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_.fillRect(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), Qt::white);
  painter_.setCompositionMode(mode);
}

TRect TQtCanvas::ClipRect() const { return Clip; }

int32_t TQtScreenFonts::PixelsPerInch() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int32_t>(screen->logicalDotsPerInch() + 0.5) : 96;
}

TTextMetrics TQtScreenFonts::Measure(const TFontDescription& font) {
  const QFontMetrics m(QtFontOf(font));
  TTextMetrics t;
  // The result windows place texts on a grid of this width: the mean advance
  // of letters and digits, rounded up, keeps proportional text inside its cells.
  static const QString kSample = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  t.AverageCharWidth = std::max(m.averageCharWidth(),
                                (m.horizontalAdvance(kSample) + static_cast<int>(kSample.size()) - 1) /
                                    static_cast<int>(kSample.size()));
  t.Height = m.ascent() + m.descent();
  t.ExternalLeading = m.leading() > 0 ? m.leading() : 0;
  t.InternalLeading = 0;
  return t;
}

}  // namespace ombrel

/*
 * Draws small white-backed pixmaps used as list samples for line styles, plot symbols, bar
 * patterns and colours. Each builder fills its own pixmap of the one shared size and returns it as
 * an icon, with no state kept between calls. Line strokes and plot symbols go through the shared
 * drawing code on a Qt canvas, while patterns and colours are painted with Qt directly.
 */
#include "plots/forms/PlotSampleIcons.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

#include "core/ColorTable.h"
#include "core/DrawingPrimitives.h"
#include "platform/qt/QtCanvas.h"
#include "plots/PlotPainter.h"

namespace ombrel {
namespace {

constexpr QSize kSample(60, 16);

}  // namespace

QSize PlotSampleSize() { return kSample; }

QIcon LineIcon(int32_t style) {
  QPixmap pixmap(kSample);
  pixmap.fill(Qt::white);
  // Style 0 has no strokes to show and stays a blank white sample.
  if (style == 0) return QIcon(pixmap);
  QPainter painter(&pixmap);
  TQtCanvas canvas(painter);
  const TLineStyleSample sample = LineStyleSampleShape(style, {0, 0, kSample.width(), kSample.height()}, false, 0);
  canvas.SetPen(kBlack, sample.PenWidth);
  for (const auto& [from, to] : sample.Strokes) {
    canvas.MoveTo(from, sample.Y);
    canvas.LineTo(to, sample.Y);
  }
  return QIcon(pixmap);
}

QIcon SymbolIcon(int32_t symbol, int32_t color, int32_t size) {
  QPixmap pixmap(kSample);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  if (symbol >= 16) {
    static const Qt::BrushStyle kStyles[] = {Qt::SolidPattern, Qt::DiagCrossPattern, Qt::BDiagPattern,
                                             Qt::FDiagPattern, Qt::CrossPattern,     Qt::NoBrush};
    painter.setPen(Qt::black);
    // The clamp keeps the index inside the table: symbol 18 gives entry 2, BDiagPattern, and 21 or
    // more gives NoBrush, which leaves only the outline.
    painter.setBrush(QBrush(Qt::black, kStyles[std::clamp(symbol - 16, 0, 5)]));
    const QRect r = QRect(QPoint(0, 0), kSample).adjusted(4, 2, -4, -2);
    const QPoint triangle[] = {r.topLeft(), r.topRight(), r.bottomRight()};
    painter.drawPolygon(triangle, 3);
    return QIcon(pixmap);
  }
  TQtCanvas canvas(painter);
  TPlotSettingsRec settings;
  TPlotRec plot;
  TPlotPainter drawer(canvas, settings, plot);
  const TRect bar{kSample.width() / 2 - 6, 2, kSample.width() / 2 + 6, kSample.height() - 2};
  drawer.DrawPlotSymbol(kSample.width() / 2, kSample.height() / 2, symbol, color, std::min(size, 14), -1, bar,
                        kSample.height() - 2);
  return QIcon(pixmap);
}

QIcon ColorIcon(int32_t number) {
  QPixmap pixmap(kSample);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  painter.fillRect(QRect(QPoint(1, 1), kSample - QSize(2, 2)), QtColorOf(PlotColor(number)));
  return QIcon(pixmap);
}

QIcon BarIcon(int32_t kind) {
  QPixmap pixmap(kSample);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  static const Qt::BrushStyle kStyles[] = {Qt::SolidPattern, Qt::DiagCrossPattern, Qt::BDiagPattern,
                                           Qt::FDiagPattern, Qt::CrossPattern,     Qt::NoBrush};
  painter.setPen(Qt::black);
  painter.setBrush(QBrush(Qt::black, kStyles[std::clamp(kind, 0, 5)]));
  // The outline pen adds a pixel at the right and bottom, so this 51 by 11 rectangle covers x 4 to
  // 55 and y 2 to 13, the same extent as the triangle in SymbolIcon.
  painter.drawRect(QRect(QPoint(4, 2), kSample - QSize(9, 5)));
  return QIcon(pixmap);
}

}  // namespace ombrel

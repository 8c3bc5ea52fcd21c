#include "platform/qt/QtSvgPicture.h"

#include <QBuffer>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtText.h"

namespace ombrel {

namespace {

// Qt draws straight into the engine's pixels, so a large picture is held once.
class TQtRaster : public TRasterSurface {
 public:
  explicit TQtRaster(TRasterImage image)
      : image_(std::move(image)),
        view_(image_.Pixels.data(), image_.Width, image_.Height, static_cast<qsizetype>(image_.Width) * 3,
              QImage::Format_RGB888),
        painter_(&view_),
        canvas_(painter_) {
    painter_.setRenderHint(QPainter::TextAntialiasing);
  }
  TCanvas& Canvas() override { return canvas_; }
  TRasterImage Image() override {
    if (painter_.isActive()) painter_.end();
    return std::move(image_);
  }

 private:
  TRasterImage image_;
  QImage view_;
  QPainter painter_;
  TQtCanvas canvas_;
};

// Drawn into a recording first: the SVG's view box is known only at the end.
class TQtVector : public TVectorSurface {
 public:
  TQtVector(QString title, QString description)
      : title_(std::move(title)), description_(std::move(description)), painter_(&picture_), canvas_(painter_) {
    painter_.setRenderHint(QPainter::TextAntialiasing);
  }
  TCanvas& Canvas() override { return canvas_; }
  std::vector<uint8_t> Finish(const TRect& box) override {
    if (painter_.isActive()) painter_.end();
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const QRect view(box.Left, box.Top, std::max(box.Right - box.Left, 1), std::max(box.Bottom - box.Top, 1));
    generator.setSize(view.size());
    generator.setViewBox(view);
    // At the recording's own resolution the playback is not rescaled, so the
    // drawing fills its view box and the document's size is the picture's.
    generator.setResolution(picture_.logicalDpiX());
    generator.setTitle(title_);
    generator.setDescription(description_);
    QPainter p(&generator);
    p.drawPicture(0, 0, picture_);
    p.end();
    return {svg.begin(), svg.end()};
  }

 private:
  QString title_, description_;
  QPicture picture_;
  QPainter painter_;
  TQtCanvas canvas_;
};

}  // namespace

QImage QtImageOf(const TRasterImage& image) {
  if (image.Empty() || image.Pixels.size() < image.Offset(0, image.Height)) return {};
  QImage out(image.Width, image.Height, QImage::Format_RGB888);
  if (out.isNull()) return {};
  for (int32_t y = 0; y < image.Height; ++y)
    std::copy_n(image.Pixels.data() + image.Offset(0, y), static_cast<size_t>(image.Width) * 3, out.scanLine(y));
  return out;
}

TRasterImage RasterOf(const QImage& image) {
  TRasterImage out;
  if (image.isNull()) return out;
  const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  if (!MakeRasterImage(rgb.width(), rgb.height(), out)) return out;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uint8_t* to = out.Pixels.data() + out.Offset(0, y);
    for (int x = 0; x < rgb.width(); ++x, to += 3) {
      to[0] = static_cast<uint8_t>(qRed(from[x]));
      to[1] = static_cast<uint8_t>(qGreen(from[x]));
      to[2] = static_cast<uint8_t>(qBlue(from[x]));
    }
  }
  return out;
}

std::unique_ptr<TRasterSurface> TQtPictureMaker::NewRaster(int32_t width, int32_t height) {
  TRasterImage image;
  if (!MakeRasterImage(width, height, image)) return nullptr;
  return std::make_unique<TQtRaster>(std::move(image));
}

std::unique_ptr<TVectorSurface> TQtPictureMaker::NewVector(const std::string& description) {
  // The description is its parts separated by NULs: the program, the title.
  std::vector<std::string> parts(1);
  for (char c : description) {
    if (c == '\0') parts.emplace_back();
    else parts.back() += c;
  }
  const QString program = QtFromWin1252(parts[0]);
  const QString title = parts.size() > 1 ? QtFromWin1252(parts[1]) : QString();
  return std::make_unique<TQtVector>(title, program);
}

bool TQtPictureMaker::RenderSvg(const std::vector<uint8_t>& svg, TRasterImage& image) {
  QSvgRenderer renderer(QByteArray(reinterpret_cast<const char*>(svg.data()), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) return false;
  const QSize size = renderer.defaultSize();
  if (size.isEmpty() || int64_t{size.width()} * size.height() > (int64_t{1} << 26)) return false;
  QImage picture(size, QImage::Format_RGB32);
  if (picture.isNull()) return false;
  picture.fill(Qt::white);
  QPainter p(&picture);
  renderer.render(&p);
  p.end();
  image = RasterOf(picture);
  return !image.Empty();
}

bool TQtPictureMaker::EncodePng(const TRasterImage& image, std::vector<uint8_t>& png) {
  if (image.Empty()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !QtImageOf(image).save(&buffer, "PNG")) return false;
  png.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace ombrel

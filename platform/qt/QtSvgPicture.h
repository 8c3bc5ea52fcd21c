// Pictures drawn with Qt: rasters on images, vector pictures recorded and
// written as SVG by the SVG generator, SVG documents rendered for pasting,
// and the conversions between Qt images and the engine's rasters.
#pragma once

#include <QImage>

#include "platform/PictureSurfaces.h"
#include "platform/RasterImage.h"

namespace ombrel {

QImage QtImageOf(const TRasterImage& image);
TRasterImage RasterOf(const QImage& image);

class TQtPictureMaker : public TPictureMaker {
 public:
  std::unique_ptr<TRasterSurface> NewRaster(int32_t width, int32_t height) override;
  std::unique_ptr<TVectorSurface> NewVector(const std::string& description) override;
  bool RenderSvg(const std::vector<uint8_t>& svg, TRasterImage& image) override;
  bool EncodePng(const TRasterImage& image, std::vector<uint8_t>& png) override;
};

}  // namespace ombrel

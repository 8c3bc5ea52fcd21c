// The surfaces pictures are drawn on: pixels for bitmaps and JPEG files, a
// vector document (SVG) for the clipboard and vector files. The windows
// install a maker that draws; the headless one measures and draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawingCanvas.h"
#include "platform/RasterImage.h"

namespace ombrel {

// A picture being drawn as pixels, white to start with.
class TRasterSurface {
 public:
  virtual ~TRasterSurface() = default;
  virtual TCanvas& Canvas() = 0;
  // The pixels drawn; the drawing ends with it.
  virtual TRasterImage Image() = 0;
};

// A vector picture being drawn.
class TVectorSurface {
 public:
  virtual ~TVectorSurface() = default;
  virtual TCanvas& Canvas() = 0;
  // Ends the drawing: the SVG document of what lies in `box`.
  virtual std::vector<uint8_t> Finish(const TRect& box) = 0;
};

class TPictureMaker {
 public:
  virtual ~TPictureMaker() = default;
  // nullptr when a picture of this size cannot be had.
  virtual std::unique_ptr<TRasterSurface> NewRaster(int32_t width, int32_t height) = 0;
  // `description` is the picture's description text; nullptr when none can be made.
  virtual std::unique_ptr<TVectorSurface> NewVector(const std::string& description) = 0;
  // An SVG document drawn at its own size; false when it is not one.
  virtual bool RenderSvg(const std::vector<uint8_t>& svg, TRasterImage& image) = 0;
  // The picture as a PNG stream; false when it cannot be encoded.
  virtual bool EncodePng(const TRasterImage& image, std::vector<uint8_t>& png) { return false; }
};
// The windows' maker (not owned); nullptr puts back the headless one, whose
// surfaces draw nothing.
void InstallPictureMaker(TPictureMaker* maker);
TPictureMaker& PictureMaker();

}  // namespace ombrel

// JPEG pictures of a raster, in colour or grey, by libjpeg-turbo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/RasterImage.h"

namespace ombrel {

struct TJpegResult {
  bool Ok = false;
  // The library's failure: its message code and text.
  bool ImageTooLarge = false;
  int32_t Code = 0;
  std::string Text;
  std::vector<uint8_t> Bytes;
};

// `quality` 1 to 100 (clamped).
TJpegResult JpegFileBytes(const TRasterImage& image, bool grey, int32_t quality);

}  // namespace ombrel

// Windows bitmap files: 24 bits per pixel in colour, 8-bit grey with a
// 256-level palette otherwise (no palette of 16 could hold the plot colours).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/RasterImage.h"

namespace ombrel {

// The whole file; empty for an empty image.
std::vector<uint8_t> BmpFileBytes(const TRasterImage& image, bool grey);

}  // namespace ombrel

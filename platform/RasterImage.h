// A picture as pixels: what picture files, the clipboard's images and the
// raster records of metafiles carry between the drawing and the writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ombrel {

struct TRasterImage {
  int32_t Width = 0, Height = 0;
  // Red, green, blue per pixel, rows from the top, no padding.
  std::vector<uint8_t> Pixels;

  bool Empty() const { return Width <= 0 || Height <= 0; }
  size_t Offset(int32_t x, int32_t y) const {
    return (static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 3;
  }
};

// A white picture; false (and an empty one) when its pixels cannot be had.
bool MakeRasterImage(int32_t width, int32_t height, TRasterImage& image);

// The grey level of a colour as the plot colours turn grey: 0.3 red, 0.6
// green, 0.1 blue, halves to the even level.
uint8_t GreyLevel(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace ombrel

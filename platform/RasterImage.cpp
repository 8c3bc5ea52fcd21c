#include "platform/RasterImage.h"

#include <new>

namespace ombrel {

namespace {
// Beyond this a picture is refused rather than allocated (1.5 GB of pixels).
constexpr int64_t kMaxPixels = int64_t{1} << 29;
}  // namespace

bool MakeRasterImage(int32_t width, int32_t height, TRasterImage& image) {
  image = {};
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxPixels) return false;
  try {
    image.Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0xFF);
  } catch (const std::bad_alloc&) {
    image.Pixels.clear();
    return false;
  }
  image.Width = width;
  image.Height = height;
  return true;
}

uint8_t GreyLevel(uint8_t red, uint8_t green, uint8_t blue) {
  // In tenths, so that exact halves are exact and go to the even neighbour.
  const int32_t tenths = 3 * red + 6 * green + blue;
  int32_t level = tenths / 10;
  const int32_t rest = tenths % 10;
  if (rest > 5 || (rest == 5 && level % 2 == 1)) ++level;
  return static_cast<uint8_t>(level);
}

}  // namespace ombrel

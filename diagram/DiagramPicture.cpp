#include "diagram/DiagramPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/EmfPicture.h"

namespace ombrel {

bool PlayPicture(const std::vector<uint8_t>& bytes, TCanvas& canvas, const TRect& dest) {
  if (bytes.empty()) return false;
  if (PlayEmf(bytes.data(), bytes.size(), canvas, dest)) return true;
  return PlayWmf(bytes.data(), bytes.size(), canvas, dest);
}

bool PictureDrawnSize(TDiagramPicture& picture, int32_t clientWidth, int32_t clientHeight, Extended scale,
                      int32_t& width, int32_t& height) {
  width = height = 0;
  auto round = [](Extended v) { return static_cast<int32_t>(std::lround(static_cast<double>(v))); };
  if (picture.MapMode == 7 || picture.MapMode == 8) {
    if (picture.XExtent == 0) {
      width = clientWidth - 20;
      height = clientHeight - 20;
      // The stored extents are 16-bit: a window wider than they can hold keeps
      // the largest, rather than a wrapped negative that reads as a proportion.
      auto extent = [&](int32_t pixels) { return static_cast<int16_t>(std::clamp(round(pixels * 25.4L / scale), 0, 32767)); };
      picture.XExtent = extent(width);
      picture.YExtent = extent(height);
    } else if (picture.XExtent < 0) {
      // Only the proportion is known: the client width at 96 pixels per inch.
      width = round(clientWidth * -100.0L * 96 / 25.4L / picture.XExtent);
      height = round(static_cast<Extended>(width) * picture.YExtent / picture.XExtent);
    } else {
      width = round(picture.XExtent / 25.4L * scale);
      height = round(picture.YExtent / 25.4L * scale);
    }
  } else {
    width = picture.XExtent;
    height = picture.YExtent;
  }
  width = std::abs(width);
  height = std::abs(height);
  return true;
}

}  // namespace ombrel

#include "diagram/DiagramPicture.h"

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
      picture.XExtent = static_cast<int16_t>(round(width * 25.4L / scale));
      picture.YExtent = static_cast<int16_t>(round(height * 25.4L / scale));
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

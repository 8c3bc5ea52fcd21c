/*
 * Lays out a whole bitmap file in one zero-filled buffer: headers, a palette for grey pictures,
 * then the pixel rows. Numbers are put at fixed offsets by Put16 and Put32, low byte first as the
 * format demands.
 */
#include "platform/BmpWriter.h"

namespace ombrel {

namespace {

void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// File header (14 bytes), BITMAPINFOHEADER (40), the palette of a grey
// picture (256 × 4), then the rows from the bottom, each padded to 4 bytes.
std::vector<uint8_t> BmpFileBytes(const TRasterImage& image, bool grey) {
  // Offset(0, Height) is the end of the last row, so a pixel buffer too short for the picture also
  // gives an empty result.
  if (image.Empty() || image.Pixels.size() < image.Offset(0, image.Height)) return {};
  const size_t bytesPerPixel = grey ? 1 : 3;
  // Rounds up to a multiple of 4: a colour row 5 pixels wide has 15 bytes and takes 16.
  const size_t stride = (static_cast<size_t>(image.Width) * bytesPerPixel + 3) & ~size_t{3};
  const size_t palette = grey ? 256 * 4 : 0;
  const size_t bitsAt = 14 + 40 + palette;
  const size_t total = bitsAt + stride * static_cast<size_t>(image.Height);
  // Fields not set below, and the row padding, rely on these zeros.
  std::vector<uint8_t> out(total, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<uint32_t>(total));
  Put32(out, 10, static_cast<uint32_t>(bitsAt));
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<uint32_t>(image.Width));
  Put32(out, 22, static_cast<uint32_t>(image.Height));
  Put16(out, 26, 1);
  Put16(out, 28, grey ? 8 : 24);
  Put32(out, 34, static_cast<uint32_t>(stride * static_cast<size_t>(image.Height)));
  // 96 dots per inch, in dots per metre.
  Put32(out, 38, 3780);
  Put32(out, 42, 3780);
  if (grey) {
    Put32(out, 46, 256);
    // Equal blue, green and red make a grey: entry 128 is 0x808080.
    for (uint32_t i = 0; i < 256; ++i) Put32(out, 54 + 4 * i, i | (i << 8) | (i << 16));
  }
  for (int32_t y = 0; y < image.Height; ++y) {
    // Picture row 0 goes last, as a positive height means bottom-up rows.
    uint8_t* row = out.data() + bitsAt + stride * static_cast<size_t>(image.Height - 1 - y);
    const uint8_t* from = image.Pixels.data() + image.Offset(0, y);
    for (int32_t x = 0; x < image.Width; ++x, from += 3) {
      if (grey) {
        *row++ = GreyLevel(from[0], from[1], from[2]);
      } else {
        *row++ = from[2];
        *row++ = from[1];
        *row++ = from[0];
      }
    }
  }
  return out;
}

}  // namespace ombrel

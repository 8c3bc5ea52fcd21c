// Colours as drawing code passes them, below the numbered colours of the
// settings so that the canvas and the picture players can use them.
#pragma once

#include <cstdint>

namespace ombrel {

// A colour value as drawing code passes it: 0x00BBGGRR.
using TColorValue = uint32_t;

struct TRGBColor {
  uint8_t Red = 0, Green = 0, Blue = 0;
  friend bool operator==(const TRGBColor&, const TRGBColor&) = default;
};

constexpr TColorValue MakeColor(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<TColorValue>(red) | (static_cast<TColorValue>(green) << 8) |
         (static_cast<TColorValue>(blue) << 16);
}
constexpr TRGBColor RGBOfColor(TColorValue c) {
  return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
          static_cast<uint8_t>((c >> 16) & 0xFF)};
}

constexpr TColorValue kBlack = MakeColor(0, 0, 0);
constexpr TColorValue kWhite = MakeColor(255, 255, 255);

}  // namespace ombrel

// The numbered colours that plot, text, table and comment settings store, and
// their grey equivalents for black-and-white output.
#pragma once

#include <cstdint>
#include <string>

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

// Colour numbers 1..16; every other number is black.
TColorValue PlotColor(int32_t number);
TRGBColor PlotColorRGB(int32_t number);
// The word of colour `number` in recorded macro lines ("Blue" .. "White"; "Black" otherwise).
std::string ColorName(int32_t number);
// The colour of a macro word: a number when it starts with a digit or the
// decimal separator (0 when unreadable), else BLACK .. WHITE compared whole
// with the upper-case word; any other word is 0.
int32_t ParseColorWord(const std::string& word);
// The grey of equal brightness: level round(0.3 red + 0.6 green + 0.1 blue).
TColorValue GrayOfColor(TColorValue color);

}  // namespace ombrel

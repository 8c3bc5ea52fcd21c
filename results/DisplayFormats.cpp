/*
 * Packs four display digits into one decimal number, takes such a number apart again, and turns
 * colour digits into colours. DisplayAttributes drops the sign before it unpacks, and the two
 * colour functions answer an index outside their tables with a default colour.
 */
#include "results/DisplayFormats.h"

#include <array>
#include <cstdlib>

namespace ombrel {

int32_t PackDisplayCode(int32_t foreground, int32_t background, int32_t highlight,
                        int32_t complexStyle) {
  return complexStyle * 1000 + foreground * 100 + background * 10 + highlight;
}

void UnpackDisplayCode(int32_t code, int32_t& foreground, int32_t& background,
                       int32_t& highlight, int32_t& complexStyle) {
  // C++ division truncates toward zero, as the stored codes need.
  complexStyle = code / 1000;
  // Each step takes off the digits already found: 2143 gives style 2, foreground 1, background 4
  // and highlight 3, and -2143 gives the same four with minus signs.
  foreground = (code - complexStyle * 1000) / 100;
  background = (code - complexStyle * 1000 - foreground * 100) / 10;
  highlight = code - complexStyle * 1000 - foreground * 100 - background * 10;
}

TDisplayAttributes DisplayAttributes(int16_t displayCode) {
  TDisplayAttributes a;
  // Widened to 32 bits before abs, because the magnitude of -32768 does not fit in 16.
  UnpackDisplayCode(std::abs(static_cast<int32_t>(displayCode)), a.Foreground, a.Background,
                    a.Highlight, a.ComplexStyle);
  return a;
}

TColorValue DisplayForeColor(int32_t index) {
  static constexpr std::array<TColorValue, 10> kColors = {
      MakeColor(0, 0, 0),     MakeColor(0, 0, 255),   MakeColor(255, 0, 0),
      MakeColor(0, 128, 0),   MakeColor(128, 0, 128), MakeColor(0, 0, 128),
      MakeColor(128, 128, 128), MakeColor(192, 192, 192), MakeColor(255, 0, 255),
      MakeColor(128, 0, 0)};
  // The range test has to come before the cast, which would turn a negative index into a huge one.
  return index >= 0 && index <= 9 ? kColors[static_cast<size_t>(index)] : kBlack;
}

TColorValue DisplayBackColor(int32_t index) {
  static constexpr std::array<TColorValue, 10> kColors = {
      MakeColor(255, 255, 255), MakeColor(255, 255, 0),   MakeColor(192, 192, 192),
      MakeColor(0, 128, 128),   MakeColor(0, 255, 255),   MakeColor(255, 0, 255),
      MakeColor(255, 0, 0),     MakeColor(0, 128, 0),     MakeColor(255, 255, 206),
      MakeColor(0, 0, 128)};
  return index >= 0 && index <= 9 ? kColors[static_cast<size_t>(index)] : kWhite;
}

}  // namespace ombrel

// The numbered colours that plot, text, table and comment settings store, and
// their grey equivalents for black-and-white output.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ColorValue.h"

namespace ombrel {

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

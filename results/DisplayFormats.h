// The display attributes of a variable packed into its 16-bit DisplayCode
// (complex style, foreground, background, highlight as four decimal digits),
// and the two colour tables that the colour indexes stand for.
#pragma once

#include <cstdint>

#include "core/ColorTable.h"

namespace ombrel {

enum THighlightStyle : int32_t {
  hsHidden = 0,
  hsNormal = 1,
  hsUnderline = 2,
  hsBold = 3,
  hsBox = 4,
};

enum TComplexStyle : int32_t {
  csRectangular = 0,
  csPolarDegrees = 1,
  csPolarRadians = 2,
};

// No digit is checked: callers pass digits in range and keep the low 16 bits.
int32_t PackDisplayCode(int32_t foreground, int32_t background, int32_t highlight,
                        int32_t complexStyle);
// Each digit carries the code's sign, so a negative (selected) code unpacks
// and packs back to itself.
void UnpackDisplayCode(int32_t code, int32_t& foreground, int32_t& background,
                       int32_t& highlight, int32_t& complexStyle);

struct TDisplayAttributes {
  int32_t Foreground = 0, Background = 0, Highlight = 1, ComplexStyle = 0;
};
// The attributes of a stored code, its selection sign dropped.
TDisplayAttributes DisplayAttributes(int16_t displayCode);

// Index 0 and any index out of 1..9 is black.
TColorValue DisplayForeColor(int32_t index);
// Index 0 and any index out of 1..9 is white.
TColorValue DisplayBackColor(int32_t index);

}  // namespace ombrel

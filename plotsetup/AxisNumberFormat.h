// An axis's number format as the plot set-up and contour dialogs show it: a
// style letter (A automatic, F fixed, E exponential) and a digit count typed
// in a box.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

char LetterOfFormat(uint8_t format);
// Any letter but E and F stands for automatic.
uint8_t FormatOfLetter(char letter);
// The digits 0 to 9 as typed; anything else gives 4.
int32_t DigitOf(const std::string& text);

}  // namespace ombrel

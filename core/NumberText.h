// Numbers as text and back, honouring the decimal separator and the marker
// values that stand in for ordinary numbers in the model, tables and files.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace ombrel {

// The markers are defined by their stored bytes (least significant first):
// parsing their decimal forms does not give the same bits.
constexpr Extended ExtendedFromBytes(const std::array<uint8_t, 10>& b) {
  return std::bit_cast<Extended>(std::array<uint8_t, 16>{b[0], b[1], b[2], b[3], b[4], b[5],
                                                           b[6], b[7], b[8], b[9]});
}
// No value yet (about 9.99E3998).
constexpr Extended UnsetValue =
    ExtendedFromBytes({0x72, 0x50, 0x17, 0x77, 0x18, 0x75, 0x9D, 0xA7, 0xE3, 0x73});
// "INF" in input, printed "infinity" (about 1E3999).
constexpr Extended InfinityValue =
    ExtendedFromBytes({0x4F, 0x70, 0x44, 0x98, 0xE9, 0x68, 0xC8, 0xA7, 0xE3, 0x73});
// A value that is not defined (about -9.99999E-997), printed "not defined".
constexpr Extended NotDefinedValue =
    ExtendedFromBytes({0xC7, 0x79, 0x07, 0xEA, 0xE3, 0x1B, 0x3C, 0xA4, 0x12, 0xB3});
// Magnitudes below this show as 0.
constexpr Extended TinyDisplayValue =
    ExtendedFromBytes({0xC7, 0x79, 0x07, 0xEA, 0xE3, 0x1B, 0x3C, 0xA4, 0x12, 0x33});

// Format kinds of a format word.
enum TFormatKind : uint8_t {
  fkExponential = 0,  // any kind not listed below
  fkFixed = 1,
  fkAutomatic = 3,
  fkString = 4,
};

// A display format as the printers take it: kind and digits.
struct TNumberFormat {
  uint8_t kind = fkAutomatic;
  int16_t digits = 3;
};

// Significant digits of the automatic format.
extern int32_t AutoFormatDigits;
// The format of numbers placed into message parameters and free-text messages.
extern TNumberFormat MessageNumberFormat;

void TextToExtended(const std::string& text, Extended& value, int32_t& errorPos);
bool TryTextToExtended(const std::string& text, Extended& value);
Extended TextToNumber(const std::string& text, bool& ok);
void TextToInteger(const std::string& text, int64_t& n, bool& ok);
void NumberToText(std::string& text, TNumberFormat format, Extended x);
void FormatValue(std::string& text, TNumberFormat format, Extended x);
void ChooseAutoFormat(TNumberFormat& format, int32_t n, Extended x);
void ChooseNumberFormat(TNumberFormat& format, int32_t n, Extended x);
std::string NumberToText(TNumberFormat format, Extended x);
std::string FormatValue(TNumberFormat format, Extended x);

// The evaluator's ROUND: positive halves to even, negative halves toward zero.
Extended RoundToInteger(Extended x);
// Round to nearest, exact halves to the even neighbour.
int64_t RoundHalfEven(Extended x);
int64_t TruncateValue(Extended x);
// The integer part of x when x is a finite number within the 32-bit range, 0
// otherwise (converting such a value is undefined).
int32_t TruncateToInt32(Extended x);
inline Extended IntToExtended(int64_t n) { return static_cast<Extended>(n); }
inline int32_t SignOf(Extended x) { return x >= 0 ? 1 : -1; }
inline Extended SignValue(Extended x) { return x >= 0 ? 1.0L : -1.0L; }
inline bool CheckValidNumber(Extended&) { return true; }

// The shortest text that TextToNumber reads back as exactly `x` (a finite
// number): at most 21 significant digits, the decimal separator in use, and an
// exponent written "E-5" or "E7".
std::string ExactNumberText(Extended x);

// Plain texts of the C library with the decimal point, for the formatters above.
std::string FixedText(Extended x, int decimals);
std::string ExponentialText(Extended x, int decimals);

// The scientific field of width `width` that table files hold: a blank or "-",
// width - 8 significant digits (2 to 18) as "d.ddd", "E", the exponent's sign
// and four digits, with leading blanks beyond width 26; "." whatever the
// decimal separator (" 1.23457E+0003" at width 14).
std::string ScientificField(Extended x, int width);

}  // namespace ombrel

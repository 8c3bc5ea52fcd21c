#include "core/NumberText.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/StringValues.h"

namespace ombrel {

int32_t AutoFormatDigits = 4;
TNumberFormat MessageNumberFormat{fkAutomatic, 4};

namespace {

// The 1-based position of the first character that does not belong to a
// decimal number ([sign] digits [. digits] [E [sign] digits]), 0 when all do.
int32_t ScanNumber(const std::string& s) {
  size_t i = 0, n = s.size();
  if (n == 0) return 1;
  if (s[i] == '+' || s[i] == '-') ++i;
  size_t mantissaDigits = 0;
  while (i < n && IsDigit(s[i])) ++i, ++mantissaDigits;
  if (i < n && s[i] == '.') {
    ++i;
    while (i < n && IsDigit(s[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return static_cast<int32_t>(i + 1);
  if (i < n && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < n && IsDigit(s[i])) ++i, ++expDigits;
    if (expDigits == 0) return static_cast<int32_t>(i + 1);
  }
  return i == n ? 0 : static_cast<int32_t>(i + 1);
}

void ApplyDecimalSeparator(std::string& text) {
  if (DecimalSeparator == '.') return;
  size_t p = text.find('.');
  if (p != std::string::npos) text[p] = DecimalSeparator;
}

void RemoveLeadingBlanks(std::string& text) {
  size_t i = text.find_first_not_of(' ');
  text.erase(0, i == std::string::npos ? text.size() : i);
}

// Four exponent digits become at least two; with no decimals the point and the
// single decimal in front of the "E" go.
void TidyExponential(std::string& text, int decimals) {
  size_t e = text.find('E');
  if (e == std::string::npos) return;
  size_t d = e + 2;
  for (int k = 0; k < 2 && d < text.size() && text[d] == '0' && text.size() - d > 2; ++k)
    text.erase(d, 1);
  if (decimals == 0 && e >= 2) text.erase(e - 2, 2);
}

bool IsInfinityMagnitude(Extended x) { return std::fabs(x) == InfinityValue; }

// trunc(n - ln|x| / 2.3025): the divisor is 2.3025, not ln 10; it decides where
// a fixed format turns to fewer decimals. A fault gives 0.
int64_t FixedDecimalsGuess(int32_t n, Extended ax) {
  Extended dd = n - std::log(ax) / 2.3025L;
  return std::isfinite(dd) ? static_cast<int64_t>(dd) : 0;
}

}  // namespace

namespace {

// FixedText and ExponentialText written into `text`, which keeps its capacity,
// so that formatting into a reused string takes no heap memory.
void AssignFixedText(std::string& text, Extended x, int decimals) {
  char buf[64];
  const int len = std::snprintf(buf, sizeof buf, "%21.*Lf", decimals, x);
  if (len >= 0 && static_cast<size_t>(len) < sizeof buf) {
    text.assign(buf, static_cast<size_t>(len));
  } else {
    text = FixedText(x, decimals);
  }
}

void AssignExponentialText(std::string& text, Extended x, int decimals) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.*LE", decimals < 1 ? 1 : decimals, x);
  text.assign(buf);
  const size_t e = text.find('E');
  if (e == std::string::npos || e + 2 > text.size()) return;
  const size_t digits = text.size() - (e + 2);
  if (digits < 4) text.insert(e + 2, 4 - digits, '0');
}

}  // namespace

std::string FixedText(Extended x, int decimals) {
  char buf[64];
  int len = std::snprintf(buf, sizeof buf, "%21.*Lf", decimals, x);
  if (len < 0) return std::string();
  if (static_cast<size_t>(len) < sizeof buf) return std::string(buf, static_cast<size_t>(len));
  std::string big(static_cast<size_t>(len) + 1, '\0');
  std::snprintf(big.data(), big.size(), "%21.*Lf", decimals, x);
  big.resize(static_cast<size_t>(len));
  return big;
}

std::string ScientificField(Extended x, int width) {
  const int digits = std::clamp(width - 8, 2, 18);
  std::string field;
  if (std::isnan(x) || std::isinf(x)) {
    // The words the table readers take back.
    field = std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF");
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%c%.*LE", x < 0 ? '-' : ' ', digits - 1, std::fabs(x));
    field = buf;
    const size_t e = field.find('E');
    if (e != std::string::npos && field.size() - (e + 2) < 4) field.insert(e + 2, 4 - (field.size() - (e + 2)), '0');
  }
  if (static_cast<int>(field.size()) < width) field.insert(0, static_cast<size_t>(width) - field.size(), ' ');
  return field;
}

// The exponential text with a sign after "E" and four exponent digits, as the
// display post-processing expects it; decimals below 1 still show one.
std::string ExponentialText(Extended x, int decimals) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.*LE", decimals < 1 ? 1 : decimals, x);
  std::string s(buf);
  size_t e = s.find('E');
  if (e != std::string::npos) {
    std::string digits = s.substr(e + 2);
    while (digits.size() < 4) digits.insert(0, "0");
    s = s.substr(0, e + 2) + digits;
  }
  return s;
}

std::string ExactNumberText(Extended x) {
  char text[64];
  int n = 0;
  // 21 significant digits read back as every 64-bit mantissa.
  for (int digits = 1; digits <= 21; ++digits) {
    n = std::snprintf(text, sizeof text, "%.*LG", digits, x);
    if (std::strtold(text, nullptr) == x) break;
  }
  std::string s(text, n > 0 ? static_cast<size_t>(n) : 0);
  const size_t e = s.find('E');
  if (e != std::string::npos) {
    size_t d = e + 1;
    if (d < s.size() && s[d] == '+') s.erase(d, 1);
    if (d < s.size() && s[d] == '-') ++d;
    while (d + 1 < s.size() && s[d] == '0') s.erase(d, 1);
  }
  ApplyDecimalSeparator(s);
  return s;
}

namespace {

// A number of at most 19 digits (leading zeros counted) and no exponent, as
// most equations write them, read without the C library: the digits make an
// exact integer and the power of ten is exact, so their one correctly rounded
// quotient is what strtold gives. False for other numbers.
bool ReadPlainDecimal(const std::string& s, Extended& value) {
  static const auto powers = [] {
    std::array<Extended, 20> p{};
    p[0] = 1;
    for (size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
    return p;
  }();
  size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) ++i;
  uint64_t digits = 0;
  size_t count = 0, fraction = 0;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (++count > 19) return false;
      digits = digits * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++fraction;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  Extended v = static_cast<Extended>(digits);
  if (fraction > 0) v /= powers[fraction];
  value = negative ? -v : v;
  return true;
}

}  // namespace

void TextToExtended(const std::string& text, Extended& value, int32_t& errorPos) {
  std::string s = text;
  if (DecimalSeparator != '.') {
    size_t p = s.find(DecimalSeparator);
    if (p != std::string::npos) s[p] = '.';
  }
  errorPos = ScanNumber(s);
  if (errorPos != 0) {
    value = 0;
    return;
  }
  if (ReadPlainDecimal(s, value)) return;
  errno = 0;
  value = std::strtold(s.c_str(), nullptr);
  if (errno == ERANGE && std::isinf(value)) errorPos = static_cast<int32_t>(s.size());
}

bool TryTextToExtended(const std::string& text, Extended& value) {
  int32_t pos = 0;
  TextToExtended(text, value, pos);
  return pos == 0;
}

Extended TextToNumber(const std::string& text, bool& ok) {
  std::string s;
  s.reserve(text.size() + 1);
  for (char c : text) {
    if (c != ' ') s += c;
  }
  if (!s.empty() && s.back() == DecimalSeparator) s += '0';
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  ok = true;
  if (s.compare(0, 3, "INF") == 0) return InfinityValue;
  if (s.compare(0, 4, "-INF") == 0) return -InfinityValue;
  Extended v = 0;
  ok = TryTextToExtended(s, v);
  return ok ? v : UnsetValue;
}

int64_t RoundHalfEven(Extended x) {
  // The default rounding mode rounds halves to even.
  return std::llrintl(x);
}

int64_t TruncateValue(Extended x) {
  // Out of the 64-bit range the conversion is undefined: give the nearest end.
  if (!(x < 9223372036854775807.0L)) return std::isnan(x) ? 0 : INT64_MAX;
  if (!(x > -9223372036854775808.0L)) return INT64_MIN;
  return static_cast<int64_t>(x);
}

int32_t TruncateToInt32(Extended x) {
  return x > -2147483649.0L && x < 2147483648.0L ? static_cast<int32_t>(x) : 0;
}

void TextToInteger(const std::string& text, int64_t& n, bool& ok) {
  Extended v = 0;
  ok = TryTextToExtended(text, v) && std::isfinite(v) && std::fabs(v) < 9.2e18L;
  n = ok ? RoundHalfEven(v) : 0;
}

Extended RoundToInteger(Extended x) {
  // Beyond the 64-bit range every value is already integral.
  if (!(std::fabs(x) < 9.2e18L)) return x;
  int64_t t = TruncateValue(x);
  Extended frac = x - static_cast<Extended>(t);
  int64_t r;
  if (x > 0) {
    r = frac >= 0.5L ? RoundHalfEven(x) : t;
  } else {
    r = frac >= -0.5L ? t : -RoundHalfEven(-x);
  }
  return static_cast<Extended>(r);
}

void NumberToText(std::string& text, TNumberFormat format, Extended x) {
  int decimals = format.digits < 0 ? 0 : format.digits;
  if (format.kind == fkString) {
    int64_t i = std::isfinite(x) && std::fabs(x) < 2.0e9L ? RoundHalfEven(x) : 0;
    if (i > StringValueCount() || x < 0) i = 0;
    text = GetStringValue(static_cast<int32_t>(i));
    return;
  }
  if (std::isnan(x)) {
    text = "NaN";
    RaiseFreeTextError(kErrFreeText, "Exception");
    return;
  }
  if (IsInfinityMagnitude(x)) {
    text = x < 0 ? "-infinity" : "infinity";
    return;
  }
  if (format.kind == fkFixed) {
    text = FixedText(x, decimals);
    RemoveLeadingBlanks(text);
  } else {
    text = ExponentialText(x, decimals);
    RemoveLeadingBlanks(text);
    TidyExponential(text, decimals);
  }
  ApplyDecimalSeparator(text);
}

std::string NumberToText(TNumberFormat format, Extended x) {
  std::string s;
  NumberToText(s, format, x);
  return s;
}

void ChooseAutoFormat(TNumberFormat& format, int32_t n, Extended x) {
  Extended ax = std::fabs(x);
  if (x == 0) {
    format = {fkFixed, 2};
    return;
  }
  if (ax < 1e-6L) {
    format = {fkExponential, static_cast<int16_t>(n - 1)};
    return;
  }
  int64_t d = FixedDecimalsGuess(n, ax);
  if (d >= 0 && d <= n) {
    format = {fkFixed, static_cast<int16_t>(d)};
  } else if (ax > std::pow(10.0L, n)) {
    format = {fkFixed, 0};
  } else if (ax > std::pow(10.0L, n - 1)) {
    format = {fkFixed, static_cast<int16_t>(n)};
  } else {
    format = {fkFixed, static_cast<int16_t>(d)};
  }
  if (ax > 1e6L) format = {fkExponential, static_cast<int16_t>(n - 1)};
}

void ChooseNumberFormat(TNumberFormat& format, int32_t n, Extended x) {
  Extended ax = std::fabs(x);
  if (x == 0) {
    format = {fkFixed, 2};
    return;
  }
  if (ax < 1e-8L) {
    format = {fkExponential, 3};
    return;
  }
  int64_t d = FixedDecimalsGuess(n, ax);
  if (d >= 0 && d <= n) {
    format = {fkFixed, static_cast<int16_t>(d)};
  } else if (ax > std::pow(10.0L, n)) {
    format = {fkFixed, 0};
  } else if (!(ax > std::pow(10.0L, n - 1))) {
    format = {fkFixed, static_cast<int16_t>(n + 1)};
  } else {
    format = {fkFixed, static_cast<int16_t>(n)};
  }
}

void FormatValue(std::string& text, TNumberFormat format, Extended x) {
  if (std::fabs(x) < TinyDisplayValue) x = 0;
  if (format.kind != fkAutomatic) {
    NumberToText(text, format, x);
    return;
  }
  if (x == NotDefinedValue) {
    text = "not defined";
    return;
  }
  if (std::isnan(x)) {
    NumberToText(text, format, x);
    return;
  }
  if (IsInfinityMagnitude(x)) {
    text = x < 0 ? "-infinity" : "infinity";
    return;
  }
  TNumberFormat choice;
  ChooseAutoFormat(choice, AutoFormatDigits, x);
  bool fixed = choice.kind == fkFixed;
  int decimals = choice.digits < 0 ? 0 : choice.digits;
  if (fixed) {
    AssignFixedText(text, x, decimals);
    if (decimals > 0) {
      while (!text.empty() && text.back() == '0') text.pop_back();
    }
  } else {
    AssignExponentialText(text, x, decimals);
    RemoveLeadingBlanks(text);
    TidyExponential(text, decimals);
  }
  RemoveLeadingBlanks(text);
  if (fixed && std::fabs(x) < 1e6L && std::fabs(x - std::trunc(x)) < 1e-10L) {
    while (!text.empty() && text.back() == '0' && text.find('.') != std::string::npos)
      text.pop_back();
  }
  if (!text.empty() && text.back() == '.') text.pop_back();
  ApplyDecimalSeparator(text);
}

std::string FormatValue(TNumberFormat format, Extended x) {
  std::string s;
  FormatValue(s, format, x);
  return s;
}

}  // namespace ombrel

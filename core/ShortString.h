// Texts of fixed capacity. In memory they are std::string holding Windows-1252
// bytes; the capacity matters where a stored layout or a documented cut needs it.
#pragma once

#include <string>
#include <string_view>

namespace ombrel {

constexpr size_t kShortStringCapacity = 255;
constexpr size_t kNameCapacity = 30;
constexpr size_t kMessageParamCapacity = 120;

// The first `capacity` bytes of `text`.
inline std::string CutTo(std::string_view text, size_t capacity) {
  return std::string(text.substr(0, capacity));
}

inline void CutInPlace(std::string& text, size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
}

// ASCII upper case, as names are compared (bytes above 127 stay as they are).
inline char UpCaseChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

inline std::string UpperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = UpCaseChar(c);
  return s;
}

// Upper case of Windows-1252 text as the locale does it: ASCII letters and the
// accented letters 224..254 (not the division sign 247); 154, 156, 158 and 255
// have their capitals at 138, 140, 142 and 159.
inline char AnsiUpCaseChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  if (u >= 224 && u <= 254 && u != 247) return static_cast<char>(u - 32);
  switch (u) {
    case 154: return static_cast<char>(138);
    case 156: return static_cast<char>(140);
    case 158: return static_cast<char>(142);
    case 255: return static_cast<char>(159);
    default: return c;
  }
}

inline std::string AnsiUpperCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = AnsiUpCaseChar(c);
  return s;
}

// The inverse of AnsiUpCaseChar.
inline char AnsiLowCaseChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 32);
  if (u >= 192 && u <= 222 && u != 215) return static_cast<char>(u + 32);
  switch (u) {
    case 138: return static_cast<char>(154);
    case 140: return static_cast<char>(156);
    case 142: return static_cast<char>(158);
    case 159: return static_cast<char>(255);
    default: return c;
  }
}

inline std::string AnsiLowerCase(std::string_view text) {
  std::string s(text);
  for (char& c : s) c = AnsiLowCaseChar(c);
  return s;
}

inline bool SameTextNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AnsiUpCaseChar(a[i]) != AnsiUpCaseChar(b[i])) return false;
  }
  return true;
}

inline std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

inline std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

// Removes blanks and control characters at both ends, as the platform's Trim does.
inline std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace ombrel

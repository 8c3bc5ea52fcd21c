// Fields of the packed record images that the model file stores, put into and
// taken from a byte buffer at their offsets (little-endian).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace ombrel {

inline void PutI16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

inline int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

inline void PutI32(uint8_t* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

inline int32_t GetI32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

// A string[capacity]: a length byte and the text (the rest of the capacity is
// left as the buffer holds it).
inline void PutShort(uint8_t* p, const std::string& text, size_t capacity) {
  const size_t n = text.size() < capacity ? text.size() : capacity;
  p[0] = static_cast<uint8_t>(n);
  std::memcpy(p + 1, text.data(), n);
}

// A length byte beyond the capacity reads as the whole capacity.
inline std::string GetShort(const uint8_t* p, size_t capacity) {
  const size_t n = p[0] < capacity ? p[0] : capacity;
  return std::string(reinterpret_cast<const char*>(p + 1), n);
}

}  // namespace ombrel

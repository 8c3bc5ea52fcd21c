// Records stored as byte images at fixed offsets (little-endian): one list of
// offsets per record, visited once to put the fields into an image and once to
// take them back, so that writer and reader cannot disagree.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/BinaryIO.h"
#include "core/DrawingPrimitives.h"

namespace ombrel {

struct TImagePut {
  uint8_t* p;
  void U8(size_t at, const uint8_t& v) { p[at] = v; }
  void I16(size_t at, const int16_t& v) {
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
  }
  void U32(size_t at, const uint32_t& v) {
    for (int i = 0; i < 4; ++i) p[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void I32(size_t at, const int32_t& v) { U32(at, static_cast<uint32_t>(v)); }
  void F32(size_t at, const float& v) { std::memcpy(p + at, &v, 4); }
  void Ext(size_t at, const Extended& v) { ExtendedToBytes(v, p + at); }
  void Str(size_t at, const std::string& s, size_t capacity) {
    const size_t n = s.size() < capacity ? s.size() : capacity;
    p[at] = static_cast<uint8_t>(n);
    std::memcpy(p + at + 1, s.data(), n);
  }
  template <size_t N>
  void Bytes(size_t at, const std::array<uint8_t, N>& b) {
    std::memcpy(p + at, b.data(), N);
  }
  void Rect(size_t at, const TShortRect& r) {
    I16(at, r.Left);
    I16(at + 2, r.Top);
    I16(at + 4, r.Right);
    I16(at + 6, r.Bottom);
  }
};

struct TImageGet {
  const uint8_t* p;
  void U8(size_t at, uint8_t& v) { v = p[at]; }
  void I16(size_t at, int16_t& v) { v = static_cast<int16_t>(p[at] | (p[at + 1] << 8)); }
  void U32(size_t at, uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[at + i]) << (8 * i);
  }
  void I32(size_t at, int32_t& v) {
    uint32_t u;
    U32(at, u);
    v = static_cast<int32_t>(u);
  }
  void F32(size_t at, float& v) { std::memcpy(&v, p + at, 4); }
  void Ext(size_t at, Extended& v) { v = ExtendedOfBytes(p + at); }
  void Str(size_t at, std::string& s, size_t capacity) {
    const size_t n = p[at] < capacity ? p[at] : capacity;
    s.assign(reinterpret_cast<const char*>(p + at + 1), n);
  }
  template <size_t N>
  void Bytes(size_t at, std::array<uint8_t, N>& b) {
    std::memcpy(b.data(), p + at, N);
  }
  void Rect(size_t at, TShortRect& r) {
    I16(at, r.Left);
    I16(at + 2, r.Top);
    I16(at + 4, r.Right);
    I16(at + 6, r.Bottom);
  }
};

}  // namespace ombrel

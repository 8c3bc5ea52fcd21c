#include "diagram/AviHeader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace ombrel {

namespace {

// The headers lie at the start; a movie of many megabytes is not read whole.
constexpr size_t kHeadBytes = 4u << 20;
constexpr size_t kMpegScanBytes = 64u << 10;

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
bool IsTag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

bool SideFits(int64_t v) { return v >= 1 && v <= kLargestFrameSide; }

// One level of chunks in [begin, end): calls `take` (id, body, body size) for
// each chunk that lies wholly inside; stops when `take` returns true.
template <typename F>
bool EachChunk(const uint8_t* data, size_t begin, size_t end, F take) {
  size_t at = begin;
  while (end - at >= 8) {
    const uint32_t size = Le32(data + at + 4);
    if (size > end - at - 8) return false;
    if (take(data + at, at + 8, static_cast<size_t>(size))) return true;
    // Chunks are padded to an even length; the pad may be missing at the end.
    const size_t next = at + 8 + size + (size & 1u);
    if (next >= end) break;
    at = next;
  }
  return false;
}

bool StreamList(const uint8_t* data, size_t begin, size_t end, int32_t& width, int32_t& height) {
  bool video = false;
  return EachChunk(data, begin, end, [&](const uint8_t* chunk, size_t body, size_t size) {
    if (IsTag(chunk, "strh")) {
      video = size >= 4 && IsTag(data + body, "vids");
      return false;
    }
    if (!IsTag(chunk, "strf") || !video || size < 12) return false;
    const int64_t w = static_cast<int32_t>(Le32(data + body + 4));
    int64_t h = static_cast<int32_t>(Le32(data + body + 8));
    // A negative height is a top-down bitmap.
    if (h < 0) h = -h;
    if (!SideFits(w) || !SideFits(h)) return false;
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
    return true;
  });
}

}  // namespace

bool AviFrameSizeFromBytes(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
  if (size < 12 || !IsTag(data, "RIFF") || !IsTag(data + 8, "AVI ")) return false;
  // A RIFF size beyond the file (a copy cut short) leaves the headers that are there.
  size_t end = size;
  if (const uint32_t riff = Le32(data + 4); riff >= 4 && riff <= size - 8) end = 8 + static_cast<size_t>(riff);
  bool found = false;
  EachChunk(data, 12, end, [&](const uint8_t* chunk, size_t body, size_t length) {
    if (!IsTag(chunk, "LIST") || length < 4 || !IsTag(data + body, "hdrl")) return false;
    EachChunk(data, body + 4, body + length, [&](const uint8_t* inner, size_t b, size_t n) {
      if (!IsTag(inner, "LIST") || n < 4 || !IsTag(data + b, "strl")) return false;
      found = StreamList(data, b + 4, b + n, width, height);
      return found;
    });
    return true;  // only the first header list counts
  });
  return found;
}

bool MpegFrameSizeFromBytes(const uint8_t* data, size_t size, int32_t& width, int32_t& height) {
  if (size < 4 || data[0] != 0 || data[1] != 0 || data[2] != 1 || (data[3] != 0xBA && data[3] != 0xB3)) return false;
  const size_t scan = size < kMpegScanBytes ? size : kMpegScanBytes;
  for (size_t i = 0; i + 7 <= scan; ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1 || data[i + 3] != 0xB3) continue;
    const int32_t w = data[i + 4] << 4 | data[i + 5] >> 4;
    const int32_t h = (data[i + 5] & 0x0F) << 8 | data[i + 6];
    if (w < 1 || h < 1) return false;
    width = w;
    height = h;
    return true;
  }
  return false;
}

bool ReadMovieFrameSize(const std::string& path, int32_t& width, int32_t& height) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size <= 0) return false;
  in.seekg(0);
  std::vector<uint8_t> head(std::min<size_t>(kHeadBytes, static_cast<size_t>(size)));
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  if (in.bad()) return false;
  return AviFrameSizeFromBytes(head.data(), head.size(), width, height) ||
         MpegFrameSizeFromBytes(head.data(), head.size(), width, height);
}

}  // namespace ombrel

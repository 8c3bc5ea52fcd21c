// Tiny media files made by the tests themselves: an uncompressed AVI whose
// frames are solid colours, the head of an MPEG-1 stream and a short WAV.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace ombrel::testing {

inline void PutLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
inline void SetLE32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Colours are 0xRRGGBB, one per frame; 32-bit pixels, which every decoder
// takes without a colour conversion.
inline std::vector<uint8_t> TinyAvi(int32_t width, int32_t height, const std::vector<uint32_t>& colours, int32_t fps = 5) {
  const uint32_t row = static_cast<uint32_t>(width * 4);
  const uint32_t frameBytes = row * static_cast<uint32_t>(height);
  const uint32_t frames = static_cast<uint32_t>(colours.size());
  std::vector<uint8_t> f;
  PutTag(f, "RIFF");
  PutLE(f, 0, 4);
  PutTag(f, "AVI ");
  PutTag(f, "LIST");
  const size_t hdrlSize = f.size();
  PutLE(f, 0, 4);
  PutTag(f, "hdrl");
  PutTag(f, "avih");
  PutLE(f, 56, 4);
  PutLE(f, static_cast<uint32_t>(1000000 / fps), 4);
  PutLE(f, frameBytes * static_cast<uint32_t>(fps), 4);
  PutLE(f, 0, 4);
  PutLE(f, 0x10, 4);  // has an index
  PutLE(f, frames, 4);
  PutLE(f, 0, 4);
  PutLE(f, 1, 4);
  PutLE(f, frameBytes, 4);
  PutLE(f, static_cast<uint32_t>(width), 4);
  PutLE(f, static_cast<uint32_t>(height), 4);
  for (int i = 0; i < 4; ++i) PutLE(f, 0, 4);
  PutTag(f, "LIST");
  const size_t strlSize = f.size();
  PutLE(f, 0, 4);
  PutTag(f, "strl");
  PutTag(f, "strh");
  PutLE(f, 56, 4);
  PutTag(f, "vids");
  PutTag(f, "DIB ");
  PutLE(f, 0, 4);
  PutLE(f, 0, 2);
  PutLE(f, 0, 2);
  PutLE(f, 0, 4);
  PutLE(f, 1, 4);  // scale
  PutLE(f, static_cast<uint32_t>(fps), 4);
  PutLE(f, 0, 4);
  PutLE(f, frames, 4);
  PutLE(f, frameBytes, 4);
  PutLE(f, 0xFFFFFFFFu, 4);
  PutLE(f, 0, 4);
  PutLE(f, 0, 2);
  PutLE(f, 0, 2);
  PutLE(f, static_cast<uint32_t>(width), 2);
  PutLE(f, static_cast<uint32_t>(height), 2);
  PutTag(f, "strf");
  PutLE(f, 40, 4);
  PutLE(f, 40, 4);
  PutLE(f, static_cast<uint32_t>(width), 4);
  PutLE(f, static_cast<uint32_t>(height), 4);
  PutLE(f, 1, 2);
  PutLE(f, 32, 2);
  PutLE(f, 0, 4);
  PutLE(f, frameBytes, 4);
  for (int i = 0; i < 4; ++i) PutLE(f, 0, 4);
  SetLE32(f, strlSize, static_cast<uint32_t>(f.size() - strlSize - 4));
  SetLE32(f, hdrlSize, static_cast<uint32_t>(f.size() - hdrlSize - 4));
  PutTag(f, "LIST");
  const size_t moviSize = f.size();
  PutLE(f, 0, 4);
  const size_t moviStart = f.size();
  PutTag(f, "movi");
  std::vector<uint32_t> offsets;
  for (uint32_t c : colours) {
    offsets.push_back(static_cast<uint32_t>(f.size() - moviStart));
    PutTag(f, "00db");
    PutLE(f, frameBytes, 4);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        f.push_back(static_cast<uint8_t>(c));
        f.push_back(static_cast<uint8_t>(c >> 8));
        f.push_back(static_cast<uint8_t>(c >> 16));
        f.push_back(255);
      }
    }
  }
  SetLE32(f, moviSize, static_cast<uint32_t>(f.size() - moviSize - 4));
  PutTag(f, "idx1");
  PutLE(f, 16 * frames, 4);
  for (uint32_t at : offsets) {
    PutTag(f, "00db");
    PutLE(f, 0x10, 4);
    PutLE(f, at, 4);
    PutLE(f, frameBytes, 4);
  }
  SetLE32(f, 4, static_cast<uint32_t>(f.size() - 8));
  return f;
}

// A pack header and a sequence header of an MPEG-1 stream of the given frame size.
inline std::vector<uint8_t> MpegHead(int32_t width, int32_t height) {
  std::vector<uint8_t> f = {0x00, 0x00, 0x01, 0xBA, 0x21, 0x00, 0x01, 0x00, 0x01, 0x80, 0x1B, 0x91};
  const uint8_t seq[] = {0x00, 0x00, 0x01, 0xB3, static_cast<uint8_t>(width >> 4),
                         static_cast<uint8_t>(((width & 0xF) << 4) | ((height >> 8) & 0xF)), static_cast<uint8_t>(height),
                         0x13,  // square pixels, 29.97 frames a second
                         0xFF, 0xFF, 0xE0, 0x18};
  for (uint8_t b : seq) f.push_back(b);
  return f;
}

// 8-bit mono at 8000 samples a second.
inline std::vector<uint8_t> TinyWav(int32_t samples = 800) {
  std::vector<uint8_t> f;
  PutTag(f, "RIFF");
  PutLE(f, static_cast<uint32_t>(36 + samples), 4);
  PutTag(f, "WAVE");
  PutTag(f, "fmt ");
  PutLE(f, 16, 4);
  PutLE(f, 1, 2);
  PutLE(f, 1, 2);
  PutLE(f, 8000, 4);
  PutLE(f, 8000, 4);
  PutLE(f, 1, 2);
  PutLE(f, 8, 2);
  PutTag(f, "data");
  PutLE(f, static_cast<uint32_t>(samples), 4);
  for (int32_t i = 0; i < samples; ++i) f.push_back(static_cast<uint8_t>(128 + ((i / 10) % 2 ? 40 : -40)));
  return f;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace ombrel::testing

// The frame size of a movie file, read from its own headers: the first video
// stream's format block of an AVI file (RIFF "AVI "), or the first sequence
// header of an MPEG stream. Every chunk size is checked against the bytes
// present before it is trusted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel {

// Frame sizes beyond this do not fit the button's 16-bit fields.
constexpr int32_t kLargestFrameSide = 32767;

// AVI bytes: hdrl > strl > strh of type "vids" > its strf (a bitmap
// information header: size, width, height). False without such a stream.
bool AviFrameSizeFromBytes(const uint8_t* data, size_t size, int32_t& width, int32_t& height);
// MPEG-1/2 bytes (a program or elementary stream): the first sequence header
// (00 00 01 B3) within the bytes.
bool MpegFrameSizeFromBytes(const uint8_t* data, size_t size, int32_t& width, int32_t& height);
// The file's frame size by its leading bytes; false when it cannot be read or
// carries no picture (a sound file).
bool ReadMovieFrameSize(const std::string& path, int32_t& width, int32_t& height);

}  // namespace ombrel

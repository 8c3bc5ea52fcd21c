#include "fuzz/AviHeaderHarness.h"

#include <string>

#include "diagram/AviHeader.h"
#include "fuzz/FuzzFiles.h"

namespace ombrel::fuzz {

void RunAviHeaderFromBytes(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t* movie = data + 1;
  const size_t length = size - 1;
  int32_t width = -1, height = -1;
  bool read = false;
  switch (data[0] % 3) {
    case 0: read = AviFrameSizeFromBytes(movie, length, width, height); break;
    case 1: read = MpegFrameSizeFromBytes(movie, length, width, height); break;
    default: {
      static const std::string folder = MakeFuzzFolder("ombrel-avi-fuzz");
      const std::string path = folder + "/movie.avi";
      WriteFuzzBytes(path, movie, length);
      read = ReadMovieFrameSize(path, width, height);
    }
  }
  // A size read fits the button's fields; a failure leaves them untouched.
  if (read && (width < 1 || width > kLargestFrameSide || height < 1 || height > kLargestFrameSide)) __builtin_trap();
  if (!read && (width != -1 || height != -1)) __builtin_trap();
}

}  // namespace ombrel::fuzz

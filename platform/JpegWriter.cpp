#include "platform/JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <jerror.h>

namespace ombrel {

namespace {

struct TErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
};

// The library ends a failed call here; the message is taken before the jump.
void ExitOnError(j_common_ptr info) {
  auto* manager = reinterpret_cast<TErrorManager*>(info->err);
  std::longjmp(manager->Jump, 1);
}

void QuietMessage(j_common_ptr) {}

}  // namespace

TJpegResult JpegFileBytes(const TRasterImage& image, bool grey, int32_t quality) {
  TJpegResult result;
  if (image.Pixels.size() < image.Offset(0, std::max(image.Height, 0))) return result;
  std::vector<uint8_t> greyRow(grey ? static_cast<size_t>(std::max(image.Width, 0)) : 0);
  jpeg_compress_struct info{};
  TErrorManager errors{};
  info.err = jpeg_std_error(&errors.Base);
  errors.Base.error_exit = ExitOnError;
  errors.Base.output_message = QuietMessage;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(errors.Jump)) {
    char text[JMSG_LENGTH_MAX] = {};
    (*info.err->format_message)(reinterpret_cast<j_common_ptr>(&info), text);
    result.Code = info.err->msg_code;
    result.ImageTooLarge = info.err->msg_code == JERR_IMAGE_TOO_BIG;
    result.Text = text;
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return result;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(std::max(image.Width, 0));
  info.image_height = static_cast<JDIMENSION>(std::max(image.Height, 0));
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint8_t* from = image.Pixels.data() + image.Offset(0, static_cast<int32_t>(info.next_scanline));
    JSAMPROW row;
    if (grey) {
      for (size_t x = 0; x < greyRow.size(); ++x, from += 3) greyRow[x] = GreyLevel(from[0], from[1], from[2]);
      row = greyRow.data();
    } else {
      row = const_cast<JSAMPROW>(from);
    }
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  result.Bytes.assign(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  result.Ok = true;
  return result;
}

}  // namespace ombrel

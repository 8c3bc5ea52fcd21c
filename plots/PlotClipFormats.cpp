/*
 * Packs drawn objects and plot text items into flat byte vectors and unpacks them again. Both
 * layouts start with a 32-bit count, low byte first. Text records have one fixed size, but an
 * object's record may be followed by a picture stream, whose length must come from the stream's
 * own header. The object writer therefore leaves out what the reader could not measure, and the
 * object reader hands over its list only after every record has passed.
 */
#include "plots/PlotClipFormats.h"

#include <cstring>

namespace ombrel {
namespace {

constexpr size_t kPictureHeaderSize = 88;
constexpr uint32_t kPictureHeaderType = 1;
constexpr uint32_t kPictureSignature = 0x464D4520;  // " EMF"
// The kinds a drawn object can have; a removal mark (128 and up) never travels.
constexpr uint8_t kLastObjectKind = okTextBox;

uint32_t U32At(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void AppendI32(std::vector<uint8_t>& out, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}

// The count at the start, when it is not negative and `recordSize` bytes for
// each record could follow.
bool ReadCount(const uint8_t* data, size_t size, size_t recordSize, size_t& count) {
  if (size < 4) return false;
  const int32_t n = static_cast<int32_t>(U32At(data));
  // Dividing instead of multiplying cannot overflow. With 234 bytes and 115-byte records, (234 -
  // 4) / 115 gives 2, so a count of 3 is refused.
  if (n < 0 || static_cast<size_t>(n) > (size - 4) / recordSize) return false;
  count = static_cast<size_t>(n);
  return true;
}

}  // namespace

size_t PictureStreamLength(const uint8_t* data, size_t size) {
  if (size < kPictureHeaderSize) return 0;
  const uint32_t type = U32At(data), headerSize = U32At(data + 4);
  const uint32_t signature = U32At(data + 40), length = U32At(data + 48);
  if (type != kPictureHeaderType || signature != kPictureSignature) return 0;
  // A length that passes lies between the header size and `size`, so a caller can step over the
  // stream without leaving the buffer.
  if (headerSize < kPictureHeaderSize || length < headerSize || length > size) return 0;
  return length;
}

std::vector<uint8_t> WriteDrawObjectsFormat(const std::vector<const TDrawObjectRec*>& objects) {
  std::vector<uint8_t> out;
  // Room for the count, which is known only after the loop because objects can be skipped.
  AppendI32(out, 0);
  int32_t count = 0;
  for (const TDrawObjectRec* o : objects) {
    const std::vector<uint8_t>& picture = o->Picture.Bytes();
    if (!picture.empty() && PictureStreamLength(picture.data(), picture.size()) != picture.size()) continue;
    uint8_t image[kDrawObjectSize];
    DrawObjectToImage(*o, image);
    out.insert(out.end(), image, image + kDrawObjectSize);
    out.insert(out.end(), picture.begin(), picture.end());
    ++count;
  }
  std::vector<uint8_t> head;
  AppendI32(head, count);
  std::memcpy(out.data(), head.data(), 4);
  return out;
}

bool ReadDrawObjectsFormat(const uint8_t* data, size_t size, std::vector<std::unique_ptr<TDrawObjectRec>>& objects) {
  objects.clear();
  size_t count = 0;
  if (!ReadCount(data, size, kDrawObjectSize, count)) return false;
  std::vector<std::unique_ptr<TDrawObjectRec>> read;
  size_t at = 4;
  for (size_t i = 0; i < count; ++i) {
    // ReadCount allowed for the fixed records alone; pictures read so far have used up bytes too,
    // so the rest is measured again.
    if (size - at < kDrawObjectSize) return false;
    const uint8_t* image = data + at;
    if (image[0] > kLastObjectKind) return false;
    auto object = std::make_unique<TDrawObjectRec>();
    DrawObjectFromImage(image, kDrawObjectSize, *object);
    at += kDrawObjectSize;
    object->PictureSize = 0;
    if (DrawObjectImageHasPicture(image)) {
      const size_t length = PictureStreamLength(data + at, size - at);
      if (length == 0) return false;
      object->Picture = std::vector<uint8_t>(data + at, data + at + length);
      object->PictureSize = static_cast<int32_t>(length);
      at += length;
    }
    read.push_back(std::move(object));
  }
  // Handed over only here, so damage in a later record leaves `objects` empty.
  objects = std::move(read);
  return true;
}

std::vector<uint8_t> WritePlotTextsFormat(const std::vector<const TPlotTextRec*>& texts) {
  std::vector<uint8_t> out;
  AppendI32(out, static_cast<int32_t>(texts.size()));
  for (const TPlotTextRec* t : texts) {
    // Zeroed so that the bytes after a short text are defined.
    uint8_t image[kPlotTextMemorySize] = {};
    PlotTextToImage(*t, "", image);
    // The length must fit one byte: a text of 300 characters travels as its first 255.
    const size_t n = t->TextString.size() < 255 ? t->TextString.size() : 255;
    image[kPlotTextRecordSize] = static_cast<uint8_t>(n);
    std::memcpy(image + kPlotTextRecordSize + 1, t->TextString.data(), n);
    out.insert(out.end(), image, image + kPlotTextMemorySize);
  }
  return out;
}

bool ReadPlotTextsFormat(const uint8_t* data, size_t size, std::vector<std::unique_ptr<TPlotTextRec>>& texts) {
  texts.clear();
  size_t count = 0;
  if (!ReadCount(data, size, kPlotTextMemorySize, count)) return false;
  for (size_t i = 0; i < count; ++i) {
    // ReadCount has already proved that all records of this fixed size fit, so the loop needs no
    // check of its own.
    const uint8_t* image = data + 4 + i * kPlotTextMemorySize;
    auto text = std::make_unique<TPlotTextRec>();
    PlotTextFromImage(image, kPlotTextRecordSize, *text);
    text->TextString.assign(reinterpret_cast<const char*>(image + kPlotTextRecordSize + 1),
                            image[kPlotTextRecordSize]);
    text->TextFont.reset();
    texts.push_back(std::move(text));
  }
  return true;
}

}  // namespace ombrel

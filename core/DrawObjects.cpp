/*
 * Converts a drawing object to and from its fixed-size record image. Both directions run through
 * the one list of fields and offsets in VisitDrawObject, which keeps them in step. The image
 * carries only a marker for the picture, whose bytes TSharedPicture holds.
 */
#include "core/DrawObjects.h"

#include <cstring>
#include <utility>

#include "core/RecordImage.h"

namespace ombrel {
namespace {

// The offsets are the record layout, so a changed one makes existing images read wrongly. Bytes
// that no field covers are written as zero.
template <class V, class O>
void VisitDrawObject(V& v, O& o) {
  v.U8(0, o.Kind);
  v.I16(1, o.LineStyle);
  v.I16(3, o.LegacyLineColor);
  v.Rect(5, o.Bounds);
  v.U32(13, o.LineColor);
  v.U32(17, o.FillColor);
  v.Bytes(21, o.Reserved21);
  v.U8(53, o.ArrowHead);
  v.U8(54, o.Selected);
  v.U8(55, o.Locked);
  v.U8(56, o.SingleArrow);
  v.I16(57, o.OwnerWindow);
  v.I16(59, o.ArrowSize);
  v.I16(61, o.PlacedMark);
  v.I16(63, o.LegacyFillColor);
  v.I16(65, o.FillStyle);
  v.Rect(67, o.SavedBounds);
  v.U8(75, o.SwappedX);
  v.U8(76, o.SwappedY);
  v.U8(77, o.Transparent);
  v.U8(78, o.FillWindow);
  v.U8(79, o.AnimationHidden);
  v.Bytes(80, o.Reserved80);
  for (size_t i = 0; i < 4; ++i) v.I16(83 + 2 * i, o.CoordinateVariables[i]);
  v.I16(91, o.AnimationFrame);
  v.I16(93, o.Reserved93);
  v.F32(95, o.ObjectScale);
  v.I32(107, o.PictureSize);
}

}  // namespace

// Empty input leaves the pointer null, and Bytes then returns a static empty vector.
TSharedPicture::TSharedPicture(std::vector<uint8_t> bytes) {
  if (!bytes.empty()) bytes_ = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

const std::vector<uint8_t>& TSharedPicture::Bytes() const {
  static const std::vector<uint8_t> kNone;
  return bytes_ ? *bytes_ : kNone;
}

void DrawObjectToImage(const TDrawObjectRec& o, uint8_t* p) {
  std::memset(p, 0, kDrawObjectSize);
  TImagePut put{p};
  VisitDrawObject(put, o);
  put.U32(111, o.Picture.empty() ? 0 : 1);
}

// Starts from the image of o itself, so a short image leaves the later fields as they were: 95
// bytes keep ObjectScale and PictureSize. Extra bytes are ignored, and o.Picture is not touched.
void DrawObjectFromImage(const uint8_t* p, size_t size, TDrawObjectRec& o) {
  uint8_t full[kDrawObjectSize];
  DrawObjectToImage(o, full);
  std::memcpy(full, p, size < kDrawObjectSize ? size : kDrawObjectSize);
  TImageGet get{full};
  VisitDrawObject(get, o);
}

// The image must reach past the marker at 111; any nonzero value counts, not just 1.
bool DrawObjectImageHasPicture(const uint8_t* image) {
  uint32_t marker = 0;
  TImageGet{image}.U32(111, marker);
  return marker != 0;
}

}  // namespace ombrel

#include "core/DrawObjects.h"

#include <cstring>

namespace ombrel {
namespace {

void PutI16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}
int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetU32(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return v;
}
void PutRect(uint8_t* p, const TShortRect& r) {
  PutI16(p, r.Left);
  PutI16(p + 2, r.Top);
  PutI16(p + 4, r.Right);
  PutI16(p + 6, r.Bottom);
}
TShortRect GetRect(const uint8_t* p) { return {GetI16(p), GetI16(p + 2), GetI16(p + 4), GetI16(p + 6)}; }

}  // namespace

void DrawObjectToImage(const TDrawObjectRec& o, uint8_t* p) {
  std::memset(p, 0, kDrawObjectSize);
  p[0] = o.Kind;
  PutI16(p + 1, o.LineStyle);
  PutI16(p + 3, o.LegacyLineColor);
  PutRect(p + 5, o.Bounds);
  PutU32(p + 13, o.LineColor);
  PutU32(p + 17, o.FillColor);
  std::memcpy(p + 21, o.Reserved21.data(), 32);
  p[53] = o.ArrowHead;
  p[54] = o.Selected;
  p[55] = o.Locked;
  p[56] = o.SingleArrow;
  PutI16(p + 57, o.OwnerWindow);
  PutI16(p + 59, o.ArrowSize);
  PutI16(p + 61, o.PlacedMark);
  PutI16(p + 63, o.LegacyFillColor);
  PutI16(p + 65, o.FillStyle);
  PutRect(p + 67, o.SavedBounds);
  p[75] = o.SwappedX;
  p[76] = o.SwappedY;
  p[77] = o.Transparent;
  p[78] = o.FillWindow;
  p[79] = o.AnimationHidden;
  std::memcpy(p + 80, o.Reserved80.data(), 3);
  for (int i = 0; i < 4; ++i) PutI16(p + 83 + 2 * i, o.CoordinateVariables[i]);
  PutI16(p + 91, o.AnimationFrame);
  PutI16(p + 93, o.Reserved93);
  std::memcpy(p + 95, &o.ObjectScale, 4);
  PutU32(p + 107, static_cast<uint32_t>(o.PictureSize));
  PutU32(p + 111, o.Picture.empty() ? 0 : 1);
}

void DrawObjectFromImage(const uint8_t* p, size_t size, TDrawObjectRec& o) {
  uint8_t full[kDrawObjectSize];
  DrawObjectToImage(o, full);
  std::memcpy(full, p, size < kDrawObjectSize ? size : kDrawObjectSize);
  o.Kind = full[0];
  o.LineStyle = GetI16(full + 1);
  o.LegacyLineColor = GetI16(full + 3);
  o.Bounds = GetRect(full + 5);
  o.LineColor = GetU32(full + 13);
  o.FillColor = GetU32(full + 17);
  std::memcpy(o.Reserved21.data(), full + 21, 32);
  o.ArrowHead = full[53];
  o.Selected = full[54];
  o.Locked = full[55];
  o.SingleArrow = full[56];
  o.OwnerWindow = GetI16(full + 57);
  o.ArrowSize = GetI16(full + 59);
  o.PlacedMark = GetI16(full + 61);
  o.LegacyFillColor = GetI16(full + 63);
  o.FillStyle = GetI16(full + 65);
  o.SavedBounds = GetRect(full + 67);
  o.SwappedX = full[75];
  o.SwappedY = full[76];
  o.Transparent = full[77];
  o.FillWindow = full[78];
  o.AnimationHidden = full[79];
  std::memcpy(o.Reserved80.data(), full + 80, 3);
  for (int i = 0; i < 4; ++i) o.CoordinateVariables[i] = GetI16(full + 83 + 2 * i);
  o.AnimationFrame = GetI16(full + 91);
  o.Reserved93 = GetI16(full + 93);
  std::memcpy(&o.ObjectScale, full + 95, 4);
  o.PictureSize = static_cast<int32_t>(GetU32(full + 107));
}

bool DrawObjectImageHasPicture(const uint8_t* image) { return GetU32(image + 111) != 0; }

}  // namespace ombrel

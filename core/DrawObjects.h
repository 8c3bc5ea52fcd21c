// A drawn object of a plot or of the Diagram window: lines and arrows,
// rectangles, ellipses, pictures, groups and formatted-text boxes. Its stored
// image (115 bytes) is part of the model file and of the objects' clipboard
// format.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/DrawingPrimitives.h"

namespace ombrel {

constexpr size_t kDrawObjectSize = 115;
// Files before 5.5 hold the leading part only.
constexpr size_t kOldDrawObjectSize = 67;

// The bytes of a picture in its own stream form, shared by the object, its
// undo copies and its copies on their way to the clipboard. The bytes never
// change once made, so a holder that outlives the others (an undo copy of a
// cut object) still has them, and none sees another's change.
class TSharedPicture {
 public:
  TSharedPicture() = default;
  TSharedPicture(std::vector<uint8_t> bytes);  // NOLINT: a picture is its bytes
  TSharedPicture(std::initializer_list<uint8_t> bytes) : TSharedPicture(std::vector<uint8_t>(bytes)) {}

  bool empty() const { return !bytes_ || bytes_->empty(); }
  size_t size() const { return bytes_ ? bytes_->size() : 0; }
  const uint8_t* data() const { return bytes_ ? bytes_->data() : nullptr; }
  const std::vector<uint8_t>& Bytes() const;
  // How many holders share these bytes (0: none).
  long Holders() const { return bytes_ ? bytes_.use_count() : 0; }
  bool SameAs(const TSharedPicture& other) const { return bytes_ == other.bytes_; }

  friend bool operator==(const TSharedPicture& a, const TSharedPicture& b) { return a.Bytes() == b.Bytes(); }
  friend bool operator==(const TSharedPicture& a, const std::vector<uint8_t>& b) { return a.Bytes() == b; }

 private:
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
};

enum TDrawObjectKind : uint8_t { okLine = 0, okBox = 1, okEllipse = 2, okPicture = 3, okGroup = 4, okTextBox = 5 };

struct TDrawObjectRec {
  uint8_t Kind = okLine;
  int16_t LineStyle = 1;
  int16_t LegacyLineColor = 0;
  TShortRect Bounds;
  uint32_t LineColor = 0;
  uint32_t FillColor = 0x00FFFFFF;
  std::array<uint8_t, 32> Reserved21{};
  uint8_t ArrowHead = 0;
  uint8_t Selected = 0;
  uint8_t Locked = 0;
  uint8_t SingleArrow = 1;
  int16_t OwnerWindow = 0;
  int16_t ArrowSize = 3;  // CornerRadius of a rectangle
  int16_t PlacedMark = 0;
  int16_t LegacyFillColor = 0;
  int16_t FillStyle = 0;
  TShortRect SavedBounds;
  uint8_t SwappedX = 0, SwappedY = 0, Transparent = 0, FillWindow = 0, AnimationHidden = 0;
  std::array<uint8_t, 3> Reserved80{};
  std::array<int16_t, 4> CoordinateVariables{};
  int16_t AnimationFrame = 0;
  int16_t Reserved93 = 0;
  float ObjectScale = 1.0f;
  int32_t PictureSize = 0;
  // The picture of kind 3; empty: none.
  TSharedPicture Picture;

  int16_t CornerRadius() const { return ArrowSize; }
};

// The stored image; references go out as 0, the picture's as 1 when there is one.
void DrawObjectToImage(const TDrawObjectRec& object, uint8_t* image);
// Reads `size` bytes of an image (67 or 115); the rest stays as `object` has it.
void DrawObjectFromImage(const uint8_t* image, size_t size, TDrawObjectRec& object);
// Whether a stored image announces picture bytes behind it.
bool DrawObjectImageHasPicture(const uint8_t* image);

}  // namespace ombrel

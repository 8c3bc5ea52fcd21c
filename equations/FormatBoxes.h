// Measured layout boxes of the formatted equations: the box record, owning
// lists of boxes, the formatting fonts with their measuring, and the geometric
// services every builder of the formatter uses. Coordinates are output pixels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "core/DisplayFonts.h"
#include "core/Extended.h"
#include "platform/DrawingCanvas.h"

namespace ombrel {

constexpr size_t kBoxTextLength = 30;

// Box kinds.
enum TBoxKind : int32_t {
  bkText = 0,
  bkFractionBar = 1,
  bkMainFractionBar = -1,
  bkRadical = 2,
  bkLeftParen = 3,
  bkRightParen = 4,
  bkAbsBar = 7,
  bkIntegralSign = 8,
  bkSumSign = 9,
  bkProductSign = 10,
  bkPi = 13,
  bkFractionHead = 14,
  bkLineBracket = 15,
  bkExponentNumber = 19,
  bkBreak = 20,
  bkUnits = 24,
};

// Operator tags.
enum TBoxOpTag : int32_t {
  btFractionBar = 1,
  btSeparator = 4,
  btPlus = 5,
  btMinus = 6,
  btEquals = 7,
  btTimes = 8,
  btInlineDivision = 11,
  btExponentFirst = 12,
  btExponentLast = -12,
};

struct TFormatBox {
  std::string Text;  // at most 30 characters, with display markup
  int32_t FontSize = 0;  // -1: group head
  int32_t Style = 0;
  int32_t Face = 1;
  uint8_t NameFlag1 = 0, NameFlag2 = 0;
  int32_t Kind = 0;
  int32_t OpTag = 0;
  TRect Rect;
  int32_t Width = 0;
  int32_t Height = 0;
  uint8_t IsFunctionName = 0;
  uint8_t IsBlockLine = 0;
  int32_t Indent = 0;
  uint8_t IsLoopPart = 0;
  uint8_t HasOperatorChar = 0;
  TFormatBox* Next = nullptr;
};

// Frees a chain of boxes by its Next links.
void DisposeFormatEqn(TFormatBox* first);

// A chain of boxes that owns them: moving it hands them on, destroying it
// frees them.
class BoxList {
 public:
  BoxList() = default;
  explicit BoxList(TFormatBox* first) : first_(first) {}
  BoxList(BoxList&& o) noexcept : first_(o.release()) {}
  BoxList& operator=(BoxList&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  BoxList(const BoxList&) = delete;
  BoxList& operator=(const BoxList&) = delete;
  ~BoxList() { DisposeFormatEqn(first_); }

  TFormatBox* first() const { return first_; }
  TFormatBox* last() const;
  explicit operator bool() const { return first_ != nullptr; }
  TFormatBox* release() {
    TFormatBox* f = first_;
    first_ = nullptr;
    return f;
  }
  void reset(TFormatBox* f = nullptr) {
    DisposeFormatEqn(first_);
    first_ = f;
  }
  // Puts one box in front; the list takes it over.
  void PushFront(TFormatBox* box) {
    box->Next = first_;
    first_ = box;
  }
  // Links `tail` behind the last box; nothing when this list is empty.
  void Append(BoxList tail);
  size_t Count() const;

 private:
  TFormatBox* first_ = nullptr;
};

// The formatting fonts on one output: a cache by pixel size 6..28 and style
// 0..5 (5 the Symbol face), the sizes that follow from the preferences, and the
// measuring of texts on the canvas.
class TFormatFonts {
 public:
  TCanvas* Canvas = nullptr;
  bool Printing = false;
  int32_t FaceIndex = 1;
  int32_t BaseSize = 13;
  int32_t LineHeight = 13;
  int32_t LineStep = 10;
  int32_t CurrentSize = 0;
  int32_t CurrentStyle = 0;
  int32_t UnitX = 1;
  int32_t UnitY = 1;
  // The text colour every font selection keeps.
  TColorValue Color = kBlack;

  // BaseSize from the display (or print) font size setting, then LineHeight
  // and LineStep measured in the base font.
  void SetupFonts();
  void DisposeFonts();
  void TextSizeStyle(int32_t size, int32_t style);
  int32_t StringWidth(const std::string& text);
  int32_t GetFontHeight(const std::string& text);

 private:
  std::array<std::array<std::optional<TFontDescription>, 6>, 23> cache_;
};

// The point size of a display or print font size setting; an index outside
// 0..6 counts as 0.
int32_t FormatFontPoints(int32_t index, bool printing);

// The largest Left + Width of the boxes that carry a font; 0 for none.
int32_t GetWidth(const TFormatBox* first);
// The height of the union of the boxes that carry a font, exponents left out.
int32_t GetHeight(const TFormatBox* first);
TRect UnionRect(const TRect& a, const TRect& b);
void ShiftH(TFormatBox* first, int32_t dx);
void ShiftV(TFormatBox* first, int32_t dy);
int32_t ListCenterLine(TFormatBox* first, int32_t unitY);
int32_t BoxCenterLine(TFormatBox* first, int32_t defaultValue, int32_t unitY);
void ClearBreakMarks(TFormatBox* first);
bool HasOperatorTag(const TFormatBox* first);
// Every box's font made smaller by 3 and its rectangle scaled by 7/8.
void ShrinkForExponent(TFormatBox* first);

// The rectangle of a list: its head's, or its one box's.
inline const TRect& ListRect(const BoxList& l) { return l.first()->Rect; }
// Moves a list so that it starts at x.
inline void MoveListTo(BoxList& l, int32_t x) { ShiftH(l.first(), x - ListRect(l).Left); }
// Places a box at `left`, keeping its width.
inline void SetLeft(TFormatBox* b, int32_t left) {
  b->Rect.Left = left;
  b->Rect.Right = left + b->Width;
}

// The display text of a numeric constant.
std::string FormatConstantText(Extended value);
// The display markup of a units text, cut to maxLength.
void FormatUnitsText(std::string& units, size_t maxLength);

}  // namespace ombrel

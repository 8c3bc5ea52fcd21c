/*
 * Converts text items to and from their fixed byte images, and holds the program-wide diagram
 * state. One pair of visitor templates lists the offsets for both directions, so writing and
 * reading share a single layout. The drop-down and string-copy marks and the text length are
 * handled outside them, in the image functions. The rest finds a window by its number and resets
 * the state.
 */
#include "diagram/DiagramRecords.h"

#include <cstring>

#include "core/RecordImage.h"

namespace ombrel {

TDiagramState Diagram;
bool ResultsCurrent = false;
bool DiagramEmpty = true;
TDiagramReadLinks DiagramReadLinks;

namespace {

// `V` is the writer or the reader, `R` a const or a plain item. Offsets 5 and 73 are left out, as
// no plain field matches them.
template <class V, class R>
void VisitHead(V& v, R& r) {
  v.U8(0, r.Kind);
  v.I16(1, r.Variable);
  v.I16(3, r.SelectedString);
  v.Ext(9, r.Value);
  v.Rect(19, r.Bounds);
  v.Rect(27, r.SavedBounds);
  v.I16(35, r.LeftVariable);
  v.I16(37, r.TopVariable);
  v.I16(39, r.ColorNumber);
  v.I16(41, r.FontSize);
  v.I16(43, r.FontFace);
  v.I16(45, r.Style);
  v.I16(47, r.FormattedStrings);
  v.U8(49, r.Background);
  v.U8(50, r.Frame);
  v.U8(51, r.Movable);
  v.U8(52, r.Units);
  v.U8(53, r.Name);
  v.U8(54, r.Orientation);
  v.I16(55, r.NameWidth);
  v.I16(57, r.UnitsWidth);
  v.I16(59, r.Angle);
  v.I16(61, r.Window);
  v.I16(63, r.Reserved63);
  v.I16(65, r.StringCount);
  v.U8(67, r.Hidden);
  v.U8(68, r.Selected);
  v.I16(69, r.StringsFile);
  v.I16(71, r.Reserved71);
}

template <class V, class R>
void VisitTail(V& v, R& r) {
  v.Str(75, r.Text, 255);
  v.Str(331, r.VariableName, 30);
  v.I16(362, r.SavedVariable);
  v.Bytes(364, r.Reserved364);
  v.U32(366, r.TextColor);
  v.U32(370, r.BackgroundColor);
  v.I32(378, r.DropDownWidth);
}

}  // namespace

void DiagramHeadToImage(const TDiagramTextRec& item, uint8_t* head) {
  std::memset(head, 0, kDiagramHeadSize);
  TImagePut put{head};
  VisitHead(put, item);
  put.I32(5, item.HasDropDown() ? 1 : 0);
  put.I16(73, static_cast<int16_t>(item.Text.size() < 255 ? item.Text.size() : 255));
}

void DiagramHeadFromImage(const uint8_t* head, TDiagramTextRec& item) {
  TImageGet get{head};
  VisitHead(get, item);
  int32_t dropDown = 0;
  get.I32(5, dropDown);
  // The image tells only whether there is a drop-down, so one the item already has keeps its
  // strings.
  if (dropDown == 0) {
    item.DropDown.reset();
  } else if (!item.DropDown) {
    item.DropDown.emplace();
  }
}

void DiagramTextToImage(const TDiagramTextRec& item, uint8_t* image) {
  std::memset(image, 0, kDiagramTextRecSize);
  DiagramHeadToImage(item, image);
  TImagePut put{image};
  VisitTail(put, item);
  put.I32(374, item.StringCopy.empty() ? 0 : 1);
}

void DiagramTextFromImage(const uint8_t* image, TDiagramTextRec& item) {
  DiagramHeadFromImage(image, item);
  TImageGet get{image};
  VisitTail(get, item);
  int32_t copy = 0;
  get.I32(374, copy);
  // A non-zero mark leaves StringCopy alone, since the image does not hold the strings.
  if (copy == 0) item.StringCopy.clear();
}

// A child's pointer lies inside HotAreas, so adding or removing hot areas can leave it dangling.
TDiagramWindowRec* DiagramWindow(int32_t number) {
  if (number == 0) return &Diagram.Main;
  if (number < 1 || static_cast<size_t>(number) > Diagram.HotAreas.size()) return nullptr;
  return &Diagram.HotAreas[static_cast<size_t>(number) - 1].Child;
}

void ResetDiagramState() {
  // DiagramReadLinks is not part of this state and stays connected.
  Diagram = TDiagramState{};
  ResultsCurrent = false;
  DiagramEmpty = true;
}

}  // namespace ombrel

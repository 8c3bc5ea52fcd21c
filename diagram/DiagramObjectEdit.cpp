/*
 * Aligns, spaces, groups, ungroups and edits the selected elements of one diagram window. The
 * commands pick their elements from Diagram's shared lists by window number and Selected mark.
 * Each window also remembers which element was selected first, as a list index; it serves as the
 * alignment reference and must be renewed when objects are removed or change places. Grouping
 * replaces the selection by one picture object that carries copies of its members, and ungrouping
 * returns them to the lists, shifted to where the group now stands. TDiagramObjectHost gives the
 * line and box dialogs their access to the same lists.
 */
#include "diagram/DiagramObjectEdit.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramInputs.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramUndo.h"
#include "platform/EmfPicture.h"
#include "platform/PictureSurfaces.h"
#include "plots/AlignDialog.h"

namespace ombrel {

namespace {

// Raster pixels per diagram pixel: a group of 200 x 100 gets a bitmap of 600 x 300.
constexpr int32_t kGroupPictureScale = 3;

// Does nothing while the program has not set the hook.
void Repaint() {
  if (DiagramLinks.invalidateAllWindows) DiagramLinks.invalidateAllWindows();
}

bool Mine(const TDiagramTextRec& item, int32_t window) { return item.Window == window; }
bool Mine(const TDiagramObject& o, int32_t window) { return o.Rec.OwnerWindow == window; }

// An item's right or bottom not yet measured counts as its left or top.
int32_t ItemRight(const TDiagramTextRec& t) { return t.Bounds.Right == kNotMeasured ? t.Bounds.Left : t.Bounds.Right; }
int32_t ItemBottom(const TDiagramTextRec& t) { return t.Bounds.Bottom == kNotMeasured ? t.Bounds.Top : t.Bounds.Bottom; }

// An unmeasured right or bottom must keep its mark exactly; shifted, it would pass for a real
// coordinate.
void MoveItem(TDiagramTextRec& t, int32_t dx, int32_t dy) {
  auto shift = [](int16_t& v, int32_t d) { v = static_cast<int16_t>(v + d); };
  shift(t.Bounds.Left, dx);
  shift(t.Bounds.Top, dy);
  if (t.Bounds.Right != kNotMeasured) shift(t.Bounds.Right, dx);
  if (t.Bounds.Bottom != kNotMeasured) shift(t.Bounds.Bottom, dy);
}

// One element of the selection as alignment sees it.
struct TElement {
  // One of the two pointers is set, and both null means no element found. They point into
  // Diagram's lists, so an element is good only until a list grows or shrinks. The methods reach
  // for Object when Item is null and must not be called on an empty element.
  TDiagramTextRec* Item = nullptr;
  TDiagramObject* Object = nullptr;
  int32_t Low(bool across) const {
    if (Item) return across ? Item->Bounds.Left : Item->Bounds.Top;
    return across ? Object->Rec.Bounds.Left : Object->Rec.Bounds.Top;
  }
  int32_t High(bool across) const {
    if (Item) return across ? ItemRight(*Item) : ItemBottom(*Item);
    return across ? Object->Rec.Bounds.Right : Object->Rec.Bounds.Bottom;
  }
  // Text items have no lock here; only a drawn object can refuse to move.
  bool Movable() const { return Item || !Object->Rec.Locked; }
  void Move(bool across, int32_t d) const {
    if (d == 0) return;
    if (Item) MoveItem(*Item, across ? d : 0, across ? 0 : d);
    else OffsetShortRect(Object->Rec.Bounds, across ? d : 0, across ? 0 : d);
  }
};

// The reference: the element selected first while it is still selected here;
// else the first selected element of the same kind, then of the other.
TElement Reference(int32_t window) {
  const TFirstSelected first = FirstSelectedOf(window);
  // Both lookups check range, window and Selected mark, so a remembered index that has gone stale
  // gives null and the search below takes over.
  auto text = [&](int32_t i) -> TDiagramTextRec* {
    if (i < 0 || i >= static_cast<int32_t>(Diagram.TextItems.size())) return nullptr;
    TDiagramTextRec& t = Diagram.TextItems[static_cast<size_t>(i)];
    return Mine(t, window) && t.Selected ? &t : nullptr;
  };
  auto object = [&](int32_t i) -> TDiagramObject* {
    if (i < 0 || i >= static_cast<int32_t>(Diagram.DrawObjects.size())) return nullptr;
    TDiagramObject& o = Diagram.DrawObjects[static_cast<size_t>(i)];
    return Mine(o, window) && o.Rec.Selected ? &o : nullptr;
  };
  if (first.Kind == 1 && text(first.Index)) return {text(first.Index), nullptr};
  if (first.Kind == 2 && object(first.Index)) return {nullptr, object(first.Index)};
  auto firstText = [&]() -> TElement {
    for (int32_t i = 0; i < static_cast<int32_t>(Diagram.TextItems.size()); ++i)
      if (TDiagramTextRec* t = text(i)) return {t, nullptr};
    return {};
  };
  auto firstObject = [&]() -> TElement {
    for (int32_t i = 0; i < static_cast<int32_t>(Diagram.DrawObjects.size()); ++i)
      if (TDiagramObject* o = object(i)) return {nullptr, o};
    return {};
  };
  // Only a remembered drawn object makes objects come first; with a text or nothing remembered,
  // texts do.
  if (first.Kind == 2) {
    const TElement e = firstObject();
    return e.Object ? e : firstText();
  }
  const TElement e = firstText();
  return e.Item ? e : firstObject();
}

// Keeps the outermost elements as ends and spreads the low edges evenly between them, so it is the
// left or top edges that are equally spaced, not the gaps. Elements keep their order along the
// axis.
void SpaceEqually(std::vector<TElement>& texts, std::vector<TElement>& objects, bool across) {
  const size_t n = texts.size() + objects.size();
  if (n < 2) return;
  int32_t low = INT32_MAX, high = 0, highest = INT32_MIN;
  for (const auto* list : {&texts, &objects})
    for (const TElement& e : *list) {
      low = std::min(low, e.Low(across));
      // Remembers the low edge of the element that reaches farthest, because low edges are what
      // gets spaced.
      if (e.High(across) > highest) highest = e.High(across), high = e.Low(across);
    }
  std::vector<bool> textPlaced(texts.size()), objectPlaced(objects.size());
  for (TElement& e : objects) e.Object->Rec.PlacedMark = 0;
  // Three elements starting at 10, 30 and 110, each 20 long, give a step of (110 - 10) / 2 = 50
  // and end up at 10, 60 and 110. The division drops the remainder, so the last one can land a few
  // pixels short.
  const int32_t step = (high - low) / static_cast<int32_t>(n - 1);
  int32_t position = low;
  for (size_t k = 0; k < n; ++k) {
    // Picks the unplaced element with the smallest low edge in each round. On a tie the earlier
    // one wins, and a text wins over an object, because the comparison is strict.
    const TElement* best = nullptr;
    size_t bestIndex = 0;
    bool bestIsText = true;
    for (size_t i = 0; i < texts.size(); ++i)
      if (!textPlaced[i] && (!best || texts[i].Low(across) < best->Low(across))) best = &texts[i], bestIndex = i;
    for (size_t i = 0; i < objects.size(); ++i)
      if (!objectPlaced[i] && (!best || objects[i].Low(across) < best->Low(across)))
        best = &objects[i], bestIndex = i, bestIsText = false;
    if (!best) break;
    // Elements already placed are marked and not looked at again, so moving this one cannot
    // disturb the choice of the next.
    best->Move(across, position - best->Low(across));
    if (bestIsText) textPlaced[bestIndex] = true;
    else objectPlaced[bestIndex] = true, best->Object->Rec.PlacedMark = 1;
    position += step;
  }
}

// Works on one axis: 1 lines up the low edges, 2 the high edges, 3 the middles, 4 spaces equally.
// Another number leaves the axis alone, so a user can align in one direction only.
void AlignAxis(int32_t window, std::vector<TElement>& texts, std::vector<TElement>& objects, bool across,
               int32_t choice) {
  if (choice < 1 || choice > 4) return;
  if (choice == 4) {
    SpaceEqually(texts, objects, across);
    return;
  }
  const TElement ref = Reference(window);
  if (!ref.Item && !ref.Object) return;
  // The reference's edges are read once, before the moves. It is in the lists too, but its own
  // distance comes out as 0.
  const int32_t refLow = ref.Low(across), refHigh = ref.High(across), refMid = (refLow + refHigh) / 2;
  for (const auto* list : {&texts, &objects})
    for (const TElement& e : *list) {
      if (!e.Movable()) continue;
      // For middles, a reference from 10 to 50 has 30; an element from 70 to 90 has 80, so it
      // moves by -50 to 20 to 40.
      const int32_t d = choice == 1   ? refLow - e.Low(across)
                        : choice == 2 ? refHigh - e.High(across)
                                      : refMid - (e.Low(across) + e.High(across)) / 2;
      e.Move(across, d);
    }
}

// The members' top-left corner: the group's rectangle was that corner when grouped.
bool MembersTopLeft(const TDiagramGroup& g, int32_t& x, int32_t& y) {
  x = y = INT32_MAX;
  for (const TDiagramObject& m : g.Objects) {
    // The marker closes the real objects, and its rectangle must not count as a member's.
    if (m.Rec.Kind == okGroup) break;
    const TShortRect& b = m.Rec.Bounds;
    // Both edges are compared, since a line's right may be smaller than its left.
    x = std::min({x, static_cast<int32_t>(b.Left), static_cast<int32_t>(b.Right)});
    y = std::min({y, static_cast<int32_t>(b.Top), static_cast<int32_t>(b.Bottom)});
  }
  for (const TDiagramTextRec& t : g.Texts) {
    x = std::min({x, static_cast<int32_t>(t.Bounds.Left), ItemRight(t)});
    y = std::min({y, static_cast<int32_t>(t.Bounds.Top), ItemBottom(t)});
  }
  // False when the group has no members, and x and y are then no usable corner.
  return x != INT32_MAX;
}

void Widen(TLongRect& e, int32_t x, int32_t y) {
  e.Left = std::min(e.Left, x);
  e.Top = std::min(e.Top, y);
  e.Right = std::max(e.Right, x);
  e.Bottom = std::max(e.Bottom, y);
}

// Common start of the group marker and of the group's picture object: line style, fill and arrow
// fields are zero whatever the record's own starting values are.
TDrawObjectRec ClearedRec() {
  TDrawObjectRec r;
  r.LineStyle = 0;
  r.FillColor = 0;
  r.SingleArrow = 0;
  r.ArrowSize = 0;
  return r;
}

}  // namespace

// Touches one window only; selections in the others stay. The remembered first element is dropped
// with the marks, so it cannot outlive them.
void UnselectWindow(int32_t window) {
  for (TDiagramTextRec& t : Diagram.TextItems)
    if (Mine(t, window)) t.Selected = 0;
  for (TDiagramObject& o : Diagram.DrawObjects)
    if (Mine(o, window)) o.Rec.Selected = 0;
  FirstSelectedOf(window) = {};
}

// Align needs at least two elements, and Group also that no input or output is among them. Ungroup
// is offered only when a single drawn object is selected and it is a group.
TObjectToolStates ObjectToolStates(int32_t window) {
  TObjectToolStates s;
  const int32_t texts = CountSelectedTexts(window), objects = CountSelectedObjects(window);
  if (texts + objects > 1) {
    s.Align = true;
    s.Group = !InputOutputSelected(window);
    return s;
  }
  if (objects == 1)
    for (const TDiagramObject& o : Diagram.DrawObjects)
      if (Mine(o, window) && o.Rec.Selected) s.Ungroup = o.IsGroup();
  return s;
}

// Low and High rely on Left <= Right and Top <= Bottom, so the corners are sorted before aligning.
// The two axes are then handled independently, each with its own choice.
void AlignSelection(int32_t window, int32_t horizontal, int32_t vertical) {
  std::vector<TElement> texts, objects;
  for (TDiagramTextRec& t : Diagram.TextItems)
    if (Mine(t, window) && t.Selected) texts.push_back({&t, nullptr});
  for (TDiagramObject& o : Diagram.DrawObjects) {
    if (!Mine(o, window) || !o.Rec.Selected) continue;
    TDrawObjectRec& r = o.Rec;
    r.SavedBounds = r.Bounds;
    // Corners in order while aligning; a line gets its direction back afterwards.
    r.SwappedX = r.SwappedY = 0;
    // Only a line records the swap: its direction matters, as from 80 to 20 differs from 20 to 80.
    // Other kinds stay sorted.
    if (r.Bounds.Left > r.Bounds.Right) std::swap(r.Bounds.Left, r.Bounds.Right), r.SwappedX = r.Kind == okLine;
    if (r.Bounds.Top > r.Bounds.Bottom) std::swap(r.Bounds.Top, r.Bounds.Bottom), r.SwappedY = r.Kind == okLine;
    objects.push_back({nullptr, &o});
  }
  AlignAxis(window, texts, objects, true, horizontal);
  AlignAxis(window, texts, objects, false, vertical);
  for (TElement& e : objects) {
    TDrawObjectRec& r = e.Object->Rec;
    // The line has moved by now, so its new corners are exchanged; restoring SavedBounds would
    // undo the alignment.
    if (r.SwappedX) std::swap(r.Bounds.Left, r.Bounds.Right);
    if (r.SwappedY) std::swap(r.Bounds.Top, r.Bounds.Bottom);
    r.SwappedX = r.SwappedY = 0;
  }
  ModelSaved = false;
}

bool AlignButtonClick(int32_t window) {
  const int32_t n = CountSelectedTexts(window) + CountSelectedObjects(window);
  if (n < 2) return false;
  int32_t horizontal = 0, vertical = 0;
  const bool ok = AskAlignment(n, horizontal, vertical);
  if (ok) AlignSelection(window, horizontal, vertical);
  // The selection is dropped after Cancel as well.
  UnselectWindow(window);
  UpdateToolbarButtons(window);
  Repaint();
  return ok;
}

// Paints the members into a raster and returns it as an EMF picture, empty when the window or a
// raster cannot be had. The members' bounds are altered only while each is drawn.
TSharedPicture GroupPicture(int32_t window, TDiagramGroup& members, const TLongRect& extent,
                            const TDiagramDrawState* screen) {
  TDiagramWindowRec* w = DiagramWindow(window);
  if (!w) return {};
  // At least one pixel each way, so that a flat line or a single point still gets a raster.
  const int32_t ew = std::max(1, extent.Right - extent.Left), eh = std::max(1, extent.Bottom - extent.Top);
  int32_t scale = kGroupPictureScale;
  std::unique_ptr<TRasterSurface> surface = PictureMaker().NewRaster(ew * scale, eh * scale);
  if (!surface) {
    // A very large group still gets a picture, at the screen's scale.
    scale = 1;
    surface = PictureMaker().NewRaster(ew, eh);
  }
  if (!surface) return {};
  // Captures scale by reference and so follows the fallback above. At scale 3, with the extent's
  // left at 100, a member at 150 is drawn at 150.
  auto map = [&](int32_t v, int32_t origin) {
    return static_cast<int16_t>(std::clamp((v - origin) * scale, -32768, 32767));
  };
  TDiagramDrawState state;
  state.WindowNumber = window;
  state.Scale = scale;
  state.ToPicture = true;
  // The screen lends only its rich text drawing; the rest of this state is set up afresh for the
  // raster.
  if (screen) state.drawRichText = screen->drawRichText;
  const TLongRect keptExtent = w->Extent;
  const bool wasEmpty = DiagramEmpty;
  TDiagramPainter painter(surface->Canvas(), *w, state);
  painter.PenNormal();
  for (TDiagramObject& m : members.Objects) {
    if (m.Rec.Kind == okGroup) break;
    const TShortRect kept = m.Rec.Bounds;
    m.Rec.Bounds = {map(kept.Left, extent.Left), map(kept.Top, extent.Top), map(kept.Right, extent.Left),
                    map(kept.Bottom, extent.Top)};
    painter.DrawObject(m, false);
    m.Rec.Bounds = kept;
  }
  painter.PenNormal();
  for (TDiagramTextRec& t : members.Texts) {
    const TShortRect kept = t.Bounds;
    // The size measured on screen does not hold at this scale, so right and bottom are marked as
    // not measured; the kept bounds return afterwards.
    t.Bounds = {map(kept.Left, extent.Left), map(kept.Top, extent.Top), kNotMeasured, kNotMeasured};
    painter.DrawTextItem(t);
    t.Bounds = kept;
  }
  // Painting works on the real window record, so its extent and the empty flag are put back as
  // they were.
  w->Extent = keptExtent;
  DiagramEmpty = wasEmpty;
  return TSharedPicture(EmfOfRaster(surface->Image()));
}

bool GroupSelection(int32_t window, const TDiagramDrawState* screen) {
  if (CountSelectedTexts(window) + CountSelectedObjects(window) == 0) return false;
  // Inputs and outputs never become members: their controls live in the window.
  if (InputOutputSelected(window)) return false;
  auto group = std::make_shared<TDiagramGroup>();
  TLongRect extent{32766, 32766, 0, 0};
  for (const TDiagramObject& o : Diagram.DrawObjects) {
    if (!Mine(o, window) || !o.Rec.Selected) continue;
    // Both corners go through Widen, which takes minimum and maximum, so a line drawn backwards is
    // covered too.
    Widen(extent, o.Rec.Bounds.Left, o.Rec.Bounds.Top);
    Widen(extent, o.Rec.Bounds.Right, o.Rec.Bounds.Bottom);
  }
  TDiagramObject marker;
  marker.Rec = ClearedRec();
  marker.Rec.Kind = okGroup;
  // Set before the texts widen the extent, so the marker does not take them into account.
  SetShortRect(marker.Rec.Bounds, extent.Left, extent.Top, extent.Right, extent.Bottom);
  for (const TDiagramTextRec& t : Diagram.TextItems) {
    if (!Mine(t, window) || !t.Selected) continue;
    Widen(extent, t.Bounds.Left, t.Bounds.Top);
    Widen(extent, ItemRight(t), ItemBottom(t));
  }
  // Members are copied first, so that nothing is lost when no picture can be had.
  for (const TDiagramObject& o : Diagram.DrawObjects)
    if (Mine(o, window) && o.Rec.Selected) group->Objects.push_back(CopyDiagramObject(o, false));
  // The marker must follow the last real member, because the loops over a group's objects stop at
  // it.
  group->Objects.push_back(std::move(marker));
  for (const TDiagramTextRec& t : Diagram.TextItems)
    if (Mine(t, window) && t.Selected) group->Texts.push_back(CopyDiagramText(t, false));
  TSharedPicture picture = GroupPicture(window, *group, extent, screen);
  // Nothing has been taken out of the diagram yet, so a failure leaves the selected elements in
  // place.
  if (picture.empty()) return false;
  auto member = [&](const TDiagramObject& o) { return Mine(o, window) && o.Rec.Selected; };
  // Text box controls are hidden while their objects are still in the list; after the erase there
  // would be none to pass.
  if (DiagramUndoLinks.showTextBox)
    for (TDiagramObject& o : Diagram.DrawObjects)
      if (member(o) && o.Control) DiagramUndoLinks.showTextBox(o, false);
  std::erase_if(Diagram.DrawObjects, member);
  std::erase_if(Diagram.TextItems, [&](const TDiagramTextRec& t) { return Mine(t, window) && t.Selected; });
  UnselectWindow(window);
  TDiagramObject g;
  g.Rec = ClearedRec();
  g.Rec.Kind = okPicture;
  g.Rec.OwnerWindow = static_cast<int16_t>(window);
  SetShortRect(g.Rec.Bounds, extent.Left, extent.Top, extent.Right, extent.Bottom);
  g.Rec.PictureSize = static_cast<int32_t>(picture.size());
  g.Rec.Picture = std::move(picture);
  g.Rec.Selected = 1;
  // The members travel with the picture object, which is what makes ungrouping possible later.
  g.Members = std::move(group);
  Diagram.DrawObjects.push_back(std::move(g));
  // The group was appended, so its index is the last one; 2 stands for a drawn object, as 1 does
  // for a text.
  FirstSelectedOf(window) = {static_cast<int32_t>(Diagram.DrawObjects.size()) - 1, 2};
  ModelSaved = false;
  Repaint();
  UpdateToolbarButtons(window);
  return true;
}

// Dissolves the selected groups of this window. Members join the end of the lists, so they are
// drawn from there and not from the group's old place in the order.
bool UngroupSelection(int32_t window) {
  std::vector<TDiagramObject> groups;
  TFirstSelected& first = FirstSelectedOf(window);
  int32_t kept = 0, firstIndex = -1;
  bool firstDissolved = false;
  std::vector<TDiagramObject> remaining;
  remaining.reserve(Diagram.DrawObjects.size());
  for (int32_t i = 0; i < static_cast<int32_t>(Diagram.DrawObjects.size()); ++i) {
    TDiagramObject& o = Diagram.DrawObjects[static_cast<size_t>(i)];
    const bool dissolve = Mine(o, window) && o.Rec.Selected && o.IsGroup();
    // Follows the first selected object to its new index. In a list of A, group, B with B
    // remembered at 2, only A is kept before it, so B's index becomes 1.
    if (first.Kind == 2 && first.Index == i) {
      if (dissolve) firstDissolved = true;
      else firstIndex = kept;
    }
    if (dissolve) groups.push_back(std::move(o));
    else remaining.push_back(std::move(o)), ++kept;
  }
  if (groups.empty()) return false;
  Diagram.DrawObjects = std::move(remaining);
  if (first.Kind == 2) first.Index = firstIndex;
  int32_t firstMember = -1;
  for (TDiagramObject& g : groups) {
    TDiagramGroup& members = *g.Members;
    int32_t x = 0, y = 0, dx = 0, dy = 0;
    if (MembersTopLeft(members, x, y)) {
      // The members still have the coordinates they had when grouped. If their corner was at 100
      // and the group now starts at 140, each moves by 40. Only the place is carried over, not a
      // changed size.
      dx = std::min(g.Rec.Bounds.Left, g.Rec.Bounds.Right) - x;
      dy = std::min(g.Rec.Bounds.Top, g.Rec.Bounds.Bottom) - y;
    }
    for (TDiagramObject& m : members.Objects) {
      if (m.Rec.Kind == okGroup) break;
      // The window is set again, so that members belong to the window in which the group is
      // dissolved.
      m.Rec.OwnerWindow = static_cast<int16_t>(window);
      OffsetShortRect(m.Rec.Bounds, dx, dy);
      if (firstMember < 0) firstMember = static_cast<int32_t>(Diagram.DrawObjects.size());
      Diagram.DrawObjects.push_back(std::move(m));
    }
    for (TDiagramTextRec& t : members.Texts) {
      t.Window = static_cast<int16_t>(window);
      MoveItem(t, dx, dy);
      Diagram.TextItems.push_back(std::move(t));
    }
  }
  // When the remembered object was itself a dissolved group, the first member returned to the list
  // takes its role. Groups of texts alone leave nothing remembered.
  if (firstDissolved) first = firstMember >= 0 ? TFirstSelected{firstMember, 2} : TFirstSelected{};
  ModelSaved = false;
  UpdateToolbarButtons(window);
  Repaint();
  return true;
}

// The pointers lead straight into Diagram.DrawObjects, so they must not be used after objects are
// added or removed.
std::vector<TDrawObjectRec*> TDiagramObjectHost::Objects() {
  std::vector<TDrawObjectRec*> out;
  for (TDiagramObject& o : Diagram.DrawObjects)
    if (Mine(o, window_)) out.push_back(&o.Rec);
  return out;
}

void TDiagramObjectHost::RemoveObjects(const std::function<bool(const TDrawObjectRec&)>& remove) {
  std::erase_if(Diagram.DrawObjects, [&](const TDiagramObject& o) { return Mine(o, window_) && remove(o.Rec); });
  // Removal moves later objects to other indices, so the remembered one can no longer be relied
  // on.
  FirstSelectedOf(window_) = {};
}

void TDiagramObjectHost::UnselectAll() { UnselectWindow(window_); }

void TDiagramObjectHost::Invalidate() { Repaint(); }

// Finds or creates a variable of the main program and returns its number, or 0 when there is no
// main program or the number does not fit in 16 bits.
int16_t TDiagramObjectHost::PositionVariable(const std::string& name, int32_t value) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) return 0;
  TProgramUnitRec* const unit = CurrentProgramUnit;
  // The main unit is made current for the lookup and the previous one restored after it, so the
  // caller's unit does not change.
  CurrentProgramUnit = main;
  const int32_t before = main->VariableCount();
  const int32_t v = FindOrAddVariable(name, -1, -1);
  // Only a variable added by this call gets the position as its value; an existing one keeps its
  // own.
  if (v > before && v <= main->VariableCount()) main->Var(v).Value = value;
  CurrentProgramUnit = unit;
  return v >= 1 && v <= 32767 ? static_cast<int16_t>(v) : 0;
}

std::string TDiagramObjectHost::VariableName(int16_t variable) const {
  const TVariableRec* var = MainVar(variable);
  return var ? var->Name : std::string();
}

int32_t TDiagramObjectHost::VariableCount() const { return MainVariableCount(); }

// Lets the user edit one object in the line or box dialog, chosen by its kind. A group has the
// kind of a picture and so opens the box dialog. True only when the dialog was closed with OK.
bool EditDiagramObject(int32_t window, int32_t index, int32_t clientWidth) {
  if (index < 0 || index >= static_cast<int32_t>(Diagram.DrawObjects.size())) return false;
  TDiagramObject& object = Diagram.DrawObjects[static_cast<size_t>(index)];
  if (!Mine(object, window)) return false;
  const uint8_t kind = object.Rec.Kind;
  const bool line = kind == okLine;
  const bool box = kind == okBox || kind == okEllipse || kind == okPicture || kind == okTextBox;
  // Checked before the selection and the backup are touched, so a missing dialog or another kind
  // of object changes nothing.
  if ((line && !ShowPlotLineDlg) || (box && !ShowPlotBoxDlg) || (!line && !box)) return false;
  // An object that is already selected keeps the others selected with it; otherwise it becomes the
  // sole selection.
  if (!object.Rec.Selected) {
    UnselectWindow(window);
    object.Rec.Selected = 1;
    FirstSelectedOf(window) = {index, 2};
  }
  // Must come before the dialog, so that the backup holds the state ahead of its changes.
  MakeBackup();
  TDiagramObjectHost host(window, clientWidth);
  TModalResult result = mrCancel;
  if (line) {
    TPlotLineDlg dialog(host);
    dialog.DiagramMode = true;
    result = ShowPlotLineDlg(dialog);
  } else {
    TPlotBoxDlg dialog(host);
    dialog.DiagramMode = true;
    result = ShowPlotBoxDlg(dialog);
  }
  // Runs after Cancel too, so the selection is gone and the windows are redrawn whatever the
  // answer was.
  UnselectWindow(window);
  UpdateToolbarButtons(window);
  Repaint();
  return result == mrOK;
}

}  // namespace ombrel

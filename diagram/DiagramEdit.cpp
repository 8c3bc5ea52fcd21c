/*
 * Turns presses, moves, releases, double clicks and keys in one window into edits of the shared
 * Diagram: selecting, dragging, resizing, reordering, deleting and drawing. MouseDown finds what
 * lies under the point and sets a drag flag, MouseMove acts on that flag, and MouseUp finishes the
 * action. A new line, box or ellipse has its own states, waiting and then drawing, which the mouse
 * handlers test before anything else. Frames in progress live in overlay_, which the host shows.
 * Items and objects are known by list index, so whatever reorders or removes them must also
 * correct the stored indices.
 */
#include "diagram/DiagramEdit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramPicture.h"
#include "diagram/DiagramSelection.h"
#include "diagram/DiagramUndo.h"
#include "platform/InputBox.h"
#include "platform/PlatformServices.h"
#include "plots/PlotObjectEditing.h"

namespace ombrel {

// Callbacks supplied from outside; either may be unset, so each is tested before it is called.
TDiagramEditorLinks DiagramEditorLinks;

namespace {

constexpr uint32_t kClickMoveDelay = 250;    // moves this soon after a press move nothing
constexpr uint32_t kHotAreaLookupAge = 100;  // the arrow keys' hot area is looked up again after this

// Bounds may be stored with their corners swapped, as for a line drawn up and to the left, so
// tests and repaints go through here first: {30, 5, 10, 20} becomes {10, 5, 30, 20}.
TRect Ordered(int32_t l, int32_t t, int32_t r, int32_t b) {
  return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}
TRect Ordered(const TShortRect& r) { return Ordered(r.Left, r.Top, r.Right, r.Bottom); }
TRect Ordered(const TLongRect& r) { return Ordered(r.Left, r.Top, r.Right, r.Bottom); }
TRect Inflate(TRect r, int32_t dx, int32_t dy) { return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy}; }
// All four edges count as inside, so even a rectangle of no width contains the points of its line.
// Expects ordered corners.
bool Inside(const TRect& r, TPoint p) { return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom; }
// A square of 7 by 7 pixels centred on the point, used for the grips at line ends and frame
// handles.
bool NearPoint(int32_t x, int32_t y, TPoint p) { return std::abs(p.X - x) <= 3 && std::abs(p.Y - y) <= 3; }
bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
// Needs ordered corners. The comparison is strict: rectangles that only share an edge do not
// intersect.
bool Intersect(const TRect& a, const TRect& b) {
  return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) && std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}
// A TShortRect lies inside when, with its corners in order, it is within r.
bool LiesInside(const TShortRect& s, const TRect& r) {
  const TRect o = Ordered(s);
  return o.Left >= r.Left && o.Right <= r.Right && o.Top >= r.Top && o.Bottom <= r.Bottom;
}
// Coordinates are stored in 16 bits; out of range values stop at the limit instead of wrapping, so
// 32760 + 20 gives 32767 and not a negative number.
int16_t Short(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t Round(long double v) { return static_cast<int32_t>(std::lround(static_cast<double>(v))); }

// Inside the ellipse that fills r.
bool InEllipse(const TRect& r, TPoint p) {
  // Scales the point so that the ellipse becomes the unit circle. For {0, 0, 20, 10} the half axes
  // are 10 and 5: (10, 0) becomes (0, -1) and lies on the edge, which counts as inside, while the
  // corner (0, 0) becomes (-1, -1) with sum 2 and is outside.
  const double a = (r.Right - r.Left) / 2.0, b = (r.Bottom - r.Top) / 2.0;
  // A flat rectangle holds no point, and going on would divide by zero.
  if (a <= 0 || b <= 0) return false;
  const double x = (p.X - (r.Left + a)) / a, y = (p.Y - (r.Top + b)) / b;
  return x * x + y * y <= 1.0;
}

// Inside the rectangle whose corners are cut by ellipses `radius` wide and high.
bool InRoundRect(const TRect& r, int32_t radius, TPoint p) {
  if (!Inside(r, p)) return false;
  // Half the ellipse's diameter, so `radius` is really the full width of the corner ellipse.
  const double c = std::max(0, radius) / 2.0;
  if (c <= 0) return true;
  // The point is pulled to the nearest point of the rectangle inset by c, so only near a corner do
  // both distances differ from zero. With {0, 0, 100, 50} and radius 20, (1, 1) gives -0.9 twice,
  // sum 1.62, outside; (50, 0) gives 0 and -1, sum 1, inside.
  const double cx = p.X < r.Left + c ? r.Left + c : p.X > r.Right - c ? r.Right - c : p.X;
  const double cy = p.Y < r.Top + c ? r.Top + c : p.Y > r.Bottom - c ? r.Bottom - c : p.Y;
  const double dx = (p.X - cx) / c, dy = (p.Y - cy) / c;
  return dx * dx + dy * dy <= 1.0;
}

// With keepUnmeasured a right or bottom edge equal to kNotMeasured stays as it is; shifting it
// would turn the marker into an ordinary coordinate. Text items are moved with it on, objects and
// buttons with it off.
void MoveShort(TShortRect& r, int32_t dx, int32_t dy, bool keepUnmeasured) {
  r.Left = Short(r.Left + dx);
  r.Top = Short(r.Top + dy);
  if (!keepUnmeasured || r.Right != kNotMeasured) r.Right = Short(r.Right + dx);
  if (!keepUnmeasured || r.Bottom != kNotMeasured) r.Bottom = Short(r.Bottom + dy);
}

// An object with the members of a group, which travel with it so that an
// ungroup puts them where the group now is.
void MoveObject(TDiagramObject& o, int32_t dx, int32_t dy) {
  MoveShort(o.Rec.Bounds, dx, dy, false);
  if (!o.Members) return;
  for (TDiagramObject& m : o.Members->Objects)
    if (m.Rec.Kind != okGroup) MoveObject(m, dx, dy);
  // Texts inside a group may not have been measured yet, so their marker is kept.
  for (TDiagramTextRec& t : o.Members->Texts) MoveShort(t.Bounds, dx, dy, true);
}

// Area to redraw around an object. A line whose arrow size is below 12 gets room for its head on
// top of the margin: margin 3 and size 5 give 3 + 5 + 4 = 12 on every side. The kind is tested
// because other kinds use ArrowSize as a corner radius.
TRect ObjectRepaint(const TDiagramObject& o, int32_t margin) {
  int32_t m = margin;
  if (o.Rec.Kind == okLine && o.Rec.ArrowSize < 12) m += std::max<int32_t>(0, o.Rec.ArrowSize) + 4;
  return Inflate(Ordered(o.Rec.Bounds), m, m);
}

// The index after moving element `from` to `to`.
int32_t Moved(int32_t i, int32_t from, int32_t to) {
  // Negative means no element, and that stays so.
  if (i < 0) return i;
  if (i == from) return to;
  // Moving 1 to 3 closes the gap from above: 2 becomes 1 and 3 becomes 2, while 0 and 4 keep their
  // places.
  if (from < to && i > from && i <= to) return i - 1;
  // Moving 3 to 1 pushes the ones in between up: 1 becomes 2 and 2 becomes 3.
  if (to < from && i >= to && i < from) return i + 1;
  return i;
}

// MainVar can return null for an index, in which case the hint shows question marks instead of a
// name.
std::string VariableHint(int16_t v) {
  const TVariableRec* var = MainVar(v);
  return var ? var->Name : "????";
}

}  // namespace

TDiagramEditor::TDiagramEditor(TDiagramEditHost& host) : host_(host) {}

// An empty rectangle is ruled out first, because Inside counts edges and would accept the point
// (0, 0) of an all-zero one.
bool TDiagramEditor::OnToolBar(TPoint p) const {
  const TRect r = host_.ToolBarRect();
  return !Empty(r) && Inside(r, p);
}

// The way by which kind and rectangle of the overlay change, so that the host hears of each
// change. The rectangle is kept as start and end point, not ordered: a new line keeps its
// direction, and EndSelectionBand does its own ordering.
void TDiagramEditor::SetOverlay(TEditOverlay::TKind kind, const TRect& r) {
  overlay_.Kind = kind;
  overlay_.Rect = r;
  host_.OverlayChanged();
}

// ---- Hit tests ----

void TDiagramEditor::SelectObjectBody(int32_t index, uint8_t grab, TEditShift shift) {
  // Keeps the selection when the object already belongs to it, so that several objects can be
  // dragged by one of them, or when Shift adds to it. The object is not marked selected here; the
  // callers of OnObject do that.
  if (!Diagram.DrawObjects[static_cast<size_t>(index)].Rec.Selected && !shift.Shift) UnselectAll();
  HitObjectIndex = index;
  GrabKind = grab;
}

// Finds the object under the point and sets HitObjectIndex, HitObject and GrabKind. It is more
// than a test: a hit may clear the selection and takes the focus from the active control. Returns
// -1 when nothing was hit.
int32_t TDiagramEditor::OnObject(TPoint p, TEditShift shift) {
  HitObjectIndex = -1;
  const int32_t w = Window();
  // The end of the list is the front of the drawing, so going backwards finds the topmost object
  // first. The loop also stops once SelectObjectBody has set the index.
  for (int32_t i = static_cast<int32_t>(Diagram.DrawObjects.size()) - 1; i >= 0 && HitObjectIndex < 0; --i) {
    const TDrawObjectRec& o = Diagram.DrawObjects[static_cast<size_t>(i)].Rec;
    if (o.OwnerWindow != w) continue;
    const int32_t x1 = o.Bounds.Left, y1 = o.Bounds.Top, x2 = o.Bounds.Right, y2 = o.Bounds.Bottom;
    if (o.Kind == okLine) {
      // The ends are tested before the body so that they can be grabbed at all; on a very short
      // line, where both are near, the start wins.
      if (NearPoint(x1, y1, p) || NearPoint(x2, y2, p)) {
        const uint8_t grab = NearPoint(x1, y1, p) ? gkLineStart : gkLineEnd;
        // Dragging an end reshapes a single line, so everything else is unselected, even with
        // Shift held.
        UnselectAll();
        host_.Invalidate(Inflate(Ordered(o.Bounds), 3, 3));
        HitObjectIndex = i;
        GrabKind = grab;
        break;
      }
      TRect r = Ordered(o.Bounds);
      // A steep or level line has almost no frame to hit, so it is widened by two pixels on each
      // side before the quick test.
      if (r.Right - r.Left < 4) r = Inflate(r, 2, 0);
      if (y1 == y2) r = Inflate(r, 0, 2);
      if (!Inside(r, p)) continue;
      bool hit;
      // Too steep for the slope formula below, which would divide by zero for a vertical line; the
      // distance from the start's column is used instead.
      if (std::abs(x2 - x1) < 3) {
        hit = std::abs(p.X - x1) <= 2;
        // Reached inside the widened frame but off the line: from x 10 to 12 the frame spans 8 to
        // 14, and a press at 13 is 3 away.
        if (!hit) ThrottledBeep();
      } else {
        // Vertical distance from the line at the pressed column. On a line from (0, 0) to (100,
        // 50), column 40 gives height 20, so presses from 16 to 24 hit.
        hit = std::abs(y1 + (p.X - x1) * (y2 - y1) / (x2 - x1) - p.Y) <= 4;
      }
      if (hit) SelectObjectBody(i, gkLineBody, shift);
      continue;
    }
    if (o.Kind != okBox && o.Kind != okEllipse && o.Kind != okPicture && o.Kind != okTextBox) continue;
    TRect r = Ordered(o.Bounds);
    // An object reaching past the left or top origin is tested by its part from 0 on, so its
    // handles there lie at 0.
    r.Left = std::max(0, r.Left);
    r.Top = std::max(0, r.Top);
    const int32_t mx = (r.Left + r.Right) / 2, my = (r.Top + r.Bottom) / 2;
    // Clockwise from the top left. The position in this table is added to gkTopLeft, so the order
    // must match that of the handle constants.
    const TPoint handles[8] = {{r.Left, r.Top},     {mx, r.Top},     {r.Right, r.Top},   {r.Right, my},
                               {r.Right, r.Bottom}, {mx, r.Bottom}, {r.Left, r.Bottom}, {r.Left, my}};
    for (int k = 0; k < 8; ++k) {
      if (!NearPoint(handles[k].X, handles[k].Y, p)) continue;
      // Resizing works on one object only, so the others leave the selection.
      UnselectAll();
      HitObjectIndex = i;
      GrabKind = static_cast<uint8_t>(gkTopLeft + k);
      break;
    }
    if (HitObjectIndex >= 0) break;
    switch (o.Kind) {
      case okBox:
        if (InRoundRect(r, o.CornerRadius(), p)) SelectObjectBody(i, gkBoxBody, shift);
        break;
      case okEllipse:
        if (InEllipse(r, p)) SelectObjectBody(i, gkEllipseBody, shift);
        break;
      case okPicture:
        if (Inside(r, p)) SelectObjectBody(i, gkPictureBody, shift);
        break;
      default:
        if (Inside(r, p)) {
          // A text box is taken alone; unlike the other bodies it does not join a selection with
          // Shift.
          UnselectAll();
          HitObjectIndex = i;
          GrabKind = gkTextBoxBody;
        }
        break;
    }
  }
  // Copied on a miss too, so HitObject then becomes -1.
  HitObject = HitObjectIndex;
  if (HitObjectIndex >= 0) host_.ClearActiveControl();
  return HitObjectIndex;
}

// Returns the hot area's number, which is its index plus one, or -1 for none; callers test for at
// least 1 and subtract one to index. There is no hit while printing.
int32_t TDiagramEditor::InHotArea(TPoint p, TEditShift shift) const {
  if (host_.Printing()) return -1;
  int32_t found = -1;
  for (size_t n = 0; n < Diagram.HotAreas.size(); ++n) {
    const THotAreaRec& area = Diagram.HotAreas[n];
    if (area.OwnerWindow != Window()) continue;
    // Disabled areas can be found only with Ctrl and Shift held, the keys for editing hot areas.
    if (!area.Enabled && !(shift.Ctrl && shift.Shift)) continue;
    // The search goes on after a hit, so where areas overlap the last one in the list wins.
    if (Inside(Ordered(HotAreaRectangle(area, host_.RunMode())), p)) found = static_cast<int32_t>(n) + 1;
  }
  return found;
}

// Finds the topmost visible text item under the point, notes it as HitText and readies a drag. In
// edit mode it also updates the selection, in run mode it clears it. Returns false, with HitText
// at -1, when nothing is there.
bool TDiagramEditor::HitTextItem(TPoint p, TEditShift shift) {
  HitText = -1;
  TextDrag = false;
  int32_t hit = -1;
  for (int32_t i = static_cast<int32_t>(Diagram.TextItems.size()) - 1; i >= 0; --i) {
    const TDiagramTextRec& item = Diagram.TextItems[static_cast<size_t>(i)];
    if (item.Window == Window() && !item.Hidden && Inside(Ordered(item.Bounds), p)) {
      hit = i;
      break;
    }
  }
  if (hit < 0) return false;
  TFirstSelected& first = FirstSelectedOf(Window());
  // Kind 1 stands for a text item, 2 for an object, and a negative index for nothing selected yet;
  // an earlier first selection is not replaced here.
  if (first.Index < 0) first = {hit, 1};
  TextDrag = true;
  HitText = hit;
  {
    const TShortRect& b = Diagram.TextItems[static_cast<size_t>(hit)].Bounds;
    StartRect = {b.Left, b.Top, b.Right, b.Bottom};
  }
  if (host_.RunMode()) {
    UnselectAll();
    return true;
  }
  TDiagramTextRec& item = Diagram.TextItems[static_cast<size_t>(hit)];
  // Ctrl toggles this item alone. Without it, a press on an item already selected keeps the rest,
  // so that the whole selection can be dragged.
  if (shift.Ctrl) {
    item.Selected = item.Selected ? 0 : 1;
  } else {
    if (!item.Selected && !shift.Shift) UnselectAll();
    item.Selected = 1;
    host_.ClearActiveControl();
  }
  // Must follow the change of Selected, since it works out the first selected text from those
  // flags.
  SetFirstSelectedText();
  host_.SetEditCursor(TEditCursor::Drag);
  host_.Invalidate(Inflate(Ordered(item.Bounds), 4, 4));
  return true;
}

// ---- Selection ----

int32_t TDiagramEditor::NTextSelected() {
  // Counts, but also hides the edit when any text is selected and points HitText at a single one.
  // Where these effects are not wanted, CountSelectedTexts gives the number.
  int32_t n = 0, last = -1;
  for (size_t i = 0; i < Diagram.TextItems.size(); ++i) {
    const TDiagramTextRec& item = Diagram.TextItems[i];
    if (item.Window == Window() && item.Selected) ++n, last = static_cast<int32_t>(i);
  }
  if (n > 0) host_.HideEdit();
  if (n == 1) HitText = last;
  return n;
}

// Counts and brings HitObject in line with the selection: it stays if it names a selected object,
// otherwise it becomes the last selected one, and -1 when there is none. The order commands rely
// on this.
int32_t TDiagramEditor::NObjectItemsSelected() {
  int32_t n = 0, last = -1;
  for (size_t i = 0; i < Diagram.DrawObjects.size(); ++i) {
    const TDrawObjectRec& o = Diagram.DrawObjects[i].Rec;
    if (o.OwnerWindow == Window() && o.Selected) ++n, last = static_cast<int32_t>(i);
  }
  const bool hitSelected = HitObject >= 0 && HitObject < static_cast<int32_t>(Diagram.DrawObjects.size()) &&
                           Diagram.DrawObjects[static_cast<size_t>(HitObject)].Rec.Selected;
  if (!hitSelected) HitObject = last;
  if (n == 1) HitObject = last;
  if (n == 0) HitObject = -1;
  return n;
}

// Keeps FirstSelectedText as long as it is still selected among at least two texts; otherwise
// picks the topmost selected text of the window, or -1 when there is none.
void TDiagramEditor::SetFirstSelectedText() {
  TFirstSelected& first = FirstSelectedOf(Window());
  const bool stillSelected = FirstSelectedText >= 0 && FirstSelectedText < static_cast<int32_t>(Diagram.TextItems.size()) &&
                             Diagram.TextItems[static_cast<size_t>(FirstSelectedText)].Selected;
  if (CountSelectedTexts(Window()) <= 1 || !stillSelected) {
    FirstSelectedText = -1;
    // Only a record of a text is dropped here; one naming an object stays unless a selected text
    // is found below.
    if (first.Kind == 1) first = {};
  }
  if (FirstSelectedText >= 0) return;
  for (int32_t i = static_cast<int32_t>(Diagram.TextItems.size()) - 1; i >= 0; --i) {
    const TDiagramTextRec& item = Diagram.TextItems[static_cast<size_t>(i)];
    if (item.Window == Window() && item.Selected) {
      FirstSelectedText = i;
      // Replaces even a record naming an object. DragSelectedObjects then sees kind 1 and moves
      // the selected objects along with the texts instead of resizing one.
      first = {i, 1};
      break;
    }
  }
}

// Clears the selection marks of objects in every window but of texts in this one only, repainting
// what loses its handles. It also resets the picture drag and the double click marker, so callers
// that want either set must do so afterwards.
void TDiagramEditor::UnselectAll() {
  bool others = false;
  for (TDiagramObject& o : Diagram.DrawObjects) {
    if (!o.Rec.Selected) continue;
    o.Rec.Selected = 0;
    if (o.Rec.OwnerWindow == Window()) host_.Invalidate(ObjectRepaint(o, 3));
    else others = true;
  }
  // Objects of other windows lose their handles there too.
  if (others && DiagramLinks.invalidateAllWindows) DiagramLinks.invalidateAllWindows();
  for (TDiagramTextRec& item : Diagram.TextItems) {
    if (item.Window != Window() || !item.Selected) continue;
    item.Selected = 0;
    host_.Invalidate(Inflate(Ordered(item.Bounds), 4, 4));
  }
  FirstSelectedText = -1;
  DoubleClickMarker = false;
  PictureDrag = false;
  FirstSelectedOf(Window()) = {};
  UpdateToolbarButtons(Window());
}

// When a text box is selected and the callback is set, the command selects the text within that
// box instead of the items of the window.
void TDiagramEditor::DoSelectAll() {
  for (size_t i = 0; i < Diagram.DrawObjects.size(); ++i) {
    const TDrawObjectRec& o = Diagram.DrawObjects[i].Rec;
    if (o.OwnerWindow == Window() && o.Selected && o.Kind == okTextBox && DiagramEditorLinks.selectAllRichText) {
      DiagramEditorLinks.selectAllRichText(Window(), static_cast<int32_t>(i));
      return;
    }
  }
  for (TDiagramTextRec& item : Diagram.TextItems)
    if (item.Window == Window()) item.Selected = 1;
  // No first selection is recorded here; DoubleClick copes by taking the first selected object in
  // the list.
  for (TDiagramObject& o : Diagram.DrawObjects)
    if (o.Rec.OwnerWindow == Window()) o.Rec.Selected = 1;
  UpdateToolbarButtons(Window());
  host_.RepaintAll();
}

// Removes the selected items and objects of this window. Repaints and notices to the host come
// first, because they need the bounds and records that the removal takes away.
void TDiagramEditor::DeletefromMenu() {
  const int32_t w = Window();
  if (CountSelectedTexts(w) + CountSelectedObjects(w) > 0) {
    for (TDiagramTextRec& item : Diagram.TextItems) {
      if (item.Window != w || !item.Selected) continue;
      host_.Invalidate(Inflate(Ordered(item.Bounds), 4, 4));
      if (item.DropDown) host_.DropDownGone(item);
    }
    for (const TDiagramObject& o : Diagram.DrawObjects)
      if (o.Rec.OwnerWindow == w && o.Rec.Selected) host_.Invalidate(ObjectRepaint(o, 5));
    TInputEditState& ed = host_.EditState();
    const size_t before = Diagram.TextItems.size();
    // Tells whether the item being typed into is about to go; its edit must be hidden while the
    // item still exists.
    const bool editedGoes = ed.Edited >= 0 && static_cast<size_t>(ed.Edited) < before &&
                            Diagram.TextItems[static_cast<size_t>(ed.Edited)].Window == w &&
                            Diagram.TextItems[static_cast<size_t>(ed.Edited)].Selected;
    if (editedGoes) host_.HideEdit();
    // The typing state holds indices into TextItems: those after a removed item shift down.
    const std::vector<int32_t> newIndex = DeleteSelection(w);
    // Old index to new one; an index the map does not cover becomes -1, meaning no item.
    auto remap = [&](int32_t& i) {
      if (i >= 0) i = static_cast<size_t>(i) < newIndex.size() ? newIndex[static_cast<size_t>(i)] : -1;
    };
    remap(ed.Edited);
    remap(ed.LastEdited);
    remap(ed.Hit);
    // These are simply dropped, not remapped, since the selection they served is gone.
    HitObject = HitObjectIndex = HitText = FirstSelectedText = -1;
    ModelSaved = false;
    UpdateToolbarButtons(Window());
  }
  host_.RepaintAll();
}

// ---- Drawing order ----

void TDiagramEditor::MoveElement(bool objects, int32_t from, int32_t to) {
  // Lifts the element out and puts it back at `to`, then corrects the indices kept for that list.
  // Both arguments must be valid indices.
  if (from == to) return;
  TFirstSelected& first = FirstSelectedOf(Window());
  if (objects) {
    auto& list = Diagram.DrawObjects;
    TDiagramObject o = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    // `to` counts in the shortened list, which gives the wanted final place: with four elements,
    // moving 0 to 3 leaves three and inserts at the end.
    list.insert(list.begin() + to, std::move(o));
    HitObject = Moved(HitObject, from, to);
    HitObjectIndex = Moved(HitObjectIndex, from, to);
    if (first.Kind == 2) first.Index = Moved(first.Index, from, to);
  } else {
    auto& list = Diagram.TextItems;
    TDiagramTextRec item = std::move(list[static_cast<size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(item));
    HitText = Moved(HitText, from, to);
    FirstSelectedText = Moved(FirstSelectedText, from, to);
    if (first.Kind == 1) first.Index = Moved(first.Index, from, to);
    // The typing state refers to text items by index as well, and without this the edit would
    // belong to another item after a reorder.
    TInputEditState& ed = host_.EditState();
    ed.Edited = Moved(ed.Edited, from, to);
    ed.LastEdited = Moved(ed.LastEdited, from, to);
    ed.Hit = Moved(ed.Hit, from, to);
  }
}

namespace {
// The end of a list is the front and index 0 the back. At either end the target equals the present
// index, so MoveElement does nothing.
enum TOrderMove { omForward, omFront, omBackward, omBack };
int32_t OrderTarget(TOrderMove move, int32_t index, int32_t size) {
  switch (move) {
    case omForward: return std::min(index + 1, size - 1);
    case omFront: return size - 1;
    case omBackward: return std::max(index - 1, 0);
    default: return 0;
  }
}
}  // namespace

// Each command acts on exactly one element. A single selected object goes before a single selected
// text, so with one of each only the object moves. The counting functions must run first, because
// they set HitObject and HitText.
#define OMBREL_ORDER_COMMAND(name, move)                                                               \
  void TDiagramEditor::name() {                                                                       \
    if (NObjectItemsSelected() == 1 && HitObject >= 0) {                                              \
      MoveElement(true, HitObject, OrderTarget(move, HitObject, static_cast<int32_t>(Diagram.DrawObjects.size()))); \
    } else if (NTextSelected() == 1 && HitText >= 0) {                                                \
      MoveElement(false, HitText, OrderTarget(move, HitText, static_cast<int32_t>(Diagram.TextItems.size())));     \
    }                                                                                                 \
    host_.RepaintAll();                                                                               \
  }
OMBREL_ORDER_COMMAND(MoveForward, omForward)
OMBREL_ORDER_COMMAND(MovetoFront, omFront)
OMBREL_ORDER_COMMAND(MoveBackward, omBackward)
OMBREL_ORDER_COMMAND(MovetoBack, omBack)
#undef OMBREL_ORDER_COMMAND

// ---- Keys ----

void TDiagramEditor::MoveSelectionBy(int32_t dx, int32_t dy) {
  // Shifts the selected texts and objects of this window, repainting each at its old and its new
  // place.
  const int32_t w = Window();
  bool moved = false;
  for (TDiagramTextRec& item : Diagram.TextItems) {
    if (item.Window != w || !item.Selected) continue;
    host_.Invalidate(Inflate(Ordered(item.Bounds), 4, 4));
    MoveShort(item.Bounds, dx, dy, true);
    host_.Invalidate(Inflate(Ordered(item.Bounds), 4, 4));
    moved = true;
  }
  // With the cursor in the text of a single selected box the arrow keys belong to that text, so
  // objects stay put.
  if (!(NObjectItemsSelected() == 1 && host_.RichTextFocused())) {
    for (TDiagramObject& o : Diagram.DrawObjects) {
      if (o.Rec.OwnerWindow != w || !o.Rec.Selected) continue;
      host_.Invalidate(ObjectRepaint(o, 5));
      MoveObject(o, dx, dy);
      // A control that belongs to the object has to follow its new bounds.
      host_.FitObjectControl(o);
      host_.Invalidate(ObjectRepaint(o, 5));
      moved = true;
    }
  }
  if (moved) ModelSaved = false;
}

// Arrow keys move the selection by one pixel, or with Ctrl and Shift the hot area under the
// cursor; Delete and Escape act at once and return.
void TDiagramEditor::KeyDown(TEditKey key, TEditShift shift) {
  if (host_.Printing()) return;
  // Highlighting starts with the first key press that has both modifiers, and the flag keeps key
  // repeats from repainting again.
  if (shift.Ctrl && shift.Shift && !HotAreaHighlight) {
    HotAreaHighlight = true;
    host_.RepaintAll();
  }
  int32_t dx = 0, dy = 0;
  switch (key) {
    case TEditKey::Left: dx = -1; break;
    case TEditKey::Right: dx = 1; break;
    case TEditKey::Up: dy = -1; break;
    case TEditKey::Down: dy = 1; break;
    case TEditKey::Delete:
      // While rich text has the focus, Delete is meant for its characters, not for the object.
      if (CountSelectedTexts(Window()) + CountSelectedObjects(Window()) > 0 && !host_.RichTextFocused())
        DeletefromMenu();
      return;
    case TEditKey::Escape:
      if (SelectionBand) EndSelectionBand(true);
      // Escape gives up a waiting line only; a waiting box or ellipse goes on waiting.
      if (newObject_ == NewWaiting && tool_ == TDrawTool::Line) CancelNewObject();
      return;
    default: return;
  }
  if (EditMode() && shift.Ctrl && shift.Shift) {
    const uint32_t now = Platform().TickCount();
    // The area found is reused for repeated arrow keys until the age limit, counted from the
    // lookup itself and not renewed by use. A tick of 0 means nothing is stored, and a failed
    // lookup is never reused because its index is below 1.
    const bool cached = HotCacheTick != 0 && ElapsedTicks(HotCacheTick, now) < kHotAreaLookupAge &&
                        HotCacheIndex >= 1 && HotCacheIndex <= static_cast<int32_t>(Diagram.HotAreas.size());
    if (!cached) {
      HotCacheIndex = InHotArea(host_.CursorPoint(), shift);
      HotCacheTick = now;
    }
    if (HotCacheIndex >= 1 && HotCacheIndex <= static_cast<int32_t>(Diagram.HotAreas.size())) {
      TLongRect& a = Diagram.HotAreas[static_cast<size_t>(HotCacheIndex - 1)].Area;
      a.Left += dx, a.Right += dx, a.Top += dy, a.Bottom += dy;
      ModelSaved = false;
      host_.RepaintAll();
    }
    // Returns even when no hot area was found, so that this key combination never shifts the
    // selection.
    return;
  }
  MoveSelectionBy(dx, dy);
}

void TDiagramEditor::KeyUp(TEditKey key, TEditShift) {
  if ((key == TEditKey::Control || key == TEditKey::Shift) && HotAreaHighlight) {
    HotAreaHighlight = false;
    host_.RepaintAll();
  }
  // Releasing any key forgets the hot area, so the next press looks under the cursor anew.
  HotCacheIndex = -1;
  HotCacheTick = 0;
}

void TDiagramEditor::MouseWheel(int32_t delta) { host_.ScrollVertically(-delta); }

void TDiagramEditor::EditMouseDown() {
  TInputEditState& ed = host_.EditState();
  // A press in the edit while no item is marked as edited takes up the last edited one again.
  if (ed.Edited < 0) ed.Edited = ed.LastEdited;
}

// ---- Press ----

void TDiagramEditor::ToolBarMouseDown(TEditButton button, TEditShift shift, int32_t x, int32_t y) {
  // Joins the ordinary press handling, where OnToolBar recognises the place; x and y must
  // therefore be in the window's coordinates, not the tool bar's.
  MouseDown(button, shift, x, y);
}

// Decides what a press begins. A pending new object takes it first; then a right press selects and
// opens a menu, and a left press settles any open edit before looking for what was hit.
void TDiagramEditor::MouseDown(TEditButton button, TEditShift shift, int32_t x, int32_t y) {
  if (newObject_ == NewWaiting) {
    if (button == TEditButton::Right) {
      // A right press gives up a waiting line, while a waiting box or ellipse ignores it.
      if (tool_ == TDrawTool::Line) CancelNewObject();
      return;
    }
    if (button != TEditButton::Left) return;
    const bool outside = x < 0 || y < 0 || x >= host_.ClientWidth() || y >= host_.ClientHeight() ||
                         OnToolBar(ToDiagram(x, y));
    if (tool_ == TDrawTool::Line && outside) {
      CancelNewObject();
      return;
    }
    newObject_ = NewDrawing;
    // The start is kept in window coordinates, because MouseMove applies the Shift constraint
    // there; only the overlay is in diagram coordinates.
    newStart_ = {x, y};
    const TPoint d = ToDiagram(x, y);
    SetOverlay(tool_ == TDrawTool::Line ? TEditOverlay::NewLine
               : tool_ == TDrawTool::Box ? TEditOverlay::NewBox
                                         : TEditOverlay::NewEllipse,
               {d.X, d.Y, d.X, d.Y});
    return;
  }
  // Another button pressed while drawing must not disturb the new object.
  if (newObject_ == NewDrawing) return;

  RightPress = false;
  if (host_.Printing()) return;
  // Taken before the press can alter selection or positions.
  MakeBackup();
  const int32_t w = Window();
  if (button == TEditButton::Right) {
    PressPoint = ToDiagram(x, y);
    // DoubleClick reads this and PressPoint, which lets Properties act on the place of a right
    // press and leave the selection standing.
    RightPress = true;
    const bool textHit = HitTextItem(PressPoint, shift);
    const int32_t object = textHit ? -1 : OnObject(PressPoint, shift);
    // The hit tests may have readied a drag, but the menu takes over, and later moves must not
    // shift anything.
    TextDrag = ObjectDrag = false;
    if (!EditMode()) return;
    // OnObject does not mark its object, so an unselected one just hit is not yet in this count. A
    // press on one without Shift first clears the others, the count is 0, and the menu for a
    // single element opens.
    if (NTextSelected() + NObjectItemsSelected() <= 1 && (textHit || object >= 0)) {
      bool ungroup = false;
      if (object >= 0) {
        TDiagramObject& o = Diagram.DrawObjects[static_cast<size_t>(object)];
        ungroup = o.IsGroup();
        o.Rec.Selected = 1;
        if (FirstSelectedOf(w).Index < 0) FirstSelectedOf(w) = {object, 2};
        host_.Invalidate(ObjectRepaint(o, 3));
      }
      host_.PopupMenu(TEditMenu::Single, ungroup, PressPoint.X, PressPoint.Y);
    } else {
      host_.PopupMenu(TEditMenu::Multiple, !InputOutputSelected(w), PressPoint.X, PressPoint.Y);
    }
    return;
  }

  TInputEditState& ed = host_.EditState();
  // If the edit cannot be closed the press ends here: its text is selected for typing again and no
  // drag starts.
  if (!UnloadHide(host_, ed)) {
    host_.SelectAllInEdit();
    TextDrag = ObjectDrag = PictureDrag = ToolBarDrag = false;
    return;
  }
  // Set after a double click has opened a dialog; the next left press is used up clearing it, so
  // it does not begin a drag.
  if (DoubleClickMarker) {
    DoubleClickMarker = false;
    return;
  }
  PressPoint = ToDiagram(x, y);
  LastPoint = PressPoint;
  PressTick = Platform().TickCount();
  ToolBarDrag = ObjectDrag = TextDrag = PictureDrag = HotAreaDrawing = SelectionBand = false;
  const int32_t h = InHotArea(PressPoint, shift);

  // The order of these tests sets who gets the press: the tool bar, a text item in edit mode, a
  // new hot area frame, an existing hot area, an object, and last the picture or the selection
  // band.
  if (EditMode() && OnToolBar(PressPoint)) {
    UnselectAll();
    ToolBarDrag = true;
    host_.SetEditCursor(TEditCursor::Drag);
  } else if (!(EditMode() && HitTextItem(PressPoint, shift))) {
    int32_t object = -1;
    // Comes before the test of h, so that a new frame can be started on top of an existing area.
    if (shift.Ctrl && shift.Shift && EditMode()) {
      HotAreaDrawing = true;
      // Left empty, so that a release without any move falls below the size limit in MouseUp and
      // creates nothing.
      HotAreaRect = {};
      SetOverlay(TEditOverlay::HotAreaFrame, {});
    } else if (h >= 1) {
      THotAreaRec& area = Diagram.HotAreas[static_cast<size_t>(h - 1)];
      area.OwnerWindow = w;
      area.Child.ParentNumber = w;
      // The child's audio-visual button becoming this window's is the media player's business.
      host_.ShowChildWindow(h);
    } else if (EditMode() && (object = OnObject(PressPoint, shift)) >= 0) {
      TDiagramObject& o = Diagram.DrawObjects[static_cast<size_t>(object)];
      if (FirstSelectedOf(w).Index < 0) FirstSelectedOf(w) = {object, 2};
      // Ctrl toggles the object, otherwise it is selected. Toggling off the last one leaves no
      // selection, and then no drag is started below.
      o.Rec.Selected = shift.Ctrl ? !o.Rec.Selected : 1;
      host_.Invalidate(ObjectRepaint(o, 5));
      if (CountSelectedObjects(w) == 0) {
        FirstSelectedOf(w) = {};
        host_.RepaintAll();
      } else {
        PressTick = Platform().TickCount();
        ObjectDrag = true;
        // Indexed by GrabKind, so the order must follow the grab constants; the last eight run
        // clockwise from the top left, and opposite handles share a cursor. A value past the end
        // gets the plain drag cursor.
        static constexpr TEditCursor kCursors[] = {
            TEditCursor::Drag,     TEditCursor::SizeAll,  TEditCursor::SizeAll, TEditCursor::Drag,
            TEditCursor::SizeNWSE, TEditCursor::SizeNS,   TEditCursor::SizeNESW, TEditCursor::SizeWE,
            TEditCursor::SizeNWSE, TEditCursor::SizeNS,   TEditCursor::SizeNESW, TEditCursor::SizeWE};
        host_.SetEditCursor(GrabKind < std::size(kCursors) ? kCursors[GrabKind] : TEditCursor::Drag);
        const TShortRect& b = o.Rec.Bounds;
        StartRect = {b.Left, b.Top, b.Right, b.Bottom};
        // Height over width at the time of the press, kept for the whole drag so that rounding
        // does not add up from move to move. {0, 0, 40, 20} gives 0.5. With no width there is no
        // ratio, and Shift then has no effect on the handles.
        aspectFinite_ = b.Right != b.Left;
        aspect_ = aspectFinite_ ? static_cast<long double>(b.Bottom - b.Top) / (b.Right - b.Left) : 0;
      }
    } else {
      bool textHit = false;
      // In edit mode HitTextItem has already taken a press on a visible item, so this search finds
      // one only outside edit mode.
      for (int32_t i = static_cast<int32_t>(Diagram.TextItems.size()) - 1; i >= 0; --i) {
        TDiagramTextRec& item = Diagram.TextItems[static_cast<size_t>(i)];
        if (item.Window != w || item.Hidden || !Inside(Ordered(item.Bounds), PressPoint)) continue;
        textHit = true;
        if (FirstSelectedOf(w).Index < 0) FirstSelectedOf(w) = {i, 1};
        TextDrag = true;
        HitText = i;
        UnselectAll();
        ed.Hit = i;
        if (ed.Edited == i && !item.HasDropDown()) break;  // a press inside the edit keeps typing
        ed.Edited = i;
        // Only an input without a drop-down opens the edit, and ed.Hit and ed.Edited are set
        // before it is shown.
        if (item.Kind == dkInput && !item.Selected && !item.HasDropDown()) LoadShow(host_, ed);
        break;
      }
      if (!textHit) {
        UnselectAll();
        TDiagramWindowRec* rec = DiagramWindow(w);
        // With Shift held the picture is passed over, so that a selection band can be started on
        // top of it.
        if (rec && rec->Picture && EditMode() && !shift.Shift) {
          int32_t pw = 0, ph = 0;
          PictureDrawnSize(*rec->Picture, host_.ClientWidth(), host_.ClientHeight(), 1.0L, pw, ph);
          PictureFrame = {rec->PictureLeft, rec->PictureTop, rec->PictureLeft + pw, rec->PictureTop + ph};
          if (Inside(PictureFrame, PressPoint)) {
            PictureDrag = true;
            SetOverlay(TEditOverlay::PictureFrame, PictureFrame);
          }
        }
      }
      // The band is what remains when nothing else has claimed the press.
      if (EditMode() && !TextDrag && !PictureDrag && !ToolBarDrag && !ObjectDrag) {
        UnselectAll();
        SelectionBand = true;
        SetOverlay(TEditOverlay::SelectionBand, {PressPoint.X, PressPoint.Y, PressPoint.X, PressPoint.Y});
      }
    }
  }
  DoubleClickMarker = false;
  UpdateToolbarButtons(Window());
}

// ---- Move ----

void TDiagramEditor::MouseMove(TEditShift shift, int32_t x, int32_t y) {
  if (newObject_ == NewDrawing) {
    TPoint end{x, y};
    // The constraint works on window coordinates, before both points are turned into diagram
    // coordinates.
    if (shift.Shift) end = tool_ == TDrawTool::Line ? ConstrainLineEnd(newStart_, end) : ConstrainBoxCorner(newStart_, end);
    const TPoint a = ToDiagram(newStart_.X, newStart_.Y), b = ToDiagram(end.X, end.Y);
    SetOverlay(overlay_.Kind, {a.X, a.Y, b.X, b.Y});
    return;
  }
  if (newObject_ == NewWaiting) {
    host_.SetEditCursor(TEditCursor::Cross);
    return;
  }
  if (host_.Printing()) return;
  const TPoint p = ToDiagram(x, y);
  if (SelectionBand) {
    SetOverlay(TEditOverlay::SelectionBand, {PressPoint.X, PressPoint.Y, p.X, p.Y});
    return;
  }
  if (ToolBarDrag) {
    const TRect r = host_.ToolBarRect();
    // Moves by the step since the last point, but never left of or above 0.
    host_.MoveToolBarTo(std::max(0, r.Left + p.X - LastPoint.X), std::max(0, r.Top + p.Y - LastPoint.Y));
    LastPoint = p;
  } else if (HotAreaDrawing) {
    HotAreaRect = {PressPoint.X, PressPoint.Y, p.X, p.Y};
    SetOverlay(TEditOverlay::HotAreaFrame, HotAreaRect);
  } else if ((ObjectDrag || TextDrag) && EditMode()) {
    // Keeps a click with a shaky hand from shifting things. LastPoint is not advanced here, so
    // nothing is lost: pressed at x 100, a move to 105 after 200 ticks is ignored, and one to 110
    // after 260 shifts by the full 10.
    if (ElapsedTicks(PressTick, Platform().TickCount()) <= kClickMoveDelay) return;
    DragSelectedObjects(p, shift);
    DragSelectedTextItems(p);
    // Set only after both calls, since each takes its step from the old LastPoint.
    LastPoint = p;
    ModelSaved = false;
  } else if (PictureDrag && EditMode()) {
    // Only the frame follows the mouse; the picture and what goes with it are moved once, in
    // ReleasePicture.
    host_.HideEdit();
    const int32_t dx = p.X - LastPoint.X, dy = p.Y - LastPoint.Y;
    PictureFrame = {PictureFrame.Left + dx, PictureFrame.Top + dy, PictureFrame.Right + dx, PictureFrame.Bottom + dy};
    SetOverlay(TEditOverlay::PictureFrame, PictureFrame);
    LastPoint = p;
    ModelSaved = false;
    // The cursor tells what the release will do: with Ctrl only the picture moves, without it
    // everything in the window.
    host_.SetEditCursor(shift.Ctrl ? TEditCursor::Drag : TEditCursor::MultiDrag);
  } else {
    const int32_t h = InHotArea(p, shift);
    if (h < 1) {
      host_.SetEditCursor(TEditCursor::Arrow);
      if (!EditMode()) return;
      // The first item in list order under the point decides: an input or output shows its
      // variable's name above the item, any other kind ends the search.
      for (const TDiagramTextRec& item : Diagram.TextItems) {
        if (item.Window != Window() || !Inside(Ordered(item.Bounds), p)) continue;
        if (item.Kind == dkInput || item.Kind == dkOutput) {
          host_.ShowHint(item.Bounds.Left, item.Bounds.Top - 5, VariableHint(item.Variable));
          return;
        }
        break;
      }
      host_.ShowHint(0, 0, "");
    } else {
      host_.SetEditCursor(TEditCursor::HandPoint);
      if (EditMode()) host_.ShowHint(p.X, p.Y - 5, Diagram.HotAreas[static_cast<size_t>(h - 1)].Name);
    }
  }
}

// Applies one mouse step to the objects. Several selected objects, or any whose selection began
// with a text, move as a whole; a single one is resized or moved according to GrabKind.
void TDiagramEditor::DragSelectedObjects(TPoint p, TEditShift shift) {
  const int32_t w = Window();
  const int32_t dx = p.X - LastPoint.X, dy = p.Y - LastPoint.Y;
  const TFirstSelected first = FirstSelectedOf(w);
  if (CountSelectedObjects(w) > 1 || first.Kind == 1) {
    for (TDiagramObject& o : Diagram.DrawObjects) {
      // Locked objects stay where they are while the rest of the selection moves.
      if (o.Rec.OwnerWindow != w || !o.Rec.Selected || o.Rec.Locked) continue;
      host_.Invalidate(ObjectRepaint(o, 3));
      MoveObject(o, dx, dy);
      host_.FitObjectControl(o);
      host_.Invalidate(ObjectRepaint(o, 3));
    }
    return;
  }
  if (first.Kind != 2) return;
  const int32_t index = HitObjectIndex >= 0 ? HitObjectIndex : HitObject;
  if (index < 0 || index >= static_cast<int32_t>(Diagram.DrawObjects.size())) return;
  TDiagramObject& object = Diagram.DrawObjects[static_cast<size_t>(index)];
  if (!object.Rec.Selected) return;
  TShortRect& b = object.Rec.Bounds;
  host_.Invalidate(ObjectRepaint(object, 3));
  const bool keep = shift.Shift && aspectFinite_;
  const long double ratio = aspect_;
  int32_t left = b.Left, top = b.Top, right = b.Right, bottom = b.Bottom;
  // Renewed with each step of a resize, so it holds the bounds just before the latest one.
  if (GrabKind >= gkTopLeft && GrabKind <= gkLeftMiddle) object.Rec.SavedBounds = b;
  switch (GrabKind) {
    case gkLineStart:
    case gkLineEnd: {
      const bool start = GrabKind == gkLineStart;
      // The end not being dragged stays fixed and is the point from which Shift constrains the
      // direction.
      const TPoint fixed = start ? TPoint{right, bottom} : TPoint{left, top};
      const TPoint moved = shift.Shift ? ConstrainLineEnd(fixed, p) : p;
      if (start) left = moved.X, top = moved.Y;
      else right = moved.X, bottom = moved.Y;
      break;
    }
    case gkTopLeft:
      left = p.X, top = p.Y;
      // With the ratio kept, width decides and the pointer's height is ignored; the bottom edge
      // stays. With ratio 0.5, right 40 and bottom 20, dragging left to 10 gives width 30 and top
      // 20 - 15 = 5.
      if (keep) top = bottom - Round((right - left) * ratio);
      break;
    case gkTopMiddle:
      top = p.Y;
      // Here height decides and the left edge stays: ratio 0.5, bottom 20 and top dragged to 10
      // give a width of 20. A flat object has ratio 0 and would divide by zero.
      if (keep && ratio != 0) right = Round((bottom - top) / ratio) + left;
      break;
    case gkTopRight:
      right = p.X, top = p.Y;
      if (keep) top = bottom - Round((right - left) * ratio);
      break;
    case gkRightMiddle:
      right = p.X;
      // A side handle changes the width and the height follows downwards from the fixed top.
      if (keep) bottom = Round((right - left) * ratio) + top;
      break;
    case gkBottomRight:
      right = p.X, bottom = p.Y;
      if (keep) bottom = Round((right - left) * ratio) + top;
      break;
    case gkBottomMiddle:
      bottom = p.Y;
      if (keep && ratio != 0) right = Round((bottom - top) / ratio) + left;
      break;
    case gkBottomLeft:
      left = p.X, bottom = p.Y;
      if (keep) bottom = Round((right - left) * ratio) + top;
      break;
    case gkLeftMiddle:
      left = p.X;
      if (keep) bottom = Round((right - left) * ratio) + top;
      break;
    default:
      MoveObject(object, dx, dy);
      // Read back after the move; writing the values taken before it would undo the step.
      left = b.Left, top = b.Top, right = b.Right, bottom = b.Bottom;
      // Such a text box keeps its right edge at the right edge of the visible part of the window.
      if (object.Rec.Kind == okTextBox && object.Rec.FillWindow) right = host_.ClientWidth() + host_.ScrollX();
      break;
  }
  SetShortRect(b, left, top, right, bottom);
  host_.FitObjectControl(object);
  host_.Invalidate(ObjectRepaint(object, 3));
}

void TDiagramEditor::DragSelectedTextItems(TPoint p) {
  const int32_t dx = p.X - LastPoint.X, dy = p.Y - LastPoint.Y;
  for (TDiagramTextRec& item : Diagram.TextItems) {
    if (item.Window != Window() || !item.Selected || !item.Movable) continue;
    host_.Invalidate(Inflate(Ordered(item.Bounds), 4, 4));
    MoveShort(item.Bounds, dx, dy, true);
    // Items are pushed back whole, not cut: a left edge of 5 moved by -12 gives -7 and is then
    // shifted by 7 to 0, with the width unchanged.
    if (item.Bounds.Left < 0) MoveShort(item.Bounds, -item.Bounds.Left, 0, true);
    if (item.Bounds.Top < 0) MoveShort(item.Bounds, 0, -item.Bounds.Top, true);
    host_.Invalidate(Inflate(Ordered(item.Bounds), 4, 4));
    ModelSaved = false;
  }
}

// ---- Release ----

void TDiagramEditor::EndSelectionBand(bool cancelled) {
  SelectionBand = false;
  // Must be read before the overlay is cleared on the next line. Ordering is needed as the band
  // may have been drawn in any direction.
  const TRect band = Ordered(overlay_.Rect.Left, overlay_.Rect.Top, overlay_.Rect.Right, overlay_.Rect.Bottom);
  SetOverlay(TEditOverlay::None, {});
  if (cancelled) {
    host_.RepaintAll();
    return;
  }
  const int32_t w = Window();
  TFirstSelected& first = FirstSelectedOf(w);
  for (size_t i = 0; i < Diagram.TextItems.size(); ++i) {
    TDiagramTextRec& item = Diagram.TextItems[i];
    // Only what lies wholly within the band is selected; touching it is not enough.
    if (item.Window != w || !LiesInside(item.Bounds, band)) continue;
    item.Selected = 1;
    // Texts are scanned before objects, so an object becomes the first selected only when the band
    // holds no text.
    if (first.Index < 0) first = {static_cast<int32_t>(i), 1};
  }
  for (size_t i = 0; i < Diagram.DrawObjects.size(); ++i) {
    TDrawObjectRec& o = Diagram.DrawObjects[i].Rec;
    if (o.OwnerWindow != w || !LiesInside(o.Bounds, band)) continue;
    o.Selected = 1;
    if (first.Index < 0) first = {static_cast<int32_t>(i), 2};
  }
  UpdateToolbarButtons(Window());
  host_.RepaintAll();
}

// Turns the frame just drawn into a hot area with a child window, after the user agrees to each
// overlap and gives a name. Expects HotAreaRect with ordered corners, which MouseUp sees to.
void TDiagramEditor::ReleaseHotArea() {
  HotAreaDrawing = false;
  SetOverlay(TEditOverlay::None, {});
  const int32_t w = Window();
  const TRect r = HotAreaRect;
  bool go = true;
  for (const THotAreaRec& area : Diagram.HotAreas) {
    if (area.OwnerWindow != w || !Intersect(Ordered(area.Area), r)) continue;
    MessageParams[1] = area.Name;
    // Asked once for each area of this window that the frame overlaps; any answer but yes gives up
    // the new area.
    if (ShowAlert(GetMessageText(401), akWarningYesNo, false) != mrYes) {
      go = false;
      break;
    }
  }
  std::string name;
  if (go && InputBoxes().Ask(GetMessageText(444), "Name: ", name)) {
    // A name of blanks only ends up empty and, like a cancelled box, adds nothing.
    name = TrimLeft(name);
    if (!name.empty()) {
      THotAreaRec area;
      area.Name = name;
      area.Area = {r.Left, r.Top, r.Right, r.Bottom};
      area.Enabled = 1;
      area.OwnerWindow = w;
      if (w == 0) Diagram.Main.UpLevelButton.Visible = false;
      Diagram.HotAreas.push_back(area);
      // The size after adding is the new area's number counted from 1, as InHotArea returns it,
      // and its child window gets the same number.
      const int32_t number = static_cast<int32_t>(Diagram.HotAreas.size());
      // Taken from the list after push_back, since it is the stored copy that must be filled in,
      // not the local record.
      TDiagramWindowRec& child = Diagram.HotAreas.back().Child;
      child.Number = number;
      child.Caption = name;
      child.ParentNumber = w;
      ModelSaved = false;
      host_.HotAreaAdded(number);
    }
  }
  host_.RepaintAll();
}

// Carries out the picture drag in one step. The distance runs from PressPoint, not LastPoint,
// because the moves only shifted the frame. A release where the press was changes nothing.
void TDiagramEditor::ReleasePicture(TPoint q, TEditShift shift) {
  PictureDrag = false;
  SetOverlay(TEditOverlay::None, {});
  TDiagramWindowRec* rec = DiagramWindow(Window());
  if (!rec || q == PressPoint) return;
  const int32_t dx = q.X - PressPoint.X, dy = q.Y - PressPoint.Y;
  const int32_t w = Window();
  rec->Extent = {rec->Extent.Left + dx, rec->Extent.Top + dy, rec->Extent.Right + dx, rec->Extent.Bottom + dy};
  rec->PictureLeft = Short(rec->PictureLeft + dx);
  rec->PictureTop = Short(rec->PictureTop + dy);
  // Without Ctrl, everything else in the window travels with the picture and keeps its place on
  // it.
  if (!shift.Ctrl) {
    for (TDiagramTextRec& item : Diagram.TextItems)
      if (item.Window == w) MoveShort(item.Bounds, dx, dy, true);
    if (host_.EditVisible()) host_.MoveEdit(dx, dy);
    for (TDiagramObject& o : Diagram.DrawObjects)
      if (o.Rec.OwnerWindow == w) MoveObject(o, dx, dy), host_.FitObjectControl(o);
    if (rec->HelpButton.Visible) MoveShort(rec->HelpButton.Bounds, dx, dy, false);
    for (THotAreaRec& area : Diagram.HotAreas)
      if (area.OwnerWindow == w) area.Area = {area.Area.Left + dx, area.Area.Top + dy, area.Area.Right + dx, area.Area.Bottom + dy};
    for (TPlotButtonRec& b : Diagram.Buttons) {
      if (b.Window != w) continue;
      MoveShort(b.Bounds, dx, dy, false);
      // Plot buttons may not end up left of or above 0, where they could not be reached; they are
      // pushed back with their size kept.
      if (b.Bounds.Left < 0) MoveShort(b.Bounds, -b.Bounds.Left, 0, false);
      if (b.Bounds.Top < 0) MoveShort(b.Bounds, 0, -b.Bounds.Top, false);
    }
    // Window 0 is the main window, and only there are the save and load buttons moved.
    if (w == 0) {
      if (rec->SaveButton.Visible) MoveShort(rec->SaveButton.Bounds, dx, dy, false);
      if (rec->LoadButton.Visible) MoveShort(rec->LoadButton.Bounds, dx, dy, false);
    }
    host_.MoveButtonsBy(dx, dy);
  }
  ModelSaved = false;
  host_.RepaintAll();
}

void TDiagramEditor::MouseUp(TEditButton button, TEditShift shift, int32_t x, int32_t y) {
  if (newObject_ == NewDrawing) {
    if (button == TEditButton::Left) FinishNewObject();
    return;
  }
  if (newObject_ == NewWaiting) return;
  if (SelectionBand && button == TEditButton::Left) EndSelectionBand(false);
  ToolBarDrag = false;
  // Must precede the size test: a drag from (50, 50) to (20, 80) has width -30 and height 30, and
  // the negative product would be taken for a tiny frame.
  HotAreaRect = Ordered(HotAreaRect.Left, HotAreaRect.Top, HotAreaRect.Right, HotAreaRect.Bottom);
  // A frame of less than 50 square pixels counts as a mere click: 7 by 7 is dropped, 5 by 10 is
  // kept.
  if (HotAreaDrawing && (HotAreaRect.Right - HotAreaRect.Left) * (HotAreaRect.Bottom - HotAreaRect.Top) < 50) {
    HotAreaDrawing = false;
    SetOverlay(TEditOverlay::None, {});
    host_.RepaintAll();
  }
  const int32_t w = Window();
  if (HotAreaDrawing) {
    ReleaseHotArea();
  } else if (PictureDrag) {
    ReleasePicture(ToDiagram(x, y), shift);
  } else if (CountSelectedTexts(w) + CountSelectedObjects(w) > 0) {
    TextDrag = ObjectDrag = false;
    TInputEditState& ed = host_.EditState();
    if (ed.Edited >= 0 && ed.Edited < static_cast<int32_t>(Diagram.TextItems.size())) {
      const TDiagramTextRec& item = Diagram.TextItems[static_cast<size_t>(ed.Edited)];
      // An input being edited that is not itself part of the selection gets its edit shown again
      // once the press is over.
      if (item.Kind == dkInput && !item.Selected) {
        ed.Hit = ed.Edited;
        LoadShow(host_, ed);
      }
    }
    if (EditMode() && CountSelectedObjects(w) > 0) host_.RepaintAll();
  }
  if (overlay_.Kind != TEditOverlay::None) SetOverlay(TEditOverlay::None, {});
}

// ---- Double click ----

void TDiagramEditor::EditTextDialog(int32_t item) {
  TInputEditState& ed = host_.EditState();
  // The edit of an input is closed before its dialog opens, so that the two do not work on the
  // value together.
  if (Diagram.TextItems[static_cast<size_t>(item)].Kind == dkInput) UnloadHide(host_, ed);
  if (DiagramEditLinks.editTextItem) DiagramEditLinks.editTextItem(Window(), item);
}

void TDiagramEditor::EditObjectDialog(int32_t object) {
  if (DiagramEditLinks.editObject) DiagramEditLinks.editObject(Window(), object);
}

// Opens the dialog for what lies at PressPoint, the place of the last press. Texts come first,
// then objects, then the selection wherever it is; with Ctrl and Shift the hot area is tried
// instead. If nothing is found or selected, it offers to fit the diagram to the screen.
void TDiagramEditor::DoubleClick(TEditShift shift) {
  MakeBackup();
  if (!EditMode()) return;
  const int32_t w = Window();
  const TPoint p = PressPoint;
  if (!(shift.Ctrl && shift.Shift)) {
    for (size_t i = 0; i < Diagram.TextItems.size(); ++i) {
      const TDiagramTextRec& item = Diagram.TextItems[i];
      if (item.Window != w || item.Hidden || !Inside(Ordered(item.Bounds), p)) continue;
      host_.ClearActiveControl();
      HitText = static_cast<int32_t>(i);
      EditTextDialog(HitText);
      TextDrag = false;
      DoubleClickMarker = true;
      host_.RepaintAll();
      return;
    }
    const bool anySelected = CountSelectedObjects(w) > 0;
    int32_t found = -1;
    for (size_t i = 0; i < Diagram.DrawObjects.size(); ++i) {
      if (Diagram.DrawObjects[i].Rec.OwnerWindow != w) continue;
      TRect r = Ordered(Diagram.DrawObjects[i].Rec.Bounds);
      // A level line has no height, so its frame is widened by a pixel each way to be easier to
      // meet.
      if (Diagram.DrawObjects[i].Rec.Kind == okLine && r.Top == r.Bottom) r = Inflate(r, 0, 1);
      if (!Inside(r, p)) continue;
      // A selected object is accepted by its frame alone; an unselected one must be the very
      // object OnObject finds at the point, since its shape may not fill the frame.
      if (!Diagram.DrawObjects[i].Rec.Selected && OnObject(p, shift) != static_cast<int32_t>(i)) continue;
      if (!anySelected) HitObject = static_cast<int32_t>(i);
      Diagram.DrawObjects[i].Rec.Selected = 1;
      host_.Invalidate(ObjectRepaint(Diagram.DrawObjects[i], 3));
      found = static_cast<int32_t>(i);
      break;
    }
    if (CountSelectedObjects(w) > 0) {
      // Nothing under the point but a selection: the dialog of the object selected first.
      int32_t target = found;
      if (target < 0) {
        const TFirstSelected first = FirstSelectedOf(w);
        if (first.Kind == 2 && first.Index >= 0 && first.Index < static_cast<int32_t>(Diagram.DrawObjects.size()) &&
            Diagram.DrawObjects[static_cast<size_t>(first.Index)].Rec.Selected &&
            Diagram.DrawObjects[static_cast<size_t>(first.Index)].Rec.OwnerWindow == w) {
          target = first.Index;
        } else {
          for (size_t i = 0; i < Diagram.DrawObjects.size() && target < 0; ++i)
            if (Diagram.DrawObjects[i].Rec.OwnerWindow == w && Diagram.DrawObjects[i].Rec.Selected)
              target = static_cast<int32_t>(i);
        }
      }
      EditObjectDialog(target);
      // After a right press the selection stays. Otherwise it is cleared, and the marker is set
      // only afterwards, because UnselectAll resets it.
      if (!RightPress) {
        UnselectAll();
        DoubleClickMarker = true;
      }
      return;
    }
  } else if (const int32_t h = InHotArea(p, shift); h >= 1) {
    if (DiagramEditorLinks.modifyHotArea) DiagramEditorLinks.modifyHotArea(w, h);
    host_.RepaintAll();
    DoubleClickMarker = true;
    return;
  }
  // Reached with no text under the point, but a selected text elsewhere can still be edited.
  if (NTextSelected() > 0 && FirstSelectedText >= 0) {
    EditTextDialog(FirstSelectedText);
    TextDrag = false;
  } else {
    if (ShowAlert(GetMessageText(445), akWarningOKCancel, false) == mrOK) host_.FitToScreen();
    host_.RepaintAll();
  }
}

// Same as a double click without modifier keys at the point last pressed.
void TDiagramEditor::Properties() { DoubleClick({}); }

// ---- New lines, rectangles and ellipses ----

void TDiagramEditor::LineButtonClick(bool repeat) {
  DropPendingObject();  // another tool still waiting pops up
  UnselectAll();
  // These must be set after DropPendingObject, which can go through CancelNewObject and reset both
  // the tool and the repeat flag.
  repeatLines_ = repeat;
  tool_ = TDrawTool::Line;
  AddLine();
}

void TDiagramEditor::BoxButtonClick() {
  DropPendingObject();
  UnselectAll();
  tool_ = TDrawTool::Box;
  AddBox(okBox);
}

void TDiagramEditor::CircleButtonClick() {
  DropPendingObject();
  UnselectAll();
  tool_ = TDrawTool::Ellipse;
  AddBox(okEllipse);
}

void TDiagramEditor::AddLine() { BeginNewObject(okLine); }

void TDiagramEditor::AddBox(uint8_t kind) { BeginNewObject(kind); }

// The new object waits for its first press, looking like the last one of its
// kind: a line like the last line of any window.
void TDiagramEditor::BeginNewObject(uint8_t kind) {
  // Set here as well, because AddLine and AddBox can be called without the button handlers.
  tool_ = kind == okLine ? TDrawTool::Line : kind == okBox ? TDrawTool::Box : TDrawTool::Ellipse;
  if (host_.Printing()) {
    CancelNewObject();
    return;
  }
  host_.SetEditCursor(TEditCursor::Cross);
  TDrawObjectRec rec;  // black, style 1, arrow size 3, a head at the end only
  if (kind != okLine) rec.ArrowSize = 0;  // corner radius
  // Searched from the end, so the most recently added or frontmost object serves as the model;
  // boxes and ellipses look only in their own window.
  for (auto o = Diagram.DrawObjects.rbegin(); o != Diagram.DrawObjects.rend(); ++o)
    if (o->Rec.Kind == kind && (kind == okLine || o->Rec.OwnerWindow == Window())) {
      rec = o->Rec;
      break;
    }
  // The whole record was copied for its looks, so kind, selection, place and window have to be set
  // anew.
  rec.Kind = kind;
  rec.Selected = 0;
  rec.Bounds = {};
  rec.OwnerWindow = static_cast<int16_t>(Window());
  // The overlay carries the style until FinishNewObject copies it into the new object.
  overlay_.Style = rec;
  newObject_ = NewWaiting;
}

void TDiagramEditor::FinishNewObject() {
  TDiagramObject object;
  object.Rec = overlay_.Style;
  // Taken before SetOverlay clears it below; the end points are passed on in the order drawn.
  const TRect r = overlay_.Rect;
  SetShortRect(object.Rec.Bounds, r.Left, r.Top, r.Right, r.Bottom);
  // Added at the end of the list, so the new object lies in front of the others.
  Diagram.DrawObjects.push_back(std::move(object));
  newObject_ = NewNone;
  SetOverlay(TEditOverlay::None, {});
  ModelSaved = false;
  host_.SetEditCursor(TEditCursor::Arrow);
  host_.RepaintAll();
  // In repeat mode the next line starts waiting at once and the tool stays chosen, without a word
  // to the host.
  if (tool_ == TDrawTool::Line && repeatLines_) {
    AddLine();
    return;
  }
  // Remembered because tool_ is cleared first; the host is then told which tool ended when none is
  // active any more.
  const TDrawTool tool = tool_;
  tool_ = TDrawTool::None;
  repeatLines_ = false;
  host_.ToolPoppedUp(tool);
}

// Gives up a waiting or half-drawn object without adding anything to the diagram. The host is told
// only when a tool was active.
void TDiagramEditor::CancelNewObject() {
  const TDrawTool tool = tool_;
  newObject_ = NewNone;
  tool_ = TDrawTool::None;
  repeatLines_ = false;
  if (overlay_.Kind != TEditOverlay::None) SetOverlay(TEditOverlay::None, {});
  host_.SetEditCursor(TEditCursor::Arrow);
  if (tool != TDrawTool::None) host_.ToolPoppedUp(tool);
}

void TDiagramEditor::DropPendingObject() {
  if (newObject_ == NewWaiting) CancelNewObject();
}

void TDiagramEditor::EndLineRepeat() {
  if (tool_ != TDrawTool::Line) return;
  // A line already being drawn is left to finish; with the flag cleared, FinishNewObject then ends
  // the tool instead of starting another line.
  repeatLines_ = false;
  if (newObject_ == NewWaiting) CancelNewObject();
}

}  // namespace ombrel

// Alignment of the selection by the first item selected (the anchor): sides,
// centres, or equal spacing of the items' left sides or tops.
#include "plots/PlotAlignment.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/ProgramState.h"
#include "plots/PlotWindow.h"

namespace ombrel {
namespace {

constexpr int16_t kUnmeasured = 999;

// One selected item seen along one direction: its near and far edges.
struct TAlignItem {
  // Exactly one of the two pointers is set, and Text is tested first. The plot owns the items, so
  // its lists must not change while a TAlignItem is in use.
  TPlotTextRec* Text = nullptr;
  TDrawObjectRec* Object = nullptr;
  bool Placed = false;

  int32_t Near(bool x) const {
    if (Text) return x ? Text->TextLeft : Text->TextTop;
    return x ? Object->Bounds.Left : Object->Bounds.Top;
  }
  int32_t Far(bool x) const {
    if (Text) return x ? Text->TextRight : Text->TextBottom;
    return x ? Object->Bounds.Right : Object->Bounds.Bottom;
  }
  bool Locked() const { return Object && Object->Locked; }
  // Shifts both edges by the same amount, so the size stays; the sums are cut to 16 bits.
  void Move(bool x, int32_t by) {
    auto shift = [by](int16_t& v) { v = static_cast<int16_t>(v + by); };
    if (Text) {
      // An edge not measured yet stays so: the next drawing measures it.
      int16_t& nearEdge = x ? Text->TextLeft : Text->TextTop;
      int16_t& farEdge = x ? Text->TextRight : Text->TextBottom;
      shift(nearEdge);
      if (farEdge != kUnmeasured) shift(farEdge);
    } else {
      shift(x ? Object->Bounds.Left : Object->Bounds.Top);
      shift(x ? Object->Bounds.Right : Object->Bounds.Bottom);
    }
  }
};

// Each item moves by a difference and keeps its size. The anchor's edges come in as values, so
// they hold even while the anchor itself is among the items. Centring on an anchor from 100 to 200
// moves an item at 10 to 50 by 150 - 30 = 120, which puts it at 130 to 170.
void AlignSides(std::vector<TAlignItem>& items, bool x, int32_t choice, int32_t anchorNear, int32_t anchorFar) {
  for (TAlignItem& item : items) {
    if (item.Locked()) continue;
    switch (choice) {
      case acLeftsOrTops: item.Move(x, anchorNear - item.Near(x)); break;
      case acRightsOrBottoms: item.Move(x, anchorFar - item.Far(x)); break;
      case acCentres: item.Move(x, (anchorNear + anchorFar) / 2 - (item.Near(x) + item.Far(x)) / 2); break;
      default: break;
    }
  }
}

// Texts come before objects in `items`, each list in its order, so the
// first of equals wins as the strict comparisons below pick it.
void SpaceEqually(std::vector<TAlignItem>& items, bool x) {
  const int32_t n = static_cast<int32_t>(items.size());
  if (n < 2) return;
  int32_t first = items[0].Near(x);
  size_t widest = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    first = std::min(first, items[i].Near(x));
    if (items[i].Far(x) > items[widest].Far(x)) widest = i;
    items[i].Placed = false;
  }
  // The spacing runs from the smallest near side to the near side of the item that reaches
  // farthest. Near sides 10, 40 and 100, the last item reaching farthest, give a step of 45 and
  // end at 10, 55 and 100. A remainder of the division is dropped.
  const int32_t last = items[widest].Near(x);
  const int32_t step = (last - first) / (n - 1);
  int32_t position = first;
  for (int32_t k = 0; k < n; ++k) {
    // The unplaced item with the smallest near side comes next; Placed keeps items already moved
    // out of the search.
    TAlignItem* next = nullptr;
    for (TAlignItem& item : items)
      if (!item.Placed && (!next || item.Near(x) < next->Near(x))) next = &item;
    next->Move(x, position - next->Near(x));
    next->Placed = true;
    position += step;
  }
}

}  // namespace

void TPlotWindow::DoAlign(int32_t horizontal, int32_t vertical) {
  TPlotRec* plot = Current();
  if (!plot) return;
  std::vector<TAlignItem> items;
  for (auto& t : plot->TextItems)
    if (t->Selected) items.push_back({t.get(), nullptr});
  for (auto& o : plot->DrawObjects) {
    if (!o->Selected) continue;
    TDrawObjectRec& d = *o;
    // Edges are put in order so that an object's near edge is not beyond its far edge while
    // aligning. Only a line has the swap noted for undoing, as the order of its edges gives its
    // direction.
    d.SwappedX = d.SwappedY = 0;
    d.SavedBounds = d.Bounds;
    if (d.Bounds.Right < d.Bounds.Left) {
      std::swap(d.Bounds.Left, d.Bounds.Right);
      d.SwappedX = d.Kind == okLine;
    }
    if (d.Bounds.Bottom < d.Bounds.Top) {
      std::swap(d.Bounds.Top, d.Bounds.Bottom);
      d.SwappedY = d.Kind == okLine;
    }
    items.push_back({nullptr, &d});
  }
  // The anchor's edges, in order whatever its direction.
  bool anchored = false;
  int32_t left = 0, right = 0, top = 0, bottom = 0;
  const size_t index = static_cast<size_t>(AlignAnchorIndex);
  // Kind 2 indexes DrawObjects, the other kinds TextItems. The edges are read before anything
  // moves.
  if (AlignAnchorIndex >= 0 && AlignAnchorKind != 2 && index < plot->TextItems.size()) {
    const TPlotTextRec& t = *plot->TextItems[index];
    left = t.TextLeft, right = t.TextRight, top = t.TextTop, bottom = t.TextBottom;
    anchored = true;
  } else if (AlignAnchorIndex >= 0 && AlignAnchorKind == 2 && index < plot->DrawObjects.size()) {
    const TShortRect& b = plot->DrawObjects[index]->Bounds;
    left = std::min(b.Left, b.Right), right = std::max(b.Left, b.Right);
    top = std::min(b.Top, b.Bottom), bottom = std::max(b.Top, b.Bottom);
    anchored = true;
  }
  // Equal spacing needs no anchor; the other choices do.
  if (horizontal == acSpaceEqually) SpaceEqually(items, true);
  else if (anchored) AlignSides(items, true, horizontal, left, right);
  if (vertical == acSpaceEqually) SpaceEqually(items, false);
  else if (anchored) AlignSides(items, false, vertical, top, bottom);
  for (TAlignItem& item : items) {
    if (!item.Object) continue;
    TDrawObjectRec& d = *item.Object;
    // A line from 200 to 100 was aligned as 100 to 200; moved by 20 it ends as 220 to 120, its
    // direction kept.
    if (d.SwappedX) std::swap(d.Bounds.Left, d.Bounds.Right);
    if (d.SwappedY) std::swap(d.Bounds.Top, d.Bounds.Bottom);
  }
  if (horizontal != acNoChange || vertical != acNoChange) ModelSaved = false;
}

void TPlotWindow::AlignButtonClick() {
  if (AlignAnchorKind == 0 || !Current()) return;
  ClearUndo();
  // The undo copy is made before the dialog, while the positions are unchanged. The selection is
  // cleared at the end whether or not the dialog was confirmed.
  MakeUndo(kUndoTexts | kUndoObjects);
  PressedTool = TPlotTool::Align;
  Changed();
  int32_t horizontal = acNoChange, vertical = acNoChange;
  const int32_t selected = NTextItemsSelected() + NObjectItemsSelected();
  if (PlotEditingLinks.ShowAlignDialog && PlotEditingLinks.ShowAlignDialog(selected, horizontal, vertical))
    DoAlign(horizontal, vertical);
  PressedTool = TPlotTool::None;
  UnselectAll();
}

}  // namespace ombrel

/*
 * Counts, tests and removes the selected elements of one diagram window by walking the shared
 * Diagram lists, and keeps one first-selected record per window in a map. Removal also forgets
 * that window's record, since its index may no longer fit the shortened list.
 */
#include "diagram/DiagramSelection.h"

#include <algorithm>
#include <map>

#include "diagram/DiagramRecords.h"

namespace ombrel {

TDiagramEditLinks DiagramEditLinks;

namespace {
std::map<int32_t, TFirstSelected> firstSelected;
}

int32_t CountSelectedTexts(int32_t window) {
  int32_t n = 0;
  for (const TDiagramTextRec& item : Diagram.TextItems)
    if (item.Window == window && item.Selected) ++n;
  return n;
}

int32_t CountSelectedObjects(int32_t window) {
  int32_t n = 0;
  for (const TDiagramObject& object : Diagram.DrawObjects)
    if (object.Rec.OwnerWindow == window && object.Rec.Selected) ++n;
  return n;
}

bool InputOutputSelected(int32_t window) {
  for (const TDiagramTextRec& item : Diagram.TextItems)
    if (item.Window == window && item.Selected && item.Kind != dkText) return true;
  return false;
}

std::vector<int32_t> DeleteSelection(int32_t window) {
  std::vector<int32_t> newIndex(Diagram.TextItems.size(), -1);
  int32_t next = 0;
  for (size_t i = 0; i < Diagram.TextItems.size(); ++i) {
    const TDiagramTextRec& item = Diagram.TextItems[i];
    // Worked out before the erasing below, which shifts the items: with three items and the second
    // one removed, the result is 0, -1, 1.
    if (!(item.Window == window && item.Selected)) newIndex[i] = next++;
  }
  // Each record owns its drop-down, picture, rich text and members (shared
  // only with undo copies), so erasing frees each of them once.
  std::erase_if(Diagram.TextItems, [window](const TDiagramTextRec& item) {
    return item.Window == window && item.Selected;
  });
  std::erase_if(Diagram.DrawObjects, [window](const TDiagramObject& object) {
    return object.Rec.OwnerWindow == window && object.Rec.Selected;
  });
  firstSelected.erase(window);
  return newIndex;
}

void UpdateToolbarButtons(int32_t window) {
  if (DiagramEditLinks.updateToolbarButtons) DiagramEditLinks.updateToolbarButtons(window);
}

// Asking for an unknown window adds an entry of -1 and 0. The reference stays good until
// DeleteSelection erases the window's entry or ClearFirstSelected empties the map.
TFirstSelected& FirstSelectedOf(int32_t window) { return firstSelected[window]; }

void ClearFirstSelected() { firstSelected.clear(); }

}  // namespace ombrel

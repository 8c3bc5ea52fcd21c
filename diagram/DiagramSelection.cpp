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

void DeleteSelection(int32_t window) {
  std::erase_if(Diagram.TextItems, [window](const TDiagramTextRec& item) {
    return item.Window == window && item.Selected;
  });
  std::erase_if(Diagram.DrawObjects, [window](const TDiagramObject& object) {
    return object.Rec.OwnerWindow == window && object.Rec.Selected;
  });
  firstSelected.erase(window);
}

TFirstSelected& FirstSelectedOf(int32_t window) { return firstSelected[window]; }

void ClearFirstSelected() { firstSelected.clear(); }

}  // namespace ombrel

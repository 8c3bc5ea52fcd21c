// What the edit-mode commands of a diagram window share about its selection:
// the plain counts, the element selected first (alignment's reference) and the
// links through which the engine asks the window for dialogs and tool states.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace ombrel {

// Selected elements of window `window` (text items, drawn objects).
int32_t CountSelectedTexts(int32_t window);
int32_t CountSelectedObjects(int32_t window);
// A selected item of the window is an input or an output.
bool InputOutputSelected(int32_t window);

// Removes the window's selected text items and drawn objects (with their
// drop-downs, pictures, rich text and members); the clipboard is not touched.
// Returns the new index of every text item there was, -1 for a removed one,
// for the indices that windows keep.
std::vector<int32_t> DeleteSelection(int32_t window);

// The element selected first: an index in TextItems (kind 1) or DrawObjects
// (kind 2); -1 and 0 for none.
struct TFirstSelected {
  int32_t Index = -1;
  uint8_t Kind = 0;
};
TFirstSelected& FirstSelectedOf(int32_t window);
// Forgets every window's first selection (a model reset).
void ClearFirstSelected();

// Filled by the windows; empty links do nothing.
struct TDiagramEditLinks {
  // The Align, Group and Ungroup tools follow the selection.
  std::function<void(int32_t window)> updateToolbarButtons;
  // The Text Item dialog on item `item` of TextItems.
  std::function<void(int32_t window, int32_t item)> editTextItem;
  // The line or box dialog on object `object` of DrawObjects.
  std::function<void(int32_t window, int32_t object)> editObject;
};
extern TDiagramEditLinks DiagramEditLinks;
// Tells the window (DiagramEditLinks.updateToolbarButtons) to follow the selection.
void UpdateToolbarButtons(int32_t window);

}  // namespace ombrel

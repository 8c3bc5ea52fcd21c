// The Plot window's one level of undo: copies of the current plot taken before
// a change, exchanged with the plot on Undo so that a second Undo redoes.
// Members of TPlotWindow (plots/PlotWindow.h).
#include <utility>

#include "platform/PlatformServices.h"
#include "plots/PlotWindow.h"

namespace ombrel {

// The copies belong to the plot but the flags and settings copy to the window, so those are reset
// even with no current plot. MPRFreshen then stores the zero flags, or reselecting the tab would
// load the old ones.
void TPlotWindow::ClearUndo() {
  TPlotRec* plot = Current();
  if (plot) {
    plot->UndoTextItems.clear();
    plot->UndoDrawObjects.clear();
    plot->UndoCurves.clear();
  }
  UndoFlags = 0;
  UndoSettingsData = 0;
  UndoSettings = Settings;
  MPRFreshen(PlotNumber);
}

void TPlotWindow::MakeUndo(uint8_t flags) {
  TPlotRec* plot = Current();
  if (!plot) return;
  if (flags & kUndoTexts) {
    for (auto& text : plot->TextItems) {
      text->AnimationValue = 0;
      plot->UndoTextItems.push_back(std::make_unique<TPlotTextRec>(*text));
    }
    UndoFlags |= kUndoTexts;
  }
  if (flags & kUndoObjects) {
    for (auto& object : plot->DrawObjects) plot->UndoDrawObjects.push_back(std::make_unique<TDrawObjectRec>(*object));
    UndoFlags |= kUndoObjects;
  }
  if (flags & kUndoSettingsAndCurves) {
    UndoSettings = Settings;
    // Texts and objects are only appended, but curve copies are replaced, so a repeated call still
    // leaves one set of curves.
    plot->UndoCurves.clear();
    for (auto& curve : plot->Curves) plot->UndoCurves.push_back(CopyCurve(*curve));
    UndoFlags |= kUndoSettingsAndCurves;
  }
  plot->UndoFlags = UndoFlags;
}

void TPlotWindow::UnselectAll() {
  if (TPlotRec* plot = Current()) {
    for (auto& text : plot->TextItems) text->Selected = 0;
    for (auto& object : plot->DrawObjects) object->Selected = 0;
    plot->FirstSelectedText = nullptr;
  }
  SelectedTextIndex = -1;
  AlignAnchorIndex = -1;
  AlignAnchorKind = 0;
  SelectionKind = 0;
  Platform().SetCursor(TCursorKind::Normal);
  Changed();
}

void TPlotWindow::doUndo() {
  TPlotRec* plot = Current();
  if (!plot) return;
  if (UndoFlags & kUndoTexts) std::swap(plot->TextItems, plot->UndoTextItems);
  if (UndoFlags & kUndoObjects) std::swap(plot->DrawObjects, plot->UndoDrawObjects);
  if (UndoFlags & kUndoSettingsAndCurves) {
    std::swap(Settings, UndoSettings);
    std::swap(plot->Curves, plot->UndoCurves);
  }
  // Runs after the swaps so that it clears the marks on the items just brought back. It also drops
  // FirstSelectedText, which may point into the list now held for undo.
  if (UndoFlags != 0) UnselectAll();
  // Tool bar, animation panel and window size are stored from the window's own members, so undo
  // does not move them.
  MPRFreshen(PlotNumber);
  Changed();
}

}  // namespace ombrel

// The state behind the Plot window's editing of its items: the rubber band
// of a line or box being drawn, the tool pressed, the lists of items on their
// way to the clipboard and the links to the dialogs the tool bar opens. The
// operations themselves are TPlotWindow's (plots/PlotObjectEditing.cpp,
// plots/PlotAlignment.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/DrawingPrimitives.h"
#include "plots/PlotRecords.h"

namespace ombrel {

// The tool-bar button shown pressed while its command runs.
enum class TPlotTool : uint8_t { None, Text, Line, Box, Ellipse, Align };

// A line, rectangle or ellipse being drawn with the mouse: a mode that waits
// for the left button's press and ends with its release. The window paints
// the band over the plot while the mode drags.
struct TRubberBand {
  enum TMode : uint8_t { Off, WaitingForPress, Dragging };
  TMode Mode = Off;
  int32_t PlotNumber = 0;  // the plot it draws into; another shown ends it
  TDrawObjectRec Object;   // the new object's style, copied when the mode began
  TPoint Start, End;       // window coordinates
};

// Items copied or cut, until they are written to the clipboard. A list that
// exists (even emptied) says which kind of item was copied last, which the
// Edit menu's Paste follows.
struct TPlotCutLists {
  std::optional<std::vector<std::unique_ptr<TPlotTextRec>>> Texts;
  std::optional<std::vector<std::unique_ptr<TDrawObjectRec>>> Objects;
  // How many items the last flush of each list wrote (the Paste item's caption).
  int32_t TextsWritten = 0, ObjectsWritten = 0;
};
// Program-wide, as the copied items are.
extern TPlotCutLists PlotCutLists;

// The dialogs the tool bar opens and the band's repaint, filled by their
// windows; empty: none opens (headless: Align does nothing).
struct TPlotEditingLinks {
  // "Alignment" for `selectedCount` items; OK gives the horizontal and
  // vertical choices (0 no change, 1 left/top, 2 right/bottom, 3 centres, 4 space equally).
  std::function<bool(int32_t selectedCount, int32_t& horizontal, int32_t& vertical)> ShowAlignDialog;
  // "Format Text Item" for a new item, modal.
  std::function<void()> ShowNewTextDialog;
  // Repaints the rubber band alone (the plot under it is unchanged while it moves).
  std::function<void()> RubberBandMoved;
};
extern TPlotEditingLinks PlotEditingLinks;

// The corner a drawing mode's pointer gives with Shift held: a line snaps to
// horizontal, vertical or 45 degrees, a box to a square.
TPoint ConstrainLineEnd(TPoint start, TPoint to);
TPoint ConstrainBoxCorner(TPoint start, TPoint to);

}  // namespace ombrel

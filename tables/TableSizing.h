// The table window's font and the sizes it may take: whole columns and whole
// rows, with both scroll bars as soon as either direction does not fit.
#pragma once

#include <cstdint>

namespace ombrel {

class TTableGrid;

// The font of the table preferences: its size scaled once to the screen and
// the grid's row height, column widths and header height from the display font.
void SetTableFont(TTableGrid& grid, int32_t screenPixelsPerInch);

struct TResizeMetrics {
  int32_t CaptionHeight = 20;  // a minimised caption
  int32_t EdgeHeight = 2;
  int32_t ScrollBarHeight = 17;  // horizontal bar
  int32_t ScrollBarWidth = 17;   // vertical bar
  int32_t PixelsPerInch = 96;
  bool InTabs = false;           // the grid sits in the tab control
  int32_t GridClientHeight = 0;  // the grid's client height now
  int32_t GridHeight = 0;        // and its outer height
};
struct TResizeResult {
  int32_t Width = 0, Height = 0;
  bool ScrollBars = false;
  bool AllColumns = false, AllRows = false;
};
// The size the window snaps to when asked for newWidth x newHeight.
TResizeResult FormCanResize(TTableGrid& grid, int32_t newWidth, int32_t newHeight, const TResizeMetrics& m);

}  // namespace ombrel

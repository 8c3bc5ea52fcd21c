#include "tables/TableSizing.h"

#include <algorithm>
#include <array>

#include "core/DisplayFonts.h"
#include "core/Preferences.h"
#include "tables/TableGrid.h"

namespace ombrel {

namespace {

constexpr std::array<const char*, 8> kFaces = {"Arial",         "Arial",
                                               "Times New Roman", "Courier New",
                                               "MS Sans Serif", "Century SchoolBook",
                                               "Bookman Old Style", "System"};
constexpr std::array<int32_t, 7> kPoints = {10, 8, 10, 12, 14, 16, 18};

}  // namespace

void SetTableFont(TTableGrid& grid, int32_t screenPixelsPerInch) {
  const size_t face = static_cast<size_t>(std::clamp<int32_t>(Preferences.ScreenFont, 0, 7));
  const size_t size = static_cast<size_t>(std::clamp<int32_t>(Preferences.ScreenFontSize, 0, 6));
  grid.FontName = kFaces[face];
  // The window counts 96 pixels per inch: the size is scaled here once.
  grid.FontSize = kPoints[size] * std::max(screenPixelsPerInch, 1) / 96;
  TDrawGrid& g = grid.Grid;
  g.DefaultRowHeight = std::max(DisplayLineHeight + 2, 19);
  g.DefaultColumnWidth = std::max(13 * DisplayCharWidth, 90);
  const int32_t labelChars = grid.Kind == tkArrays ? 9 : (grid.Kind == tkIntegral ? 12 : 11);
  g.SetColumnWidth(0, labelChars * DisplayCharWidth);
  g.HeaderHeight = 2 * g.DefaultRowHeight + 8;
  if (TTableWindow* w = grid.Window()) w->Height += 1;
}

TResizeResult FormCanResize(TTableGrid& grid, int32_t newWidth, int32_t newHeight, const TResizeMetrics& m) {
  TResizeResult out;
  const TDrawGrid& g = grid.Grid;
  const int32_t f = m.CaptionHeight + m.EdgeHeight + 1;
  const int32_t e = 4 * m.EdgeHeight;
  const int32_t t = m.InTabs ? 28 * m.PixelsPerInch / 96 : 0;
  const int32_t b = m.InTabs ? 8 : 0;
  int32_t wAll = b;
  for (int32_t c = 0; c < g.ColumnCount(); ++c) wAll += g.ColumnWidth(c) + 1;
  int32_t rAll = 0;
  for (int32_t r = 0; r < g.RowCount(); ++r) rAll += g.RowHeight(r) + 1;
  const int32_t availableWidth = newWidth - b;
  const int32_t availableHeight = m.GridClientHeight + (newHeight - t - f - m.GridHeight);
  int32_t fitWidth = 0;
  if (availableWidth < wAll) {
    int32_t running = 0;
    for (int32_t c = 0; c < g.ColumnCount(); ++c) {
      if (running + g.ColumnWidth(c) + 1 + b > availableWidth + 1) break;
      running += g.ColumnWidth(c) + 1;
    }
    fitWidth = running;
  } else {
    out.AllColumns = true;
    fitWidth = wAll;
  }
  int32_t rows;
  if (availableHeight < rAll) {
    rows = (availableHeight + g.DefaultRowHeight - g.HeaderHeight - 4) / (g.DefaultRowHeight + 1);
  } else {
    rows = g.RowCount() - 1;
    out.AllRows = true;
  }
  if (rows >= g.RowCount() - 1) {
    rows = g.RowCount() - 1;
    out.AllRows = true;
  }
  rows = std::max(rows, 1);
  out.ScrollBars = !out.AllColumns || !out.AllRows;
  out.Width = e + std::min(fitWidth, wAll) + (out.AllRows ? 0 : m.ScrollBarWidth);
  out.Height = t + g.HeaderHeight + rows * (g.DefaultRowHeight + 1) + 1 + (out.AllColumns ? 0 : m.ScrollBarHeight) + f;
  return out;
}

}  // namespace ombrel

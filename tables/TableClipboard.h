// Table cells through the clipboard as text: TAB between cells, CR LF between
// rows, with a names line and a units line first while Shift is held.
#pragma once

#include <string>

namespace ombrel {

class TTableGrid;

// The selection's text (right edge limited to the last column).
std::string SelectionText(TTableGrid& grid, bool withHeaders);
// Copies the selection to the clipboard, records the macro line and collapses
// the selection to its top-left cell.
void CopytoClip(TTableGrid& grid, bool withHeaders);
// Parametric and Lookup: copies, then empties the selected cells.
void CutToClip(TTableGrid& grid, bool withHeaders);
// Pastes the clipboard's text from the current cell (or the headers under a
// paste option). False when an entry did not convert (message 248).
bool PasteTable(TTableGrid& grid);
bool PasteText(TTableGrid& grid, const std::string& text);

}  // namespace ombrel

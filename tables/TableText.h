// Cells of a table read back from text: the plain form of the table text that
// the text lookup files (".TXT", ".CSV") hold.
#pragma once

#include <cstddef>
#include <string>

namespace ombrel {

class TTableWindow;

// Fills runs 1..TableRows and columns 1..TableCols of the window's current
// table from `text`, starting at `pos`, row by row. Entries end at a blank, a
// TAB or the argument separator (outside single quotes); two TABs give an
// empty cell; the rest of a row's line is skipped. A quoted entry is a string
// and makes its column a string column. ErrorNumber is 162 for an unclosed
// quote, 355 for an entry that is no number ("in row n", `fileName`); the
// cells read before stay.
void ReadTable(TTableWindow& window, const std::string& text, size_t& pos, const std::string& fileName);
// The offset in `text` just after its first `lines` lines (CR LF, CR or LF ends one).
size_t OffsetAfterLines(const std::string& text, size_t lines);

}  // namespace ombrel

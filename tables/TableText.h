// Cells of a table as text and back: the plain form that the text lookup
// files (".TXT", ".CSV") hold, and the model form of a model's text export,
// which carries each table's column details and every cell's input flag.
//
// Model form: "rows columns"; Parametric: a line per column with its
// variable number; Lookup: three lines per column (header without its CR,
// format kind, digits); then for each row, each column, a line "flag value".
// Plain form: "rows columns", then a line per row of width-12 fields each
// followed by a blank. The sum row is never written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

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
// The model form: runs x columns lines "flag value", row by row; a flag other
// than 0 marks an input (Lookup cells never are), a value strictly between
// 9.98E98 and 1E99 (older files' empty mark) is empty. A line that is missing
// or holds no flag and number is ErrorNumber 153; the cells read before stay.
void ReadTable(TTableWindow& window, const std::string& text, size_t& pos, bool modelForm,
               const std::string& fileName);
// One model-form cell line: its first word the flag (false unless a number),
// its second the value; what follows is not read.
bool ParseModelCellLine(const std::string& line, uint8_t& flag, Extended& value);
// The current table of `window` as text (CR LF line ends), from its counts line on.
// `newNumbers` (variable -> number in the file) renumbers the Parametric
// columns' variables.
std::string WriteTable(TTableWindow& window, bool modelForm, const std::vector<int16_t>* newNumbers = nullptr);
// A value as the model form writes it: "." whatever the decimal separator,
// enough digits that TextToNumber reads back exactly the same value, right
// aligned in at least 20 characters.
std::string ExactValueField(Extended x);
// The next line of `text` from `pos` (CR LF, CR or LF ends it), `pos` moved
// past its end; false at the end of the text.
bool NextTextLine(const std::string& text, size_t& pos, std::string& line);

// The offset in `text` just after its first `lines` lines (CR LF, CR or LF ends one).
size_t OffsetAfterLines(const std::string& text, size_t lines);

}  // namespace ombrel

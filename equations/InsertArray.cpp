/*
 * Turns a grid of typed cells into assignment lines in the Equations text, and fills such a grid
 * from the current unit's variables or from tab-separated text. TArrayCells sits in the middle:
 * LoadArrayValues and PasteCellsText write into it, ArrayBlockText reads it, and WriteArrayBlock
 * puts the resulting block into the editor. A block is found again only by its exact opening and
 * closing lines, so these mark what a later write replaces. Cells are addressed column first, then
 * row, both from 1.
 */
#include "equations/InsertArray.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"

namespace ombrel {

std::string LastArrayName;
int32_t InsertArrayLeft = 0, InsertArrayTop = 0, InsertArrayWidth = 0, InsertArrayHeight = 0;

namespace {

constexpr int32_t kMsgEnterArrayName = 422;
constexpr int32_t kMsgValidArrayName = 423;

// Cell returns a reference, so a place outside the grid needs a string that outlives the call.
const std::string kEmpty;

// "{Array " name "}" and its closing line.
std::string OpeningLine(const std::string& name) { return "{Array " + name + "}"; }
// Blocks are both written and searched for with these two texts. Changing the wording leaves
// blocks already in a model unfound.
std::string ClosingLine(const std::string& name) { return "{Array " + name + " end}"; }

}  // namespace

void TArrayCells::Resize(int32_t rows, int32_t columns) {
  rows = std::clamp(rows, 1, kMaxArrayGridSize);
  columns = std::clamp(columns, 1, kMaxArrayGridSize);
  // A cell's index depends on the column count, so the cells are copied one by one: row 2, column
  // 1 is at index 1 with one column but at 3 with three.
  std::vector<std::string> cells(static_cast<size_t>(rows * columns));
  for (int32_t r = 1; r <= std::min(rows, rows_); ++r)
    for (int32_t c = 1; c <= std::min(columns, columns_); ++c)
      cells[static_cast<size_t>((r - 1) * columns + c - 1)] = Cell(c, r);
  // The old counts must stand until the copy is done, because Cell uses them to find its place.
  rows_ = rows;
  columns_ = columns;
  cells_ = std::move(cells);
}

const std::string& TArrayCells::Cell(int32_t column, int32_t row) const {
  if (column < 1 || row < 1 || column > columns_ || row > rows_) return kEmpty;
  return cells_[static_cast<size_t>((row - 1) * columns_ + column - 1)];
}

// A place outside the grid is ignored without notice. LoadArrayValues relies on this for elements
// past the size limit.
void TArrayCells::SetCell(int32_t column, int32_t row, const std::string& text) {
  if (column < 1 || row < 1 || column > columns_ || row > rows_) return;
  cells_[static_cast<size_t>((row - 1) * columns_ + column - 1)] = text;
}

std::vector<std::string> ArrayNamesOfUnit() {
  std::set<std::string> seen;
  std::vector<std::string> names;
  if (!CurrentProgramUnit) return names;
  for (const TVariableRec& v : CurrentProgramUnit->Variables) {
    if (v.Name.empty() || v.Name[0] == '@') continue;
    const size_t bracket = v.Name.find('[');
    if (bracket == std::string::npos || bracket == 0) continue;
    const std::string name = v.Name.substr(0, bracket);
    // The upper-case name is the key, so "x[1]" and "X[2]" give one entry, spelt as in the
    // variable met first.
    if (seen.insert(UpperCase(name)).second) names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return UpperCase(a) < UpperCase(b);
  });
  return names;
}

bool LoadArrayValues(const std::string& name, TArrayCells& cells) {
  if (!CurrentProgramUnit || name.empty()) return false;
  // The bracket belongs to the prefix, so that loading "A" does not pick up "AB[1]".
  const std::string prefix = UpperCase(name) + "[";
  struct TElement {
    int32_t row, column;
    std::string text;
  };
  // Elements are collected before the grid is touched, so that a name without elements leaves the
  // cells alone.
  std::vector<TElement> found;
  int32_t rows = 0, columns = 0;
  for (const TVariableRec& v : CurrentProgramUnit->Variables) {
    if (v.Name.empty() || v.Name[0] == '@') continue;
    const std::string upper = UpperCase(v.Name);
    if (upper.compare(0, prefix.size(), prefix) != 0) continue;
    const size_t close = upper.find(']', prefix.size());
    const std::string indices = upper.substr(prefix.size(), close == std::string::npos ? std::string::npos : close - prefix.size());
    const size_t comma = indices.find(',');
    // "X[3,2]" goes to row 3, column 2, and "X[3]" to row 3, column 1. An index that is not a
    // number reads as 0 and is dropped below.
    const int32_t row = std::atoi(indices.substr(0, comma).c_str());
    const int32_t column = comma == std::string::npos ? 1 : std::atoi(indices.substr(comma + 1).c_str());
    if (row < 1 || column < 1) continue;
    rows = std::max(rows, std::min(row, kMaxArrayGridSize));
    columns = std::max(columns, std::min(column, kMaxArrayGridSize));
    found.push_back({row, column, v.Status == -1 ? FormatValue(v.DisplayFormat, v.Value) : std::string()});
  }
  if (found.empty()) return false;
  cells.Resize(rows, columns);
  // Resize keeps old cells that fit, so they are blanked first. Otherwise an index the array lacks
  // would show text from the previous grid.
  for (int32_t r = 1; r <= rows; ++r)
    for (int32_t c = 1; c <= columns; ++c) cells.SetCell(c, r, std::string());
  for (const TElement& e : found) cells.SetCell(e.column, e.row, e.text);
  return true;
}

std::string ArrayBlockText(const std::string& name, const TArrayCells& cells, int32_t clientWidth) {
  std::string body, line;
  const int32_t charWidth = std::max(DisplayCharWidth, 1) + 2;
  const std::string separator = std::string(1, EquationSeparator) + "  ";
  for (int32_t r = 1; r <= cells.Rows(); ++r) {
    for (int32_t c = 1; c <= cells.Columns(); ++c) {
      const std::string value = Trim(cells.Cell(c, r));
      if (value.empty()) continue;
      // The length is tested before the next assignment is added, so a line can pass the width by
      // its last one. With a DisplayCharWidth of 8 and a client width of 300, a line of 30
      // characters is continued and one of 31 is ended.
      if (!line.empty() && static_cast<int32_t>(line.size()) * charWidth > clientWidth) {
        body += line + "\r\n";
        line.clear();
      }
      // A grid of one column writes a single index, as in "X[3]=5"; a wider one writes "X[3,1]=5".
      const std::string index = cells.Columns() == 1 ? std::to_string(r) : std::to_string(r) + "," + std::to_string(c);
      if (!line.empty()) line += separator;
      line += name + "[" + index + "]=" + value;
    }
  }
  if (!line.empty()) body += line + "\r\n";
  if (body.empty()) return std::string();
  return OpeningLine(name) + "\r\n" + body + ClosingLine(name) + "\r\n";
}

int32_t WriteArrayBlock(const std::string& typed, const TArrayCells& cells, int32_t clientWidth) {
  const std::string name = Trim(typed);
  LastArrayName = name;
  if (name.empty() || name[0] == '-') {
    ShowAlert(GetMessageText(kMsgEnterArrayName), akInfoOK, false);
    return kMsgEnterArrayName;
  }
  // The check reports through ErrorNumber. It is cleared before, so that an older error is not
  // blamed on this name, and after, so that none is left behind.
  ClearError();
  CheckVariableName(name);
  const bool bad = ErrorNumber != 0 || name.find('[') != std::string::npos;
  ClearError();
  if (bad) {
    ShowAlert(GetMessageText(kMsgValidArrayName), akInfoOK, false);
    return kMsgValidArrayName;
  }
  TEquationsEditor& editor = EquationsEditor();
  const std::string block = ArrayBlockText(name, cells, clientWidth);
  const int32_t lines = editor.LineCount();
  int32_t open = -1, close = -1;
  for (int32_t i = 0; i < lines && open < 0; ++i)
    if (editor.LineText(i) == OpeningLine(name)) open = i;
  // The closing line is looked for only below the opening one, and the first match ends the
  // search.
  for (int32_t i = open + 1; open >= 0 && i < lines && close < 0; ++i)
    if (editor.LineText(i) == ClosingLine(name)) close = i;
  if (open >= 0) {
    // Without its closing line only the opening line goes, never the rest of
    // the model.
    const int32_t last = close >= 0 ? close : open;
    const int32_t from = editor.LineStart(open);
    // The selection runs to the start of the next line, so the old line break goes too and the
    // block's own replaces it. An empty block thus deletes the old one.
    const int32_t to = last + 1 < lines ? editor.LineStart(last + 1) : editor.TextLength();
    editor.SetSelection(from, to - from);
    std::string text = block;
    if (last + 1 >= lines && text.size() >= 2) text.resize(text.size() - 2);  // no line end after the last line
    editor.SetSelText(text);
  } else if (!block.empty()) {
    std::string text = editor.Text();
    // The opening line has to start a line of its own, or the search by whole lines would not find
    // it next time.
    const bool needsBreak = !text.empty() && (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0);
    editor.SetSelection(editor.TextLength(), 0);
    editor.SetSelText((needsBreak ? "\r\n" : "") + block);
  }
  return 0;
}

int32_t WriteArrayBlock(const std::string& name, const TArrayCells& cells) {
  return WriteArrayBlock(name, cells, EquationsEditor().ClientWidth());
}

std::string CopyCellsText(const TArrayCells& cells, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  std::string out;
  for (int32_t r = top; r <= bottom; ++r) {
    for (int32_t c = left; c <= right; ++c) {
      out += cells.Cell(c, r);
      if (c < right) out += '\t';
    }
    if (r < bottom) out += "\r\n";
  }
  return out;
}

bool PasteCellsText(const std::string& text, TArrayCells& cells, int32_t column, int32_t row) {
  column = std::max(column, 1);
  row = std::max(row, 1);
  int32_t c = column, r = row;
  size_t i = 0;
  // The limit includes text.size() so that the end of the text is reached as a piece of its own;
  // the test below skips it when it is empty. Text ending in a line break therefore leaves the
  // next row alone.
  while (i <= text.size() && r <= cells.Rows()) {
    size_t end = i;
    while (end < text.size() && text[end] != '\t' && text[end] != '\n') ++end;
    std::string field = text.substr(i, end - i);
    field.erase(std::remove(field.begin(), field.end(), '\r'), field.end());
    const char stop = end < text.size() ? text[end] : '\0';
    if (!(stop == '\0' && field.empty() && i == text.size())) {
      // Fields past the last column are dropped without being checked as numbers.
      if (c <= cells.Columns()) {
        Extended value = 0;
        if (!TryTextToExtended(Trim(field), value)) {
          Platform().Beep();
          return false;
        }
        cells.SetCell(c, r, Trim(field));
      }
    }
    if (stop == '\t') {
      ++c;
    } else if (stop == '\n') {
      // Each new line goes back to the column where the paste began, not to column 1.
      c = column;
      ++r;
    } else {
      break;
    }
    i = end + 1;
  }
  return true;
}

int32_t ArrayCountFromText(const std::string& text, int32_t current) {
  const std::string t = Trim(text);
  if (t.empty()) return current;
  // Text without a leading number reads as 0 and becomes 1; "500" becomes 200.
  return std::clamp(std::atoi(t.c_str()), 1, kMaxArrayGridSize);
}

TClientBounds ArrayDialogBounds(const TArrayGridMetrics& m, int32_t clientWidth, int32_t clientHeight) {
  // One pixel of grid line follows every cell; the grid's border takes two.
  const int32_t fullWidth = m.Columns * (m.ColumnWidth + 1) + 2;
  const int32_t fullHeight = m.Rows * (m.RowHeight + 1) + m.Panels + 2;
  // Each bar takes room from the other direction. With the default metrics the full height is 11 *
  // 21 + 146 + 2 = 379, so a client height of 300 adds 16 to both width bounds.
  const int32_t vertBar = clientHeight < fullHeight ? m.ScrollBar : 0;
  const int32_t horzBar = clientWidth < fullWidth ? m.ScrollBar : 0;
  TClientBounds b;
  // Room for two columns, their grid lines and the border: 2 * 96 + 4 = 196 by default.
  b.MinWidth = 2 * m.ColumnWidth + 4 + vertBar;
  // A grid of a single column is narrower than the minimum, so the maximum is raised to keep the
  // two bounds in order.
  b.MaxWidth = std::max(fullWidth + vertBar, b.MinWidth);
  b.MinHeight = m.Panels + 2 * m.RowHeight + 4 + horzBar;
  b.MaxHeight = std::max(fullHeight + horzBar, b.MinHeight);
  return b;
}

}  // namespace ombrel

// The Insert Array dialog without its widgets: the array names of the current
// unit, a grid of cells loaded from an array's set values, the block of
// assignments written between "{Array name}" and "{Array name end}" into the
// Equations text, and the grid's copy and paste as tab-separated text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

constexpr int32_t kMaxArrayGridSize = 200;

// Kept between openings.
extern std::string LastArrayName;
extern int32_t InsertArrayLeft, InsertArrayTop, InsertArrayWidth, InsertArrayHeight;

// Data cells (column, row from 1), as typed.
class TArrayCells {
 public:
  TArrayCells(int32_t rows = 10, int32_t columns = 1) { Resize(rows, columns); }
  int32_t Rows() const { return rows_; }
  int32_t Columns() const { return columns_; }
  // Keeps the cells that still fit; the counts are clamped to 1..200.
  void Resize(int32_t rows, int32_t columns);
  const std::string& Cell(int32_t column, int32_t row) const;
  void SetCell(int32_t column, int32_t row, const std::string& text);

 private:
  int32_t rows_ = 0, columns_ = 0;
  std::vector<std::string> cells_;
};

// The names before "[" of the current unit's array variables, each once, sorted.
std::vector<std::string> ArrayNamesOfUnit();

// The grid of array `name` from the current unit: sized to its largest
// indices, each element whose value is set shown in its display format. False
// when no element was found (the cells stay as they are).
bool LoadArrayValues(const std::string& name, TArrayCells& cells);

// The block for the cells: "" when every cell is empty.
// A line ends before the next cell once its length times (DisplayCharWidth + 2)
// passes the editor's client width.
std::string ArrayBlockText(const std::string& name, const TArrayCells& cells, int32_t clientWidth);

// OK: the name checked (422 for the first item's "-> Enter Array Name" or an
// empty name, 423 for a name that is not a variable name), the block written
// in place of the old one or at the end. Returns the message number shown, 0
// when written.
int32_t WriteArrayBlock(const std::string& name, const TArrayCells& cells, int32_t clientWidth);
// The same, wrapped to the Equations editor's own client width.
int32_t WriteArrayBlock(const std::string& name, const TArrayCells& cells);

// Tab-separated rows joined by CR LF, of the cells in the rectangle.
std::string CopyCellsText(const TArrayCells& cells, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Fields into the cells from (column, row) on; false at the first field
// that is no number (the cells before it stay filled).
bool PasteCellsText(const std::string& text, TArrayCells& cells, int32_t column, int32_t row);

// The row count a Rows edit's text asks for: a number clamped to 1..200, or
// `current` for an empty text.
int32_t ArrayCountFromText(const std::string& text, int32_t current);

// The dialog's client size limits. Columns and rows count the caption column
// and row; a scroll bar's size is added to a bound when the grid cannot show
// everything in the other direction.
struct TArrayGridMetrics {
  int32_t Columns = 2, Rows = 11;
  int32_t ColumnWidth = 96, RowHeight = 20;
  int32_t Panels = 146;  // the heights of the panels above and below the grid
  int32_t ScrollBar = 16;
};
struct TClientBounds {
  int32_t MinWidth = 0, MaxWidth = 0, MinHeight = 0, MaxHeight = 0;
};
TClientBounds ArrayDialogBounds(const TArrayGridMetrics& m, int32_t clientWidth, int32_t clientHeight);

}  // namespace ombrel

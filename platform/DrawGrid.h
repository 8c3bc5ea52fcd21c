// The model of a drawn grid: the cell counts, one fixed header row and label
// column, column widths with their running sums, rows of one height (the
// header row excepted), the scroll position, the selection and the current
// cell, and whether typing edits the current cell. The windows that show a
// grid (tables, and any list drawn as cells) paint it through their own
// cell-drawing routine; this class decides where each cell lies.
#pragma once

#include <cstdint>
#include <vector>

namespace ombrel {

// A cell range; Left..Right columns and Top..Bottom rows, both ends included.
struct TGridRect {
  int32_t Left = 1, Top = 1, Right = 1, Bottom = 1;
  friend bool operator==(const TGridRect&, const TGridRect&) = default;
};

struct TGridCell {
  int32_t Column = -1, Row = -1;
  friend bool operator==(const TGridCell&, const TGridCell&) = default;
};

class TDrawGrid {
 public:
  static constexpr int32_t kLineWidth = 1;

  // Counts include the fixed row and column.
  void SetColumnCount(int32_t count);
  void SetRowCount(int32_t count);
  int32_t ColumnCount() const { return static_cast<int32_t>(widths_.size()); }
  int32_t RowCount() const { return rowCount_; }

  int32_t DefaultColumnWidth = 90;
  int32_t DefaultRowHeight = 20;
  int32_t HeaderHeight = 20;  // the fixed row's height
  void SetColumnWidth(int32_t column, int32_t width);
  int32_t ColumnWidth(int32_t column) const;
  int32_t RowHeight(int32_t row) const { return row == 0 ? HeaderHeight : DefaultRowHeight; }

  // The first scrollable column and row shown next to the fixed ones.
  int32_t LeftCol() const { return leftCol_; }
  int32_t TopRow() const { return topRow_; }
  void SetLeftCol(int32_t column);
  void SetTopRow(int32_t row);

  // The client area in pixels.
  int32_t ClientWidth = 400;
  int32_t ClientHeight = 300;

  // Pixel extent of columns 0..c-1 laid side by side (grid lines counted).
  int32_t ColumnStart(int32_t column) const;
  // Where a cell lies on the client area; its right and bottom exclude the line.
  struct TCellRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  TCellRect CellRect(int32_t column, int32_t row) const;
  // The cell under a client point; -1 parts outside the cells.
  TGridCell MouseCell(int32_t x, int32_t y) const;

  // The scrollable cells at least partly visible.
  struct TVisibleRange {
    int32_t FirstColumn = 1, LastColumn = 0, FirstRow = 1, LastRow = 0;
  };
  TVisibleRange Visible() const;
  // Calls f(column, row, rect) for the corner, the visible headers and labels
  // and the visible cells: what a paint of the whole client area draws.
  template <class F>
  void ForEachVisibleCell(F&& f) const {
    const TVisibleRange v = Visible();
    f(0, 0, CellRect(0, 0));
    for (int32_t c = v.FirstColumn; c <= v.LastColumn; ++c) f(c, 0, CellRect(c, 0));
    for (int32_t r = v.FirstRow; r <= v.LastRow; ++r) {
      f(0, r, CellRect(0, r));
      for (int32_t c = v.FirstColumn; c <= v.LastColumn; ++c) f(c, r, CellRect(c, r));
    }
  }
  // Rows that fit completely below the header row.
  int32_t FullyVisibleRows() const;
  int32_t FullyVisibleColumns() const;
  // The last top row and left column the scroll bars reach.
  int32_t MaxTopRow() const;
  int32_t MaxLeftCol() const;
  // Scrolls so that the cell is shown.
  void ShowCell(int32_t column, int32_t row);

  // Selection and current cell: the anchor is the corner that range moves keep.
  TGridRect Selection;
  TGridCell Current{1, 1};
  // Range selection extends from the anchor (Shift).
  void SelectCell(int32_t column, int32_t row, bool extend);
  void SetSelection(const TGridRect& r);
  bool InSelection(int32_t column, int32_t row) const;
  bool SingleCell() const { return Selection.Left == Selection.Right && Selection.Top == Selection.Bottom; }

  // Typing goes into the current cell's editor.
  bool Editing = true;

 private:
  std::vector<int32_t> widths_{90};
  std::vector<int32_t> starts_{0, 91};  // running sums of width + line
  int32_t rowCount_ = 1;
  int32_t leftCol_ = 1;
  int32_t topRow_ = 1;
  TGridCell anchor_{1, 1};
  void Restart();
};

}  // namespace ombrel

/*
 * Turns cell numbers into pixels and back for a scrolling grid with a fixed first row and column.
 * Horizontal work rests on starts_, the running sums that Restart must rebuild after any change to
 * widths_; vertical work is plain arithmetic, as the scrollable rows share one height. Scrolling
 * moves leftCol_ and topRow_, and painting, hit-testing and ShowCell all measure from these two.
 * The selection is kept apart from scrolling, so selecting a cell does not bring it into view.
 */
#include "platform/DrawGrid.h"

#include <algorithm>

namespace ombrel {

void TDrawGrid::Restart() {
  // One entry more than there are columns: widths 90 and 90 give 0, 91, 182, the last being the
  // total.
  starts_.assign(widths_.size() + 1, 0);
  for (size_t c = 0; c < widths_.size(); ++c) starts_[c + 1] = starts_[c] + widths_[c] + kLineWidth;
}

void TDrawGrid::SetColumnCount(int32_t count) {
  count = std::max(count, 1);
  widths_.resize(static_cast<size_t>(count), DefaultColumnWidth);
  Restart();
  leftCol_ = std::clamp(leftCol_, 1, std::max(1, count - 1));
}

void TDrawGrid::SetRowCount(int32_t count) {
  rowCount_ = std::max(count, 1);
  topRow_ = std::clamp(topRow_, 1, std::max(1, rowCount_ - 1));
}

void TDrawGrid::SetColumnWidth(int32_t column, int32_t width) {
  if (column < 0 || column >= ColumnCount()) return;
  widths_[static_cast<size_t>(column)] = std::max(width, 0);
  Restart();
}

int32_t TDrawGrid::ColumnWidth(int32_t column) const {
  return column >= 0 && column < ColumnCount() ? widths_[static_cast<size_t>(column)] : DefaultColumnWidth;
}

void TDrawGrid::SetLeftCol(int32_t column) { leftCol_ = std::clamp(column, 1, std::max(1, MaxLeftCol())); }

void TDrawGrid::SetTopRow(int32_t row) { topRow_ = std::clamp(row, 1, std::max(1, MaxTopRow())); }

int32_t TDrawGrid::ColumnStart(int32_t column) const {
  return starts_[static_cast<size_t>(std::clamp(column, 0, ColumnCount()))];
}

TDrawGrid::TCellRect TDrawGrid::CellRect(int32_t column, int32_t row) const {
  TCellRect r;
  const int32_t fixedWidth = ColumnStart(1);
  // Scrolled columns shift left by the start of leftCol_: with 90-pixel columns and leftCol_ 3,
  // column 4 lies at 91 + 364 - 273 = 182.
  r.Left = column == 0 ? 0 : fixedWidth + ColumnStart(column) - ColumnStart(leftCol_);
  r.Right = r.Left + ColumnWidth(column);
  const int32_t headerBottom = HeaderHeight + kLineWidth;
  r.Top = row == 0 ? 0 : headerBottom + (row - topRow_) * (DefaultRowHeight + kLineWidth);
  r.Bottom = r.Top + RowHeight(row);
  return r;
}

TGridCell TDrawGrid::MouseCell(int32_t x, int32_t y) const {
  TGridCell cell;
  if (x < 0 || y < 0) return cell;
  const int32_t fixedWidth = ColumnStart(1);
  if (x < fixedWidth) {
    cell.Column = 0;
  } else {
    // Column starts are sorted: a binary search finds the column at x.
    const int32_t at = x - fixedWidth + ColumnStart(leftCol_);
    // The first start beyond the point is one past the wanted column: at 91 falls in column 1. A
    // point past the total gives ColumnCount() and so -1.
    auto it = std::upper_bound(starts_.begin(), starts_.end(), at);
    const int32_t c = static_cast<int32_t>(it - starts_.begin()) - 1;
    cell.Column = c < ColumnCount() ? c : -1;
  }
  const int32_t headerBottom = HeaderHeight + kLineWidth;
  if (y < headerBottom) {
    cell.Row = 0;
  } else {
    const int32_t r = topRow_ + (y - headerBottom) / (DefaultRowHeight + kLineWidth);
    cell.Row = r < rowCount_ ? r : -1;
  }
  if (cell.Column < 0 || cell.Row < 0) cell = {-1, -1};
  return cell;
}

TDrawGrid::TVisibleRange TDrawGrid::Visible() const {
  TVisibleRange v;
  v.FirstColumn = leftCol_;
  const int32_t fixedWidth = ColumnStart(1);
  const int32_t last = ColumnStart(leftCol_) + std::max(0, ClientWidth - fixedWidth);
  auto it = std::lower_bound(starts_.begin(), starts_.end(), last);
  // A column starting exactly at the right edge is not visible. With no room the range ends at
  // leftCol_ - 1, which is empty.
  v.LastColumn = std::clamp(static_cast<int32_t>(it - starts_.begin()) - 1, leftCol_ - 1, ColumnCount() - 1);
  v.FirstRow = topRow_;
  const int32_t step = DefaultRowHeight + kLineWidth;
  const int32_t rowsArea = std::max(0, ClientHeight - HeaderHeight - kLineWidth);
  // Rounds up to count a partly shown row: 279 pixels at a step of 21 give 14 rows, where
  // FullyVisibleRows gives 13.
  v.LastRow = std::min(rowCount_ - 1, topRow_ + (rowsArea + step - 1) / step - 1);
  return v;
}

int32_t TDrawGrid::FullyVisibleRows() const {
  const int32_t rowsArea = std::max(0, ClientHeight - HeaderHeight - kLineWidth);
  return std::max(1, rowsArea / (DefaultRowHeight + kLineWidth));
}

int32_t TDrawGrid::FullyVisibleColumns() const {
  const int32_t room = ClientWidth - ColumnStart(1);
  int32_t n = 0;
  for (int32_t c = leftCol_; c < ColumnCount(); ++c) {
    if (ColumnStart(c + 1) - ColumnStart(leftCol_) > room) break;
    ++n;
  }
  return std::max(1, n);
}

int32_t TDrawGrid::MaxTopRow() const { return std::max(1, rowCount_ - FullyVisibleRows()); }

int32_t TDrawGrid::MaxLeftCol() const {
  const int32_t room = ClientWidth - ColumnStart(1);
  // With room for 309 pixels and six columns of 90, this walks from 5 back to 3, as three columns
  // take 273 pixels.
  int32_t c = ColumnCount() - 1;
  // The leftmost column from which the last column still shows whole.
  while (c > 1 && ColumnStart(ColumnCount()) - ColumnStart(c - 1) <= room) --c;
  return std::max(1, c);
}

void TDrawGrid::ShowCell(int32_t column, int32_t row) {
  if (row >= 1) {
    if (row < topRow_) {
      SetTopRow(row);
    } else if (row >= topRow_ + FullyVisibleRows()) {
      SetTopRow(row - FullyVisibleRows() + 1);
    }
  }
  if (column >= 1) {
    if (column < leftCol_) {
      SetLeftCol(column);
    } else {
      // Stops at the column itself, so one wider than the room shows from its left edge.
      while (leftCol_ < column && ColumnStart(column + 1) - ColumnStart(leftCol_) > ClientWidth - ColumnStart(1))
        ++leftCol_;
    }
  }
}

void TDrawGrid::SelectCell(int32_t column, int32_t row, bool extend) {
  column = std::clamp(column, 1, std::max(1, ColumnCount() - 1));
  row = std::clamp(row, 1, std::max(1, rowCount_ - 1));
  // Without extend the anchor moves along; with it, anchor 3,3 and a move to 2,5 select columns
  // 2..3 and rows 3..5.
  if (!extend) anchor_ = {column, row};
  Current = {column, row};
  Selection = {std::min(anchor_.Column, column), std::min(anchor_.Row, row), std::max(anchor_.Column, column),
               std::max(anchor_.Row, row)};
}

void TDrawGrid::SetSelection(const TGridRect& r) {
  Selection = r;
  anchor_ = {r.Left, r.Top};
  Current = {r.Left, r.Top};
}

bool TDrawGrid::InSelection(int32_t column, int32_t row) const {
  return column >= Selection.Left && column <= Selection.Right && row >= Selection.Top && row <= Selection.Bottom;
}

}  // namespace ombrel

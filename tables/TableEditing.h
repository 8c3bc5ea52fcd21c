// The structural editing of a table window: rows and columns inserted and
// deleted, whole tables deleted, row borders and colours, the sort, and the
// states of the grid's three context menus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

class TTableGrid;
class TTableWindow;

// The row information follows the grid's row count, keeping entries by row number.
void ManageRowInfo(TTableWindow& window);
// Inserts `count` empty rows after row `after`; false (nothing changed) when
// memory runs out.
bool InsertRows(TTableGrid& grid, int32_t after, int32_t count);
// Inserts (count > 0) or deletes (count < 0, at most the runs after `after`)
// runs after run `after` of the window's current table; the new cell arrays
// replace the old ones only once all are made. False when nothing changed.
bool InsertDeleteRuns(TTableWindow& window, int32_t after, int32_t count);
// The menu commands "Insert N rows above/below" over the selected rows.
bool InsertRowsAbove(TTableGrid& grid);
bool InsertRowsBelow(TTableGrid& grid);
void DeleteColumn(TTableGrid& grid, int32_t column);
// Deletes the selected rows, the selected columns or, after asking, the table.
void Clear(TTableGrid& grid);
// Delete Row(s): Clear, or over all rows (after message 416) the current table.
void DeleteRows(TTableGrid& grid);
// Delete column: the clicked column over all rows unless whole columns are selected.
void DeleteClickedColumn(TTableGrid& grid);
// A new last tab with the current table's runs, columns, values and flags,
// named as it + " (copy)"; false when it could not be made.
bool DuplicateTable(TTableGrid& grid);
// Deletes the current table of a window with tabs; the window goes with its last table.
void DeleteCurrentTable(TTableGrid& grid);
void SetBorder(TTableGrid& grid);
// Rows of the selection get background `colour` (-1 none, 0..7).
void SetRowColour(TTableGrid& grid, int32_t colour);
// Inserts (count > 0) or deletes columns after column `position` of the
// Lookup table: 1 done, 0 refused (message 417 above 1000 columns).
int32_t InsertDeleteLookupColumns(TTableGrid& grid, int32_t position, int32_t count);
// Insert Column to the Left or Right of the selection.
void InsertColumn(TTableGrid& grid, bool right);

// The Sort dialog's fields.
struct TSortFields {
  bool Descending = false;
  bool AllColumns = true;
  int32_t From = 1;
  int32_t To = 1;
};
// "Sort " + header (together at most 35 characters) + " in " + table name.
std::string SortCaption(TTableGrid& grid);
TSortFields DefaultSortFields(TTableGrid& grid);
void SortTable(TTableGrid& grid, const TSortFields& fields);
// The heapsort of 1-based keys a[1..n], the permutation p moving with them.
void HeapSortTable(int32_t n, std::vector<Extended>& a, std::vector<int32_t>& p);

// What a right click on the grid offers.
enum class TGridMenu { None, Cells, Rows, Columns };
struct TGridMenuState {
  TGridMenu Menu = TGridMenu::None;
  bool CutEnabled = false, CopyEnabled = false, PasteEnabled = false, AlterValuesEnabled = false;
  std::string BorderCaption;  // "Add Border" or "Remove Border"
  std::string InsertAboveCaption, InsertBelowCaption;
  bool RowItemsEnabled = true;
};
// GridContextPopup: selects the clicked part as the menu needs and tells which menu opens.
TGridMenuState GridContextPopup(TTableGrid& grid, int32_t x, int32_t y);

}  // namespace ombrel

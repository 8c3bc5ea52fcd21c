/*
 * Changes the shape, order and look of the open table: runs and columns are inserted or deleted,
 * tables duplicated, cells sorted, rows coloured and bordered, and the context menus prepared.
 * TableRows and TableCols, indexed by table kind, must agree with the column records and with the
 * window's GridRows and GridColumns, so a change of runs goes through RebuildColumns, then the new
 * count, then RunsChanged. The delete commands lead to Clear or DeleteCurrentTable; the latter can
 * close the window, so a caller must ask the grid for its window again. Runs count from 1: run r
 * is at index r - 1 in a column but at index r in the row information.
 */
#include "tables/TableEditing.h"

#include <algorithm>
#include <new>

#include "core/ErrorState.h"
#include "core/Handles.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "platform/PlatformServices.h"
#include "tables/TableGrid.h"
#include "tables/TableUndo.h"

namespace ombrel {

namespace {

constexpr int32_t kMsgDeleteParametric = 392;
constexpr int32_t kMsgDeleteLookup = 393;
constexpr int32_t kMsgDeleteTable = 416;
constexpr int32_t kMaxLookupColumns = 1000;
constexpr size_t kSortCaptionCapacity = 35;

bool Editable(int32_t kind) { return kind == tkParametric || kind == tkLookup; }

size_t Kind(const TTableWindow& w) { return static_cast<size_t>(w.Kind); }

// After a change of the run count: the grid's rows, the sums and the row
// information; the grid, when the window has one, redrawn.
void RunsChanged(TTableGrid* grid, TTableWindow& w) {
  // TableRows must already hold the new count. The extra row is the heading: 10 runs with 2 sum
  // rows make 13. ManageRowInfo sizes its list from this value, so it has to come later.
  w.GridRows = TableRows[Kind(w)] + w.SumRows + 1;
  for (const auto& c : w.Columns()) w.FillSumAvg(c->Number);
  ManageRowInfo(w);
  ModelSaved = false;
  w.MultipleTableRefresh();
  if (grid) {
    grid->Sync();
    grid->Repaint();
  }
}

// Every column rebuilt by `make` from its old cells, or none when memory runs out.
template <class Make>
bool RebuildColumns(TTableWindow& w, int32_t cells, Make make) {
  std::vector<std::vector<Extended>> values;
  std::vector<std::vector<uint8_t>> flags;
  try {
    if (TakeSimulatedAllocationFailure()) throw std::bad_alloc();
    values.reserve(w.Columns().size());
    flags.reserve(w.Columns().size());
    for (const auto& c : w.Columns()) {
      // Cells start unset with flag 0, so `make` writes only the cells that differ from that.
      values.emplace_back(static_cast<size_t>(cells), UnsetValue);
      flags.emplace_back(static_cast<size_t>(cells), 0);
      make(*c, values.back(), flags.back());
    }
  } catch (const std::bad_alloc&) {
    ReportOutOfMemory();
    return false;
  }
  // Reached only when all the new vectors exist. Swapping allocates nothing, so the columns cannot
  // end up with different lengths.
  for (size_t i = 0; i < w.Columns().size(); ++i) {
    w.Columns()[i]->Values.swap(values[i]);
    w.Columns()[i]->InputFlags.swap(flags[i]);
  }
  return true;
}

void CollapseSelection(TTableGrid& grid) {
  const TGridRect s = grid.Grid.Selection;
  grid.SetSelection({s.Left, s.Top, s.Left, s.Top});
}

bool AllRowsSelected(const TTableGrid& grid, const TTableWindow& w) {
  // Top may be 0 or 1, and Bottom may reach into the sum rows below the last run.
  return grid.Grid.Selection.Top <= 1 && grid.Grid.Selection.Bottom >= TableRows[Kind(w)];
}

}  // namespace

// Entries that still fit keep their border and colour. The list has at least one entry, because
// index 0 belongs to the heading row.
void ManageRowInfo(TTableWindow& window) {
  window.RowInfo().resize(static_cast<size_t>(std::max(window.GridRows, 1)));
}

bool InsertRows(TTableGrid& grid, int32_t after, int32_t count) {
  TTableWindow* w = grid.Window();
  if (!w || count < 1) return false;
  const int32_t runs = TableRows[Kind(*w)];
  // 0 inserts before the first run, the run count after the last.
  after = std::clamp(after, 0, runs);
  w->DisposeUncertainty();
  MakeUndo(*w);
  const uint8_t newFlag = w->Kind == tkParametric ? 0 : 1;
  const bool done = RebuildColumns(*w, runs + count + 2, [&](const TColumnRec& c, auto& values, auto& flags) {
    for (int32_t r = 1; r <= runs; ++r) {
      // Runs after the gap move down by count. With after = 2 and count = 3, run 3 goes to index
      // 5, which is run 6, and runs 3 to 5 are the new ones.
      const size_t to = static_cast<size_t>(r <= after ? r - 1 : r - 1 + count);
      values[to] = c.Cell(r);
      flags[to] = c.Flag(r);
    }
    for (int32_t r = after + 1; r <= after + count; ++r) flags[static_cast<size_t>(r - 1)] = newFlag;
  });
  if (!done) return false;
  TableRows[Kind(*w)] = runs + count;
  RunsChanged(&grid, *w);
  return true;
}

// A positive count inserts runs behind `after`, a negative one deletes the runs that follow it.
// Unlike InsertRows it makes no undo copy, and it works for a kind without a grid. It returns
// false and changes nothing if no run would be left.
bool InsertDeleteRuns(TTableWindow& w, int32_t after, int32_t count) {
  const int32_t runs = TableRows[Kind(w)];
  after = std::clamp(after, 0, runs);
  // Only the runs behind `after` can go: with 10 runs, after = 8 and count = -5, count becomes -2.
  if (count < 0) count = std::max(count, after - runs);
  const int32_t newRuns = runs + count;
  if (count == 0 || newRuns < 1) return false;
  w.DisposeUncertainty();
  const uint8_t newFlag = w.Kind == tkParametric ? 0 : 1;
  const bool done = RebuildColumns(w, newRuns + 2, [&](const TColumnRec& c, auto& values, auto& flags) {
    for (int32_t r = 1; r <= newRuns; ++r) {
      const size_t to = static_cast<size_t>(r - 1);
      // Never true for a deletion, where after + count lies below after.
      if (r > after && r <= after + count) {
        flags[to] = newFlag;
        continue;
      }
      // Each new run looks up its old one. Inserting 2 after run 3 fills new run 6 from old run 4;
      // deleting 2 there fills new run 4 from old run 6.
      const int32_t from = r <= after ? r : r - count;
      values[to] = c.Cell(from);
      flags[to] = c.Flag(from);
    }
  });
  if (!done) return false;
  TableRows[Kind(w)] = newRuns;
  if (w.Kind == tkParametric) RunRangeLast = newRuns;
  RunsChanged(TableGridOf(w.Kind), w);
  return true;
}

bool InsertRowsAbove(TTableGrid& grid) {
  TTableWindow* w = grid.Window();
  if (!w || !Editable(w->Kind)) return false;
  const int32_t top = grid.Grid.Selection.Top;
  const int32_t n = grid.Grid.Selection.Bottom - top + 1;
  const int32_t oldRuns = TableRows[Kind(*w)];
  if (!InsertRows(grid, top - 1, n)) return false;
  std::vector<TRowInfoRec>& info = w->RowInfo();
  // InsertRows has moved the cells, and the row information follows here. Going from the bottom up
  // reads each entry before it is overwritten: with top = 3, n = 2 and 5 old runs, 5 goes to 7, 4
  // to 6 and 3 to 5. Entries 3 and 4 are then reset.
  for (int32_t r = oldRuns; r >= top; --r) {
    if (static_cast<size_t>(r + n) < info.size()) info[static_cast<size_t>(r + n)] = info[static_cast<size_t>(r)];
  }
  for (int32_t r = top; r < top + n && static_cast<size_t>(r) < info.size(); ++r) info[static_cast<size_t>(r)] = {};
  return true;
}

bool InsertRowsBelow(TTableGrid& grid) {
  TTableWindow* w = grid.Window();
  if (!w || !Editable(w->Kind)) return false;
  const TGridRect s = grid.Grid.Selection;
  // As many rows as are selected go below the block. A selection that ends in the sum rows is
  // brought back to the last run by InsertRows.
  return InsertRows(grid, s.Bottom, s.Bottom - s.Top + 1);
}

bool DuplicateTable(TTableGrid& grid) {
  TTableWindow* w = grid.Window();
  if (!w || !w->CurrentRecord()) return false;
  w->MultipleTableRefresh();
  const TTableRec& old = *w->CurrentRecord();
  const std::string name = old.Name + " (copy)";
  const int32_t runs = TableRows[Kind(*w)];
  const int32_t height = w->Height, width = w->Width;
  RunRangeFirst = 1;
  RunRangeLast = runs;
  if (!SetUpTable(w->Kind, runs, TableCols[Kind(*w)])) return false;
  // This relies on SetUpTable making the new table the current one, and on `old` still referring
  // to the source record afterwards.
  TTableRec& copy = *w->CurrentRecord();
  copy.Description = old.Description;
  copy.PrintDescription = old.PrintDescription;
  copy.TabColour = old.TabColour;
  w->Name = name;
  for (size_t i = 0; i < old.ColumnList.size() && i < copy.ColumnList.size(); ++i) {
    const TColumnRec& from = *old.ColumnList[i];
    TColumnRec& to = *copy.ColumnList[i];
    to.Width = from.Width;
    to.Header = from.Header;
    // Either column may be shorter than the run count, so both lengths limit the copy.
    for (int32_t r = 1; r <= runs && r <= from.Cells() && r <= to.Cells(); ++r) {
      to.Values[static_cast<size_t>(r - 1)] = from.Values[static_cast<size_t>(r - 1)];
      to.InputFlags[static_cast<size_t>(r - 1)] = from.InputFlags[static_cast<size_t>(r - 1)];
    }
    to.Format = from.Format;
    to.Colour = from.Colour;
    to.IsString = from.IsString;
    to.WidestText = from.WidestText;
    to.AlterValuesMode = from.AlterValuesMode;
    to.PatternOn = from.PatternOn;
    to.PatternKind = from.PatternKind;
    to.PatternRows = from.PatternRows;
    to.FirstValue = from.FirstValue;
    to.SecondValue = from.SecondValue;
    to.SumUncertainty = from.SumUncertainty;
  }
  for (int32_t r = 1; r <= runs && static_cast<size_t>(r) < old.RowInfo.size() && static_cast<size_t>(r) < copy.RowInfo.size(); ++r)
    copy.RowInfo[static_cast<size_t>(r)] = old.RowInfo[static_cast<size_t>(r)];
  w->Height = height;
  w->Width = width;
  w->MultipleTableRefresh();
  ModelSaved = false;
  grid.Sync();
  if (TableStoreLinks.shown) TableStoreLinks.shown(w->Kind);
  grid.Repaint();
  return true;
}

// With several tabs only the current table goes and the first tab is shown. The last table takes
// the whole window with it, so no pointer to the window may be used after this call.
void DeleteCurrentTable(TTableGrid& grid) {
  TTableWindow* w = grid.Window();
  if (!w) return;
  const int32_t kind = w->Kind;
  ModelSaved = false;
  if (w->TableCount() > 1) {
    w->DeleteSingleTable(w->CurrentTable);
    w->SelectTab(0);
    grid.Sync();
    grid.Repaint();
    return;
  }
  if (w->Tables()) {
    DisposeAll(kind);
  } else {
    DestroyTableWindow(kind);
  }
}

void DeleteColumn(TTableGrid& grid, int32_t column) {
  TTableWindow* w = grid.Window();
  if (!w) return;
  TColumnList& columns = w->Columns();
  // Found by number, not by position in the list.
  auto it = std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return c->Number == column; });
  if (it == columns.end()) return;
  columns.erase(it);
  TableCols[Kind(*w)] = static_cast<int32_t>(columns.size());
  // One more than the columns, for the row heading at column 0.
  w->GridColumns = TableCols[Kind(*w)] + 1;
  grid.RenumberColumns();
  ForgetLookupEquationTexts();
  ModelSaved = false;
  // A table without columns cannot stay, so removing the last one deletes the table.
  if (columns.empty()) {
    DeleteCurrentTable(grid);
    return;
  }
  w->MultipleTableRefresh();
  grid.Sync();
  grid.Repaint();
}

// Decides by the shape of the selection. Whole rows that are only part of the runs are removed, a
// selection of everything deletes the table after a question, and whole columns are deleted one by
// one.
void Clear(TTableGrid& grid) {
  TTableWindow* w = grid.Window();
  if (!w) return;
  if (!Editable(w->Kind)) {
    ThrottledBeep();
    return;
  }
  MakeUndo(*w);
  const TGridRect s = grid.Grid.Selection;
  const int32_t runs = TableRows[Kind(*w)];
  const bool allColumns = grid.WholeRowsSelected();
  const bool allRows = AllRowsSelected(grid, *w);
  if (allColumns && !allRows) {
    const int32_t top = s.Top;
    // Sum rows in the selection are not runs; if nothing else is selected, nothing is removed.
    const int32_t bottom = std::min(s.Bottom, runs);
    if (top > bottom) return;
    const int32_t n = bottom - top + 1;
    const bool done = RebuildColumns(*w, runs - n + 2, [&](const TColumnRec& c, auto& values, auto& flags) {
      for (int32_t r = 1; r <= runs; ++r) {
        if (r >= top && r <= bottom) continue;
        // Runs below the gap close up. With 10 runs and 4 to 6 removed, n is 3 and run 7 goes to
        // index 3, which is run 4.
        const size_t to = static_cast<size_t>(r < top ? r - 1 : r - 1 - n);
        values[to] = c.Cell(r);
        flags[to] = c.Flag(r);
      }
    });
    if (!done) return;
    TableRows[Kind(*w)] = runs - n;
    // The selection moves to the run now at the old top, or to the last one: after removing 9 and
    // 10 of 10 runs it is run 8. This precedes the grid's update to fewer rows.
    grid.SetSelection({1, std::max(1, std::min(top, runs - n)), 1, std::max(1, std::min(top, runs - n))});
    RunsChanged(&grid, *w);
  } else if (allColumns) {
    const int32_t question = w->Kind == tkParametric ? kMsgDeleteParametric : kMsgDeleteLookup;
    if (ShowAlert(GetMessageText(question), akWarningOKCancel, false) != mrOK) return;
    DeleteCurrentTable(grid);
  } else if (allRows) {
    // From right to left, because DeleteColumn renumbers the rest and the numbers further left
    // stay valid.
    for (int32_t c = std::min(s.Right, grid.Grid.ColumnCount() - 1); c >= std::max(s.Left, 1); --c) {
      // Deleting the last column may have closed the window.
      if (!grid.Window()) break;
      DeleteColumn(grid, c);
    }
  }
}

void DeleteRows(TTableGrid& grid) {
  TTableWindow* w = grid.Window();
  if (!w) return;
  const int32_t left = grid.Grid.LeftCol();
  if (!AllRowsSelected(grid, *w)) {
    Clear(grid);
  } else if (ShowAlert(GetMessageText(kMsgDeleteTable), akWarningYesNo, false) == mrYes) {
    // Other tabs stay: only the table shown goes.
    DeleteCurrentTable(grid);
  }
  // The window is asked for again, since the deletion may have closed it. Otherwise the horizontal
  // scroll position is restored.
  if (grid.Window()) grid.Grid.SetLeftCol(left);
}

void DeleteClickedColumn(TTableGrid& grid) {
  // Selects the clicked column from run 1 down to the last grid row, so that Clear sees all rows
  // selected and deletes the column. ClickedColumn comes from GridContextPopup.
  if (!grid.WholeColumnsSelected() && grid.ClickedColumn >= 1)
    grid.SetSelection({grid.ClickedColumn, 1, grid.ClickedColumn, grid.Grid.RowCount() - 1});
  Clear(grid);
}

void SetBorder(TTableGrid& grid) {
  TTableWindow* w = grid.Window();
  if (!w) return;
  ManageRowInfo(*w);
  std::vector<TRowInfoRec>& info = w->RowInfo();
  const TGridRect s = grid.Grid.Selection;
  auto toggle = [&](int32_t row) {
    if (row >= 1 && static_cast<size_t>(row) < info.size()) info[static_cast<size_t>(row)].Border ^= 1;
  };
  toggle(s.Bottom);
  // A block is marked at both ends: for rows 3 to 5, row 5 and row 2 change. A block from row 1
  // would mean row 0, which toggle ignores. Running the command again on the same rows takes the
  // marks away.
  if (s.Bottom > s.Top) toggle(s.Top - 1);
  ModelSaved = false;
  CollapseSelection(grid);
  grid.Repaint();
}

void SetRowColour(TTableGrid& grid, int32_t colour) {
  TTableWindow* w = grid.Window();
  if (!w) return;
  ManageRowInfo(*w);
  std::vector<TRowInfoRec>& info = w->RowInfo();
  const TGridRect s = grid.Grid.Selection;
  for (int32_t r = std::max(s.Top, 1); r <= s.Bottom && static_cast<size_t>(r) < info.size(); ++r)
    info[static_cast<size_t>(r)].Colour = static_cast<int16_t>(colour);
  ModelSaved = false;
  CollapseSelection(grid);
  grid.Repaint();
}

// `position` is the number of columns that stay in front of the change. A positive count inserts
// and a negative one deletes. Returns 1 when done, and 0 for another kind of table, too many
// columns or a new column that could not be made.
int32_t InsertDeleteLookupColumns(TTableGrid& grid, int32_t position, int32_t count) {
  TTableWindow* w = grid.Window();
  if (!w || w->Kind != tkLookup) return 0;
  const int32_t columns = TableCols[tkLookup];
  if (columns + count > kMaxLookupColumns) {
    SetMessageParam(1, std::to_string(kMaxLookupColumns));
    SetMessageParam(2, "for a Lookup Table");
    ShowAlert(GetMessageText(kMsgColumnLimit), akErrorOK, true);
    return 0;
  }
  position = std::clamp(position, 0, columns);
  TColumnList& list = w->Columns();
  if (count < 0) {
    // No more than the columns behind `position` can be deleted.
    const int32_t n = std::min(-count, columns - position);
    list.erase(list.begin() + position, list.begin() + position + n);
  } else if (count > 0) {
    TColumnList fresh;
    for (int32_t i = 1; i <= count; ++i) {
      std::unique_ptr<TColumnRec> c = NewColumn(TableRows[tkLookup] + 1, kLookupWindow);
      // Nothing is linked until every new column exists.
      if (!c) return 0;
      c->Header = "New " + std::to_string(position + i);
      c->Format = {fkAutomatic, 3};
      fresh.push_back(std::move(c));
    }
    list.insert(list.begin() + position, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  }
  // In a lookup table the variable number equals the column number, so both follow the new order.
  for (size_t i = 0; i < list.size(); ++i) {
    list[i]->Number = static_cast<int32_t>(i + 1);
    list[i]->Variable = list[i]->Number;
  }
  TableCols[tkLookup] = static_cast<int32_t>(list.size());
  w->GridColumns = TableCols[tkLookup] + 1;
  ModelSaved = false;
  w->Height += 1;
  w->MultipleTableRefresh();
  ForgetLookupEquationTexts();
  grid.Sync();
  grid.Repaint();
  return 1;
}

void InsertColumn(TTableGrid& grid, bool right) {
  TTableWindow* w = grid.Window();
  if (!w || w->Kind != tkLookup) return;
  MakeUndo(*w);
  const TGridRect s = grid.Grid.Selection;
  // Left - 1 columns stay in front for an insertion to the left. When the insertion is refused,
  // the undo copy just made is used up again.
  if (InsertDeleteLookupColumns(grid, right ? s.Right : s.Left - 1, 1) != 1) {
    Undo(*w);
    grid.Sync();
  }
}

// ---- sorting ---------------------------------------------------------------

void HeapSortTable(int32_t n, std::vector<Extended>& a, std::vector<int32_t>& p) {
  if (n < 2) return;
  int32_t l = n / 2 + 1;
  int32_t r = n;
  for (;;) {
    Extended held;
    int32_t heldIndex;
    // While l is above 1 the heap is being built. After that the largest value, at 1, moves to the
    // end of the range and the value from there is sifted in again from the top.
    if (l > 1) {
      --l;
      held = a[static_cast<size_t>(l)];
      heldIndex = p[static_cast<size_t>(l)];
    } else {
      held = a[static_cast<size_t>(r)];
      heldIndex = p[static_cast<size_t>(r)];
      a[static_cast<size_t>(r)] = a[1];
      p[static_cast<size_t>(r)] = p[1];
      if (--r == 1) {
        a[1] = held;
        p[1] = heldIndex;
        return;
      }
    }
    int32_t i = l;
    int32_t j = 2 * l;
    while (j <= r) {
      // The larger child moves up, which keeps every parent at least as large as its children.
      if (j < r && a[static_cast<size_t>(j)] < a[static_cast<size_t>(j + 1)]) ++j;
      if (held < a[static_cast<size_t>(j)]) {
        a[static_cast<size_t>(i)] = a[static_cast<size_t>(j)];
        p[static_cast<size_t>(i)] = p[static_cast<size_t>(j)];
        i = j;
        j *= 2;
      } else {
        j = r + 1;
      }
    }
    a[static_cast<size_t>(i)] = held;
    p[static_cast<size_t>(i)] = heldIndex;
  }
}

std::string SortCaption(TTableGrid& grid) {
  TTableWindow* w = grid.Window();
  if (!w) return std::string();
  const TColumnRec* c = FindColumn(w->Columns(), grid.Grid.Selection.Left);
  // Only the part with the header is cut; the table name follows in full.
  return CutTo("Sort " + (c ? c->Header : std::string()), kSortCaptionCapacity) + " in " + w->Name;
}

TSortFields DefaultSortFields(TTableGrid& grid) {
  TSortFields f;
  const TTableWindow* w = grid.Window();
  f.To = w ? TableRows[Kind(*w)] : 1;
  return f;
}

void SortTable(TTableGrid& grid, const TSortFields& fields) {
  TTableWindow* w = grid.Window();
  if (!w) return;
  TColumnRec* key = FindColumn(w->Columns(), grid.Grid.Selection.Left);
  if (!key) return;
  // The range stays within the runs.
  const int32_t runs = TableRows[Kind(*w)];
  const int32_t from = std::max(fields.From, 1);
  const int32_t to = std::min(fields.To, runs);
  const int32_t n = to - from + 1;
  if (n < 2) return;
  MakeUndo(*w);
  // One more than n, because HeapSortTable counts from 1.
  std::vector<Extended> a(static_cast<size_t>(n) + 1);
  std::vector<int32_t> p(static_cast<size_t>(n) + 1);
  for (int32_t k = 1; k <= n; ++k) {
    a[static_cast<size_t>(k)] = key->Cell(from + k - 1);
    p[static_cast<size_t>(k)] = k;
  }
  HeapSortTable(n, a, p);
  // Slot 0 stays out of the reversal. Only p is reversed, as the sorted values in a are not used
  // again.
  if (fields.Descending) std::reverse(p.begin() + 1, p.end());
  auto reorder = [&](TColumnRec& c) {
    std::vector<Extended> values(static_cast<size_t>(n));
    std::vector<uint8_t> flags(static_cast<size_t>(n));
    for (int32_t k = 1; k <= n; ++k) {
      // p counts within the range: with from = 5 and p[k] = 3 the source is run 7. All values are
      // collected before any is written back, since writing in place would overwrite runs still to
      // be read.
      const int32_t old = from + p[static_cast<size_t>(k)] - 1;
      values[static_cast<size_t>(k - 1)] = c.Cell(old);
      flags[static_cast<size_t>(k - 1)] = c.Flag(old);
    }
    for (int32_t k = 1; k <= n; ++k) {
      c.Values[static_cast<size_t>(from + k - 2)] = values[static_cast<size_t>(k - 1)];
      c.InputFlags[static_cast<size_t>(from + k - 2)] = flags[static_cast<size_t>(k - 1)];
    }
  };
  reorder(*key);
  // Without this option only the key column is reordered and the other columns keep their runs.
  // The key is left out of the loop because a second pass would apply the permutation twice.
  if (fields.AllColumns) {
    for (const auto& c : w->Columns())
      if (c.get() != key) reorder(*c);
  }
  ModelSaved = false;
  grid.Repaint();
}

// ---- context menus ---------------------------------------------------------

TGridMenuState GridContextPopup(TTableGrid& grid, int32_t x, int32_t y) {
  TGridMenuState m;
  TTableWindow* w = grid.Window();
  if (!w) return m;
  const TGridCell cell = grid.Grid.MouseCell(x, y);
  grid.ClickedColumn = cell.Column;
  if (cell.Column < 0) return m;
  const int32_t lastColumn = grid.Grid.ColumnCount() - 1;
  const int32_t lastRow = grid.Grid.RowCount() - 1;
  TGridRect s = grid.Grid.Selection;
  const bool editable = Editable(w->Kind);
  if (cell.Row == 0 && cell.Column >= 1) {
    // A click inside the selected columns keeps them all; one outside selects just that column.
    // The rows are then widened to the full height, as the column commands expect.
    if (cell.Column < s.Left || cell.Column > s.Right) s.Left = s.Right = cell.Column;
    s.Top = 1;
    s.Bottom = lastRow;
    grid.SetSelection(s);
    if (!editable) return m;
    m.Menu = TGridMenu::Columns;
    m.AlterValuesEnabled = s.Left == s.Right && !w->StrVarType(s.Left);
    return m;
  }
  if (cell.Column >= 1 && cell.Row >= 1) {
    // While a single cell is being edited, the grid offers no menu of its own.
    if (grid.Grid.SingleCell() && grid.EditorOpen) return m;
    m.Menu = TGridMenu::Cells;
    const bool several = !grid.Grid.SingleCell();
    m.CutEnabled = several && editable;
    m.CopyEnabled = several;
    m.PasteEnabled = !Platform().ClipboardText().empty() && !DistributableMode;
    m.AlterValuesEnabled = s.Left == s.Right && s.Top >= 1 && editable && !w->StrVarType(s.Left);
    return m;
  }
  if (cell.Column == 0 && cell.Row >= 1) {
    if (cell.Row < s.Top || cell.Row > s.Bottom) grid.SetSelection({1, cell.Row, lastColumn, cell.Row});
    // Read again, because a click outside the selected rows has just changed the selection.
    s = grid.Grid.Selection;
    if (s.Bottom < 1) return m;
    m.Menu = TGridMenu::Rows;
    const std::vector<TRowInfoRec>& info = w->RowInfo();
    // The caption follows the bottom row, which is the row SetBorder toggles in every case.
    const bool border = static_cast<size_t>(s.Bottom) < info.size() && info[static_cast<size_t>(s.Bottom)].Border != 0;
    m.BorderCaption = border ? "Remove Border" : "Add Border";
    if (!editable) {
      m.RowItemsEnabled = false;
      m.InsertAboveCaption = "Insert row above";
      m.InsertBelowCaption = "Insert row below";
    } else {
      const int32_t n = s.Bottom - s.Top + 1;
      const std::string rows = "Insert " + std::to_string(n) + " row" + (n > 1 ? "s" : "");
      m.InsertAboveCaption = rows + " above";
      m.InsertBelowCaption = rows + " below";
    }
    grid.ClickedRow = cell.Row;
  }
  return m;
}

}  // namespace ombrel

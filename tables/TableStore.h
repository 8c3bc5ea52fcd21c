// The table store: the state of the four table windows and their tables, as
// engine records. The Parametric and Lookup windows hold several tables, one
// per tab, each a TTableRec of its kind's list; the Arrays and Integral windows
// hold one table without a record. The windows (tables/forms) show this state
// and edit it through the operations here, so a model runs the same with no
// window open.
//
// A table's scalar state (runs, columns, grid size, scroll position, name,
// selection, run range) lives in its window while the table is current and in
// its record otherwise: MultipleTableRefresh stores it into the record and
// TabControl1Change loads the record of the selected tab.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Extended.h"
#include "tables/TableRecords.h"
#include "tables/TableUndo.h"

namespace ombrel {

// A table reference passed to the cell operations: the table shown.
constexpr int32_t kShownTable = 0;
// What GetMyCell is asked for besides a cell (row codes below 1).
enum TCellRowCode : int32_t {
  rcColumnName = -1,
  rcTableName = -2,
  rcColumnOfName = -3,
  rcColumnUnits = -4,
};
// The type a reader of a cell wants.
enum TWantedCell : uint8_t { wcNumber = 0, wcString = 1, wcEither = 2 };
// A value above this written into a cell counts as empty when its input flag
// is decided (half of UnsetValue).
constexpr Extended kEmptyCellLimit = 4.995E3998L;

// The state of one table window (a TTableForm) and its operations.
class TTableWindow {
 public:
  explicit TTableWindow(int32_t kind) : Kind(kind) {}
  TTableWindow(const TTableWindow&) = delete;
  TTableWindow& operator=(const TTableWindow&) = delete;

  const int32_t Kind;                 // table kind 1..4
  std::string Caption;
  bool Shown = false;                 // shown by its creator; closing hides it
  int32_t CurrentTable = 0;           // number of the current table; 0 before the first
  int32_t TabIndex = -1;              // the selected tab, from 0 (kinds 1 and 2)
  std::string Name;                   // (255) name of the current table
  // (255) the file the current table came from: the save dialogs' default name.
  std::string TableFileName;
  int32_t SumRows = 0;
  int32_t GridRows = 0;               // header row included
  int32_t GridColumns = 0;            // label column included
  int32_t LeftColumn = 1;
  int32_t TopRow = 1;
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;  // pixels, set by the window
  bool PlaceAgain = false;  // the geometry above was read from a file: a shown window moves there
  TLongRect Selection;
  // The pending typed cell (row -1: none).
  int32_t EditRow = -1;
  int32_t EditColumn = -1;
  std::string EditText;               // (255)
  Extended EditValue = UnsetValue;
  bool EditError = false;
  bool EditString = false;
  uint8_t ShowUncert = 0;             // Parametric: uncertainties shown beside the values
  int16_t FirstRunVariable = 0;       // Parametric: the Solve Table dialog's run variables
  int16_t LastRunVariable = 0;
  int32_t IntegrationVariable = 0;    // Integral: the slot of its integration variable
  // Integral, after a table solve: the first run of the range and one tab per
  // run ("Run 3"), each showing that run's copy of the columns.
  int32_t FirstRunOfTabs = 0;
  std::vector<std::string> RunTabs;
  // The one-level undo copy of the current table (kinds 1 and 2).
  std::unique_ptr<TTableUndoCopy> UndoCopy;

  // The columns and row information of the current table.
  TColumnList& Columns();
  std::vector<TRowInfoRec>& RowInfo();
  // The record of the current table; nullptr for kinds 3 and 4 and before the first.
  TTableRec* CurrentRecord();
  // The list of this kind's tables; nullptr when there is none.
  TTableList* Tables() const;
  int32_t TableCount() const;
  // Table `number` (from 1) of this kind, or nullptr.
  TTableRec* TableNumber(int32_t number) const;

  // Builds a new, empty table from TableRows, TableCols and, for Parametric,
  // ParametricColumnVars; kinds 1 and 2 get it as a new last tab, which becomes
  // current. False when it could not be made (405, or a beep for a Parametric
  // column without its variable).
  bool MultipleTableSetup();
  // Saves the window's state into the current table's record.
  void MultipleTableRefresh();
  // Makes the table of the selected tab (TabIndex) current. A pending edit
  // that does not convert keeps the old tab.
  void TabControl1Change();
  // Selects tab `index` (from 0) and makes it current.
  void SelectTab(int32_t index);
  void MultipleTableRowsCols(int32_t table, int32_t& rows, int32_t& columns) const;
  // A tab captioned `name` (any case): its number (from 1) in `number`.
  bool ExistingName(const std::string& name, int32_t& number) const;
  // Deletes table `number`; the caller decides what happens when none is left.
  void DeleteSingleTable(int32_t number);
  void DisposeUncertainty();

  // Cell access. `table` is a table number of this kind, 0 (or any number that
  // names no other table) the current one.
  Extended GetMyCell(int32_t table, int32_t rowCode, int32_t column, std::string& text, uint8_t& inputFlag,
                     uint8_t wanted);
  // A cell's value as GetMyCell reads it for row codes from 1, without its
  // text: the type test (-999 and error 247) and the input flag, no formatting.
  Extended ReadCell(int32_t table, int32_t row, int32_t column, uint8_t wanted, uint8_t& inputFlag);
  // `sums` > 0 keeps the Parametric sum row in step; `inputMode` > 0 an input
  // (the run's calculated cells are cleared), 0 a calculated value (flags
  // stay), < 0 the flag follows the value but the run stays.
  void SetmyCell(int32_t table, int32_t sums, Extended value, int32_t row, int32_t column, int32_t inputMode);
  // Empties the calculated cells of `run` of the current Parametric table.
  void ClearTableRun(int32_t run);
  bool StrVarType(int32_t column);
  // The text the grid's editor holds for cell (column, row), pending until RegisterEdit.
  void SetPendingEdit(int32_t column, int32_t row, const std::string& text);
  // Commits the pending edit; false when its text is not a number.
  bool RegisterEdit();
  // Recomputes the sum cell of column `n` of the current Parametric table.
  void FillSumAvg(int32_t n);
  // The tab caption of table `table` (0: the current one).
  std::string TableCaption(int32_t table);

 private:
  // The columns and runs that `table` names, and that table's number.
  TColumnList& ColumnsOf(int32_t table, int32_t& runs, int32_t& number);
  bool IsStringColumn(const TColumnRec& column) const;
  Extended CellOf(const TColumnRec& column, int32_t row, uint8_t wanted, uint8_t& inputFlag) const;
  void SetMultipleTableList(TColumnList columns, std::vector<TRowInfoRec> rowInfo);
  void ClearRun(TColumnList& columns, int32_t runs, int32_t run);

  TColumnList ownColumns_;
  std::vector<TRowInfoRec> ownRowInfo_;
};

// Program-wide table state, by table kind 1..4 (index 0 unused).
extern std::array<std::unique_ptr<TTableWindow>, 5> TableWindows;
// The kind of the table window about to be created (slot 0 of TableWindows).
extern int32_t NewTableWindowKind;
extern std::array<std::unique_ptr<TTableList>, 5> TableLists;
// Runs and columns of each kind's current table; -10 and 0 while its window is closed.
extern std::array<int32_t, 5> TableRows;
extern std::array<int32_t, 5> TableCols;
extern int32_t RunRangeFirst;
extern int32_t RunRangeLast;
// The Main variable of each column of the current Parametric table, from index 1.
extern std::vector<int16_t> ParametricColumnVars;
extern int32_t ParametricColumnCount;
extern int32_t ArraysFirstIndex;
extern TColumnFormat DefaultLookupFormat;

// The window of `kind`, or nullptr.
TTableWindow* TableWindow(int32_t kind);
// Creates the window of NewTableWindowKind with its first table (hidden).
// nullptr when the table could not be made (the window is then gone again).
TTableWindow* CreateTableWindow();
// A new table of `kind` with `runs` runs and `columns` columns: a new tab of
// the existing window (whose current table first saves its state), or the
// window made with it. nullptr on failure, the current table unchanged.
TTableWindow* SetUpTable(int32_t kind, int32_t runs, int32_t columns);
// Frees the window of `kind` with its tables; its counts become -10 and 0.
void DestroyTableWindow(int32_t kind);
// Closes the window of `kind` and frees every table of it (the model reset).
void DisposeAll(int32_t kind);
// The whole store as a new start has it.
void ResetTableStore();

// What the store needs of the windows above it. With nothing set it behaves
// as an unattended run: no window repaints.
struct TTableStoreLinks {
  // The window of `kind` shows a changed table; it only schedules a paint.
  void (*repaint)(int32_t kind) = nullptr;
  // The store made the window of `kind` (hidden), or is about to free it.
  void (*created)(int32_t kind) = nullptr;
  void (*destroyed)(int32_t kind) = nullptr;
  // The window of `kind` is to be shown at the front.
  void (*shown)(int32_t kind) = nullptr;
  // Solves the runs RunRangeFirst..RunRangeLast of the current Parametric table.
  void (*solveTable)() = nullptr;
  // Curves drawn from columns of `kind` follow the moved columns (old, new).
  void (*remapPlotColumns)(int32_t kind, const std::vector<std::pair<int32_t, int32_t>>& moves) = nullptr;
};
extern TTableStoreLinks TableStoreLinks;

// The store's answers to the compiler's directives (core/TableStoreLink.h).
TTableStoreLink& TableStoreService();

}  // namespace ombrel

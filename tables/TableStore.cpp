#include "tables/TableStore.h"

#include <algorithm>
#include <new>

#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"

namespace ombrel {

std::array<std::unique_ptr<TTableWindow>, 5> TableWindows;
int32_t NewTableWindowKind = 0;
std::array<std::unique_ptr<TTableList>, 5> TableLists;
std::array<int32_t, 5> TableRows{0, -10, -10, -10, -10};
std::array<int32_t, 5> TableCols{};
int32_t RunRangeFirst = 1;
int32_t RunRangeLast = 1;
std::vector<int16_t> ParametricColumnVars(1, 0);
int32_t ParametricColumnCount = 0;
int32_t ArraysFirstIndex = 0;
TColumnFormat DefaultLookupFormat{fkAutomatic, 3};
TTableStoreLinks TableStoreLinks;

namespace {

bool ValidKind(int32_t kind) { return kind >= tkParametric && kind <= tkIntegral; }
bool HasTabs(int32_t kind) { return kind == tkParametric || kind == tkLookup; }
bool SumRowWanted(int32_t kind) { return kind == tkParametric && Preferences.ParametricSumRow != 0; }

const char* KindCaption(int32_t kind) {
  switch (kind) {
    case tkParametric: return "Parametric Table";
    case tkLookup: return "Lookup Table";
    case tkArrays: return "Arrays Table";
    default: return "Integral Table";
  }
}

// The Parametric column variable `c` (from 1), 0 when the list is shorter.
int32_t ParametricColumnVariable(int32_t c) {
  return c >= 1 && static_cast<size_t>(c) < ParametricColumnVars.size() ? ParametricColumnVars[static_cast<size_t>(c)]
                                                                          : 0;
}

}  // namespace

TColumnList& TTableWindow::Columns() {
  if (TTableRec* record = CurrentRecord()) return record->ColumnList;
  return ownColumns_;
}

std::vector<TRowInfoRec>& TTableWindow::RowInfo() {
  if (TTableRec* record = CurrentRecord()) return record->RowInfo;
  return ownRowInfo_;
}

TTableList* TTableWindow::Tables() const { return ValidKind(Kind) ? TableLists[static_cast<size_t>(Kind)].get() : nullptr; }

int32_t TTableWindow::TableCount() const {
  const TTableList* list = Tables();
  return list ? static_cast<int32_t>(list->size()) : 0;
}

TTableRec* TTableWindow::TableNumber(int32_t number) const {
  const TTableList* list = Tables();
  if (!list || number < 1 || static_cast<size_t>(number) > list->size()) return nullptr;
  return (*list)[static_cast<size_t>(number - 1)].get();
}

TTableRec* TTableWindow::CurrentRecord() {
  if (!HasTabs(Kind)) return nullptr;
  const TTableList* list = Tables();
  if (!list) return nullptr;
  for (const auto& record : *list) {
    if (record->Number == CurrentTable) return record.get();
  }
  return nullptr;
}

bool TTableWindow::MultipleTableSetup() {
  const size_t kindIndex = static_cast<size_t>(Kind);
  UndoCopy.reset();
  SumRows = SumRowWanted(Kind) ? 1 : 0;
  const int32_t runs = std::max(TableRows[kindIndex], 0);
  const int32_t columnCount = std::max(TableCols[kindIndex], 0);
  GridRows = runs + 1 + SumRows;
  GridColumns = columnCount + 1;
  ErrorNumber = 0;
  const int32_t windowKind = TableKindToWindowKind(Kind);
  TColumnList columns;
  const TProgramUnitRec* unit = CurrentProgramUnit;
  for (int32_t c = 1; c <= columnCount; ++c) {
    std::unique_ptr<TColumnRec> column = NewColumn(runs + 1, windowKind);
    if (!column) {
      // The message of the failed allocation has been shown.
      ErrorNumber = kMsgNoMemoryForText;
      return false;
    }
    switch (Kind) {
      case tkLookup:
        column->Header = "Column" + std::to_string(c);
        column->Format = DefaultLookupFormat;
        column->Variable = c;
        Caption = KindCaption(Kind);
        break;
      case tkParametric: {
        const int32_t v = ParametricColumnVariable(c);
        if (!unit || !unit->HasVariable(v)) {
          ThrottledBeep();
          return false;
        }
        const TVariableRec& var = unit->Var(v);
        column->Variable = v;
        column->Header = CutTo(var.Name, kNameCapacity);
        column->Format = var.DisplayFormat;
        column->IsString = var.IsString;
        Caption = KindCaption(Kind);
        break;
      }
      case tkArrays:
        Caption = KindCaption(Kind);
        column->IsString = column->Format.kind == fkString;
        break;
      default:
        Caption = KindCaption(Kind);
        break;
    }
    column->Number = c;
    columns.push_back(std::move(column));
  }
  if (columnCount == 0) Caption = KindCaption(Kind);
  std::vector<TRowInfoRec> rowInfo(static_cast<size_t>(GridRows));
  if (HasTabs(Kind)) {
    SetMultipleTableList(std::move(columns), std::move(rowInfo));
  } else {
    ownColumns_ = std::move(columns);
    ownRowInfo_ = std::move(rowInfo);
  }
  EditRow = EditColumn = -1;
  EditText.clear();
  EditValue = UnsetValue;
  EditError = false;
  Shown = false;
  return true;
}

void TTableWindow::SetMultipleTableList(TColumnList columns, std::vector<TRowInfoRec> rowInfo) {
  const size_t kindIndex = static_cast<size_t>(Kind);
  auto record = std::make_unique<TTableRec>();
  record->Runs = TableRows[kindIndex];
  record->Columns = TableCols[kindIndex];
  record->GridRows = GridRows;
  record->GridColumns = GridColumns;
  record->SumRows = SumRows;
  record->LeftColumn = 1;
  record->TopRow = 1;
  record->Height = Height;
  record->Width = Width;
  record->ColumnList = std::move(columns);
  record->RowInfo = std::move(rowInfo);
  record->RunRangeFirst = 1;
  record->RunRangeLast = TableRows[kindIndex];
  if (!TableLists[kindIndex]) TableLists[kindIndex] = std::make_unique<TTableList>();
  TTableList& list = *TableLists[kindIndex];
  list.push_back(std::move(record));
  list.back()->Number = static_cast<int32_t>(list.size());
  // Until its maker names it, as a table stored without a header is named.
  list.back()->Name = (Kind == tkParametric ? "Table " : "Lookup ") + std::to_string(list.size());
  Name = list.back()->Name;
  CurrentTable = list.back()->Number;
  TabIndex = CurrentTable - 1;
  LeftColumn = TopRow = 1;
  // The grid of a new table selects its first cell.
  Selection = {1, 1, 1, 1};
}

void TTableWindow::MultipleTableRefresh() {
  TTableRec* record = CurrentRecord();
  if (!record) return;
  const size_t kindIndex = static_cast<size_t>(Kind);
  record->Runs = TableRows[kindIndex];
  record->Columns = TableCols[kindIndex];
  record->GridRows = GridRows;
  record->GridColumns = GridColumns;
  record->SumRows = SumRows;
  record->LeftColumn = LeftColumn;
  record->TopRow = TopRow;
  record->Height = Height;
  record->Width = Width;
  record->Name = Name;
  record->Selection = Selection;
  record->EditColumn = EditColumn;
  record->EditRow = EditRow;
  if (Kind == tkParametric) {
    record->RunRangeFirst = RunRangeFirst;
    record->RunRangeLast = RunRangeLast;
    record->FirstRunVariable = FirstRunVariable;
    record->LastRunVariable = LastRunVariable;
    record->ShowUncertainties = ShowUncert;
  }
}

void TTableWindow::TabControl1Change() {
  const size_t kindIndex = static_cast<size_t>(Kind);
  if (HasTabs(Kind)) {
    MultipleTableRefresh();
    UndoCopy.reset();
    if (!RegisterEdit()) {
      TabIndex = CurrentTable - 1;
      return;
    }
    TTableRec* record = TableNumber(TabIndex + 1);
    if (!record) return;
    CurrentTable = record->Number;
    TableRows[kindIndex] = record->Runs;
    TableCols[kindIndex] = record->Columns;
    GridColumns = record->GridColumns;
    // A tab change gives either kind the sum row while the setting is on.
    SumRows = Preferences.ParametricSumRow != 0 ? 1 : 0;
    GridRows = record->Runs + SumRows + 1;
    if (SumRows != 0) {
      for (const auto& column : record->ColumnList) FillSumAvg(column->Number);
    }
    Selection = record->Selection;
    Name = record->Name;
    if (record->GridRows != GridRows) record->Height -= 1;
    Height = record->Height;
    Width = record->Width;
    TopRow = record->TopRow;
    LeftColumn = record->LeftColumn;
    if (Kind == tkParametric) {
      ShowUncert = record->ShowUncertainties;
      RunRangeFirst = record->RunRangeFirst;
      RunRangeLast = record->RunRangeLast;
      FirstRunVariable = record->FirstRunVariable;
      LastRunVariable = record->LastRunVariable;
      // The plot and regression dialogs propose the current table's run range.
      const int32_t runs = std::max(record->Runs, 1);
      TableFirstRun = std::clamp(record->RunRangeFirst, 1, runs);
      TableLastRun = record->RunRangeLast < 1 ? runs : std::clamp(record->RunRangeLast, TableFirstRun, runs);
      ParametricColumnVars.assign(record->ColumnList.size() + 1, 0);
      for (size_t i = 0; i < record->ColumnList.size(); ++i)
        ParametricColumnVars[i + 1] = static_cast<int16_t>(record->ColumnList[i]->Variable);
      ParametricColumnCount = static_cast<int32_t>(record->ColumnList.size());
    }
  } else if (Kind == tkIntegral) {
    for (const auto& column : ownColumns_) {
      if (column->PerTabValues.empty()) continue;
      if (TabIndex < 0 || static_cast<size_t>(TabIndex) >= column->PerTabValues.size()) break;
      const std::vector<Extended>& values = column->PerTabValues[static_cast<size_t>(TabIndex)];
      std::copy_n(values.begin(), std::min(values.size(), column->Values.size()), column->Values.begin());
    }
  }
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(Kind);
}

void TTableWindow::SelectTab(int32_t index) {
  TabIndex = index;
  TabControl1Change();
}

void TTableWindow::MultipleTableRowsCols(int32_t table, int32_t& rows, int32_t& columns) const {
  const TTableRec* record = table == 0 || table == CurrentTable ? nullptr : TableNumber(table);
  if (!record) {
    rows = TableRows[static_cast<size_t>(Kind)];
    columns = TableCols[static_cast<size_t>(Kind)];
    return;
  }
  rows = record->Runs;
  columns = record->Columns;
}

bool TTableWindow::ExistingName(const std::string& name, int32_t& number) const {
  const TTableList* list = Tables();
  if (!list) return false;
  for (size_t k = 0; k < list->size(); ++k) {
    // The current table's name lives in the window until it is saved.
    const std::string& caption = (*list)[k]->Number == CurrentTable ? Name : (*list)[k]->Name;
    if (SameTextNoCase(caption, name)) {
      number = static_cast<int32_t>(k + 1);
      return true;
    }
  }
  return false;
}

std::string TTableWindow::TableCaption(int32_t table) {
  const TTableRec* record = TableNumber(table);
  if (!record || record->Number == CurrentTable) return Name;
  return record->Name;
}

void TTableWindow::DeleteSingleTable(int32_t number) {
  TTableList* list = Tables();
  if (!list || list->empty() || number < 1 || static_cast<size_t>(number) > list->size()) return;
  if (number == CurrentTable && list->size() > 1) SelectTab(number == 1 ? 1 : 0);
  list->erase(list->begin() + (number - 1));
  if (CurrentTable >= number) --CurrentTable;
  for (size_t k = 0; k < list->size(); ++k) (*list)[k]->Number = static_cast<int32_t>(k + 1);
  TabIndex = CurrentTable - 1;
}

void TTableWindow::DisposeUncertainty() {
  for (const auto& column : Columns()) {
    column->UncertaintyValues.clear();
    column->UncertaintyIndex = kNoUncertaintyIndex;
  }
}

TTableWindow* TableWindow(int32_t kind) {
  return ValidKind(kind) ? TableWindows[static_cast<size_t>(kind)].get() : nullptr;
}

TTableWindow* CreateTableWindow() {
  const int32_t kind = NewTableWindowKind;
  if (!ValidKind(kind)) return nullptr;
  const size_t kindIndex = static_cast<size_t>(kind);
  TableWindows[kindIndex] = std::make_unique<TTableWindow>(kind);
  TTableWindow* window = TableWindows[kindIndex].get();
  window->Caption = KindCaption(kind);
  if (!window->MultipleTableSetup()) {
    const int32_t error = ErrorNumber;
    DestroyTableWindow(kind);
    ErrorNumber = error;
    return nullptr;
  }
  if (TableStoreLinks.created) TableStoreLinks.created(kind);
  return window;
}

TTableWindow* SetUpTable(int32_t kind, int32_t runs, int32_t columns) {
  if (!ValidKind(kind)) return nullptr;
  const size_t kindIndex = static_cast<size_t>(kind);
  TTableWindow* window = TableWindow(kind);
  if (!window) {
    TableRows[kindIndex] = runs;
    TableCols[kindIndex] = columns;
    NewTableWindowKind = kind;
    return CreateTableWindow();
  }
  // The current table keeps its state in its record before the counts change.
  window->MultipleTableRefresh();
  TableRows[kindIndex] = runs;
  TableCols[kindIndex] = columns;
  if (window->MultipleTableSetup()) return window;
  if (const TTableRec* current = window->CurrentRecord()) {
    TableRows[kindIndex] = current->Runs;
    TableCols[kindIndex] = current->Columns;
    window->GridRows = current->GridRows;
    window->GridColumns = current->GridColumns;
  }
  return nullptr;
}

void DestroyTableWindow(int32_t kind) {
  if (!ValidKind(kind)) return;
  const size_t kindIndex = static_cast<size_t>(kind);
  if (TableWindows[kindIndex] && TableStoreLinks.destroyed) TableStoreLinks.destroyed(kind);
  TableWindows[kindIndex].reset();
  TableLists[kindIndex].reset();
  TableRows[kindIndex] = -10;
  TableCols[kindIndex] = 0;
  if (ActiveChildWindow == TableKindToWindowKind(kind)) ActiveChildWindow = cwNone;
}

void DisposeAll(int32_t kind) {
  TTableWindow* window = TableWindow(kind);
  if (!window || !window->Tables()) return;
  window->MultipleTableRefresh();
  window->Shown = false;
  for (int32_t n = window->TableCount(); n >= 1; --n) window->DeleteSingleTable(n);
  DestroyTableWindow(kind);
}

void ResetTableStore() {
  for (int32_t kind = tkParametric; kind <= tkIntegral; ++kind) DestroyTableWindow(kind);
  NewTableWindowKind = 0;
  RunRangeFirst = RunRangeLast = 1;
  ParametricColumnVars.assign(1, 0);
  ParametricColumnCount = 0;
  ArraysFirstIndex = 0;
  DefaultLookupFormat = {fkAutomatic, 3};
}

}  // namespace ombrel

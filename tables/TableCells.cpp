// Reading and writing the cells of a table: every part of the program that
// reads or writes a cell does it here, so the input flags, the Parametric run
// and its sum row stay consistent.
// Members of TTableWindow (tables/TableStore.h).
#include <cmath>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/WindowLinks.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

constexpr size_t kCellTextCapacity = 254;
// A cell whose ratio to UnsetValue is above this reads as empty text.
constexpr Extended kEmptyTextRatio = 0.99999L;
// The plus-minus sign of Windows-1252.
constexpr char kPlusMinus = static_cast<char>(0xB1);

const TVariableRec* MainVariable(int32_t v) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(v) ? &main->Var(v) : nullptr;
}

// Comparing by ratio lets a value that lost its last digits still read as empty: 0.999995 times
// UnsetValue is above the limit. Infinite and NaN cells read as empty too.
bool ReadsAsEmpty(Extended v) {
  const Extended ratio = v / UnsetValue;
  return !std::isfinite(ratio) || ratio > kEmptyTextRatio;
}

void Repaint(int32_t kind) {
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(kind);
}

}  // namespace

// Finds the columns for a table number. The current table, a number below 1 and a number without a
// record all give the shown table, whose run count comes from TableRows; `number` tells the caller
// which table it got.
TColumnList& TTableWindow::ColumnsOf(int32_t table, int32_t& runs, int32_t& number) {
  if (table >= 1 && table != CurrentTable) {
    if (TTableRec* record = TableNumber(table)) {
      runs = record->Runs;
      number = table;
      return record->ColumnList;
    }
  }
  runs = TableRows[static_cast<size_t>(Kind)];
  number = CurrentTable;
  return Columns();
}

// A Lookup column is judged by its format, the other kinds by the IsString flag; StrVarType brings
// that flag into line for Lookup.
bool TTableWindow::IsStringColumn(const TColumnRec& column) const {
  return Kind == tkLookup ? column.Format.kind == fkString : column.IsString != 0;
}

// Serves several questions through `rowCode`: a positive one is a row, the others ask for names or
// units. `text` is also an input when a column is sought by name. A negative column asks for the
// uncertainty: -3 reads column 3 and returns the uncertainty in place of the value.
Extended TTableWindow::GetMyCell(int32_t table, int32_t rowCode, int32_t column, std::string& text, uint8_t& inputFlag,
                                 uint8_t wanted) {
  const bool uncertaintyWanted = column < 0;
  column = std::abs(column);
  int32_t runs = 0, number = 0;
  TColumnList& columns = ColumnsOf(table, runs, number);

  // Comes before the column lookup because `column` has no meaning here. Case is ignored, the
  // first match wins and -1 means no such column.
  if (rowCode == rcColumnOfName) {
    text = UpperCase(text);
    for (const auto& c : columns) {
      if (UpperCase(GetColumnName(c.get())) == text) return c->Number;
    }
    return -1;
  }
  const TColumnRec* c = FindColumn(columns, column);
  if (!c) return UnsetValue;
  switch (rowCode) {
    case rcColumnName:
      text = GetColumnName(c);
      return -1;
    case rcTableName:
      text = TableCaption(number);
      return -2;
    case rcColumnUnits: {
      text.clear();
      if (Kind == tkParametric) {
        const int32_t v = c->Number >= 1 && static_cast<size_t>(c->Number) < ParametricColumnVars.size()
                              ? ParametricColumnVars[static_cast<size_t>(c->Number)]
                              : 0;
        const TVariableRec* var = MainVariable(v);
        text = var ? var->Units : "?";
      } else if (Kind == tkLookup) {
        // "P [kPa]" gives "[kPa]": the bracket and all that follows it. A header without a bracket
        // leaves the text empty.
        const size_t bracket = c->Header.find('[');
        if (bracket != std::string::npos) text = c->Header.substr(bracket);
      }
      return c->Number;
    }
    default:
      break;
  }
  if (rowCode < 1) return UnsetValue;

  TColumnFormat format = c->Format;
  if (Kind == tkParametric) {
    const TVariableRec* var = MainVariable(c->Variable);
    format = var ? var->DisplayFormat : c->Format;
  }
  const Extended v = CellOf(*c, rowCode, wanted, inputFlag);
  // -999 can be a real cell value, so it counts as a failure only together with the mismatch
  // error. The text is then left as it was.
  if (ErrorNumber == kErrStringMismatch && v == -999) return v;
  text = ReadsAsEmpty(v) ? std::string() : FormatValue(format, v);
  if (Kind != tkParametric || text.empty()) return v;

  Extended u = UnsetValue;
  if (c->UncertaintyIndex >= 0 && !c->UncertaintyValues.empty()) {
    // The row after the last run is the sum row, whose uncertainty FillSumAvg keeps apart from
    // those of the runs.
    if (rowCode == TableRows[tkParametric] + 1) {
      u = c->SumUncertainty;
    } else if (static_cast<size_t>(rowCode) <= c->UncertaintyValues.size()) {
      u = c->UncertaintyValues[static_cast<size_t>(rowCode - 1)];
    }
  }
  if (u != UnsetValue) text = CutTo(text + kPlusMinus + FormatValue(format, u), kCellTextCapacity);
  return uncertaintyWanted ? u : v;
}

// Refuses a cell of the wrong type before touching `inputFlag`. Lookup cells report 1 as their
// flag whatever is stored, Arrays cells 0.
Extended TTableWindow::CellOf(const TColumnRec& c, int32_t row, uint8_t wanted, uint8_t& inputFlag) const {
  const bool stringColumn = IsStringColumn(c);
  if ((wanted == wcNumber && stringColumn) || (wanted == wcString && !stringColumn)) {
    RaiseError(kErrStringMismatch);
    return -999;
  }
  inputFlag = Kind == tkParametric ? c.Flag(row) : (Kind == tkLookup ? 1 : 0);
  return c.Cell(row);
}

Extended TTableWindow::ReadCell(int32_t table, int32_t row, int32_t column, uint8_t wanted, uint8_t& inputFlag) {
  int32_t runs = 0, number = 0;
  const TColumnRec* c = FindColumn(ColumnsOf(table, runs, number), column);
  if (!c || row < 1) return UnsetValue;
  return CellOf(*c, row, wanted, inputFlag);
}

// Empties the run's calculated cells, those with flag 0, and keeps the entered ones. A column that
// loses a cell loses its sum too: with 10 runs the sum is row 11, at Values[10].
void TTableWindow::ClearRun(TColumnList& columns, int32_t runs, int32_t run) {
  const bool sumRow = SumRows != 0;
  for (const auto& c : columns) {
    if (!c->HasCell(run) || c->Flag(run) != 0) continue;
    c->Values[static_cast<size_t>(run - 1)] = UnsetValue;
    if (sumRow && c->HasCell(runs + 1)) c->Values[static_cast<size_t>(runs)] = UnsetValue;
  }
  ModelSaved = false;
  Repaint(Kind);
}

void TTableWindow::ClearTableRun(int32_t run) { ClearRun(Columns(), TableRows[static_cast<size_t>(Kind)], run); }

// Stores one value and brings flag, run, sum, saved state and macro up to date. An `inputMode` of
// 0 leaves a Parametric flag alone; a positive one marks a user's entry, which also clears the
// run's calculated cells.
void TTableWindow::SetmyCell(int32_t table, int32_t sums, Extended value, int32_t row, int32_t column,
                             int32_t inputMode) {
  int32_t runs = 0, number = 0;
  TColumnList& columns = ColumnsOf(table, runs, number);
  TColumnRec* c = FindColumn(columns, column);
  // A row beyond the column is refused like a column that does not exist.
  if (!c || !c->HasCell(row)) {
    ThrottledBeep();
    return;
  }
  Extended& cell = c->Values[static_cast<size_t>(row - 1)];
  const Extended old = cell;
  cell = value;
  // An unchanged value ends here, so it neither clears the run nor marks the model as changed.
  if (old == value) return;

  uint8_t& flag = c->InputFlags[static_cast<size_t>(row - 1)];
  if (Kind != tkParametric) {
    flag = 1;
  } else {
    const uint8_t entered = value > kEmptyCellLimit ? 0 : 1;
    // The flag must be set before ClearRun, which would otherwise wipe the value just entered as a
    // calculated one.
    if (inputMode != 0) flag = entered;
    // The run of the table written, whichever table is current.
    if ((entered == 1 && inputMode > 0) || value == UnsetValue) ClearRun(columns, runs, row);
  }

  // Adjusts the sum without adding up the column: a sum of 30 with 10 replaced by 12 becomes 32.
  // If the old value, the new one or the sum is unset, the sum becomes unset until FillSumAvg
  // works it out again. Writing to the sum row itself is excluded by `row <= runs`.
  if (sums > 0 && Kind == tkParametric && Preferences.ParametricSumRow != 0 && row <= runs && c->HasCell(runs + 1)) {
    Extended& sum = c->Values[static_cast<size_t>(runs)];
    if (old == UnsetValue || value == UnsetValue || sum == UnsetValue) {
      sum = UnsetValue;
    } else {
      sum = sum - old + value;
    }
    Repaint(Kind);
  }
  ModelSaved = false;

  // Parametric writes are recorded when entered, Lookup writes in every mode. With a comma as
  // separator, row 2 and column 3 of a table captioned Flow give Lookup['Flow',2,3]= and the
  // formatted value.
  const bool record = MacroRecording && ((Kind == tkParametric && inputMode > 0) || Kind == tkLookup);
  if (record) {
    TColumnFormat format = c->Format;
    if (Kind == tkParametric) {
      const TVariableRec* var = MainVariable(c->Variable);
      if (var) format = var->DisplayFormat;
    }
    const std::string separator(1, ArgumentSeparator);
    const std::string line = std::string(Kind == tkParametric ? "Parametric['" : "Lookup['") + TableCaption(number) +
                             "'" + separator + std::to_string(row) + separator + std::to_string(column) +
                             "]=" + FormatValue(format, value);
    AppendMacroLine(CutTo(line, 255));
  }
}

bool TTableWindow::StrVarType(int32_t column) {
  TColumnRec* c = FindColumn(Columns(), column);
  if (!c) return false;
  if (Kind == tkLookup) c->IsString = c->Format.kind == fkString ? 1 : 0;
  return c->IsString != 0;
}

void TTableWindow::SetPendingEdit(int32_t column, int32_t row, const std::string& text) {
  EditColumn = column;
  EditRow = row;
  EditText = CutTo(text, 255);
  EditString = StrVarType(column);
}

// Writes the edit left by SetPendingEdit. Success sets EditRow to -1, so a second call does
// nothing; text that is not a number returns false and keeps the edit pending.
bool TTableWindow::RegisterEdit() {
  EditError = false;
  if (EditRow <= 0 || EditColumn > TableCols[static_cast<size_t>(Kind)]) return true;
  if (StrVarType(EditColumn)) {
    const std::string text = TrimLeft(EditText);
    const Extended value = text.empty() ? UnsetValue : StoreStringValue(text);
    SetmyCell(kShownTable, Kind, value, EditRow, EditColumn, 1);
  } else {
    std::string text = EditText;
    // Blanks are dropped inside the number as well, so "1 000" is read as 1000. Empty text stores
    // UnsetValue.
    std::erase(text, ' ');
    RemoveNulCharacters(text);
    Extended value = UnsetValue;
    if (!text.empty() && !TryTextToExtended(text, value)) {
      ThrottledBeep();
      Selection = {EditColumn, EditRow, EditColumn, EditRow};
      if (EditRow < TopRow) TopRow = EditRow;
      if (EditColumn < LeftColumn) LeftColumn = EditColumn;
      EditError = true;
      return false;
    }
    std::string present;
    uint8_t flag = 0;
    GetMyCell(kShownTable, EditRow, EditColumn, present, flag, wcEither);
    // Compares texts, not numbers: a cell holding 3.14159 but shown as 3.142 would lose its digits
    // if the untouched text were written back.
    if (present != EditText) SetmyCell(kShownTable, Kind, value, EditRow, EditColumn, 1);
  }
  EditRow = -1;
  EditText.clear();
  EditString = false;
  return true;
}

// Adds up the shown table's column afresh, passing over empty cells. A string column or one
// without values gets an unset sum. Uncertainties combine as the root of the summed squares, so 3
// and 4 give 5.
void TTableWindow::FillSumAvg(int32_t n) {
  if (Kind != tkParametric || Preferences.ParametricSumRow == 0) return;
  TColumnRec* c = FindColumn(Columns(), n);
  const int32_t runs = TableRows[tkParametric];
  if (!c || !c->HasCell(runs + 1)) return;
  Extended sum = UnsetValue, squares = 0;
  if (!c->IsString) {
    Extended total = 0;
    int32_t counted = 0;
    for (int32_t r = 1; r <= runs; ++r) {
      const Extended v = c->Cell(r);
      if (v == UnsetValue) continue;
      ++counted;
      total += v;
      if (ShowUncert != 0 && c->UncertaintyIndex >= 0 && static_cast<size_t>(r) <= c->UncertaintyValues.size()) {
        const Extended u = c->UncertaintyValues[static_cast<size_t>(r - 1)];
        if (u != UnsetValue) squares += u * u;
      }
    }
    if (counted > 0) sum = total;
  }
  c->Values[static_cast<size_t>(runs)] = sum;
  c->InputFlags[static_cast<size_t>(runs)] = 0;
  c->SumUncertainty = std::sqrt(squares);
}

}  // namespace ombrel

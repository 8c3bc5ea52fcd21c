// Lookup, Lookup$, LookupCellEmpty, LookupCol, LookupRow, Lookup$Row and
// NLookupRows, and the resolution of their table argument and cells.
#include "evaluator/LookupFunctions.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"
#include "evaluator/EvaluatorFrame.h"
#include "evaluator/LookupFileList.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// A fraction of a row or column below this is no fraction.
constexpr Extended kFractionTolerance = 1e-9L;
constexpr Extended kFlatTolerance = 1e-20L;

int32_t TruncatedInt(Extended x) {
  if (!(std::fabs(x) < 2147483647.0L)) return x > 0 ? INT32_MAX : (x < 0 ? INT32_MIN + 1 : 0);
  return static_cast<int32_t>(x);
}

void Warn(int32_t number) {
  if (ErrorNumber != 0 || !WarningsLinks.add) return;
  WarningsLinks.add(GetMessageText(number), false);
}

std::string EquationText(const TEvalFrame& f) {
  std::string text = f.eq ? f.eq->Text : std::string();
  if (!text.empty() && text[0] == '~') text.erase(0, 1);
  return text;
}

// The name of the string variable a table argument above 10000 in magnitude stands for.
bool TableVariableName(int32_t ref, std::string& name, bool& inMain) {
  inMain = false;
  const int32_t number = std::abs(ref) - kTableNameVariableOffset;
  if (CurrentFuncProc == 0 || ref < 0) {
    inMain = CurrentFuncProc != 0;
    const TProgramUnitRec* unit = inMain ? MainProgramUnit() : CurrentProgramUnit;
    if (!unit || !unit->HasVariable(number)) return false;
    name = unit->Var(number).Name;
    return true;
  }
  const TFuncProcRec* routine = FuncProcAt(CurrentFuncProc);
  if (!routine) return false;
  for (const auto& local : routine->Locals) {
    if (local->LocalNumber == number) {
      name = local->Name;
      return true;
    }
  }
  return false;
}

TTableWindow* LookupWindow() { return TableWindow(tkLookup); }

// The columns of the window table a reference names (0: the one shown).
const TColumnList* WindowColumns(int32_t reference) {
  TTableWindow* window = LookupWindow();
  if (!window) return nullptr;
  const TTableRec* table = reference < 0 ? window->TableNumber(-reference) : nullptr;
  return table && table->Number != window->CurrentTable ? &table->ColumnList : &window->Columns();
}

// The sign test of the searches: 0 counts as positive.
bool SameSign(Extended a, Extended b) { return (a >= 0) == (b >= 0); }

// The fractional position of `value` along n cells, by bisection with linear
// interpolation; cells unreadable end it with -999.
Extended FractionalPosition(int32_t n, const std::function<Extended(int32_t)>& cell, Extended value) {
  if (n < 1) return 1;
  int32_t lo = 1, hi = n;
  const Extended first = cell(1) - value;
  if (ErrorNumber > 0) return kFailValue;
  const Extended last = cell(n) - value;
  if (ErrorNumber > 0) return kFailValue;
  if (SameSign(first, last)) return std::fabs(first) < std::fabs(last) ? 1 : n;
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    const Extended fm = cell(mid) - value;
    if (ErrorNumber > 0) return kFailValue;
    if (SameSign(fm, first)) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const Extended vlo = cell(lo), vhi = cell(hi);
  if (ErrorNumber > 0) return kFailValue;
  Extended result = lo;
  if (std::fabs(vhi - vlo) > kFlatTolerance) result = lo + (hi - lo) * (value - vlo) / (vhi - vlo);
  if (result < 1) result = 1;
  if (result > n) result = n;
  return result;
}

}  // namespace

bool ResolveTableAndColumn(TResolvedTable& table, Extended tableArgument, Extended columnKind,
                           Extended& columnArgument) {
  if (!ResolveTableReference(table, tableArgument)) return false;
  if (IntegerOf(columnKind) != 1) return true;
  columnArgument = LookupColumnNumber(IntegerOf(columnArgument), table.File, table.Reference);
  return ErrorNumber <= 0;
}

bool ResolveTableReference(TResolvedTable& table, Extended argument) {
  table = TResolvedTable{};
  int32_t ref = TruncatedInt(argument);
  if (ref > kTableNameVariableOffset || ref < -kTableNameVariableOffset) {
    std::string name;
    bool inMain = false;
    if (!TableVariableName(ref, name, inMain)) {
      ErrorHelpContext = kHelpLookup;
      RaiseError(kErrNoLookupTable);
      return false;
    }
    // A Main variable named from a routine is read as the main program reads it.
    const int32_t routine = CurrentFuncProc;
    TProgramUnitRec* unit = CurrentProgramUnit;
    if (inMain) {
      CurrentFuncProc = 0;
      CurrentProgramUnit = MainProgramUnit();
    }
    TLookupFileRec* record = nullptr;
    ref = FindLookupTable(name, record);
    CurrentFuncProc = routine;
    CurrentProgramUnit = unit;
    if (ErrorNumber > 0) return false;
  }
  table.Reference = ref;
  TTableWindow* window = LookupWindow();
  if (ref == 0 && window) {
    table.Rows = TableRows[tkLookup];
    table.Columns = TableCols[tkLookup];
    return true;
  }
  if (ref < 0 && ref != kParametricTableRef && window && -ref <= window->TableCount()) {
    window->MultipleTableRowsCols(-ref, table.Rows, table.Columns);
    return true;
  }
  if (ref > 0) {
    if (TLookupFileRec* record = LookupFileNumbered(ref)) {
      RefreshLookupFile(*record);
      if (ErrorNumber > 0) return false;
      table.File = record;
      table.Rows = record->Rows;
      table.Columns = record->Columns;
      return true;
    }
  }
  ErrorHelpContext = kHelpLookup;
  RaiseError(kErrNoLookupTable);
  return false;
}

Extended ReadLookupCell(int32_t column, int32_t row, const TResolvedTable& table, int32_t kind, std::string& text) {
  Extended v = UnsetValue;
  if (!table.File) {
    TTableWindow* window = LookupWindow();
    if (!window) {
      ErrorHelpContext = kHelpLookup;
      RaiseError(kErrNoLookupTable);
      return kFailValue;
    }
    const uint8_t wanted = kind == lcNumber ? wcNumber : (kind == lcString ? wcString : wcEither);
    uint8_t flag = 0;
    // Only a string's text is wanted here: numbers are read without formatting.
    if (kind == lcString || kind == lcEither) {
      v = window->GetMyCell(std::abs(table.Reference), row + 1, column + 1, text, flag, wanted);
    } else {
      v = window->ReadCell(std::abs(table.Reference), row + 1, column + 1, wanted, flag);
    }
  } else {
    const TLookupColumnRec* c = table.File->Column(column + 1);
    if (c && row == -1) {
      text = c->Name;
      return 0;
    }
    if (row == -2) {
      text = table.File->Path;
      return 0;
    }
    if (!c) {
      RaiseError(kErrLookupRead);
      return kFailValue;
    }
    if ((kind == lcString && !c->IsString) || ((kind == lcNumber || kind == lcEmptyTest) && c->IsString)) {
      ErrorHelpContext = kHelpStrings;
      RaiseError(kErrStringMismatch);
    } else if (row >= 0 && static_cast<size_t>(row) < c->Values.size()) {
      v = c->Values[static_cast<size_t>(row)];
      if (c->IsString && v != UnsetValue) text = GetStringValue(static_cast<int32_t>(std::nearbyint(v)));
    }
  }
  if (kind == lcEmptyTest) {
    const Extended result = ErrorNumber > 0 ? -1 : (v == UnsetValue ? 0 : 1);
    ClearError();
    ErrorHelpContext = 0;
    return result;
  }
  if (ErrorNumber == 0 && v == UnsetValue) {
    RaiseError(kErrNonNumericCell, std::to_string(row + 1), std::to_string(column + 1), "Lookup");
  } else if (ErrorNumber > 0 && ErrorNumber != kErrColumnNotFound && table.File) {
    RaiseError(kErrNonNumericCell, std::to_string(row + 1), std::to_string(column + 1), "Lookup");
  }
  return ErrorNumber > 0 ? kFailValue : v;
}

bool LookupColumnView(const TResolvedTable& table, int32_t column, TLookupColumnView& view) {
  view = TLookupColumnView{};
  if (table.File) {
    const TLookupColumnRec* c = table.File->Column(column);
    if (!c) return false;
    view = {c->Values.data(), std::min(table.Rows, static_cast<int32_t>(c->Values.size())), c->IsString != 0};
    return true;
  }
  const TColumnList* columns = WindowColumns(table.Reference);
  const TColumnRec* c = columns ? FindColumn(*columns, column) : nullptr;
  if (!c) return false;
  view = {c->Values.data(), std::min(table.Rows, c->Cells()), c->Format.kind == fkString};
  return true;
}

std::string LookupColumnName(const TResolvedTable& table, int32_t column) {
  if (table.File) {
    const TLookupColumnRec* c = table.File->Column(column);
    return c ? c->Name : std::string();
  }
  const TColumnList* columns = WindowColumns(table.Reference);
  return columns ? GetColumnName(FindColumn(*columns, column)) : std::string();
}

TNumberFormat LookupColumnFormat(const TResolvedTable& table, int32_t column) {
  if (table.File) {
    const TLookupColumnRec* c = table.File->Column(column);
    return c ? TNumberFormat{c->Style, c->Digits} : TNumberFormat{};
  }
  const TColumnList* columns = WindowColumns(table.Reference);
  const TColumnRec* c = columns ? FindColumn(*columns, column) : nullptr;
  return c ? c->Format : TNumberFormat{};
}

std::string LookupTableTitle(const TResolvedTable& table) {
  if (table.File) return "file " + table.File->Path;
  TTableWindow* window = LookupWindow();
  return "table " + (window ? window->TableCaption(std::abs(table.Reference)) : std::string());
}

void LookupFunction(TEvalFrame& f) {
  if (!HasSlots(f, 5)) return;
  const Extended columnKind = f.s[f.sp];
  Extended columnArgument = f.s[f.sp - 1];
  const Extended rowArgument = f.s[f.sp - 2];
  const Extended tableArgument = f.s[f.sp - 3];
  f.sp -= 4;
  Extended& slot = f.s[f.sp];
  const int32_t kind = IntegerOf(slot);
  slot = kFailValue;
  TResolvedTable table;
  if (!ResolveTableAndColumn(table, tableArgument, columnKind, columnArgument)) return;
  int32_t r = TruncatedInt(rowArgument), c = TruncatedInt(columnArgument);
  if (r < 1 || r > table.Rows) {
    SetMessageParam(1, std::to_string(r));
    SetMessageParam(2, "Lookup");
    SetMessageParam(3, EquationText(f));
    if (table.Rows < 1) {
      RaiseError(kErrRowOutsideTable);
      return;
    }
    r = r < 1 ? 1 : table.Rows;
    Warn(kErrRowOutsideTable);
  }
  if (c < 1 || table.Columns < 1) {
    RaiseError(kErrColumnOutsideTable, std::to_string(c), "Lookup");
    ErrorText = GetMessageText(kErrColumnOutsideTable);
    return;
  }
  if (c > table.Columns) {
    SetMessageParam(1, std::to_string(c));
    SetMessageParam(2, "Lookup");
    c = table.Columns;
    Warn(kErrColumnOutsideTable);
  }
  std::string text;
  const Extended v = ReadLookupCell(c - 1, r - 1, table, kind, text);
  if (ErrorNumber > 0) return;
  slot = v;
  if (kind != lkLookup) return;
  const Extended fr = rowArgument - r, fc = columnArgument - c;
  Extended value = v;
  if (fc > kFractionTolerance && c < table.Columns) {
    value += fc * (ReadLookupCell(c, r - 1, table, lcNumber, text) - v);
    if (ErrorNumber > 0) return;
  }
  if (fr > kFractionTolerance && r < table.Rows) {
    Extended w = ReadLookupCell(c - 1, r, table, lcNumber, text);
    if (fc > kFractionTolerance && c < table.Columns) w += fc * (ReadLookupCell(c, r, table, lcNumber, text) - w);
    if (ErrorNumber > 0) return;
    value += fr * (w - value);
  }
  slot = value;
}

void LookupColFunction(TEvalFrame& f) {
  if (!HasSlots(f, 4)) return;
  const Extended value = f.s[f.sp];
  const Extended rowArgument = f.s[f.sp - 1];
  const Extended tableArgument = f.s[f.sp - 2];
  f.sp -= 3;
  Extended& slot = f.s[f.sp];
  slot = kFailValue;
  TResolvedTable table;
  if (!ResolveTableReference(table, tableArgument)) return;
  const int64_t row = RoundHalfEven(rowArgument);
  if (row < 1 || row > table.Rows) {
    RaiseError(kErrNoSuchRowOrColumn);
    return;
  }
  std::string text;
  slot = FractionalPosition(
      table.Columns,
      [&](int32_t i) { return ReadLookupCell(i - 1, static_cast<int32_t>(row - 1), table, lcNumber, text); }, value);
}

void LookupRowFunction(TEvalFrame& f) {
  if (!HasSlots(f, 5)) return;
  const Extended value = f.s[f.sp];
  const Extended columnKind = f.s[f.sp - 1];
  Extended columnArgument = f.s[f.sp - 2];
  const Extended tableArgument = f.s[f.sp - 3];
  f.sp -= 4;
  Extended& slot = f.s[f.sp];
  const int32_t kind = IntegerOf(slot);
  slot = kFailValue;
  TResolvedTable table;
  if (!ResolveTableAndColumn(table, tableArgument, columnKind, columnArgument)) return;
  const int64_t column = RoundHalfEven(columnArgument);
  if (column < 1 || column > table.Columns) {
    RaiseError(kErrNoSuchRowOrColumn);
    return;
  }
  const int32_t c = static_cast<int32_t>(column - 1);
  std::string text;
  if (kind != lrLookupStringRow) {
    slot = FractionalPosition(table.Rows, [&](int32_t i) { return ReadLookupCell(c, i - 1, table, lcNumber, text); },
                              value);
    return;
  }
  const std::string wanted = TextOfIndex(value);
  for (int32_t r = 1; r <= table.Rows; ++r) {
    text.clear();
    ReadLookupCell(c, r - 1, table, lcString, text);
    if (ErrorNumber > 0) return;
    if (text == wanted) {
      slot = r;
      return;
    }
  }
  RaiseError(kErrStringNotInColumn, wanted, std::to_string(column));
}

Extended NLookupRows(Extended argument) {
  int32_t index = IntegerOf(argument);
  if (index > kTableNameVariableOffset) index -= kTableNameVariableOffset;
  if (index < 1 || index > StringValueCount()) {
    RaiseError(kErrNLookupRowsArgument);
    return kFailValue;
  }
  const std::string name = AnsiUpperCase(Trim(GetStringValue(index)));
  if (TTableWindow* window = LookupWindow()) {
    for (int32_t k = 1; k <= window->TableCount(); ++k) {
      if (AnsiUpperCase(window->TableCaption(k)) != name) continue;
      int32_t rows = 0, columns = 0;
      window->MultipleTableRowsCols(k, rows, columns);
      return rows;
    }
  }
  TLookupFileRec* record = nullptr;
  FindLookupTable(name, record);
  return record ? record->Rows : 0;
}

void AssignLookupCell(const TEquationRec& statement, int32_t routine, Extended difference) {
  const std::vector<int32_t>& code = statement.Code;
  size_t pc = 0, constant = 0, string = 0;
  // The statement's words up to the next argument separator must be one operand.
  auto operand = [&](Extended& value, int32_t& stringIndex, std::string& name) -> bool {
    stringIndex = 0;
    if (pc >= code.size()) return false;
    const int32_t word = code[pc++];
    if (word == tgConstant && constant < statement.Constants.size()) {
      value = statement.Constants[constant++];
    } else if (word == tgStringConstant && string < statement.Side().StringConstants.size()) {
      stringIndex = statement.Side().StringConstants[string++];
      value = stringIndex;
    } else if ((word == tgVariable || word == tgLocal) && pc < code.size()) {
      const int32_t k = code[pc++];
      const TFuncProcRec* owner = FuncProcAt(routine);
      if (word == tgLocal && k >= 0 && owner && static_cast<size_t>(k) < owner->Locals.size()) {
        value = owner->Locals[static_cast<size_t>(k)]->Value;
        name = owner->Locals[static_cast<size_t>(k)]->Name;
      } else {
        const TProgramUnitRec* main = MainProgramUnit();
        const int32_t v = word == tgLocal ? -k : k;
        if (!main || !main->HasVariable(v)) return false;
        value = main->Var(v).Value;
        name = main->Var(v).Name;
      }
      if (value == NotDefinedValue) {
        RaiseError(kErrNotDefined, name);
        return false;
      }
    } else {
      return false;
    }
    if (pc >= code.size() || code[pc] != owArgSeparator) return false;
    ++pc;
    return true;
  };
  // The sub-code, then the table: the statement's second constant. A target
  // that is no Lookup cell has none, which is table 0: it cannot be written.
  if (code.size() < 2 || code[0] != tgConstant || statement.Constants.size() < 2) {
    RaiseError(kErrLookupRead);
    return;
  }
  pc = 1;
  constant = 1;
  while (pc < code.size() && code[pc] != owArgSeparator) {
    if (code[pc] == tgConstant) ++constant;
    ++pc;
  }
  ++pc;
  const Extended tableConstant = std::fabs(statement.Constants[1]);
  const int64_t k = RoundHalfEven(tableConstant);
  TResolvedTable table;
  const Extended reference = k < kTableNameVariableOffset ? -static_cast<Extended>(k) : statement.Constants[1];
  if (!ResolveTableReference(table, reference)) return;
  if (table.File || table.Reference == 0) {
    RaiseError(kErrLookupRead);
    return;
  }
  Extended rowValue = 0, columnValue = 0;
  int32_t rowString = 0, columnString = 0;
  std::string rowName, columnName;
  if (!operand(rowValue, rowString, rowName)) {
    if (ErrorNumber == 0) RaiseError(kErrLookupExpression);
    return;
  }
  const int64_t row = RoundHalfEven(rowValue);
  if (row < 1 || row > table.Rows) {
    RaiseError(kErrRowOutsideTable, std::to_string(row), "Lookup", statement.Text);
    return;
  }
  if (!operand(columnValue, columnString, columnName)) {
    if (ErrorNumber == 0) RaiseError(kErrLookupExpression);
    return;
  }
  int64_t column = RoundHalfEven(columnValue);
  const bool textColumn = columnString > 0 || (!columnName.empty() && columnName.back() == '$');
  if (textColumn) {
    const std::string text = TextOfIndex(columnValue);
    if (!text.empty() && text[0] == '#') {
      bool ok = false;
      column = RoundHalfEven(TextToNumber(text.substr(1), ok));
    } else {
      column = FindLookupColumn(text, nullptr, table.Reference);
      if (ErrorNumber > 0) return;
    }
  }
  if (column < 1 || column > table.Columns) {
    RaiseError(kErrColumnOutsideTable, std::to_string(column), "Lookup");
    return;
  }
  TTableWindow* window = LookupWindow();
  std::string text;
  uint8_t flag = 0;
  Extended old = window->GetMyCell(-table.Reference, static_cast<int32_t>(row), static_cast<int32_t>(column), text,
                                   flag, wcEither);
  if (old == UnsetValue) old = kFailValue;
  window->SetmyCell(-table.Reference, tkLookup, old - difference, static_cast<int32_t>(row),
                    static_cast<int32_t>(column), 0);
}

}  // namespace ombrel

// The opcodes that work on the table windows directly: the column sums and
// averages (SUMPARAMETRIC, AVGPARAMETRIC, SUMLOOKUP, AVGLOOKUP) and TABLEVALUE,
// with the run-time services of evaluator/RunTimeChecks.h.
// Declared in evaluator/LookupFunctions.h and evaluator/RunTimeChecks.h.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ModelRecords.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "evaluator/EvaluatorFrame.h"
#include "evaluator/LookupFunctions.h"
#include "evaluator/RunTimeChecks.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// A column given by name: its StringValues index plus this; a string
// variable holding the name: its name's index plus kTableNameVariableOffset.
constexpr int32_t kColumnByName = kColumnNameOffset;

const TVariableRec* MainVariable(int32_t v) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(v) ? &main->Var(v) : nullptr;
}

// The columns and runs of table `number` of `window` (0: the one shown).
const TColumnList& TableColumns(TTableWindow& window, int32_t number, int32_t& runs) {
  const TTableRec* record = window.TableNumber(number);
  if (record && record->Number != window.CurrentTable) {
    runs = record->Runs;
    return record->ColumnList;
  }
  runs = TableRows[static_cast<size_t>(window.Kind)];
  return window.Columns();
}

// The column named `name`: a Parametric column by its variable's name, any
// other by its header up to the line break; -1 when none.
int32_t ColumnNamed(const TColumnList& columns, int32_t kind, const std::string& name) {
  const std::string upper = AnsiUpperCase(name);
  for (const auto& c : columns) {
    std::string columnName;
    if (kind == tkParametric) {
      const TVariableRec* var = MainVariable(c->Variable);
      columnName = var ? var->UpperName : std::string();
    } else {
      columnName = GetColumnName(c.get());
    }
    if (AnsiUpperCase(columnName) == upper) return c->Number;
  }
  return -1;
}

void RaiseWithHelp(int32_t number, int32_t help, const std::string& p1) {
  ErrorHelpContext = help;
  RaiseError(number, p1);
}

}  // namespace

Extended ColumnSum(bool average, int32_t kind, int32_t table, int32_t column, int32_t first, int32_t last) {
  TTableWindow* window = TableWindow(kind);
  if (!window) return 0;
  int32_t runs = 0;
  const TColumnList& columns = TableColumns(*window, table, runs);
  const TColumnRec* c = FindColumn(columns, column);
  if (!c) return 0;
  last = std::min(last, runs);
  first = std::max(first, 1);
  const bool solvedTable = kind == tkParametric && TableCurrentRun > 0 && &columns == &window->Columns();
  if (solvedTable) last = std::min(last, TableCurrentRun);
  Extended sum = 0;
  int32_t counted = 0;
  for (int32_t r = first; r <= last; ++r) {
    Extended v = c->Cell(r);
    if (v == UnsetValue) {
      const TVariableRec* var = solvedTable && r == TableCurrentRun ? MainVariable(c->Variable) : nullptr;
      if (!var) continue;
      v = var->Value;
    }
    sum += v;
    ++counted;
  }
  return average && counted > 0 ? sum / counted : sum;
}

void TableSumFunction(TEvalFrame& f) {
  if (f.sp < 5) {
    RaiseError(kErrSyntax);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  const Extended lastArgument = f.s[f.sp], firstArgument = f.s[f.sp - 1];
  const int32_t columnArgument = IntegerOf(f.s[f.sp - 2]);
  const Extended nameArgument = f.s[f.sp - 3];
  f.sp -= 4;
  Extended& slot = f.s[f.sp];
  const int32_t code = IntegerOf(slot);
  slot = 0;
  const bool parametric = code == tsSumParametric || code == tsAvgParametric;
  const bool average = code == tsAvgParametric || code == tsAvgLookup;
  const int32_t kind = parametric ? tkParametric : tkLookup;
  const int32_t help = parametric ? kHelpParametric : kHelpLookup;
  TTableWindow* window = TableWindow(kind);
  if (!window) return RaiseWithHelp(kErrTableMissing, help, parametric ? "Parametric" : "Lookup");
  const std::string tableName = TextOfIndex(nameArgument);
  int32_t number = 0;
  if (!window->ExistingName(tableName, number)) return RaiseWithHelp(kErrNoSuchParametricTable, help, tableName);
  int32_t runs = 0;
  const TColumnList& columns = TableColumns(*window, number, runs);

  int32_t column = columnArgument;
  std::string written = std::to_string(columnArgument);
  if (columnArgument > kTableNameVariableOffset) {
    const std::string variable = TextOfIndex(columnArgument - kTableNameVariableOffset);
    const int32_t v = MainProgramUnit() ? FindVariable(variable) : 0;
    const TVariableRec* var = v > 0 ? MainVariable(v) : nullptr;
    written = variable;
    if (!var || !(var->Value >= 1 && var->Value <= StringValueCount())) {
      RaiseError(kErrUndefinedElement, variable);
    } else {
      written = GetStringValue(static_cast<int32_t>(std::nearbyint(var->Value)));
    }
    column = ColumnNamed(columns, kind, written);
  } else if (columnArgument > kColumnByName) {
    written = TextOfIndex(columnArgument - kColumnByName);
    column = ColumnNamed(columns, kind, written);
  }
  if (column < 1 || column > static_cast<int32_t>(columns.size())) {
    ClearError();
    RaiseError(kErrColumnOutsideTable, written, GetTableKindName(kind) + " " + tableName);
    return;
  }
  // Exactly the rows asked for, within the table.
  int32_t first = static_cast<int32_t>(std::clamp<int64_t>(RoundHalfEven(firstArgument), 1, std::max(runs, 1)));
  int32_t last = static_cast<int32_t>(std::min<int64_t>(RoundHalfEven(lastArgument), runs));
  if (ErrorNumber == 0 && last < first) std::swap(first, last);
  if (ErrorNumber > 0) return;
  slot = ColumnSum(average, kind, number, column, first, last);
}

void TableValueFunction(TEvalFrame& f) {
  if (f.sp < 3) {
    RaiseError(kErrSyntax);
    ReturnAtOnce(f, kFailValue);
    return;
  }
  const int32_t columnArgument = IntegerOf(f.s[f.sp]);
  const Extended runArgument = f.s[f.sp - 1];
  f.sp -= 2;
  Extended& slot = f.s[f.sp];
  const std::string tableName = TextOfIndex(slot);
  slot = 0;
  TTableWindow* window = TableWindow(tkParametric);
  if (!window) return RaiseWithHelp(kErrTableMissing, kHelpParametric, "Parametric");
  int32_t number = 0;
  if (!window->ExistingName(tableName, number))
    return RaiseWithHelp(kErrNoSuchParametricTable, kHelpParametric, tableName);
  int32_t runs = 0;
  const TColumnList& columns = TableColumns(*window, number, runs);
  int32_t column = columnArgument;
  std::string written = std::to_string(columnArgument);
  if (columnArgument > kColumnByName) {
    written = TextOfIndex(columnArgument - kColumnByName);
    column = ColumnNamed(columns, tkParametric, written);
  }
  if (column < 1 || column > static_cast<int32_t>(columns.size())) {
    RaiseError(kErrTableValueColumn, written);
    return;
  }
  const int64_t run = RoundHalfEven(runArgument);
  if (run < 1 || run > runs) {
    ErrorHelpContext = kHelpTableValue;
    RaiseError(kErrTableValueRun);
    return;
  }
  std::string text;
  uint8_t flag = 0;
  const Extended value = window->GetMyCell(number, static_cast<int32_t>(run), column, text, flag, wcNumber);
  if (ErrorNumber > 0) return;
  if (value == UnsetValue) {
    ErrorHelpContext = kHelpTableValue;
    RaiseError(kErrTableValueEmpty);
    return;
  }
  slot = value;
}

void UpdateLinkedVariable(int32_t index) {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !unit->HasVariable(index)) return;
  TVariableRec& var = unit->Var(index);
  if (var.IsString) return;
  auto valueOf = [&](int32_t v, Extended& value) {
    if (v == 0 || !unit->HasVariable(v)) return false;
    value = unit->Var(v).Value;
    return true;
  };
  Extended value = 0;
  if (valueOf(var.LowerVar, value)) var.Lower = value;
  if (valueOf(var.UpperVar, value)) var.Upper = value;
  if (valueOf(var.GuessVar, value)) var.Value = var.Guess = value;
}

void UpdateLinkedVariables() {
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit) return;
  for (int32_t v = 1; v <= unit->VariableCount() && ErrorNumber <= 0; ++v) {
    const TVariableRec& var = unit->Var(v);
    if (var.LowerVar != 0 || var.UpperVar != 0 || var.GuessVar != 0) UpdateLinkedVariable(v);
  }
}

bool IsSetInTableRun(int32_t variable) {
  TTableWindow* window = TableWindow(tkParametric);
  if (!window || TableCurrentRun <= 0) return false;
  for (const auto& c : window->Columns()) {
    if (c->Variable == variable) return true;
  }
  return false;
}

void ReportArgumentSize(int32_t routine, const TArgListRec& call) {
  const TFuncProcRec* r = FuncProcAt(routine);
  if (!r || !r->HeaderArgList) return;
  const TArgListRec& header = *r->HeaderArgList;
  const int32_t arguments = std::min({call.ArgumentCount, header.ArgumentCount, TArgListRec::kMaxArguments});
  // The first word of each header argument: a range's text, 0 for a plain name.
  std::vector<int32_t> firstWords;
  for (const int32_t word : header.Words) {
    if (word >= 0) firstWords.push_back(word);
  }
  for (int32_t i = 1; i <= arguments; ++i) {
    const int32_t allowed = header.WordsPerArgument[static_cast<size_t>(i)];
    const int32_t supplied = call.WordsPerArgument[static_cast<size_t>(i)];
    if (supplied <= allowed) continue;
    std::string name;
    const int32_t word = static_cast<size_t>(i - 1) < firstWords.size() ? firstWords[static_cast<size_t>(i - 1)] : 0;
    if (word > 0 && word <= StringValueCount()) {
      name = GetStringValue(word);
      name = name.substr(0, std::min(name.find('['), name.find('_')));
    }
    ErrorHelpContext = kHelpStackLimit;
    RaiseError(kErrArrayArgumentSize, name.empty() ? "Argument " + std::to_string(i) : "Array " + name,
               std::string(r->IsProcedure() ? "PROCEDURE " : "FUNCTION ") + r->Name, std::to_string(allowed));
    SetMessageParam(4, std::to_string(supplied));
    return;
  }
}

}  // namespace ombrel

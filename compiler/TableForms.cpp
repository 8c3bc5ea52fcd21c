#include "compiler/TableForms.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "compiler/BuiltinCalls.h"
#include "compiler/TextMatching.h"
#include "compiler/NameResolver.h"
#include "compiler/Names.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "evaluator/LookupFileList.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

constexpr const char* kDefaultPoints = "64";
constexpr const char* kFirstRow = "1";
constexpr const char* kLastRow = "99999";

enum TTableFamily { tfLookup, tfInterpolate, tfInterpolate2D };

bool IsQuoted(const std::string& s) { return s.size() >= 2 && s.front() == '\'' && s.back() == '\''; }
std::string Unquoted(const std::string& s) { return IsQuoted(s) ? s.substr(1, s.size() - 2) : s; }
std::string Quoted(const std::string& s) { return "'" + s + "'"; }
// The top-level arguments between the call's parentheses.
std::vector<std::string> SplitArguments(const std::string& text, int32_t open, int32_t close) {
  std::vector<std::string> args(1);
  int32_t depth = 0, brackets = 0;
  bool quoted = false;
  for (int32_t i = open; i < close - 1; ++i) {
    const char c = text[static_cast<size_t>(i)];
    if (c == '\'') quoted = !quoted;
    if (!quoted) {
      if (c == '(') ++depth;
      if (c == ')') --depth;
      if (c == '[') ++brackets;
      if (c == ']') --brackets;
      if (c == ArgumentSeparator && depth == 0 && brackets == 0) {
        args.emplace_back();
        continue;
      }
    }
    args.back() += c;
  }
  return args;
}

void ReplaceArguments(TBuiltinCall& call, const std::vector<std::string>& args) {
  std::string list = "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) list += ArgumentSeparator;
    list += args[i];
  }
  list += ')';
  const TArgumentScan& scan = call.Scan;
  ReplaceStatementText(call.Frame.Text, scan.Open, scan.Close - scan.Open + 1, list);
}

void RaiseWithHelp(int32_t number, int32_t help, const std::string& p1 = std::string(),
                   const std::string& p2 = std::string()) {
  ErrorHelpContext = help;
  RaiseError(number, p1, p2);
}

void ClearEarlySolve() {
  if (CurrentEquation) CurrentEquation->SingleSolveAllowed = 0;
}

// A table argument held in a string variable: the variable's reference.
int32_t StringVariableReference(const std::string& name, TTableFamily family) {
  if (CurrentFuncProc > 0) {
    const int32_t local = FindOrAddLocalVariable(name, 0);
    if (ErrorNumber != 0) return 0;
    return local < 0 ? -(-local + kTableNameVariableOffset) : local + kTableNameVariableOffset;
  }
  TProgramUnitRec* unit = CurrentProgramUnit;
  TProgramUnitRec* main = MainProgramUnit();
  const bool useMain = unit && unit != main &&
                       (family != tfInterpolate || (!unit->IsSubprogram && unit->Inlined != 0));
  if (useMain) CurrentProgramUnit = main;
  const int32_t v = FindOrAddVariable(CutTo(name, kNameCapacity), -1, -1);
  CurrentProgramUnit = unit;
  if (ErrorNumber != 0) return 0;
  return v + kTableNameVariableOffset;
}

// Turns the table argument into its reference number. The lookup file, when
// the argument names one, goes to `record`.
bool ResolveTableArgument(TBuiltinCall& call, std::string& arg, TTableFamily family, int32_t opcode,
                          int32_t& reference, TLookupFileRec*& record) {
  record = nullptr;
  reference = 0;
  if (!arg.empty() && arg[0] == '\'' && !IsQuoted(arg)) {
    RaiseError(kErrMissingQuoteMark);
    return false;
  }
  const std::string afterParen = call.Frame.Text.substr(static_cast<size_t>(call.Scan.Open));
  const bool listIsString = IsStringVariableText(afterParen);
  if (!IsQuoted(arg) && listIsString && IsStringVariableText(arg)) {
    reference = StringVariableReference(arg, family);
    if (ErrorNumber != 0) return false;
    if (family != tfInterpolate2D) ClearEarlySolve();
  } else if (!IsQuoted(arg) && listIsString && family == tfLookup) {
    const int32_t number = opcode == opLookup ? kErrLookupFormat : (opcode == opLookupCol ? kErrLookupColFormat
                                                                                           : kErrLookupRowFormat);
    RaiseWithHelp(number, number == kErrLookupFormat ? kHelpLookupFunction
                                                      : (number == kErrLookupColFormat ? kHelpLookupCol : kHelpLookupRow));
    return false;
  } else {
    reference = FindLookupTable(Unquoted(arg), record);
    if (ErrorNumber != 0) return false;
  }
  arg = IntegerText(reference);
  return true;
}

TTableWindow* WindowOfKind(int32_t kind) { return kind >= tkParametric && kind <= tkIntegral ? TableWindow(kind) : nullptr; }

int32_t KindHelp(int32_t kind) {
  return kind == tkParametric ? kHelpParametric : (kind == tkArrays ? kHelpArrays : kHelpLookup);
}
const char* KindWord(int32_t kind) {
  return kind == tkParametric ? "Parametric" : (kind == tkArrays ? "Arrays" : "Lookup");
}

// The columns of the window table `reference` names, or nullptr (error 304).
const TColumnList* WindowColumns(int32_t reference, int32_t kind) {
  TTableWindow* window = WindowOfKind(kind);
  if (!window || reference == 0) {
    RaiseWithHelp(kErrTableMissing, KindHelp(kind), KindWord(kind));
    return nullptr;
  }
  if (kind != tkLookup) return &window->Columns();
  // A reference beyond the tabs names no table.
  if (-reference > window->TableCount()) {
    RaiseWithHelp(kErrTableMissing, KindHelp(kind), KindWord(kind));
    return nullptr;
  }
  const TTableRec* table = window->TableNumber(-reference);
  return table && table->Number != window->CurrentTable ? &table->ColumnList : &window->Columns();
}

// The column argument of the lookup family: the column and its kind.
bool LookupColumn(std::vector<std::string>& args, size_t at, int32_t reference, const TLookupFileRec* record) {
  std::string result;
  bool isName = false, isString = false;
  if (reference == kParametricTableRef && !TableWindow(tkParametric)) {
    // No Parametric table to search: the name is left as written.
    result = args[at];
    isName = IsQuoted(result);
    isString = !isName && IsStringName(result);
  } else {
    const int32_t kind = reference == kParametricTableRef ? tkParametric : tkLookup;
    ResolveColumnArgument(args[at], reference, record, kind, false, result, isName, isString);
    if (ErrorNumber != 0) return false;
  }
  args[at] = result;
  args.insert(args.begin() + static_cast<std::ptrdiff_t>(at) + 1, isName || isString ? "1" : "0");
  return true;
}

void CompileLookupForm(TBuiltinCall& call, int32_t opcode) {
  std::vector<std::string> args = SplitArguments(call.Frame.Text, call.Scan.Open, call.Scan.Close);
  if (args.size() != 2 && args.size() != 3) {
    if (opcode == opLookup) return RaiseWithHelp(kErrLookupFormat, kHelpLookupFunction);
    if (opcode == opLookupCol) return RaiseWithHelp(kErrLookupColFormat, kHelpLookupCol);
    return RaiseWithHelp(kErrLookupRowFormat, kHelpLookupRow);
  }
  int32_t reference = -1;
  TLookupFileRec* record = nullptr;
  if (args.size() == 3) {
    if (!ResolveTableArgument(call, args[0], tfLookup, opcode, reference, record)) return;
  } else {
    args.insert(args.begin(), IntegerText(-1));
  }
  if (opcode == opLookup && !LookupColumn(args, args.size() - 1, reference, record)) return;
  if (opcode == opLookupRow && !LookupColumn(args, 1, reference, record)) return;
  ReplaceArguments(call, args);
}

const char* InterpolateName(int32_t subCode) {
  return subCode >= icDifferentiate1 ? "Differentiate" : "Interpolate";
}
int32_t InterpolateHelp(int32_t subCode) { return subCode >= icDifferentiate1 ? kHelpDifferentiate : kHelpInterpolate; }

void CompileInterpolateForm(TBuiltinCall& call, int32_t subCode) {
  std::vector<std::string> args = SplitArguments(call.Frame.Text, call.Scan.Open, call.Scan.Close);
  const int32_t help = InterpolateHelp(subCode);
  if (args.size() != 3 && args.size() != 4)
    return RaiseWithHelp(kErrFunctionFormat, help, InterpolateName(subCode));
  int32_t reference = -1;
  TLookupFileRec* record = nullptr;
  if (args.size() == 4) {
    if (!ResolveTableArgument(call, args[0], tfInterpolate, opInterpolate, reference, record)) return;
  } else {
    args.insert(args.begin(), IntegerText(-1));
  }
  const int32_t kind = reference == kParametricTableRef ? tkParametric : tkLookup;
  std::string dependent, independent;
  bool isName = false, isString = false;
  ResolveColumnArgument(args[1], reference, record, kind, true, dependent, isName, isString);
  if (ErrorNumber == 0) ResolveColumnArgument(args[2], reference, record, kind, true, independent, isName, isString);
  if (ErrorNumber != 0) return;
  const std::string& last = args[3];
  const size_t equals = last.find('=');
  if (equals == std::string::npos) return RaiseWithHelp(kErrFunctionFormat, help, InterpolateName(subCode));
  const std::string name = AnsiUpperCase(Unquoted(last.substr(0, equals)));
  const std::string value = last.substr(equals + 1);
  const std::string firstWritten = Unquoted(args[1]), secondWritten = Unquoted(args[2]);
  std::string order = "1";
  if (name == AnsiUpperCase(secondWritten)) {
    // the independent column as written
  } else if (name == AnsiUpperCase(firstWritten)) {
    std::swap(dependent, independent);
    order = IntegerText(-1);
  } else {
    ErrorHelpContext = help;
    RaiseError(kErrIndependentVariable, secondWritten, firstWritten, InterpolateName(subCode));
    SetMessageParam(4, last.substr(0, equals));
    return;
  }
  ReplaceArguments(call, {args[0], dependent, independent, order, value});
}

void CompileInterpolate2DForm(TBuiltinCall& call) {
  std::vector<std::string> args = SplitArguments(call.Frame.Text, call.Scan.Open, call.Scan.Close);
  if (args.size() == 1) return RaiseWithHelp(kErrFunctionFormat, kHelpInterpolate2D, "Interpolate2D");
  if (args.size() != 6 && args.size() != 7)
    return RaiseWithHelp(kErrArgumentCount, kHelpInterpolate2D, "Interpolate2D", "6 or 7");
  if (args.size() == 6) args.push_back(kDefaultPoints);
  int32_t reference = 0;
  TLookupFileRec* record = nullptr;
  if (!ResolveTableArgument(call, args[0], tfInterpolate2D, opInterpolate2D, reference, record)) return;
  const int32_t kind = reference == kParametricTableRef ? tkParametric : tkLookup;
  std::string columns[3], written[3];
  for (int32_t k = 0; k < 3; ++k) {
    bool isName = false, isString = false;
    ResolveColumnArgument(args[static_cast<size_t>(k) + 1], reference, record, kind, true, columns[k], isName,
                          isString);
    if (ErrorNumber != 0) return;
    written[k] = Unquoted(args[static_cast<size_t>(k) + 1]);
  }
  if (AnsiUpperCase(written[0]) == AnsiUpperCase(written[1]) || AnsiUpperCase(written[0]) == AnsiUpperCase(written[2]) ||
      AnsiUpperCase(written[1]) == AnsiUpperCase(written[2]))
    return RaiseWithHelp(kErrThreeColumns, kHelpInterpolate2D, "Interpolate2D");
  // The fifth argument ends at the next separator and the sixth at its "=",
  // whatever parentheses they hold.
  std::string rest = args[4];
  for (size_t i = 5; i < args.size(); ++i) rest += ArgumentSeparator + args[i];
  const size_t split = rest.find(ArgumentSeparator);
  const std::string fifth = rest.substr(0, split);
  const std::string sixth = split == std::string::npos ? std::string() : rest.substr(split + 1);
  const size_t fifthEquals = fifth.find('='), sixthEquals = sixth.find('=');
  if (fifthEquals == std::string::npos || sixthEquals == std::string::npos ||
      args[4].find('=') == std::string::npos || args[5].find('=') == std::string::npos)
    return RaiseWithHelp(kErrFunctionFormat, kHelpInterpolate2D, "Interpolate2D");
  int32_t positions[2] = {0, 0};
  const std::string names[2] = {fifth.substr(0, fifthEquals), sixth.substr(0, sixthEquals)};
  for (int32_t n = 0; n < 2; ++n) {
    const std::string upper = AnsiUpperCase(Unquoted(names[n]));
    for (int32_t k = 0; k < 3 && positions[n] == 0; ++k) {
      if (upper == AnsiUpperCase(written[k])) positions[n] = k + 1;
    }
    if (positions[n] == 0) {
      ErrorHelpContext = kHelpInterpolate2D;
      RaiseError(kErrIndependentVariable, written[1] + " " + written[0], written[2], "Interpolate2D");
      SetMessageParam(4, names[n]);
      return;
    }
  }
  if (positions[0] == positions[1])
    return RaiseWithHelp(kErrSameIndependent, kHelpInterpolate2D, names[0], "Interpolate2D");
  ReplaceArguments(call, {args[0], columns[0], columns[1], columns[2], std::to_string(positions[0]),
                          std::to_string(positions[1]), args[4].substr(args[4].find('=') + 1),
                          args[5].substr(args[5].find('=') + 1), args[6]});
}

const char* TableSumName(int32_t subCode) {
  switch (subCode) {
    case tsSumParametric: return "SumParametric";
    case tsAvgParametric: return "AvgParametric";
    case tsSumLookup: return "SumLookup";
    default: return "AvgLookup";
  }
}

// The first Parametric table's name, in quotes, as a table argument; error
// 304 without a Parametric table.
bool FirstParametricTable(std::string& argument) {
  TTableWindow* window = TableWindow(tkParametric);
  if (!window || window->TableCount() == 0) {
    RaiseWithHelp(kErrTableMissing, kHelpParametric, "Parametric");
    return false;
  }
  argument = Quoted(window->TableCaption(1));
  return true;
}

// A column given by name as its name's StringValues index plus 9000; "#" and
// a name stands for the name.
bool ColumnNameCode(std::string& column) {
  std::string name;
  if (IsQuoted(column)) {
    name = Unquoted(column);
  } else if (!column.empty() && column[0] == '#') {
    name = column.substr(1);
  } else {
    return false;
  }
  if (!name.empty() && name[0] == '#') name.erase(0, 1);
  column = std::to_string(StoreStringValue(name) + kColumnNameOffset);
  return true;
}

void CompileTableSumForm(TBuiltinCall& call, int32_t subCode) {
  std::vector<std::string> args = SplitArguments(call.Frame.Text, call.Scan.Open, call.Scan.Close);
  if (args.size() != 1 && args.size() != 2 && args.size() != 4) {
    RaiseFreeTextError(kErrFreeText, std::string("Wrong number of arguments for ") + TableSumName(subCode));
    return;
  }
  if (args.size() == 1) {
    std::string table;
    if (!FirstParametricTable(table)) return;
    args.insert(args.begin(), table);
  }
  std::string& column = args[1];
  if (!ColumnNameCode(column)) {
    if (!column.empty() && column.back() == '$') {
      column = std::to_string(StoreStringValue(column) + kTableNameVariableOffset);
    } else if (column.empty() || !InSet(DigitsAndPoint, column[0])) {
      column = std::to_string(StoreStringValue(column) + kColumnNameOffset);
    }
  }
  if (args.size() < 4) {
    args.push_back(kFirstRow);
    args.push_back(kLastRow);
  }
  if (subCode == tsSumParametric || subCode == tsAvgParametric) ClearEarlySolve();
  ReplaceArguments(call, args);
}

void CompileTableValueForm(TBuiltinCall& call) {
  std::vector<std::string> args = SplitArguments(call.Frame.Text, call.Scan.Open, call.Scan.Close);
  if (ErrorNumber == kErrArgumentCount) {
    if (args.size() != 2 || !TableWindow(tkParametric)) return;
    ClearError();
    ErrorHelpContext = 0;
    std::string table;
    if (!FirstParametricTable(table)) return;
    args.insert(args.begin(), table);
  }
  if (args.size() != 3) return;
  ColumnNameCode(args[2]);
  ReplaceArguments(call, args);
}

}  // namespace

bool IsTableForm(int32_t opcode) {
  return (opcode >= opInterpolate && opcode <= opLookupRow) || opcode == opTableValue;
}

void ResolveColumnArgument(const std::string& given, int32_t reference, const TLookupFileRec* record,
                           int32_t tableKind, bool numbersRefused, std::string& result, bool& isName,
                           bool& isString) {
  isName = isString = false;
  result.clear();
  std::string text = given;
  if (text.empty()) {
    RaiseError(numbersRefused ? kErrColumnNameExpected : kErrColumnNumberExpected);
    return;
  }
  if (text[0] == '#') text = Quoted(text.substr(1));
  if (InSet(DigitsAndPoint, text[0]) && text.find_first_of("+-*/^") == std::string::npos) {
    if (numbersRefused) {
      RaiseError(kErrColumnNameExpected);
      return;
    }
    result = Quoted("#" + text);
    isName = true;
    return;
  }
  const bool quoted = IsQuoted(text);
  const std::string name = quoted ? Unquoted(text) : text;
  isName = numbersRefused || quoted;
  if (!quoted && IsStringName(name)) {
    isName = false;
    isString = true;
  }
  if (isName && std::abs(reference) < kTableNameVariableOffset) {
    const std::string upper = AnsiUpperCase(name);
    int32_t number = 0;
    if (reference > 0 && record) {
      for (const TLookupColumnRec& c : record->ColumnList) {
        if (AnsiUpperCase(c.Name) == upper) {
          number = c.Number;
          break;
        }
      }
    } else {
      const TColumnList* columns = WindowColumns(reference, tableKind);
      if (!columns) return;
      for (const auto& c : *columns) {
        if (AnsiUpperCase(GetColumnName(c.get())) == upper) {
          number = c->Number;
          break;
        }
      }
    }
    if (number == 0) {
      RaiseError(kErrColumnNotFound, name);
      return;
    }
    result = Quoted("#" + std::to_string(number));
    return;
  }
  result = isName && !quoted ? Quoted(text) : text;
}

void CompileTableForm(TBuiltinCall& call, int32_t opcode, int32_t subCode) {
  switch (opcode) {
    case opLookup:
    case opLookupCol:
    case opLookupRow: CompileLookupForm(call, opcode); break;
    case opInterpolate: CompileInterpolateForm(call, subCode); break;
    case opInterpolate2D: CompileInterpolate2DForm(call); break;
    case opTableSum: CompileTableSumForm(call, subCode); break;
    case opTableValue: CompileTableValueForm(call); break;
    default: break;
  }
}

}  // namespace ombrel

// The macro commands for tables and variables. They work on the table store,
// so a macro builds, fills and saves tables with no table window on screen.
// Declared in shell/macros/MacroCommands.h.
#include <algorithm>
#include <optional>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/Guesses.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "platform/PathResolver.h"
#include "shell/macros/MacroCommands.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/MacroMessages.h"
#include "shell/macros/MacroWords.h"
#include "tables/LookupTableFiles.h"
#include "tables/NewTableDialog.h"
#include "tables/StoredTables.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

constexpr int32_t kErrNewTableFormat = 358;
constexpr int32_t kErrAlterValNoTable = 360;
constexpr int32_t kErrVarInfoNumber = 362;
constexpr int32_t kErrVarInfoWord = 363;
constexpr int32_t kErrDefVarInfoNumber = 364;
constexpr int32_t kErrDefVarInfoWord = 365;
constexpr int32_t kMsgNotInParametric = 369;

// The New Table and New Lookup Table dialogs' limits, and the latter's defaults.
constexpr int32_t kMaxParametricRuns = 99999;
constexpr int32_t kMaxLookupRows = 9000, kMaxLookupColumns = 1000;
constexpr int32_t kDefaultLookupRows = 20, kDefaultLookupColumns = 2;
constexpr size_t kUnitsCapacity = 30;

const char* KindName(int32_t kind) { return kind == tkParametric ? "Parametric" : "Lookup"; }

// Removes one pair of enclosing single quotes.
std::string Unquoted(std::string text) {
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') return text.substr(1, text.size() - 2);
  return text;
}

// A word a column can be made of: a letter, then letters, digits, "_" or an
// array index.
bool IsVariableWord(const std::string& word) {
  if (word.empty() || LetterCharacters.find(word[0]) == std::string::npos) return false;
  for (char c : word)
    if (LetterCharacters.find(c) == std::string::npos && !(c >= '0' && c <= '9') && c != '_' && c != '[' &&
        c != ']' && c != ',' && c != '$')
      return false;
  return true;
}

std::string WholeLine(const TMacroLine& line) { return CutTo(Trim(line.typed), kMessageParamCapacity); }

// The save commands: the table named (when it exists) becomes current, and
// the window's current table is written as text.
void SaveTableCommand(const TMacroLine& line, const char* keyword, int32_t kind, const char* logText) {
  TTableWindow* window = TableWindow(kind);
  const TSaveCommand command = ParseSaveCommand(keyword, line.text);
  if (!window || command.result < 0) {
    RaiseMacroUnrecognized(line.typed);
    return;
  }
  if (kind != tkArrays) {
    std::string name = command.table;
    StripQuotes(name);
    if (int32_t number = 0; window->ExistingName(name, number)) window->SelectTab(number - 1);
  }
  if (command.result != 1) return;
  MacroLog(line, std::string(logText) + command.file);
  // A failed write has been reported and left in ErrorNumber: the macro stops.
  SaveTable(kind, PathForWrite(command.file), command.append);
}

// The items of VARINFO and DEFVARINFO on one set of fields.
struct TVarInfoTarget {
  Extended* guess;
  Extended* lower;
  Extended* upper;
  TNumberFormat* format;
  std::string* units;
  int32_t numberError;
  int32_t wordError;
  bool quoteInParentheses;
};

// A guess or bound: "INF" and "-INF" at the start give the infinity marker.
bool ReadVarInfoValue(const std::string& word, Extended& value) {
  const std::string upper = UpperCase(word);
  if (upper.starts_with("INF")) {
    value = InfinityValue;
    return true;
  }
  if (upper.starts_with("-INF")) {
    value = -InfinityValue;
    return true;
  }
  return TryTextToExtended(word, value);
}

void ApplyDisplayWord(const std::string& word, TNumberFormat& format) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
  if (letter == 'F' || letter == 'E') {
    format.kind = letter == 'F' ? fkFixed : fkExponential;
    if (word.size() > 1) format.digits = word[1] >= '0' && word[1] <= '9' ? static_cast<int16_t>(word[1] - '0') : -1;
  } else if (letter == 'H') {
    format.kind = 2;
  } else {
    format.kind = fkAutomatic;
    format.digits = 3;
  }
}

// Reads the items of `rest` into `target`; the logged pieces go to `log`.
void ApplyVarInfoItems(std::string rest, const TMacroLine& line, const TVarInfoTarget& target, std::string& log) {
  const std::string whole = WholeLine(line);
  while (!rest.empty() && ErrorNumber == 0) {
    const std::string word = NextWord(rest);
    const std::string key = UpperCase(word);
    if (key == "GUESS" || key == "LOWER" || key == "UPPER") {
      const std::string text = NextWord(rest);
      if (text.empty()) return;
      Extended value = 0;
      if (!ReadVarInfoValue(text, value)) {
        RaiseError(target.numberError, whole);
        return;
      }
      *(key == "GUESS" ? target.guess : key == "LOWER" ? target.lower : target.upper) = value;
      log += (key == "GUESS" ? "Guess=" : key == "LOWER" ? "Lower=" : "Upper=") + text + "  ";
    } else if (key == "DISPLAY") {
      const std::string text = NextWord(rest);
      if (text.empty()) continue;
      ApplyDisplayWord(text, *target.format);
      log += "Format=" + text + "  ";
    } else if (key == "UNITS") {
      std::string units;
      if (!rest.empty() && rest[0] == '\'') {
        const size_t close = rest.find('\'', 1);
        if (close == std::string::npos) {
          RaiseError(kErrUnmatchedQuote, target.quoteInParentheses ? "(" + whole + ")" : whole);
          return;
        }
        units = rest.substr(1, close - 1);
        rest = TrimLeft(rest.substr(close + 1));
      } else {
        units = rest;
        rest.clear();
      }
      *target.units = CutTo(units, kUnitsCapacity);
      log += "Units=" + *target.units;
    } else if (!word.empty()) {
      Extended value = 0;
      if (!ReadVarInfoValue(word, value)) {
        RaiseError(target.wordError, whole);
        return;
      }
      *target.guess = value;
      log += "Guess=" + word + "  ";
    }
  }
}

// The argument of VARINFO and DEFVARINFO: the text after the line's first blank.
std::optional<std::string> ArgumentAfterBlank(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  return TrimLeft(text.substr(blank + 1));
}

// The table a cell assignment names, with its row and column; nothing when the
// line is not one (it then falls through to 359).
struct TCellTarget {
  int32_t kind = 0;
  TTableWindow* window = nullptr;
  int32_t table = 0;
  std::optional<int32_t> row, column;
};
std::optional<TCellTarget> ReadCellTarget(const std::string& first) {
  TCellTarget target;
  target.kind = first.starts_with("PARAMETRIC[") ? tkParametric : tkLookup;
  target.window = TableWindow(target.kind);
  const size_t open = first.find('[');
  const size_t close = first.rfind(']');
  if (!target.window || close == std::string::npos || close < open) return std::nullopt;
  const std::string inside = first.substr(open + 1, close - open - 1);
  const size_t s1 = inside.find(ArgumentSeparator);
  const size_t s2 = s1 == std::string::npos ? s1 : inside.find(ArgumentSeparator, s1 + 1);
  if (s2 == std::string::npos) return std::nullopt;
  const std::string name = Unquoted(Trim(inside.substr(0, s1)));
  if (!target.window->ExistingName(name, target.table)) return std::nullopt;
  target.row = ReadWhole(Trim(inside.substr(s1 + 1, s2 - s1 - 1)));
  target.column = ReadWhole(Trim(inside.substr(s2 + 1)));
  if (!target.row || !target.column) return std::nullopt;
  return target;
}

}  // namespace

void MacroSaveTable(const TMacroLine& line) {
  SaveTableCommand(line, "SAVETABLE", tkParametric, "Saving Parametric Table to file ");
}

void MacroSaveLook(const TMacroLine& line) {
  SaveTableCommand(line, "SAVELOOK", tkLookup, "Saving Lookup Table to file ");
}

void MacroSaveArr(const TMacroLine& line) { SaveTableCommand(line, "SAVEARR", tkArrays, "Saving Arrays Table to file "); }

void MacroNewTable(const TMacroLine& line) {
  const std::string text = AnsiUpperCase(line.text);
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) {
    RaiseError(kErrNewTableFormat);
    return;
  }
  std::string rest = TrimLeft(text.substr(blank + 1));
  const std::string name = Unquoted(NextWord(rest));
  if (name.empty()) return;
  std::string count = NextWord(rest);
  if (count.starts_with("ROW") || count.starts_with("RUN")) count = NextWord(rest);
  if (count.empty()) return;
  const std::optional<int32_t> runs = WholeNumber(count, line);
  if (!runs || *runs == 0) return;
  if (*runs > kMaxParametricRuns) {
    RaiseError(kErrNewTableFormat);
    return;
  }
  MacroLog(line, "Creating Parametric Table '" + name + "'" + " with " + count + " rows and variables " + rest);
  TProgramUnitRec* const unit = CurrentProgramUnit;
  CurrentProgramUnit = MainProgramUnit();
  if (!CurrentProgramUnit) return;
  std::vector<int16_t> vars(1, 0);
  for (std::string word = NextWord(rest); IsVariableWord(word); word = NextWord(rest)) {
    const int32_t v = FindOrAddVariable(word, -1, -1);
    if (v <= 0 || ErrorNumber != 0) break;
    vars.push_back(static_cast<int16_t>(v));
  }
  CurrentProgramUnit = unit;
  if (ErrorNumber != 0 || vars.size() < 2) return;
  ParametricColumnVars = vars;
  ParametricColumnCount = static_cast<int32_t>(vars.size()) - 1;
  CreateParametricTable(*runs, name);
}

void MacroAlterVal(const TMacroLine& line) {
  std::string rest = AfterKeyword(AnsiUpperCase(line.text));
  TTableWindow* window = TableWindow(tkParametric);
  int32_t number = 0;
  if (!window || !window->ExistingName(Unquoted(NextWord(rest)), number)) {
    RaiseError(kErrAlterValNoTable);
    return;
  }
  window->SelectTab(number - 1);

  const std::string variable = NextWord(rest);
  TProgramUnitRec* const unit = CurrentProgramUnit;
  CurrentProgramUnit = MainProgramUnit();
  const int32_t v = CurrentProgramUnit ? FindOrAddVariable(variable, -1, -1) : 0;
  CurrentProgramUnit = unit;
  int32_t column = 0;
  for (int32_t i = 1; i <= ParametricColumnCount && i < static_cast<int32_t>(ParametricColumnVars.size()); ++i)
    if (v > 0 && ParametricColumnVars[static_cast<size_t>(i)] == v) column = i;
  if (column == 0) {
    // Told, not an error: the rest of the macro runs.
    ClearError();
    SetMessageParam(1, "Variable " + variable);
    ErrorText = CutTo(GetMessageText(kMsgNotInParametric) + " " + Trim(line.typed), 255);
    MacroLog(line, ErrorText);
    return;
  }

  enum { kNone, kAdd, kMultiply } operation = kNone;
  Extended start = 1, step = 0;
  int32_t first = 1, last = TableRows[tkParametric];
  std::string log = "Altering values for " + variable + "  ";
  auto value = [&](const std::string& text, Extended& x, bool point) {
    if (point ? ReadPointNumber(text, x) : TryTextToExtended(text, x)) return true;
    RaiseError(kErrMacroUnrecognized, WholeLine(line));
    return false;
  };
  while (!rest.empty()) {
    const std::string word = NextWord(rest);
    if (word == "ROWS") continue;
    if (const size_t dots = word.find(".."); dots != std::string::npos) {
      const std::optional<int32_t> a = WholeNumber(word.substr(0, dots), line);
      const std::optional<int32_t> b = a ? WholeNumber(word.substr(dots + 2), line) : std::nullopt;
      if (!b) return;
      first = *a, last = *b;
      log += std::to_string(first) + ".." + std::to_string(last) + "  ";
    } else if (word == "FIRST") {
      const std::string text = NextWord(rest);
      if (!value(text, start, false)) return;
      log += "First=" + text + "  ";
    } else if (word == "LAST") {
      const std::string text = NextWord(rest);
      Extended x = 0;
      if (!value(text, x, false)) return;
      // A single row has no step to reach LAST by.
      if (last == first) {
        RaiseError(kErrMacroUnrecognized, WholeLine(line));
        return;
      }
      operation = kAdd;
      step = (x - start) / static_cast<Extended>(last - first);
      log += "Last=" + text + "  ";
    } else if (word.starts_with("INC")) {
      const std::string text = NextWord(rest);
      if (!value(text, step, false)) return;
      operation = kAdd;
      log += "Inc=" + text + "  ";
    } else if (word.starts_with("MULT")) {
      const std::string text = NextWord(rest);
      if (!value(text, step, true)) return;
      operation = kMultiply;
      log += "Mult=" + text + "  ";
    } else if (word == "CLEAR") {
      operation = kAdd;
      start = UnsetValue;
      step = 0;
      log += "Clear ";
    }
  }
  MacroLog(line, log);
  if (operation == kNone) return;
  // Rows past the table hold no cell: the loop stops at its end.
  Extended x = start;
  for (int32_t r = first; r <= std::min(last, TableRows[tkParametric]); ++r) {
    if (r >= 1) window->SetmyCell(kShownTable, tkParametric, x, r, column, 1);
    x = operation == kMultiply ? x * step : x + step;
  }
}

void MacroVarInfo(const TMacroLine& line) {
  const std::optional<std::string> argument = ArgumentAfterBlank(line.text);
  if (!argument) return;
  std::string rest = *argument;
  const std::string spec = NextWord(rest);
  TProgramUnitRec* unit = MainProgramUnit();
  std::string name = spec;
  if (const size_t slash = spec.find('/'); slash != std::string::npos) {
    const std::string unitName = UpperCase(spec.substr(0, slash));
    unit = nullptr;
    for (const auto& u : ProgramUnits)
      if (u && u->UpperName == unitName) unit = u.get();
    name = spec.substr(slash + 1);
  }
  if (!unit || name.empty()) return;
  TProgramUnitRec* const previous = CurrentProgramUnit;
  CurrentProgramUnit = unit;
  const int32_t v = FindOrAddVariable(name, -1, -1);
  if (v > 0 && ErrorNumber == 0) {
    TVariableRec& var = unit->Var(v);
    std::string log = "Setting VarInfo for " + spec + ":";
    ApplyVarInfoItems(rest, line,
                      {&var.Guess, &var.Lower, &var.Upper, &var.DisplayFormat, &var.Units, kErrVarInfoNumber,
                       kErrVarInfoWord, true},
                      log);
    MacroLog(line, log);
    ModelSaved = false;
  }
  CurrentProgramUnit = previous;
}

void MacroDefVarInfo(const TMacroLine& line) {
  const std::optional<std::string> argument = ArgumentAfterBlank(line.text);
  if (!argument) return;
  std::string rest = *argument;
  const std::string first = NextWord(rest);
  const char letter = first.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
  if (letter < 'A' || letter > 'Z') {
    RaiseMacroUnrecognized(line.typed);
    return;
  }
  TDefaultVarInfoRec& entry = DefaultVarInfoTable[static_cast<size_t>(letter - 'A')];
  std::string log = std::string("Setting Default VarInfo for ") + letter + "  ";
  ApplyVarInfoItems(rest, line,
                    {&entry.Guess, &entry.Lower, &entry.Upper, &entry.DisplayFormat, &entry.Units,
                     kErrDefVarInfoNumber, kErrDefVarInfoWord, false},
                    log);
  MacroLog(line, log);
  ModelSaved = false;
}

void MacroNewLook(const TMacroLine& line) {
  std::string rest = AfterKeyword(line.text);
  const std::string name = Unquoted(NextWord(rest));
  if (name.empty()) return;
  // A count not given: the current Lookup table's, else the dialog's default.
  const bool present = TableWindow(tkLookup) != nullptr;
  int32_t rows = present ? TableRows[tkLookup] : kDefaultLookupRows;
  int32_t columns = present ? TableCols[tkLookup] : kDefaultLookupColumns;
  while (!rest.empty()) {
    const std::string word = NextWord(rest);
    if (word != "ROWS" && word != "COLS") continue;
    const std::optional<int32_t> n = WholeNumber(NextWord(rest), line);
    if (!n) return;
    (word == "ROWS" ? rows : columns) = *n;
  }
  if (rows < 1 || rows > kMaxLookupRows || columns < 1 || columns > kMaxLookupColumns) {
    RaiseMacroUnrecognized(line.typed);
    return;
  }
  MacroLog(line, "New Lookup Table '" + name + "'" + " with " + std::to_string(rows) + " rows and " +
                     std::to_string(columns) + " columns.");
  TTableWindow* window = SetUpTable(tkLookup, rows, columns);
  if (!window) return;
  window->Name = CutTo(name, 255);
  window->MultipleTableRefresh();
  ModelSaved = false;
}

void MacroOpenLook(const TMacroLine& line) {
  std::string rest = AfterKeyword(line.typed);
  const std::string file = NextWord(rest);
  MacroLog(line, "Opening Lookup File " + file);
  if (file.empty() || !FileExistsOnPath(file)) {
    RaiseError(kErrLookupNotFound, file);
    ReportMacroError(GetMessageText(kErrLookupNotFound));
    return;
  }
  OpenLookupFile(WindowsPathForReading(file, CurrentFolder()));
}

void MacroCellAssignment(const TMacroLine& line) {
  std::string rest = line.text;
  const std::string first = TrimLeft(NextWord(rest));
  const std::optional<TCellTarget> target = ReadCellTarget(first);
  if (!target) {
    RaiseMacroUnrecognized(line.typed);
    return;
  }
  const std::string text = CutTo(Trim(NextWord(rest)), 255);
  const int32_t row = *target->row, column = *target->column;
  TTableWindow& window = *target->window;
  // The counts of the table named, which need not be the one shown.
  int32_t runs = 0, columns = 0;
  window.MultipleTableRowsCols(target->table, runs, columns);
  if (row < 1 || row > runs) {
    SetMessageParam(1, std::to_string(row));
    SetMessageParam(2, KindName(target->kind));
    SetMessageParam(3, "");
    ReportMacroError(GetMessageText(kErrRowOutsideTable));
    return;
  }
  if (column < 1 || column > columns) {
    SetMessageParam(1, std::to_string(column));
    SetMessageParam(2, KindName(target->kind));
    ReportMacroError(GetMessageText(kErrColumnOutsideTable));
    return;
  }
  Extended value = UnsetValue;
  if (window.StrVarType(column)) {
    if (!text.empty()) value = StoreStringValue(text);
  } else if (!text.empty() && !TryTextToExtended(text, value)) {
    SetMessageParam(1, std::to_string(row));
    SetMessageParam(2, std::to_string(column));
    SetMessageParam(3, KindName(target->kind));
    ReportMacroError(GetMessageText(kErrNonNumericCell));
    return;
  }
  window.SetmyCell(target->table, target->kind, value, row, column, 1);
  if (TableStoreLinks.repaint) TableStoreLinks.repaint(target->kind);
}

}  // namespace ombrel

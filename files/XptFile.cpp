/*
 * Converts the model to and from a text of one value per line: unit and stop settings, Min/Max
 * settings, equations, variables, then the Parametric and Lookup tables. Nothing in the text
 * labels a value, so the writer and the parser must keep exactly the same order. Reading first
 * parses the whole text into a TXptImage and touches the model only when that succeeds; a merge
 * then takes the equations alone. Table cells are only checked while parsing and are read again
 * from a stored offset when the tables are set up, so both passes need the same text.
 */
#include "files/XptFile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "files/EquationText.h"
#include "files/ModelSections.h"
#include "files/SafeFileWrite.h"
#include "solver/MinMaxSettings.h"
#include "tables/TableStore.h"
#include "tables/TableText.h"
#include "units/UnitsList.h"

namespace ombrel {
namespace {

// Only the magnitude counts when the Lookup layout is chosen: 303 is above kLookupDetailsFormat,
// so a file written here is read back with headers and formats.
constexpr int32_t kFormatNumber = -303;
// Files above this format number hold the Lookup columns' header, kind and digits.
constexpr int32_t kLookupDetailsFormat = 302;
// Bounds this large or larger are read as infinite: an upper bound of 9E98 becomes InfinityValue,
// while 5E97 stays as it is.
constexpr Extended kBoundLimit = 1E98L;

void Line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

void Integer(std::string& out, int64_t n) { Line(out, std::to_string(n)); }
void Value(std::string& out, Extended x) { Line(out, ExactValueField(x)); }

// Gives the number a variable has in the file. With numbers {0, 1, 0, 2} variable 3 becomes 2, and
// variable 2, which is not written, becomes 0. Without a list, or for a number outside it, the
// reference passes unchanged.
int16_t Renumbered(int16_t v, const std::vector<int16_t>* numbers) {
  if (!numbers || v < 1 || static_cast<size_t>(v) >= numbers->size()) return v;
  return (*numbers)[static_cast<size_t>(v)];
}

// Line ends as the reader takes them: CR LF, a lone CR and a lone LF alike.
int64_t LineEnds(const std::string& text) {
  int64_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR directly before an LF is not counted, since the LF will be: "a\r\nb\rc\n" has three
    // line ends.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++n;
  }
  return n;
}

bool HasTable(int32_t kind) {
  const TTableWindow* window = TableWindow(kind);
  return window && TableRows[static_cast<size_t>(kind)] > 0 && TableCols[static_cast<size_t>(kind)] > 0;
}

// ----- reading

struct TXptVariable {
  // Kind and Digits stay wide here because ApplyVariables still has to judge Kind before it is
  // narrowed to a byte.
  std::string Name, Units;
  Extended Value = 0, Guess = 0, Lower = 0, Upper = 0;
  int64_t Kind = 0, Digits = 0;
};

struct TXptColumn {
  int16_t Variable = 0;
  std::string Header;
  uint8_t Kind = fkAutomatic;
  int16_t Digits = 3;
};

// Rows stays 0 for a table the file does not hold, and ApplyTable takes that as nothing to do.
struct TXptTable {
  int32_t Rows = 0;
  bool Details = false;  // the Lookup columns' headers and formats were stored
  std::vector<TXptColumn> Columns;
  size_t CellsAt = 0;  // where the cell lines begin in the text
};

// Holds everything parsed until the whole file has proved readable, so that a bad line near the
// end cannot leave the model half replaced.
struct TXptImage {
  int64_t Format = 0;
  TUnitSettingsRec Units;
  TStopCriteriaRec Criteria;
  TMinMaxSettingsRec MinMax;
  std::string Equations;
  std::vector<TXptVariable> Variables;
  TXptTable Parametric, Lookup;
};

enum class TXptFault { None, Number, Ends, Name, Column, TooMany, TooLong };

// Walks the text once, line by line. Each helper returns false on failure and leaves the reason in
// fault_, so calls can be chained with || and &&. The text is held by reference and must outlive
// the parser.
class TXptParser {
 public:
  explicit TXptParser(const std::string& text) : text_(text) {}
  bool Parse(TXptImage& image);
  TXptFault Fault() const { return fault_; }
  size_t LineNumber() const { return line_; }
  int64_t Count() const { return count_; }

 private:
  // Counts a line only once it has been read, so when the text runs out LineNumber() gives the
  // last line there was.
  bool NextLine(std::string& line) {
    if (!NextTextLine(text_, pos_, line)) return Fail(TXptFault::Ends);
    ++line_;
    return true;
  }
  bool Fail(TXptFault fault) {
    // The first fault is kept, so a later failure on the way out cannot hide the real cause.
    if (fault_ == TXptFault::None) fault_ = fault;
    return false;
  }
  // The first word of `line` from `from`: digits with an optional sign.
  bool Word(const std::string& line, size_t& from, int64_t& n, int64_t low, int64_t high) {
    const size_t a = line.find_first_not_of(" \t", from);
    if (a == std::string::npos) return Fail(TXptFault::Number);
    size_t b = a;
    if (line[b] == '-' || line[b] == '+') ++b;
    const size_t digits = b;
    n = 0;
    while (b < line.size() && IsDigit(line[b])) {
      // Eighteen digits always fit in 64 bits, so the sum below cannot overflow before the range
      // is checked.
      if (b - digits >= 18) return Fail(TXptFault::Number);
      n = n * 10 + (line[b++] - '0');
    }
    if (b == digits || (b < line.size() && line[b] != ' ' && line[b] != '\t')) return Fail(TXptFault::Number);
    if (line[a] == '-') n = -n;
    if (n < low || n > high) return Fail(TXptFault::Number);
    // Moved past the word so that a second call reads the next one: "10 3" gives 10 rows, then 3
    // columns.
    from = b;
    return true;
  }
  bool Int(int64_t& n, int64_t low, int64_t high) {
    std::string line;
    size_t from = 0;
    return NextLine(line) && Word(line, from, n, low, high);
  }
  // The cast is unchecked, so the limits passed must lie within the range of T.
  template <typename T>
  bool IntTo(T& field, int64_t low, int64_t high) {
    int64_t n = 0;
    if (!Int(n, low, high)) return false;
    field = static_cast<T>(n);
    return true;
  }
  bool Num(Extended& x) {
    std::string line;
    if (!NextLine(line)) return false;
    const std::string word = Trim(line);
    bool ok = false;
    // Only the first word is converted; whatever follows a blank or tab on the line is ignored.
    x = TextToNumber(word.substr(0, word.find_first_of(" \t")), ok);
    return ok || Fail(TXptFault::Number);
  }
  bool Counts(int64_t& rows, int64_t& columns) {
    std::string line;
    size_t from = 0;
    return NextLine(line) && Word(line, from, rows, INT32_MIN, INT32_MAX) && Word(line, from, columns, INT32_MIN, INT32_MAX);
  }
  bool Table(TXptTable& table, int32_t kind, int64_t variables, int64_t format);
  bool SkipCells(int64_t cells);

  const std::string& text_;
  size_t pos_ = 0;
  size_t line_ = 0;
  int64_t count_ = 0;
  TXptFault fault_ = TXptFault::None;
};

// Checks that each cell line can be read and drops its value; ApplyTable reads the cells again
// once the table exists.
bool TXptParser::SkipCells(int64_t cells) {
  std::string line;
  for (int64_t k = 0; k < cells; ++k) {
    uint8_t flag = 0;
    Extended value = 0;
    if (!NextLine(line)) return false;
    if (!ParseModelCellLine(line, flag, value)) return Fail(TXptFault::Number);
  }
  return true;
}

bool TXptParser::Table(TXptTable& table, int32_t kind, int64_t variables, int64_t format) {
  int64_t rows = 0, columns = 0;
  if (!Counts(rows, columns)) return false;
  // Only a table with runs follows its counts; "0 0" stands for none.
  if (rows <= 0) return true;
  if (columns < 0) return Fail(TXptFault::Number);
  // Every cell takes a line: counts the text cannot hold are refused before any is used.
  const int64_t lines = static_cast<int64_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_), text_.end(), '\n')) + 1;
  // Dividing avoids the overflow that rows * columns could give. With 100 lines left and 3 columns
  // at most 33 rows are accepted, so 40 rows are refused. This also bounds the product passed to
  // SkipCells and the size of the column list.
  if (columns > lines || (columns > 0 && rows > lines / columns)) return Fail(TXptFault::Ends);
  table.Rows = static_cast<int32_t>(rows);
  table.Columns.resize(static_cast<size_t>(columns));
  for (TXptColumn& column : table.Columns) {
    if (kind == tkParametric) {
      int64_t v = 0;
      if (!Int(v, INT16_MIN, INT16_MAX)) return false;
      // The variables are parsed before the tables, so their count is known here and a column
      // cannot point outside them.
      if (v < 1 || v > variables) return Fail(TXptFault::Column);
      column.Variable = static_cast<int16_t>(v);
    } else if (std::abs(format) > kLookupDetailsFormat) {
      table.Details = true;
      std::string header;
      if (!NextLine(header)) return false;
      // Puts a CR before the first bracket, so "T[C]" becomes "T\r[C]". It goes in before the cut
      // and so counts towards kNameCapacity.
      if (const size_t bracket = header.find('['); bracket != std::string::npos) header.insert(bracket, 1, '\r');
      column.Header = CutTo(header, kNameCapacity);
      if (!IntTo(column.Kind, 0, 255) || !IntTo(column.Digits, INT16_MIN, INT16_MAX)) return false;
    } else {
      // Older formats have one number per Lookup column here. It is read and dropped, because
      // otherwise it would be taken for the first cell.
      int64_t ignored = 0;
      if (!Int(ignored, INT32_MIN, INT32_MAX)) return false;
    }
  }
  // Taken after the column lines and before the cells are skipped, which is where ReadTable has to
  // start.
  table.CellsAt = pos_;
  // Rows without columns count as no table, so ApplyTable leaves it alone.
  if (columns == 0) table.Rows = 0;
  return SkipCells(rows * columns);
}

// Reads the sections in the order XptFileText writes them. On false the image may be partly filled
// and must not be applied.
bool TXptParser::Parse(TXptImage& x) {
  if (!Int(x.Format, INT32_MIN, INT32_MAX)) return false;
  TUnitSettingsRec& u = x.Units;
  int64_t n = 0;
  if (!Int(n, INT32_MIN, INT32_MAX)) return false;
  u.UnitSystem = n != 0;
  if (!Int(n, INT32_MIN, INT32_MAX)) return false;
  u.MolarBasis = n != 0;
  if (!Int(n, INT32_MIN, INT32_MAX)) return false;
  u.AbsoluteTemperature = n != 0;
  // Taken as written; the settings check gives an unknown unit its first choice.
  if (!Int(n, INT32_MIN, INT32_MAX)) return false;
  // The field is one byte: 256 would otherwise wrap to 0 and pass for a different unit. Anything
  // outside 0 to 255 becomes 255 instead.
  u.PressureUnit = n >= 0 && n <= 255 ? static_cast<uint8_t>(n) : 255;
  if (!Int(n, INT32_MIN, INT32_MAX)) return false;
  u.AngleRadians = n != 0;
  // The file has no line for this setting, so it gets a fixed value.
  u.EnergyKJ = 1;
  if (!Num(u.AngleFactor)) return false;
  TStopCriteriaRec& c = x.Criteria;
  if (!Num(c.RelativeResidual) || !Num(c.ChangeInVariables) || !IntTo(c.MaxIterations, INT32_MIN, INT32_MAX) ||
      !IntTo(c.MaxElapsedSeconds, INT32_MIN, INT32_MAX))
    return false;
  TMinMaxSettingsRec& m = x.MinMax;
  if (!Int(n, INT32_MIN, INT32_MAX)) return false;
  m.Maximize = n != 0;
  if (!IntTo(m.Objective, INT16_MIN, INT16_MAX) || !IntTo(m.MaxCalls, 0, UINT16_MAX) || !Num(m.Tolerance) ||
      !IntTo(m.Count, INT16_MIN, INT16_MAX))
    return false;
  m.Count = std::clamp<int16_t>(m.Count, 0, kMaxIndependentVariables);
  // Every slot of the array has its line, whatever Count says, so all are read to stay in step
  // with the text.
  for (int16_t& v : m.Variables) {
    if (!IntTo(v, INT16_MIN, INT16_MAX)) return false;
  }
  if (!IntTo(m.Method, INT16_MIN, INT16_MAX)) return false;

  int64_t lines = 0;
  if (!Int(lines, 0, INT32_MAX)) return false;
  std::string line;
  for (int64_t k = 0; k < lines; ++k) {
    if (!NextLine(line)) return false;
    // Line ends go between lines only: three lines are joined by two CR LF pairs, with none after
    // the last.
    if (k > 0) x.Equations += "\r\n";
    x.Equations += line;
    // One character over the limit is let through here for the NUL that ends the stored text; the
    // exact test comes after the NUL is cut off. Testing inside the loop stops an overlong text
    // early.
    if (x.Equations.size() > static_cast<size_t>(kEditorCapacity) + 1) return Fail(TXptFault::TooLong);
  }
  // The writer ends the equations with a NUL on their last line; it and anything after it are
  // dropped.
  if (const size_t nul = x.Equations.find('\0'); nul != std::string::npos) x.Equations.resize(nul);
  if (x.Equations.size() > static_cast<size_t>(kEditorCapacity)) return Fail(TXptFault::TooLong);

  int64_t count = 0;
  if (!Int(count, 0, INT32_MAX)) return false;
  // Checked before the list is resized, so an absurd count reserves no memory. The count is kept
  // for the message.
  if (count > kMaxVariables) {
    count_ = count;
    return Fail(TXptFault::TooMany);
  }
  x.Variables.resize(static_cast<size_t>(count));
  std::vector<std::string> names;
  names.reserve(x.Variables.size());
  for (TXptVariable& v : x.Variables) {
    if (!NextLine(v.Name)) return false;
    // Cut before the names are compared, so two long names that agree up to kNameCapacity count as
    // the same.
    CutInPlace(v.Name, kNameCapacity);
    if (Trim(v.Name).empty()) return Fail(TXptFault::Name);
    names.push_back(UpperCase(v.Name));
    if (!Num(v.Value) || !Num(v.Guess) || !Num(v.Lower) || !Num(v.Upper) || !NextLine(v.Units)) return false;
    CutInPlace(v.Units, kNameCapacity);
    if (!Int(v.Kind, INT32_MIN, INT32_MAX) || !Int(v.Digits, INT16_MIN, INT16_MAX)) return false;
  }
  // Sorting the upper-case copies brings equal names together, so "Flow" and "FLOW" are found as a
  // repeat while x.Variables keeps the file's order.
  std::sort(names.begin(), names.end());
  if (std::adjacent_find(names.begin(), names.end()) != names.end()) return Fail(TXptFault::Name);
  return Table(x.Parametric, tkParametric, count, x.Format) && Table(x.Lookup, tkLookup, count, x.Format);
}

// Turns the parser's fault into a message and shows it. The size faults have messages of their
// own; the others name the file, the line and the cause.
void RefuseFile(const TXptParser& parser, const std::string& fileName) {
  switch (parser.Fault()) {
    case TXptFault::TooMany:
      RaiseError(kMsgTooManyStoredVariables, std::to_string(parser.Count()));
      break;
    case TXptFault::TooLong:
      RaiseError(kMsgEditorLimit, std::to_string(kEditorCapacity));
      break;
    default: {
      const char* what = "a number was expected";
      if (parser.Fault() == TXptFault::Ends) what = "the file ends before it";
      if (parser.Fault() == TXptFault::Name) what = "a variable name is empty or given twice";
      if (parser.Fault() == TXptFault::Column) what = "a Parametric column names no variable of the file";
      // An empty file fails before any line has been read, so the line number is raised to 1.
      RaiseError(kMsgExportNotRead, fileName, std::to_string(std::max<size_t>(parser.LineNumber(), 1)), what);
    }
  }
  ShowAlert(GetMessageText(ErrorNumber), akErrorOK, false);
}

// Replaces the main unit's variables by those of the file. Their position there is their number,
// which the Parametric columns and Min/Max settings refer to, so the order must not change. The
// parser has already refused empty and repeated names.
void ApplyVariables(const TXptImage& x) {
  TProgramUnitRec& main = *MainProgramUnit();
  ClearVariables(main);
  const int32_t count = static_cast<int32_t>(x.Variables.size());
  main.Variables.resize(x.Variables.size());
  // Only ever grown, with one entry more than there are variables.
  if (VariableComments.size() <= static_cast<size_t>(count)) VariableComments.resize(static_cast<size_t>(count) + 1);
  for (int32_t i = 1; i <= count; ++i) {
    const TXptVariable& in = x.Variables[static_cast<size_t>(i - 1)];
    TVariableRec& v = main.Var(i);
    v = TVariableRec{};
    v.Name = in.Name;
    v.UpperName = UpperCase(in.Name);
    v.Value = in.Value;
    v.Guess = in.Guess;
    v.Lower = in.Lower <= -kBoundLimit ? -InfinityValue : in.Lower;
    v.Upper = in.Upper >= kBoundLimit ? InfinityValue : in.Upper;
    v.Units = in.Units;
    // A string variable's value is an index into this run's strings: it means nothing here.
    if (in.Kind == fkString) {
      v.IsString = 1;
      v.Value = UnsetValue;
    }
    // A kind outside 0 to fkString falls back to the automatic format instead of being cut to some
    // other byte.
    v.DisplayFormat.kind = in.Kind >= 0 && in.Kind <= fkString ? static_cast<uint8_t>(in.Kind) : static_cast<uint8_t>(fkAutomatic);
    v.DisplayFormat.digits = static_cast<int16_t>(in.Digits);
    v.DisplayCode = 1;
    v.SavedValue = 0;
    const int32_t slot = FindVarHashSlot(main, v.UpperName);
    if (slot > 0) SetVarHashEntry(main, slot, static_cast<int16_t>(i));
  }
}

void ApplyTable(const TXptTable& t, int32_t kind, const std::string& text, const std::string& fileName) {
  if (t.Rows <= 0) return;
  const int32_t columns = static_cast<int32_t>(t.Columns.size());
  if (kind == tkParametric) {
    // Entry 0 is a filler, so column c stands at index c: columns for variables 4 and 7 give {0,
    // 4, 7}.
    ParametricColumnVars.assign(1, 0);
    for (const TXptColumn& c : t.Columns) ParametricColumnVars.push_back(c.Variable);
    ParametricColumnCount = columns;
    RunRangeFirst = 1;
    RunRangeLast = t.Rows;
  }
  TTableWindow* window = SetUpTable(kind, t.Rows, columns);
  if (!window) return;
  TColumnList& list = window->Columns();
  if (kind == tkParametric) {
    window->Name = "Table 1";
  } else if (t.Details) {
    // Stops at the shorter of the two lists, the window's columns or those of the file.
    for (size_t c = 0; c < list.size() && c < t.Columns.size(); ++c) {
      list[c]->Header = t.Columns[c].Header;
      list[c]->Format = TColumnFormat{t.Columns[c].Kind, t.Columns[c].Digits};
      list[c]->IsString = t.Columns[c].Kind == fkString;
    }
  }
  // The offset belongs to the text that was parsed; any other string, even the same file with
  // different line ends, would start in the wrong place.
  size_t pos = t.CellsAt;
  ReadTable(*window, text, pos, true, fileName);
  ClearError();
  // Filled only after the cells are in, as the sums and averages depend on them.
  if (kind == tkParametric && Preferences.ParametricSumRow != 0) {
    for (const auto& column : list) window->FillSumAvg(column->Number);
  }
  window->MultipleTableRefresh();
  window->Shown = true;
  if (TableStoreLinks.shown) TableStoreLinks.shown(kind);
}

}  // namespace

// Builds the whole file in memory, in the order TXptParser::Parse reads it. A line added, moved or
// dropped here needs the same change there.
std::string XptFileText() {
  std::string out;
  Line(out, std::to_string(kFormatNumber));
  const TUnitSettingsRec& u = UnitSettings;
  for (uint8_t b : {u.UnitSystem, u.MolarBasis, u.AbsoluteTemperature, u.PressureUnit, u.AngleRadians}) Integer(out, b);
  Value(out, u.AngleFactor);
  Value(out, StopCriteria.RelativeResidual);
  Value(out, StopCriteria.ChangeInVariables);
  Integer(out, StopCriteria.MaxIterations);
  Integer(out, StopCriteria.MaxElapsedSeconds);

  // A compiled model keeps the variables in use and the current Parametric table's columns.
  const TProgramUnitRec& main = *MainProgramUnit();
  const int32_t count = main.VariableCount();
  std::vector<int16_t> numbers;
  const std::vector<int16_t>* renumber = nullptr;
  // Without a current compile, renumber stays null and all variables are written under their own
  // numbers.
  if (CompiledCurrent) {
    std::vector<uint8_t> keep(static_cast<size_t>(count) + 1, 0);
    for (int32_t v = 1; v <= count; ++v) keep[static_cast<size_t>(v)] = main.Var(v).Status != 0;
    if (TTableWindow* parametric = TableWindow(tkParametric)) {
      for (const auto& column : parametric->Columns()) {
        // A column's variable is kept even when its Status is 0, since the column would otherwise
        // refer to a variable that is not in the file.
        if (column->Variable >= 1 && column->Variable <= count) keep[static_cast<size_t>(column->Variable)] = 1;
      }
    }
    numbers.assign(static_cast<size_t>(count) + 1, 0);
    int16_t next = 0;
    for (int32_t v = 1; v <= count; ++v) {
      // Kept variables are numbered without gaps and the others stay 0: if the second of four is
      // dropped, the numbers are 1, 0, 2, 3.
      if (keep[static_cast<size_t>(v)]) numbers[static_cast<size_t>(v)] = ++next;
    }
    renumber = &numbers;
  }

  const TMinMaxSettingsRec& m = MinMaxSettings;
  Integer(out, m.Maximize ? 1 : 0);
  // The Min/Max settings name variables by number: they follow the renumbering.
  Integer(out, Renumbered(m.Objective, renumber));
  Integer(out, m.MaxCalls);
  Value(out, m.Tolerance);
  Integer(out, m.Count);
  for (int16_t v : m.Variables) Integer(out, Renumbered(v, renumber));
  Integer(out, m.Method);

  const std::string text = EquationsEditor().Text();
  // The added 1 is for the last line, which the NUL and CR LF below close: "a\r\nb" has one line
  // end and is stored as two lines. The text goes out with its own line ends, so the count must
  // treat them as the reader does.
  Integer(out, 1 + LineEnds(text));
  out += text;
  out += '\0';
  out += "\r\n";

  int32_t written = 0;
  // Must choose the same variables as the loop below; the reader takes exactly this many records.
  for (int32_t v = 1; v <= count; ++v) written += !renumber || numbers[static_cast<size_t>(v)] != 0;
  Integer(out, written);
  for (int32_t i = 1; i <= count; ++i) {
    if (renumber && numbers[static_cast<size_t>(i)] == 0) continue;
    const TVariableRec& v = main.Var(i);
    Line(out, v.Name);
    Value(out, v.Value);
    Value(out, v.Guess);
    Value(out, v.Lower);
    Value(out, v.Upper);
    Line(out, v.Units);
    Integer(out, v.DisplayFormat.kind);
    Integer(out, v.DisplayFormat.digits);
  }
  // A table without runs or columns is none: its counts alone would leave
  // column lines that no reader takes.
  for (int32_t kind : {tkParametric, tkLookup}) {
    // Only Parametric columns name variables, so only they are given the new numbers.
    if (HasTable(kind)) out += WriteTable(*TableWindow(kind), true, kind == tkParametric ? renumber : nullptr);
    else Line(out, "0 0");
  }
  return out;
}

// The text is copied by its full length, so the NUL after the equations does not cut the file
// short.
bool WriteXptFile(const std::string& fileName) {
  const std::string text = XptFileText();
  return WriteWholeFile(fileName, std::vector<uint8_t>(text.begin(), text.end()));
}

// Returns false after showing a message, with the equations, settings, variables and tables as
// they were. A merge needs the whole file to parse too, although it uses only the equations.
bool ReadXptFile(bool merge, const std::string& fileName, const std::string& bytes) {
  ClearError();
  // The user's file is read as it is; its line ends are made alike here.
  const std::string text = WithCrLf(bytes);
  TXptImage x;
  TXptParser parser(text);
  if (!parser.Parse(x)) {
    RefuseFile(parser, fileName);
    return false;
  }
  TEquationsEditor& editor = EquationsEditor();
  if (merge) {
    // Added in 64 bits and tested before the insertion, so a text that would not fit leaves the
    // editor unchanged.
    if (editor.TextLength() + static_cast<int64_t>(x.Equations.size()) + 1 > kEditorCapacity) {
      RaiseError(kMsgEditorLimit, std::to_string(kEditorCapacity));
      ShowAlert(GetMessageText(kMsgEditorLimit), akInfoOK, false);
      return false;
    }
    editor.SetSelText(x.Equations);
    return true;
  }
  // From here on the old model is replaced, so everything that can refuse the file has to come
  // before this call.
  ResetModel();
  editor.SetText(x.Equations);
  editor.SetHighlights({});
  // As for a model file: without a unit list of its own the default one is used.
  DefaultUnitsInUse = UpperCase(x.Equations).find(".UNT") == std::string::npos || DefaultUnitsInUse;
  UnitSettings = x.Units;
  StopCriteria = x.Criteria;
  // The check gets a copy, so whatever it alters there does not reach the program's own
  // Preferences.
  TPreferencesRec prefs = Preferences;
  CheckStoredSettings(UnitSettings, StopCriteria, prefs, fileName);
  // Comes after the unit settings are taken over and checked, so that the list loaded suits the
  // file's unit system.
  ReloadUnitListForUnitSystem(DefaultFolder);
  TMinMaxSettingsRec& m = MinMaxSettings;
  m.Maximize = x.MinMax.Maximize;
  m.Objective = x.MinMax.Objective;
  m.MaxCalls = x.MinMax.MaxCalls;
  m.Tolerance = x.MinMax.Tolerance;
  m.Count = x.MinMax.Count;
  m.Variables = x.MinMax.Variables;
  m.Method = x.MinMax.Method;
  CurrentProgramUnit = MainProgramUnit();
  // The variables go in before the tables, whose Parametric columns refer to them by number.
  ApplyVariables(x);
  BlankKeyVariableNotes();
  ApplyTable(x.Parametric, tkParametric, text, fileName);
  ApplyTable(x.Lookup, tkLookup, text, fileName);
  // What the results windows showed belongs to the model replaced.
  if (TChildWindowLink* frame = ChildWindows()) {
    for (int32_t slot : {cwSolution, cwResiduals, cwFormatted, cwDiagram}) {
      if (frame->Exists(slot)) frame->Close(slot);
    }
  }
  editor.BringForward();
  ClearError();
  return true;
}

}  // namespace ombrel

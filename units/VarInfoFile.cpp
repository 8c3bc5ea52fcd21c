/*
 * Writes and reads a tab-separated text file with one line per variable: key, guess or string
 * value, lower and upper bound, format, display code and units. Saving merges the unit's lines
 * into those already in the file, so lines of other units survive. Loading runs HandleLine over
 * the file twice, first to check and then to apply, and touches only variables of
 * CurrentProgramUnit. VarInfoLine and HandleLine must agree on field order, and
 * SourceDecimalSeparator carries the file's decimal mark from line to line.
 */
#include "units/VarInfoFile.h"

#include <algorithm>
#include <unordered_map>

#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/NumberText.h"
#include "core/NumericUtils.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"

namespace ombrel {

TVarInfoFileLinks VarInfoFileLinks;

namespace {

constexpr TNumberFormat kBoundFormat{0, 4};
// The largest value that fits the int16_t DisplayCode.
constexpr int32_t kMaxDisplayCode = 32767;
constexpr int32_t kMsgVarInfoOtherModel = 567;

// Without a tab the whole line is the field, unlike TakeField, which then gives "".
std::string FirstField(const std::string& line) { return line.substr(0, line.find('\t')); }

bool IsModelLine(const std::string& line) { return line.compare(0, 2, "//") == 0; }

// The reverse of the letter switch in HandleLine; a new kind has to be added to both, or it is
// written as 'E'.
char FormatLetter(uint8_t kind) {
  switch (kind) {
    case 0: return 'E';
    case 1: return 'F';
    case 2: return 'N';
    case 3: return 'A';
    case 4: return 'S';
    default: return 'E';
  }
}

// The text before the first tab, taken off the line; a line without a tab
// gives "" and stays as it is.
std::string TakeField(std::string& line) {
  const size_t tab = line.find('\t');
  if (tab == std::string::npos) return std::string();
  std::string field = line.substr(0, tab);
  line.erase(0, tab + 1);
  return field;
}

// Takes one field off the line and converts it. The caller's `stored` is set to the decimal mark
// found, and stays as it was when the field has none. On failure position is nonzero, field holds
// the original text and the result is 1.
Extended ReadNumberField(std::string& line, char& stored, bool& error, int32_t& position, std::string& field) {
  field = TakeField(line);
  error = false;
  position = 0;
  const std::string upper = UpperCase(field);
  if (upper == "-INFINITY") return -InfinityValue;
  if (upper == "INFINITY") return InfinityValue;
  std::string text = field;
  // The marks are looked for in the field as written: a point just turned into
  // the comma in force does not count as a comma of the file.
  for (const char mark : {'.', ','}) {
    // With '.' in force, "2,5" sets stored to ',' and is converted as "2.5".
    const size_t p = field.find(mark);
    if (p == std::string::npos) continue;
    stored = mark;
    if (DecimalSeparator != mark) text[p] = DecimalSeparator;
  }
  Extended value = 0;
  TextToExtended(text, value, position);
  // An empty field counts as an error at position 1, even if the conversion reports none; this
  // also catches a line that ends too early.
  if (text.empty() && position == 0) position = 1;
  if (position != 0) {
    error = true;
    return 1.0L;
  }
  return value;
}

// Position counts from 1 within Field, as the error message shows it.
struct TBadField {
  int32_t Position = 0;
  std::string Field;
};

// Next also covers lines skipped on purpose; End stops the reading quietly, and Bad means a field
// could not be read.
enum class TLineResult { Next, End, Bad };

// One variable line, checked only (apply false) or applied; both walks take the
// same decisions so that the check sees exactly the fields the load reads.
TLineResult HandleLine(std::string line, bool force, bool apply, bool ctrl, char& stored, TBadField& bad) {
  const size_t tab = line.find('\t');
  // A line without any tab, such as a blank one, ends the data: lines after it are not read.
  if (tab == std::string::npos) return TLineResult::End;
  std::string key = line.substr(0, tab);
  line.erase(0, tab + 1);
  // For a file with decimal commas read while '.' is in force, "X[1;2]" becomes "X[1,2]", so that
  // the lookup finds the array element.
  if (DecimalSeparator != stored) {
    // Subscripts follow the argument separator of the convention in force.
    if (DecimalSeparator == '.') std::replace(key.begin(), key.end(), ';', ',');
    else std::replace(key.begin(), key.end(), ',', ';');
  }
  const size_t slash = key.find('/');
  // VarInfoKey writes no prefix for the main program, so a key without a slash belongs to MAIN.
  const std::string unitName = slash == std::string::npos ? std::string("MAIN") : UpperCase(key.substr(0, slash));
  const std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
  TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || unitName != UpperCase(unit->Name)) return TLineResult::Next;
  // A name the model does not have is skipped rather than reported, so whatever the lookup does to
  // ErrorNumber is undone.
  const int32_t error = ErrorNumber;
  const int32_t index = FindVariable(name);
  ErrorNumber = error;
  if (index <= 0) return TLineResult::Next;
  TVariableRec& v = unit->Var(index);
  if (v.Status == 0 && !force) return TLineResult::Next;

  // Takes the field off the line in both passes, but stores it only when applying. With Ctrl held,
  // the matching reference member is reset to 0 as well.
  const auto number = [&](Extended& target, int16_t& reference) {
    bool failed = false;
    const Extended x = ReadNumberField(line, stored, failed, bad.Position, bad.Field);
    if (failed) return false;
    if (apply) {
      target = x;
      if (ctrl) reference = 0;
    }
    return true;
  };
  // A string variable's first field is taken as text and cannot fail; its bounds are still read as
  // numbers.
  if (v.IsString) {
    const std::string text = TakeField(line);
    if (apply) v.Value = StoreStringValue(text);
  } else if (!number(v.Guess, v.GuessVar)) {
    return TLineResult::Bad;
  }
  // Each call consumes one field, so lower must be read before upper, in the order VarInfoLine
  // writes them.
  if (!number(v.Lower, v.LowerVar) || !number(v.Upper, v.UpperVar)) return TLineResult::Bad;

  const std::string format = TakeField(line);
  std::string code = TakeField(line);
  const std::string codeField = code;
  // The sign is dropped, so "-3" is read as 3. Text that does not start with a digit gives 1, and
  // digits end at the first other character: "12x" gives 12.
  if (!code.empty() && code[0] == '-') code.erase(0, 1);
  int32_t displayCode = 1;
  if (!code.empty() && IsDigit(code[0])) {
    int64_t n = 0;
    for (size_t i = 0; i < code.size() && IsDigit(code[i]); ++i) {
      n = n * 10 + (code[i] - '0');
      // Testing after each digit keeps n far from overflow and the result within int16_t.
      if (n > kMaxDisplayCode) {
        // The dropped sign is added back: "-40000" exceeds the limit at i = 4, which gives 4 + 1 +
        // 1 = 6, the last character of the field as written.
        bad.Position = static_cast<int32_t>(i + 1 + (codeField.size() - code.size()));
        bad.Field = codeField;
        return TLineResult::Bad;
      }
    }
    displayCode = static_cast<int32_t>(n);
  }
  // Nothing below can fail, so the check pass is complete here.
  if (!apply) return TLineResult::Next;
  if (!format.empty()) {
    switch (format[0]) {
      case 'A': v.DisplayFormat.kind = 3; break;
      case 'E': v.DisplayFormat.kind = 0; break;
      case 'F': v.DisplayFormat.kind = 1; break;
      case 'N': v.DisplayFormat.kind = 2; break;
      case 'S': v.DisplayFormat.kind = 4; break;
      default: break;
    }
    // A second character that is no digit leaves the digits as they are.
    if (format.size() > 1 && IsDigit(format[1])) v.DisplayFormat.digits = static_cast<int16_t>(format[1] - '0');
  }
  v.DisplayCode = static_cast<int16_t>(displayCode);
  // What remains of the line after the other fields were taken off is the units text, cut to the
  // name capacity.
  v.Units = CutTo(line, kNameCapacity);
  return TLineResult::Next;
}

std::string NameWithoutFolder(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string VarInfoKey(const TProgramUnitRec& unit, const TVariableRec& v) {
  const std::string name = UpperCase(v.Name);
  if (&unit == MainProgramUnit()) return name;
  return UpperCase(unit.Name) + "/" + name;
}

// The format field is the letter followed by the digits, so kind 1 with 3 digits is written as
// "F3".
std::string VarInfoLine(const TProgramUnitRec& unit, const TVariableRec& v) {
  std::string line = VarInfoKey(unit, v) + '\t';
  line += v.IsString ? FormatValue(TNumberFormat{fkString, 0}, v.Value) : FormatValue(v.DisplayFormat, v.Guess);
  line += '\t' + NumberToText(kBoundFormat, v.Lower);
  line += '\t' + NumberToText(kBoundFormat, v.Upper);
  line += '\t';
  line += FormatLetter(v.DisplayFormat.kind);
  line += std::to_string(v.DisplayFormat.digits);
  line += '\t' + std::to_string(v.DisplayCode);
  line += '\t' + v.Units;
  return line;
}

std::vector<std::string> MergeVarInfoLines(const std::vector<std::string>& existing, const TProgramUnitRec& unit,
                                           const std::string& modelFileName) {
  std::vector<std::string> lines = existing;
  std::unordered_map<std::string, size_t> byKey;
  byKey.reserve(lines.size() + static_cast<size_t>(unit.OrderedCount));
  // When a key occurs twice, emplace keeps the first index, so only that line is replaced later.
  for (size_t i = 0; i < lines.size(); ++i)
    if (!IsModelLine(lines[i])) byKey.emplace(FirstField(lines[i]), i);
  // OrderedVariables is used from index 1 to OrderedCount; slot 0 is not read.
  for (int32_t k = 1; k <= unit.OrderedCount; ++k) {
    const int32_t index = unit.OrderedVariables[static_cast<size_t>(k)];
    if (!unit.HasVariable(index)) continue;
    std::string line = VarInfoLine(unit, unit.Var(index));
    // lines.size() is the index a new line gets from the push_back below; a key already present
    // keeps its own index and its line is overwritten.
    const auto [at, added] = byKey.emplace(FirstField(line), lines.size());
    if (added) lines.push_back(std::move(line));
    else lines[at->second] = std::move(line);
  }
  // Sorting upper-cased copies with their indexes ignores case without changing the lines, and
  // upper-cases each line just once.
  std::vector<std::pair<std::string, size_t>> order;
  order.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) order.emplace_back(UpperCase(lines[i]), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> sorted;
  sorted.reserve(lines.size() + 1);
  for (const auto& entry : order) sorted.push_back(std::move(lines[entry.second]));
  // '/' sorts before digits and letters, which brings an old model line to the front. It is
  // dropped here, and a new one is written only for a ".KUV" model.
  if (!sorted.empty() && IsModelLine(sorted.front())) sorted.erase(sorted.begin());
  if (UpperCase(FileExtension(modelFileName)) == ".KUV") sorted.insert(sorted.begin(), "//" + modelFileName);
  return sorted;
}

bool SaveVarInfoFile(const std::string& path, const TProgramUnitRec& unit, const std::string& modelFileName) {
  std::vector<std::string> lines;
  if (IsOrdinaryFile(path)) {
    if (const std::optional<std::string> bytes = ReadWholeFile(path)) lines = SplitTextLines(*bytes);
  }
  lines = MergeVarInfoLines(lines, unit, modelFileName);
  // With nothing to write, no file is created and the save counts as successful.
  if (lines.empty()) return true;
  TBinaryWriter out;
  for (const std::string& line : lines) {
    out.WriteBytes(line.data(), line.size());
    out.WriteBytes("\r\n", 2);
  }
  return out.Commit(path);
}

// Passes SourceDecimalSeparator itself, so a mark found in this field also holds for later reads.
// A bad field beeps and yields 1, and is still taken off the line.
Extended ReadVarInfoNumber(std::string& line, bool& error) {
  int32_t position = 0;
  std::string field;
  const Extended x = ReadNumberField(line, SourceDecimalSeparator, error, position, field);
  if (error) ThrottledBeep();
  return x;
}

void LoadVarInfoFile(const std::string& fileName, bool force, bool check) {
  if (!FileExistsOnPath(fileName)) {
    RaiseError(kErrFileNotFound, fileName);
    ShowAlert(GetMessageText(kErrFileNotFound), akErrorOK, false);
    return;
  }
  const std::optional<std::string> bytes = ReadWholeFile(fileName);
  if (!bytes) {
    RaiseError(kErrFileNotFound, fileName);
    ShowAlert(GetMessageText(kErrFileNotFound), akErrorOK, false);
    return;
  }
  const std::vector<std::string> lines = SplitTextLines(*bytes);
  // Read once, so both passes and all lines use the same setting even if the key is released
  // meanwhile.
  const bool ctrl = CtrlKeyDown();

  // The whole file is checked first, so that a bad field leaves every variable
  // as it was instead of a part of the file applied.
  char stored = SourceDecimalSeparator;
  // Works on a copy of the separator, so that the second pass starts from the same value and takes
  // the same decisions.
  for (const std::string& line : lines) {
    if (IsModelLine(line)) continue;
    TBadField bad;
    const TLineResult result = HandleLine(line, force, false, ctrl, stored, bad);
    if (result == TLineResult::End) break;
    if (result == TLineResult::Bad) {
      RaiseError(kErrIllegalDataCharacter, std::to_string(bad.Position), bad.Field, fileName);
      ShowAlert(GetMessageText(kErrIllegalDataCharacter), akErrorOK, true);
      return;
    }
  }

  const std::string model = VarInfoFileLinks.modelFileName ? VarInfoFileLinks.modelFileName() : std::string();
  for (const std::string& line : lines) {
    if (IsModelLine(line)) {
      if (!check) continue;
      const std::string saved = line.substr(2);
      // Folders and case are ignored: a saved "D:\old\pump.kuv" matches the open "PUMP.KUV".
      if (UpperCase(NameWithoutFolder(saved)) == UpperCase(NameWithoutFolder(model))) continue;
      SetMessageParam(1, saved);
      // MergeVarInfoLines puts the model line first, so in a file it wrote, refusing here leaves
      // every variable untouched.
      if (ShowAlert(GetMessageText(kMsgVarInfoOtherModel), akWarningYesNo, true) != mrYes) return;
      continue;
    }
    TBadField bad;
    // Passing the global lets the separator found in the file stay in force after the load.
    if (HandleLine(line, force, true, ctrl, SourceDecimalSeparator, bad) != TLineResult::Next) return;
  }
}

void LoadIncludedVarInfoFile(const std::string& path) {
  LoadVarInfoFile(path, true, false);
  // The load has already shown its own alert, so the caller gets the cancelled status in place of
  // the specific number.
  if (ErrorNumber != 0) ErrorNumber = kErrCancelled;
}

}  // namespace ombrel

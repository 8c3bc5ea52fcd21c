#include "evaluator/LookupFileList.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FuncProcs.h"
#include "core/NumberText.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "tables/TableBlock.h"
#include "tables/TableFileReading.h"
#include "tables/TableStore.h"
#include "tables/TableText.h"

namespace ombrel {

std::vector<std::unique_ptr<TLookupFileRec>> LookupFileList;

namespace {

constexpr uint32_t kRefreshInterval = 100;
constexpr int32_t kIOInvalidNumber = 106;
// Lookup files read at run time take their block as this version.
constexpr Extended kRunTimeBlockVersion = 129;

// The text a string variable of the running routine or the current unit holds.
bool StringVariableValue(const std::string& name, std::string& text) {
  Extended value = 0;
  if (CurrentFuncProc != 0) {
    int32_t position = 0;
    if (FindLocalVariable(name, CurrentFuncProc, position, value) == 0) return false;
  } else {
    const int32_t v = CurrentProgramUnit ? FindVariable(name) : 0;
    if (v <= 0 || !CurrentProgramUnit->Var(v).IsString) return false;
    value = CurrentProgramUnit->Var(v).Value;
  }
  if (!(value >= 1 && value <= StringValueCount())) return false;
  text = GetStringValue(static_cast<int32_t>(std::nearbyint(value)));
  return true;
}

// The tab (from 1) of the Lookup table captioned `upper`, 0 when none.
int32_t LookupTabNamed(const std::string& upper) {
  TTableWindow* window = TableWindow(tkLookup);
  if (!window) return 0;
  for (int32_t k = 1; k <= window->TableCount(); ++k) {
    if (AnsiUpperCase(window->TableCaption(k)) == upper) return k;
  }
  return 0;
}

// A lookup file's damaged counts: each row takes a line, and each cell but a
// row's last at least one character.
bool CountsFit(int64_t rows, int64_t columns, int64_t lines, int64_t bytes) {
  return rows >= 0 && columns >= 0 && rows <= lines && columns <= bytes + 1 &&
         (columns == 0 || rows <= (bytes + rows) / columns);
}

// The lines of a text file, trailing blank lines left out: an empty line at
// the end is no row of data.
std::vector<std::string> DataLines(const std::string& text) {
  std::vector<std::string> lines = SplitTextLines(text);
  while (!lines.empty() && Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

void ReadHeaderLine(std::string line, TLookupColumnRec& column) {
  line = TrimLeft(line);
  while (!line.empty() && (line.back() == ' ' || static_cast<unsigned char>(line.back()) < 14)) line.pop_back();
  switch (UpCaseChar(line[0])) {
    case 'F': column.Style = fkFixed; break;
    case 'E': column.Style = fkExponential; break;
    default: column.Style = fkAutomatic; break;
  }
  column.Digits = line.size() > 1 && line[1] >= '0' && line[1] <= '9' ? static_cast<int16_t>(line[1] - '0') : 3;
  const std::string rest = line.size() > 3 ? line.substr(3) : std::string();
  const size_t open = rest.find('[');
  if (open == std::string::npos) {
    column.Name = CutTo(rest, kNameCapacity);
    return;
  }
  const size_t close = rest.find(']', open);
  column.Name = CutTo(Trim(rest.substr(0, open)), kNameCapacity);
  column.Units = CutTo(Trim(rest.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1)),
                       kNameCapacity);
}

// Free-format numbers, one row after the other.
class TNumberReader {
 public:
  explicit TNumberReader(const std::string& text, size_t pos) : text_(text), pos_(pos) {}
  // 0, or the I/O result: 100 past the end, 106 no number.
  int32_t Next(Extended& value) {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
    if (pos_ >= text_.size()) return ioReadError;
    const size_t start = pos_;
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ') ++pos_;
    return TryTextToExtended(text_.substr(start, pos_ - start), value) ? 0 : kIOInvalidNumber;
  }
  void SkipLine() {
    while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    if (pos_ < text_.size()) ++pos_;
  }

 private:
  const std::string& text_;
  size_t pos_;
};

void ReadCsvRows(const std::vector<std::string>& lines, char separator, const std::string& name,
                 TLookupFileRec& record) {
  for (int32_t r = 0; r < record.Rows; ++r) {
    std::string rest = lines[static_cast<size_t>(r)];
    for (TLookupColumnRec& column : record.ColumnList) {
      const size_t at = rest.find(separator);
      // A line with fewer values gives its last value to the remaining columns.
      const std::string value = at == std::string::npos ? rest : rest.substr(0, at);
      if (at != std::string::npos) rest = TrimLeft(rest.substr(at + 1));
      Extended v = 0;
      int32_t bad = 0;
      TextToExtended(value, v, bad);
      if (bad != 0) {
        RaiseError(kErrIllegalDataCharacter, std::to_string(bad), value, name);
        return;
      }
      column.Values[static_cast<size_t>(r)] = v;
    }
  }
}

void ReadTextRows(const std::string& text, size_t start, const std::string& name, TLookupFileRec& record) {
  TNumberReader reader(text, start);
  for (int32_t r = 0; r < record.Rows; ++r) {
    for (TLookupColumnRec& column : record.ColumnList) {
      Extended v = 0;
      if (const int32_t io = reader.Next(v); io != 0) {
        RaiseError(kErrUnexpectedRead, std::to_string(io), name);
        return;
      }
      column.Values[static_cast<size_t>(r)] = v;
    }
    reader.SkipLine();
  }
}

void LoadBinaryLookupFile(TLookupFileRec& record, const std::string& name) {
  std::string bytes;
  TReadFailure failure = TReadFailure::None;
  int32_t io = 0;
  const std::string path = WindowsPathForReading(name, CurrentFolder());
  if (!ReadLookupFileBytes(path, bytes, failure, io)) {
    if (failure == TReadFailure::NotFound) {
      RaiseError(kErrLookupNotFound, name);
    } else {
      RaiseReadFailure(failure, io, name);
    }
    return;
  }
  TBinaryReader in(true);
  in.Assign(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  in.Skip(16);
  TTableBlockImage image;
  if (!ReadTableBlockImage(in, 0, kRunTimeBlockVersion, image)) {
    if (in.Failed()) RaiseError(kErrFileRead, std::to_string(LastIOResult), name);
    return;
  }
  record.Rows = image.Rows;
  record.Columns = image.Columns;
  record.ColumnList.clear();
  for (size_t c = 0; c < image.ColumnData.size(); ++c) {
    const TBlockColumn& source = image.ColumnData[c];
    TLookupColumnRec column;
    column.Number = static_cast<int32_t>(c + 1);
    const size_t cr = source.Header.find('\r');
    column.Name = CutTo(source.Header.substr(0, cr), kNameCapacity);
    if (cr != std::string::npos) column.Units = CutTo(StripUnitBrackets(source.Header.substr(cr + 1)), kNameCapacity);
    column.Style = source.Format.kind;
    column.Digits = source.Format.digits;
    column.IsString = source.Format.kind == fkString ? 1 : 0;
    column.Values = source.Values;
    if (source.HasStrings) {
      for (size_t r = 0; r < source.Strings.size(); ++r)
        column.Values[r] = source.Strings[r].empty() ? UnsetValue : StoreStringValue(source.Strings[r]);
    }
    record.ColumnList.push_back(std::move(column));
  }
}

int32_t NextFileNumber() {
  int32_t highest = 0;
  for (const auto& record : LookupFileList) highest = std::max(highest, record->FileNumber);
  return highest + 1;
}

}  // namespace

const TLookupColumnRec* TLookupFileRec::Column(int32_t number) const {
  if (number >= 1 && static_cast<size_t>(number) <= ColumnList.size() &&
      ColumnList[static_cast<size_t>(number - 1)].Number == number)
    return &ColumnList[static_cast<size_t>(number - 1)];
  for (const TLookupColumnRec& c : ColumnList) {
    if (c.Number == number) return &c;
  }
  return nullptr;
}

TLookupFileRec* LookupFileNumbered(int32_t number) {
  for (const auto& record : LookupFileList) {
    if (record->FileNumber == number) return record.get();
  }
  return nullptr;
}

void ReadLookupTextFile(const std::string& name, TLookupFileRec& record) {
  if (!FileExistsOnPath(name)) {
    RaiseError(kErrLookupNotFound, name);
    return;
  }
  std::string text;
  TReadFailure failure = TReadFailure::None;
  int32_t io = 0;
  if (!ReadLookupFileText(WindowsPathForReading(name, CurrentFolder()), name, text, failure, io)) {
    RaiseReadFailure(failure, io, name);
    return;
  }
  const bool csv = CutTo(UpperCase(FileExtension(name)), 4) == ".CSV";
  const std::vector<std::string> lines = DataLines(text);
  int64_t rows = 0, columns = 0;
  size_t headerLines = 0, start = 0;
  char separator = ',';
  if (csv) {
    const std::string first = lines.empty() ? std::string() : lines[0];
    separator = first.find('\t', 1) != std::string::npos ? '\t' : ',';
    columns = first.empty() ? 0 : 1;
    for (size_t i = 0; i + 1 < first.size(); ++i) {
      if (first[i] == separator) ++columns;
    }
    rows = static_cast<int64_t>(lines.size());
    record.LastCheck = Platform().TickCount();
  } else {
    const char* p = lines.empty() ? "" : lines[0].c_str();
    char* end = nullptr;
    rows = std::strtoll(p, &end, 10);
    const bool first = end != p;
    p = end;
    columns = std::strtoll(p, &end, 10);
    if (!first || end == p) {
      RaiseError(kErrUnexpectedRead, std::to_string(kIOInvalidNumber), name);
      return;
    }
    // Counts beyond 32 bits are refused below with the others a file cannot hold.
    rows = std::clamp<int64_t>(rows, -INT32_MAX, INT32_MAX);
    columns = std::clamp<int64_t>(columns, -INT32_MAX, INT32_MAX);
    if (columns < 0) {
      columns = -columns;
      headerLines = static_cast<size_t>(columns);
    }
    if (rows < 0) rows = std::max<int64_t>(static_cast<int64_t>(lines.size()) - 1 - static_cast<int64_t>(headerLines), 0);
    start = OffsetAfterLines(text, 1 + headerLines);
  }
  if (!CountsFit(rows, columns, static_cast<int64_t>(lines.size()), static_cast<int64_t>(text.size()))) {
    RaiseError(kErrLookupFileDamaged, name, std::to_string(rows), std::to_string(columns));
    return;
  }
  record.Rows = static_cast<int32_t>(rows);
  record.Columns = static_cast<int32_t>(columns);
  record.ColumnList.assign(static_cast<size_t>(columns), TLookupColumnRec{});
  for (int32_t c = 0; c < record.Columns; ++c) {
    TLookupColumnRec& column = record.ColumnList[static_cast<size_t>(c)];
    column.Number = c + 1;
    column.Name = "Column" + std::to_string(c + 1);
    column.Values.assign(static_cast<size_t>(rows), UnsetValue);
  }
  for (size_t h = 0; h < headerLines; ++h) {
    const std::string line = 1 + h < lines.size() ? lines[1 + h] : std::string();
    // An empty header line ends the reading: the values stay empty.
    if (Trim(line).empty()) return;
    ReadHeaderLine(line, record.ColumnList[h]);
  }
  if (csv) {
    ReadCsvRows(lines, separator, name, record);
  } else {
    ReadTextRows(text, start, name, record);
  }
}

void LoadLookupFile(TLookupFileRec& record, const std::string& given, int32_t number) {
  std::string name = given;
  if (FileExtension(name).empty()) name += ".LKT";
  const bool binary = CutTo(UpperCase(FileExtension(name)), 4) == ".LKT";
  // Read apart, so that a failed read leaves what was loaded before.
  TLookupFileRec loaded;
  if (binary) {
    LoadBinaryLookupFile(loaded, name);
  } else {
    ReadLookupTextFile(name, loaded);
  }
  for (const TLookupColumnRec& column : loaded.ColumnList) {
    if (ErrorNumber == 0) LookupValuesFinite(column.Values, column.Number, name);
  }
  if (ErrorNumber > 0) {
    if (ErrorNumber == kErrFreeText) ErrorText = "Error reading Lookup file " + name;
    return;
  }
  loaded.FileNumber = number;
  loaded.Path = WindowsPathForReading(name, CurrentFolder());
  loaded.Loaded = 1;
  loaded.LibraryFile = LoadingLibrary ? 1 : 0;
  loaded.FileDate = static_cast<double>(GetFileDate(loaded.Path));
  if (!binary && loaded.LastCheck == 0) loaded.LastCheck = record.LastCheck;
  record = std::move(loaded);
}

void RefreshLookupFile(TLookupFileRec& record) {
  const uint32_t now = Platform().TickCount();
  if (std::abs(static_cast<int32_t>(now - record.LastCheck)) < static_cast<int32_t>(kRefreshInterval)) return;
  const double date = static_cast<double>(GetFileDate(record.Path));
  if (date != record.FileDate && date != 0) LoadLookupFile(record, record.Path, record.FileNumber);
  record.LastCheck = now;
}

int32_t FindLookupTable(const std::string& name, TLookupFileRec*& record) {
  record = nullptr;
  std::string upper = AnsiUpperCase(name);
  if (const int32_t tab = LookupTabNamed(upper)) return -tab;
  if (upper == "PARAMETRIC") return kParametricTableRef;
  std::string file = name;
  if (IsStringName(name)) {
    std::string text;
    if (StringVariableValue(name, text)) {
      if (const int32_t tab = LookupTabNamed(AnsiUpperCase(text))) return -tab;
      file = text;
    }
  }
  if (FileExtension(file).empty()) file += ".LKT";
  upper = AnsiUpperCase(file);
  for (const auto& listed : LookupFileList) {
    if (AnsiUpperCase(FileNamePart(listed->Path)) != upper && AnsiUpperCase(listed->Path) != upper) continue;
    record = listed.get();
    if (listed->Loaded) {
      RefreshLookupFile(*listed);
    } else {
      LoadLookupFile(*listed, listed->Path, listed->FileNumber);
    }
    return ErrorNumber > 0 ? 0 : listed->FileNumber;
  }

  std::string found;
  if (FileExistsOnPath(file)) {
    found = file;
  } else if (!HasFolderPart(file)) {
    std::vector<std::string> folders{DefaultFolder};
    for (size_t k = 0; k < 2 && k < PreferenceFolders.size(); ++k) folders.push_back(PreferenceFolders[k]);
    for (const std::string& folder : folders) {
      if (folder.empty()) continue;
      const std::string candidate = folder + "/" + file;
      if (IsOrdinaryFile(WindowsPathForReading(candidate, CurrentFolder()))) {
        found = candidate;
        break;
      }
    }
  }
  if (found.empty()) {
    RaiseError(kErrLookupNotFound, name);
    return 0;
  }
  auto loaded = std::make_unique<TLookupFileRec>();
  const int32_t number = NextFileNumber();
  loaded->Path = found;
  LoadLookupFile(*loaded, found, number);
  if (ErrorNumber > 0) return 0;
  LookupFileList.push_back(std::move(loaded));
  record = LookupFileList.back().get();
  return number;
}

int32_t FindLookupColumn(const std::string& name, const TLookupFileRec* record, int32_t reference) {
  const std::string upper = AnsiUpperCase(name);
  if (record) {
    for (const TLookupColumnRec& c : record->ColumnList) {
      if (AnsiUpperCase(c.Name) == upper) return c.Number;
    }
  } else {
    const bool parametric = reference == kParametricTableRef;
    TTableWindow* window = TableWindow(parametric ? tkParametric : tkLookup);
    if (!window) {
      ErrorHelpContext = parametric ? kHelpParametric : kHelpLookup;
      RaiseError(kErrTableMissing, parametric ? "Parametric" : "Lookup");
      return 0;
    }
    const int32_t tab = !parametric && reference < 0 && -reference <= window->TableCount() ? -reference : 0;
    const TTableRec* table = tab > 0 ? window->TableNumber(tab) : nullptr;
    const TColumnList& columns = table && table->Number != window->CurrentTable ? table->ColumnList : window->Columns();
    for (const auto& c : columns) {
      if (AnsiUpperCase(GetColumnName(c.get())) == upper) return c->Number;
    }
  }
  RaiseError(kErrColumnNotFound, name);
  return 0;
}

Extended LookupColumnNumber(int32_t textIndex, const TLookupFileRec* record, int32_t reference) {
  const std::string text = GetStringValue(textIndex);
  if (!text.empty() && text[0] == '#') {
    bool ok = false;
    const Extended n = TextToNumber(text.substr(1), ok);
    if (ok) return n;
    RaiseError(kErrEvaluating, text);
    return UnsetValue;
  }
  return FindLookupColumn(text, record, reference);
}

void DisposeLookupFileList() {
  std::erase_if(LookupFileList, [](const auto& record) { return record->LibraryFile == 0; });
}

}  // namespace ombrel

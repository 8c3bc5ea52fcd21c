#include "tables/LookupTableFiles.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/BinaryIO.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/ModelReset.h"
#include "core/ProgramInit.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "platform/PathResolver.h"
#include "tables/TableBlock.h"
#include "tables/TableFileReading.h"
#include "tables/TableStore.h"
#include "tables/TableText.h"

namespace ombrel {

namespace {

constexpr int32_t kNoLookupWindow = 99;
constexpr int32_t kIOInvalidNumber = 106;
constexpr uint8_t kLookupDigits = 8;
// A string cell with an index this large holds no string.
constexpr Extended kNoStringIndex = 32766;

std::string ExtensionOf(const std::string& path) { return CutTo(UpperCase(FileExtension(path)), 4); }

// The integers at the start of a line, read as free-format numbers are.
bool ReadTwoIntegers(const std::string& line, int64_t& first, int64_t& second) {
  const char* p = line.c_str();
  char* end = nullptr;
  first = std::strtoll(p, &end, 10);
  if (end == p) return false;
  p = end;
  second = std::strtoll(p, &end, 10);
  // Counts beyond 32 bits are refused later with the others a file cannot hold.
  first = std::clamp<int64_t>(first, -INT32_MAX, INT32_MAX);
  second = std::clamp<int64_t>(second, -INT32_MAX, INT32_MAX);
  return end != p;
}

// A column line of a ".TXT" file: "F2 x [m]".
void ReadColumnLine(const std::string& line, TColumnRec& column) {
  const std::string text = Trim(line);
  switch (UpCaseChar(text[0])) {
    case 'F': column.Format.kind = fkFixed; break;
    case 'E': column.Format.kind = fkExponential; break;
    case 'S': column.Format.kind = fkString; break;
    default: column.Format.kind = fkAutomatic; break;
  }
  column.IsString = column.Format.kind == fkString ? 1 : 0;
  column.Format.digits = text.size() > 1 && text[1] >= '0' && text[1] <= '9' ? static_cast<int16_t>(text[1] - '0') : 3;
  const std::string name = text.size() > 3 ? text.substr(3) : std::string();
  const size_t units = name.find(" [");
  column.Header = units == std::string::npos ? name : Trim(name.substr(0, units)) + '\r' + name.substr(units + 1);
  CutInPlace(column.Header, kNameCapacity);
}

// The numbered message raised for a file, shown; its number is returned.
int32_t ShowFileError() {
  ShowEquationError(ErrorNumber, 1, 1, -1);
  return ErrorNumber;
}

// The named message of a damaged text file, shown; its number is returned.
int32_t ShowDamagedFile(const std::string& path, int64_t rows, int64_t columns) {
  RaiseError(kErrLookupFileDamaged, path, std::to_string(rows), std::to_string(columns));
  return ShowFileError();
}

// Names the new last table after its file, or deletes it when the user keeps
// an older table of that name.
void NameNewTable(TTableWindow& window, const std::string& path) {
  const int32_t number = window.CurrentTable;
  const std::string name = NewLookupTableName(path, number);
  if (name.empty()) {
    window.DeleteSingleTable(window.CurrentTable);
    if (window.TableCount() == 0) DestroyTableWindow(tkLookup);
    return;
  }
  window.Name = name;
  if (TTableRec* record = window.CurrentRecord()) {
    record->Name = name;
    record->LookupFileName = path;
    record->LookupFileDate = static_cast<double>(GetFileDate(path));
  }
}

// A file that could not be read, told at once: an I/O failure as its result
// says, any other with its numbered message. The code returned.
int32_t ReportReadFailure(TReadFailure failure, int32_t io, const std::string& path) {
  if (failure == TReadFailure::AccessDenied || failure == TReadFailure::ReadError) {
    ReportIOError(io);
    return io;
  }
  if (failure != TReadFailure::None) RaiseReadFailure(failure, io, path);
  ShowAlert(GetMessageText(ErrorNumber), akErrorOK, true);
  return ErrorNumber;
}

int32_t OpenBinaryLookupFile(const std::string& path) {
  std::string bytes;
  TReadFailure failure = TReadFailure::None;
  int32_t io = 0;
  if (!ReadLookupFileBytes(path, bytes, failure, io)) {
    if (failure == TReadFailure::NotFound) {
      RaiseError(kErrFileNotFound, path);
      return 0;
    }
    return ReportReadFailure(failure, io, path);
  }
  TBinaryReader in;
  in.Assign(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  in.Skip(16);
  TTableBlockImage image;
  if (!ReadTableBlockImage(in, kLookupWindow, kLookupFileBlockVersion, image)) return in.Failed() ? LastIOResult : ErrorNumber;
  for (size_t c = 0; c < image.ColumnData.size(); ++c) {
    if (!LookupValuesFinite(image.ColumnData[c].Values, static_cast<int32_t>(c + 1), path)) return ShowFileError();
  }
  int16_t bounds[4];
  for (int16_t& b : bounds) b = in.ReadI16();
  if (in.Failed()) return LastIOResult;
  if (image.Columns == 0) {
    RaiseError(kErrLookupRead);
    ShowEquationError(ErrorNumber, 1, 1, -1);
    return ErrorNumber;
  }
  TTableWindow* window = ApplyTableBlockImage(image, kLookupWindow);
  if (!window) return kNoLookupWindow;
  window->Width = bounds[2] - bounds[0];
  window->Height = bounds[3] - bounds[1];
  NameNewTable(*window, path);
  return 0;
}

int32_t OpenTextLookupFile(const std::string& path, bool csv) {
  std::string text;
  TReadFailure failure = TReadFailure::None;
  int32_t io = 0;
  if (!ReadLookupFileText(path, path, text, failure, io)) return ReportReadFailure(failure, io, path);
  const std::vector<std::string> lines = SplitTextLines(text);
  int64_t rows = 0, columns = 0;
  size_t columnLines = 0;
  if (csv) {
    const std::string first = lines.empty() ? std::string() : lines[0];
    const char separator = first.find('\t') != std::string::npos ? '\t' : ArgumentSeparator;
    columns = first.empty() ? 0 : 1;
    for (size_t i = 0; i + 1 < first.size(); ++i) {
      if (first[i] == separator) ++columns;
    }
    rows = static_cast<int64_t>(lines.size());
  } else {
    if (lines.empty() || !ReadTwoIntegers(lines[0], rows, columns)) {
      // As the equations' reader of the same file says it.
      RaiseError(kErrUnexpectedRead, std::to_string(kIOInvalidNumber), path);
      return ShowFileError();
    }
    if (columns < 0) {
      columns = -columns;
      columnLines = static_cast<size_t>(columns);
    }
    if (rows < 0) rows = std::max<int64_t>(static_cast<int64_t>(lines.size()) - 1 - static_cast<int64_t>(columnLines), 0);
  }
  // Every row takes a line and every cell but a row's last is followed by at
  // least one character: counts beyond that are a damaged file, whose table
  // is not made.
  const size_t start = csv ? 0 : OffsetAfterLines(text, 1 + columnLines);
  const int64_t bytes = static_cast<int64_t>(text.size());
  if (rows > static_cast<int64_t>(lines.size()) || columns > bytes + 1 ||
      (columns > 0 && rows > (bytes + rows) / columns))
    return ShowDamagedFile(path, rows, columns);

  TTableWindow* window = SetUpTable(tkLookup, static_cast<int32_t>(rows), static_cast<int32_t>(columns));
  if (!window) return kNoLookupWindow;
  TColumnList& list = window->Columns();
  for (size_t c = 0; c < columnLines && c < list.size(); ++c) {
    const std::string& line = 1 + c < lines.size() ? lines[1 + c] : std::string();
    // An empty column line ends the reading; the table keeps its default name.
    if (Trim(line).empty()) return 0;
    ReadColumnLine(line, *list[c]);
  }
  size_t pos = start;
  ReadTable(*window, text, pos, path);
  if (ErrorNumber != 0) return ShowFileError();
  // The empty cells come back as the number they were written as.
  for (const auto& column : list) {
    for (Extended& v : column->Values) {
      if (v > kEmptyCellLimit) v = UnsetValue;
    }
  }
  NameNewTable(*window, path);
  return 0;
}

std::string CellText(const TColumnRec& column, int32_t row) {
  const Extended v = column.Cell(row);
  if (column.Format.kind == fkString) {
    if (!(v >= 1 && v < kNoStringIndex) || v > StringValueCount()) return "' '";
    return "'" + GetStringValue(static_cast<int32_t>(v)) + "'";
  }
  return NumberToText(TColumnFormat{fkExponential, kLookupDigits}, v);
}

const char* FormatLetter(uint8_t kind) {
  switch (kind) {
    case fkFixed: return "F";
    case 2: return "N";
    case fkAutomatic: return "A";
    case fkString: return "S";
    default: return "E";
  }
}

std::string LookupText(TTableWindow& window, bool csv) {
  const TColumnList& columns = window.Columns();
  const int32_t rows = std::max(TableRows[tkLookup], 0);
  std::string out;
  if (!csv) {
    out += std::to_string(rows) + " " + std::to_string(-static_cast<int64_t>(columns.size())) + "\r\n";
    for (const auto& c : columns) {
      out += FormatLetter(c->Format.kind);
      out += std::to_string(c->Format.digits) + " " + GetColumnName(c.get());
      const size_t cr = c->Header.find('\r');
      if (cr != std::string::npos) out += " " + c->Header.substr(cr + 1);
      out += "\r\n";
    }
  }
  const char separator = csv ? ArgumentSeparator : '\t';
  for (int32_t r = 1; r <= rows; ++r) {
    for (const auto& c : columns) {
      out += CellText(*c, r);
      out += separator;
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace

int32_t OpenLookupFile(const std::string& path) {
  const std::string file = WindowsPathForReading(path, CurrentFolder());
  if (ExtensionOf(path) == ".LKT") return OpenBinaryLookupFile(file);
  return OpenTextLookupFile(file, ExtensionOf(path) == ".CSV");
}

void SaveLookupFile(const std::string& path) {
  TTableWindow* window = TableWindow(tkLookup);
  if (!window) {
    RaiseError(kErrTableMissing, "Lookup");
    return;
  }
  const std::optional<std::string> target = ResolveWindowsPathForWrite(path, CurrentFolder());
  if (!target) {
    FailIO(ioPathNotFound, false);
    return;
  }
  TBinaryWriter out;
  const std::string extension = ExtensionOf(path);
  if (extension == ".LKT") {
    out.WriteShortString("W" + ProgramVersion, 15);
    if (!WriteTableBlock(out, kLookupWindow)) {
      ShowEquationError(ErrorNumber, 1, 1, -1);
      return;
    }
    out.WriteI16(static_cast<int16_t>(window->Left));
    out.WriteI16(static_cast<int16_t>(window->Top));
    out.WriteI16(static_cast<int16_t>(window->Left + window->Width));
    out.WriteI16(static_cast<int16_t>(window->Top + window->Height));
  } else {
    const std::string text = LookupText(*window, extension == ".CSV");
    out.WriteBytes(text.data(), text.size());
  }
  if (!out.Commit(*target)) return;
  ForgetLookupEquationTexts();
  window->Caption = "Lookup Table: " + path;
}

std::string NewLookupTableName(const std::string& path, int32_t exceptTable) {
  std::string name = FileNamePart(path);
  const std::string extension = FileExtension(name);
  if (!extension.empty()) {
    const size_t at = name.find(extension);
    if (at != std::string::npos) name.resize(at);
  }
  TTableWindow* window = TableWindow(tkLookup);
  if (!window) return name;
  for (int32_t k = 1; k <= window->TableCount(); ++k) {
    if (k == exceptTable || !SameTextNoCase(window->TableCaption(k), name)) continue;
    SetMessageParam(1, "Lookup");
    SetMessageParam(2, name);
    if (ShowAlert(GetMessageText(kMsgDeleteExistingTable), akWarningOKCancel, true) != mrOK) {
      ErrorNumber = kErrCancelled;
      return std::string();
    }
    window->DeleteSingleTable(k);
    break;
  }
  return name;
}

}  // namespace ombrel

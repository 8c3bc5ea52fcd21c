/*
 * Turns the tables of the table windows into stored bytes and back. Writing takes the columns
 * straight to the stream. Reading first fills a TTableBlockImage whose counts are checked against
 * the bytes left, and then ApplyTableBlockImage builds a table from it, so a block that cannot be
 * read changes no window. A tables section puts a count, a list flag and the current table in
 * front and repeats header and block for each table. The stored fields carry no names, so writer
 * and reader must keep the same order and sizes, and the version given to the readers decides how
 * older contents are taken.
 */
#include "tables/TableBlock.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorState.h"
#include "core/Preferences.h"
#include "core/ProgramInit.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "platform/PlatformServices.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

constexpr size_t kNameFieldCapacity = 30;
// 27 characters leave room in the 30 of the field for the line feed, the width character and a
// colour character.
constexpr size_t kLongestHeaderWithWidth = 27;
constexpr char kWidthMark = '\n';
constexpr int32_t kMinStoredWidth = 20;
constexpr int32_t kMaxStoredWidth = 250;
// The code of 'Z' is 90, which lies in the stored range, so DecodeNameField returns a width of 90
// for a column whose own width could not be stored.
constexpr char kNoWidth = 'Z';
// Counts are stored as int16 and negated to carry a flag, so the limit is the largest value that
// fits with either sign.
constexpr int32_t kMaxBlockCount = 32767;
constexpr size_t kStringCellCapacity = 255;
// Old files marked empty cells with this value.
constexpr Extended kOldEmptyMarker = 9.99E98L;
constexpr Extended kFirstVersionWithoutOldMarker = 4.72L;
constexpr Extended kFirstVersionWithDescription = 6.511L;
constexpr Extended kFirstVersionWithTabColour = 6.516L;
// Versions are compared as the files write them, rounded to a few digits.
constexpr Extended kVersionTolerance = 1e-9L;

// A version that equals the gate except in its last digits counts as not before it: 6.511 less
// 1e-12 is still taken as 6.511, while 6.51 is before it.
bool VersionBefore(Extended version, Extended gate) { return version < gate - kVersionTolerance; }

// False as well when there is no Main program or it lacks variable `v`, so stale column numbers
// count as numeric.
bool IsMainStringVariable(int32_t v) {
  const TProgramUnitRec* main = MainProgramUnit();
  return main && main->HasVariable(v) && main->Var(v).IsString;
}

// Packs header, width and colour into one string. "Flow" with width 80 and colour 3 becomes
// "Flow", a line feed, 'P' (code 80) and the character 3. A header of 28 or 29 characters loses
// its width but keeps its colour; at 30 the final cut drops the colour too.
std::string EncodeNameField(const TColumnRec& column) {
  std::string field = CutTo(column.Header, kNameFieldCapacity);
  if (field.size() <= kLongestHeaderWithWidth) {
    field += kWidthMark;
    const bool stored = column.Width >= kMinStoredWidth && column.Width <= kMaxStoredWidth;
    field += stored ? static_cast<char>(column.Width) : kNoWidth;
  }
  if (column.Colour >= 1 && column.Colour <= 7) field += static_cast<char>(column.Colour);
  return CutTo(field, kNameFieldCapacity);
}

// Undoes EncodeNameField. A field without the mark leaves Width at 0, which FillColumn takes as
// "keep the width the column has"; a mark with no usable width after it gives the default width.
void DecodeNameField(std::string field, TBlockColumn& column) {
  const size_t mark = field.find(kWidthMark);
  if (mark != std::string::npos) {
    const int32_t width = mark + 1 < field.size() ? static_cast<uint8_t>(field[mark + 1]) : 0;
    column.Width = width < kMinStoredWidth || width > kMaxStoredWidth ? kDefaultColumnWidth : width;
    // Taking out the mark and the width joins a following colour character to the header, where
    // the test for the last character finds it.
    field.erase(mark, 2);
  }
  while (!field.empty() && field.back() == '\0') field.pop_back();
  // Trailing NULs had to go first, since they would hide the colour character. A code outside 1..7
  // belongs to the header.
  if (!field.empty() && field.back() >= 1 && field.back() <= 7) {
    column.Colour = field.back();
    field.pop_back();
  }
  column.Header = field;
}

// The text of a string cell; an index that names no string value stores "".
std::string StringCellText(Extended value) {
  // Written as a negated range so that a NaN, for which every comparison is false, also gives "".
  if (!(value >= 1 && value <= StringValueCount())) return std::string();
  return CutTo(GetStringValue(static_cast<int32_t>(std::nearbyint(value))), kStringCellCapacity);
}

// The block of one table: its columns, runs and row information.
bool WriteBlock(TBinaryWriter& out, int32_t kind, const TColumnList& columns, int32_t runs,
                const std::vector<TRowInfoRec>& rowInfo, const std::vector<int16_t>* newNumbers) {
  const int32_t count = static_cast<int32_t>(columns.size());
  // Checked before the first byte of the block goes out, because a larger count would be cut when
  // cast to int16. A negative run count passes and is stored as 0 rows.
  if (count > kMaxBlockCount || runs > kMaxBlockCount) {
    RaiseError(kErrTableTooLargeToStore, std::to_string(std::max(runs, 0)), std::to_string(count));
    return false;
  }
  const bool parametric = kind == tkParametric;
  bool anyString = false;
  for (const auto& c : columns) {
    // The type of a Parametric column follows its Main variable and is written back to the column
    // record here, so storing a table can change its columns although the list is const. The
    // string tests further down rely on it.
    if (parametric && IsMainStringVariable(c->Variable)) {
      c->IsString = 1;
      c->Format.kind = fkString;
    }
    if (parametric ? c->IsString != 0 : c->Format.kind == fkString) anyString = true;
  }
  // One string column marks the whole block: three columns are then stored as -3, and the version
  // text takes 16 bytes (a length byte and 15 characters) that the reader skips.
  if (anyString) {
    out.WriteI16(static_cast<int16_t>(-count));
    out.WriteShortString("T" + ProgramVersion, 15);
  } else {
    out.WriteI16(static_cast<int16_t>(count));
  }
  if (count == 0) return !out.Failed();

  const int32_t rows = std::max(runs, 0);
  // Row r is at index r of the row information and entry 0 is passed over, while TTableBlockImage
  // keeps row r at r - 1. Rows past the end of the list get a default record.
  auto rowAt = [&](int32_t r) {
    return static_cast<size_t>(r) < rowInfo.size() ? rowInfo[static_cast<size_t>(r)] : TRowInfoRec{};
  };
  bool attributes = false;
  for (int32_t r = 1; r <= rows && !attributes; ++r) {
    const TRowInfoRec info = rowAt(r);
    attributes = info.Colour != -1 || info.Border != 0 || info.Second != 0;
  }
  // A single row with an attribute makes all rows store theirs: with 10 rows, -10 is written and
  // 40 bytes follow. Zero rows cannot carry the mark, as the search above finds nothing.
  out.WriteI16(static_cast<int16_t>(attributes ? -rows : rows));
  if (attributes) {
    for (int32_t r = 1; r <= rows; ++r) {
      const TRowInfoRec info = rowAt(r);
      out.WriteU8(info.Border);
      out.WriteU8(info.Second);
      out.WriteI16(info.Colour);
    }
  }
  if (parametric) {
    for (const auto& c : columns) {
      int32_t v = c->Variable;
      // A number that the map does not cover is written unchanged, and so is 0.
      if (newNumbers && v >= 1 && static_cast<size_t>(v) < newNumbers->size()) v = (*newNumbers)[static_cast<size_t>(v)];
      out.WriteI16(static_cast<int16_t>(v));
    }
  } else if (kind == tkArrays) {
    out.WriteI16(static_cast<int16_t>(ArraysFirstIndex));
  }
  for (const auto& c : columns) {
    out.WriteShortString(EncodeNameField(*c), kNameFieldCapacity);
    // Ten bytes of value and one flag byte per row are the 11 that ReadBlockColumn counts on. Rows
    // are written up to the run count, so a sum row below them is not stored.
    for (int32_t r = 1; r <= rows; ++r) out.WriteExtended(c->Cell(r));
    for (int32_t r = 1; r <= rows; ++r) out.WriteU8(c->Flag(r));
    if (!parametric) {
      out.WriteU8(c->Format.kind);
      out.WriteI16(c->Format.digits);
    }
    const bool stringColumn = parametric ? c->IsString != 0 : c->Format.kind == fkString;
    if (anyString && stringColumn) {
      for (int32_t r = 1; r <= rows; ++r) {
        const std::string text = StringCellText(c->Cell(r));
        // "abc" is stored as 4, then the length byte 3 and three characters; an empty cell as 1
        // and 0. The text is needed because the value written above is merely an index into this
        // model's string values.
        out.WriteI32(static_cast<int32_t>(text.size() + 1));
        out.WriteU8(static_cast<uint8_t>(text.size()));
        out.WriteBytes(text.data(), text.size());
      }
    }
  }
  return !out.Failed();
}

// Reads what WriteBlock stored for one column. Whether texts follow is not marked in the column
// itself but worked out from its name, its Main variable or its format, and the answer must agree
// with the writer's, or the next column would start at the wrong byte.
bool ReadBlockColumn(TBinaryReader& in, const TTableBlockImage& image, int32_t index, bool parametric,
                     bool byName, Extended version, TBlockColumn& column) {
  const size_t rows = static_cast<size_t>(image.Rows);
  // The fixed part of the column must be there before anything is made for it.
  if (in.Remaining() < kNameFieldCapacity + 1 + rows * 11 + (parametric ? 0 : 3)) {
    in.Fail();
    return false;
  }
  DecodeNameField(in.ReadShortString(kNameFieldCapacity), column);
  column.Values.resize(rows);
  for (Extended& v : column.Values) {
    v = in.ReadExtended();
    // The comparison is exact, since the marker was stored as this very constant; a cell in a
    // newer file may hold that number as a real value.
    if (VersionBefore(version, kFirstVersionWithoutOldMarker) && v == kOldEmptyMarker) v = UnsetValue;
  }
  column.Flags.resize(rows);
  for (uint8_t& f : column.Flags) f = in.ReadU8();
  bool stringColumn = false;
  if (byName) {
    // The numbers of another model say nothing here; the name does.
    stringColumn = IsStringName(column.Header.substr(0, column.Header.find('\r')));
  } else if (parametric) {
    const size_t i = static_cast<size_t>(index);
    // Looked up in the present Main program, so its variables must be in place before a Parametric
    // block is read; otherwise the column passes for numeric and its texts are left unread.
    stringColumn = i < image.ColumnVariables.size() && IsMainStringVariable(image.ColumnVariables[i]);
  } else {
    column.HasFormat = true;
    column.Format.kind = in.ReadU8();
    column.Format.digits = in.ReadI16();
    stringColumn = column.Format.kind == fkString;
  }
  if (image.StringCells && stringColumn) {
    column.HasStrings = true;
    column.Strings.resize(rows);
    for (std::string& text : column.Strings) {
      const int32_t n = in.ReadI32();
      if (in.Failed()) return false;
      // n counts the length byte too, so it runs from 1 for an empty text to 256 for one of 255
      // characters.
      if (n < 1 || n > static_cast<int32_t>(kStringCellCapacity + 1) || in.Remaining() < static_cast<size_t>(n)) {
        in.Fail();
        return false;
      }
      const uint8_t length = in.ReadU8();
      // The two stored lengths must agree; a difference shows damage or a lost position, and
      // reading on would give meaningless cells.
      if (length != n - 1) {
        in.Fail();
        return false;
      }
      text.resize(length);
      in.ReadBytes(text.data(), length);
    }
  }
  return !in.Failed();
}

// Row attributes that a reader cannot take are cleared, as is every row's
// while Ctrl is held.
void ValidateRowAttributes(std::vector<TRowInfoRec>& rows) {
  const bool ctrl = Platform().KeyDown(TKey::Ctrl);
  for (TRowInfoRec& r : rows) {
    // One bad value clears the whole entry of the row. Negative colours pass, among them the -1
    // that means none.
    if (ctrl || r.Colour > 32 || r.Border > 1) r = {0, 0, 0};
  }
}

// Copies as many rows as both sides have, so a target with an extra sum row keeps that cell.
// Format and string type are left alone for Parametric blocks, which store no format.
void FillColumn(TColumnRec& target, const TBlockColumn& source, bool ctrl) {
  target.Header = source.Header;
  if (source.Width > 0) target.Width = ctrl ? kDefaultColumnWidth : source.Width;
  target.Colour = source.Colour;
  for (size_t r = 0; r < source.Values.size() && r < target.Values.size(); ++r) {
    target.Values[r] = source.Values[r];
    target.InputFlags[r] = source.Flags[r];
  }
  if (source.HasFormat) {
    target.Format = source.Format;
    target.IsString = source.Format.kind == fkString ? 1 : 0;
  }
  // The values just copied for a string column are indexes of the model that wrote the file. Each
  // is replaced by the index that StoreStringValue gives its text here, and an empty text becomes
  // an empty cell.
  if (!source.HasStrings) return;
  for (size_t r = 0; r < source.Strings.size() && r < target.Values.size(); ++r)
    target.Values[r] = source.Strings[r].empty() ? UnsetValue : StoreStringValue(source.Strings[r]);
}

bool WriteHeaderAndBlock(TBinaryWriter& out, int32_t kind, const TTableRec& table,
                         const std::vector<int16_t>* newNumbers) {
  // The header goes out before WriteBlock checks the counts, so after a false result the stream
  // ends with a header that has no block, and the caller has to stop.
  WriteTableHeader(out, table);
  return WriteBlock(out, kind, table.ColumnList, table.Runs, table.RowInfo, newNumbers);
}

}  // namespace

bool WriteTableBlock(TBinaryWriter& out, int32_t windowKind, const std::vector<int16_t>* newNumbers) {
  const int32_t kind = WindowKindToTableKind(windowKind);
  TTableWindow* window = TableWindow(kind);
  if (!window) {
    // A single 0 is a complete block: the reader returns after it without looking for a row count.
    out.WriteI16(0);
    return !out.Failed();
  }
  // The rows and columns are those of the table shown; the other tables of the window are reached
  // through WriteTablesSection.
  return WriteBlock(out, kind, window->Columns(), TableRows[static_cast<size_t>(kind)], window->RowInfo(),
                    newNumbers);
}

bool LookupValuesFinite(const std::vector<Extended>& values, int32_t column, const std::string& file) {
  for (size_t r = 0; r < values.size(); ++r) {
    // Stops at the first bad cell and reports its row from 1, so a NaN at index 4 is named as row
    // 5.
    if (std::isfinite(values[r])) continue;
    RaiseError(kErrLookupValueNotFinite, file, std::to_string(r + 1), std::to_string(column));
    return false;
  }
  return true;
}

bool ReadTableBlockImage(TBinaryReader& in, int32_t windowKind, Extended version, TTableBlockImage& image) {
  image = TTableBlockImage{};
  int32_t count = in.ReadI16();
  if (in.Failed()) return false;
  if (count == 0) return true;
  // A negative count announces string cells. The 16 bytes skipped are the version text, which is
  // passed over because the caller supplies the version.
  if (count < 0) {
    count = -count;
    image.StringCells = true;
    in.Skip(16);
  }
  int32_t rows = in.ReadI16();
  if (in.Failed()) return false;
  if (rows == 0) {
    ThrottledBeep();
    RaiseFreeTextError(kErrFreeText, "Error in reading table");
    return false;
  }
  const bool attributes = rows < 0;
  rows = std::abs(rows);
  image.Columns = count;
  image.Rows = rows;
  if (attributes) {
    // Four bytes per row must be present before the list is sized, so a damaged count fails the
    // reader and not the memory.
    if (in.Remaining() < static_cast<size_t>(rows) * 4) {
      in.Fail();
      return false;
    }
    image.RowAttributes.resize(static_cast<size_t>(rows));
    for (TRowInfoRec& r : image.RowAttributes) {
      r.Border = in.ReadU8();
      r.Second = in.ReadU8();
      r.Colour = in.ReadI16();
    }
  }
  // Window kind 0 matches neither branch below, so a lookup file goes from its row data straight
  // to the columns. The variable numbers must be read ahead of the columns, as ReadBlockColumn
  // uses them to find the string columns.
  const bool byName = windowKind == kStoredParametricBlock;
  const bool parametric = windowKind == kParametricWindow || byName;
  if (parametric) {
    if (in.Remaining() < static_cast<size_t>(count) * 2) {
      in.Fail();
      return false;
    }
    image.ColumnVariables.resize(static_cast<size_t>(count));
    for (int16_t& v : image.ColumnVariables) v = in.ReadI16();
  } else if (windowKind == kArraysWindow) {
    image.FirstArrayIndex = in.ReadI16();
  }
  // The stored count is not trusted for the reservation. A column takes at least 42 bytes, so
  // bytes / 32 + 1 covers all that can follow: a count of 32767 with 3200 bytes left reserves 101.
  image.ColumnData.reserve(std::min<size_t>(static_cast<size_t>(count), in.Remaining() / 32 + 1));
  for (int32_t c = 0; c < count; ++c) {
    TBlockColumn column;
    if (!ReadBlockColumn(in, image, c, parametric, byName, version, column)) return false;
    image.ColumnData.push_back(std::move(column));
  }
  return !in.Failed();
}

bool ReadTableBlock(TBinaryReader& in, int32_t windowKind, Extended version) {
  const int32_t kind = WindowKindToTableKind(windowKind);
  if (kind < tkParametric || kind > tkArrays) return false;
  TTableBlockImage image;
  if (!ReadTableBlockImage(in, windowKind, version, image)) return false;
  // An empty block is a success without a new table, which is why ReadTablesSection compares table
  // counts around this call.
  return image.Columns == 0 || ApplyTableBlockImage(image, windowKind) != nullptr;
}

TTableWindow* ApplyTableBlockImage(const TTableBlockImage& source, int32_t windowKind) {
  const int32_t kind = WindowKindToTableKind(windowKind);
  if (kind < tkParametric || kind > tkArrays || source.Columns == 0) return nullptr;
  // Works on a copy, because ValidateRowAttributes may clear row attributes and the caller's image
  // is const.
  TTableBlockImage image = source;
  const bool ctrl = Platform().KeyDown(TKey::Ctrl);
  if (kind == tkParametric) {
    // Columns count from 1, so entry 0 is a filler: variables 12 and 15 give {0, 12, 15}. These
    // shared values are set before SetUpTable makes the table.
    ParametricColumnVars.assign(1, 0);
    ParametricColumnVars.insert(ParametricColumnVars.end(), image.ColumnVariables.begin(),
                                image.ColumnVariables.end());
    ParametricColumnCount = image.Columns;
    RunRangeFirst = 1;
    RunRangeLast = image.Rows;
  }
  if (kind == tkArrays) {
    ArraysFirstIndex = image.FirstArrayIndex;
    // Arrays are replaced and not added as a further tab, so the old window goes before the new
    // one is set up.
    DestroyTableWindow(tkArrays);
  } else {
    ValidateRowAttributes(image.RowAttributes);
  }
  TTableWindow* window = SetUpTable(kind, image.Rows, image.Columns);
  if (!window) {
    // An error already set is kept, as it tells more than the general message.
    if (ErrorNumber == 0) RaiseError(kErrLookupRead);
    return nullptr;
  }
  window->Shown = false;
  TColumnList& columns = window->Columns();
  for (size_t c = 0; c < image.ColumnData.size() && c < columns.size(); ++c)
    FillColumn(*columns[c], image.ColumnData[c], ctrl);
  std::vector<TRowInfoRec>& rowInfo = window->RowInfo();
  for (size_t r = 0; r < image.RowAttributes.size() && r + 1 < rowInfo.size(); ++r)
    rowInfo[r + 1] = image.RowAttributes[r];
  // Sums are not in the block, so they are worked out here, after the values are in place.
  if (kind == tkParametric && Preferences.ParametricSumRow != 0) {
    for (const auto& column : columns) window->FillSumAvg(column->Number);
  }
  return window;
}

// The layout is fixed: twelve int32 (48 bytes), two string[255] (512) and 83 bytes after them give
// kTableHeaderBytes, 643. ReadTableHeader skips by byte counts, so a field added, moved or resized
// here shifts what it reads.
void WriteTableHeader(TBinaryWriter& out, const TTableRec& table) {
  out.WriteI32(table.Number);
  out.WriteI32(table.Runs);
  out.WriteI32(table.Columns);
  out.WriteI32(table.GridRows);
  out.WriteI32(table.GridColumns);
  out.WriteI32(table.SumRows);
  out.WriteI32(table.LeftColumn);
  out.WriteI32(table.TopRow);
  out.WriteI32(table.Height);
  out.WriteI32(table.Width);
  out.WriteI32(0);  // the column list's address in memory
  out.WriteI32(0);
  out.WriteShortString(table.Name, 255);
  out.WriteShortString(table.Description, 255);
  out.WriteI32(static_cast<int32_t>(table.RowInfo.size()));
  out.WriteI32(0);  // the row information's address in memory
  out.WriteI32(table.Selection.Left);
  out.WriteI32(table.Selection.Top);
  out.WriteI32(table.Selection.Right);
  out.WriteI32(table.Selection.Bottom);
  out.WriteI32(table.EditColumn);
  out.WriteI32(table.EditRow);
  out.WriteU8(0);
  out.WriteU8(0);
  out.WriteU8(1);
  out.WriteU8(table.PrintDescription);
  out.WriteU8(table.ShowUncertainties);
  for (int i = 0; i < 6; ++i) out.WriteU8(0);
  out.WriteI32(table.RunRangeFirst);
  out.WriteI32(table.RunRangeLast);
  out.WriteDouble(table.LookupFileDate);
  out.WriteI32(table.TabColour);
  out.WriteI16(table.FirstRunVariable);
  out.WriteI16(table.LastRunVariable);
  for (int i = 0; i < 4; ++i) out.WriteI32(0);
}

TStoredTableHeader ReadTableHeader(TBinaryReader& in, Extended version) {
  TStoredTableHeader h;
  // Passes over the six int32 from Number to SumRows; the sizes of the table come from its block
  // instead.
  in.Skip(24);
  h.LeftColumn = in.ReadI32();
  h.TopRow = in.ReadI32();
  in.Skip(16);
  h.Name = in.ReadShortString(255);
  const std::string description = in.ReadShortString(255);
  // 35 bytes: the row information's count and address (8), the selection (16), the edit cell (8)
  // and three single bytes, which brings the reader to the PrintDescription byte.
  in.Skip(35);
  const uint8_t print = in.ReadU8();
  in.Skip(7);
  h.RunRangeFirst = in.ReadI32();
  h.RunRangeLast = in.ReadI32();
  h.LookupFileDate = in.ReadDouble();
  const int32_t colour = in.ReadI32();
  h.FirstRunVariable = in.ReadI16();
  h.LastRunVariable = in.ReadI16();
  in.Skip(16);
  // The colour and the print byte are read whatever the version, to keep the position, but used by
  // version: a 6.5 file gives a lookup file name and no description, a 6.512 file a description
  // but the default tab colour.
  if (VersionBefore(version, kFirstVersionWithDescription)) {
    h.LookupFileName = description;
  } else {
    h.Description = description;
    h.PrintDescription = print;
  }
  h.TabColour = VersionBefore(version, kFirstVersionWithTabColour) ? kButtonFaceColour : colour;
  return h;
}

bool WriteTablesSection(TBinaryWriter& out, int32_t kind, const std::vector<int16_t>* newNumbers) {
  TTableWindow* window = TableWindow(kind);
  if (!window || kind == tkIntegral) {
    out.WriteI32(0);
    return !out.Failed();
  }
  TTableList* list = window->Tables();
  if (!list || list->empty()) {
    // Without a list there is one table, shown as current, and the list flag 0 tells the reader
    // that no header comes before the block.
    out.WriteI32(1);
    out.WriteU8(0);
    out.WriteI32(1);
    return WriteTableBlock(out, TableKindToWindowKind(kind), newNumbers);
  }
  // The loop below writes the records and not the window, so the refresh comes first.
  window->MultipleTableRefresh();
  out.WriteI32(static_cast<int32_t>(list->size()));
  out.WriteU8(1);
  out.WriteI32(window->CurrentTable);
  for (const auto& table : *list) {
    if (!WriteHeaderAndBlock(out, kind, *table, newNumbers)) return false;
  }
  return !out.Failed();
}

bool ReadTablesSection(TBinaryReader& in, int32_t kind, Extended version) {
  const int32_t count = in.ReadI32();
  if (in.Failed()) return false;
  // The writer ends after a count of 0, so no list flag or current table may be read here.
  if (count == 0) return true;
  const uint8_t listed = in.ReadU8();
  const int32_t current = in.ReadI32();
  if (in.Failed()) return false;
  // Integral tables are never stored; every table takes at least its counts.
  const size_t least = listed ? kTableHeaderBytes + 2 : 2;
  // Dividing avoids an overflow of count times size: 2000 bytes left with headers of 643 and a
  // 2-byte block allow at most 3 tables. The sign is tested before the cast to size_t.
  if (kind < tkParametric || kind > tkArrays || count < 0 || in.Remaining() / least < static_cast<size_t>(count)) {
    in.Fail();
    return false;
  }
  const int32_t windowKind = TableKindToWindowKind(kind);
  for (int32_t t = 0; t < count; ++t) {
    TStoredTableHeader header;
    if (listed) header = ReadTableHeader(in, version);
    if (in.Failed()) return false;
    TTableWindow* before = TableWindow(kind);
    const int32_t tablesBefore = before ? before->TableCount() : 0;
    if (!ReadTableBlock(in, windowKind, version) || ErrorNumber > 0) return false;
    TTableWindow* window = TableWindow(kind);
    // An empty block adds no table, which then takes nothing of the header.
    if (!window || (kind != tkArrays && window->TableCount() == tablesBefore)) continue;
    if (!listed) {
      if (kind != tkArrays) window->Name = kind == tkParametric ? "Table 1" : "Lookup 1";
      window->MultipleTableRefresh();
      continue;
    }
    window->Name = header.Name;
    window->LeftColumn = header.LeftColumn;
    window->TopRow = header.TopRow;
    // Name and scroll position go to the window before the refresh, the remaining header fields to
    // the current record after it.
    window->MultipleTableRefresh();
    TTableRec* record = window->CurrentRecord();
    if (!record) continue;
    record->Description = header.Description;
    record->PrintDescription = header.PrintDescription;
    if (!header.LookupFileName.empty()) record->LookupFileName = header.LookupFileName;
    record->TabColour = header.TabColour;
    record->LookupFileDate = header.LookupFileDate;
    record->RunRangeFirst = header.RunRangeFirst;
    record->RunRangeLast = header.RunRangeLast;
    record->FirstRunVariable = header.FirstRunVariable;
    record->LastRunVariable = header.LastRunVariable;
    if (kind == tkParametric) {
      // Replaces the full range 1..Rows that ApplyTableBlockImage set for the new table.
      RunRangeFirst = header.RunRangeFirst;
      RunRangeLast = header.RunRangeLast;
      window->FirstRunVariable = header.FirstRunVariable;
      window->LastRunVariable = header.LastRunVariable;
    }
  }
  TTableWindow* window = TableWindow(kind);
  if (window && window->TableCount() > 0) {
    // A stored current table may exceed the tables really made, since empty blocks add none: 5
    // with three tables shows the third, tab index 2. The count is tested above because clamp
    // needs an upper bound of at least 1.
    const int32_t shown = std::clamp(current, 1, window->TableCount());
    window->SelectTab(shown - 1);
  }
  return true;
}

}  // namespace ombrel

// The stored forms of a table: the table block (the columns with their names,
// cells, flags, formats and string cells), the 643-byte table header, and the
// tables section of a model file. Model files, binary lookup files and the
// lookup files read at run time share the block.
//
// Table block, little-endian (C columns, R rows):
//   int16  C; -C when a column holds string cells; 0: an empty table, nothing follows
//   16     only for -C: string[15] "T" + the version text; not interpreted
//   int16  R; -R when row attributes follow
//   R x 4  only for -R: byte border (0/1), byte, int16 colour (-1 none)
//   C x int16  Parametric: the Main variable of each column
//   int16  Arrays: the array index of the first row
//   per column:
//     31     string[30] name field: the header; when it has at most 27 characters
//            an LF and one character whose code is the width (20..250, else "Z");
//            then a character 1..7 for a background colour; cut to 30
//     R x 10 the values (UnsetValue: empty)
//     R      the input flags
//     3      not Parametric: format kind byte, int16 digits
//     R x (int32 n, n bytes)  a string column of a block with string cells:
//            each row's text as a string[255] image, n = its length + 1
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "core/Extended.h"
#include "tables/TableRecords.h"

namespace ombrel {

// The size of the stored table header.
constexpr size_t kTableHeaderBytes = 643;
// Binary lookup files hold their block as files of this version did.
constexpr Extended kLookupFileBlockVersion = 1.0L;

// One column as a block stores it.
struct TBlockColumn {
  std::string Header;                 // without the width and colour characters
  int32_t Width = 0;                  // 0: none stored
  int32_t Colour = 0;
  std::vector<Extended> Values;
  std::vector<uint8_t> Flags;
  TColumnFormat Format{fkAutomatic, 3};
  bool HasFormat = false;             // not for Parametric blocks
  std::vector<std::string> Strings;   // a string column's cells when the block has them
  bool HasStrings = false;
};

// A whole block, read and checked before anything of it is used.
struct TTableBlockImage {
  int32_t Columns = 0;                // 0: an empty table
  int32_t Rows = 0;
  bool StringCells = false;
  std::vector<TRowInfoRec> RowAttributes;  // rows 1..R at [0..R-1]; empty when none stored
  std::vector<int16_t> ColumnVariables;    // Parametric
  int16_t FirstArrayIndex = 0;             // Arrays
  std::vector<TBlockColumn> ColumnData;
};

// Writes the table of `windowKind` (4, 6, 8) that its window shows; a kind
// without a window writes an empty table. `newNumbers` (old variable -> new,
// from 1), when given, renumbers the Parametric column variables of a purging
// save. False when the table cannot be stored (a count beyond 32767: message
// 840), with ErrorNumber set and nothing written.
bool WriteTableBlock(TBinaryWriter& out, int32_t windowKind, const std::vector<int16_t>* newNumbers = nullptr);
// A damaged lookup file may hold cells that are not finite numbers, which no
// table function can use: false then, with message 842 naming `file` and the
// first such cell of `values`, the cells of column `column` (from 1).
bool LookupValuesFinite(const std::vector<Extended>& values, int32_t column, const std::string& file);
// A Parametric block of a stored table, from another model: its columns are
// bound by name, so its string columns are those with string names.
constexpr int32_t kStoredParametricBlock = -4;
// Reads one block of `windowKind` (4, 6, 8, kStoredParametricBlock, or 0 for
// a lookup file read at run time) into `image`, checking every count against the bytes present. A row
// count of 0 is error 100 "Error in reading table"; a damaged block fails the
// reader (an I/O message). Values 9.99E98 of files older than 4.72 become empty.
bool ReadTableBlockImage(TBinaryReader& in, int32_t windowKind, Extended version, TTableBlockImage& image);
// Reads a block into the window of `windowKind` (4, 6, 8), which gets it as a
// new table (a new tab of kinds 4 and 6, made anew for kind 8). An empty block
// changes nothing. False with ErrorNumber set when it could not be read.
bool ReadTableBlock(TBinaryReader& in, int32_t windowKind, Extended version);
// Makes a table of a block that has been read: the window that holds it, or
// nullptr (an empty block, or a table that could not be made).
class TTableWindow;
TTableWindow* ApplyTableBlockImage(const TTableBlockImage& image, int32_t windowKind);

// The 643-byte header of `table`, as the record holds it.
void WriteTableHeader(TBinaryWriter& out, const TTableRec& table);
// What a reader takes back from a stored header.
struct TStoredTableHeader {
  std::string Name;
  int32_t LeftColumn = 1;
  int32_t TopRow = 1;
  std::string Description;
  std::string LookupFileName;         // files older than 6.511 keep it in the description's place
  uint8_t PrintDescription = 0;
  int32_t TabColour = kButtonFaceColour;
  double LookupFileDate = 0;
  int32_t RunRangeFirst = 1;
  int32_t RunRangeLast = 1;
  int16_t FirstRunVariable = 0;
  int16_t LastRunVariable = 0;
};
TStoredTableHeader ReadTableHeader(TBinaryReader& in, Extended version);

// The tables section of table kind 1, 2 or 3 of a model file: the count (0
// without a window), a list flag, the current table, then per table its
// header (with the list) and its block. False when a block cannot be stored.
bool WriteTablesSection(TBinaryWriter& out, int32_t kind, const std::vector<int16_t>* newNumbers = nullptr);
// Reads the section of `kind` (1 to 4), appending its tables to the kind's
// window and showing the stored current table. False with ErrorNumber set.
bool ReadTablesSection(TBinaryReader& in, int32_t kind, Extended version);

}  // namespace ombrel

// Lookup files that equations name, loaded into memory apart from the table
// windows: binary ".LKT" files and the two text forms. The compiler turns a
// table's name into a reference number once (FindLookupTable); the evaluator
// finds the loaded file again by that number and reloads it when the file
// changed on disk.
//
// Run-time text forms (the extension upper-cased, its first four characters):
//   ".CSV": no header; the first line gives the columns (split at TABs when it
//     holds one after its first character, else at commas; a separator ending
//     the line adds none), every line is a row of values, lines split at the
//     first line's separator; a line with fewer values repeats its last.
//   any other: a first line "rows columns"; rows < 0: counted; columns < 0: a
//     header line per column ("F2 name [units]"); then one row per line in
//     free format, the rest of each line skipped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

struct TLookupColumnRec {
  int32_t Number = 0;                 // from 1
  std::vector<Extended> Values;
  std::string Name;                   // (30)
  std::string Units;                  // (30)
  uint8_t Style = 3;                  // 0 exponential, 1 fixed, 3 automatic, 4 string
  int16_t Digits = 3;
  uint8_t IsString = 0;
};

struct TLookupFileRec {
  std::string Path;                   // (255) the full path once loaded
  int32_t FileNumber = 0;             // the reference number compiled code uses
  uint8_t Loaded = 0;
  int32_t Rows = 0;
  int32_t Columns = 0;
  std::vector<TLookupColumnRec> ColumnList;
  uint8_t LibraryFile = 0;            // loaded while a library was read: survives a reset
  double FileDate = 0;
  uint32_t LastCheck = 0;             // tick of the last date check

  // The column numbered `number`, or nullptr.
  const TLookupColumnRec* Column(int32_t number) const;
};

// The loaded files in load order.
extern std::vector<std::unique_ptr<TLookupFileRec>> LookupFileList;

// The reference of the table `name` names: -k the Lookup table of tab k,
// -1001 the Parametric table, n the loaded lookup file numbered n (loaded now
// when it was not); 0 when none, with ErrorNumber telling why. `record` is
// the file's record, nullptr for a window's table.
int32_t FindLookupTable(const std::string& name, TLookupFileRec*& record);
// Reads the file `name` into `record` and gives it `number`. On failure
// ErrorNumber is set and the record keeps what it held.
void LoadLookupFile(TLookupFileRec& record, const std::string& name, int32_t number);
// The text forms' reader: rows, columns and the columns of `record`.
void ReadLookupTextFile(const std::string& name, TLookupFileRec& record);
// Reads the file again when its date changed (checked at most every 100 ms).
void RefreshLookupFile(TLookupFileRec& record);
// The loaded file numbered `number`, or nullptr.
TLookupFileRec* LookupFileNumbered(int32_t number);
// The column (from 1) named `name` of the file `record`, or of the window's
// table that `reference` names; 0 with error 304 or 356.
int32_t FindLookupColumn(const std::string& name, const TLookupFileRec* record, int32_t reference);
// A column argument given as a StringValues index: "#n" is column n, any
// other text a column name. UnsetValue with error 326 for a "#" that is no number.
Extended LookupColumnNumber(int32_t textIndex, const TLookupFileRec* record, int32_t reference);
// The model reset: frees every file not loaded while a library was read.
void DisposeLookupFileList();

}  // namespace ombrel

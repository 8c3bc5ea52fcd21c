// A table leaving its window as a file: the stored Parametric table (".PAR")
// that another model can retrieve, and the text file of SaveTable.
//
// ".PAR", little-endian:
//   0    16  string[15] the version text that wrote it
//   16   256 string[255] the model's file name without folder, upper case;
//            empty for an untitled model
//   272  16  int32 top, left, width, height of the Parametric window
//   288  n   the current Parametric table as one table block (tables/TableBlock.h),
//            column variables as numbered in the writing model
//   +n   40  ten int32 zeros, not read
//
// SaveTable text: a header row of the column names (carriage return
// removed), then one line per run, never the sum row. Entries are separated
// by TAB, or by the argument separator when ".CSV" stands anywhere in the
// upper-cased name; numbers in the width-14 scientific field, string cells
// bare. Lines end with CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tables/TableBlock.h"

namespace ombrel {

// Writes the current Parametric table to `path` for the model saved as
// `modelFileName` ("" untitled). False when there is no
// Parametric window, or after a failure, which has been reported
// (ReportIOError) and left in ErrorNumber; an older file stays whole then.
bool StoreTable(const std::string& path, const std::string& modelFileName);

// What a ".PAR" file holds, read and checked before anything of it is used.
struct TStoredTableFile {
  std::string VersionText;
  Extended Version = 0;
  std::string ModelName;
  int32_t Top = 0, Left = 0, Width = 0, Height = 0;
  TTableBlockImage Block;
};
// Parses the bytes of a ".PAR" file named `fileName` (for messages). A version
// text that is no number: false with 370 (position, text, file) in ErrorNumber,
// nothing else read; a damaged block: false with the reader's error.
bool ParseStoredTable(const std::vector<uint8_t>& bytes, const std::string& fileName, TStoredTableFile& file);
// Reads the ".PAR" file at `path` into a new Parametric tab named after the
// file (its name cut before ".PAR"), placed where it was stored. Columns are
// bound to the variables of their names, which are added when missing.
// A table of another model than `modelFileName` is read only after Yes to
// message 395. False with
// ErrorNumber set (58 for No) and the tables unchanged; messages are shown.
bool RetrieveParametricTable(const std::string& path, const std::string& modelFileName);
// The name of a table retrieved from `path`: the file name without folder,
// cut before its first ".PAR" in any case.
std::string StoredTableName(const std::string& path);

// Writes the current table of `kind` (1 Parametric, 2 Lookup, 3 Arrays) as
// text to `path`, after the old contents when `append` is set and the file
// exists. False when the kind has no window (nothing written), or after a
// reported failure (ErrorNumber set, an older file whole).
bool SaveTable(int32_t kind, const std::string& path, bool append);
// The text SaveTable writes for the current table of `kind`.
std::string TableFileText(int32_t kind, char separator);

}  // namespace ombrel

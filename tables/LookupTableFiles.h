// Lookup tables saved to and opened from files in three forms, chosen by the
// extension (upper-cased, its first four characters):
//
// ".LKT", binary, little-endian:
//   0       16  string[15] "W" + the version text; not checked by the reader
//   16      n   the table as one table block of window kind 6 (tables/TableBlock.h),
//               read as a block of version 1.0
//   16 + n  8   the window's bounds: int16 left, top, right, bottom
//
// ".CSV": one line per row, no header; each cell followed by the argument
// separator. A reader counts the columns on the first line (split at TABs when
// it holds one) and the rows as the lines of the file.
//
// ".TXT" and any other extension: a first line "rows -columns", one line per
// column ("F2 x [m]": format letter E/F/N/A/S, digits, a blank, the name and
// the bracketed units), then one line per row, each cell followed by a TAB.
//
// Numbers are written in style E with 8 digits, strings between single quotes
// (an empty string cell as "' '"); every line ends with CR LF.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

// Reads the file into a new Lookup table, the last tab, named after the file.
// 0 on success; otherwise the I/O result (already reported), 99 when the table
// could not be made, or ErrorNumber after a cell that did not convert (already
// shown). A missing ".LKT" leaves 374 in ErrorNumber for the caller and gives 0.
int32_t OpenLookupFile(const std::string& path);
// Writes the current Lookup table in the form of the extension. A failure is
// reported and leaves its number in ErrorNumber; an earlier file of that name
// is then left as it was.
void SaveLookupFile(const std::string& path);
// The name of a table read from `path`: the file's name before its extension.
// A Lookup table other than `exceptTable` with that name is deleted when the
// user agrees (message 655); otherwise ErrorNumber 58 and "".
std::string NewLookupTableName(const std::string& path, int32_t exceptTable);

}  // namespace ombrel

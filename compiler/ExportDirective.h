// What $EXPORT and $SAVELOOKUP asked for, carried out after the model has been
// solved: ExportValues writes the values of listed variables as one line to a
// text file, a CSV file or the clipboard; SaveLookupTables writes Lookup
// tables to lookup files. The compile driver calls both after a single solve,
// the table run loop after each run.
#pragma once

#include <cstdint>

namespace ombrel {

// `run`: the table run just solved, 0 outside table runs. Errors (564, 565,
// 566, 266, 3, and the I/O messages of a failed write) stop it with
// ErrorNumber set; a file is replaced only by a complete one.
void ExportValues(int32_t run);
void SaveLookupTables();

}  // namespace ombrel

// The one-level undo of a Parametric or Lookup table: a copy of its columns
// and counts taken before a command changes it. Undo exchanges the table with
// the copy, so a second Undo brings the change back.
#pragma once

#include <cstdint>

#include "tables/TableRecords.h"

namespace ombrel {

class TTableWindow;

struct TTableUndoCopy {
  int32_t Kind = 0;
  int32_t Runs = 0;
  int32_t Columns = 0;
  int32_t GridRows = 0;
  int32_t GridColumns = 0;
  TColumnList ColumnList;
};

// Takes the undo copy of the window's current table (kinds 1 and 2 only);
// without memory for a column there is no copy at all.
void MakeUndo(TTableWindow& window);
void DisposeUndo(TTableWindow& window);
bool HasUndo(const TTableWindow& window);
// Exchanges the table with its copy; false when there is none to exchange.
bool Undo(TTableWindow& window);

}  // namespace ombrel

// The Arrays table: the values of the model's array variables after a
// calculation, one row per value of the first index and one column per array
// (per array and remaining index: T[2,5] belongs to column T[i,5]). It is made
// anew after every solution, keeping the format, colour, width and position
// of every column whose array is still there.
#pragma once

#include <cstdint>
#include <string>

#include "tables/TableRecords.h"

namespace ombrel {

// Rebuilds the Arrays table; with `show` and the preference for it on, it is
// shown in front. No array element: no Arrays table.
void FillArraysTable(bool show);
// Writes every element's value into its cell.
void FillArraysValues();
// The Arrays column (from 1) of Main's variable `v`; 1 when none matches.
int32_t ArraysColumnOfVariable(int32_t v);

// One column of the rebuild.
struct TArraysColumnEntry {
  std::string Name;                   // X[i], T[i,5]
  std::string Units;
  int32_t Variable = 0;
  int32_t Position = 0;               // the ordering key
  int32_t Colour = 0;
  int32_t Width = kDefaultColumnWidth;
  TColumnFormat Format;
};
// The order of the rebuilt columns: by position, except that two new arrays
// (positions above 9900) go by name.
bool CompareArraysColumns(const TArraysColumnEntry& a, const TArraysColumnEntry& b);
// What the old Arrays table kept of the column `name` of variable `v`.
void FindOldArraysColumn(const std::string& name, int32_t v, TColumnFormat& format, int32_t& width, int32_t& colour,
                         int32_t& position);

}  // namespace ombrel

// Sort comparisons of the windows' lists: -1, 0 or 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// Entries i and j (0-based) of a list of variable names: by the name before "["
// in byte order, then by the integer index inside the brackets. Names whose
// index is no integer sort after those of the same array whose index is one, and
// are equal among themselves (a stable sort keeps their order).
int32_t CompareArrayNames(const std::vector<std::string>& list, int32_t i, int32_t j);
// The same order as a strict weak ordering, for std::sort and std::stable_sort.
bool ArrayNameLess(const std::string& a, const std::string& b);

// Plain byte order.
int32_t CompareShortStrings(const std::string& a, const std::string& b);

// A text of capacity 255 with a number, as the equation lists sort them.
struct TNumberedTextRec {
  std::string Text;
  int32_t Number = 0;
};
// By the number, ascending.
int32_t CompareByNumber(const TNumberedTextRec& a, const TNumberedTextRec& b);

}  // namespace ombrel

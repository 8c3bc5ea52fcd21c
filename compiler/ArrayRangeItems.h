// The item lists of $IMPORT, $EXPORT, $INTEGRALTABLE and $COMMON: names and
// array ranges such as X[1..3, 2] separated by blanks or the list separator.
// A range bound is a number or a known variable of Main; the ranges stand for
// their elements, first index varying slowest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// The 1-based position of the first blank or list separator outside square
// brackets; the length + 1 when there is none.
int32_t FindItemSeparator(const std::string& text);
// Splits the first item (leading blanks removed) off `rest`; empty when none is left.
std::string TakeItem(std::string& rest);

// A bound: a decimal integer, or a variable of Main whose value is known,
// rounded. Error 265 otherwise.
int32_t RangeBoundValue(const std::string& text);
// The dimensions of the index text that follows "[": each piece up to the
// list separator or "]" is a range "low..high" or a single index. Error 3 when
// no piece is a range.
void ParseArrayRange(const std::string& indexText, int32_t& dimensions, std::vector<int32_t>& low,
                     std::vector<int32_t>& high);
// The element names of a range item (X[1], X[1,2], ...; indices joined by the
// list separator). Error 3 without "[", 266 beyond three dimensions.
std::vector<std::string> ExpandArrayRange(const std::string& item);
// The names an item stands for: its elements when it holds "..", else itself.
std::vector<std::string> ItemNames(const std::string& item);

}  // namespace ombrel

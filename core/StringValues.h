// The program-wide list of string values: a string variable's value and a
// string constant's code word are 1-based indices into it. It only grows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// Entry 1 is "??" from the start.
int32_t StringValueCount();
// The text of entry `index`; outside 1..count: "??" with error 302.
std::string GetStringValue(int32_t index);
// The index of `text` (outer single quotes removed): the entry that holds the
// same text, byte for byte, or a new one. Texts that differ in case differ.
int32_t StoreStringValue(const std::string& text);

}  // namespace ombrel

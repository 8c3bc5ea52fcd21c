// Index ranges written in argument lists: X[1..3] stands for X[1], X[2], X[3]
// where a list function, a user Function or a CALL allows it. The translator
// spreads a range into its elements; an argument list counts them and names
// the range in its words.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ombrel {

using TRangeElementSink = std::function<void(const std::string& element)>;

// Gives each element of `name` to `emit`, first dimension slowest:
// X[1..2,1..2] gives X[1,1], X[1,2], X[2,1], X[2,2]. A dimension whose upper
// bound is below its lower gives no element. Error 14 for a range outside a
// subscript or without an upper bound, and for more elements than a program
// unit can hold variables.
void ListRangeElements(const std::string& name, const TRangeElementSink& emit);
// The number of elements ListRangeElements gives, with the same errors.
int32_t CountRangeElements(const std::string& name);
// The text that names a range in an argument list's words: "[" written as "_"
// and "]" as character 11, so that it is no variable name.
std::string RangeWordText(std::string_view name);

}  // namespace ombrel

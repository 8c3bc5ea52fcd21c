// The order of a program unit's first-use list after a compile: names in byte
// order, elements of one array by their subscripts, so X[3] comes before
// X[12] and X[2,10] before X[10,1].
#pragma once

#include <cstdint>
#include <string_view>

#include "core/Extended.h"

namespace ombrel {

// The subscripts after "[" as one number: each index in turn, four decimal
// places apiece.
Extended SubscriptSortKey(std::string_view subscripts);
bool ModuleVarNameLess(std::string_view a, std::string_view b);
// Sorts positions low..high of CurrentProgramUnit's first-use list.
void SortModuleVariables(int32_t low, int32_t high);

}  // namespace ombrel

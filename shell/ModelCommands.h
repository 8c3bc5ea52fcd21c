// What the model commands of the main window compute apart from the window:
// the unused variables Save As offers to purge, and the equations the
// no-unit-check directive names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// Main's variables that neither the compiled equations nor the Parametric
// table's columns use.
int32_t CountUnusedVariables();

// The line numbers of a no-unit-check directive's blank-separated list, up
// to the first entry that is no number.
std::vector<int32_t> NoUnitCheckNumbers(const std::string& numbers);
// Turns unit checking off for the compiled equation on each line, in order;
// the first line that holds no compiled equation ends the list.
void ApplyNoUnitCheckLines(const std::vector<int32_t>& lines);

// The open and merge dialogs as the File menu shows them.
extern const char* const kOpenDialogFilter;
extern const char* const kMergeDialogFilter;

}  // namespace ombrel

// What the model commands of the main window compute apart from the window:
// the unused variables Save As offers to purge, and the equations the
// no-unit-check directive names.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

// Main's variables that neither the compiled equations nor the Parametric
// table's columns use.
int32_t CountUnusedVariables();

// Turns unit checking off for the compiled equation on each line the
// blank-separated numbers give, in order; the first number that is no line
// of a compiled equation (or no number) ends the list.
void ApplyNoUnitCheckLines(const std::string& numbers);

// The open and merge dialogs as the File menu shows them.
extern const char* const kOpenDialogFilter;
extern const char* const kMergeDialogFilter;

}  // namespace ombrel

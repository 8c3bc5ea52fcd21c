// The Equations window's text on paper: each source line wrapped at the page
// margin with comments in their print styles, and the editor's selection
// printed as a job of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// Longer source lines print only this many characters.
constexpr size_t kPrintedLineLimit = 2048;

// Draws the lines into the open print job; `tabPixels` are the editor's tab
// stops (1..15) in screen pixels at `screenPixelsPerInch`.
void PrintEquationsText(const std::vector<std::string>& lines, const std::array<int32_t, 16>& tabPixels,
                        int32_t screenPixelsPerInch);
// One source line, wrapped over as many print lines as it needs.
void PrintEquationLine(const std::string& line);
// Print Selection: a job of its own titled by the model's file name.
bool PrintEquationSelection(const std::string& selection, const std::string& modelFileName);
// The editor's Print Selection command, set where the printer is known; the
// item stays disabled without it.
extern void (*EquationPrintSelectionLink)(const std::string& selection);

}  // namespace ombrel

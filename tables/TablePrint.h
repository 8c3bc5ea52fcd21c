// A table on paper: one table of a table window laid out on the pages of the
// open print job, in blocks of the columns that fit beside the row labels,
// each block with its title, names and units, repeated after a page break.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ombrel {

class TTableWindow;

// The point size a table prints in for the print size setting: 2 below the
// print font; 0 keeps the canvas's size.
int32_t TablePrintPoints(int32_t sizeSetting);
// The face of the print font setting; "" keeps the canvas's face.
std::string TablePrintFace(int32_t faceSetting);

// Prints table `number` (from 1; 0 the current one) into the open job. With
// `selectionOnly` only the window's selected cells print.
void PrintTable(TTableWindow& window, int32_t number, bool selectionOnly = false);
// Print Selection: the selected cells as a job of their own; false when the
// job did not start.
bool PrintTableSelection(TTableWindow& window, const std::string& modelFileName);

// The print flags of the Integral table's runs, when it keeps one tab per run
// (its first 100); the LaTeX report writes the chosen ones.
constexpr int32_t kMaxIntegralRunFlags = 100;
extern std::array<bool, kMaxIntegralRunFlags> IntegralRunChosen;
// The Integral table keeps one tab per run (two at least).
bool IntegralTablePerRun();

// The Print dialog's parts of the four table windows.
void RegisterTablePrintParts();
// The grid's Print Selection command, set where the printer is known; the
// item stays disabled without it.
extern void (*TablePrintSelectionLink)(TTableWindow& window);

}  // namespace ombrel

// The parametric table run loop: each run of the chosen range starts from the
// model as it stood after compiling, takes the run's entered cells as known
// variables, is solved (or optimised, or also given its uncertainties) and
// writes its results into the run's row; the runs that failed, warned or
// were constrained are reported once at the end.
#pragma once

#include <cstdint>
#include <string>

#include "solver/ParametricRuns.h"

namespace ombrel {

// The table solve did not start; its error was shown already.
extern bool TableSolveRefused;

// Solves runs TableFirstRun..TableLastRun of the current Parametric table and
// shows the outcome. ErrorNumber is 0 after a shown error, or the error left
// for the caller (100 in batch mode for a run that is not square).
void SolveTable();
// The loop itself.
void SolveTableRuns();

// The run lists of the last table solve ("3 7 "), for the callers and tests.
struct TTableRunLists {
  std::string Errors, Warnings, Constrained;
};
const TTableRunLists& LastTableRunLists();
// The last SolveTable ended its runs at an error it showed and then cleared.
bool TableSolveStopped();
// How often the last table solve blocked the equations.
int32_t LastTableBlockings();

// What the table solve asks of the windows. With nothing set no dialog opens.
struct TTableSolveLinks {
  // The Save-Append dialog with `caption`: false on Cancel, else the file
  // chosen and whether "Append to existing file" is checked.
  bool (*askSaveAppend)(const std::string& caption, std::string& file, bool& append) = nullptr;
};
extern TTableSolveLinks TableSolveLinks;

// Installs what the compiler asks of a table run (the cell of a column in
// the run being solved).
void InstallTableRunLinks();

}  // namespace ombrel

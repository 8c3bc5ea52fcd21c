// Freeing the compiled model. ClearCompiledEquations forgets the compiled
// equations but keeps the variables; ResetModel empties the whole model for New,
// Open, Exit and the reading of a model file, and resets on the way what other
// subsystems keep for a model, through the reset hooks below.
//
// Library units and routines (loaded while LoadingLibrary was set) survive every
// disposer unless UnloadingLibraries is set.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/ModelRecords.h"

namespace ombrel {

struct TProgramUnitRec;
struct TLocalVariableRec;

// What the reset must reach in other subsystems, in the order ResetModel runs
// them. Each subsystem fills its own slots; an empty slot does nothing.
enum class TResetHook : int32_t {
  VariableInfoPositions,  // units and variable information: the dialog's two remembered positions
  HelpMenu,               // main window: the Help-menu entries added after start-up
  CommentList,            // equation reader: the comment records of the text (ClearCommentList)
  Diagram,                // diagram window: hidden, its parts freed, its buttons and movie reset
  ReportWindow,           // printing and reports: the Report window's text
  EquationsWindow,        // equations window: split view closed, fonts applied again
  MainCaption,            // main window: the Save item's caption, the untitled caption
  Tables,                 // tables: every table of the table windows (not while a library loads)
  Plots,                  // plot window: every plot (not while a library loads)
  LookupFiles,            // lookup files: those not marked to be kept (DisposeLookupFiles)
  ResultWindows,          // result windows: Solution, Residuals, Formatted Equations, Plot, Debug
  EvaluatorState,         // evaluator: the failing equation and the block being solved
  SolverSettings,         // solver: min/max and uncertainty settings, Solve Table options
  PrintSettings,          // printing: page-range flags and the remembered print list
  PropertyCaches,         // properties: the last-state caches as a reset leaves them
  DialogOptions,          // Insert Array and table dialog options, the dialog-open flag
  UnitSettings,           // units: the unit settings from the default ones
  LookupReferences,       // lookup files: the four open lookup-table references
  IncidenceLists,         // solver: the incidence lists (FreeIncidenceLists)
  EquationsTabs,          // equations window: tab positions and stops, layout
  CompilerFlags,          // compiler: the DUPLICATE warning flags
  RunFlags,               // solver and tables: min/max dialog flags, table-run flag, values changed
  VariableInfoState,      // units and variable information: the dialog's two flags
  ResultSelection,        // result windows: the remembered Solution-window selection
  ClearedPropertyCaches,  // properties: the last-state caches as ClearCompiledEquations leaves them
  ModelFiles,             // model files: stored window places, kept plots and diagram, uncertainty block
  Count
};

// Fills (or, with an empty function, empties) one slot.
void SetResetHook(TResetHook slot, std::function<void()> hook);
void ClearResetHooks();
bool ResetHookFilled(TResetHook slot);

// Frees one equation and moves `handle` to the next one. Nothing keeps pointing
// at the freed record: CurrentEquation, DetachedEquation and every unit's last
// equation forget it.
void DisposeEquation(TEquationRec*& handle);
// Frees a whole chain; the head becomes nullptr.
void DisposeEquationChain(TEquationRec*& head);
void DisposeDuplicateTemplate(TEquationRec& equation);
void DisposeLocalVariables(std::vector<std::unique_ptr<TLocalVariableRec>>& locals);
// Frees routine `index` and clears its slot; its user-set local information goes
// to KeptLocalInfo.
void DisposeFuncProc(int32_t index);
// Frees every routine that is not kept and packs the kept ones into slots 1..n.
void DisposeFuncProcs();
void ClearVariables(TProgramUnitRec& unit);
void DisposeProgramUnit(std::unique_ptr<TProgramUnitRec>& unit);
// Frees every Module and Subprogram unit that is not kept and packs ProgramUnits.
void DisposeModuleUnits();
void ClearCommentList();
// Frees the lookup files not marked to be kept; with `forgetCode`, every equation
// of the current unit that reads a lookup table loses its text, so that the next
// compile translates it again.
void DisposeLookupFiles(bool forgetCode);
// Every equation of the current unit that reads a lookup table loses its text.
void ForgetLookupEquationTexts();
// Every equation of the current unit that reads a Parametric cell by column
// number (TableValue) loses its text.
void ForgetTableValueEquationTexts();

// Every equation of the routines not from a library and of the program units
// forgets its units-check result (-9, not examined): a compile made the
// results stale, or the units of the variables changed.
void ForgetUnitsChecks();

void ClearCompiledEquations();
void ResetModel();

}  // namespace ombrel

// What the analysis drivers read of the current Parametric table: its columns'
// variables, which cells of a run were entered, and the run count.
#pragma once

#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

class TTableWindow;

// The options of a table solve, set by the Solve Table and Min/Max dialogs
// (program-wide, saved with the model).
extern bool TableReverseOrder;
extern bool UpdateGuessesFlag;
extern bool StopOnErrorFlag;
extern bool UseDiagramInputFlag;
extern bool ShowUnitWarningsFlag;
struct TColumnRec;

// The Parametric table window, or nullptr when none is open.
TTableWindow* ParametricWindow();
// The runs of the current Parametric table (0 without one).
int32_t TableRunCount();
int32_t TableColumnCount();
// The column (from 1) of the current Parametric table showing Main variable
// `variable`, or 0.
int32_t TableColumnOfVariable(int32_t variable);
TColumnRec* TableColumn(int32_t column);
// The cell of `run` in `column` was entered and holds a value.
bool RunInputFlag(int32_t run, int32_t column);
// The columns whose cell in `run` was entered and whose variable takes part in
// the equations (status not 0).
int32_t EnteredColumnsInRun(int32_t run);

}  // namespace ombrel

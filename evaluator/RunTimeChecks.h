// Small run-time services of the evaluator and the solver: the sums and
// averages of a table column, the refresh of variables whose guess or bounds
// are other variables, whether the Parametric table sets a variable in the
// run being solved, and the message for an array argument larger than a
// routine's header allows.
#pragma once

#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

struct TArgListRec;

// The sum (or, with `average`, the mean) of rows first..last of column
// `column` of table `table` (a number of its kind; 0 the one shown) of kind 1
// (Parametric) or 2 (Lookup). During a table run the Parametric table counts
// rows up to the current run only, an empty cell of the current run with its
// variable's value. 0 without a window or column.
Extended ColumnSum(bool average, int32_t kind, int32_t table, int32_t column, int32_t first, int32_t last);
// Variable `index` of the current unit takes its bounds and its guess (also as
// its value) from the variables they name; string variables are left alone.
void UpdateLinkedVariable(int32_t index);
// UpdateLinkedVariable for every variable of the current unit that names
// another, in order, until an error is set.
void UpdateLinkedVariables();
// Main's variable `variable` is set by the Parametric table in the run being solved.
bool IsSetInTableRun(int32_t variable);
// Error 186 for the first argument of `call` that has more elements than the
// header of user routine `routine` allows.
void ReportArgumentSize(int32_t routine, const TArgListRec& call);

}  // namespace ombrel

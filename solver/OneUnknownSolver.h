// Equations with a single unknown, solved one at a time by a bracketed secant
// search before the blocks are solved; the solved variable becomes known and
// the equation leaves the set.
#pragma once

#include <cstdint>

#include "core/ModelRecords.h"

namespace ombrel {

// The block number of an equation the compiler made a direct assignment of a constant.
constexpr int32_t kConstantAssignmentBlock = -32766;

// Tries to solve `equation` of the current unit for its one unknown. Solved: the
// variable holds the solution with status -1 and has left the unknowns, the
// equation is left out with block number `blockCounter` (lowered by one).
// Not solved with no error: it is not a one-unknown equation. Errors 21, 22,
// 23, 52, 225, 310, 317-319 or the evaluator's. CurrentEquation is restored
// after every evaluation; `previous` is not used.
void SolveOneUnknown(TEquationRec* equation, TEquationRec* previous, bool& solved,
                     int32_t& blockCounter, bool retry);

// The single-unknown pass over the current unit, repeated while it solves
// something; with `checkAndBlock` the guesses are checked and the equations
// blocked first. ErrorNumber 0, 58 or the failure of the last equation tried.
void SolveSingleUnknownEquations(bool checkAndBlock);
// Off: every pass visits every equation in its order, as the passes are
// defined; on (the default): only those that can be solved, with the same
// outcome in far fewer visits. The tests compare the two.
extern bool VisitSolvableOnly;

}  // namespace ombrel

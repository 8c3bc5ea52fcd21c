// Equation blocking: the smallest sets of equations that must be solved
// together, ordered so that each block needs only its own variables and those
// of the blocks before it.
#pragma once

#include <cstdint>

namespace ombrel {

struct TArgListRec;
struct TFuncProcRec;

// Blocks every program unit that has row lists. Error 26 (more than 12,000
// unknowns in the current unit), 307 or 75, the first two shown here. The main
// program is current afterwards.
void BlockEquations();
// Blocks the equations of the current program unit.
void BlockEquationSet();

// The user routine a call reaches when it declares $COMMON variables, whose
// Main variables the calling equation then depends on; nullptr otherwise.
const TFuncProcRec* CommonRoutineOf(const TArgListRec& call);

}  // namespace ombrel

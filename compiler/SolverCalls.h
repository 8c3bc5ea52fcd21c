// The solver as the compiler calls it: the one-unknown solve of each equation as
// it is read, and what SolveAfterCompile runs on a freshly read main program.
// The entries start as the solver's functions; tests put recording stand-ins
// in their place.
#pragma once

#include <cstdint>

#include "core/ModelRecords.h"

namespace ombrel {

struct TSolverCalls {
  void (*solveSingleUnknownEquations)(bool checkAndBlock);
  void (*solveOneUnknown)(TEquationRec* equation, TEquationRec* previous, bool& solved,
                          int32_t& blockCounter, bool retry);
  void (*checkAllGuessBounds)();
  void (*blockEquations)();
  void (*solveAllBlocks)();
  void (*checkResiduals)(bool quiet);
  // The min/max driver; while none is installed a min/max problem goes no further.
  bool (*checkMinMaxProblem)(bool tableMode);
  void (*findMinMax)();
};

extern TSolverCalls SolverCalls;
extern const TSolverCalls DefaultSolverCalls;

}  // namespace ombrel

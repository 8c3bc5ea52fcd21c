/*
 * Binds the compiler's table of solver entries to the solver's own functions; the constant table
 * stays unchanged, so assigning it back undoes any replacement.
 */
#include "compiler/SolverCalls.h"

#include "solver/Blocking.h"
#include "solver/GuessBounds.h"
#include "solver/MinMax.h"
#include "solver/OneUnknownSolver.h"
#include "solver/SolveDriver.h"

namespace ombrel {

const TSolverCalls DefaultSolverCalls = {
    SolveSingleUnknownEquations, SolveOneUnknown, CheckAllGuessBounds, BlockEquations,
    SolveAllBlocks,              CheckResiduals,  CheckMinMaxProblem,  FindMinMax,
};

TSolverCalls SolverCalls = DefaultSolverCalls;

}  // namespace ombrel

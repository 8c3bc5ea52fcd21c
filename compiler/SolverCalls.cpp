#include "compiler/SolverCalls.h"

#include "solver/Blocking.h"
#include "solver/GuessBounds.h"
#include "solver/OneUnknownSolver.h"
#include "solver/SolveDriver.h"

namespace ombrel {

const TSolverCalls DefaultSolverCalls = {
    SolveSingleUnknownEquations, SolveOneUnknown, CheckAllGuessBounds, BlockEquations,
    SolveAllBlocks,              CheckResiduals,  nullptr,             nullptr,
};

TSolverCalls SolverCalls = DefaultSolverCalls;

}  // namespace ombrel

// The stack machine that runs a compiled equation's PostfixCode.
#pragma once

#include <cstdint>

#include "core/Extended.h"
#include "core/ModelRecords.h"

namespace ombrel {

// Runs `equation` and returns the value left on the stack (the residual of an
// equation); -999 or 1.0 after an error, which stays in ErrorNumber. `routine`
// is 0 for an equation of CurrentProgramUnit, k >= 1 for a statement of FuncProcs[k].
Extended EvaluateCode(TEquationRec* equation, int32_t routine);

// The equation whose evaluation failed last, and the block being solved.
extern TEquationRec* FailedEquation;
extern int32_t CurrentBlock;

}  // namespace ombrel

// The one place where the solver evaluates an equation: floating-point faults
// of the evaluation become numbered errors instead of leaving the solver.
#pragma once

#include <cstdint>

#include "core/Extended.h"
#include "core/ModelRecords.h"

namespace ombrel {

using TEquationEvaluator = Extended (*)(TEquationRec* equation, int32_t routine);
// The evaluation behind GuardedEvaluate: EvaluateCode unless replaced.
extern TEquationEvaluator EquationEvaluator;

// The equation's residual (left side minus right side). An invalid operation
// gives error 317, a division by zero 318 and an overflow 319, each with the
// result 1.0; an error the evaluation set itself is left as it is.
Extended GuardedEvaluate(TEquationRec* equation, int32_t mode);

}  // namespace ombrel

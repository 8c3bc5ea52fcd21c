// Newton iteration on one block: residuals from the evaluator, the Jacobian by
// forward differences, the step from the sparse LU, every variable kept inside
// its limits and the step pulled back while the largest residual grows.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Extended.h"
#include "core/ModelRecords.h"

namespace ombrel {

using TRandomSource = Extended (*)();
// Uniform on [0, 1) for the random restarts and start points: the program's
// generator unless replaced.
extern TRandomSource SolverRandom;

// The work vector of the block being solved (one value per position), owned by
// the solve driver: residuals, then the Newton step, then the changes applied.
extern std::vector<Extended>* NewtonWork;

// The derivative of the equation's residual by the variable at the current
// values; -999 when the first evaluation failed, 0 when a widened one failed.
// The variable's value is restored.
Extended PartialDerivative(int32_t variable, TEquationRec* equation);
// Fills every entry of the block's rows with its partial derivative.
void ComputeJacobian();
// Evaluates the block's equations into their residuals and MaxResidual, and
// with `store` into the work vector.
void EvaluateBlockResiduals(bool store);
// Solves block `block` (RangeFirst..RangeLast of the current unit); on return
// its variables hold the last iterate. 0 on convergence, else the failure.
void SolveBlockNewton(int32_t block);

}  // namespace ombrel

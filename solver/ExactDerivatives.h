// Exact partial derivatives of an equation's residual by all its variables at
// once, from one forward and one reverse sweep over its postfix code: a
// forward difference re-evaluates the whole row for each of its entries, and
// a long row (a SUM over every unknown) makes the Jacobian cost n^2.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

struct TEquationRec;
struct TProgramUnitRec;

// True when the code holds nothing but constants, the unit's variables,
// arithmetic, the elementary functions and SUM and PRODUCT, in real mode.
bool HasDifferentiableCode(const TProgramUnitRec& unit, const TEquationRec& equation);

// The derivative of the residual (as the evaluator forms it, left side minus
// right side, times the last divisor where that is taken) by each variable:
// gradient[v] for every variable v of the code, the others left alone; each
// variable met is listed once in `variables`. False when the code is not
// differentiable here (an operation outside its domain or without a
// derivative at this point): the caller then differences.
bool ResidualGradient(const TProgramUnitRec& unit, const TEquationRec& equation,
                      std::vector<Extended>& gradient, std::vector<int32_t>& variables);

}  // namespace ombrel

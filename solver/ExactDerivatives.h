// Exact partial derivatives of an equation's residual by all its variables at
// once, from one forward and one reverse sweep over its postfix code: for the
// long rows (a SUM over every unknown), where a forward difference for each of
// n entries re-evaluates the whole row and the Jacobian costs n^2.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

struct TEquationRec;
struct TProgramUnitRec;

// A row with more entries than this has its derivatives taken exactly where
// its code allows it.
constexpr int32_t kExactDerivativeRowLeast = 65;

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

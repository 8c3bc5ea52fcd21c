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

// The residuals of rows laid down once as the operations on their values that
// depend on a variable, what is made of constants alone worked out: while a
// block is solved its rows' code stays as it is, and each Jacobian then runs
// the operations on the variables' current values without reading the code.
class TGradientTape {
 public:
  // Lays down the equation's code as the next row: its number, or -1 when
  // ResidualGradient would not take it at any point (the tape then keeps
  // nothing of it). For code that HasDifferentiableCode takes.
  int32_t Record(const TProgramUnitRec& unit, const TEquationRec& equation);
  // ResidualGradient of the row at the variables' current values, to the bit.
  bool Gradient(int32_t row, const TProgramUnitRec& unit, std::vector<Extended>& gradient,
                std::vector<int32_t>& variables) const;
  void Clear();

 private:
  // One value that depends on a variable: `word` the operation (tgVariable
  // for variable a), operands a and b (a value of the row from 0, a constant
  // of the row at place p as -2 - p, b -1 for one operand); for a list its
  // operands' first place and count, and whether it is a product.
  struct TStep {
    int32_t word, a, b, product;
  };
  // Where each row's steps, constants and list operands start; one more at
  // the end.
  struct TRowStart {
    int32_t steps, constants, operands;
  };
  std::vector<TStep> steps_;
  std::vector<Extended> constants_;
  std::vector<int32_t> operands_;
  std::vector<TRowStart> rows_;  // empty until the first row
};

}  // namespace ombrel

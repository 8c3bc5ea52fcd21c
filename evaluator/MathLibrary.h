// The numerical routines behind the built-in functions that need a guard or an
// approximation of their own. They are called from the evaluator's inner loop:
// they allocate nothing, never throw, and report a failure through ErrorNumber
// with the substitute value as their result.
#pragma once

#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

// e^x; x < -10000 gives 0, x > 10000 error 323 (x in MessageParams[1]) and 1.
Extended GuardedExp(Extended x);
// sin x / cos x; exactly 1.570796326795 gives InfinityValue.
Extended GuardedTan(Extended x);
// The ends give the rounded constants 1.570796326795 and 3.14159265359, not pi.
Extended GuardedArcSin(Extended x);
Extended GuardedArcCos(Extended x);

// 1/Gamma(x) from its power series at 0, meant for -1 <= x <= 1.
Extended ReciprocalGammaSeries(Extended x);
// GAMMA_. At the poles (0, -1, -2 ...) the result is +infinity and FE_DIVBYZERO
// is raised, for the evaluator's floating-point check to report.
Extended Gamma(Extended x);

Extended Erf(Extended x);
Extended Erfc(Extended x);

// c0 + c1 t + ... + cn t^n.
Extended PolynomialValue(int32_t n, const Extended* coefficients, Extended t);

// AND and OR take only 0 and 1 (after rounding); otherwise error 380 with help
// context 176 and false.
bool CheckLogicalOperands(Extended a, Extended b);

}  // namespace ombrel

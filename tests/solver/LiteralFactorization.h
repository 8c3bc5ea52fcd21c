// The factorisation of a block written as literally as its rules read: every
// count recounted from the row list, whole rows scattered and gathered, the
// lists searched for every entry. Slow, and kept only so that the solver's
// factorisation can be checked against it step for step: the same pivots, the
// same fill-in made in the same order, the same values and the same errors.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ProgramUnits.h"

namespace ombrel::testing {

struct TLiteralFactorization {
  std::vector<int32_t> RowStep, StepRow, ColumnStep, StepColumn;  // by position
  int32_t Error = 0;         // 0, 19 or 55
  int32_t FailedStep = 0;    // the step that failed
  long double LastPivot = 0;
};

// Factorises positions first..last of `s` in place, with scaling on success.
TLiteralFactorization LiteralFactorize(TStructuralArrays& s, int32_t first, int32_t last);

}  // namespace ombrel::testing

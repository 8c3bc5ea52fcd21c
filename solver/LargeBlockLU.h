// The Newton step of a large block by KLU, after a value matching of our own;
// the analysis and the matching are kept while the block's pattern stays.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

struct TProgramUnitRec;

enum class TLargeBlockOutcome {
  Solved,    // rhs holds the step by column position
  UseOwnLU,  // singular, a pivot at or below kTinyPivot or a value not finite:
             // the solver's own LU is to factorise the same block
  Failed,    // ErrorNumber is set (75 or a user break)
};

// Solves J d = r for the block RangeFirst..RangeLast of `unit` from the values
// of its entries, leaving the lists as they are. Sets LastPivotMagnitude and
// LastPivotBlock on success.
TLargeBlockOutcome SolveLargeBlock(TProgramUnitRec& unit, std::vector<Extended>& rhs);

// Frees every kept analysis and factorisation.
void FreeLargeBlockFactors();

// How many blocks' analyses are kept, and how many analyses and fresh
// factorisations were made since the start: for tests of the reuse.
struct TLargeBlockCounts {
  int32_t Kept = 0;
  int64_t Analyses = 0;
  int64_t Factorisations = 0;
  int64_t Refactorisations = 0;
};
TLargeBlockCounts LargeBlockCounts();

}  // namespace ombrel

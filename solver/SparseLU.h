// Sparse LU factorisation of one block of the incidence structure, in place on
// its lists with threshold pivoting, and the solution of the Newton step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Extended.h"

namespace ombrel {

struct TProgramUnitRec;

// A pivot at or below this magnitude counts as zero.
constexpr Extended kTinyPivot = 1e-20L;

// The pivot order of the own LU's last factorisation (KLU's is its own), by position: the step at which a
// row or column was chosen, and the row or column chosen at each step.
struct TPivotOrder {
  std::vector<int32_t> RowStep, StepRow, ColumnStep, StepColumn;
};
const TPivotOrder& LastPivotOrder();

// The magnitude of the last pivot chosen and the block it belonged to, for the
// Newton solver's restart check.
extern Extended LastPivotMagnitude;
extern int32_t LastPivotBlock;

// Blocks of at least this many unknowns are factorised by KLU (the build's
// OMBREL_LARGE_BLOCK_LEAST, 200 unless set); smaller ones by the own LU below.
int32_t LargeBlockLeast();
// For tests that pin the own LU's pivot order.
void SetLargeBlockLeast(int32_t least);

// Solves J d = r for the block RangeFirst..RangeLast of the current unit, J
// being the values of the block's entries and r (by position) the residuals; on
// return r holds d by column position. Errors 19, 55 or 75; the lists are always
// numbered as before the call. A large block whose KLU factorisation meets a
// zero or tiny pivot or a value not finite is factorised by the own LU, which
// then reports what it reports.
void SolveNewtonStep(std::vector<Extended>& rhs);

// The current block's number as messages name it: followed by " in " and the
// unit's name for a unit other than the main program.
std::string BlockNumberText(const TProgramUnitRec& unit);

// Factorises the block in place, leaving the pivot order in LastPivotOrder.
// False with ErrorNumber set when the block is singular.
bool FactorizeBlock();

}  // namespace ombrel

// The solve of a program unit: its blocks in order by Newton iteration, with
// the stepping of integration variables, the progress window of a plain solve,
// and the check of the residuals afterwards.
#pragma once

#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

struct TProgramUnitRec;

constexpr int32_t kLastBlock = 32766;

// Solves the current unit, blocked and with checked guesses. 0 or the failure
// (26, 75, the Newton errors, 58); nothing is shown. After a solve of the main
// program, or a failure, outside table, min/max and uncertainty runs the
// incidence lists are freed; after 57 and 19 the failing unit is current.
void SolveAllBlocks();
// Solves the current unit, a Module or Subprogram called from inside an
// evaluation of its caller: blocked first when its incidence lists are empty
// (its first call, or the first after they were freed).
void SolveModuleUnit();
// Newton-solves the blocks from..to of the current unit in increasing order.
void SolveBlocks(int32_t from, int32_t to);
// Looks for an equation whose relative residual stayed above the tolerance:
// error 54 when `quiet`, otherwise asked about (Yes opens the Debug window) and
// cleared. The solution counts as valid when none is found.
void CheckResiduals(bool quiet);
// The largest residual magnitude among the unit's evaluated equations.
Extended LargestUnitResidual(const TProgramUnitRec& unit);

}  // namespace ombrel

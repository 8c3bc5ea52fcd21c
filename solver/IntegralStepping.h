// Integration variables stepped from their start to their end value inside a
// solve: the blocks that depend on each are solved again at every step, its
// Integral terms advanced and the Integral table written.
#pragma once

#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

struct TProgramUnitRec;

// Steps every integration slot of the unit in order (nested where their blocks
// overlap) and solves the blocks that no slot covers after them.
void StepIntegrationVariables(TProgramUnitRec& unit);
// Writes the Integral table rows that slot k owes at integration value x.
void WriteIntegralTableRows(TProgramUnitRec& unit, int32_t k, Extended x);

}  // namespace ombrel

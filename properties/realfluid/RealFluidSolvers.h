// The pair solvers of RealFluidState: each reads the two converted inputs
// from the working state and leaves the solved state there, or sets
// ErrorNumber. Every trial state comes from StateAtTauDelta or SolveTP.
#pragma once

#include <cstdint>

#include "properties/realfluid/RealFluidState.h"

namespace ombrel {

void SolveTP(TRealFluidWork& w);
// T with h, u or s (`given` is the kind of the second input).
void SolveTY(TRealFluidWork& w, int32_t given);
void SolveTV(TRealFluidWork& w);
void SolveTX(TRealFluidWork& w);
// P with h, u or s.
void SolvePY(TRealFluidWork& w, int32_t given);
void SolvePV(TRealFluidWork& w);
void SolvePX(TRealFluidWork& w);
// h or u with v, and with s.
void SolveYV(TRealFluidWork& w, int32_t given);
void SolveYS(TRealFluidWork& w, int32_t given);
void SolveSV(TRealFluidWork& w);
// h, u, s or v with x.
void SolveYX(TRealFluidWork& w, int32_t given);

// Whether the state a search left in `w` lies in the fluid's range (unless
// the range check is skipped) and gives the inputs of `given`, as they were
// before the search, again.
bool AnswersInputs(const TRealFluidWork& given, const TRealFluidWork& w);
// 217 naming the two inputs of `given` as the user gave them.
void RaisePairNotConverged(const TRealFluidWork& given);

// The passes of the last search of these solvers that ran to its end (for a
// nested search, the outer one): the tests find states at the step limit.
int32_t RealFluidLastPasses();

}  // namespace ombrel

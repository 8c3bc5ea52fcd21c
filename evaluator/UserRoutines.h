// The evaluator's calls of user Functions and Procedures (opcode 208) and the
// services they use. A routine runs statement by statement on its own locals
// (shared by every call of it), each statement a recursive evaluation; a call
// whose inputs equal those of the routine's last completed call reuses its
// results without running it.
#pragma once

#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

struct TEvalFrame;
struct TFuncProcRec;
struct TArgListRec;

// How deep user-routine calls may nest (A calls B calls A ... included); a call
// beyond is error 38. A level takes about 2 KB of the native stack under the
// AddressSanitizer build (4000 levels run in 8 MB, 8000 do not) and a value
// stack of 32 KB that the evaluator keeps for reuse.
constexpr int32_t kMaxRoutineNesting = 500;
// The user-routine calls in progress.
extern int32_t RoutineNesting;

// Opcode 208: operands the input values, for a Procedure the number of the
// output wanted, then the routine number the compiler resolved. Leaves the
// Function's result or the Procedure's output.
void CallUserRoutine(TEvalFrame& f);

// The routine the frame's next call site names: `number` when that routine
// still carries the site's name, else the routine found by name (stored in the
// site, and the equation is compiled again next time). The cursor moves on.
// -1 with error 379 when no routine has the name.
int32_t ResolveCalledFunction(TEvalFrame& f, int32_t number);
// The routine's inputs and $COMMON values equal those kept from its last
// completed call; the answer is also kept in the routine (CacheValid).
bool SameFunctionArguments(int32_t routine);
// Keeps the values of the routine's locals for the next SameFunctionArguments.
void SaveFunctionArguments(int32_t routine);
// Output element `position` (1-based, in the call's outputs flattened, each
// array argument taking its supplied elements) as a 1-based position among the
// routine's output locals (each array argument taking its declared elements).
// Unchanged without either list.
int32_t MapArgumentPosition(int32_t position, const TFuncProcRec& routine, const TArgListRec* call,
                            const TArgListRec* header);

}  // namespace ombrel

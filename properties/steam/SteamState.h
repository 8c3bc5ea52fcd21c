// The complete state of water from any two of T, P, h, u, s, v and x, and the
// one-state cache through which every state slot of the steam substance reads
// its answer: an equation set that asks several properties of one state pays
// for one solve.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

// Entries 1..7: T, P, h, u, s, v, x in the user's units and basis (x: the
// quality, 100 for vapour or above the critical temperature, -100 for
// compressed liquid or ice); 10: negative while valid; 11: the ice flag of the
// call that filled it. 999 everywhere after a failed call.
inline constexpr size_t kSteamCacheValid = 10;
inline constexpr size_t kSteamCacheIce = 11;
using TSteamStateCache = std::array<Extended, 12>;
extern TSteamStateCache SteamStateCache;

// Solves the state given by kind1/value1 and kind2/value2 (user units) for a
// slot that returns kind `wanted`; the result is in SteamStateCache, a failure
// in ErrorNumber. A quiet call checks the inputs and computes nothing.
void SteamState(uint8_t quiet, uint8_t ice, int32_t inputCount, int32_t wanted, int32_t kind1, int32_t kind2,
                Extended value1, Extended value2);

// What clearing the compiled equations and resetting the model leave in the cache.
void ClearSteamStateCache();
void ResetSteamStateCache();

}  // namespace ombrel

// The program's one pseudo-random generator: a 32-bit linear congruential
// sequence whose state every user of random numbers shares (the RANDOM
// function, the solver's restarts, the genetic search).
#pragma once

#include <cstdint>

#include "core/Extended.h"

namespace ombrel {

extern uint32_t RandomSeed;

// The seed argument the compiler supplies when RANDOM is written without one.
constexpr Extended kRandomSeedOmitted = 99999;

// At start-up: the milliseconds of the current UTC day.
void SeedRandomFromClock();
// The seed rounded to an integer, modulo 2^32; a non-finite seed changes nothing.
void SetRandomSeed(Extended seed);
// seed := seed * 134775813 + 1 (mod 2^32); the result seed / 2^32, in [0, 1).
Extended NextRandom();
// RANDOM(low, high, seed): reseeds unless seed is kRandomSeedOmitted, then
// high + r (low - high), which lies in (low, high] for low < high.
Extended RandomValue(Extended low, Extended high, Extended seed);

}  // namespace ombrel

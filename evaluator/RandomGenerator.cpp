#include "evaluator/RandomGenerator.h"

#include <chrono>
#include <cmath>

namespace ombrel {

uint32_t RandomSeed = 0;

namespace {
constexpr Extended kTwoTo32 = 4294967296.0L;
}  // namespace

void SeedRandomFromClock() {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  RandomSeed = static_cast<uint32_t>(ms % (24LL * 60 * 60 * 1000));
}

void SetRandomSeed(Extended seed) {
  if (!std::isfinite(seed)) return;
  // Rounded halves to even; the remainder is exact at any magnitude, so large
  // seeds keep their low 32 bits as a 32-bit store of the integer would.
  Extended m = std::fmod(std::nearbyint(seed), kTwoTo32);
  if (m < 0) m += kTwoTo32;
  RandomSeed = static_cast<uint32_t>(m);
}

Extended NextRandom() {
  RandomSeed = RandomSeed * 134775813u + 1u;
  return static_cast<Extended>(RandomSeed) / kTwoTo32;
}

Extended RandomValue(Extended low, Extended high, Extended seed) {
  if (seed != kRandomSeedOmitted) SetRandomSeed(seed);
  return high + NextRandom() * (low - high);
}

}  // namespace ombrel

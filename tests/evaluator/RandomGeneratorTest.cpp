#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "evaluator/RandomGenerator.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;

class RandomGeneratorTest : public EngineTest {};

TEST_F(RandomGeneratorTest, SeedSevenGivesTheKnownSequence) {
  // By hand: 7 * 134775813 + 1 = 943430692; 5 - 5 * 943430692 / 2^32 = 3.9017021236941...
  const Extended expected[] = {3.9017021236941L, 0.8047018328216L, 3.7411202373914L};
  EXPECT_NEAR(static_cast<double>(RandomValue(0, 5, 7)), static_cast<double>(expected[0]), 1e-13);
  EXPECT_EQ(RandomSeed, 943430692u);
  EXPECT_NEAR(static_cast<double>(RandomValue(0, 5, kRandomSeedOmitted)),
              static_cast<double>(expected[1]), 1e-13);
  EXPECT_NEAR(static_cast<double>(RandomValue(0, 5, kRandomSeedOmitted)),
              static_cast<double>(expected[2]), 1e-13);
  // A seed restarts the sequence, rounded to an integer.
  EXPECT_NEAR(static_cast<double>(RandomValue(0, 5, 6.6L)), static_cast<double>(expected[0]),
              1e-13);
}

TEST_F(RandomGeneratorTest, SeedsAreTakenModulo2To32) {
  struct Case {
    Extended seed;
    uint32_t state;
  } cases[] = {{-1, 4294967295u}, {4294967303.0L, 7}, {7.5L, 8}, {6.5L, 6}, {1e30L, 0}};
  for (const Case& c : cases) {
    SetRandomSeed(c.seed);
    EXPECT_EQ(RandomSeed, c.state) << static_cast<double>(c.seed);
  }
  SetRandomSeed(7);
  SetRandomSeed(std::numeric_limits<Extended>::quiet_NaN());
  EXPECT_EQ(RandomSeed, 7u);
}

TEST_F(RandomGeneratorTest, ValuesLieInTheHalfOpenRangeUpToHigh) {
  // 649090867 * 134775813 + 1 = 0 modulo 2^32 (by hand), so r = 0 gives the high end.
  SetRandomSeed(649090867);
  EXPECT_EQ(RandomValue(0, 5, kRandomSeedOmitted), 5);
  for (int i = 0; i < 1000; ++i) {
    Extended r = NextRandom();
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 1);
  }
}

// The seed is the millisecond of the current UTC day: it lies between the
// milliseconds read just before and just after (a modulo alone cannot fail).
TEST_F(RandomGeneratorTest, ClockSeedIsTheMillisecondOfTheDay) {
  using namespace std::chrono;
  const auto msOfDay = [] {
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() % 86400000);
  };
  RandomSeed = 86400001u;
  const uint32_t before = msOfDay();
  SeedRandomFromClock();
  const uint32_t after = msOfDay();
  if (before <= after) {
    EXPECT_GE(RandomSeed, before);
    EXPECT_LE(RandomSeed, after);
  } else {
    // Midnight passed between the readings.
    EXPECT_TRUE(RandomSeed >= before || RandomSeed <= after) << RandomSeed;
  }
}

}  // namespace
}  // namespace ombrel

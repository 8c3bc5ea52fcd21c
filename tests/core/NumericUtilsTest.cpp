/*
 * Pins down what the numeric, text and input helpers return, above all for arguments outside their
 * domain. The guarded functions hand back an ordinary number and leave the failure in the global
 * ErrorNumber, so a test clears it before the next check. The root search is driven by its caller,
 * which evaluates the function and passes each point to SecantStep with a TSecantState. The break
 * poll runs on the fixture's clock and simulated platform, so a test advances time by adding to
 * now.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/NumericUtils.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;

// PollUserBreak remembers its timing between calls, so it is reset before each test; otherwise the
// first poll would depend on the test that ran before.
class NumericUtilsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ResetUserBreakPoll();
  }
};

TEST_F(NumericUtilsTest, GuardedPowersAndLogs) {
  EXPECT_EQ(RealPower(0, 2), 1);
  EXPECT_EQ(RealPower(0, -1), 1);
  EXPECT_EQ(RealPower(-8, 1.0L / 3), 0);
  EXPECT_NEAR(static_cast<double>(RealPower(2, 10)), 1024.0, 1e-12);
  // The exponent comes first here, unlike RealPower: IntPower(-2, 2) is 2 to the power -2, or
  // 0.25, and IntPower(3, -2) is -8.
  EXPECT_EQ(IntPower(-2, 2), 0.25L);
  EXPECT_EQ(IntPower(3, -2), -8);
  EXPECT_EQ(IntPower(0, 5), 1);
  EXPECT_EQ(ErrorNumber, 0);

  EXPECT_EQ(SafeLn(0), 1);
  EXPECT_EQ(ErrorNumber, 6);
  ClearError();
  EXPECT_EQ(SafeSqrt(-1e-30L), 1);
  EXPECT_EQ(ErrorNumber, 8);
  ClearError();
  EXPECT_EQ(SafeSqrt(0), 0);
  EXPECT_EQ(ErrorNumber, 0);
  // e^20000 is beyond the 80-bit range, which ends near e^11356.
  EXPECT_EQ(ExpOf(20000), 1);
  EXPECT_EQ(ErrorNumber, 317);
  ClearError();
  EXPECT_NEAR(static_cast<double>(ExpOf(1)), 2.718281828459045, 1e-15);
}

TEST_F(NumericUtilsTest, Log10UsesTheEightDigitConstant) {
  Extended v = Log10Ext(100);
  // ln 100 / 2.3025851 = 1.99999999... : off from 2 in the ninth digit.
  EXPECT_NE(v, 2);
  EXPECT_NEAR(static_cast<double>(v), 2.0, 1e-7);
  EXPECT_GT(std::fabs(static_cast<double>(v) - 2.0), 1e-9);
}

TEST_F(NumericUtilsTest, SmallHelpers) {
  EXPECT_EQ(IntSign(0), 1);
  EXPECT_EQ(IntSign(-4), -1);
  EXPECT_EQ(MinExt(3, 2), 2);
  EXPECT_EQ(MaxExt(2, 2), 2);
}

// The default entropies of the property plots: halves, exact in binary, go
// to the even neighbour (0.25 to 0.2, not 0.3).
TEST_F(NumericUtilsTest, RoundingToDecimalsTakesHalvesToEven) {
  struct Case {
    Extended x;
    int32_t places;
    Extended expected;
  };
  const Case cases[] = {{0.25L, 1, 0.2L},  {0.75L, 1, 0.8L},  {-0.25L, 1, -0.2L}, {1.25L, 1, 1.2L},
                        {0.125L, 2, 0.12L}, {0.375L, 2, 0.38L}, {6.44L, 1, 6.4L},   {6.46L, 1, 6.5L}};
  for (const Case& c : cases) EXPECT_EQ(RoundToDecimals(c.x, c.places), c.expected) << static_cast<double>(c.x);
}

TEST_F(NumericUtilsTest, SecantSearchFindsTheRootAndBisectsOnOvershoot) {
  // f(x) = x^3 - 2 on a bracket; the secant from (0, -2) and (4, 62) lands inside.
  auto f = [](Extended x) { return x * x * x - 2; };
  TSecantState s;
  Extended x = 4;
  Extended fx = f(x);
  for (int it = 1; it <= 60 && std::fabs(fx) > 1e-15L; ++it) {
    // SecantStep overwrites x with the next estimate, so f must be evaluated again before the
    // following step; the cap of 60 ends a search that does not converge.
    SecantStep(it, x, fx, s);
    fx = f(x);
  }
  EXPECT_NEAR(static_cast<double>(x), std::cbrt(2.0), 1e-12);
}

TEST_F(NumericUtilsTest, SecantStepFallsBackToTheMiddleOfTheBracket) {
  // A bracket [1 (f<0), 3 (f>0)] and a step whose secant estimate leaves it.
  TSecantState s;
  Extended x = 1, f = -1;
  SecantStep(1, x, f, s);  // starts the bracket on the negative side
  x = 3;
  f = 1;
  SecantStep(2, x, f, s);  // secant through (1,-1),(3,1) gives 2, inside
  EXPECT_EQ(x, 2);
  // Now a point whose secant with (3,1) overshoots: f(2.9) = 0.99.
  x = 2.9L;
  f = 0.99L;
  // The value 2 from the step before was discarded. As f is positive at 2.9, that point replaces 3
  // as the upper end of the bracket.
  SecantStep(3, x, f, s);
  // e = 2.9 - 0.99/((0.99-1)/(2.9-3)) = -7, outside: the middle of 1 and 2.9.
  EXPECT_TRUE(s.bisecting);
  EXPECT_NEAR(static_cast<double>(x), 1.95, 1e-15);
}

TEST_F(NumericUtilsTest, PollUserBreakIsSpacedAndTurnsEscapeIntoCancel) {
  PollUserBreak();
  EXPECT_EQ(ErrorNumber, 0);
  platform().pendingEscapes = 1;
  now += 100;
  PollUserBreak();  // within 250 ms: nothing read
  EXPECT_EQ(platform().pendingEscapes, 1);
  EXPECT_EQ(ErrorNumber, 0);
  // 300 ms after the first poll. The poll at 100 ms did not restart the interval, or these 200 ms
  // would still be too few.
  now += 200;
  PollUserBreak();
  EXPECT_EQ(platform().pendingEscapes, 0);
  EXPECT_TRUE(AbortRequested);
  EXPECT_EQ(ErrorNumber, 58);
}

TEST_F(NumericUtilsTest, PollUserBreakAlternatesTheBusyCursor) {
  PollUserBreak();
  now += 5001;
  PollUserBreak();
  EXPECT_EQ(platform().cursor, TCursorKind::Program5);
  now += 1001;
  PollUserBreak();
  EXPECT_EQ(platform().cursor, TCursorKind::Hourglass);
}

TEST_F(NumericUtilsTest, ReplaceAllCases) {
  std::string s = "a..b..c";
  ReplaceAll("..", "|", s, 255);
  EXPECT_EQ(s, "a|b|c");
  s = "a    b";
  ReplaceAll("  ", " ", s, 255);
  EXPECT_EQ(s, "a b") << "searching from the start again collapses runs";
  s = "xx";
  ReplaceAll("x", "yxy", s, 255);
  EXPECT_EQ(s, "yxyyxy") << "a replacement holding the searched text still ends";
  s = "abab";
  // Uncapped, the result would have 10 characters; the last argument limits the length to 6.
  ReplaceAll("a", "aaaa", s, 6);
  EXPECT_EQ(s.size(), 6u);
  std::string r;
  ReplaceAllNoCase("ab", "AB", "xAbyab", r);
  EXPECT_EQ(r, "xAByAB");
  ReplaceAllNoCase("a", "aa", "aXa", r);
  EXPECT_EQ(r, "aaXaa");
}

TEST_F(NumericUtilsTest, KeyStateComesFromThePlatform) {
  EXPECT_FALSE(CtrlKeyDown());
  platform().ctrlDown = true;
  platform().shiftDown = true;
  EXPECT_TRUE(CtrlKeyDown());
  EXPECT_TRUE(ShiftKeyDown());
}

}  // namespace
}  // namespace ombrel

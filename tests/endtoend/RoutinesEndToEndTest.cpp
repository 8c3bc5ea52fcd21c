// A model that calls a Function with a block IF and a REPEAT loop and a
// Procedure with two outputs, solved through the solve tool: the velocity in a
// pipe whose pressure gradient is given, with the friction factor of the
// implicit turbulent-flow law found by fixed-point iteration.
#include <gtest/gtest.h>

#include <string>

#include "SolveTool.h"

namespace ombrel {
namespace {

using testing::RelativelyNear;
using testing::SolveText;
using testing::TempFolder;

class RoutinesEndToEndTest : public testing::EngineTest {
 protected:
  TempFolder folder_;
};

TEST_F(RoutinesEndToEndTest, APipeFlowModelSolvesThroughItsFunctionAndProcedure) {
  const char* model =
      "FUNCTION Friction(Re, rr)\r\n"
      "  IF Re < 2300 THEN\r\n"
      "    Friction := 64 / Re\r\n"
      "  ELSE\r\n"
      "    f := 0.02\r\n"
      "    REPEAT\r\n"
      "      f_old := f\r\n"
      "      f := (-2 * LOG10(rr / 3.7 + 2.51 / (Re * SQRT(f_old))))^(-2)\r\n"
      "    UNTIL ABS(f - f_old) < 1E-14\r\n"
      "    Friction := f\r\n"
      "  ENDIF\r\n"
      "END\r\n"
      "PROCEDURE Flow(V, D, rho, mu, rr : Re, dpdL)\r\n"
      "  Re := rho * V * D / mu\r\n"
      "  dpdL := Friction(Re, rr) * rho * V^2 / (2 * D)\r\n"
      "END\r\n"
      "D = 0.05; rho = 1000; mu = 0.001; rr = 0.0002\r\n"
      "dpdL = 800\r\n"
      "CALL Flow(V, D, rho, mu, rr : Re, dpdL)\r\n"
      "f_turbulent = Friction(Re, rr)\r\n"
      "f_laminar = Friction(1000, rr)\r\n";
  const auto run = SolveText(folder_, "pipe.txt", model);
  ASSERT_EQ(run.Status, 0) << run.Err;
  // Worked apart: bisection on V of the same laws, the friction factor iterated
  // to its fixed point in double precision; to the solver's stop criterion.
  EXPECT_TRUE(RelativelyNear(run["V"], 2.056480344408265L, 1e-7L));
  EXPECT_TRUE(RelativelyNear(run["Re"], 102824.01722041325L, 1e-7L));
  EXPECT_TRUE(RelativelyNear(run["f_turbulent"], 0.018916503327097517L, 1e-7L));
  EXPECT_TRUE(RelativelyNear(run["f_laminar"], 0.064L, 1e-15L));
}

TEST_F(RoutinesEndToEndTest, NestedBlocksLabelsAndACallInsideAFunction) {
  const char* model =
      "FUNCTION Sign3(x)\r\n"
      "  IF x > 0 THEN\r\n"
      "    Sign3 := 1\r\n"
      "  ELSE\r\n"
      "    IF x < 0 THEN\r\n"
      "      Sign3 := -1\r\n"
      "    ELSE\r\n"
      "      Sign3 := 0\r\n"
      "    ENDIF\r\n"
      "  ENDIF\r\n"
      "END\r\n"
      "FUNCTION SumTo(n)\r\n"
      "  s := 0\r\n"
      "  i := 1\r\n"
      "  10: s := s + i\r\n"
      "  i := i + 1\r\n"
      "  IF i <= n THEN GOTO 10\r\n"
      "  SumTo := s\r\n"
      "END\r\n"
      "PROCEDURE MinMax(a, b : lo, hi)\r\n"
      "  IF a < b THEN\r\n"
      "    lo := a\r\n"
      "    hi := b\r\n"
      "  ELSE\r\n"
      "    lo := b\r\n"
      "    hi := a\r\n"
      "  ENDIF\r\n"
      "END\r\n"
      "FUNCTION Spread(a, b)\r\n"
      "  CALL MinMax(a, b : p, q)\r\n"
      "  IF (p < 0) OR (q > 100) THEN Spread := -1 ELSE Spread := q - p\r\n"
      "END\r\n"
      "a = Sign3(5); b = Sign3(-2); c = Sign3(0)\r\n"
      "d = SumTo(10)\r\n"
      "CALL MinMax(7, 3 : l, h)\r\n"
      "e = Spread(2, 9); f = Spread(-1, 5)\r\n"
      "g = Spread(x, 3)\r\n"
      "x^2 = 2\r\n";
  const auto run = SolveText(folder_, "blocks.txt", model);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run["a"], 1);
  EXPECT_EQ(run["b"], -1);
  EXPECT_EQ(run["c"], 0);
  EXPECT_EQ(run["d"], 55) << "1 + 2 + ... + 10";
  EXPECT_EQ(run["l"], 3);
  EXPECT_EQ(run["h"], 7);
  EXPECT_EQ(run["e"], 7);
  EXPECT_EQ(run["f"], -1);
  // x = sqrt(2), g = 3 - sqrt(2), to the solver's stop criterion.
  EXPECT_TRUE(RelativelyNear(run["x"], 1.4142135623730950488L, 1e-7L));
  EXPECT_TRUE(RelativelyNear(run["g"], 1.5857864376269049512L, 1e-7L));
}

// A failure inside a routine is shown at the routine's statement, whether the
// equation that called it was solved alone or in a block.
TEST_F(RoutinesEndToEndTest, AFailureIsShownAtTheStatementOfTheRoutine) {
  const char* routine = "FUNCTION F(a)\r\n  b := a - 5\r\n  F := SQRT(b)\r\nEND\r\n";
  auto alone = SolveText(folder_, "alone.txt", std::string(routine) + "y = F(x)\r\nx = 1\r\n");
  EXPECT_EQ(alone.Status, 1);
  EXPECT_NE(alone.Err.find("Error 8:"), std::string::npos) << alone.Err;
  EXPECT_NE(alone.Err.find("Line 3:   F := SQRT(b)"), std::string::npos) << alone.Err;
  auto block = SolveText(folder_, "block.txt", std::string(routine) + "y = F(x)\r\nx + y = 3\r\n");
  EXPECT_EQ(block.Status, 1);
  EXPECT_NE(block.Err.find("Line 3:   F := SQRT(b)"), std::string::npos) << block.Err;
  auto unset = SolveText(folder_, "unset.txt", "FUNCTION G(a)\r\n  G := a + zz\r\nEND\r\ny = G(1)\r\n");
  EXPECT_NE(unset.Err.find("Error 37: "), std::string::npos) << unset.Err;
  EXPECT_NE(unset.Err.find("zz is not defined.\nLine 2:   G := a + zz"), std::string::npos) << unset.Err;
}

// A routine reads a $COMMON variable but cannot set it: the main program owns
// it. The assignment fails at its statement instead of being dropped.
TEST_F(RoutinesEndToEndTest, AnAssignmentToACommonVariableFailsAtItsStatement) {
  const char* model =
      "PROCEDURE P(a : b)\r\n"
      "  $COMMON k\r\n"
      "  k := k + a\r\n"
      "  b := k\r\n"
      "END\r\n"
      "k = 3\r\n"
      "CALL P(2 : y)\r\n";
  const auto run = SolveText(folder_, "common.txt", model);
  EXPECT_EQ(run.Status, 1) << run.Out;
  EXPECT_NE(run.Err.find("Error 153:"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("Line 3:   k := k + a"), std::string::npos) << run.Err;
  // Reading it stays allowed.
  const auto reads = SolveText(folder_, "reads.txt",
                               "FUNCTION F(a)\r\n  $COMMON k\r\n  F := k + a\r\nEND\r\nk = 3\r\ny = F(2)\r\n");
  ASSERT_EQ(reads.Status, 0) << reads.Err;
  EXPECT_EQ(reads["y"], 5);
}

// A property state given by name inside an IF condition is no comparison,
// however the blanks around it stand. The enthalpy of a gas grows with its
// temperature, so the answer does not depend on the unit settings.
TEST_F(RoutinesEndToEndTest, APropertyStateInAnIfConditionIsNoComparison) {
  const char* conditions[] = {
      "Enthalpy(Air, T=a) > Enthalpy(Air,T=b)",
      "Enthalpy(Air,  T = a) > Enthalpy(Air, t= b)",
      "(Enthalpy(Air, T =a) > Enthalpy(Air,T =b)) AND (a > 0)",
  };
  for (const char* condition : conditions) {
    const std::string model = std::string("FUNCTION Hotter(a, b)\r\n  IF ") + condition +
                              " THEN Hotter := 1 ELSE Hotter := 0\r\nEND\r\n"
                              "up = Hotter(500, 400)\r\ndown = Hotter(300, 400)\r\n";
    const auto run = SolveText(folder_, "hotter.txt", model);
    ASSERT_EQ(run.Status, 0) << condition << "\n" << run.Err;
    EXPECT_EQ(run["up"], 1) << condition;
    EXPECT_EQ(run["down"], 0) << condition;
  }
}

// A warning raised inside a routine reaches the Warnings list as Main's does,
// also when the solver went through iterates that it dropped and the routine
// was called again with the same arguments.
TEST_F(RoutinesEndToEndTest, WarningsOfRoutinesReachTheWarningsList) {
  const char* model =
      "FUNCTION f(x)\r\n"
      "  f := 2*x + 0*warning('in f: x is XXXF1', x)\r\n"
      "END\r\n"
      "FUNCTION g(x)\r\n"
      "  CALL WARNING('g: x is XXXF1', x)\r\n"
      "  g := x\r\n"
      "END\r\n"
      "FUNCTION outer(x)\r\n"
      "  outer := f(x) + 1\r\n"
      "END\r\n"
      "PROCEDURE p(x : z)\r\n"
      "  CALL WARNING('p: x is XXXF1', x)\r\n"
      "  z := x\r\n"
      "END\r\n"
      "FUNCTION hot(T)\r\n"
      "  hot := Enthalpy(Air, T=T)\r\n"
      "END\r\n"
      "y = 6 + 0*warning('main: XXXF1', 6)\r\n"
      "a = 3\r\n"
      "w = f(a)\r\n"
      "v = g(7)\r\n"
      "u = outer(5)\r\n"
      "CALL p(4 : q)\r\n"
      "q2 + 1 = r\r\n"
      "CALL p(2*r : q2)\r\n"
      "hh = hot(4000)\r\n";
  const auto run = SolveText(folder_, "warned.txt", model);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run["w"], 6);
  EXPECT_EQ(run["v"], 7);
  EXPECT_EQ(run["u"], 11);
  EXPECT_EQ(run["q"], 4);
  EXPECT_TRUE(RelativelyNear(run["r"], -1, 1e-9L));
  for (const char* line : {"main: 6.0\n", "in f: x is 3.0\n", "g: x is 7.0\n", "in f: x is 5.0\n",
                           "p: x is 4.0\n", "p: x is -2.0\n"})
    EXPECT_NE(run.Err.find(line), std::string::npos) << line << " in\n" << run.Err;
  // A correlation's range warning of a routine is kept alike.
  EXPECT_NE(run.Err.find("Air property correlations may not be accurate"), std::string::npos) << run.Err;
}

}  // namespace
}  // namespace ombrel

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

}  // namespace
}  // namespace ombrel

// A cycle on a numerically differentiated real fluid through the solve tool:
// the n-pentane organic Rankine cycle against
// tests/endtoend/reference/PentaneRankine.py, which writes the same equations
// out apart from the program with exact derivatives.
#include <gtest/gtest.h>

#include <string>

#include "SolveTool.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::RelativelyNear;
using testing::SolveText;
using testing::TempFolder;
using testing::TSolveRun;

// Joins the model's lines into one text, runs it through SolveText once, and compares the
// pressure, enthalpy differences, temperature and efficiency it returns with fixed reference
// values.
class NumericFluidCyclesTest : public testing::EngineTest {
 protected:
  TempFolder folder_;
};

TEST_F(NumericFluidCyclesTest, AnNPentaneOrganicRankineCycle) {
  const char* lines[] = {
      "$UNITSYSTEM SI MASS K KPA KJ",
      "T[1] = 310; P[2] = 2000; P[3] = P[2]; T[3] = 450; eta_p = 0.8; eta_t = 0.85",
      "P[1] = Pressure(n-pentane, T=T[1], x=0); P[4] = P[1]",
      "h[1] = Enthalpy(n-pentane, T=T[1], x=0); v[1] = Volume(n-pentane, T=T[1], x=0)",
      "h[2] = h[1] + v[1]*(P[2] - P[1])/eta_p",
      "h[3] = Enthalpy(n-pentane, T=T[3], P=P[3]); s[3] = Entropy(n-pentane, T=T[3], P=P[3])",
      "h_4s = Enthalpy(n-pentane, P=P[4], s=s[3])",
      "eta_t = (h[3] - h[4])/(h[3] - h_4s)",
      "T[4] = Temperature(n-pentane, P=P[4], h=h[4])",
      "eta = ((h[3] - h[4]) - (h[2] - h[1]))/(h[3] - h[2])"};
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r\n";
  const TSolveRun run = SolveText(folder_, "orc.txt", text);
  EXPECT_EQ(run.Status, 0) << run.Err;
  // A warning leaves the status at 0 but is written to Err, so the empty text also rules out
  // warnings.
  EXPECT_EQ(run.Err, "");
  EXPECT_TRUE(RelativelyNear(run["P[1]"], 104.7243334L, 1e-4L));
  // Enthalpies are compared as differences because their zero point is a matter of convention; a
  // shift common to both states cancels.
  EXPECT_TRUE(RelativelyNear(run["h[2]"] - run["h[1]"], 29.6252132L - 25.69398119L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["h[3]"] - run["h[1]"], 614.0453017L - 25.69398119L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["h[3]"] - run["h_4s"], 614.0453017L - 492.2126459L, 1e-4L));
  EXPECT_TRUE(RelativelyNear(run["T[4]"], 377.3279822L, 1e-4L));
  // Turbine work 0.85*121.8327 = 103.5578 less pump work 3.9312 gives 99.6265; divided by the heat
  // added, 614.0453 - 29.6252 = 584.4201, that is 0.17047.
  EXPECT_TRUE(RelativelyNear(run["eta"], 0.1704707408L, 1e-4L));
}

}  // namespace
}  // namespace ombrel

// Models built from Modules, Subprograms and DUPLICATE loops, solved through
// the solve tool. The expected values were worked apart in double precision
// from the closed forms named at each model.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SolveTool.h"

namespace ombrel {
namespace {

using testing::RelativelyNear;
using testing::SolveText;
using testing::TempFolder;

class ModulesEndToEndTest : public testing::EngineTest {
 protected:
  TempFolder folder_;
};

// A hot stream through three counterflow exchangers, each a CALL of one
// Module, and then a pipe of 50 segments that loses heat to the surroundings.
// Exchangers: effectiveness e = (1 - exp(-N(1-Cr))) / (1 - Cr exp(-N(1-Cr))),
// N = UA/Cmin, Q = e Cmin (Th_in - Tc_in). Pipe: each segment gives
// C (T[i-1] - T[i]) = hA (T[i] - Tamb), so T[50] = Tamb + (T[0] - Tamb) (C / (C + hA))^50.
TEST_F(ModulesEndToEndTest, AnExchangerTrainAndADuplicatedPipeSolveToTheClosedForms) {
  const char* model =
      "MODULE HX(Th_in, Tc_in, Ch, Cc, UA : Th_out, Tc_out)\r\n"
      "  Cmin = MIN(Ch, Cc); Cmax = MAX(Ch, Cc)\r\n"
      "  Cr = Cmin / Cmax; NTU = UA / Cmin\r\n"
      "  eps * (1 - Cr * EXP(-NTU * (1 - Cr))) = 1 - EXP(-NTU * (1 - Cr))\r\n"
      "  Q = eps * Cmin * (Th_in - Tc_in)\r\n"
      "  Q = Ch * (Th_in - Th_out)\r\n"
      "  Q = Cc * (Tc_out - Tc_in)\r\n"
      "END\r\n"
      "CALL HX(400, 300, 2000, 1500, 1000 : T1, Tc1)\r\n"
      "CALL HX(T1, 290, 2000, 1500, 1200 : T2, Tc2)\r\n"
      "CALL HX(T2, 280, 2000, 1500, 1500 : T3, Tc3)\r\n"
      "T[0] = T3\r\n"
      "C = 2000; hA = 20; Tamb = 290\r\n"
      "DUPLICATE i=1,50\r\n"
      "  C * (T[i-1] - T[i]) = hA * (T[i] - Tamb)\r\n"
      "END\r\n";
  const auto run = SolveText(folder_, "train.txt", model);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["T1"], 368.467131987005L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["Tc1"], 342.043824017327L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["T2"], 340.827010329712L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["Tc2"], 326.853495543058L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["T3"], 316.563534638908L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["Tc3"], 312.351300921072L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["T[50]"], 306.151660381426L, 1e-9L));
}

// x + y = 10 with y^3 + y = x solved by the Subprogram: one Newton block of
// the main program whose residual solves the Subprogram at each evaluation.
// y is the root of y^3 + 2y - 10 = 0 (bisection).
TEST_F(ModulesEndToEndTest, ASubprogramCalledFromInsideANewtonBlock) {
  const char* model =
      "SUBPROGRAM S(x : y)\r\n"
      "  y^3 + y = x\r\n"
      "END\r\n"
      "CALL S(x : y)\r\n"
      "x + y = 10\r\n";
  const auto run = SolveText(folder_, "newton.txt", model);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["y"], 1.84741903783273L, 1e-7L));
  EXPECT_TRUE(RelativelyNear(run["x"], 8.15258096216727L, 1e-7L));
}

// y^2 + y + 10 = 0 has no real root: the Subprogram fails inside the main
// program's Newton block, whose restarts call it again, and the failure is
// shown in the Subprogram.
TEST_F(ModulesEndToEndTest, ASubprogramThatFailsInsideANewtonBlockIsReportedInItself) {
  const char* model =
      "SUBPROGRAM S(x : y)\r\n"
      "  y^2 = x\r\n"
      "END\r\n"
      "CALL S(x : y)\r\n"
      "x + y = -10\r\n";
  const auto run = SolveText(folder_, "fails.txt", model);
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find(" in S"), std::string::npos) << run.Err;
}

// A Module that integrates is solved at run time: its integral is numbered in
// the Module at its END. The integral of a t from 0 to 2 is 2a.
TEST_F(ModulesEndToEndTest, AModuleWithAnIntegralIsSolvedApart) {
  const char* model =
      "MODULE G(a : F)\r\n"
      "  F = Integral(a * t, t, 0, 2)\r\n"
      "END\r\n"
      "CALL G(3 : F3)\r\n";
  const auto run = SolveText(folder_, "integral.txt", model);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["F3"], 6.0L, 1e-9L));
}

// Each copy of a Module's property call gets its own substance object: the
// two calls give what the same call written in the main program gives.
TEST_F(ModulesEndToEndTest, ACopiedPropertyCallAnswersAsTheCallItself) {
  const char* model =
      "MODULE P(T : h)\r\n"
      "  h = Enthalpy(Air, T=T)\r\n"
      "END\r\n"
      "CALL P(300 : h1)\r\n"
      "CALL P(400 : h2)\r\n"
      "h3 = Enthalpy(Air, T=300)\r\n"
      "h4 = Enthalpy(Air, T=400)\r\n";
  const auto run = SolveText(folder_, "property.txt", model);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["h1"], run["h3"], 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["h2"], run["h4"], 1e-9L));
  EXPECT_GT(run["h2"] - run["h1"], 100.0L);
}

// A Module may be called from anywhere in the text: a CALL above the block
// is expanded in place as one below it is, so the copies are solved with the
// main program (an output may be given and an input found).
TEST_F(ModulesEndToEndTest, AModuleCalledAboveItsBlockIsExpandedAsBelowIt) {
  const char* triple = "MODULE M(a : b)\r\n  b = 3*a + 1\r\nEND\r\n";
  struct Case {
    const char* name;
    std::string model;
    std::vector<std::pair<const char*, long double>> values;
  };
  const Case cases[] = {
      {"above and below", std::string("CALL M(2 : y1)\r\n") + triple + "CALL M(y1 : y2)\r\n", {{"y1", 7}, {"y2", 22}}},
      {"the output given", std::string("CALL M(x : 10)\r\n") + triple, {{"x", 3}}},
      {"in a DUPLICATE", std::string("DUPLICATE i=1,2\r\n  CALL M(i : y[i])\r\nEND\r\n") + triple,
       {{"y[1]", 4}, {"y[2]", 7}}},
      {"a header without colon", "CALL N(3, z)\r\nMODULE N(a, b)\r\n  b = a^2\r\nEND\r\n", {{"z", 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = SolveText(folder_, "above.txt", c.model);
    ASSERT_EQ(run.Status, 0) << run.Err;
    for (const auto& [name, value] : c.values) EXPECT_TRUE(RelativelyNear(run[name], value, 1e-12L)) << name;
  }
}

}  // namespace
}  // namespace ombrel

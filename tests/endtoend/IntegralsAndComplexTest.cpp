// Integrals stepped by the solver and models in complex-number mode, on the
// road of the Solve command. Expected values are closed forms and hand
// calculations.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SolveTool.h"
#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

using testing::RelativelyNear;
using testing::SolveText;
using testing::TempFolder;

class IntegralsAndComplexTest : public testing::EngineTest {
 protected:
  // Solves `text` in this process, so that the Integral table can be read.
  void SolveHere(const std::string& text) {
    ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
    started_ = true;
    BatchMode = true;
    MemoryEditor().SetText(text);
    CompileEquations(false, true);
    ASSERT_EQ(ErrorNumber, 0);
    ASSERT_TRUE(SolutionValid);
  }
  void TearDown() override {
    if (started_) StopEngine();
    testing::EngineTest::TearDown();
  }
  // The Integral table's rows, column by column.
  static void ExpectRows(const std::vector<std::vector<double>>& rows) {
    TTableWindow* table = TableWindow(tkIntegral);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(main()->IntegrationVars[1].RowCounter, static_cast<int32_t>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const TColumnRec& column = *table->Columns()[c];
        EXPECT_NEAR(static_cast<double>(column.Cell(static_cast<int32_t>(r + 1))), rows[r][c], 1e-12)
            << "row " << r + 1 << " column " << column.Header;
      }
    }
  }
  static TProgramUnitRec* main() { return MainProgramUnit(); }

  TempFolder folder_;
  bool started_ = false;
};

TEST_F(IntegralsAndComplexTest, AGivenStepEndsExactlyAtTheUpperLimit) {
  const auto run = SolveText(folder_, "steps.txt", "y = Integral(1, t, 0, 1, 0.3)\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["y"], 1, 1e-15L));
  EXPECT_EQ(run["t"], 1);
}

TEST_F(IntegralsAndComplexTest, TwoIntegralsOfOneVariableBothAccumulate) {
  // The second term controls the step; 2 t integrates exactly by the trapezoid rule.
  const auto run = SolveText(folder_, "two.txt", "y1 = Integral(2*t, t, 0, 1)\r\ny2 = Integral(3, t, 0, 1)\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["y1"], 1, 1e-12L));
  EXPECT_TRUE(RelativelyNear(run["y2"], 3, 1e-12L));
}

TEST_F(IntegralsAndComplexTest, NoIntegralInAFunction) {
  const auto run = SolveText(folder_, "function.txt",
                             "FUNCTION F(x)\r\n  F := Integral(x, t, 0, 1)\r\nEND\r\ny = F(2)\r\n");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("Error 255: An Integral can not be used within a Function or Procedure."), std::string::npos)
      << run.Err;
}

TEST_F(IntegralsAndComplexTest, TheIntegralTableAtEveryStepAndAtOutputPoints) {
  // z = t^2 is linear between the steps in the table: rows that lie on the
  // steps show t^2 itself, so the steps were 0, 0.3, 0.6, 0.9 and 1.0.
  SolveHere("$INTEGRALTABLE t:0.3, y, z\r\ny = Integral(1, t, 0, 1, 0.3)\r\nz = t^2\r\n");
  ExpectRows({{0, 0, 0}, {0.3, 0.3, 0.09}, {0.6, 0.6, 0.36}, {0.9, 0.9, 0.81}, {1, 1, 1}});
  StopEngine();
  started_ = false;

  // Rows every 0.25 from steps of 0.3 lie on the lines between the steps:
  // z at 0.25 is 0.09 x 0.25 / 0.3, at 0.5 0.09 + 0.27 x 0.2 / 0.3, at 0.75
  // 0.36 + 0.45 x 0.15 / 0.3.
  SolveHere("$INTEGRALTABLE t:0.25, y, z\r\ny = Integral(1, t, 0, 1, 0.3)\r\nz = t^2\r\n");
  ExpectRows({{0, 0, 0}, {0.25, 0.25, 0.075}, {0.5, 0.5, 0.27}, {0.75, 0.75, 0.585}, {1, 1, 1}});
}

TEST_F(IntegralsAndComplexTest, IntegralValueReadsBackTheTable) {
  // x = t^2 / 2 written every 0.1; at the end t = 1 the value at t / 2 = 0.5
  // is the row at 0.5: 0.125.
  SolveHere("$INTEGRALTABLE t:0.1, x\r\nx = Integral(t, t, 0, 1, 0.1)\r\nxhalf = IntegralValue(t/2, x)\r\n");
  const TProgramUnitRec& unit = *main();
  double xhalf = 0;
  for (int32_t v = 1; v <= unit.VariableCount(); ++v) {
    if (unit.Var(v).Name == "xhalf") xhalf = static_cast<double>(unit.Var(v).Value);
  }
  EXPECT_NEAR(xhalf, 0.125, 1e-12);
}

TEST_F(IntegralsAndComplexTest, FirstOrderDecayMatchesTheExponential) {
  // dT/dt = -k (T - Ta): T = Ta + (T0 - Ta) exp(-k t). The step control keeps
  // the error of a step below 1e-3 of its increment, so the whole change of
  // T is met to that fraction.
  const auto run = SolveText(folder_, "decay.txt",
                             "k = 0.5\r\nTa = 20\r\nT0 = 100\r\ndTdt = -k*(T - Ta)\r\n"
                             "T = T0 + Integral(dTdt, time, 0, 3)\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const long double exact = 20 + 80 * std::exp(-1.5L);
  EXPECT_EQ(run["time"], 3);
  EXPECT_LT(std::fabs(run["T"] - exact), 1e-3L * (100 - exact));
}

TEST_F(IntegralsAndComplexTest, TheStepControlVariesTheStep) {
  // Without a written step the integration starts with 250 steps; the step
  // check lengthens them where the error allows, so fewer steps are taken.
  SolveHere("k = 0.5\r\nTa = 20\r\nT0 = 100\r\ndTdt = -k*(T - Ta)\r\nT = T0 + Integral(dTdt, time, 0, 3)\r\n");
  const TIntegralTerm* term = nullptr;
  for (const TEquationRec* eq = main()->FirstEquation; eq && !term; eq = eq->Next)
    term = eq->Side().IntegralTerms.get();
  ASSERT_NE(term, nullptr);
  EXPECT_EQ(main()->IntegrationVars[1].AutomaticStep, 1);
  EXPECT_NE(main()->IntegrationVars[1].StepFraction, 0.004L);
  EXPECT_LT(term->StepsTaken, 250);
  EXPECT_GT(term->StepsTaken, 10);
}

TEST_F(IntegralsAndComplexTest, MassSpringDamperMatchesItsClosedForm) {
  // m a = -c v - k x with x(0) = 0.1, v(0) = 0: omega0 = 5, zeta = 0.04,
  // x = e^(-s t) (x0 cos(wd t) + s x0 / wd sin(wd t)), s = zeta omega0 = 0.2,
  // wd = omega0 sqrt(1 - zeta^2), v = -e^(-s t) x0 (s^2 / wd + wd) sin(wd t).
  const auto run = SolveText(folder_, "spring.txt",
                             "m = 2\r\nc = 0.8\r\nkk = 50\r\n"
                             "v = 0 + Integral(a, t, 0, 2)\r\nx = 0.1 + Integral(v, t, 0, 2)\r\nm*a = -c*v - kk*x\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  const long double s = 0.2L, wd = 5 * std::sqrt(1 - 0.04L * 0.04L), t = 2, x0 = 0.1L;
  const long double x = std::exp(-s * t) * (x0 * std::cos(wd * t) + s * x0 / wd * std::sin(wd * t));
  const long double v = -std::exp(-s * t) * x0 * (s * s / wd + wd) * std::sin(wd * t);
  // To the step control's 1e-3 of the amplitudes x0 and x0 omega0.
  EXPECT_LT(std::fabs(run["x"] - x), 1e-3L * x0);
  EXPECT_LT(std::fabs(run["v"] - v), 1e-3L * x0 * 5);
}

TEST_F(IntegralsAndComplexTest, AnRlcCircuitInComplexMode) {
  // Z = R + j w L + 1 / (j w C) at 50 Hz: w L = 31.4159265, 1 / (w C) =
  // 31.8309886, Z = 10 - 0.4150621 j; I = 10 / Z = (100 + 4.150621 j) / 100.172277.
  const auto run = SolveText(folder_, "rlc.txt",
                             "$COMPLEX ON\r\nV = 10\r\nR = 10\r\nL = 0.1\r\nC = 100E-6\r\nw = 2*PI*50\r\n"
                             "Z = R + i*w*L + 1/(i*w*C)\r\nIc = V/Z\r\nm = MAGNITUDE(Ic)\r\nphi = ANGLEDEG(Ic)\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["Z_r"], 10, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["Z_i"], -0.41506208248L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["Ic_r"], 0.99828019749302L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["Ic_i"], 0.04143482576670L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["m_r"], 0.99913972871317L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["phi_r"], 2.3767663124512L, 1e-9L));
  EXPECT_NEAR(static_cast<double>(run["m_i"]), 0, 1e-12);
}

TEST_F(IntegralsAndComplexTest, ATwoLoopNetworkInComplexMode) {
  // Mesh currents: (Z1 + Z2) I1 - Z2 I2 = V1 and -Z2 I1 + (Z2 + Z3) I2 = -V2,
  // solved by Cramer's rule with det = (8 - 2j)(7 + 2j) - (3 - 4j)^2 = 67 + 26j.
  const auto run = SolveText(folder_, "mesh.txt",
                             "$COMPLEX ON\r\nV1 = 10\r\nV2 = 5*i\r\nZ1 = 5 + 2*i\r\nZ2 = 3 - 4*i\r\nZ3 = 4 + 6*i\r\n"
                             "(Z1 + Z2)*I1 - Z2*I2 = V1\r\n-Z2*I1 + (Z2 + Z3)*I2 = -V2\r\n");
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(RelativelyNear(run["I1_r"], 0.67376573088093L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["I1_i"], -0.18683446272991L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["I2_r"], -0.14327202323330L, 1e-9L));
  EXPECT_TRUE(RelativelyNear(run["I2_i"], -1.13843175217812L, 1e-9L));
}

TEST_F(IntegralsAndComplexTest, EachComplexEquationIsAPair) {
  SolveHere("$COMPLEX ON\r\nZ = 1\r\n");
  const TEquationRec* first = main()->FirstEquation;
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->Next, nullptr);
  EXPECT_EQ(first->ComplexHalf, 0);
  EXPECT_EQ(first->Next->ComplexHalf, 1);
  // Z_r by tag -2 and Z_i by tag -12, in both equations.
  for (const TEquationRec* eq : {first, static_cast<const TEquationRec*>(first->Next)}) {
    ASSERT_GE(eq->Code.size(), 4u);
    EXPECT_EQ(eq->Code[0], -2);
    EXPECT_EQ(eq->Code[2], -12);
  }
}

}  // namespace
}  // namespace ombrel

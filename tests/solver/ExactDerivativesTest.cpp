// The exact derivatives of a row, on postfix code written out by hand; the
// expected values are the derivatives worked by hand at the given point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SolverTestSupport.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "solver/ExactDerivatives.h"

namespace ombrel {
namespace {

class ExactDerivativesTest : public testing::SolverTest {
 protected:
  void SetUp() override {
    SolverTest::SetUp();
    for (const char* name : {"A", "B", "C"}) FindOrAddVariable(name, 0, 0);
  }
  void TearDown() override {
    UnitSettings.AngleFactor = savedAngle_;
    SolverTest::TearDown();
  }
  static int32_t Var(const char* name) { return Number(name); }
  // The gradient of the code at a = x, b = y, c = z, by variable name.
  bool Gradient(const std::vector<int32_t>& code, const std::vector<Extended>& constants, Extended x, Extended y,
                Extended z, std::vector<Extended>& out) {
    V("A").Value = x;
    V("B").Value = y;
    V("C").Value = z;
    TEquationRec eq;
    eq.Code = code;
    eq.Constants = constants;
    if (!HasDifferentiableCode(*CurrentProgramUnit, eq)) return false;
    std::vector<Extended> gradient(static_cast<size_t>(CurrentProgramUnit->VariableCount()) + 1, 0);
    std::vector<int32_t> variables;
    if (!ResidualGradient(*CurrentProgramUnit, eq, gradient, variables)) return false;
    out = {gradient[Var("A")], gradient[Var("B")], gradient[Var("C")]};
    // Each variable met is listed once.
    for (size_t i = 0; i < variables.size(); ++i)
      for (size_t j = i + 1; j < variables.size(); ++j) EXPECT_NE(variables[i], variables[j]);
    return true;
  }
  Extended savedAngle_ = UnitSettings.AngleFactor;
};

TEST_F(ExactDerivativesTest, DerivativesOfEachOperationAtAPoint) {
  const int32_t a = 1, b = 2, c = 3;  // the variables' numbers, as SetUp made them
  ASSERT_EQ(Var("A"), a);
  ASSERT_EQ(Var("C"), c);
  UnitSettings.AngleFactor = 1;  // radians
  struct Case {
    const char* equation;
    std::vector<int32_t> code;
    std::vector<Extended> constants;
    Extended x, y, z;
    std::vector<Extended> expected;
  };
  const Case cases[] = {
      // residual a b - c^2 - 5: (b, a, -2 c)
      {"a*b - c^2 = 5",
       {tgVariable, a, tgVariable, b, owMultiply, tgVariable, c, tgConstant, owPower, owSubtract, tgConstant, owEquals},
       {2, 5}, 2, 3, 4, {3, 2, -8}},
      // a right side ending in a division is taken times the divisor:
      // (a - b/c) c = a c - b: (c, -1, a)
      {"a = b/c", {tgVariable, a, tgVariable, b, tgVariable, c, owDivide, owEquals}, {}, 3, 4, 2, {2, -1, 3}},
      // not at the end: a/c - b, (1/c, -1, -a/c^2)
      {"a/c - b = 0",
       {tgVariable, a, tgVariable, c, owDivide, tgVariable, b, owSubtract, tgConstant, owEquals}, {0}, 3, 4, 2,
       {0.5L, -1, -0.75L}},
      // the list PRODUCT: (b c, a c, a b)
      {"PRODUCT(a, b, c) = 24",
       {tgConstant, tgVariable, a, tgVariable, b, owArgSeparator, tgVariable, c, owArgSeparator, tgConstant,
        opListFunction, tgConstant, owEquals},
       {lcProduct, 3, 24}, 2, 3, 4, {12, 8, 6}},
      // the list SUM of a, a and -b: (2, -1, 0)
      {"SUM(a, a, -b) = 1",
       {tgConstant, tgVariable, a, tgVariable, a, owArgSeparator, tgVariable, b, owNegate, owArgSeparator,
        tgConstant, opListFunction, tgConstant, owEquals},
       {lcSum, 3, 1}, 2, 3, 4, {2, -1, 0}},
      // a list's value taken further: SUM(a, b) c, (c, c, a + b)
      {"SUM(a, b)*c = 1",
       {tgConstant, tgVariable, a, tgVariable, b, owArgSeparator, tgConstant, opListFunction, tgVariable, c,
        owMultiply, tgConstant, owEquals},
       {lcSum, 2, 1}, 2, 3, 4, {4, 4, 5}},
      // PRODUCT(a, b)/c, (b/c, a/c, -a b/c^2)
      {"PRODUCT(a, b)/c - 1 = 0",
       {tgConstant, tgVariable, a, tgVariable, b, owArgSeparator, tgConstant, opListFunction, tgVariable, c,
        owDivide, tgConstant, owSubtract, tgConstant, owEquals},
       {lcProduct, 2, 1, 0}, 2, 3, 4, {0.75L, 0.5L, -0.375L}},
      // a negative base to an integral power: 3 a^2 = 12; b^a by a: b^a ln b
      {"a^3 + b^a = 1",
       {tgVariable, a, tgConstant, owPower, tgVariable, b, tgVariable, a, owPower, owAdd, tgConstant, owEquals},
       {3, 1}, -2, 3, 0, {12 + std::pow(3.0L, -2.0L) * std::log(3.0L), -2 * std::pow(3.0L, -3.0L), 0}},
      // exp(a) + ln(b) + sqrt(c): (e^a, 1/b, 1/(2 sqrt c))
      {"exp(a) + ln(b) + sqrt(c) = 0",
       {tgVariable, a, opExp, tgVariable, b, opLn, owAdd, tgVariable, c, opSqrt, owAdd, tgConstant, owEquals},
       {0}, 1, 4, 9, {std::exp(1.0L), 0.25L, 1.0L / 6}},
      // sin(a) cos(b) - tan(c) in radians
      {"sin(a)*cos(b) = tan(c)",
       {tgVariable, a, opSin, tgVariable, b, opCos, owMultiply, tgVariable, c, opTan, owEquals}, {}, 0.5L, 0.25L,
       0.125L,
       {std::cos(0.5L) * std::cos(0.25L), -std::sin(0.5L) * std::sin(0.25L),
        -1 / (std::cos(0.125L) * std::cos(0.125L))}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.equation);
    std::vector<Extended> got;
    ASSERT_TRUE(Gradient(t.code, t.constants, t.x, t.y, t.z, got));
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(static_cast<double>(got[k]), static_cast<double>(t.expected[k]), 1e-15) << k;
  }
  // Degrees: sin(k x) with k the angle factor pi/180, whose derivative is
  // k cos(k x) (k x = pi/6, whose cosine is sqrt(3)/2).
  UnitSettings.AngleFactor = kDegreesAngleFactor;
  std::vector<Extended> got;
  ASSERT_TRUE(Gradient({tgVariable, a, opSin, tgConstant, owEquals}, {0}, 30, 0, 0, got));
  EXPECT_NEAR(static_cast<double>(got[0]), M_PI / 180 * std::sqrt(3.0) / 2, 1e-15);
}

TEST_F(ExactDerivativesTest, CodeOutsideTheDifferentiableSetIsLeftToDifferences) {
  const int32_t a = Var("A");
  struct Case {
    const char* equation;
    std::vector<int32_t> code;
    std::vector<Extended> constants;
    Extended x;
  };
  const Case cases[] = {
      {"ln(a) = 0 at a = -1", {tgVariable, a, opLn, tgConstant, owEquals}, {0}, -1},
      {"sqrt(a) = 0 at a = 0", {tgVariable, a, opSqrt, tgConstant, owEquals}, {0}, 0},
      {"abs(a) = 0 at a = 0", {tgVariable, a, opAbs, tgConstant, owEquals}, {0}, 0},
      {"a^0.5 at a = -4", {tgVariable, a, tgConstant, owPower, tgConstant, owEquals}, {0.5L, 0}, -4},
      {"1/a at a = 0", {tgConstant, tgVariable, a, owDivide, tgConstant, owEquals}, {1, 0}, 0},
      {"MAX(a, 1) = 2",
       {tgConstant, tgVariable, a, tgConstant, owArgSeparator, tgConstant, opListFunction, tgConstant, owEquals},
       {lcMax, 1, 2, 2}, 3},
      {"an interpolation", {tgVariable, a, opInterpolate, tgConstant, owEquals}, {0}, 1},
      {"a string", {tgStringConstant, tgVariable, a, owEquals}, {}, 1},
      {"two equal signs", {tgVariable, a, tgConstant, owEquals, tgConstant, owEquals}, {1, 2}, 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.equation);
    std::vector<Extended> got;
    EXPECT_FALSE(Gradient(t.code, t.constants, t.x, 1, 1, got));
  }
  // Complex mode evaluates two stacks: left to the differences.
  CurrentProgramUnit->ComplexMode = 1;
  std::vector<Extended> got;
  EXPECT_FALSE(Gradient({tgVariable, a, tgConstant, owEquals}, {1}, 1, 1, 1, got));
  CurrentProgramUnit->ComplexMode = 0;
}

TEST_F(ExactDerivativesTest, RowsLaidDownOnceTakeTheValuesOfEachRun) {
  const int32_t a = Var("A"), b = Var("B"), c = Var("C");
  UnitSettings.AngleFactor = 1;
  TGradientTape tape;
  // ln(a) b = 0, laid down where a has no logarithm: (b/a, ln a, 0).
  TEquationRec logRow;
  logRow.Code = {tgVariable, a, opLn, tgVariable, b, owMultiply, tgConstant, owEquals};
  logRow.Constants = {0};
  // 2*3 - a c = sin(0): its constants worked out once, (-c, 0, -a).
  TEquationRec productRow;
  productRow.Code = {tgConstant, tgConstant, owMultiply, tgVariable, a, tgVariable, c, owMultiply, owSubtract,
                     tgConstant, opSin, owEquals};
  productRow.Constants = {2, 3, 0};
  V("A").Value = -1;
  const int32_t logged = tape.Record(*CurrentProgramUnit, logRow);
  const int32_t multiplied = tape.Record(*CurrentProgramUnit, productRow);
  ASSERT_GE(logged, 0);
  ASSERT_GE(multiplied, 0);
  std::vector<Extended> gradient(static_cast<size_t>(CurrentProgramUnit->VariableCount()) + 1, 0);
  std::vector<int32_t> variables;
  EXPECT_FALSE(tape.Gradient(logged, *CurrentProgramUnit, gradient, variables));
  V("A").Value = 2;
  V("B").Value = 3;
  V("C").Value = 4;
  struct Case {
    int32_t row;
    std::vector<Extended> expected;
  };
  for (const Case& t : {Case{logged, {1.5L, std::log(2.0L), 0}}, Case{multiplied, {-4, 0, -2}}}) {
    SCOPED_TRACE(t.row);
    std::fill(gradient.begin(), gradient.end(), 0);
    variables.clear();
    ASSERT_TRUE(tape.Gradient(t.row, *CurrentProgramUnit, gradient, variables));
    EXPECT_EQ(gradient[a], t.expected[0]);
    EXPECT_EQ(gradient[b], t.expected[1]);
    EXPECT_EQ(gradient[c], t.expected[2]);
  }
  // Two equal signs are no row.
  TEquationRec twoEquals;
  twoEquals.Code = {tgVariable, a, tgConstant, owEquals, tgConstant, owEquals};
  twoEquals.Constants = {1, 2};
  EXPECT_EQ(tape.Record(*CurrentProgramUnit, twoEquals), -1);
}

}  // namespace
}  // namespace ombrel

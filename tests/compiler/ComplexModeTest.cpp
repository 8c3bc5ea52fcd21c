// Complex-number mode from the compiled statement to the two residuals: each
// statement is compiled twice, as the reader does, once for the real parts
// and once for the imaginary parts. Expected values are hand calculations
// (checked with mpmath where they are not exact).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CompilerFixture.h"
#include "core/Preferences.h"
#include "evaluator/Evaluator.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

struct TPair {
  long double re, im;
};

class ComplexModeTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    main_->ComplexMode = 1;
    Preferences.ComplexMode = 1;
    SetAngleUnit(UnitSettings, 1);
    EvaluatorLinks = {};
  }
  void TearDown() override {
    Preferences.ComplexMode = 0;
    SetAngleUnit(UnitSettings, 0);
    FailedEquation = nullptr;
    CompilerTest::TearDown();
  }

  // Compiles `statement` as the equations of its real and of its imaginary parts.
  bool CompilePair(const std::string& statement) {
    ForgetModel();
    if (Compile(statement) != 0) return false;
    real_ = CurrentEquation;
    if (Compile(statement) != 0) return false;
    imaginary_ = CurrentEquation;
    imaginary_->ComplexHalf = 1;
    return real_ != imaginary_;
  }

  // The value of the right side of "Y = ...": both residuals with Y at 0, negated.
  TPair Value(const std::string& expression) {
    if (!CompilePair("Y = " + expression)) return {-12345, -12345};
    Variable("Y_r").Value = 0;
    Variable("Y_i").Value = 0;
    const long double re = -EvaluateCode(real_, 0);
    if (ErrorNumber > 0) return {-12345, -12345};
    const long double im = -EvaluateCode(imaginary_, 0);
    return {re, im};
  }

  TEquationRec* real_ = nullptr;
  TEquationRec* imaginary_ = nullptr;
};

TEST_F(ComplexModeTest, ArithmeticAndFunctions) {
  const long double pi = 3.14159265358979323846L;
  struct Case {
    const char* expression;
    long double re, im;
    long double tolerance;
  } cases[] = {
      {"(1+2*i)*(3-i)", 5, 5, 1e-18L},
      {"(1+2*i)/(3-i)", 0.1L, 0.7L, 1e-18L},
      {"-(2-3*i) + 1", -1, 3, 0},
      {"i^i", 0.20787957635076190855L, 0, 1e-18L},           // exp(-pi/2)
      {"(-8)^(1/3)", 1, 1.7320508075688772935L, 1e-17L},     // the principal root 2 exp(i pi/3)
      {"SQRT(-4)", 0, 2, 1e-18L},
      {"LN(-1)", 0, pi, 1e-17L},
      {"LOG10(-10)", 1, 1.3643763538418413475L, 1e-17L},     // pi / ln 10
      {"EXP(i*PI)", -1, 0, 1e-11L},                           // PI is the 12-digit constant
      {"ABS(3-4*i)", 5, 0, 0},
      {"SIN(i)", 0, 1.1752011936438014569L, 1e-17L},          // i sinh 1
      {"COS(i)", 1.5430806348152437785L, 0, 1e-17L},          // cosh 1
      {"TAN(i)", 0, 0.76159415595576488812L, 1e-17L},         // i tanh 1
      {"SINH(1+i)", 0.63496391478473610826L, 1.2984575814159772948L, 1e-17L},
      {"TANH(i)", 0, 1.5574077246549022305L, 1e-17L},         // i tan 1
      {"IMAG(3+4*i)", 0, 4, 0},
      {"REAL(3+4*i) + IMAG(3+4*i)", 3, 4, 0},
      {"MAGNITUDE(3+4*i)", 5, 0, 0},
      {"CONJ(3+4*i)", 3, -4, 0},
      {"ANGLERAD(i)", pi / 2, 0, 1e-18L},
      {"POLARTORECT(2, PI/2)", 0, 2, 1e-11L},
  };
  for (const Case& c : cases) {
    ClearError();
    const TPair z = Value(c.expression);
    EXPECT_EQ(ErrorNumber, 0) << c.expression;
    EXPECT_NEAR(static_cast<double>(z.re), static_cast<double>(c.re), static_cast<double>(c.tolerance)) << c.expression;
    EXPECT_NEAR(static_cast<double>(z.im), static_cast<double>(c.im), static_cast<double>(c.tolerance)) << c.expression;
  }
}

TEST_F(ComplexModeTest, AnglesInDegreeMode) {
  SetAngleUnit(UnitSettings, 0);
  // The degree factor is held to 8 digits, so an angle of 180 comes back 5e-6 short.
  const TPair angle = Value("ANGLE(-1+0*i)");
  EXPECT_NEAR(static_cast<double>(angle.re), 180, 1e-5);
  // The negative zero of the conjugate's imaginary part still gives +180, not -180.
  EXPECT_NEAR(static_cast<double>(Value("ANGLE(CONJ(-1+0*i))").re), 180, 1e-5);
  EXPECT_NEAR(static_cast<double>(Value("ANGLEDEG(i)").re), 90, 1e-9);
  // The sine takes degrees; the arcsine's radians are not converted back.
  const TPair sine = Value("SIN(30)");
  EXPECT_NEAR(static_cast<double>(sine.re), 0.5, 1e-11);
  EXPECT_NEAR(static_cast<double>(Value("ARCSIN(0.5)").re), 0.52359877559829887308, 1e-17);
  const TPair cis = Value("CIS(90)");
  EXPECT_NEAR(static_cast<double>(cis.re), 0, 1e-11);
  EXPECT_NEAR(static_cast<double>(cis.im), 1, 1e-11);
}

TEST_F(ComplexModeTest, TheNotationsOfComplexMode) {
  // m<a is m (cos a + i sin a); with Z = 3 + 4i, Z_r is REAL(Z) and Z_i IMAG(Z),
  // which stays imaginary: 3 + 2 x 4i.
  SetAngleUnit(UnitSettings, 0);
  const TPair polar = Value("5<30");
  EXPECT_NEAR(static_cast<double>(polar.re), 4.3301270189221932, 1e-6);
  EXPECT_NEAR(static_cast<double>(polar.im), 2.5, 1e-6);
  ASSERT_TRUE(CompilePair("Y = Z_r + 2*Z_i"));
  Variable("Z_r").Value = 3;
  Variable("Z_i").Value = 4;
  Variable("Y_r").Value = 0;
  Variable("Y_i").Value = 0;
  EXPECT_EQ(-EvaluateCode(real_, 0), 3);
  EXPECT_EQ(-EvaluateCode(imaginary_, 0), 8);
  // A value marked DEG in radian mode.
  SetAngleUnit(UnitSettings, 1);
  EXPECT_NEAR(static_cast<double>(Value("2*(30DEG)").re), 2 * 30 * M_PI / 180, 1e-15);
}

TEST_F(ComplexModeTest, PowersOfZeroAsInRealMode) {
  struct Case {
    const char* expression;
    int32_t error;
    long double re;
  } cases[] = {
      {"0^0", 0, 1},
      {"0^2", 0, 0},
      {"0^(2+i)", 0, 0},
      {"0^(-1)", 4, 0},
      {"0^i", 4, 0},
  };
  for (const Case& c : cases) {
    ClearError();
    ASSERT_TRUE(CompilePair(std::string("Y = ") + c.expression)) << c.expression;
    Variable("Y_r").Value = 0;
    Variable("Y_i").Value = 0;
    const long double residual = EvaluateCode(real_, 0);
    EXPECT_EQ(ErrorNumber, c.error) << c.expression;
    if (c.error == 0) {
      EXPECT_EQ(-residual, c.re) << c.expression;
    }
  }
}

TEST_F(ComplexModeTest, RefusalsAndFailures) {
  ClearError();
  ASSERT_TRUE(CompilePair("Y = MAX(1+i, 2)"));
  EvaluateCode(real_, 0);
  EXPECT_EQ(ErrorNumber, 261);
  EXPECT_EQ(GetMessageText(261), "MIN and MAX are not implemented for complex numbers.");

  struct Refused {
    const char* expression;
    const char* what;
  } refused[] = {
      {"ROUND(2)", "ROUND"}, {"GAMMA_(2)", "GAMMA_"}, {"MOD(5, 2)", "MOD"},
      {"ARCCOS(0.5)", "ARCCOS is"}, {"BESSEL_J0(1)", "Bessel functions are "},
  };
  for (const Refused& r : refused) {
    ClearError();
    ASSERT_TRUE(CompilePair(std::string("Y = ") + r.expression)) << r.expression;
    EvaluateCode(real_, 0);
    EXPECT_EQ(ErrorNumber, 261) << r.expression;
    EXPECT_EQ(std::string(MessageParams[1]), r.what) << r.expression;
  }

  // Division by zero: error 4 with -100 in both parts.
  ClearError();
  ASSERT_TRUE(CompilePair("Y = (1+0*i)/0"));
  EXPECT_EQ(EvaluateCode(real_, 0), 1);
  EXPECT_EQ(ErrorNumber, 4);

  // A second "=" stops the equation as it does in real mode.
  ClearError();
  ASSERT_TRUE(CompilePair("a = b*(c=d)"));
  EvaluateCode(real_, 0);
  EXPECT_EQ(ErrorNumber, 13);

  // The functions of complex numbers need the complex-number preference.
  Preferences.ComplexMode = 0;
  ClearError();
  ASSERT_TRUE(CompilePair("Y = REAL(i)"));
  EXPECT_EQ(EvaluateCode(real_, 0), -999);
  EXPECT_EQ(ErrorNumber, 262);
  EXPECT_EQ(ErrorHelpContext, 207);
}

TEST_F(ComplexModeTest, RealResultsTakeAnImaginaryPartOfZero) {
  // UNITSYSTEM has a real result; the sum keeps the imaginary part of i.
  const TPair z = Value("i + UNITSYSTEM('SI')");
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(z.re, 1);
  EXPECT_EQ(z.im, 1);
}

TEST_F(ComplexModeTest, TheEquationOfImaginaryPartsGivesItsOwnResidualAndScale) {
  ASSERT_TRUE(CompilePair("Z = 3 + 4*i"));
  Variable("Z_r").Value = 1;
  Variable("Z_i").Value = 2;
  EXPECT_EQ(EvaluateCode(real_, 0), 1 - 3);
  EXPECT_EQ(real_->Scale, 3);
  EXPECT_EQ(EvaluateCode(imaginary_, 0), 2 - 4);
  EXPECT_EQ(imaginary_->Scale, 4);
  EXPECT_EQ(imaginary_->RelativeResidual, -2.0L / 4);

  // A real-part name alone on the left is an equation of its own: W_I = 5.
  ForgetModel();
  ASSERT_EQ(Compile("W_I = 5"), 0);
  CurrentEquation->ComplexHalf = 1;
  Variable("W_I").Value = 7;
  EXPECT_EQ(EvaluateCode(CurrentEquation, 0), 2);
}

}  // namespace
}  // namespace ombrel

// Statements compiled as the reader hands them over and run by the evaluator:
// the compile side and the run side agree on the words of every function
// family. Expected values are hand calculations or published tables.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "CompilerFixture.h"
#include "core/Preferences.h"
#include "core/UnitConversion.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"
#include "evaluator/RandomGenerator.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::CompilerTest;
using TValues = std::vector<std::pair<const char*, Extended>>;

class CompileAndEvaluateTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    SetAngleUnit(UnitSettings, 1);
    EvaluatorLinks = {};
    DisposeUnitsTable();
    LoadUnitsTextFile(testing::SourceFile("data/UNITS.TXT"));
  }
  void TearDown() override {
    DisposeUnitsTable();
    EvaluatorLinks = {};
    FailedEquation = nullptr;
    CompilerTest::TearDown();
  }

  // Compiles `statement` and gives the named variables their values; true
  // when it compiled.
  bool CompileWith(const std::string& statement, const TValues& values) {
    ForgetModel();
    if (Compile(statement) != 0) return false;
    for (const auto& [name, value] : values) {
      const int32_t v = VariableNumber(name);
      if (v == 0) return false;
      CurrentProgramUnit->Var(v).Value = value;
    }
    return true;
  }

  // The residual of the statement compiled last.
  static Extended Residual() { return EvaluateCode(CurrentEquation, 0); }

  // The value of the right side of "Y = ...": the residual with Y at 0, negated.
  Extended RightSide(const std::string& statement, TValues values = {}) {
    values.emplace_back("Y", 0);
    if (!CompileWith(statement, values)) return -12345;
    return -Residual();
  }

  static Extended Index(const char* text) { return StoreStringValue(text); }
};

TEST_F(CompileAndEvaluateTest, TheResidualAndItsScale) {
  ASSERT_TRUE(CompileWith("x = 2*3", {{"x", 10}}));
  EXPECT_EQ(Residual(), 4);
  EXPECT_EQ(CurrentEquation->Scale, 6);
  EXPECT_EQ(CurrentEquation->RelativeResidual, 4.0L / 6);

  // A right side that ends in a division is multiplied out by the divisor.
  ASSERT_TRUE(CompileWith("y = a/b", {{"y", 5}, {"a", 6}, {"b", 2}}));
  EXPECT_EQ(Residual(), (5 - 3) * 2);
  EXPECT_EQ(CurrentEquation->Scale, 3 * 2);
  Preferences.NoEnhancedConvergence = 1;
  EXPECT_EQ(Residual(), 5 - 3);
  EXPECT_EQ(CurrentEquation->Scale, 3);
}

// The calculator's line: compiled into Main apart from the model, its
// references in code order, both sides' values left in the record.
TEST_F(CompileAndEvaluateTest, ASingleStatementStaysOutOfTheModel) {
  ASSERT_TRUE(CompileWith("a = b + 1", {{"a", 5}, {"b", 2}}));
  TEquationRec* modelEquation = CurrentEquation;
  const int32_t variables = main_->VariableCount();
  SolutionValid = true;
  CurrentProgramUnit->Var(VariableNumber("a")).Units = "m";

  SingleStatementMode = true;
  std::string line = "a = 7 [s]";
  CompileStatement(line, -1, -1, -1);
  ASSERT_EQ(ErrorNumber, 0);
  TEquationRec* single = DetachedEquation;
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(CurrentEquation, single);
  EXPECT_EQ(main_->FirstEquation, modelEquation);
  EXPECT_EQ(modelEquation->Next, nullptr);
  EXPECT_EQ(main_->LastEquation, modelEquation);
  EXPECT_EQ(main_->EquationCount, 1);
  EXPECT_TRUE(SolutionValid);
  EXPECT_EQ(Variable("a").Value, 5) << "a constant sets nothing of a model variable";
  EXPECT_EQ(Variable("a").Units, "m");
  FreeEquationRecord(single);

  line = "c = a*b - NewOne";
  CompileStatement(line, -1, -1, -1);
  SingleStatementMode = false;
  ASSERT_EQ(ErrorNumber, 0);
  single = DetachedEquation;
  ASSERT_EQ(main_->VariableCount(), variables + 2) << "c and NewOne are new variables of Main";
  EXPECT_EQ(Variable("NewOne").Status, 0);
  EXPECT_EQ(Rendered(), "c a b 8 NewOne 6 7");
  Variable("NewOne").Value = 4;
  Variable("c").Value = 1;
  EXPECT_EQ(EvaluateCode(single, 0), 1 - (10 - 4));
  EXPECT_EQ(single->LeftSide, 1);
  EXPECT_EQ(single->RightSide, 10 - 4);
  EXPECT_EQ(main_->EquationCount, 1);
  FreeEquationRecord(single);
  main_->LastEquation = modelEquation;
}

TEST_F(CompileAndEvaluateTest, Powers) {
  EXPECT_EQ(RightSide("Y = 0^0"), 1);
  EXPECT_EQ(RightSide("Y = (-2)^3"), -8);
  EXPECT_EQ(RightSide("Y = (-2)^(-2)"), 0.25L);
  EXPECT_EQ(RightSide("Y = -2^2"), -4) << "the unary minus binds less tightly than ^";
  ASSERT_TRUE(CompileWith("Y = 0^(-1)", {}));
  Residual();
  EXPECT_EQ(ErrorNumber, 4);
  ClearError();
  ASSERT_TRUE(CompileWith("Y = (-2)^0.5", {}));
  EXPECT_EQ(Residual(), -999);
  EXPECT_EQ(ErrorNumber, 5);
}

TEST_F(CompileAndEvaluateTest, ListFunctionsOverAnIndexRange) {
  ASSERT_TRUE(CompileWith("Y = MAX(X[1..3], 7)", {{"Y", 0}, {"X[1]", 1}, {"X[2]", 9}, {"X[3]", 3}}));
  EXPECT_EQ(CurrentEquation->Code[2], -1) << "the sub-code comes first";
  EXPECT_EQ(CurrentEquation->Constants.front(), 2);
  EXPECT_EQ(CurrentEquation->Constants.back(), 4) << "four values";
  EXPECT_EQ(-Residual(), 9);
  CurrentProgramUnit->Var(VariableNumber("X[2]")).Value = 2;
  EXPECT_EQ(-Residual(), 7);
  EXPECT_EQ(RightSide("Y = MIN(X[3..1], 7)"), 7) << "an empty range adds no value";
  EXPECT_EQ(RightSide("Y = AVERAGE(T[1..2,1..2])", {{"T[1,1]", 1}, {"T[1,2]", 2}, {"T[2,1]", 3}, {"T[2,2]", 6}}), 3);
}

TEST_F(CompileAndEvaluateTest, SumAndProductInBothForms) {
  const TValues x = {{"X[1]", 1}, {"X[2]", 2}, {"X[3]", 3}};
  EXPECT_EQ(RightSide("Y = SUM(X[i]*2, i=1,3)", x), 12);
  EXPECT_EQ(RightSide("Y = 1 + SUM(X[i], i=2,3)*2", {{"X[2]", 2}, {"X[3]", 3}}), 11) << "the call's value takes part as a whole";
  EXPECT_EQ(RightSide("Y = PRODUCT(X[i]+1, i=1,3)", x), 2 * 3 * 4);
  EXPECT_EQ(RightSide("Y = SUM(i^2, i=-2,2)"), 4 + 1 + 0 + 1 + 4);
  EXPECT_EQ(RightSide("Y = PRODUCT(i, i=1,5) - SUM(i, i=1,5)"), 120 - 15) << "a second index form in the last piece";
  EXPECT_EQ(RightSide("Y = SUM(X[1..3])", x), 6);
  EXPECT_EQ(RightSide("Y = PRODUCT(X[1..3], 4)", x), 24);
  // An index form nested in an argument of the list form (error 2 before:
  // its "=" was taken for the outer call's).
  EXPECT_EQ(RightSide("Y = SUM(A, SUM(i, i=1,3), B)", {{"A", 10}, {"B", 100}}), 116);
  EXPECT_EQ(RightSide("Y = PRODUCT(A, MAX(B, SUM(i, i=1,3)), B)", {{"A", 2}, {"B", 5}}), 2 * 6 * 5);
}

TEST_F(CompileAndEvaluateTest, ErrorStopsWithItsTextAndWarningGoesOn) {
  ASSERT_TRUE(CompileWith("Y = ERROR('Too hot')", {}));
  Residual();
  EXPECT_EQ(ErrorNumber, 100);
  EXPECT_EQ(ErrorText, "Too hot");
  ClearError();
  ASSERT_TRUE(CompileWith("Y = ERROR('T is XXXF2 now', T)", {{"T", 2.468L}}));
  Residual();
  EXPECT_EQ(ErrorNumber, 100);
  EXPECT_EQ(ErrorText, "T is 2.47 now");
  ClearError();
  // Inside an expression the call still finds its own sub-code and text.
  ASSERT_TRUE(CompileWith("Y = 2*ERROR('Too hot') + 1", {}));
  Residual();
  EXPECT_EQ(ErrorNumber, 100);
  EXPECT_EQ(ErrorText, "Too hot");
  ClearError();
  ASSERT_TRUE(CompileWith("Y = ERROR(T, 'T is XXXF1')", {{"T", 2.468L}}));
  Residual();
  EXPECT_EQ(ErrorText, "T is 2.5");
  ClearError();
  ASSERT_TRUE(CompileWith("Y = ERROR(T)", {{"T", 2.5}}));
  Residual();
  EXPECT_EQ(ErrorNumber, 236) << "no text: the parameter is out of range";
  ClearError();

  static std::vector<std::string> warnings;
  warnings.clear();
  WarningsLinks.add = [](const std::string& text, bool) { warnings.push_back(text); };
  ASSERT_TRUE(CompileWith("Y = 1 + 0*WARNING('T is XXXF1', T)", {{"Y", 1}, {"T", 2.468L}}));
  EXPECT_EQ(Residual(), 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(warnings, (std::vector<std::string>{"T is 2.5"}));
  ASSERT_TRUE(CompileWith("Y = 1 + 0*WARNING('Check')", {{"Y", 1}}));
  EXPECT_EQ(Residual(), 0);
  EXPECT_EQ(ErrorNumber, 0) << "a warning, not an error";
  EXPECT_EQ(warnings.back(), "Check");
}

TEST_F(CompileAndEvaluateTest, ConvertAgreesAtCompileTimeAndAtRunTime) {
  ASSERT_TRUE(CompileWith("F = CONVERT(ft, m)", {{"F", 0.3048L}}));
  EXPECT_EQ(CurrentEquation->Constants[0], 0.3048L) << "folded at compile time";
  EXPECT_EQ(Residual(), 0);
  // A unit held in a string variable set only later is converted at run time.
  ASSERT_TRUE(CompileWith("F = CONVERT(U$, m)", {{"F", 0}, {"U$", Index("ft")}}));
  EXPECT_EQ(CurrentEquation->Constants[0], 9999);
  EXPECT_EQ(-Residual(), 0.3048L);
  ASSERT_TRUE(CompileWith("F = CONVERT(U$, m)", {{"F", 0}, {"U$", Index("kg")}}));
  Residual();
  EXPECT_EQ(ErrorNumber, 326) << "the run-time conversion's failure";
  ClearError();
  EXPECT_EQ(RightSide("Y = 2*CONVERT(kPa, Pa) + CONVERTTEMP(C, F, 100)"), 2000 + 212);
}

// The factor CONVERT folds at compile time is the whole one, the value the run
// time computes (its six-digit text was 3.5e-5 off for psi to MPa). References:
// Debian's units 2.22, "units -t -d 15 from to".
TEST_F(CompileAndEvaluateTest, ConvertPairsMatchDebianUnits) {
  struct Case {
    const char* from;
    const char* to;
    Extended reference;
    Extended relative;
  };
  const Case cases[] = {
      {"psi", "MPa", 0.00689475729316836L, 1e-14L},
      {"Btu", "kJ", 1.05505585262L, 1e-14L},
      {"lbm", "kg", 0.45359237L, 1e-18L},
      {"deg", "rad", 0.0174532925199433L, 1e-14L},
      {"rpm", "Hz", 0.10471975511966L, 1e-14L},
      {"ft", "m", 0.3048L, 1e-18L},
      {"mile", "km", 1.609344L, 1e-18L},
      {"in", "cm", 2.54L, 1e-18L},
      {"hp", "W", 745.69987158227L, 1e-14L},
      {"lbf", "N", 4.4482216152605L, 1e-14L},
      {"slug", "kg", 14.5939029372064L, 1e-14L},
      {"torr", "Pa", 133.322368421053L, 1e-14L},
      {"atm", "kPa", 101.325L, 1e-18L},
      {"gal", "liter", 3.785411784L, 1e-14L},
      {"kWh", "MJ", 3.6L, 1e-18L},
      {"mph", "m/s", 0.44704L, 1e-18L},
      {"day", "s", 86400, 0},
      {"F", "K", 0.555555555555556L, 1e-14L},
      {"C", "F", 1.8L, 0},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(c.from) + " -> " + c.to;
    ASSERT_TRUE(CompileWith(std::string("F = CONVERT(") + c.from + ", " + c.to + ")", {})) << what;
    const Extended folded = CurrentEquation->Constants[0];
    EXPECT_LE(std::fabs(folded - c.reference), c.relative * c.reference) << what;
    ASSERT_TRUE(CompileWith(std::string("F = CONVERT(U$, ") + c.to + ")", {{"F", 0}, {"U$", Index(c.from)}})) << what;
    EXPECT_EQ(-Residual(), folded) << what << ": the run time gives the same value";
  }
}

TEST_F(CompileAndEvaluateTest, UnitSystemAndRandom) {
  ASSERT_TRUE(CompileWith("Y = UNITSYSTEM('kJ')", {{"Y", 0}}));
  EXPECT_EQ(CurrentEquation->Constants, (std::vector<Extended>{17}));
  EXPECT_EQ(-Residual(), 0);
  UnitSettings.EnergyKJ = 1;
  EXPECT_EQ(-Residual(), 1);
  EXPECT_EQ(RightSide("Y = UNITSYSTEM('SI') + 2*UNITSYSTEM('Eng') + 4*UNITSYSTEM('Rad')"), 1 + 4);

  ASSERT_TRUE(CompileWith("Y = RANDOM(0, 1)", {}));
  Residual();
  EXPECT_EQ(ErrorNumber, 623) << "RANDOM belongs in Functions and Procedures";
  ClearError();

  // In a routine, seed 7 gives r = (7 * 134775813 + 1) / 2^32 and the value
  // high + r (low - high).
  ForgetModel();
  const int32_t slot = Routine("F");
  CurrentFuncProc = slot;
  ASSERT_EQ(Compile("F := RANDOM(0, 5, 7)"), 0);
  CurrentFuncProc = 0;
  FuncProcAt(slot)->Locals[0]->Value = 0;
  const Extended r = 943430692.0L / 4294967296.0L;
  EXPECT_NEAR(static_cast<double>(-EvaluateCode(CurrentEquation, slot)), static_cast<double>(5 - 5 * r), 1e-15);
  EXPECT_EQ(ErrorNumber, 0);
}

// One or more members of every family of the catalogue, each compiled and run.
TEST_F(CompileAndEvaluateTest, EveryFunctionFamilyComputesItsValue) {
  struct Case {
    const char* statement;
    TValues values;
    Extended expected;
    Extended tolerance;
  };
  const Case cases[] = {
      // Elementary functions (radians).
      {"Y = EXP(1)", {}, 2.718281828459045L, 1e-15L},
      {"Y = LOG10(100)", {}, 2, 0},
      {"Y = LOG10(2)", {}, 0.30102999566398119521L, 1e-16L},  // mpmath log10(2) at 30 digits
      {"Y = LN(X)", {{"X", 2.5}}, 0.9162907318741551L, 1e-15L},
      {"Y = SIN(X) + COS(X)", {{"X", 0.5}}, 0.479425538604203L + 0.8775825618903728L, 1e-15L},
      {"Y = TAN(0.5)", {}, 0.5463024898437905L, 1e-15L},
      {"Y = SQRT(2)", {}, 1.4142135623730951L, 1e-15L},
      {"Y = ABS(X)", {{"X", -3}}, 3, 0},
      {"Y = ARCSIN(0.5)", {}, 0.5235987755982989L, 1e-12L},
      {"Y = ARCCOS(0.5)", {}, 1.0471975511965979L, 1e-12L},
      {"Y = ARCTAN(1)", {}, 0.7853981633974483L, 1e-15L},
      {"Y = SINH(1)", {}, 1.1752011936438014L, 1e-15L},
      {"Y = COSH(1)", {}, 1.5430806348152437L, 1e-15L},
      {"Y = TANH(1)", {}, 0.7615941559557649L, 1e-15L},
      // Bessel functions: published table values at 1; the approximations hold to about 2e-7.
      {"Y = BESSEL_J0(1)", {}, 0.7651976866L, 3e-7L},
      {"Y = BESSEL_Y1(1)", {}, -0.7812128213L, 3e-7L},
      {"Y = BESSEL_I0(1)", {}, 1.2660658778L, 3e-7L},
      {"Y = BESSEL_K1(1)", {}, 0.6019072302L, 3e-7L},
      // One argument after a sub-code.
      {"Y = ROUND(2.5) + 10*ROUND(3.5)", {}, 2 + 40, 0},
      {"Y = TRUNC(X)", {{"X", -2.7}}, -2, 0},
      {"Y = ARCCOSH(2)", {}, 1.3169578969248166L, 1e-15L},
      {"Y = ARCSINH(1)", {}, 0.881373587019543L, 1e-15L},
      {"Y = ARCTANH(0.5)", {}, 0.5493061443340548L, 1e-15L},
      {"Y = ERF(0.5) + 10*ERFC(0.5)", {}, 0.5204998778130465L + 4.795001221869535L, 1e-9L},
      {"Y = STEP(-1) + 10*STEP(0)", {}, 10, 0},
      {"Y = GAMMA_(5) + GAMMA_(0.5)", {}, 24 + 1.7724538509055159L, 1e-9L},
      {"Y = FLOOR(X) + 10*SIGN(X)", {{"X", -2.5}}, -3 - 10, 0},
      {"Y = STRINGVAL('2.5') + STRINGLEN('abcd')", {}, 2.5L + 4, 0},
      {"Y = STRINGVAL(STRING$(X))", {{"X", 31}}, 31, 0},
      {"Y = STRINGPOS('BC', UPPERCASE$('abc')) + 10*STRINGPOS('b', LOWERCASE$('ABC'))", {}, 2 + 20, 0},
      // Two arguments after a sub-code.
      {"Y = STRINGLEN(CONCAT$('ab', 'cde'))", {}, 5, 0},
      {"Y = MOD(7, 3) + 10*MOD(-7, 3)", {}, 1 - 10, 0},
      {"Y = UNCERTAINTYOF(X)", {{"X", 4}}, 0, 0},  // no propagation running
      // Three arguments after a sub-code.
      {"Y = STRINGPOS('bcd', COPY$('abcde', 2, 3))", {}, 1, 0},
      {"Y = CONVERTTEMP(F, K, 32)", {}, 273.15L, 1e-12L},
      {"Y = CONVERTTEMP('R', c, 491.67)", {}, 0, 1e-12L},
      // IF, ARRAYELMT, CONVERT, UNITSYSTEM, PI.
      {"Y = IF(A, 2, 10, 20, 30)", {{"A", 1}}, 10, 0},
      {"Y = IF(A, 2, 10, 20, 30)", {{"A", 2}}, 20, 0},
      {"Y = IF(A, 2, 10, 20, 30)", {{"A", 3}}, 30, 0},
      {"Y = ARRAYELMT('X', 1+1) + 0*X[2]", {{"X[2]", 5}}, 5, 0},
      {"Y = 10*CONVERT(ft, m)", {}, 3.048L, 1e-15L},
      {"Y = UNITSYSTEM('Mass') + 2*UNITSYSTEM('Molar')", {}, 1, 0},
      {"Y = 2*PI", {}, 2 * 3.14159265359L, 0},
  };
  Preferences.NoEnhancedConvergence = 1;
  for (const Case& c : cases) {
    const Extended value = RightSide(c.statement, c.values);
    EXPECT_EQ(ErrorNumber, 0) << c.statement;
    EXPECT_NEAR(static_cast<double>(value), static_cast<double>(c.expected), static_cast<double>(c.tolerance))
        << c.statement;
    ClearError();
  }
}

// Functions whose run-time side fails with its own message, from the
// arithmetic or from parts of the program that are not there yet.
TEST_F(CompileAndEvaluateTest, RunTimeFailuresOfCompiledCalls) {
  struct Case {
    const char* statement;
    TValues values;
    int32_t error;
  };
  const Case cases[] = {
      {"Y = SQRT(X)", {{"X", -1}}, 8},
      {"Y = LN(X)", {{"X", 0}}, 6},
      {"Y = ARCSIN(2)", {}, 11},
      {"Y = MOD(1, 0)", {}, 4},
      {"Y = ARCCOSH(0.5)", {}, 329},
      {"Y = STRINGVAL('abc')", {}, 562},
      {"Y = CONVERTTEMP(C, Q, 1)", {}, 496},
      {"Y = REAL(X)", {{"X", 1}}, 262},
      {"Y = POLARTORECT(1, 2)", {}, 262},
      {"Y = INTEGRALVALUE(t, X)", {}, 608},
      // No table and no file of that name.
      {"Y = NLOOKUPROWS('Lookup 1')", {}, 354},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(CompileWith(c.statement, c.values)) << c.statement << " error " << ErrorNumber;
    Residual();
    EXPECT_EQ(ErrorNumber, c.error) << c.statement;
    ClearError();
  }
}

}  // namespace
}  // namespace ombrel

// The units check on compiled models: each case solves a small model, gives
// its variables units on their records and checks one equation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "core/ErrorState.h"
#include "core/FuncProcs.h"
#include "core/ShortString.h"
#include "core/ModelReset.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/PostfixCode.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include "core/UnitSettings.h"
#include "core/WindowLinks.h"
#include "support/EngineTest.h"
#include "support/TestFolders.h"
#include "tables/TableStore.h"
#include "units/UnitsCheck.h"

namespace ombrel {
namespace {

struct TUnitCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::pair<const char*, const char*>> units;
  int32_t line;           // the equation checked
  uint8_t radians;
  int32_t status;
  const char* text;       // ErrorText expected when status is 100
};

class UnitsCheckTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("LC_ALL", "C", 1);
    ASSERT_TRUE(StartEngine(testing::BuiltProgramFolder(), testing::BuiltProgramFolder()));
    BatchMode = true;
  }
  void TearDown() override {
    StopEngine();
    unsetenv("LC_ALL");
    EngineTest::TearDown();
  }

  // `tables` makes the tables the model reads once the reset has freed the old ones.
  static void Solve(const std::vector<std::string>& lines, const std::function<void()>& tables = {}) {
    ResetModel();
    if (tables) tables();
    Compile(lines);
  }
  // Compiles and solves without the reset, so tables and variables stay.
  static void Compile(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    MemoryEditor().SetText(text);
    ClearError();
    CompileOnlyMode = false;
    CompileEquations(false, true);
  }

  static void SetUnits(const char* name, const char* units) {
    const int32_t v = FindVariable(name);
    ASSERT_GT(v, 0) << name;
    MainProgramUnit()->Var(v).Units = units;
  }

  static TEquationRec* EquationOnLine(int32_t line) {
    for (TEquationRec* e = MainProgramUnit()->FirstEquation; e; e = e->Next)
      if (e->Line == line) return e;
    return nullptr;
  }

  // The status of the equation on `line`, checked as the Debug window does.
  static int32_t Check(int32_t line, int32_t help = 259) {
    TEquationRec* e = EquationOnLine(line);
    EXPECT_NE(e, nullptr) << "no equation on line " << line;
    CurrentProgramUnit = MainProgramUnit();
    ErrorNumber = 0;
    ErrorText.clear();
    ErrorHelpContext = 0;
    CheckEquationUnits(e, help, 0, 0);
    const int32_t status = ErrorNumber;
    ErrorNumber = 0;
    return status;
  }
};

TEST_F(UnitsCheckTest, FindsTheFirstProblemOfAnEquation) {
  const std::vector<TUnitCase> cases = {
      {"factor", {"y = 3", "x = y"}, {{"x", "m"}, {"y", "cm"}}, 2, 0, 100,
       "The units of x [m] and y [cm] differ by a factor of 100."},
      {"literal right of plus", {"y = 3", "x + 3 = y"}, {{"x", "m"}, {"y", "m"}}, 2, 0, 0, ""},
      {"literal left of plus", {"y = 3", "3 + x = y"}, {{"x", "m"}, {"y", "m"}}, 2, 0, 100,
       "The dimensions of 3 [dimensionless] and x [m] are inconsistent."},
      {"zero matches all", {"y = 3", "0 = x - y"}, {{"x", "m"}, {"y", "m"}}, 2, 0, 0, ""},
      {"one against a difference", {"y = 3", "1 = x - y"}, {{"x", "m"}, {"y", "m"}}, 2, 0, 100,
       "The dimensions of 1 [dimensionless] and x-y [m] are inconsistent."},
      {"one variable and a number is not walked", {"x = 5"}, {{"x", "s"}}, 1, 0, 0, ""},
      {"a number with units is walked", {"x = 5 [m]"}, {{"x", "s"}}, 1, 0, 100,
       "The dimensions of x [s] and 5 [m] are inconsistent."},
      {"square", {"L = 2", "A = L^2"}, {{"L", "m"}, {"A", "m^2"}}, 2, 0, 0, ""},
      {"square against none", {"L = 2", "A = L^2"}, {{"L", "m"}}, 2, 0, 100,
       "The dimensions of A [dimensionless] and L^2 [m^2] are inconsistent."},
      {"power of a power", {"L = 2", "A = L^(2^2)"}, {{"L", "m"}, {"A", "m^4"}}, 2, 0, 0, ""},
      {"exponent with units", {"x = 2", "t = 3", "y = x^t"}, {{"t", "s"}}, 3, 0, 100,
       "The exponent has units of s but it should be [dimensionless]."},
      {"rad against none", {"x = 2", "a = x"}, {{"a", "rad"}}, 2, 0, 0, ""},
      {"deg against none", {"x = 2", "a = x"}, {{"a", "deg"}}, 2, 0, 468,  // set directly below
       "The dimensions of a [deg] and x [dimensionless] are inconsistent."},
      {"sin in radians", {"x = 0.5", "y = sin(x)"}, {}, 2, 1, 0, ""},
      {"sin in degrees", {"x = 0.5", "y = sin(x)"}, {}, 2, 0, 100,
       "The argument of sin should be [deg] but its units are [dimensionless]."},
      {"sin of a number, radians", {"z = 2", "y = z*sin(30)"}, {{"y", "m"}, {"z", "m"}}, 2, 1, 0, ""},
      {"sin of a number, degrees", {"z = 2", "y = z*sin(30)"}, {{"y", "m"}, {"z", "m"}}, 2, 0, 0, ""},
      {"arcsin in degrees", {"x = 0.5", "a = arcsin(x)"}, {{"a", "rad"}}, 2, 0, 100,
       "The units of a [rad] and arcsin(x) [deg] differ by a factor of 57.3."},
      {"ln of a pressure", {"p = 100", "q = ln(p)"}, {{"p", "kPa"}}, 2, 0, 100,
       "The argument of Ln should be [dimensionless] but its units are [kPa]."},
      {"max of differing units", {"a = 2", "b = 1", "y = Max(a, b)"},
       {{"y", "m"}, {"a", "m"}, {"b", "cm"}}, 3, 0, 100,
       "The units of y [m] and Max( ) [cm] differ by a factor of 100."},
      // Exponents and factors within 1e-4 agree; (km)^1.00001 is 1000 x
      // 1.000069 m^1.00001, (km)^1.00002 1000 x 1.000138 m^1.00002, so that
      // x and y differ by 1/1.000138 = 0.999862.
      {"exponents within 1e-4", {"y = 3", "x = y"}, {{"x", "m"}, {"y", "(m)^1.00009"}}, 2, 0, 0, ""},
      {"exponents beyond 1e-4", {"y = 3", "x = y"}, {{"x", "m"}, {"y", "(m)^1.00011"}}, 2, 0, 100,
       "The dimensions of x [m] and y [(m)^1.00011] are inconsistent."},
      {"factors within 1e-4", {"y = 3", "x = y"}, {{"x", "km"}, {"y", "(km)^1.00001"}}, 2, 0, 0, ""},
      {"factors beyond 1e-4", {"y = 3", "x = y"}, {{"x", "km"}, {"y", "(km)^1.00002"}}, 2, 0, 100,
       "The units of x [km] and y [(km)^1.00002] differ by a factor of 0.9999."},
      {"convert", {"x = 2", "q = x*convert(ft, m)"}, {{"q", "m"}, {"x", "ft"}}, 2, 0, 0, ""},
      {"convert temperature", {"T1 = 300", "T2 = ConvertTemp(C, F, T1)"}, {{"T1", "K"}, {"T2", "F"}}, 2, 0, 100,
       "ConvertTemp expects a temperature input with units of [C] but the units are [K]."},
  };
  for (const TUnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Solve(c.lines);
    ASSERT_EQ(ErrorNumber, 0) << c.lines.back();
    for (const auto& [name, units] : c.units) SetUnits(name, units);
    SetAngleUnit(UnitSettings, c.radians);
    const int32_t status = Check(c.line);
    const int32_t expected = c.status == 468 ? 100 : c.status;
    EXPECT_EQ(status, expected);
    if (expected == 100) { EXPECT_EQ(ErrorText, c.text); }
  }
}

// The literal 3 is the reference of Max(a, b, 3); b, nearest it, is met first.
// y [s] against a dimensionless right side: the message names the right side
// as its meaning groups it, with the parentheses that meaning needs and the
// constants as the equation writes them.
TEST_F(UnitsCheckTest, AMessageShowsTheExpressionAsItsMeaningGroupsIt) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"(f*L/D + K_minor)*V^2/(2*g)", "(f * L/D+K_minor) * V^2/(2 * g)"},
      {"q/(C_min*(T_h_in - T_c_in))", "q/(C_min * (T_h_in-T_c_in))"},
      {"pi*D^2/4", "pi * D^2/4"},
      {"a - (b - c)", "a-(b-c)"},
      {"a - b - c", "a-b-c"},
      {"a + (b - c)", "a+b-c"},
      {"(a + b)*(c - a)", "(a+b) * (c-a)"},
      {"a/(b/c)", "a/(b/c)"},
      {"a/b/c", "a/b/c"},
      {"a*(b/c)", "a * b/c"},
      {"a/(b*c)", "a/(b * c)"},
      {"-a*b", "-a * b"},
      {"a*(-b)", "a * (-b)"},
      {"-(a + b)", "-(a+b)"},
      {"(-a)^2", "(-a)^2"},
      {"-a^2", "-a^2"},
      {"(a^b)^c", "(a^b)^c"},
      {"a^(b + c)", "a^(b+c)"},
      {"a^(1/2)", "a^(1/2)"},
      {"(a*b)^2", "(a * b)^2"},
      {"a^0.5", "a^0.5"},
      {"((a))", "a"},
      {"sqrt(a + b)", "sqrt(a+b)"},
      {"0.0254*a", "0.0254 * a"},
      {"101.325*a", "101.325 * a"},
      {"1.5E-5*a", "1.5E-5 * a"},
      {"a*9.80665", "a * 9.80665"},
  };
  std::vector<std::string> lines;
  for (const char* name : {"f", "L", "D", "K_minor", "V", "g", "q", "C_min", "T_h_in", "T_c_in", "a", "b", "c"})
    lines.push_back(std::string(name) + " = " + std::to_string(lines.size() + 2));
  for (const auto& [expression, shown] : cases) {
    SCOPED_TRACE(expression);
    lines.push_back(std::string("y = ") + expression);
    Solve(lines);
    lines.pop_back();
    ASSERT_EQ(ErrorNumber, 0) << ErrorText;
    SetUnits("y", "s");
    ASSERT_EQ(Check(static_cast<int32_t>(lines.size()) + 1), 100) << ErrorText;
    EXPECT_EQ(MessageParams[2], std::string(shown) + " [dimensionless]");
  }
}

// The units of a quotient raised keep the quotient whole.
TEST_F(UnitsCheckTest, AQuotientsUnitsRaisedStayGrouped) {
  Solve({"a = 1", "b = 1", "x = (a/b)^2"});
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  SetUnits("a", "m");
  SetUnits("b", "s");
  SetUnits("x", "m");
  ASSERT_EQ(Check(3), 100);
  EXPECT_EQ(ErrorText, "The dimensions of x [m] and (a/b)^2 [((m)/(s))^2] are inconsistent.");
}

TEST_F(UnitsCheckTest, AListFunctionComparesItsArgumentsWithTheLast) {
  Solve({"a = 1", "b = 2", "r = Max(a, b, 3)"});
  ASSERT_EQ(ErrorNumber, 0);
  SetUnits("a", "m");
  SetUnits("b", "s");
  EXPECT_EQ(Check(3), 468);
  EXPECT_EQ(MessageParams[1], "b [s]");
  EXPECT_EQ(MessageParams[2], "3 []");
}

// Two string variables are compared by the unit names they hold.
TEST_F(UnitsCheckTest, StringValuesAreReadAsUnits) {
  Solve({"b$ = 'ft'", "a$ = 'm'", "a$ = b$"});
  // The model over-specifies a$; only the last equation's check matters here.
  ClearError();
  Solve({"c$ = 'ft'", "a$ = 'm'", "b$ = c$", "d$ = a$"});
  ASSERT_EQ(ErrorNumber, 0);
  // a$ = b$ as an equation of its own: built by hand from the compiled words.
  TEquationRec* first = EquationOnLine(3);
  ASSERT_NE(first, nullptr);
  first->Code = {tgVariable, FindVariable("a$"), tgVariable, FindVariable("c$"), owEquals};
  EXPECT_EQ(Check(3), 100);
  EXPECT_EQ(ErrorText, "The units of a$ [m] and c$ [ft] differ by a factor of 3.281.");
  // Values that name no unit are passed over.
  first->Code = {tgVariable, FindVariable("b$"), tgVariable, FindVariable("d$"), owEquals};
  MainProgramUnit()->Var(FindVariable("b$")).Value = StoreStringValue("hello");
  MainProgramUnit()->Var(FindVariable("d$")).Value = StoreStringValue("world");
  EXPECT_EQ(Check(3), 0);
  // So is the value of a string variable that has none yet.
  MainProgramUnit()->Var(FindVariable("b$")).Value = UnsetValue;
  EXPECT_EQ(Check(3), 0);
}

TEST_F(UnitsCheckTest, AnUnknownUnitNamesTheVariable) {
  Solve({"y = 3", "x = y"});
  ASSERT_EQ(ErrorNumber, 0);
  SetUnits("x", "wombat");
  EXPECT_EQ(Check(2), 346);
  EXPECT_EQ(ErrorHelpContext, 182);
  EXPECT_EQ(ErrorText,
            "wombat appearing in variable x is not a recognized unit.  If you wish, you can add this unit "
            "definition to the Units file.");
}

// Any push beyond 50 entries is a problem, a variable's as well.
TEST_F(UnitsCheckTest, AFullStackIsError267) {
  Solve({"y = 3", "x = y"});
  ASSERT_EQ(ErrorNumber, 0);
  TEquationRec* e = EquationOnLine(2);
  e->Code.clear();
  for (int i = 0; i < 51; ++i) e->Code.insert(e->Code.end(), {tgVariable, FindVariable("x")});
  EXPECT_EQ(Check(2), 267);
  // A binary operator with one entry is a syntax problem.
  e->Code = {tgVariable, FindVariable("x"), tgVariable, FindVariable("y"), owAdd, owAdd};
  EXPECT_EQ(Check(2), 9);
}

TEST_F(UnitsCheckTest, LabelsErrorCallsAndInterpolate2DAreNotChecked) {
  Solve({"y = 3", "x = y"});
  ASSERT_EQ(ErrorNumber, 0);
  SetUnits("x", "m");
  SetUnits("y", "s");
  TEquationRec* e = EquationOnLine(2);
  const std::vector<int32_t> compiled = e->Code;
  for (int32_t ender : {opErrorWarning, opInterpolate2D, opModuleName}) {
    e->Code = compiled;
    e->Code.insert(e->Code.begin(), ender);
    EXPECT_EQ(Check(2), 0) << ender;
  }
  e->Code = compiled;
  e->Code.insert(e->Code.begin(), {tgLabel, 1});
  EXPECT_EQ(Check(2), 0);
  e->Code = compiled;
  EXPECT_EQ(Check(2), 100);
}

// A Subprogram's CALL is one equation naming the unit, which is not checked.
// A Module's CALL is expanded in place: its argument equations compare each
// argument with the Module's copy of its parameter.
TEST_F(UnitsCheckTest, ModuleAndSubprogramCalls) {
  Solve({"SUBPROGRAM S(a : b)", "  b = 2*a", "END", "CALL S(x : y)", "x = 3"});
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  SetUnits("x", "m");
  SetUnits("y", "s");
  TEquationRec* call = EquationOnLine(4);
  ASSERT_NE(call, nullptr);
  ASSERT_NE(std::find(call->Code.begin(), call->Code.end(), static_cast<int32_t>(opModuleName)), call->Code.end());
  EXPECT_EQ(Check(4), 0) << ErrorText;

  Solve({"MODULE M(a : b)", "  b = 2*a", "END", "CALL M(x : y)", "x = 3"});
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  SetUnits("x", "m");
  SetUnits("@1\\1.a", "m");
  TEquationRec* input = EquationOnLine(4);
  ASSERT_NE(input, nullptr);
  ASSERT_EQ(input->Text, "@1\\1.a=x");
  EXPECT_EQ(Check(4), 0) << ErrorText;
  SetUnits("@1\\1.a", "cm");
  EXPECT_EQ(Check(4), 100);
  EXPECT_EQ(ErrorText, "The units of @1\\1.a [cm] and x [m] differ by a factor of 0.01.");
}

TEST_F(UnitsCheckTest, TheModelCheckStopsAtTheFirstProblemAndStoresStatuses) {
  Solve({"L = 2 [m]", "D = 50 [cm]", "X = L + D"});
  ASSERT_EQ(ErrorNumber, 0);
  Preferences.CheckUnitsAutomatically = 1;
  EXPECT_TRUE(CheckModelUnits());
  EXPECT_EQ(EquationOnLine(3)->UnitCheckStatus, 100);
  Preferences.CheckUnitsAutomatically = 0;
  EXPECT_FALSE(CheckModelUnits());
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

TEST_F(UnitsCheckTest, PropertyInputsMustCarryTheUnitsOfTheUnitSettings) {
  Solve({"T1 = 300", "h = Enthalpy(Air, T=T1)"});
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  SetUnits("T1", "F");
  EXPECT_EQ(Check(2), 100);
  EXPECT_EQ(ErrorText, "Enthalpy expects a temperature input with units of [C] but the units are [F].");
  SetUnits("T1", "C");
  SetUnits("h", UnitLabel(3).c_str());
  EXPECT_EQ(Check(2), 0) << ErrorText;
  // The result carries the units of the property.
  SetUnits("h", "Btu/lbm");
  EXPECT_EQ(Check(2), 100);
  EXPECT_NE(ErrorText.find("differ by a factor"), std::string::npos) << ErrorText;
}

// Each input against the unit settings (SI, C, kPa): a temperature by its
// text, the others by dimensions and factor; no units pass for any input.
TEST_F(UnitsCheckTest, EachPropertyInputIsCheckedByItsKind) {
  const struct {
    const char* equation;
    const char* t1;
    const char* p1;
    int32_t status;
    const char* text;
  } cases[] = {
      {"h = Enthalpy(Water, T=T1, P=P1)", "F", "kPa", 100,
       "Enthalpy expects a temperature input with units of [C] but the units are [F]."},
      {"h = Enthalpy(Water, T=T1, P=P1)", "K", "kPa", 100,
       "Enthalpy expects a temperature input with units of [C] but the units are [K]."},
      {"h = Enthalpy(Water, T=T1, P=P1)", "C", "bar", 100,
       "Enthalpy expects a pressure input with units of [kPa] but the units are [bar]."},
      {"h = Enthalpy(Water, T=T1, P=P1)", "C", "m", 100,
       "Enthalpy expects a pressure input with units of [kPa] but the units are [m]."},
      {"h = Enthalpy(Water, T=T1, P=P1)", "C", "kPa", 0, ""},
      {"h = Enthalpy(Water, T=T1, P=P1)", "", "", 0, ""},
      {"h = Enthalpy(Water, T=25, P=P1)", "F", "kPa", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.equation) + " " + c.t1 + " " + c.p1);
    Solve({"T1 = 25", "P1 = 100", c.equation});
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    SetUnits("T1", c.t1);
    SetUnits("P1", c.p1);
    SetUnits("h", "kJ/kg");
    EXPECT_EQ(Check(3), c.status) << ErrorText;
    if (c.status == 100) { EXPECT_EQ(ErrorText, c.text); }
  }
}

// y = ARRAYELMT(k = 1, name, index, count)*w as the compiler writes it: the
// element is found by its name, and an absent one is error 321.
TEST_F(UnitsCheckTest, AnArrayElementTakesTheUnitsOfItsVariable) {
  Solve({"x[1] = 2", "y = 3", "w = 1"});
  ASSERT_EQ(ErrorNumber, 0);
  SetUnits("x[1]", "m");
  SetUnits("y", "cm");
  TEquationRec* e = EquationOnLine(2);
  e->Constants = {1, 1, 2};
  e->ConstantUnits = {0, 0, 0};
  e->OwnSide().StringConstants = {StoreStringValue("x")};
  e->Code = {tgVariable, FindVariable("y"), tgConstant, tgStringConstant, tgConstant, tgConstant,
             opArrayElement, tgVariable, FindVariable("w"), owMultiply, owEquals};
  EXPECT_EQ(Check(2), 100);
  EXPECT_EQ(ErrorText, "The units of y [cm] and x[1] * w [m] differ by a factor of 0.01.");
  e->Constants = {1, 7, 2};
  EXPECT_EQ(Check(2), 321);
  EXPECT_EQ(MessageParams[1], "X[7]");
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// s = SumParametric('Table 1', c$, 1, 2) as compiled: the column named by a
// string variable, which must exist; the sum takes the column variable's units.
TEST_F(UnitsCheckTest, ATableSumTakesTheUnitsOfItsColumn) {
  Solve({"s = 1", "x = 2", "c$ = 'x'"});
  ASSERT_EQ(ErrorNumber, 0);
  SetUnits("s", "kg");
  SetUnits("x", "kg");
  TEquationRec* e = EquationOnLine(1);
  const int32_t table = StoreStringValue("Table 1");
  const int32_t missing = StoreStringValue("d$") + kTableNameVariableOffset;
  e->Constants = {tsSumParametric, static_cast<Extended>(missing), 1, 2};
  e->ConstantUnits = {0, 0, 0, 0};
  e->OwnSide().StringConstants = {table};
  e->Code = {tgVariable, FindVariable("s"), tgConstant, tgStringConstant, tgConstant, tgConstant, tgConstant,
             opTableSum, owEquals};
  EXPECT_EQ(Check(1), 81) << "no Parametric table";
  ParametricColumnVars.assign(1, 0);
  ParametricColumnVars.push_back(static_cast<int16_t>(FindVariable("x")));
  TTableWindow* window = SetUpTable(tkParametric, 2, 1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Check(1), 321);
  EXPECT_EQ(MessageParams[1], "d$");
  e->Constants[1] = StoreStringValue("c$") + kTableNameVariableOffset;
  EXPECT_EQ(Check(1), 0) << ErrorText;
  SetUnits("s", "g");
  EXPECT_EQ(Check(1), 100);
  EXPECT_EQ(ErrorText, "The units of s [g] and SumParametric( ) [kg] differ by a factor of 0.001.");
  // A column given by number is read in the named table, also when another is shown.
  Solve({"s = 1", "x = 2", "y = 3"});
  SetUnits("s", "kg");
  SetUnits("x", "kg");
  SetUnits("y", "K");
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x"))};
  ASSERT_NE(SetUpTable(tkParametric, 2, 1), nullptr);
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("y"))};
  ASSERT_NE(SetUpTable(tkParametric, 2, 1), nullptr);
  ASSERT_EQ(TableWindow(tkParametric)->CurrentTable, 2);
  e = EquationOnLine(1);
  e->Constants = {tsSumParametric, 1, 1, 2};
  e->ConstantUnits = {0, 0, 0, 0};
  e->OwnSide().StringConstants = {StoreStringValue("Table 1")};
  e->Code = {tgVariable, FindVariable("s"), tgConstant, tgStringConstant, tgConstant, tgConstant, tgConstant,
             opTableSum, owEquals};
  EXPECT_EQ(Check(1), 0) << ErrorText;
  e->OwnSide().StringConstants = {StoreStringValue("Table 2")};
  EXPECT_EQ(Check(1), 100);
  EXPECT_EQ(ErrorText, "The dimensions of s [kg] and SumParametric( ) [K] are inconsistent.");
  DestroyTableWindow(tkParametric);
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// y = f(a) with FUNCTION f(d), d in m, set on the records as the compiler
// leaves them: the routine, its locals and the call's argument list.
TEST_F(UnitsCheckTest, AFunctionsParametersMustCarryTheirDeclaredUnits) {
  Solve({"a = 2", "y = 3"});
  ASSERT_EQ(ErrorNumber, 0);
  auto routine = std::make_unique<TFuncProcRec>();
  routine->Name = "f";
  routine->UpperName = "F";
  routine->ParameterCount = 1;
  for (const char* name : {"f", "d"}) {
    auto local = std::make_unique<TLocalVariableRec>();
    local->Name = name;
    local->UpperName = UpperCase(name);
    local->Units = "m";
    routine->Locals.push_back(std::move(local));
  }
  FuncProcs[1] = std::move(routine);
  FuncProcCount = 1;
  TEquationRec* e = EquationOnLine(2);
  e->Constants = {1};
  e->ConstantUnits = {0};
  e->OwnSide().CallList = std::make_unique<TArgListRec>();
  e->Side().CallList->Name = "F";
  e->Side().CallList->Kind = 1;
  e->Side().CallList->ArgumentCount = 1;
  e->Side().CallList->WordsPerArgument[1] = 1;
  e->Code = {tgVariable, FindVariable("y"), tgVariable, FindVariable("a"), tgConstant, opUserFunction, owEquals};
  SetUnits("y", "m");
  SetUnits("a", "cm");
  EXPECT_EQ(Check(2), 100);
  EXPECT_EQ(ErrorText,
            "The units of parameter d in Function f [m] and the units provided to this Function [cm] differ by a "
            "factor of 0.01.");
  SetUnits("a", "s");
  EXPECT_EQ(Check(2), 100);
  EXPECT_EQ(ErrorText,
            "The units of parameter d in Function f are m but the units provided in the calling program are s.");
  SetUnits("a", "m");
  EXPECT_EQ(Check(2), 0) << ErrorText;
  // The result carries the units of the routine's result.
  SetUnits("y", "ft");
  EXPECT_EQ(Check(2), 100);
  EXPECT_EQ(ErrorText, "The units of y [ft] and f [m] differ by a factor of 0.3048.");
  FuncProcs[1].reset();
  FuncProcCount = 0;
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// The same call compiled: FUNCTION f(d) with the units of d set on its local.
TEST_F(UnitsCheckTest, ACompiledFunctionCallIsCheckedAgainstItsParameters) {
  Solve({"FUNCTION f(d)", "  f := 2*d", "END", "a = 2", "y = f(a)"});
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  TFuncProcRec* f = FuncProcAt(1);
  ASSERT_NE(f, nullptr);
  ASSERT_GE(f->Locals.size(), 2u);
  f->Locals[0]->Units = "m";
  f->Locals[1]->Units = "m";
  SetUnits("y", "m");
  SetUnits("a", "cm");
  EXPECT_EQ(Check(5), 100);
  EXPECT_EQ(ErrorText,
            "The units of parameter d in Function f [m] and the units provided to this Function [cm] differ by a "
            "factor of 0.01.");
  SetUnits("a", "s");
  EXPECT_EQ(Check(5), 100);
  EXPECT_EQ(ErrorText,
            "The units of parameter d in Function f are m but the units provided in the calling program are s.");
  SetUnits("a", "m");
  EXPECT_EQ(Check(5), 0) << ErrorText;
  // The routine's own statement is read with its locals.
  ASSERT_NE(f->FirstStatement, nullptr);
  f->Locals[1]->Units = "s";
  ErrorNumber = 0;
  CheckEquationUnits(f->FirstStatement, 259, 1, 0);
  EXPECT_EQ(ErrorNumber, 100);
  EXPECT_EQ(ErrorText, "The dimensions of f [m] and 2 * d [s] are inconsistent.");
  ErrorNumber = 0;
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// A Lookup window table of x [m] and y [s] = x^2 as the last tab.
void SquaresTable(const char* name) {
  TTableWindow* window = SetUpTable(tkLookup, 5, 2);
  ASSERT_NE(window, nullptr);
  window->Name = name;
  FindColumn(window->Columns(), 1)->Header = "x\r[m]";
  FindColumn(window->Columns(), 2)->Header = "y\r[s]";
  for (int32_t r = 1; r <= 5; ++r) {
    FindColumn(window->Columns(), 1)->Values[static_cast<size_t>(r - 1)] = r;
    FindColumn(window->Columns(), 2)->Values[static_cast<size_t>(r - 1)] = r * r;
  }
  window->MultipleTableRefresh();
}

// Interpolate takes the units of the column it returns, Differentiate the
// quotient of the dependent column's by the independent's, whichever column
// the given value names.
TEST_F(UnitsCheckTest, LookupWindowTablesGiveTheirColumnsUnits) {
  const struct {
    const char* call;
    const char* units;  // of v, wrong on purpose
    const char* text;
  } cases[] = {
      {"Interpolate('Squares', 'y', 'x', x=2.5)", "m",
       "The dimensions of v [m] and Interpolate() [s] are inconsistent."},
      {"Interpolate('Squares', 'y', 'x', y=4)", "s", "The dimensions of v [s] and Interpolate() [m] are inconsistent."},
      {"Interpolate1('Squares', 'y', 'x', x=2.5)", "min",
       "The units of v [min] and Interpolate() [s] differ by a factor of 60."},
      {"Differentiate('Squares', 'y', 'x', x=2.5)", "s",
       "The dimensions of v [s] and Differentiate(s, m) [(s)/(m)] are inconsistent."},
      {"Differentiate('Squares', 'y', 'x', y=4)", "m/s",
       "The dimensions of v [m/s] and Differentiate(s, m) [(s)/(m)] are inconsistent."},
      {"Differentiate2('Other', 'y', 'x', x=2.5)", "s/cm",
       "The units of v [s/cm] and Differentiate(s, m) [(s)/(m)] differ by a factor of 100."},
      {"Lookup('Squares', 2, 'y')", "m", "The dimensions of v [m] and Lookup() [s] are inconsistent."},
      {"Lookup('Other', 2, 1)", "s", "The dimensions of v [s] and Lookup() [m] are inconsistent."},
      {"Lookup('Squares', 2, #x)", "s", "The dimensions of v [s] and Lookup() [m] are inconsistent."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    // Two tabs, so that the one not shown is read from its own record.
    Solve({std::string("v = ") + c.call}, [] {
      SquaresTable("Squares");
      SquaresTable("Other");
    });
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    SetUnits("v", c.units);
    EXPECT_EQ(Check(1), 100);
    EXPECT_EQ(ErrorText, c.text);
  }
  // A table named by a string variable, in the main program and in a Function.
  Solve({"FUNCTION f(a)", "  t$ := 'Squares'", "  f := Interpolate(t$, 'y', 'x', x=a)", "END", "T$ = 'Other'",
         "v = Interpolate(T$, 'y', 'x', x=2.5)", "w = f(2)"},
        [] {
          SquaresTable("Squares");
          SquaresTable("Other");
        });
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  // "Other", the tab shown, now holds kilograms.
  FindColumn(TableWindow(tkLookup)->Columns(), 2)->Header = "y\r[kg]";
  SetUnits("v", "m");
  EXPECT_EQ(Check(6), 100);
  EXPECT_EQ(ErrorText, "The dimensions of v [m] and Interpolate() [kg] are inconsistent.");
  TFuncProcRec* f = FuncProcAt(1);
  ASSERT_NE(f, nullptr);
  for (auto& local : f->Locals) local->Units = local->Name == "f" ? "m" : "";
  ASSERT_NE(f->FirstStatement, nullptr);
  ASSERT_NE(f->FirstStatement->Next, nullptr);
  ErrorNumber = 0;
  CheckEquationUnits(f->FirstStatement->Next, 259, 1, 0);
  EXPECT_EQ(ErrorNumber, 100);
  EXPECT_EQ(ErrorText, "The dimensions of f [m] and Interpolate() [s] are inconsistent.");
  ErrorNumber = 0;
  // The right units pass.
  Solve({"v = Differentiate('Squares', 'y', 'x', x=2.5)", "w = LookupRow('Squares', 'y', 4)"},
        [] { SquaresTable("Squares"); });
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  SetUnits("v", "s/m");
  EXPECT_EQ(Check(1), 0) << ErrorText;
  SetUnits("w", "m");
  EXPECT_EQ(Check(2), 100);
  EXPECT_EQ(ErrorText, "The dimensions of w [m] and LookupRow() [dimensionless] are inconsistent.");
  // A column between two columns reads as a number of any units.
  Solve({"c = 2.5", "v = Lookup('Squares', 2, c)"}, [] { SquaresTable("Squares"); });
  SetUnits("v", "m");
  EXPECT_EQ(Check(2), 0) << ErrorText;
  Solve({"c = 2", "v = Lookup('Squares', 2, c)"}, [] { SquaresTable("Squares"); });
  SetUnits("v", "m");
  EXPECT_EQ(Check(2), 100);
  Solve({"v = Differentiate('Squares', 'y', 'x', x=2.5)"}, [] { SquaresTable("Squares"); });
  // Columns without units give a dimensionless quotient.
  FindColumn(TableWindow(tkLookup)->Columns(), 1)->Header = "x";
  FindColumn(TableWindow(tkLookup)->Columns(), 2)->Header = "y";
  SetUnits("v", "");
  EXPECT_EQ(Check(1), 0) << ErrorText;
  // A header whose units cannot be read names the column.
  FindColumn(TableWindow(tkLookup)->Columns(), 2)->Header = "y\r[wombat]";
  EXPECT_EQ(Check(1), 346);
  EXPECT_EQ(ErrorHelpContext, 182);
  EXPECT_EQ(ErrorText,
            "wombat appearing in column 2 of the table is not a recognized unit.  If you wish, you can add this unit "
            "definition to the Units file.");
  // The table gone, the check cannot read it.
  DestroyTableWindow(tkLookup);
  EXPECT_EQ(Check(1), 66);
}

// The Parametric table's columns carry the units of their variables.
TEST_F(UnitsCheckTest, TheParametricTableGivesItsVariablesUnits) {
  Solve({"x = 1", "y = 2"});
  ASSERT_EQ(ErrorNumber, 0);
  SetUnits("x", "m");
  SetUnits("y", "kg");
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y"))};
  TTableWindow* window = SetUpTable(tkParametric, 5, 2);
  ASSERT_NE(window, nullptr);
  for (int32_t r = 1; r <= 5; ++r) {
    FindColumn(window->Columns(), 1)->Values[static_cast<size_t>(r - 1)] = r;
    FindColumn(window->Columns(), 2)->Values[static_cast<size_t>(r - 1)] = r * r;
  }
  Compile({"x = 1", "y = 2", "v = Differentiate('Parametric', 'y', 'x', x=2.5)"});
  SetUnits("v", "kg/ft");
  EXPECT_EQ(Check(3), 100);
  EXPECT_EQ(ErrorText, "The units of v [kg/ft] and Differentiate(kg, m) [(kg)/(m)] differ by a factor of 3.281.");
  SetUnits("v", "kg/m");
  EXPECT_EQ(Check(3), 0) << ErrorText;
  // TableValue reads its cell's value, which an exponent needs.
  Compile({"x = 1", "y = 2", "v = Differentiate('Parametric', 'y', 'x', x=2.5)",
           "A = L^TableValue('Table 1', 2, 'x')", "L = 3"});
  ASSERT_NE(EquationOnLine(4), nullptr) << GetMessageText(ErrorNumber);
  SetUnits("x", "");
  SetUnits("L", "m");
  SetUnits("A", "m^2");
  EXPECT_EQ(Check(4), 0) << ErrorText;
  SetUnits("A", "m");
  EXPECT_EQ(Check(4), 100);
  // The exponent as written; its value makes the units.
  EXPECT_EQ(ErrorText, "The dimensions of A [m] and L^TableValue( ) [m^2] are inconsistent.");
  DestroyTableWindow(tkParametric);
  ErrorText.clear();
  EXPECT_EQ(Check(3), 304);
  EXPECT_EQ(MessageParams[1], "Parametric");
}

}  // namespace
}  // namespace ombrel

namespace ombrel {
namespace {

// An integral carries the product of its integrand's and its variable's units.
TEST_F(UnitsCheckTest, AnIntegralMultipliesByItsVariablesUnits) {
  const TUnitCase cases[] = {
      {"limits", {"v = 2", "x = Integral(v, t, 0, 10)"}, {{"v", "m/s"}, {"t", "s"}, {"x", "m"}}, 2, 0, 0, ""},
      {"limits, factor", {"v = 2", "x = Integral(v, t, 0, 10)"}, {{"v", "m/s"}, {"t", "s"}, {"x", "km"}}, 2, 0, 100,
       "The units of x [km] and Integral(v,t) [(m/s) * s] differ by a factor of 1000."},
      {"step", {"v = 2", "x = Integral(v, t, 0, 10, 0.5)"}, {{"v", "m/s"}, {"t", "min"}, {"x", "m"}}, 2, 0, 100,
       "The units of x [m] and Integral(v,t) [(m/s) * min] differ by a factor of 0.01667."},
      {"sum integrand", {"v = 2", "w = 1", "x = Integral(v + w, t, 0, 10)"},
       {{"v", "m"}, {"w", "m"}, {"t", "s"}, {"x", "m"}}, 3, 0, 100,
       "The dimensions of x [m] and Integral(v+w,t) [m * s] are inconsistent."},
      {"no integrand units", {"x = Integral(3, t, 0, 10)"}, {{"t", "s"}, {"x", "s"}}, 1, 0, 0, ""},
      {"no variable units", {"v = 2", "x = Integral(v, t, 0, 10)"}, {{"v", "kg"}, {"x", "kg"}}, 2, 0, 0, ""},
      {"an added term", {"x0 = 1", "v = 2", "x = x0 + Integral(v, t, 0, 10)"},
       {{"x0", "m"}, {"v", "m/s"}, {"t", "h"}, {"x", "m"}}, 3, 0, 100,
       "The units of x0 [m] and Integral(v,t) [(m/s) * h] differ by a factor of 0.0002778."},
  };
  for (const TUnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Solve(c.lines);
    ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
    for (const auto& [name, units] : c.units) SetUnits(name, units);
    EXPECT_EQ(Check(c.line), c.status) << ErrorText;
    if (c.status == 100) { EXPECT_EQ(ErrorText, c.text); }
  }
  // The form without limits integrates over the runs of a Parametric column.
  Solve({"t = 1"});
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("t"))};
  TTableWindow* window = SetUpTable(tkParametric, 3, 1);
  ASSERT_NE(window, nullptr);
  for (int32_t r = 1; r <= 3; ++r) FindColumn(window->Columns(), 1)->Values[static_cast<size_t>(r - 1)] = r;
  Compile({"v = 2", "x = Integral(v, t)"});
  SetUnits("v", "m/s");
  SetUnits("t", "s");
  SetUnits("x", "s");
  EXPECT_EQ(Check(2), 100);
  EXPECT_EQ(ErrorText, "The dimensions of x [s] and Integral(v,t) [(m/s) * s] are inconsistent.");
  DestroyTableWindow(tkParametric);
}

}  // namespace
}  // namespace ombrel

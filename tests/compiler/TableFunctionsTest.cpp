// The table functions from statement text to value: the compile-time forms
// of LOOKUP, INTERPOLATE, INTERPOLATE2D, the column sums and TABLEVALUE, and
// their run time on Lookup tables and lookup files. Expected values are hand
// calculations.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <utility>
#include <vector>

#include "CompilerFixture.h"
#include "core/Preferences.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"
#include "evaluator/LookupFileList.h"
#include "support/EngineTest.h"
#include "tables/LookupTableFiles.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

using testing::CompilerTest;
using testing::TempFolder;

std::vector<std::string> warnings;
void KeepWarning(const std::string& text, bool) { warnings.push_back(text); }

class TableFunctionsTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    ResetTableStore();
    LookupFileList.clear();
    EvaluatorLinks = {};
    WarningsLinks.add = KeepWarning;
    warnings.clear();
    Preferences.DisplayWarnings = 1;
  }
  void TearDown() override {
    ResetTableStore();
    LookupFileList.clear();
    EvaluatorLinks = {};
    FailedEquation = nullptr;
    CompilerTest::TearDown();
  }

  std::string File(const std::string& name, const std::string& text) {
    const std::string path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // A Lookup table of the given columns (values by row), as the last tab.
  static void LookupTable(const std::string& name, const std::vector<std::string>& headers,
                          const std::vector<std::vector<Extended>>& rows) {
    TTableWindow* window = SetUpTable(tkLookup, static_cast<int32_t>(rows.size()), static_cast<int32_t>(headers.size()));
    ASSERT_NE(window, nullptr);
    window->Name = name;
    for (size_t c = 0; c < headers.size(); ++c) {
      TColumnRec& column = *FindColumn(window->Columns(), static_cast<int32_t>(c + 1));
      column.Header = headers[c];
      for (size_t r = 0; r < rows.size(); ++r) column.Values[r] = rows[r][c];
    }
    window->MultipleTableRefresh();
  }

  // The value of the right side of "Y = ...", with ErrorNumber as it is left.
  Extended RightSide(const std::string& statement) {
    ForgetModel();
    if (Compile(statement) != 0) return -12345;
    CurrentProgramUnit->Var(VariableNumber("Y")).Value = 0;
    return -EvaluateCode(CurrentEquation, 0);
  }
  Extended Value(const std::string& statement) {
    const Extended v = RightSide(statement);
    EXPECT_EQ(ErrorNumber, 0) << statement;
    return v;
  }
  int32_t Failure(const std::string& statement) {
    RightSide(statement);
    const int32_t e = ErrorNumber;
    ClearError();
    return e;
  }

  // x = 1..5 and y = x^2 in a text lookup file whose rows are counted.
  std::string SquaresFile(int32_t rows) {
    std::string text = "-1 -2\r\nA3 x\r\nA3 y\r\n";
    for (int32_t x = 1; x <= rows; ++x) text += std::to_string(x) + " " + std::to_string(x * x) + "\r\n";
    return File("sq" + std::to_string(rows) + ".txt", text);
  }

  TempFolder folder_;
};

TEST_F(TableFunctionsTest, InterpolateAndDifferentiateInALookupFile) {
  const std::string five = SquaresFile(5);
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE('" + five + "', 'y', 'x', x=2.5)")), 6.25, 1e-15);
  EXPECT_NEAR(static_cast<double>(Value("Y = DIFFERENTIATE('" + five + "', 'y', 'x', x=2.5)")), 5, 1e-15);
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE1('" + five + "', 'y', 'x', x=2.5)")), 6.5, 1e-15);
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE2('" + five + "', 'y', 'x', x=2.5)")), 6.25, 1e-15);
  // Named by the dependent column, the columns change places: x where y =
  // 6.25 and dy/dx where y = 4, from the cubic x(y) through rows 1 to 4 (by
  // Lagrange's formula, 647/256 and 1/(19/70)).
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE('" + five + "', 'y', 'x', y=6.25)")), 647.0 / 256, 1e-15);
  EXPECT_NEAR(static_cast<double>(Value("Y = DIFFERENTIATE('" + five + "', 'y', 'x', y=4)")), 70.0 / 19, 1e-14);
  EXPECT_TRUE(warnings.empty());
  ASSERT_EQ(LookupFileList.size(), 1u) << "one file, loaded once";

  // Beyond the data: the cubic through rows 2 to 5, and a warning.
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE('" + five + "', 'y', 'x', x=7)")), 49, 1e-12);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Extrapolation was required for y in Lookup file " + five + " for x=7.");

  // Four rows: linear instead of cubic, and a warning once per evaluation.
  warnings.clear();
  const std::string four = SquaresFile(4);
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE('" + four + "', 'y', 'x', x=2.5)")), 6.5, 1e-15);
  EXPECT_EQ(warnings, (std::vector<std::string>{"Linear interpolation was used in evaluating the Interpolate command "
                                                "because there are insufficient data for cubic interpolation."}));
  // Interpolate2 on two rows stays within them.
  const std::string two = SquaresFile(2);
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE2('" + two + "', 'y', 'x', x=1.5)")), 2.5, 1e-15);
}

TEST_F(TableFunctionsTest, EmptyCellsAroundTheDataAreSkippedAndEqualXsFail) {
  LookupTable("T", {"x", "y"},
              {{UnsetValue, UnsetValue}, {1, 1}, {2, 4}, {3, 9}, {4, 16}, {5, 25}, {UnsetValue, UnsetValue}});
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE('T', 'y', 'x', x=1.5)")), 2.25, 1e-15);
  ResetTableStore();
  LookupTable("T", {"x", "y"}, {{1, 1}, {2, 4}, {2, 5}, {3, 9}, {4, 16}});
  EXPECT_EQ(Failure("Y = INTERPOLATE('T', 'y', 'x', x=2.2)"), 4);
}

TEST_F(TableFunctionsTest, LookupReadsCellsAndBlendsFractions) {
  LookupTable("T", {"A", "B"}, {{10, 1}, {20, 2}, {30, 3}, {40, 4}});
  EXPECT_EQ(Value("Y = LOOKUP('T', 2.5, 1)"), 25) << "the mean of rows 2 and 3";
  EXPECT_EQ(Value("Y = LOOKUP('T', 2.5, 1.5)"), (20 + 0.5L * (2 - 20) + 30 + 0.5L * (3 - 30)) / 2);
  EXPECT_EQ(Value("Y = LOOKUP('T', 2, 'b')"), 2);
  EXPECT_EQ(Value("Y = LOOKUP(3, 2)"), 3) << "the first Lookup table";
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(Value("Y = LOOKUP('T', 0.5, 1)"), 10) << "row 1, unblended";
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("The row number (0) is outside the range of the Lookup table in equation ", 0), 0u);
  EXPECT_EQ(Value("Y = LOOKUP('T', 4.5, 1)"), 40);
  // Fractions of 1e-9 and less are no fractions.
  EXPECT_EQ(Value("Y = LOOKUP('T', 2.0000000005, 1)"), 20);
  EXPECT_NEAR(static_cast<double>(Value("Y = LOOKUP('T', 2.000000002, 1)") - 20), 2e-8, 1e-15);
  EXPECT_EQ(Value("Y = LOOKUP('T', 1, 1.0000000005)"), 10);
  EXPECT_NEAR(static_cast<double>(Value("Y = LOOKUP('T', 1, 1.000000002)") - 10), -1.8e-8, 1e-15);
  EXPECT_EQ(Failure("Y = LOOKUP('T', 1, 0)"), 169);
  EXPECT_EQ(Value("Y = LOOKUPCELLEMPTY('T', 1, 1)"), 1);
  EXPECT_EQ(Value("Y = LOOKUPROW('T', 1, 25)"), 2.5L);
  EXPECT_EQ(Value("Y = LOOKUPROW('T', 1, 5)"), 1);
  EXPECT_EQ(Value("Y = LOOKUPROW('T', 1, 40)"), 4);
  EXPECT_EQ(Value("Y = LOOKUPCOL('T', 2, 11)"), 1.5L);
  EXPECT_EQ(Failure("Y = LOOKUPROW('T', 3, 5)"), 68);

  ResetTableStore();
  LookupTable("T", {"A"}, {{10}, {20}, {30}});
  EXPECT_EQ(Value("Y = LOOKUPROW('T', 1, 25)"), 2.5L);
  EXPECT_EQ(Value("Y = LOOKUPROW('T', 1, 5)"), 1);
  EXPECT_EQ(Value("Y = LOOKUPROW('T', 1, 40)"), 3);
  LookupTable("E", {"A"}, {{UnsetValue}, {2}});
  EXPECT_EQ(Value("Y = LOOKUPCELLEMPTY('E', 1, 1)"), 0);
  EXPECT_EQ(Failure("Y = LOOKUP('E', 1, 1)"), 67);
  EXPECT_EQ(Value("Y = NLOOKUPROWS('e')"), 2);
}

TEST_F(TableFunctionsTest, ATableNamedInAStringVariableIsResolvedAtEveryEvaluation) {
  LookupTable("First", {"A"}, {{1}});
  LookupTable("Second", {"A"}, {{2}});
  ForgetModel();
  ASSERT_EQ(Compile("Y = LOOKUP(T$, 1, 1)"), 0);
  EXPECT_EQ(CurrentEquation->SingleSolveAllowed, 0);
  CurrentProgramUnit->Var(VariableNumber("Y")).Value = 0;
  TVariableRec& name = CurrentProgramUnit->Var(VariableNumber("T$"));
  name.Value = StoreStringValue("first");
  EXPECT_EQ(-EvaluateCode(CurrentEquation, 0), 1);
  name.Value = StoreStringValue("Second");
  EXPECT_EQ(-EvaluateCode(CurrentEquation, 0), 2);
}

TEST_F(TableFunctionsTest, TheCompilerRewritesTableAndColumnNames) {
  LookupTable("Lookup 1", {"A", "B", "Pressure\r[kPa]"}, {{1, 2, 3}, {4, 5, 6}});
  ForgetModel();
  ASSERT_EQ(Compile("Y = LOOKUP('Lookup 1', 2, 'Pressure')"), 0);
  // LOOKUP(1, -1, 2, '#3', 1)
  EXPECT_EQ(Rendered(), "Y (1) (1) 10 4 (2) 4 '#3' 4 (1) 4 244 7");
  ForgetModel();
  ASSERT_EQ(Compile("Y = LOOKUP(2, 3)"), 0);
  EXPECT_EQ(Rendered(), "Y (1) (1) 10 4 (2) 4 '#3' 4 (1) 4 244 7");
  ForgetModel();
  ASSERT_EQ(Compile("Y = LOOKUP(2, c)"), 0);
  EXPECT_EQ(Rendered(), "Y (1) (1) 10 4 (2) 4 c 4 (0) 4 244 7");
  ForgetModel();
  ASSERT_EQ(Compile("Y = INTERPOLATE('Lookup 1', 'B', 'A', a=2)"), 0);
  EXPECT_EQ(Rendered(), "Y (3) (1) 10 4 '#2' 4 '#1' 4 (1) 4 (2) 4 241 7");
  ForgetModel();
  ASSERT_EQ(Compile("Y = INTERPOLATE('Lookup 1', 'A', 'B', a=2)"), 0);
  EXPECT_EQ(Rendered(), "Y (3) (1) 10 4 '#2' 4 '#1' 4 (1) 10 4 (2) 4 241 7") << "exchanged, order -1";
  ForgetModel();
  ASSERT_EQ(Compile("Y = INTERPOLATE2D('Lookup 1', 'A', 'B', 'Pressure', B=1, A=2)"), 0);
  EXPECT_EQ(Rendered(), "Y (1) (1) 10 4 '#1' 4 '#2' 4 '#3' 4 (2) 4 (1) 4 (1) 4 (2) 4 (64) 4 242 7");
  ForgetModel();
  const int32_t a = StoreStringValue("A");
  ASSERT_EQ(Compile("S = SUMLOOKUP('Lookup 1', 'A')"), 0);
  EXPECT_EQ(Rendered(), "S (3) 'Lookup 1' 4 (" + std::to_string(a + 9000) + ") 4 (1) 4 (99999) 4 243 7");
}

TEST_F(TableFunctionsTest, CompileTimeErrorsOfTheTableForms) {
  LookupTable("T", {"x", "y", "z"}, {{1, 2, 3}});
  struct Case {
    const char* statement;
    int32_t error;
    const char* param1;
  };
  const Case cases[] = {
      {"Y = LOOKUP('T', 1, 2, 3)", 164, ""},
      {"Y = LOOKUPCOL(2)", 165, ""},
      {"Y = LOOKUPROW('T', 1, 2, 3)", 166, ""},
      {"Y = LOOKUP('T', 2, 'NoSuchColumn')", 356, "NoSuchColumn"},
      {"Y = LOOKUP('Nowhere', 2, 3)", 354, "Nowhere"},
      {"Y = INTERPOLATE('T', 'y', 'x', z=2)", 308, "x"},
      {"Y = DIFFERENTIATE('T', 'y', 'x', q=2)", 308, "x"},
      {"Y = INTERPOLATE('T', 'y', 'x', 2)", 377, "Interpolate"},
      {"Y = INTERPOLATE('T', 'y', 2, x=2)", 94, ""},
      {"Y = INTERPOLATE2D('T', 'x', 'x', 'z', x=1, y=2)", 305, "Interpolate2D"},
      {"Y = INTERPOLATE2D(T)", 377, "Interpolate2D"},
      {"Y = INTERPOLATE2D('T', 'x', 'y', 'z', x=MAX(1,2), y=3)", 308, "y x"},
      {"Y = INTERPOLATE2D('T', 'x', 'y', 'z', x=1, x=3)", 306, "x"},
      {"Y = INTERPOLATE2D('T', 'x', 'y', 'z', x=1)", 312, "Interpolate2D"},
      {"S = SUMPARAMETRIC('Table 1', 'A', 1)", 100, ""},
      {"S = SUMLOOKUP('A')", 304, "Parametric"},
      {"Y = TABLEVALUE(1, 2)", 312, "tablevalue"},
  };
  for (const Case& c : cases) {
    ForgetModel();
    MessageParams[1].clear();
    EXPECT_EQ(Compile(c.statement), c.error) << c.statement;
    EXPECT_EQ(MessageParams[1], c.param1) << c.statement;
  }
}

TEST_F(TableFunctionsTest, Interpolate2DThroughScatteredRows) {
  // z = x + 2y at ten points off any grid.
  std::vector<std::vector<Extended>> rows;
  const Extended xs[] = {0, 1, 2, 3, 0.5L, 1.5L, 2.5L, 0.2L, 2.9L, 1.1L};
  const Extended ys[] = {0, 2, 1, 3, 2.5L, 0.5L, 2.2L, 1.7L, 0.1L, 1.2L};
  for (int k = 0; k < 10; ++k) rows.push_back({xs[k], ys[k], xs[k] + 2 * ys[k]});
  LookupTable("S", {"x", "y", "z"}, rows);
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE2D('S', 'x', 'y', 'z', x=2.5, y=2.2)")), 6.9, 1e-12);
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE2D('S', 'x', 'y', 'z', y=2.2, x=2.5)")), 6.9, 1e-12)
      << "the independent columns in either order";
  // N below 8 is raised to 8 with a warning.
  EXPECT_NEAR(static_cast<double>(Value("Y = INTERPOLATE2D('S', 'x', 'y', 'z', x=1, y=2, 4)")), 5, 1e-12);
  EXPECT_EQ(warnings, (std::vector<std::string>{"A minimum of 8 points are needed for Interpolate2D."}));
  // Off the rows of a surface that is not a plane, each N gives its own
  // value: N = 4 is the value of 8 points exactly, not of 9 or 10.
  ResetTableStore();
  for (int k = 0; k < 10; ++k) rows[k] = {xs[k], ys[k], xs[k] * ys[k] + xs[k] * xs[k]};
  LookupTable("S", {"x", "y", "z"}, rows);
  auto withN = [&](int n) {
    return Value("Y = INTERPOLATE2D('S', 'x', 'y', 'z', x=1.3, y=1.4, " + std::to_string(n) + ")");
  };
  const Extended raised = withN(4), eight = withN(8), nine = withN(9), ten = withN(10);
  EXPECT_EQ(raised, eight);
  EXPECT_GT(std::fabs(eight - nine), 1e-9L);
  EXPECT_GT(std::fabs(nine - ten), 1e-9L);
  warnings.clear();

  ResetTableStore();
  for (auto& r : rows) r[0] = 1;
  LookupTable("S", {"x", "y", "z"}, rows);
  EXPECT_EQ(Failure("Y = INTERPOLATE2D('S', 'x', 'y', 'z', x=1, y=2)"), 330);
  ResetTableStore();
  rows.assign(8, {1, 2, 3});
  for (int k = 0; k < 7; ++k) rows[k] = {xs[k], ys[k], xs[k] + 2 * ys[k]};
  rows[7] = rows[6];
  LookupTable("S", {"x", "y", "z"}, rows);
  EXPECT_EQ(Failure("Y = INTERPOLATE2D('S', 'x', 'y', 'z', x=1, y=2)"), 301) << "a duplicated row";
  ResetTableStore();
  rows.resize(7);
  LookupTable("S", {"x", "y", "z"}, rows);
  EXPECT_EQ(Failure("Y = INTERPOLATE2D('S', 'x', 'y', 'z', x=1, y=2)"), 476);
}

TEST_F(TableFunctionsTest, DamagedLookupFilesGiveTheirMessageOnEveryRoad) {
  // A binary file whose x column starts with -infinity: the bracket of x =
  // 1.5 would be -inf..2, whose position in it is no number.
  LookupTable("T", {"x", "y"}, {{-std::numeric_limits<Extended>::infinity(), 1}, {2, 4}});
  const std::string lkt = folder_ / "inf.lkt";
  SaveLookupFile(lkt);
  ASSERT_EQ(ErrorNumber, 0);
  ResetTableStore();
  EXPECT_EQ(Failure("Y = INTERPOLATE('" + lkt + "', 'y', 'x', x=1.5)"), 842);
  EXPECT_EQ(MessageParams[1], lkt);
  EXPECT_EQ(MessageParams[2], "1") << "row";
  EXPECT_EQ(MessageParams[3], "1") << "column";
  EXPECT_TRUE(LookupFileList.empty()) << "a refused file is not kept";
  BatchMode = true;
  EXPECT_EQ(OpenLookupFile(lkt), 842) << "nor read into the Lookup window";
  EXPECT_EQ(TableWindow(tkLookup), nullptr);
  ClearError();

  // A damaged first line of a text file: the equations and $OPENLOOKUP say the same.
  const std::string txt = File("dt.txt", "2x 2\r\n1 2\r\n3 4\r\n");
  EXPECT_EQ(Failure("Y = LOOKUP('" + txt + "', 2, 2)"), 368);
  EXPECT_EQ(MessageParams[1], "106");
  EXPECT_EQ(MessageParams[2], txt);
  EXPECT_EQ(OpenLookupFile(txt), 368) << "as $OPENLOOKUP reads it";
  EXPECT_EQ(ErrorNumber, 368);
  EXPECT_EQ(MessageParams[1], "106");
  EXPECT_EQ(MessageParams[2], txt);
}

TEST_F(TableFunctionsTest, ColumnSumsAndTableValue) {
  LookupTable("T", {"A"}, {{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}});
  EXPECT_EQ(Value("Y = SUMLOOKUP('T', 'A', 7, 3)"), 3 + 4 + 5 + 6 + 7) << "the rows are exchanged";
  EXPECT_EQ(Value("Y = AVGLOOKUP('T', 'A')"), 5.5L);
  EXPECT_EQ(Value("Y = SUMLOOKUP('T', 1, 10, 10)"), 10);
  EXPECT_EQ(Failure("Y = SUMLOOKUP('Other', 'A')"), 646);
  EXPECT_EQ(Failure("Y = SUMLOOKUP('T', 'B')"), 169);
  EXPECT_EQ(MessageParams[2], "Lookup Table T");

  // A Parametric table of ten runs of A, run 5 empty.
  ParametricColumnVars.assign({0, 1});
  ForgetModel();
  AddVariable("A");
  TTableWindow* parametric = SetUpTable(tkParametric, 10, 1);
  ASSERT_NE(parametric, nullptr);
  parametric->Name = "Table 1";
  for (int32_t r = 1; r <= 10; ++r) FindColumn(parametric->Columns(), 1)->Values[static_cast<size_t>(r - 1)] = r;
  FindColumn(parametric->Columns(), 1)->Values[4] = UnsetValue;
  // The statements are compiled beside A, the variable of the table's column.
  auto withA = [this](const std::string& statement) {
    ForgetModel();
    AddVariable("A");
    ClearError();
    if (Compile(statement) != 0) return -12345.0L;
    CurrentProgramUnit->Var(VariableNumber("Y")).Value = 0;
    return -EvaluateCode(CurrentEquation, 0);
  };
  // Rows 10 to 10 sum row 10 alone (the old limit of the first row summed 9 and 10).
  EXPECT_EQ(withA("Y = SUMPARAMETRIC('Table 1', 'A', 10, 10)"), 10);
  EXPECT_EQ(withA("Y = SUMPARAMETRIC('A')"), 55 - 5);
  EXPECT_EQ(withA("Y = AVGPARAMETRIC('Table 1', 'A', 4, 6)"), (4 + 6) / 2.0L) << "the empty run is not counted";
  EXPECT_EQ(withA("Y = TABLEVALUE('Table 1', 3, 'A')"), 3);
  EXPECT_EQ(withA("Y = TABLEVALUE(3, 1)"), 3) << "the first Parametric table";
  EXPECT_EQ(ErrorNumber, 0);
  for (const auto& [statement, error] : {std::pair{"Y = TABLEVALUE('Table 1', 5, 1)", 79},
                                         std::pair{"Y = TABLEVALUE('Table 1', 0, 1)", 77},
                                         std::pair{"Y = TABLEVALUE('Table 1', 1, 2)", 78}}) {
    withA(statement);
    EXPECT_EQ(ErrorNumber, error) << statement;
  }
  ClearError();
}

TEST_F(TableFunctionsTest, ConvertTemp) {
  EXPECT_NEAR(static_cast<double>(Value("Y = CONVERTTEMP('C', 'F', 100)")), 212, 1e-13);
  EXPECT_NEAR(static_cast<double>(Value("Y = CONVERTTEMP('R', 'K', 18)")), 10, 1e-15);
  EXPECT_NEAR(static_cast<double>(Value("Y = CONVERTTEMP('c', 'k', 0)")), 273.15, 1e-13);
  EXPECT_EQ(Failure("Y = CONVERTTEMP('deg', 'K', 0)"), 496);
}

}  // namespace
}  // namespace ombrel

// INTEGRAL at compile time and the Integral table that $INTEGRALTABLE asks for.
#include <gtest/gtest.h>

#include <string>

#include "CompilerFixture.h"
#include "compiler/Directives.h"
#include "compiler/IntegralTableSetup.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "evaluator/IntegralTerms.h"
#include "solver/SolverLinks.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

// The integration settings, the table request and the table store are global, so they are reset
// around each test. The tests compile statements first and then look at the terms, the integration
// variable's slot or the table window.
class IntegralFormTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    IntegrationSettings = TIntegrationSettingsRec();
    ResetTableStore();
  }
  void TearDown() override {
    IntegralTableRequest.clear();
    IntegrationSettings = TIntegrationSettingsRec();
    // One test turns this mode on and leaves it to TearDown to turn off, which also happens when
    // an assertion ends that test early.
    CompileOnlyMode = false;
    ResetTableStore();
    CompilerTest::TearDown();
  }

  static std::string ColumnNames() {
    std::string names;
    const TTableWindow* window = TableWindow(tkIntegral);
    if (!window) return "<none>";
    for (const auto& column : const_cast<TTableWindow*>(window)->Columns()) names += column->Header + " ";
    return names;
  }
};

// Both integrals run over t, so they share slot 1 and the count stays at 1, while each gets its
// own term, numbered 88881 and 88882 in the order of the calls and chained through Next.
TEST_F(IntegralFormTest, TheCallGetsItsTermAndItsVariable) {
  ASSERT_EQ(Compile("y = INTEGRAL(2*t, t, 0, 1, 0.1) + INTEGRAL(x, t, 0, 1)"), 0);
  const int32_t t = VariableNumber("t");
  // (s, integrand, variable, identifier, lower, upper, step); no step written: 999.
  EXPECT_EQ(Rendered(), "y (1) (2) t 8 4 (" + std::to_string(t) + ") 4 (88881) 4 (0) 4 (1) 4 (0.1) 4 251 (1) x 4 (" +
                            std::to_string(t) + ") 4 (88882) 4 (0) 4 (1) 4 (999) 4 251 5 7");
  const TIntegralTerm* first = CurrentEquation->Side().IntegralTerms.get();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->Next, nullptr);
  EXPECT_EQ(first->TermNumber, 88881);
  EXPECT_EQ(first->Next->TermNumber, 88882);
  EXPECT_EQ(first->IntegrationVariable, t);
  EXPECT_EQ(first->ControlledWithoutExtrapolation, 0) << "a step is written";
  EXPECT_EQ(first->Next->ControlledWithoutExtrapolation, 1) << "the step is varied";
  EXPECT_EQ(Variable("t").Status, -3);
  EXPECT_EQ(main_->IntegrationVarCount, 1);
  const TIntegrationVarRec& slot = main_->IntegrationVars[1];
  EXPECT_EQ(slot.VariableNumber, t);
  // The step fraction comes from the default settings that SetUp put back: 1/250 = 0.004.
  EXPECT_EQ(slot.AutomaticStep, 1);
  EXPECT_EQ(slot.StepFraction, 0.004L) << "the dialog's 250 steps";
  EXPECT_EQ(CurrentEquation->Text[0], '~') << "compiled again at the next compile";
}

// No step is written here either, yet the flag stays 0, unlike for the second INTEGRAL of the test
// above; the changed step fraction makes the difference. It is set before Compile because the
// compile copies it into the slot.
TEST_F(IntegralFormTest, AFixedNumberOfStepsIsNotControlled) {
  IntegrationSettings.StepFraction = 0.01L;
  ASSERT_EQ(Compile("y = INTEGRAL(x, t, 0, 1)"), 0);
  EXPECT_EQ(CurrentEquation->Side().IntegralTerms->ControlledWithoutExtrapolation, 0);
  EXPECT_EQ(main_->IntegrationVars[1].StepFraction, 0.01L);
}

// The statements before the last one prepare the case and must compile. In the longest row the
// variables a to f take six slots and the seventh, g, is refused with 315.
TEST_F(IntegralFormTest, Errors) {
  struct Case {
    std::vector<const char*> statements;  // the last one fails
    int32_t error;
  } cases[] = {
      {{"y = INTEGRAL(x, t, 0)"}, 311},
      {{"y = INTEGRAL(x)"}, 311},
      {{"y = INTEGRAL(x, t, 0, 1, 0.1, 3)"}, 311},
      {{"y = INTEGRAL(x, 2, 0, 1)"}, 25},
      {{"t = 0", "y = INTEGRAL(x, t, 0, 1)"}, 612},
      // Over the table runs without a Parametric table.
      {{"y = INTEGRAL(x, t)"}, 71},
      {{"y = INTEGRAL(x, a, 0, 1)", "y = INTEGRAL(x, b, 0, 1)", "y = INTEGRAL(x, c, 0, 1)",
        "y = INTEGRAL(x, d, 0, 1)", "y = INTEGRAL(x, e, 0, 1)", "y = INTEGRAL(x, f, 0, 1)",
        "y = INTEGRAL(x, g, 0, 1)"},
       315},
  };
  for (const Case& c : cases) {
    ForgetModel();
    // Set to zero by hand so that slots taken by earlier rows do not count towards the limit in
    // this one.
    main_->IntegrationVarCount = 0;
    // Written as k + 1 < size, so the last statement, the one meant to fail, is left for the check
    // below.
    for (size_t k = 0; k + 1 < c.statements.size(); ++k) ASSERT_EQ(Compile(c.statements[k]), 0) << c.statements[k];
    EXPECT_EQ(Compile(c.statements.back()), c.error) << c.statements.back();
  }
  // No Integral in a Function or Procedure, in either form.
  for (const char* statement : {"F := INTEGRAL(x, t, 0, 1)", "F := INTEGRAL(x, t)"}) {
    ForgetModel();
    // A nonzero routine number makes the compiler treat the statement as part of a Function body.
    // It goes back to 0 after each statement, or the later compiles would be refused as well.
    CurrentFuncProc = Routine("F");
    EXPECT_EQ(Compile(statement), 255) << statement;
    EXPECT_EQ(ErrorHelpContext, 107);
    CurrentFuncProc = 0;
  }
  // Checking a model needs no Parametric table yet.
  ForgetModel();
  // The same statement gave error 71 in the table above; with this mode on it compiles and its
  // term is marked as the table form.
  CompileOnlyMode = true;
  EXPECT_EQ(Compile("y = INTEGRAL(x, t)"), 0);
  EXPECT_EQ(CurrentEquation->Side().IntegralTerms->TableForm, 1);
}

TEST_F(IntegralFormTest, TheTableFormReadsTheParametricColumnOfItsVariable) {
  // Entry 0 is a filler, since columns count from 1: x sits at index 1, and that is the
  // TableColumn expected below. The compile looks the column up, so the list and the table must
  // exist first.
  ParametricColumnVars = {0, static_cast<int16_t>(Add("x"))};
  ASSERT_NE(SetUpTable(tkParametric, 3, 1), nullptr);
  ASSERT_EQ(Compile("y = INTEGRAL(2*x, x)"), 0);
  const TIntegralTerm& term = *CurrentEquation->Side().IntegralTerms;
  EXPECT_EQ(term.TableForm, 1);
  EXPECT_EQ(term.TableColumn, 1);
  EXPECT_EQ(Rendered(), "y (1) (2) x 8 4 (" + std::to_string(VariableNumber("x")) + ") 4 (88881) 4 251 7");
}

// The model is compiled once and each request is then set up on it. The increment after the colon
// may be a number or a variable: "t:dt" takes the value 0.25 of dt. The range x[1..3] becomes
// three columns.
TEST_F(IntegralFormTest, TheIntegralTableFromTheDirective) {
  ASSERT_EQ(Compile("dt = 0.25"), 0);
  ASSERT_EQ(Compile("x[1] = INTEGRAL(1, t, 0, 1)"), 0);
  ASSERT_EQ(Compile("x[2] = 2*x[1]"), 0);
  ASSERT_EQ(Compile("x[3] = 3*x[1]"), 0);
  ASSERT_EQ(Compile("y = x[1] + 1"), 0);
  struct Case {
    const char* request;
    const char* columns;
    Extended increment;
  } cases[] = {
      {"t:0.5, x[1], y", "t x[1] y ", 0.5L},
      {"t x[1..3]", "t x[1] x[2] x[3] ", 0},
      {"t:dt, y", "t y ", 0.25L},
  };
  for (const Case& c : cases) {
    IntegralTableRequest = c.request;
    SetupIntegralTable();
    EXPECT_EQ(ErrorNumber, 0) << c.request;
    EXPECT_EQ(ColumnNames(), c.columns) << c.request;
    // Nothing resets the slot between rows, so the 0 expected for "t x[1..3]" also shows that a
    // request without a colon replaces the 0.5 left by the row before.
    EXPECT_EQ(main_->IntegrationVars[1].OutputIncrement, c.increment) << c.request;
    ASSERT_NE(TableWindow(tkIntegral), nullptr);
    EXPECT_EQ(TableWindow(tkIntegral)->IntegrationVariable, 1);
    EXPECT_EQ(SolverLinks.integralTable, nullptr) << "installed at the engine's start only";
  }
  EXPECT_TRUE(shown().empty());
}

// Requests fail in two ways: some only show a message and leave ErrorNumber at 0, others are
// syntax errors with number 58. In the model q appears but is given no value, and s is known but
// is not an integration variable.
TEST_F(IntegralFormTest, RequestsThatMakeNoTable) {
  ASSERT_EQ(Compile("x = INTEGRAL(1, t, 0, 1)"), 0);
  ASSERT_EQ(Compile("s = 2"), 0);
  ASSERT_EQ(Compile("u = x + q"), 0);
  struct Case {
    const char* request;
    int32_t error;
    const char* message;
  } cases[] = {
      {"t:q, x", 0, "q is not a legal integration table output increment.  An Integral Table will not be created."},
      {"t:", 0, "? is not a legal integration table output increment.  An Integral Table will not be created."},
      {"s, x", 0, "s must be an integration variable in the equation-based integral. An Integral Table will not be created."},
      {"t", 58, "Syntax error in the $IntegralTable directive."},
      {"t, x+1", 58, "Syntax error in the $IntegralTable directive."},
  };
  for (const Case& c : cases) {
    // The error, the shown messages and the tables are cleared for each row; otherwise the count
    // of one message and the missing window could not be pinned on this request.
    ClearError();
    platform().shown.clear();
    ResetTableStore();
    IntegralTableRequest = c.request;
    SetupIntegralTable();
    EXPECT_EQ(ErrorNumber, c.error) << c.request;
    EXPECT_EQ(TableWindow(tkIntegral), nullptr) << c.request;
    ASSERT_EQ(shown().size(), 1u) << c.request;
    EXPECT_EQ(shown()[0].text, c.message) << c.request;
  }
  // A missing variable is left out unless the user cancels.
  ClearError();
  platform().shown.clear();
  IntegralTableRequest = "t, x, nosuch";
  SetupIntegralTable();
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(ColumnNames(), "t x ");
  // The answer is queued before the call, since the question is asked while the table is being set
  // up.
  platform().answers.push_back(mrCancel);
  IntegralTableRequest = "t, nosuch, x";
  SetupIntegralTable();
  EXPECT_EQ(ErrorNumber, 58);
}

TEST_F(IntegralFormTest, AThousandColumnsAtMost) {
  ASSERT_EQ(Compile("x[1] = INTEGRAL(1, t, 0, 1)"), 0);
  // Starts at 2 because x[1] is the integral itself.
  for (int32_t k = 2; k <= 1200; ++k) {
    ASSERT_EQ(Compile("x[" + std::to_string(k) + "] = " + std::to_string(k)), 0);
  }
  IntegralTableRequest = "t, x[1..1200]";
  SetupIntegralTable();
  EXPECT_EQ(ErrorNumber, 0);
  ASSERT_EQ(shown().size(), 1u) << "told once";
  EXPECT_EQ(shown()[0].text,
            "There is an upper limit of 1000 columns in the Integral table.  Remaining variables will not be included.");
  // Of the 1200 elements asked for, 1000 are kept and 200 are left out with a single message. The
  // window has 1001 columns because t has one of its own, which this count leaves out.
  EXPECT_EQ(main_->IntegrationVars[1].ColumnCount, 1000);
  ASSERT_NE(TableWindow(tkIntegral), nullptr);
  EXPECT_EQ(TableWindow(tkIntegral)->Columns().size(), 1001u);
}

}  // namespace
}  // namespace ombrel

// Integral terms: numbering of the integration variables, the trapezoid
// accumulation, the step check with its half steps and Richardson
// extrapolation, the form over table runs, the Integral opcode and
// INTEGRALVALUE. The solver's part is played by hand: the variable is moved,
// the integrand stored, the value asked for and the step taken.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "EvaluatorFixture.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "evaluator/IntegralTerms.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

using testing::C;
using testing::Sep;
using testing::V;
using testing::W;

class IntegralTermsTest : public testing::EvaluatorTest {
 protected:
  void SetUp() override {
    EvaluatorTest::SetUp();
    IntegrationSettings = TIntegrationSettingsRec();
    TableCurrentRun = 0;
  }
  void TearDown() override {
    IntegrationSettings = TIntegrationSettingsRec();
    TableCurrentRun = TableFirstRun = 0;
    ResetTableStore();
    EvaluatorTest::TearDown();
  }

  // A new term of `variable` appended to equation `eq`.
  static TIntegralTerm& AddTerm(TEquationRec* eq, int32_t variable, bool tableForm = false) {
    std::unique_ptr<TIntegralTerm>* tail = &eq->OwnSide().IntegralTerms;
    int32_t number = kFirstIntegralTerm;
    while (*tail) {
      number = (*tail)->TermNumber + 1;
      tail = &(*tail)->Next;
    }
    *tail = std::make_unique<TIntegralTerm>();
    (*tail)->TermNumber = number;
    (*tail)->IntegrationVariable = variable;
    (*tail)->TableForm = tableForm ? 1 : 0;
    return **tail;
  }

  // One term of t in slot 1, automatic, controlled without extrapolation.
  TIntegralTerm& ControlledTerm() {
    t_ = Var("t", 0);
    TIntegralTerm& term = AddTerm(Code({C(0)}), t_);
    int32_t slots = 0;
    NumberIntegrationVariables(slots);
    main_->IntegrationVarCount = slots;
    TIntegrationVarRec& slot = main_->IntegrationVars[1];
    slot.AutomaticStep = 1;
    slot.StepFraction = 0.1L;
    term.ControlledWithoutExtrapolation = 1;
    return term;
  }

  // The solver's step: the variable at x, the integrand f there, the value, the step.
  Extended StepTo(TIntegralTerm& term, Extended x, Extended f) {
    main_->Var(t_).Value = x;
    term.CurrentIntegrand = f;
    const Extended value = IntegralValue(term);
    StepIntegral(term);
    return value;
  }

  int32_t t_ = 0;
};

TEST_F(IntegralTermsTest, SixIntegrationVariablesAreCountedASeventhFails) {
  std::vector<int32_t> vars;
  for (const char* name : {"a", "b", "c", "d", "e", "f", "g"}) vars.push_back(Var(name, 0));
  // Several terms each, met in mixed order; the table form takes no slot.
  TEquationRec* first = Code({C(0)});
  TEquationRec* second = Code({C(0)});
  for (int32_t k : {0, 1, 2}) AddTerm(first, vars[static_cast<size_t>(k)]);
  AddTerm(first, vars[6], true);
  for (int32_t k : {3, 0, 4, 5, 2}) AddTerm(second, vars[static_cast<size_t>(k)]);
  int32_t slots = 0;
  EXPECT_EQ(NumberIntegrationVariables(slots), 8);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(slots, 6);
  EXPECT_EQ(main_->IntegrationVars[1].VariableNumber, vars[0]);
  EXPECT_EQ(main_->IntegrationVars[1].TermCount, 2);
  // The second term of a: position 2 of its slot, which makes it the one that controls.
  EXPECT_EQ(second->Side().IntegralTerms->Next->PositionInSlot, 2);
  EXPECT_EQ(second->Side().IntegralTerms->Next->Slot, 1);

  AddTerm(second, vars[6]);
  EXPECT_EQ(NumberIntegrationVariables(slots), 0);
  EXPECT_EQ(ErrorNumber, 315);
  EXPECT_EQ(slots, 6);
  EXPECT_EQ(GetMessageText(315), "This equation attempts to exceed the limit of 6 integration variables.");
}

TEST_F(IntegralTermsTest, TheTrapezoidRuleOverTenSteps) {
  TIntegralTerm& term = ControlledTerm();
  main_->IntegrationVars[1].AutomaticStep = 0;  // no step check
  // f(t) = t from 0 to 1: the trapezoid rule is exact for a straight line.
  Extended value = 0;
  for (int32_t k = 0; k <= 10; ++k) value = StepTo(term, k / 10.0L, k / 10.0L);
  EXPECT_NEAR(static_cast<double>(value), 0.5, 1e-18);
  EXPECT_NEAR(static_cast<double>(term.Integral), 0.5, 1e-18);
  // f(t) = t^2 from 0 to 1 in 10 steps: 1/3 + h^2/6 = 0.335.
  ResetTableStore();
  TIntegralTerm& square = AddTerm(Code({C(0)}), t_);
  for (int32_t k = 0; k <= 10; ++k) StepTo(square, k / 10.0L, k * k / 100.0L);
  EXPECT_NEAR(static_cast<double>(square.Integral), 0.335, 1e-18);
}

// The trapezoid increments of f = e^t over one step of h from 0, and over its two halves.
Extended FullStep(Extended h) { return (1 + std::exp(h)) * h / 2; }
Extended HalfSteps(Extended h) {
  return (1 + std::exp(h / 2)) * h / 4 + (std::exp(h / 2) + std::exp(h)) * h / 4;
}

TEST_F(IntegralTermsTest, TheStepCheckRedoesAFullStepAsTwoHalves) {
  IntegrationSettings.StepInterval = 1;
  TIntegralTerm& term = ControlledTerm();
  TIntegrationVarRec& slot = main_->IntegrationVars[1];
  StepTo(term, 0, 1);  // the start: no increment, nothing to check
  EXPECT_EQ(term.Phase, 0);
  // The full step 0..0.1 of f = e^t, then its two halves.
  StepTo(term, 0.1L, std::exp(0.1L));
  EXPECT_EQ(term.Phase, 1);
  EXPECT_EQ(slot.StepRepeated, 1);
  EXPECT_EQ(slot.Checking, 1);
  EXPECT_EQ(slot.StepFraction, 0.05L);
  EXPECT_EQ(term.Integral, 0) << "the full step is undone";
  EXPECT_EQ(term.StepsTaken, 1);
  EXPECT_EQ(term.FullStep, FullStep(0.1L));
  StepTo(term, 0.05L, std::exp(0.05L));
  EXPECT_EQ(term.Phase, 2);
  EXPECT_EQ(slot.StepRepeated, 0);
  StepTo(term, 0.1L, std::exp(0.1L));
  // Phase 4 is held only inside the step: it returns to 0 with the check's result.
  EXPECT_EQ(term.Phase, 0);
  EXPECT_EQ(slot.Checking, 0);
  EXPECT_NEAR(static_cast<double>(term.HalfSteps), static_cast<double>(HalfSteps(0.1L)), 1e-18);
  EXPECT_NEAR(static_cast<double>(term.ErrorEstimate), static_cast<double>(HalfSteps(0.1L) - FullStep(0.1L)), 1e-18);
  EXPECT_EQ(term.Integral, term.HalfSteps) << "no extrapolation for a controlled term";
  // |error / halves| is about h^2 / 16 = 6e-4, between the thresholds 1e-5 and
  // 1e-3: the fraction returns to what it was.
  EXPECT_EQ(slot.StepFraction, 0.1L);
}

TEST_F(IntegralTermsTest, TheStepCheckShortensOrLengthensTheStep) {
  IntegrationSettings.StepInterval = 1;
  struct Case {
    const char* what;
    Extended h;
    int32_t phase;       // after the second half step
    Extended fraction;   // of the slot, from 0.1
    Extended integral;
  } cases[] = {
      // h^2/16 = 2.5e-3 is above 1e-3: the second half is redone as two quarters.
      {"a step too long", 0.2L, 1, 0.025L, (1 + std::exp(0.1L)) * 0.1L / 2},
      // 6e-6 is below 1e-5: five times the half fraction, but not above 1/50.
      {"a step too short", 0.01L, 0, 0.02L, HalfSteps(0.01L)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeModel();
    main_ = NewProgramUnit();
    CurrentProgramUnit = main_;
    TIntegralTerm& term = ControlledTerm();
    StepTo(term, 0, 1);
    StepTo(term, c.h, std::exp(c.h));
    StepTo(term, c.h / 2, std::exp(c.h / 2));
    StepTo(term, c.h, std::exp(c.h));
    EXPECT_EQ(term.Phase, c.phase);
    EXPECT_NEAR(static_cast<double>(main_->IntegrationVars[1].StepFraction), static_cast<double>(c.fraction), 1e-18);
    EXPECT_NEAR(static_cast<double>(term.Integral), static_cast<double>(c.integral), 1e-18);
  }
}

TEST_F(IntegralTermsTest, RichardsonExtrapolationAfterACheckedPair) {
  IntegrationSettings.StepFraction = 0.1L;  // a fixed number of steps
  IntegrationSettings.UseRichardson = 1;
  TIntegralTerm& term = ControlledTerm();
  term.ControlledWithoutExtrapolation = 0;
  StepTo(term, 0, 1);
  StepTo(term, 0.1L, std::exp(0.1L));
  StepTo(term, 0.05L, std::exp(0.05L));
  StepTo(term, 0.1L, std::exp(0.1L));
  const Extended full = FullStep(0.1L), halves = HalfSteps(0.1L);
  EXPECT_NEAR(static_cast<double>(term.Integral), static_cast<double>(4 * halves / 3 - full / 3), 1e-18);
  // e^0.1 - 1 = 0.10517091807564762: the extrapolation is far closer than the halves.
  EXPECT_NEAR(static_cast<double>(term.Integral), 0.10517091807564762, 1e-8);
  EXPECT_GT(std::fabs(static_cast<double>(halves) - 0.10517091807564762), 1e-5);
}

TEST_F(IntegralTermsTest, AFixedStepCountWithoutRichardsonIsNeverChecked) {
  IntegrationSettings.StepFraction = 0.1L;
  IntegrationSettings.StepInterval = 1;
  TIntegralTerm& term = ControlledTerm();
  for (int32_t k = 0; k <= 10; ++k) {
    StepTo(term, k / 10.0L, k / 10.0L);
    EXPECT_EQ(term.Phase, 0) << k;
  }
  EXPECT_EQ(term.StepsTaken, 11);
}

TEST_F(IntegralTermsTest, TheTableFormAccumulatesOverTheRuns) {
  const int32_t x = Var("x", 0);
  TIntegralTerm& term = AddTerm(Code({C(0)}), x, true);
  term.CurrentIntegrand = 3;
  EXPECT_EQ(IntegralValue(term), -999);
  EXPECT_EQ(ErrorNumber, 43);
  ClearError();

  // Runs 1 to 4 with x = 0, 1, 3 entered and run 4 left empty.
  TColumnRec column;
  column.Values = {0, 1, 3, UnsetValue, UnsetValue};
  column.InputFlags = {1, 1, 1, 0, 0};
  term.TableColumnRec = &column;
  TableFirstRun = 1;
  // The integrand is 2 x in every run: the integral is x^2.
  Extended value = 0;
  for (int32_t run = 1; run <= 3; ++run) {
    TableCurrentRun = run;
    term.CurrentIntegrand = 2 * column.Values[static_cast<size_t>(run - 1)];
    value = IntegralValue(term);
    StepIntegral(term);
  }
  EXPECT_EQ(value, 1 + 8) << "0 + (0+2)/2*1 + (2+6)/2*2";
  TableCurrentRun = 4;
  EXPECT_EQ(IntegralValue(term), -999);
  EXPECT_EQ(ErrorNumber, 71);
  EXPECT_EQ(GetMessageText(71),
            "Run 4: The second argument of the integral function must be a variable name with pre-defined values "
            "in the Parametric Table.");
}

TEST_F(IntegralTermsTest, TheIntegralOpcode) {
  const int32_t t = Var("t", 5), y = Var("y", 0);
  // y = Integral(2, t, 1, 3, 0.5)
  TEquationRec* eq = Code({V(y), C(1), C(2), Sep(), C(t), Sep(), C(kFirstIntegralTerm), Sep(), C(1), Sep(), C(3),
                           Sep(), C(0.5L), W(opIntegral), W(owEquals)});
  TIntegralTerm& term = AddTerm(eq, t);
  int32_t slots = 0;
  NumberIntegrationVariables(slots);
  main_->IntegrationVarCount = slots;
  TIntegrationVarRec& slot = main_->IntegrationVars[1];
  EXPECT_EQ(EvaluateCode(eq, 0), 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(slot.Start, 1);
  EXPECT_EQ(slot.End, 3);
  EXPECT_EQ(slot.Step, 0.5L);
  EXPECT_EQ(main_->Var(t).Value, 1) << "the variable starts at the lower limit";
  EXPECT_EQ(term.CurrentIntegrand, 2);

  StepIntegral(term);
  main_->Var(t).Value = 1.5L;
  EXPECT_EQ(EvaluateCode(eq, 0), -1) << "y - 2 x 0.5";

  // A term the equation does not hold.
  TEquationRec* stray = Code({C(1), C(2), Sep(), C(t), Sep(), C(88885), Sep(), C(1), Sep(), C(3), Sep(), C(0),
                              W(opIntegral)});
  EXPECT_EQ(EvaluateCode(stray, 0), -999);
  EXPECT_EQ(ErrorNumber, 331);
}

TEST_F(IntegralTermsTest, LimitsThatMoveDuringTheIntegration) {
  const int32_t t = Var("t", 0), y = Var("y", 0), upper = Var("u", 3);
  auto equation = [&] {
    return Code({V(y), C(1), C(2), Sep(), C(t), Sep(), C(kFirstIntegralTerm), Sep(), C(0), Sep(), V(upper), Sep(),
                 C(0.5L), W(opIntegral), W(owEquals)});
  };
  struct Case {
    int32_t variables;
    int32_t error;
  } cases[] = {{1, 484}, {2, 332}};
  for (const Case& c : cases) {
    ClearError();
    TEquationRec* eq = equation();
    TIntegralTerm& term = AddTerm(eq, t);
    int32_t slots = 0;
    NumberIntegrationVariables(slots);
    main_->IntegrationVarCount = c.variables;
    term.Slot = 1;
    main_->IntegrationVars[1].VariableNumber = t;
    EvaluateCode(eq, 0);
    StepIntegral(term);
    main_->IntegrationVars[1].Previous = 0;
    main_->Var(upper).Value = 3;
    EvaluateCode(eq, 0);
    EXPECT_EQ(ErrorNumber, 0) << "unchanged limits";
    main_->Var(upper).Value = 4;
    EvaluateCode(eq, 0);
    EXPECT_EQ(ErrorNumber, c.error) << c.variables;
    // Near the end the change passes: the integration is over.
    ClearError();
    main_->IntegrationVars[1].Previous = 2.99L;
    EvaluateCode(eq, 0);
    EXPECT_EQ(ErrorNumber, 0);
    main_->Var(upper).Value = 3;
    DisposeEquationChain(main_->FirstEquation);
    main_->LastEquation = nullptr;
  }
}

TEST_F(IntegralTermsTest, IntegralValueReadsTheIntegralTableRows) {
  const int32_t t = Var("t", 0.7L), x = Var("x", 0.49L), z = Var("z", 0);
  auto run = [&](Extended at, int32_t variable) {
    return Run({C(taIntegralValue), C(at), Sep(), C(variable), W(opTwoArgFamily)});
  };
  EXPECT_EQ(run(0.1L, x), -999);
  EXPECT_EQ(ErrorNumber, 608);
  ClearError();

  // x = t^2 written at t = 0, 0.25 and 0.5; the integration has reached t = 0.7.
  TTableWindow* window = SetUpTable(tkIntegral, 21, 2);
  ASSERT_NE(window, nullptr);
  window->IntegrationVariable = 1;
  TColumnRec& tColumn = *window->Columns()[0];
  TColumnRec& xColumn = *window->Columns()[1];
  tColumn.Variable = t;
  xColumn.Variable = x;
  tColumn.Values = {0, 0.25L, 0.5L};
  xColumn.Values = {0, 0.0625L, 0.25L};
  main_->IntegrationVarCount = 1;
  TIntegrationVarRec& slot = main_->IntegrationVars[1];
  slot.VariableNumber = t;
  slot.Start = 0;
  slot.End = 1;
  slot.OutputIncrement = 0.25L;
  slot.Current = 0.7L;

  slot.RowCounter = 0;
  EXPECT_EQ(run(0.3L, x), 0) << "no rows yet: the first value";
  slot.RowCounter = 3;
  struct Case {
    Extended at, value;
  } cases[] = {
      {0.1L, 0.0625L * 0.4L},              // between rows 1 and 2
      {0.25L, 0.0625L},                   // on row 2
      {-1, 0},                            // before the start: the start
      {0.6L, 0.25L + 0.24L * 0.1L / 0.2L},  // between row 3 and the current point (0.7, 0.49)
      {0.7L, 0.49L},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(run(c.at, x)), static_cast<double>(c.value), 1e-18) << static_cast<double>(c.at);
    EXPECT_EQ(ErrorNumber, 0);
  }
  EXPECT_EQ(run(0.8L, x), -999);
  EXPECT_EQ(ErrorNumber, 610);
  EXPECT_EQ(MessageParams[1], std::string("x"));
  EXPECT_EQ(MessageParams[2], std::string("t"));
  ClearError();
  EXPECT_EQ(run(0.1L, z), -999);
  EXPECT_EQ(ErrorNumber, 609);
  EXPECT_EQ(GetMessageText(609), "Variable z is not in the Integral Table.");
}

}  // namespace
}  // namespace ombrel

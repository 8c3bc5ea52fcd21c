// The stack machine: operands, operators, the residual and its scale, the ends
// of an evaluation and the evaluator's program-wide state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/UnitSettings.h"
#include "evaluator/EvaluatorFixture.h"

namespace ombrel {
namespace {

using testing::C;
using testing::L;
using testing::S;
using testing::V;
using testing::W;

// Runs hand-laid postfix code through EvaluateCode and checks the value it returns together with
// the program-wide state it leaves behind. Code lays words into a new equation of the main program
// and Run evaluates them there, while Statement and Local build the same for a routine, whose slot
// is then passed to EvaluateCode. The returned value is left minus right once "=" has run; the
// scale and the scaled residual stay on the equation record. ErrorNumber outlives an evaluation
// and a pending error stops the next one, so a test that goes on after an error calls ClearError
// first.
class StackMachineTest : public testing::EvaluatorTest {};

TEST_F(StackMachineTest, ResidualScaleAndScaledResidual) {
  // x = 2*3 with x = 10: left minus right, scaled by the right side.
  const int32_t x = Var("X", 10);
  // Postfix order: x, 2 and 3 are pushed, 2*3 leaves 6, and "=" subtracts it from 10. The residual
  // is 4, the scale 6 and the scaled residual 4/6.
  TEquationRec* eq = Code({V(x), C(2), C(3), W(owMultiply), W(owEquals)});
  // A block number other than kNoBlock is needed for the CurrentBlock check below to show that the
  // evaluation left the block again.
  eq->BlockNumber = 4;
  EXPECT_EQ(EvaluateCode(eq, 0), 4);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(eq->Scale, 6);
  EXPECT_NEAR(static_cast<double>(eq->RelativeResidual), 4.0 / 6.0, 1e-15);
  EXPECT_EQ(main_->LastEquation, eq);
  EXPECT_EQ(CurrentBlock, kNoBlock) << "a finished evaluation is in no block";

  // x = 0 with x = 5: a zero side gives the scale 1.
  main_->Var(x).Value = 5;
  TEquationRec* zero = Code({V(x), C(0), W(owEquals)});
  EXPECT_EQ(EvaluateCode(zero, 0), 5);
  EXPECT_EQ(zero->Scale, 1);
  EXPECT_EQ(zero->RelativeResidual, 5);

  // Without "=" the value itself is the result.
  EXPECT_EQ(Run({C(7), C(2), W(owSubtract), C(3), W(owNegate), W(owMultiply)}), -15);
}

TEST_F(StackMachineTest, AFinalDivisionMultipliesTheResidualByTheDivisor) {
  // With y = 2, a = 3 and b = 4 the multiplied residual equals y*b - a = 8 - 3, which has no
  // division left in it.
  const int32_t y = Var("Y", 2), a = Var("A", 3), b = Var("B", 4);
  // (2 - 3/4) * 4 = 5; scale 3/4 * 4 = 3.
  TEquationRec* eq = Code({V(y), V(a), V(b), W(owDivide), W(owEquals)});
  EXPECT_NEAR(static_cast<double>(EvaluateCode(eq, 0)), 5.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(eq->Scale), 3.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(eq->RelativeResidual), 5.0 / 3.0, 1e-15);

  // Not at the end of the right side: the plain residual 2 - 0.75.
  EXPECT_NEAR(static_cast<double>(Run({V(y), V(a), V(b), W(owDivide), C(0), W(owAdd), W(owEquals)})),
              1.25, 1e-15);

  // The preference switches the multiplication off, so the residual is 2 - 0.75 and the scale
  // 0.75. It is set back before the routine part below, which would otherwise give 1.25 for the
  // wrong reason.
  Preferences.NoEnhancedConvergence = true;
  TEquationRec* off = Code({V(y), V(a), V(b), W(owDivide), W(owEquals)});
  EXPECT_NEAR(static_cast<double>(EvaluateCode(off, 0)), 1.25, 1e-15);
  EXPECT_NEAR(static_cast<double>(off->Scale), 0.75, 1e-15);
  Preferences.NoEnhancedConvergence = false;

  // Inside a Function the rule does not apply.
  const int32_t f = Routine("F");
  // Local numbers a new local by the size of the list. A routine already holds its result as local
  // 0, so these three become 1, 2 and 3.
  const int32_t ly = Local(f, "Y", 2), la = Local(f, "A", 3), lb = Local(f, "B", 4);
  TEquationRec* statement = Statement(f, {L(ly), L(la), L(lb), W(owDivide), W(owEquals)});
  EXPECT_NEAR(static_cast<double>(EvaluateCode(statement, f)), 1.25, 1e-15);
  // Statement sets CurrentFuncProc back to 0 after laying the code, so the value seen here was set
  // by the evaluation itself.
  EXPECT_EQ(CurrentFuncProc, f);
}

TEST_F(StackMachineTest, Powers) {
  // The last three failures differ in their result: an overflow gives 1 with error 317, while a
  // negative base with a fractional or too large exponent gives -999 with error 5. A zero base
  // with a negative exponent counts as a division by zero, error 4.
  struct Case {
    Extended base, exponent, value;
    int32_t error;
  } cases[] = {
      {0, 0, 1, 0},       {0, 2, 0, 0},          {2, 10, 1024, 0},  {-2, 3, -8, 0},
      {-2, -2, 0.25L, 0}, {-2, 0, 1, 0},         {0.5L, -1, 2, 0},  {-1, 1000001, -1, 0},
      {0, -1, 1, 4},      {-2, 0.5L, -999, 5},   {-2, 3e9L, -999, 5},
      {10, 5000, 1, 317},  // beyond the extended range
  };
  for (const Case& c : cases) {
    ClearError();
    // Reset by hand so that a 388 found below must come from this case and not from an earlier
    // one.
    ErrorHelpContext = 0;
    const Extended r = Run({C(c.base), C(c.exponent), W(owPower)});
    // The tolerance is relative to the expected value, so for 0^2 it is zero and the result must
    // match exactly.
    EXPECT_NEAR(static_cast<double>(r), static_cast<double>(c.value), 1e-15 * std::fabs(static_cast<double>(c.value)))
        << static_cast<double>(c.base) << "^" << static_cast<double>(c.exponent);
    EXPECT_EQ(ErrorNumber, c.error) << static_cast<double>(c.base) << "^" << static_cast<double>(c.exponent);
    if (c.error == 5) {
      EXPECT_EQ(ErrorHelpContext, 388);
    }
  }
  // A power of a negative base beyond the stepped range keeps its sign and size.
  ClearError();
  // The exponent is odd, so the sign stays negative. The comparison is made in Extended because
  // 2^-10001 would become zero as a double.
  EXPECT_EQ(Run({C(-2), C(-10001), W(owPower)}), -std::ldexp(1.0L, -10001));
}

TEST_F(StackMachineTest, DivisionByZeroReturnsAtOnce) {
  // Had the evaluation gone on after the failed division, the 5 would have been added and the
  // result would be -994.
  EXPECT_EQ(Run({C(1), C(0), W(owDivide), C(5), W(owAdd)}), -999);
  EXPECT_EQ(ErrorNumber, 4);
  EXPECT_EQ(ErrorHelpContext, 388);
}

TEST_F(StackMachineTest, MalformedCodeGivesSyntaxErrors) {
  // All of these end with the value 1, unlike the division by zero above, which returns -999.
  // Callers therefore have to look at ErrorNumber, since 1 is also an ordinary result.
  struct Case {
    std::vector<testing::TWord> words;
    int32_t error;
    Extended result;
  } cases[] = {
      {{C(1), C(2)}, 9, 1},                                // two values left
      {{C(1), W(owAdd)}, 9, 1},                            // an operator without its operands
      {{C(1), C(1), W(owEquals), C(2), W(owEquals)}, 13, 1},  // a second "="
      {{V(77)}, 9, 1},                                     // no such variable
      {{W(tgVariable)}, 9, 1},                             // the operand word missing
      {{W(owNegate)}, 9, 1},
  };
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(Run(c.words), c.result);
    EXPECT_EQ(ErrorNumber, c.error);
  }
}

TEST_F(StackMachineTest, TheValueStackHolds2010Values) {
  // Lays n pushes of the value 1 and n - 1 additions, so the stack reaches a depth of n and a
  // successful run returns n itself.
  auto pushes = [](int32_t n, bool variables) {
    NewEquation("", 1);
    for (int32_t i = 0; i < n; ++i) {
      if (variables) {
        EmitCode(tgVariable);
        // The variable number is written out as 1, so X must be the first variable of the unit and
        // must exist before the code runs.
        EmitCode(1);
      } else {
        AddConstant("", 1);
      }
    }
    for (int32_t i = 1; i < n; ++i) EmitCode(owAdd);
    return CurrentEquation;
  };
  Var("X", 1);
  EXPECT_EQ(EvaluateCode(pushes(2010, false), 0), 2010);
  EXPECT_EQ(ErrorNumber, 0);

  EXPECT_EQ(EvaluateCode(pushes(2011, false), 0), -999) << "a constant returns at once";
  EXPECT_EQ(ErrorNumber, 267);

  // Needed for the next check to mean anything: with 267 still pending the evaluation would return
  // 1 without running, which is just the value expected there.
  ClearError();
  EXPECT_EQ(EvaluateCode(pushes(2011, true), 0), 1) << "a variable ends at the next word";
  EXPECT_EQ(ErrorNumber, 267);
  EXPECT_EQ(ErrorHelpContext, 231);
}

TEST_F(StackMachineTest, OperandTags) {
  TableCurrentRun = 3;
  EXPECT_EQ(Run({W(tgRunNumber)}), 3);
  // If the 4 were pushed, two values would be left at the end and the result would be error 9 with
  // the value 1.
  EXPECT_EQ(Run({C(3), W(tgModuleArgsStart), C(4)}), 3) << "evaluation stops at a module's argument list";
  // A label and the end of a module's arguments each take the word after them and push nothing, so
  // the 3 stays alone on the stack.
  EXPECT_EQ(Run({C(3), W(tgLabel), W(5), W(tgModuleArgsEnd), W(0)}), 3);
  // A string on the stack is its index in the string store, and storing the same text again gives
  // the same index.
  EXPECT_EQ(Run({S("abc")}), StoreStringValue("abc"));

  // TABLENAME$: 0 without the Parametric table window.
  EXPECT_EQ(Run({W(tgTableName)}), 0);
  EvaluatorLinks.parametricTableName = [](std::string& name) {
    name = "Table 2";
    return true;
  };
  EXPECT_EQ(Run({W(tgTableName)}), StoreStringValue("Table 2"));

  // Built-in constants in the unit system in force.
  EvaluatorLinks.builtinConstant = [](int32_t index, int32_t system, Extended& value) {
    // False tells the evaluator that the index is unknown. Index 5 below takes this path and ends
    // as syntax error 9 with the value 1.
    if (index != 2) return false;
    value = system == 0 ? 9.80665L : 32.174L;
    return true;
  };
  EXPECT_EQ(Run({W(tgBuiltinConstant), W(2)}), 9.80665L);
  // The code words hold just the constant's index. The unit system is handed to the link during
  // evaluation, so the same words give another value after this change.
  UnitSettings.UnitSystem = 1;
  EXPECT_EQ(Run({W(tgBuiltinConstant), W(2)}), 32.174L);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Run({W(tgBuiltinConstant), W(5)}), 1);
  EXPECT_EQ(ErrorNumber, 9);
}

TEST_F(StackMachineTest, DegreeAndRadianMarksConvertOnlyInTheOtherAngleMode) {
  // By the angle factor pi/180, as the trigonometric functions convert.
  SetAngleUnit(UnitSettings, 1);  // radians
  EXPECT_EQ(Run({C(180), W(tgDegrees)}), 180 * kDegreesAngleFactor);
  EXPECT_NEAR(static_cast<double>(Run({C(180), W(tgDegrees)})), M_PI, 1e-15);
  EXPECT_EQ(Run({C(1), W(tgRadians)}), 1);
  SetAngleUnit(UnitSettings, 0);  // degrees
  EXPECT_EQ(Run({C(180), W(tgDegrees)}), 180);
  // In degree mode the radian mark divides by the factor, so 1 becomes about 57.3, while the
  // degree mark leaves its value alone.
  EXPECT_EQ(Run({C(1), W(tgRadians)}), 1 / kDegreesAngleFactor);
}

TEST_F(StackMachineTest, LocalsOfTheRunningRoutine) {
  const int32_t f = Routine("F");
  const int32_t a = Local(f, "A", 2), b = Local(f, "B", NotDefinedValue);
  // Locals marked IsString hold a string index. Rounding turns 3.4 into 3, and 2 + 3 gives the 5
  // subtracted from the target below.
  const int32_t name = Local(f, "N$", 3.4L);
  FuncProcAt(f)->Locals[static_cast<size_t>(name)]->IsString = 1;
  EXPECT_EQ(EvaluateCode(Statement(f, {L(0), L(a), L(name), W(owAdd), W(owEquals)}), f),
            NotDefinedValue - 5)
      << "the target may be undefined; a string local is rounded";
  EXPECT_EQ(ErrorNumber, 0);

  // Here the undefined local stands on the right side, where its value is needed, so error 37
  // names it. On the left, as the target, it was accepted.
  EXPECT_EQ(EvaluateCode(Statement(f, {L(a), L(b), W(owEquals)}), f), 1);
  EXPECT_EQ(ErrorNumber, 37);
  EXPECT_EQ(MessageParams[1], "B");
  EXPECT_EQ(ErrorHelpContext, 147);
  EXPECT_EQ(main_->LastEquation, FuncProcAt(f)->FirstStatement->Next)
      << "the failing statement is left for the error display";

  // A Main variable through $COMMON that Main has not determined.
  ClearError();
  // A negative local number in the code stands for the Main variable of that number, so L(-t)
  // reads T.
  const int32_t t = Var("T", 300);
  FuncProcAt(f)->FirstStatement->Text = "kept";
  EXPECT_EQ(EvaluateCode(Statement(f, {L(a), L(-t), W(owEquals)}), f), 1);
  EXPECT_EQ(ErrorNumber, 333);
  EXPECT_EQ(MessageParams[1], "T");
  EXPECT_TRUE(FuncProcAt(f)->FirstStatement->Text.empty()) << "the routine is compiled again";

  ClearError();
  // With the status -1 the variable counts as determined, and the statement gives 2 - 300 = -298.
  main_->Var(t).Status = -1;
  EXPECT_EQ(EvaluateCode(Statement(f, {L(a), L(-t), W(owEquals)}), f), -298);
}

TEST_F(StackMachineTest, AStatusIsRememberedAndClearedByTheSameEquation) {
  InstallEvaluatorLinks();
  const int32_t x = Var("X", 1);
  TEquationRec* eq = Code({V(x), C(1), W(owEquals)});
  eq->FromChar = 10;
  eq->ToChar = 15;
  eq->Line = 3;
  TEquationRec* other = Code({V(x), C(1), W(owEquals)});
  // A negative ErrorNumber is a status and does not stop the evaluation, unlike a positive one.
  // The equation that meets it is remembered in FailedEquation.
  ErrorNumber = -2;  // a status left by an earlier step
  EXPECT_EQ(EvaluateCode(eq, 0), 0);
  EXPECT_EQ(FailedEquation, eq);
  int32_t from = 0, to = 0, line = 0;
  ASSERT_TRUE(ErrorStateLinks.failedEquationPosition);
  EXPECT_TRUE(ErrorStateLinks.failedEquationPosition(from, to, line));
  EXPECT_EQ(from, 10);
  EXPECT_EQ(to, 15);
  EXPECT_EQ(line, 3);

  // Another equation keeps the status; the failing one starts clean.
  EvaluateCode(other, 0);
  EXPECT_EQ(ErrorNumber, -2);
  EXPECT_EQ(FailedEquation, eq);
  // The failing equation clears the status before it runs. No new status comes up, so ErrorNumber
  // ends at 0 and the position link has nothing to report.
  EvaluateCode(eq, 0);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(FailedEquation, nullptr);
  EXPECT_FALSE(ErrorStateLinks.failedEquationPosition(from, to, line));
}

TEST_F(StackMachineTest, FreedAndResetModelsForgetTheFailingEquation) {
  const int32_t x = Var("X", 1);
  TEquationRec* eq = Code({V(x), C(1), W(owEquals)});
  ErrorNumber = -2;
  EvaluateCode(eq, 0);
  ASSERT_NE(FailedEquation, nullptr);
  // FailedEquation is a plain pointer to a record owned by the equation list, so freeing the list
  // has to clear it or it would dangle.
  ClearCompiledEquations();
  EXPECT_EQ(FailedEquation, nullptr) << "the equation was freed";

  ClearError();
  eq = Code({V(x), C(1), W(owEquals)});
  ErrorNumber = -2;
  EvaluateCode(eq, 0);
  ASSERT_NE(FailedEquation, nullptr);
  CurrentBlock = 7;
  // The record is unlinked from Main before the reset, so this pointer is the test's own hold on
  // it and the record is freed by hand at the end.
  TEquationRec* kept = FailedEquation;
  EquationRecordLinks = {};  // only the reset hook is left to clear it
  main_->FirstEquation = nullptr;
  main_->LastEquation = nullptr;
  ResetModel();
  EXPECT_EQ(FailedEquation, nullptr);
  EXPECT_EQ(CurrentBlock, kNoBlock);
  FreeEquationRecord(kept);

  // An unchanged statement that takes over the failing record of the last compile.
  InstallEvaluatorLinks();
  auto* old = new TEquationRec;
  old->Text = "X = 1";
  CurrentEquation = old;
  AddConstant("", 1);
  ErrorNumber = -2;
  EvaluateCode(old, 0);
  ASSERT_EQ(FailedEquation, old);
  // An evaluation points LastEquation at the equation it ran. It is cleared so that the record
  // sits on the reuse chain alone, as one left from an earlier compile.
  main_->LastEquation = nullptr;
  ReuseChain = old;
  ClearError();
  EXPECT_TRUE(NewEquation("X = 1", 1));
  EXPECT_EQ(FailedEquation, nullptr);
}

TEST_F(StackMachineTest, APendingErrorRunsNothing) {
  TEquationRec* eq = Code({C(1)});
  // Unlike the status -2, a positive number blocks the evaluation. The number is kept, and
  // LastEquation still moves to the equation asked for.
  ErrorNumber = 8;
  EXPECT_EQ(EvaluateCode(eq, 0), 1);
  EXPECT_EQ(ErrorNumber, 8);
  EXPECT_EQ(main_->LastEquation, eq);
}

TEST_F(StackMachineTest, ComplexModeKeepsAnImaginaryStack) {
  main_->ComplexMode = 1;
  // The code below names the two parts by the numbers 1 and 2, so the order of creation is
  // asserted first.
  ASSERT_EQ(Add("Z_r"), 1);
  ASSERT_EQ(Add("Z_i"), 2);
  // Z = 1 + 2i as the equation of imaginary parts: Z_i - 2 with the scale 2.
  TEquationRec* eq = Code({V(1), W(tgImaginaryPart), W(2), C(1), C(2), W(tgImaginaryUnit), W(owMultiply),
                           W(owAdd), W(owEquals)});
  // ComplexHalf picks which half of the equation is returned. With 1 it is 3 - 2 = 1 from the
  // imaginary stack, with 0 it is 5 - 1 = 4 from the real one.
  eq->ComplexHalf = 1;
  main_->Var(1).Value = 5;
  main_->Var(2).Value = 3;
  EXPECT_EQ(EvaluateCode(eq, 0), 1);
  EXPECT_EQ(eq->Scale, 2);
  eq->ComplexHalf = 0;
  EXPECT_EQ(EvaluateCode(eq, 0), 4);

  // The imaginary stack holds 120 values: the 121st imaginary unit overflows.
  std::vector<testing::TWord> units(121, W(tgImaginaryUnit));
  EXPECT_EQ(Run(units), -999);
  EXPECT_EQ(ErrorNumber, 267);
}

TEST_F(StackMachineTest, NoEquationOrRoutineIsAStackError) {
  EXPECT_EQ(EvaluateCode(nullptr, 0), 1);
  EXPECT_EQ(ErrorNumber, 229);
  // A pending 229 would also return 1, so it must go before the missing routine slot 12 is tried.
  ClearError();
  EXPECT_EQ(EvaluateCode(Code({C(1)}), 12), 1);
  EXPECT_EQ(ErrorNumber, 229);
}

}  // namespace
}  // namespace ombrel

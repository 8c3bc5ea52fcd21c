// The run-time services beside the table functions: a routine's statement
// that writes a Lookup cell, the variables linked to others, the variables a
// table run sets, and the message of an array argument too large.
#include <gtest/gtest.h>

#include "EvaluatorFixture.h"
#include "core/CharTables.h"
#include "core/ProgramState.h"
#include "evaluator/LookupFunctions.h"
#include "evaluator/RunTimeChecks.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

using testing::C;
using testing::EvaluatorTest;
using testing::S;
using testing::Sep;
using testing::V;
using testing::W;

class TableRunTimeTest : public EvaluatorTest {
 protected:
  void SetUp() override {
    EvaluatorTest::SetUp();
    InitCharacterTables('.');
    ResetTableStore();
  }
  void TearDown() override {
    ResetTableStore();
    TableCurrentRun = 0;
    EvaluatorTest::TearDown();
  }
};

TEST_F(TableRunTimeTest, ARoutineStatementWritesTheValueOfItsExpressionIntoALookupCell) {
  TTableWindow* window = SetUpTable(tkLookup, 3, 2);
  ASSERT_NE(window, nullptr);
  FindColumn(window->Columns(), 2)->Header = "B";
  FindColumn(window->Columns(), 2)->Values[1] = 4;
  const int32_t row = Var("R", 2);
  const int32_t f = Routine("F");
  // Lookup(1, R, 'B') := 7, compiled as Lookup(1, -1, R, 'B', 1) - 7.
  TEquationRec* statement = Statement(f, {C(1), C(1), W(owNegate), Sep(), V(row), Sep(), S("B"), Sep(), C(1), Sep(),
                                          W(opLookup), C(7), W(owSubtract)});
  const Extended difference = EvaluateCode(statement, f);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(difference, 4 - 7);
  AssignLookupCell(*statement, f, difference);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(FindColumn(window->Columns(), 2)->Cell(2), 7);

  // The row must be an operand of its own, and lie in the table.
  TEquationRec* expression = Statement(f, {C(1), C(1), W(owNegate), Sep(), V(row), C(1), W(owAdd), Sep(), C(2),
                                           Sep(), C(0), Sep(), W(opLookup), C(7), W(owSubtract)});
  AssignLookupCell(*expression, f, 0);
  EXPECT_EQ(ErrorNumber, 167);
  ClearError();
  CurrentProgramUnit->Var(row).Value = 9;
  AssignLookupCell(*statement, f, 0);
  EXPECT_EQ(ErrorNumber, 168);
}

TEST_F(TableRunTimeTest, LinkedVariablesAndTheVariablesATableRunSets) {
  const int32_t low = Var("L", 2), high = Var("H", 8), guess = Var("G", 5), x = Var("X", 0);
  TVariableRec& v = CurrentProgramUnit->Var(x);
  v.LowerVar = static_cast<int16_t>(low);
  v.UpperVar = static_cast<int16_t>(high);
  v.GuessVar = static_cast<int16_t>(guess);
  UpdateLinkedVariables();
  EXPECT_EQ(v.Lower, 2);
  EXPECT_EQ(v.Upper, 8);
  EXPECT_EQ(v.Guess, 5);
  EXPECT_EQ(v.Value, 5);

  ParametricColumnVars.assign({0, static_cast<int16_t>(low)});
  ASSERT_NE(SetUpTable(tkParametric, 3, 1), nullptr);
  EXPECT_FALSE(IsSetInTableRun(low)) << "outside a table run";
  TableCurrentRun = 2;
  EXPECT_TRUE(IsSetInTableRun(low));
  EXPECT_FALSE(IsSetInTableRun(high));
  // During run 2 the sums count runs 1 and 2, the empty cell of the run with
  // its variable's value.
  FindColumn(TableWindow(tkParametric)->Columns(), 1)->Values[0] = 10;
  EXPECT_EQ(ColumnSum(false, tkParametric, 0, 1, 1, 99999), 10 + 2);
  EXPECT_EQ(ColumnSum(true, tkParametric, 0, 1, 1, 99999), 6);
  EXPECT_EQ(ColumnSum(true, tkLookup, 0, 1, 1, 3), 0) << "no Lookup table";
}

TEST_F(TableRunTimeTest, AnArrayArgumentLargerThanTheHeaderAllowsIsNamed) {
  const int32_t f = Routine("SUMUP");
  TFuncProcRec& routine = *FuncProcAt(f);
  routine.HeaderArgList = std::make_unique<TArgListRec>();
  AddArgWord(routine.HeaderArgList.get(), 0);
  AddArgWord(routine.HeaderArgList.get(), StoreStringValue("A_values[1..2]"));
  AddArgWord(routine.HeaderArgList.get(), -1);
  TArgListRec call;
  AddArgWord(&call, 0);
  AddArgWord(&call, StoreStringValue("X[1..3]"));
  AddArgWord(&call, -1);
  AddArgWord(&call, -1);
  ReportArgumentSize(f, call);
  EXPECT_EQ(ErrorNumber, 186);
  EXPECT_EQ(ErrorHelpContext, 231);
  EXPECT_EQ(GetMessageText(186).substr(0, 69), "Array A in FUNCTION SUMUP can have a maximum of 2 elements, but 3 wer");
}

}  // namespace
}  // namespace ombrel

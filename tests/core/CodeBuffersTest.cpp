/*
 * Checks how a statement's record is filled while it is compiled. NewEquation makes the record,
 * links it into its unit or routine and sets CurrentEquation, which the Emit and Add calls then
 * write to, so it has to come first. Calls are gathered in a pending list and then moved into the
 * record. The capacity fields count bytes and grow in fixed steps, apart from what the vectors
 * themselves reserve. A later compile can take an unchanged statement's record from ReuseChain.
 */
#include <gtest/gtest.h>

#include "core/PostfixCode.h"
#include "core/StringValues.h"
#include "ModelFixture.h"

namespace ombrel {
namespace {

using testing::ModelTest;

class CodeBuffersTest : public ModelTest {};

TEST_F(CodeBuffersTest, The51stWordGrowsTheCodeBlockTo400Bytes) {
  NewEquation("long", 1);
  TEquationRec& eq = *CurrentEquation;
  // Capacity is in bytes and a code word takes four, so 200 bytes hold 50 words.
  EXPECT_EQ(eq.CodeCapacity, 200);
  for (int32_t w = 1; w <= 50; ++w) EmitCode(w);
  EXPECT_EQ(eq.CodeCapacity, 200);
  EmitCode(51);
  EXPECT_EQ(eq.CodeCapacity, 400);
  ASSERT_EQ(eq.Code.size(), 51u);
  for (int32_t w = 1; w <= 51; ++w) EXPECT_EQ(eq.Code[static_cast<size_t>(w - 1)], w);

  for (int32_t w = 52; w <= 100; ++w) EmitCode(w);
  // Word 100 has just filled the 400 bytes, so the next word is the one that needs memory and
  // meets the failure.
  SimulateAllocationFailures(1);
  EmitCode(101);
  EXPECT_EQ(ErrorNumber, 75);
  EXPECT_EQ(eq.Code.size(), 100u) << "a failed growth adds nothing";
  EXPECT_EQ(eq.CodeCapacity, 400);
}

TEST_F(CodeBuffersTest, ALongStatementsCodeGrowsInProportionToItsLength) {
  NewEquation("long", 1);
  TEquationRec& eq = *CurrentEquation;
  for (int32_t w = 1; w <= 100000; ++w) EmitCode(w);
  ASSERT_EQ(eq.Code.size(), 100000u);
  EXPECT_EQ(eq.CodeCapacity, 400000);
  // The vector may reserve at most twice what is used, however long the statement gets.
  EXPECT_LE(eq.Code.capacity(), 2u * 100000u);
  for (int32_t k = 0; k < 5000; ++k) AddConstant("", k);
  EXPECT_LE(eq.Constants.capacity(), 2u * 5000u);
}

TEST_F(CodeBuffersTest, ConstantsKeepTheirUnitsIndex) {
  // X = 2.5 [m]
  const int32_t x = FindOrAddVariable("X", 0, 1);
  NewEquation("X = 2.5 [m]", 1);
  EmitCode(tgVariable);
  EmitCode(x);
  AddConstant("m", 2.5L);
  EmitCode(owEquals);
  const TEquationRec& eq = *CurrentEquation;
  // AddConstant puts the word -1 into the code itself; the value goes into Constants and its units
  // into the parallel ConstantUnits.
  EXPECT_EQ(eq.Code, (std::vector<int32_t>{-2, x, -1, 7}));
  ASSERT_EQ(eq.Constants.size(), 1u);
  EXPECT_EQ(eq.Constants[0], 2.5L);
  ASSERT_EQ(eq.ConstantUnits.size(), 1u);
  EXPECT_EQ(GetStringValue(eq.ConstantUnits[0]), "m");
  EXPECT_EQ(StoreStringValue("m"), eq.ConstantUnits[0]) << "the same entry of StringValues";

  // Five constants fit the first blocks; the sixth grows both together.
  AddConstant("", 3);
  // Index 0 stands for a constant without units.
  EXPECT_EQ(eq.ConstantUnits[1], 0);
  for (int i = 0; i < 3; ++i) AddConstant("", i);
  // Five constants take 50 bytes at ten each, and their units indexes 20 bytes at four each.
  EXPECT_EQ(eq.ConstantCapacity, 50);
  EXPECT_EQ(eq.UnitsCapacity, 20);
  AddConstant(std::string(40, 'k'), 6);
  EXPECT_EQ(eq.ConstantCapacity, 100);
  EXPECT_EQ(eq.UnitsCapacity, 40);
  // Units text is cut to 30 characters before it is stored.
  EXPECT_EQ(GetStringValue(eq.ConstantUnits[5]), std::string(30, 'k'));
  EXPECT_EQ(eq.Constants.size(), eq.ConstantUnits.size());

  for (int i = 1; i <= 6; ++i) AddStringConstant(i);
  // Six indexes of four bytes need 24 bytes, which takes two steps of 20.
  EXPECT_EQ(eq.Side().StringConstantCapacity, 40);
  EXPECT_EQ(eq.Side().StringConstants.size(), 6u);
  EXPECT_EQ(eq.Code.back(), tgStringConstant);
}

TEST_F(CodeBuffersTest, LongStatementsGrowByStepsWithoutRunawayReservations) {
  // 3000 constants are 6000 words: 600 steps of the constants block, 120 of the code.
  NewEquation("long", 1);
  for (int i = 0; i < 3000; ++i) AddConstant("", i);
  for (int i = 0; i < 3000; ++i) EmitCode(owAdd);
  const TEquationRec& eq = *CurrentEquation;
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(eq.Constants.size(), 3000u);
  EXPECT_EQ(eq.ConstantCapacity, 30000);
  EXPECT_EQ(eq.CodeCapacity, 24000);
  EXPECT_LE(eq.Constants.capacity(), 6000u);
  EXPECT_LE(eq.Code.capacity(), 12000u);
}

TEST_F(CodeBuffersTest, NoCurrentStatementIsAStackError) {
  // No statement has been started yet, so there is no record to take the word.
  EmitCode(5);
  EXPECT_EQ(ErrorNumber, 229);
  EXPECT_EQ(GetMessageText(229), "Stack error.  Please report this problem to Halvern Software.");
  ClearError();
  std::unique_ptr<TArgListRec> none;
  NewEquation("Y = 1", 1);
  // Here a statement exists but the pending list is empty, and that gives the same error.
  AppendEquationCall(none);
  EXPECT_EQ(ErrorNumber, 229);
}

TEST_F(CodeBuffersTest, ArgumentWordsCountArgumentsAndTheirElements) {
  std::unique_ptr<TArgListRec> pending;
  TArgListRec* list = NewArgList(-3, "MAX_OF_A_VERY_LONG_ROUTINE_NAME_HERE", pending);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Name.size(), 30u);
  // MAX(A, X[1..5], B): a plain argument, a range of five elements, a plain argument.
  for (int32_t w : {0, 17, -1, -1, -1, -1, 0}) AddArgWord(list, w);
  EXPECT_EQ(list->ArgumentCount, 3);
  EXPECT_EQ(list->WordsPerArgument[1], 1);
  EXPECT_EQ(list->WordsPerArgument[2], 5);
  EXPECT_EQ(list->WordsPerArgument[3], 1);

  // A list emptied for reuse starts counting again.
  list->Words.clear();
  AddArgWord(list, 0);
  EXPECT_EQ(list->ArgumentCount, 1);
}

TEST_F(CodeBuffersTest, ThreeHundredArgumentsAreTheLimit) {
  std::unique_ptr<TArgListRec> pending;
  TArgListRec* list = NewArgList(5, "F", pending);
  for (int i = 0; i < 300; ++i) AddArgWord(list, 0);
  EXPECT_EQ(ErrorNumber, 0);
  // 300 words of four bytes fill 1200 bytes exactly.
  EXPECT_EQ(list->Capacity, 1200);
  AddArgWord(list, -1);  // further element of the last argument: allowed
  EXPECT_EQ(list->WordsPerArgument[300], 2);
  // The limit counts arguments, not words: word 301 was accepted above, while this one would start
  // argument 301 and is refused without changing the list.
  AddArgWord(list, 0);
  EXPECT_EQ(ErrorNumber, 790);
  EXPECT_EQ(GetMessageText(790), "A call can pass at most 300 arguments.  F is given more.");
  EXPECT_EQ(list->ArgumentCount, 300);
  EXPECT_EQ(list->Words.size(), 301u);
}

TEST_F(CodeBuffersTest, CallListsTakeTheFrontOfThePendingList) {
  std::unique_ptr<TArgListRec> pending;
  NewArgList(2, "G", pending);
  // New lists go in front, so F, made last, is moved first and the statement's chain reads F, G.
  // Each append passes ownership of the front list to the record, which leaves pending empty.
  NewArgList(1, "F", pending);  // in front
  NewEquation("Z = F(1) + G(2) + MIN(3, 4)", 1);
  AppendEquationCall(pending);
  AppendEquationCall(pending);
  EXPECT_EQ(pending, nullptr);
  const TEquationRec& eq = *CurrentEquation;
  ASSERT_NE(eq.Side().CallList, nullptr);
  EXPECT_EQ(eq.Side().CallList->Name, "F");
  ASSERT_NE(eq.Side().CallList->Next, nullptr);
  EXPECT_EQ(eq.Side().CallList->Next->Name, "G");
  EXPECT_EQ(eq.Side().CallList->Next->Next, nullptr);
  NewArgList(-3, "MIN", pending);
  // Built-in calls are kept in a chain of their own, ListCalls, apart from CallList.
  AppendBuiltinCall(pending);
  ASSERT_NE(eq.Side().ListCalls, nullptr);
  EXPECT_EQ(eq.Side().ListCalls->Kind, -3);
}

TEST_F(CodeBuffersTest, NewEquationsAreChainedInTheirUnitOrRoutine) {
  CurrentFromChar = 10;
  CurrentToChar = 14;
  ReadingOutsideText = true;
  UnitsCheckOn = false;
  SolutionValid = true;
  EXPECT_FALSE(NewEquation("A = 1", 3));
  TEquationRec* first = CurrentEquation;
  EXPECT_FALSE(SolutionValid);
  EXPECT_TRUE(MainEquationSeen);
  EXPECT_EQ(main_->FirstEquation, first);
  EXPECT_EQ(first->Line, 3);
  EXPECT_EQ(first->FromChar, 10);
  // The record stores the end as one past CurrentToChar, so 14 becomes 15.
  EXPECT_EQ(first->ToChar, 15);
  EXPECT_EQ(first->OutsideText, 1);
  EXPECT_EQ(first->CheckUnitsFlag, 0);
  EXPECT_EQ(first->Residual, UnsetValue);
  EXPECT_EQ(first->SingleSolveAllowed, 1);
  NewEquation("B = 2", 4);
  EXPECT_EQ(first->Next, CurrentEquation);
  EXPECT_EQ(main_->LastEquation, CurrentEquation);

  // With an error pending no record is made.
  TEquationRec* second = CurrentEquation;
  ErrorNumber = 12;
  EXPECT_FALSE(NewEquation("C = 3", 5));
  // CurrentEquation is cleared rather than left on the previous statement, so later words cannot
  // end up in that record.
  EXPECT_EQ(CurrentEquation, nullptr);
  EXPECT_EQ(second->Next, nullptr);
  EXPECT_EQ(main_->LastEquation, second);
  ClearError();

  // A routine's first statement heads the routine's own chain.
  CurrentFuncProc = Routine("F");
  main_->LastEquation = nullptr;
  MainEquationSeen = false;
  NewEquation("F := 1", 5);
  EXPECT_EQ(FuncProcAt(CurrentFuncProc)->FirstStatement, CurrentEquation);
  EXPECT_FALSE(MainEquationSeen);
  // Must be 0 again before the module's equation, which would otherwise be chained to the routine.
  CurrentFuncProc = 0;

  TProgramUnitRec* pump = Module("Pump");
  NewEquation("Q = 1", 6);
  EXPECT_EQ(pump->FirstEquation, CurrentEquation);
  EXPECT_EQ(pump->HasEquations, 1);

  DetachedCompile = true;
  NewEquation("1 + 1", 0);
  EXPECT_EQ(DetachedEquation, CurrentEquation);
  EXPECT_EQ(pump->LastEquation, pump->FirstEquation) << "a detached record is linked nowhere";
}

TEST_F(CodeBuffersTest, AnUnchangedStatementTakesOverItsOldRecord) {
  const int32_t a = Add("A");
  const int32_t b = Add("B");
  const int32_t t = Add("T");
  // The previous compile: "A = B" and "C = 2", in the reuse chain.
  NewEquation("A = B", 1);
  // This is the code for A = B: two variable words, each followed by its index, then 7 for the
  // equals sign.
  for (int32_t w : {-2, a, -2, b, 7}) EmitCode(w);
  CurrentEquation->Text = "A = B";
  auto term = std::make_unique<TIntegralTerm>();
  term->IntegrationVariable = t;
  CurrentEquation->OwnSide().IntegralTerms = std::move(term);
  // Set so that the check below can show that reuse clears it.
  CurrentEquation->LeftOutFlag = 1;
  AddConstant("m", 1);
  NewEquation("C = 2", 2);
  CurrentEquation->Text = "C = 2";
  // Hands the records over as the start of a new compile would, leaving the unit's own chain
  // empty.
  ReuseChain = main_->FirstEquation;
  main_->FirstEquation = main_->LastEquation = nullptr;
  CurrentEquation = nullptr;

  // No old text matches, so a fresh record is made and the chain keeps both of its own.
  EXPECT_FALSE(NewEquation("a = B", 1)) << "letter case matters";
  EXPECT_TRUE(NewEquation("A = B", 2));
  const TEquationRec& eq = *CurrentEquation;
  EXPECT_EQ(eq.Code, (std::vector<int32_t>{-2, a, -2, b, 7, -1}));
  EXPECT_EQ(eq.Constants.size(), 1u);
  // The line number comes from the new call, as the statement may have moved; the old record had
  // 1.
  EXPECT_EQ(eq.Line, 2);
  EXPECT_EQ(eq.LeftOutFlag, 0);
  EXPECT_EQ(eq.Next, nullptr);
  EXPECT_EQ(main_->FirstEquation->Next, CurrentEquation);
  // Its variables and its integration variable count as used, in code order.
  EXPECT_EQ(main_->UnknownCount, 3);
  EXPECT_EQ(main_->UnknownList[1], a);
  EXPECT_EQ(main_->UnknownList[2], b);
  EXPECT_EQ(main_->UnknownList[3], t);
  // The reused record is taken out of the chain, so only the statement not yet matched is left in
  // it.
  ASSERT_NE(ReuseChain, nullptr);
  EXPECT_EQ(ReuseChain->Text, "C = 2");
  EXPECT_EQ(ReuseChain->Next, nullptr);
}

}  // namespace
}  // namespace ombrel

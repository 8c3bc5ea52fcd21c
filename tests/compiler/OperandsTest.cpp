/*
 * Compiles single statements and checks two results: the code produced for each operand, read
 * through Rendered, and the side effects on variables and equations. A variable set to a plain
 * constant is settled during compilation and its equation leaves the solver's counts, while
 * expressions stay for the solver. Global settings such as the unit system, complex mode, the
 * current routine and detached compiling change how the same kind of statement is handled, so
 * tests set them before calling Compile.
 */
#include <gtest/gtest.h>

#include "CompilerFixture.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

class OperandsTest : public CompilerTest {
 protected:
  // Each constant has a pair of values and units, one per unit system. The order of the list
  // matters: g# comes second, so its place counted from 0 is the 1 in the rendered "#1".
  static void AddConstantG() {
    TConstantRec g;
    g.Name = "g#";
    g.Value = {9.80665L, 32.174L};
    g.Units = {"m/s^2", "ft/s^2"};
    TConstantRec r;
    r.Name = "R#";
    r.Units = {"kJ/kmol-K", "Btu/lbmol-R"};
    ConstantsList = {r, g};
  }
};

TEST_F(OperandsTest, AnEquationSettingAVariableToAConstantSettlesIt) {
  ASSERT_EQ(Compile("X = 5"), 0);
  const TVariableRec& x = Variable("X");
  EXPECT_EQ(x.Value, 5.0L);
  EXPECT_EQ(x.Status, -1);
  EXPECT_EQ(CurrentEquation->LeftOutFlag, 1);
  EXPECT_EQ(CurrentEquation->BlockNumber, -32766);
  EXPECT_EQ(main_->EquationCount, 0) << "the equation leaves the solver's work";
  EXPECT_EQ(main_->UnknownCount, 0);

  // The second setting is refused: X keeps 5, and the refused equation is not marked as left out.
  EXPECT_EQ(Compile("X = 6"), 310);
  EXPECT_EQ(GetMessageText(310), "The value of variable X has been previously set.");
  EXPECT_EQ(Variable("X").Value, 5.0L);
  EXPECT_EQ(CurrentEquation->LeftOutFlag, 0);

  ClearError();
  // A sign and a unit still leave the right side a plain constant, so Y is settled and also
  // receives the unit.
  ASSERT_EQ(Compile("Y = -5 [kPa]"), 0);
  EXPECT_EQ(Variable("Y").Value, -5.0L);
  EXPECT_EQ(Variable("Y").Units, "kPa");

  // A string variable's Value holds the index of its text in the string store.
  ASSERT_EQ(Compile("A$ = 'abc'"), 0);
  EXPECT_EQ(Variable("A$").Value, StoreStringValue("abc"));

  const int16_t count = main_->EquationCount;
  ASSERT_EQ(Compile("Z = 2*3"), 0);
  EXPECT_GT(Variable("Z").Status, 0) << "an expression is left to the solver";
  EXPECT_EQ(main_->EquationCount, count + 1);
}

// LowerVar holds the number of the variable whose value serves as the lower bound. L is compiled
// first so that its 2 is known when X is settled. In a check-only compile Y keeps its bound of -1.
TEST_F(OperandsTest, AVariableTiedToABoundTakesItsValueUnlessOnlyChecking) {
  ASSERT_EQ(Compile("L = 2"), 0);
  AddVariable("X");
  TVariableRec& x = Variable("X");
  x.LowerVar = static_cast<int16_t>(VariableNumber("L"));
  AddVariable("Y");
  Variable("Y").LowerVar = static_cast<int16_t>(VariableNumber("L"));
  Variable("Y").Lower = -1;
  ASSERT_EQ(Compile("X = 5"), 0);
  EXPECT_EQ(Variable("X").Lower, 2.0L);
  CheckOnlyCompile = true;
  ASSERT_EQ(Compile("Y = 5"), 0);
  EXPECT_EQ(Variable("Y").Lower, -1.0L);
}

TEST_F(OperandsTest, AnIntegrationVariableCannotBeSet) {
  AddVariable("t");
  main_->IntegrationVarCount = 1;
  // The list is filled from index 1, so a count of 1 covers just this entry.
  main_->IntegrationVars[1].VariableNumber = VariableNumber("t");
  EXPECT_EQ(Compile("t = 1"), 309);
  EXPECT_EQ(MessageParams[1], "t");
}

TEST_F(OperandsTest, BuiltInConstantsAndTheirUnits) {
  AddConstantG();
  ASSERT_EQ(Compile("a = g#"), 0);
  EXPECT_EQ(Rendered(), "a #1 7");
  EXPECT_EQ(Variable("a").Units, "m/s^2");
  EXPECT_EQ(Variable("a").Status, 1) << "no value at compile time";
  // Unit system 1 selects the second unit of the pair. The lookup ignores case, as G# finds g#.
  UnitSettings.UnitSystem = 1;
  ASSERT_EQ(Compile("b = G#"), 0);
  EXPECT_EQ(Variable("b").Units, "ft/s^2");
  ASSERT_EQ(Compile("c = h#"), 0);
  EXPECT_EQ(Rendered(), "c h# 7") << "a name that no constant has is a variable";
}

// These names compile to fixed negative code words instead of variable references, again without
// regard to case.
TEST_F(OperandsTest, SpecialNames) {
  ASSERT_EQ(Compile("r = TABLERUN#"), 0);
  EXPECT_EQ(Rendered(), "r -6 7");
  ASSERT_EQ(Compile("t$ = TableName$"), 0);
  EXPECT_EQ(Rendered(), "t$ -8 7");
  ASSERT_EQ(Compile("d$ = DATE$"), 0);
  EXPECT_EQ(CurrentEquation->Code, (std::vector<int32_t>{-2, VariableNumber("d$"), -5, 7}));
  EXPECT_EQ(CurrentEquation->Text, "~d$=DATE$") << "the date is taken again at the next compile";
  ASSERT_EQ(Compile("e$ = time$"), 0);
  // The time is stored as a string constant of the equation. Its text changes with the clock, so
  // the test asks only that it is not empty.
  EXPECT_FALSE(GetStringValue(CurrentEquation->Side().StringConstants[0]).empty());

  CurrentFuncProc = Routine("F");
  ASSERT_EQ(Compile("F := TABLERUN#"), 0);
  EXPECT_EQ(FuncProcAt(CurrentFuncProc)->UsesRunNumber, 1);
}

TEST_F(OperandsTest, ANameOf31CharactersIsTooLong) {
  const std::string name(31, 'a');
  EXPECT_EQ(Compile("x = " + name), 18);
  // The message shows just the first 30 characters of the name.
  EXPECT_EQ(MessageParams[1], std::string(30, 'a'));
}

// In complex mode a plain name becomes two linked variables, _r and _i, and "~" marks the
// imaginary one in the rendering. A name already ending in _R or _I stands for that part alone, so
// W_R = 1 yields one operand on the left, not two.
TEST_F(OperandsTest, ComplexModeCompilesRealAndImaginaryParts) {
  main_->ComplexMode = 1;
  ASSERT_EQ(Compile("Z = 1"), 0);
  EXPECT_EQ(Rendered(), "Z_r ~Z_i (1) 7");
  const int32_t zr = VariableNumber("Z_r"), zi = VariableNumber("Z_i");
  EXPECT_EQ(main_->Var(zr).ComplexPartner, zi);
  EXPECT_EQ(main_->Var(zi).ComplexPartner, zr);
  EXPECT_EQ(main_->Var(zi).IsImaginary, 1);
  EXPECT_EQ(CurrentEquation->RealPartMark, 0);

  ASSERT_EQ(Compile("W_R = 1"), 0);
  EXPECT_EQ(Rendered(), "W_R (1) 7");
  EXPECT_EQ(CurrentEquation->RealPartMark, 1) << "a real-part equation of its own";
  ASSERT_EQ(Compile("W_I = 2"), 0);
  EXPECT_EQ(Rendered(), "~W_I (2) 7");
  EXPECT_EQ(CurrentEquation->SingleOperand, 1);

  ASSERT_EQ(Compile("V = 2*i"), 0);
  EXPECT_EQ(Rendered(), "V_r ~V_i (2) -10 8 7");
  ImaginaryUnitLetter = 'j';
  ASSERT_EQ(Compile("U = I"), 0);
  EXPECT_EQ(Rendered(), "U_r ~U_i I_r ~I_i 7");
}

TEST_F(OperandsTest, ADetachedLineSettlesNothing) {
  // The detached equation is held apart from the chain and the counts, and X does not get the
  // status -1 that the same statement gives it otherwise.
  DetachedCompile = true;
  ASSERT_EQ(Compile("X = 5"), 0);
  EXPECT_EQ(Variable("X").Status, 0);
  EXPECT_EQ(CurrentEquation, DetachedEquation);
  EXPECT_EQ(main_->FirstEquation, nullptr);
  EXPECT_EQ(main_->EquationCount, 0);
  DetachedCompile = false;
  ASSERT_EQ(Compile("Y = 1"), 0);
  EXPECT_EQ(main_->FirstEquation, CurrentEquation) << "the next equation is not linked to the detached one";
}

TEST_F(OperandsTest, InsideARoutineLocalsAreCompiledAndSettled) {
  CurrentFuncProc = Routine("F");
  ASSERT_EQ(Compile("y := 2*x"), 0);
  // Locals are numbered from 1 in order of first appearance: y is 1, x is 2, then k takes 3 and z
  // takes 4 below.
  EXPECT_EQ(Rendered(), "L1 (2) L2 8 7");
  ASSERT_EQ(Compile("k := -3"), 0);
  TFuncProcRec* routine = FuncProcAt(CurrentFuncProc);
  EXPECT_EQ(routine->Locals[3]->Value, -3.0L);

  // Units written in a comment on the statement's line go to the local on its left.
  CommentUnits = {"m", 7};
  ASSERT_EQ(Compile("z := 2*x", 7), 0);
  EXPECT_EQ(routine->Locals[4]->Units, "m");
  EXPECT_EQ(routine->Locals[4]->UnitsMark, 0);
  EXPECT_EQ(CommentUnits.Line, 0);

  CurrentFuncProc = 0;
  CommentUnits = {"m", 8};
  ASSERT_EQ(Compile("w = 2*q", 8), 0);
  EXPECT_EQ(Variable("w").Units, "") << "equations of the main program take no comment units";
}

TEST_F(OperandsTest, ReusedEquationsAreSettledAgain) {
  ASSERT_EQ(Compile("X = 5 [m]"), 0);
  // The next compile: the chain becomes the reuse chain and the variables
  // start unused.
  ReuseChain = main_->FirstEquation;
  // The record must hang only on the reuse chain, and the counts start again from zero as for a
  // new compile.
  main_->FirstEquation = nullptr;
  main_->LastEquation = nullptr;
  CurrentEquation = nullptr;
  main_->UnknownCount = main_->OrderedCount = 0;
  main_->EquationCount = 0;
  // Status and units are emptied so that the checks below cannot pass on leftovers: taking over a
  // record must settle X and assign its units anew.
  Variable("X").Status = 0;
  Variable("X").Units.clear();
  ASSERT_EQ(Compile("X = 5 [m]"), 0);
  EXPECT_EQ(ReuseChain, nullptr) << "the record was taken over";
  EXPECT_EQ(Variable("X").Status, -1);
  EXPECT_EQ(Variable("X").Units, "m");
}

}  // namespace
}  // namespace ombrel

// User Functions and Procedures read from the Equations text: their headers,
// the statements of their bodies, the calls of them and their evaluation.
// Expected values are hand calculations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReaderFixture.h"
#include "compiler/RoutineHeaders.h"
#include "compiler/RoutineStatements.h"
#include "core/FuncProcs.h"
#include "core/Preferences.h"
#include "evaluator/Evaluator.h"
#include "evaluator/UserRoutines.h"

namespace ombrel {
namespace {

using testing::ReaderTest;

// Drives the whole path for a routine: ReadModel compiles the lines, Set writes main program
// variables, and Residual evaluates one main equation. A residual is left side minus right side,
// so a test that puts the left variable at 0 reads back minus the routine's result.
class RoutinesTest : public ReaderTest {
 protected:
  void TearDown() override {
    // The nesting depth is a global, so a test that stops inside a call must not hand its depth to
    // the next test.
    RoutineNesting = 0;
    ReaderTest::TearDown();
  }

  // Reads the model; the first error, or 0.
  int32_t ReadModel(const std::vector<std::string>& lines) {
    SetText(lines);
    Read();
    return ErrorNumber;
  }
  // Looks through the slots from 1 and compares with UpperName, so the name has to be given in
  // capitals: "COUNT" finds the Function written Count. A slot may be null and is skipped.
  static TFuncProcRec& Routine(const std::string& name) {
    for (int32_t k = 1; k <= FuncProcCount; ++k) {
      if (FuncProcAt(k) && FuncProcAt(k)->UpperName == name) return *FuncProcAt(k);
    }
    // The function returns a reference, so a miss needs a record that outlives the call.
    // ADD_FAILURE marks the test as failed without returning; an ASSERT macro would not compile in
    // a function with a result.
    static TFuncProcRec none;
    ADD_FAILURE() << "no routine " << name;
    return none;
  }
  // The statements of a routine body, one text each, with their labels.
  static std::vector<std::string> Body(const std::string& name) {
    // A label statement has its label in its own text too, which is why the line for label 30003
    // comes out as "30003:30003:".
    std::vector<std::string> out;
    for (const TEquationRec* s = Routine(name).FirstStatement; s; s = s->Next)
      out.push_back((s->Side().Label ? std::to_string(s->Side().Label) + ":" : std::string()) + s->Text);
    return out;
  }
  // Writes the value directly and solves nothing. The name must already be a variable of the model
  // that was read.
  static void Set(const std::string& name, Extended value) {
    TProgramUnitRec* main = MainProgramUnit();
    main->Var(FindVariable(name)).Value = value;
  }
  static Extended Get(const std::string& name) {
    return MainProgramUnit()->Var(FindVariable(name)).Value;
  }
  // The residual of main equation `index` (from 0).
  static Extended Residual(int32_t index) {
    // The index counts compiled equations, not source lines: a CALL with two outputs takes two
    // places. An index past the end gives -12345, a value the tests do not expect anywhere.
    TEquationRec* eq = MainProgramUnit()->FirstEquation;
    for (int32_t i = 0; eq && i < index; ++i) eq = eq->Next;
    if (!eq) return -12345;
    // Variable numbers in the equation's code refer to the main program, and reading or a failed
    // call may have left another unit current.
    CurrentProgramUnit = MainProgramUnit();
    return EvaluateCode(eq, 0);
  }
};

TEST_F(RoutinesTest, AProcedureHeaderCountsItsInputsAndOutputsAndIsKeptAsAFunction) {
  // The output c[1..3] is one word in the header but three outputs, so the word count and the
  // output count differ.
  ASSERT_EQ(ReadModel({"PROCEDURE P(a, b : c[1..3])", "c[1] := a", "c[2] := b", "c[3] := a*b", "END"}), 0);
  const TFuncProcRec& p = Routine("P");
  EXPECT_EQ(p.ParameterCount, 2);
  EXPECT_EQ(p.OutputCount, 3);
  EXPECT_EQ(p.OutputWordCount, 1);
  EXPECT_EQ(p.InputWordCount, 2);
  EXPECT_EQ(p.HeaderText, "FUNCTION P(a, b, c[1..3])");
  // Shown again as a CALL, the colon goes back after "P(a, b".
  EXPECT_EQ(p.HeaderText.substr(9, static_cast<size_t>(p.ColonPosition) - 1), "P(a, b");
  // The result, then the parameters in header order, the array spread out.
  std::vector<std::string> locals;
  for (const auto& local : p.Locals) locals.push_back(local->Name);
  EXPECT_EQ(locals, (std::vector<std::string>{"P", "a", "b", "c[1]", "c[2]", "c[3]"}));
  EXPECT_EQ(p.LocalCount, 6);
  EXPECT_EQ(p.LocalHashSize, 24);
  EXPECT_EQ(RoutineOrder, (std::vector<std::string>{"FuncProc 1"}));

  // Called with a range of outputs, each element takes its output.
  ASSERT_EQ(ReadModel({"PROCEDURE P(a, b : c[1..3])", "c[1] := a", "c[2] := b", "c[3] := a*b", "END",
                       "CALL P(2, 5 : y[1..3])"}),
            0)
      << GetMessageText(ErrorNumber);
  // With the outputs at 0 each residual is minus one output: P(2, 5) gives 2, 5 and 2*5 = 10.
  for (const char* name : {"y[1]", "y[2]", "y[3]"}) Set(name, 0);
  EXPECT_EQ(Residual(0), -2);
  EXPECT_EQ(Residual(1), -5);
  EXPECT_EQ(Residual(2), -10);
}

TEST_F(RoutinesTest, ACallWithSeveralOutputsBecomesOneStatementPerOutputAndRunsTheBodyOnce) {
  ASSERT_EQ(ReadModel({"PROCEDURE P(x, y : u, v)", "  u := x + y", "  v := x * y", "END", "a = 3", "b = 4",
                       "CALL P(a, b : c, d)"}),
            0)
      << GetMessageText(ErrorNumber);
  std::vector<std::string> texts;
  for (const TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next) texts.push_back(eq->Text);
  // Marked to be compiled again at the next reading.
  EXPECT_EQ(texts, (std::vector<std::string>{"a=3", "b=4", "~c=P(a,b,1)", "~d=P(a,b,2)"}));
  // Steps over a=3 and b=4 to the first of the two equations made from the CALL.
  const TEquationRec* first = MainProgramUnit()->FirstEquation->Next->Next;
  for (const TEquationRec* eq = first; eq; eq = eq->Next) {
    ASSERT_TRUE(eq->Side().CallList);
    EXPECT_EQ(eq->Side().CallList->InputCount, 3) << "the inputs and the output number";
    EXPECT_EQ(eq->Side().CallList->OutputCount, 2);
    EXPECT_EQ(eq->Side().CallList->ArgumentCount, 5) << "a, b, the output number, c, d";
    EXPECT_EQ(eq->SingleSolveAllowed, 0);
    EXPECT_EQ(eq->ComplexHalf, 2);
  }
  // With a = 3 and b = 4 the outputs are 3+4 = 7 and 3*4 = 12. Both equations pass the same inputs
  // and differ only in the output number.
  Set("a", 3);
  Set("b", 4);
  Set("c", 0);
  Set("d", 0);
  EXPECT_EQ(Residual(2), -7);
  EXPECT_EQ(Residual(3), -12);
  EXPECT_EQ(Routine("P").CallCount, 1) << "the second output reuses the first's run";
  // A changed input makes the kept run stale. The second output is asked for first this time, so
  // it runs the body (5*4 = 20), and the first output then takes 5+4 = 9 from that run.
  Set("a", 5);
  EXPECT_EQ(Residual(3), -20);
  EXPECT_EQ(Residual(2), -9);
  EXPECT_EQ(Routine("P").CallCount, 2);
}

TEST_F(RoutinesTest, ACallCountsItsArgumentsAgainstTheHeader) {
  const std::vector<std::string> procedure = {"PROCEDURE P(x, y : u, v)", "u := x", "v := y", "END"};
  // Copies the Procedure's lines for each case, so one case's CALL does not stay in the next
  // model.
  auto with = [&](const std::string& line) {
    std::vector<std::string> lines = procedure;
    lines.push_back(line);
    return lines;
  };
  EXPECT_EQ(ReadModel(with("CALL P(a, b, c, d)")), 84) << "no colon: four inputs";
  EXPECT_EQ(ReadModel(with("CALL P(a : c, d)")), 84);
  // Q has no header in the text, which gives its own number, unlike a known routine called with
  // the wrong count.
  EXPECT_EQ(ReadModel(with("CALL Q(a : c, d)")), 15);
  EXPECT_EQ(ReadModel({"FUNCTION F(a, b)", "F := a + b", "END", "y = F(x)"}), 7);
  // An index range counts its elements.
  EXPECT_EQ(ReadModel({"FUNCTION F(a, b)", "F := a + b", "END", "x[1] = 1", "x[2] = 2", "y = F(x[1..2])"}), 0);
  // The test sets neither x[1] nor x[2]: the reading itself has given them the constants of their
  // equations, and F(1, 2) is 3.
  Set("y", 0);
  EXPECT_EQ(Residual(2), -3);
}

TEST_F(RoutinesTest, BlockIfsBecomeConditionalJumpsToTheirLabels) {
  // An IF turns into its opposite test with a GOTO past the THEN part. In the second block a < b
  // false jumps to 30005, the ELSE part; a < b true runs F:=2 and then needs GOTO 30006 to skip
  // that part.
  ASSERT_EQ(ReadModel({"FUNCTION F(a, b)", "IF a >= b THEN F := 1", "IF a < b THEN", "F := 2", "ELSE", "F := 3",
                       "ENDIF", "END", "y = F(1, 2)"}),
            0)
      << GetMessageText(ErrorNumber);
  // Entries 0 and 4 of the expected list are taken from the body itself, so the wording of the two
  // conditions is not checked here, only their place and the number of statements.
  const std::vector<std::string> body = Body("F");
  // The condition, its THEN statement GOTO, then the statements of the line.
  EXPECT_EQ(body, (std::vector<std::string>{Body("F")[0], "GOTO 30003", "F:=1", "30003:30003:", Body("F")[4],
                                            "GOTO 30005", "F:=2", "GOTO 30006", "30005:30005:", "F:=3",
                                            "30006:30006:", "99999:99999:"}));
  // IFNOT a >= b tests "less than"; the second block's IFNOT a < b "greater or equal".
  const TEquationRec* condition = Routine("F").FirstStatement;
  // The comparison is kept as a constant of the condition statement. WhenTrue is the GOTO that
  // stands next in the chain, so After has to point one further, at F:=1; otherwise a false test
  // would still run into the jump.
  ASSERT_TRUE(condition->Side().IfBranch);
  EXPECT_EQ(condition->Constants.at(0), rcLess);
  EXPECT_EQ(condition->Side().IfBranch->WhenTrue->Text, "GOTO 30003");
  EXPECT_EQ(condition->Side().IfBranch->After, condition->Next->Next);
}

TEST_F(RoutinesTest, ConditionsCombineWithAndBeforeOrAndABareValueMeansOne) {
  // Each condition adds its own part to F, so one result shows both branches: 11 is 1 from the
  // first IF and 10 from the second.
  ASSERT_EQ(ReadModel({"FUNCTION F(a, b, c)", "F := 0", "10: IF (a<1) AND (b<2) OR (c<3) THEN F := 1",
                       "20: IF a THEN F := F + 10 ELSE F := F + 20", "END", "y = F(p, q, r)"}),
            0)
      << GetMessageText(ErrorNumber);
  struct TCase {
    Extended a, b, c, expected;
  };
  // (a<1 AND b<2) OR c<3, then 10 when a = 1 and 20 otherwise.
  for (const TCase& t : {TCase{0, 0, 9, 21}, TCase{0, 5, 9, 20}, TCase{5, 0, 0, 21}, TCase{1, 5, 5, 10},
                         TCase{1, 5, 0, 11}}) {
    // The case a = 5, b = 0, c = 0 tells the rules apart: c < 3 alone makes the first IF true, and
    // a bare 5 is not one, so the result is 1 + 20 = 21.
    Set("p", t.a);
    Set("q", t.b);
    Set("r", t.c);
    Set("y", 0);
    EXPECT_EQ(-Residual(0), t.expected) << t.a << " " << t.b << " " << t.c;
  }
}

TEST_F(RoutinesTest, SignsAndWordsInsideAQuotedStringAreNoComparison) {
  // The literal holds "<", "=" and AND. Were they read as operators, the condition would be split
  // inside the quotes.
  ASSERT_EQ(ReadModel({"FUNCTION F(s$)", "F := 0", "10: IF s$ = 'a<b AND c=d' THEN F := 1", "END",
                       "y = F('a<b AND c=d')", "z = F('a')"}),
            0)
      << GetMessageText(ErrorNumber);
  Set("y", 0);
  Set("z", 0);
  // The whole literal matches in the first call and F becomes 1. 'a' does not match, so F stays at
  // 0 and so does the residual.
  EXPECT_EQ(Residual(0), -1);
  EXPECT_EQ(Residual(1), 0);
}

// Inside a block, a labelled single-line IF keeps its ELSE.
TEST_F(RoutinesTest, ALabelledIfInsideABlockKeepsItsElse) {
  ASSERT_EQ(ReadModel({"FUNCTION F(a, b)", "F := 0", "IF a > 0 THEN", "10: IF b > 0 THEN F := 1 ELSE F := 2",
                       "ELSE", "F := 3", "ENDIF", "END", "y = F(p, q)"}),
            0)
      << GetMessageText(ErrorNumber);
  struct TCase {
    Extended a, b, expected;
  };
  // With a = 1 and b = -1 the ELSE on the labelled line gives 2; with a = -1 the ELSE on its own
  // line gives 3. A mix-up of the two would change one of these results.
  for (const TCase& t : {TCase{1, 1, 1}, TCase{1, -1, 2}, TCase{-1, 1, 3}}) {
    Set("p", t.a);
    Set("q", t.b);
    Set("y", 0);
    EXPECT_EQ(-Residual(0), t.expected) << t.a << " " << t.b;
  }
}

TEST_F(RoutinesTest, RepeatUntilLoopsThroughItsLabelAndGotoJumps) {
  // UNTIL tests after the body and jumps back while its condition is false. GOTO 7 goes to the
  // label on END and so skips the change of sign.
  ASSERT_EQ(ReadModel({"FUNCTION Count(n)", "i := 0", "REPEAT", "i := i + 1", "UNTIL i >= n", "Count := i",
                       "IF Count > 5 THEN GOTO 7", "Count := -Count", "7: END", "y = Count(m)"}),
            0)
      << GetMessageText(ErrorNumber);
  const std::vector<std::string> body = Body("COUNT");
  EXPECT_EQ(body[1], "32001:32001:");
  EXPECT_EQ(body.back(), "7:7:") << "END with a label carries it in place of 99999";
  // For m = 3 the loop stops at i = 3, which is not above 5, so Count is negated to -3. For m = 8
  // the jump is taken and 8 stays positive.
  Set("y", 0);
  Set("m", 3);
  EXPECT_EQ(-Residual(0), -3);
  Set("m", 8);
  EXPECT_EQ(-Residual(0), 8);
  Set("m", -2);
  EXPECT_EQ(-Residual(0), -1) << "the body of REPEAT runs at least once";

  // Names that begin with the keywords are names.
  ASSERT_EQ(ReadModel({"FUNCTION G(a)", "Repeats := a", "Until_2 := 2*a", "G := Repeats + Until_2", "END",
                       "y = G(m)"}),
            0)
      << GetMessageText(ErrorNumber);
  Set("y", 0);
  Set("m", 2);
  // Repeats is 2 and Until_2 is 4, so both lines ran as plain assignments.
  EXPECT_EQ(-Residual(0), 6);
  EXPECT_EQ(ReadModel({"FunctionValue = 3", "Procedures = FunctionValue + 1"}), 0);
}

TEST_F(RoutinesTest, HeaderAndStatementErrors) {
  struct TCase {
    std::vector<std::string> lines;
    int32_t error;
  };
  // Each row is a whole model with the first error it must give. The last row expects none: a
  // comment directly after END and a label before END both still close the routine.
  const std::vector<TCase> cases = {
      {{"FUNCTION F(a)", "F = a", "END"}, 88},
      {{"FUNCTION F(a)", "b := a", "END"}, 39},
      {{"FUNCTION F(a)", "F := F(a - 1)", "END"}, 38},
      {{"FUNCTION F(a)", "FUNCTION G(b)"}, 31},
      {{"y = 1", "FUNCTION F(a)", "F := a", "END"}, 36},
      {{"FUNCTION F a", "END"}, 32},
      {{"FUNCTION F(a)", "F := a"}, 30},
      {{"END"}, 35},
      {{"FUNCTION Sin(a)", "Sin := a", "END"}, 387},
      {{"FUNCTION F(a, 1b)", "F := a", "END"}, 34},
      {{"PROCEDURE P(a, b)", "END"}, 83},
      {{"PROCEDURE P(a : b", "END"}, 339},
      {{"FUNCTION F(a)", "F := a", "GOTO 123456", "END"}, 87},
      {{"FUNCTION F(a)", "F := a", "GOTO 0", "END"}, 87},
      {{"FUNCTION F(a)", "F := a", "40000: F := 2", "END"}, 86},
      {{"FUNCTION F(a)", "F := a", "GOTO 12", "END"}, 341},
      {{"FUNCTION F(a)", "F := a", "UNTIL a > 1", "END"}, 80},
      {{"FUNCTION F(a)", "IF a > 1 THEN", "F := a", "END"}, 90},
      {{"FUNCTION F(a)", "IF a > 1 F := a", "END"}, 91},
      {{"FUNCTION F(a)", "F := a", "1+2 := a", "END"}, 33},
      {{"CALL ERROR('x')"}, 171},
      {{"PROCEDURE P(a : b)", "P := a", "b := a", "END"}, 253},
      {{"FUNCTION F(a)", "IF a < 1 < 2 THEN F := 1", "END"}, 100},
      {{"FUNCTION F(a)", "IF (a < 1) AND a THEN F := 1", "END"}, 89},
      {{"FUNCTION F(a)", "F := a", "ENDX"}, 12},
      {{"FUNCTION F(a)", "F := a", "END{ of F }", "FUNCTION G(a)", "G := a", "10: END"}, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ReadModel(c.lines), c.error) << c.lines[0] << " / " << c.lines.back();
  }
  // The table's later rows have replaced the message parameters, so the model is read once more
  // before the text is compared.
  ReadModel({"FUNCTION Sin(a)", "Sin := a", "END"});
  EXPECT_EQ(GetMessageText(387), "Sin is the name of an existing KUV function;  please use a different name.");
  // The preference lets "=" assign; a check alone does not ask for the result.
  Preferences.AllowEqualInFunctions = 1;
  EXPECT_EQ(ReadModel({"FUNCTION F(a)", "F = a", "END"}), 0);
  // The same missing result gives 39 in the table above. The flag is global and is turned off
  // again below; EXPECT goes on after a failure, so that line is still reached.
  CheckOnlyCompile = true;
  EXPECT_EQ(ReadModel({"FUNCTION F(a)", "b := a", "END"}), 0);
  CheckOnlyCompile = false;
}

TEST_F(RoutinesTest, AStrayUntilInALaterRoutineIsAnErrorNotAJumpIntoTheEarlierOne) {
  // The first routine leaves its REPEAT open: a label nothing jumps to.
  EXPECT_EQ(ReadModel({"FUNCTION F(a)", "REPEAT", "F := a", "END", "FUNCTION G(a)", "G := a", "UNTIL G > 1", "END"}),
            80);
  // An open REPEAT is accepted by itself, so the 80 above comes from the UNTIL in G.
  EXPECT_EQ(ReadModel({"FUNCTION F(a)", "REPEAT", "F := a", "END", "y = F(2)"}), 0);
}

TEST_F(RoutinesTest, RunTimeErrorsNameTheValueThatWasNotSet) {
  // Main equations by index: 0 is y1, 1 and 2 are the outputs y2 and y3 of the CALL, 3 is y4.
  ASSERT_EQ(ReadModel({"FUNCTION H(a)", "IF a > 0 THEN H := 1", "END", "PROCEDURE Q(a : u, v)", "u := a",
                       "IF a > 0 THEN v := a", "END", "FUNCTION G(a)", "G := a + z", "END", "y1 = H(x)",
                       "CALL Q(x : y2, y3)", "y4 = G(x)"}),
            0)
      << GetMessageText(ErrorNumber);
  Set("y2", 0);
  Set("x", 1);
  EXPECT_EQ(Residual(1), -1);
  // With x = -1 neither IF is taken, so H and the output v get no value. The compiler accepts both
  // routines, since each does contain the assignment; only the run can tell.
  Set("x", -1);
  Residual(0);
  EXPECT_EQ(ErrorNumber, 381);
  EXPECT_EQ(GetMessageText(381), "The value of H was not set to a value.");
  ClearError();
  Residual(2);
  EXPECT_EQ(ErrorNumber, 327);
  EXPECT_EQ(GetMessageText(327), "The value of v was not set in Procedure Q.");
  EXPECT_EQ(CurrentFuncProc, 2) << "the message stands in the routine's text";
  ClearError();
  // The failed call left u = -1; the call with x = 1 before it is not taken as a repeat.
  Set("x", 1);
  EXPECT_EQ(Residual(1), -1);
  EXPECT_EQ(ErrorNumber, 0);
  // z is neither a parameter nor assigned in G. This also passes the reading and fails only when
  // the statement is evaluated.
  Residual(3);
  EXPECT_EQ(ErrorNumber, 37);
  EXPECT_NE(GetMessageText(37).find("z is not defined"), std::string::npos);
}

TEST_F(RoutinesTest, EqualInputsReuseTheLastRunButTheTableRunNumberNever) {
  ASSERT_EQ(ReadModel({"FUNCTION F(a)", "F := 2 * a", "END", "FUNCTION T(a)", "T := a + TABLERUN#", "END",
                       "y = F(x) + F(x)", "z = T(x) + T(x)"}),
            0);
  Set("x", 3);
  Set("y", 0);
  Set("z", 0);
  // F(3) is 6 and occurs twice, hence 12, but the second occurrence finds equal inputs and does
  // not run the body again.
  EXPECT_EQ(Residual(0), -12);
  EXPECT_EQ(Routine("F").CallCount, 1);
  EXPECT_EQ(Residual(0), -12);
  EXPECT_EQ(Routine("F").CallCount, 1);
  Set("x", 4);
  EXPECT_EQ(Residual(0), -16);
  EXPECT_EQ(Routine("F").CallCount, 2);
  // T depends on something that is not among its inputs, so equal arguments do not prove an equal
  // result. Both occurrences run, and 4 + 4 = 8 shows the run number is 0 here.
  EXPECT_EQ(Residual(1), -8);
  EXPECT_EQ(Routine("T").CallCount, 2);
}

TEST_F(RoutinesTest, AnAssignmentKeepsItsValueBesideAMuchLargerOldOne) {
  // An assignment done by subtracting a residual from the old value would lose the 1: where 1E30 -
  // 1 rounds to 1E30, the result would be 0.
  ASSERT_EQ(ReadModel({"FUNCTION F(a)", "F := 1E30", "F := a", "END", "y = F(x)"}), 0);
  Set("x", 1);
  Set("y", 0);
  EXPECT_EQ(Residual(0), -1);
}

TEST_F(RoutinesTest, ArrayArgumentsFillTheirDeclaredElements) {
  ASSERT_EQ(ReadModel({"FUNCTION S(n, a[1..3])", "S := a[1] + a[2]", "IF n > 2 THEN S := S + a[3]", "END",
                       "x[1] = 1", "x[2] = 2", "x[3] = 4", "x[4] = 8", "y = S(2, x[1..2])", "z = S(3, x[1..3])",
                       "w = S(4, x[1..4])"}),
            0)
      << GetMessageText(ErrorNumber);
  Set("y", 0);
  Set("z", 0);
  // S(2, x[1..2]) is 1 + 2 = 3 and never touches a[3], which has no value; the call with n = 3
  // adds x[3] = 4 and gives 7.
  EXPECT_EQ(Residual(4), -3);
  EXPECT_EQ(Residual(5), -7);
  // Four elements for three places pass the reading and are refused only when the call runs.
  Residual(6);
  EXPECT_EQ(ErrorNumber, 186);
  EXPECT_EQ(GetMessageText(186).substr(0, 64), "Array a in FUNCTION S can have a maximum of 3 elements, but 4 we");

  // A Procedure's outputs stand after its declared inputs, whatever the call supplied.
  ASSERT_EQ(ReadModel({"PROCEDURE Q(n, a[1..3] : u, v)", "u := a[1] + a[2]", "v := n", "END", "x[1] = 1",
                       "x[2] = 2", "CALL Q(7, x[1..2] : s1, t1)"}),
            0)
      << GetMessageText(ErrorNumber);
  Set("s1", 0);
  Set("t1", 0);
  // If the outputs were placed by the number of arguments in the call, two elements instead of
  // three would shift u and v by one. They hold 1 + 2 = 3 and n = 7.
  EXPECT_EQ(Residual(2), -3);
  EXPECT_EQ(Residual(3), -7);
  EXPECT_EQ(Routine("Q").Locals[4]->Value, UnsetValue) << "the element the call did not supply";
}

TEST_F(RoutinesTest, DirectivesThatNeedARoutine) {
  ASSERT_EQ(ReadModel({"FUNCTION F(a)", "$PRIVATE", "F := a", "END"}), 0);
  EXPECT_EQ(Routine("F").IsPrivate, 1);
  // Both lookup directives are refused in a Function body with the same number.
  EXPECT_EQ(ReadModel({"FUNCTION F(a)", "$SAVELOOKUP Lookup1 'x.lkt'", "F := a", "END"}), 650);
  EXPECT_EQ(ReadModel({"FUNCTION F(a)", "$OPENLOOKUP 'x.lkt' Lookup1", "F := a", "END"}), 650);
}

TEST_F(RoutinesTest, ARoutineCallsAProcedureAndRaisesItsOwnErrors) {
  ASSERT_EQ(ReadModel({"PROCEDURE P(x : u, v)", "u := x + 1", "v := x - 1", "END", "FUNCTION G(x)",
                       "IF x < 0 THEN CALL ERROR('G needs x >= 0, not XXXA1', x)", "CALL P(x : u, v)", "G := u * v",
                       "END", "y = G(w)"}),
            0)
      << GetMessageText(ErrorNumber);
  // The unlabelled IF takes places 0 to 3: condition, GOTO, CALL ERROR and label. The two outputs
  // of the inner CALL follow as assignments.
  EXPECT_EQ(Body("G")[4], "~u:=P(x,1)");
  EXPECT_EQ(Body("G")[5], "~v:=P(x,2)");
  Set("y", 0);
  Set("w", 3);
  // G(3) is (3 + 1) * (3 - 1) = 8.
  EXPECT_EQ(Residual(0), -8);
  Set("w", -2);
  Residual(0);
  EXPECT_EQ(ErrorNumber, 100);
  // The comparison ends before XXXA1, so the way the value is written there is not checked.
  EXPECT_EQ(ErrorText.substr(0, 18), "G needs x >= 0, no");
}

TEST_F(RoutinesTest, AnUnchangedHeaderKeepsItsSlotAndAChangedOneIsMadeAnewInIt) {
  ASSERT_EQ(ReadModel({"FUNCTION F(a)", "F := a", "END", "FUNCTION G(a)", "G := 2*a", "END", "y = G(F(x))"}), 0);
  const TFuncProcRec* before = &Routine("G");
  ASSERT_EQ(ReadModel({"FUNCTION F(a)", "F := a", "END", "FUNCTION G(a, b)", "G := a*b", "END", "y = G(F(x), 3)"}),
            0);
  EXPECT_EQ(FuncProcAt(2)->UpperName, "G");
  EXPECT_EQ(FuncProcAt(2)->ParameterCount, 2);
  EXPECT_EQ(FuncProcCount, 2);
  // Only the main equation changes in the next reading, so neither header gives a reason to make a
  // record anew.
  const TFuncProcRec* f = &Routine("F");
  ASSERT_EQ(ReadModel({"FUNCTION F(a)", "F := a", "END", "FUNCTION G(a, b)", "G := a*b", "END", "y = G(F(x), 4)"}),
            0);
  EXPECT_EQ(&Routine("F"), f) << "the same record";
  // The result and one parameter: the repeated readings have not added the locals again.
  EXPECT_EQ(Routine("F").Locals.size(), 2u);
  static_cast<void>(before);
  Set("x", 5);
  Set("y", 0);
  EXPECT_EQ(Residual(0), -20);
}

// A record is kept after its routine left the text; it is not called for it.
TEST_F(RoutinesTest, ARoutineDeletedOrChangedFurtherDownIsNotCalledByItsOldHeader) {
  // F calls G before G's header has been read, so a record of G from an earlier reading is the one
  // at risk of being used.
  ASSERT_EQ(ReadModel({"FUNCTION F(a)", "F := G(a)", "END", "FUNCTION G(a)", "G := a", "END", "y = F(2)"}), 0);
  EXPECT_EQ(ReadModel({"FUNCTION F(a)", "F := G(a, 3)", "END", "FUNCTION G(a, b)", "G := a * b", "END", "y = F(2)"}),
            0)
      << "G(a, 3) is checked against the header read in this compile";
  Set("y", 0);
  // F(2) is G(2, 3) = 6; the old G would have given 2.
  EXPECT_EQ(Residual(0), -6);
  EXPECT_EQ(ReadModel({"y = F(2)"}), 378);
  // Nor does a deleted Function keep its name from a parameter.
  EXPECT_EQ(ReadModel({"FUNCTION H(g)", "H := g", "END", "y = H(2)"}), 0);
  EXPECT_EQ(ReadModel({"FUNCTION H(h)", "H := h", "END", "y = H(2)"}), 41) << "a parameter named like its own routine";
}

TEST_F(RoutinesTest, TheTableHoldsThreeHundredRoutines) {
  // One routine more than the table takes. The refused one must not be counted, so the count stays
  // at 300.
  std::vector<std::string> lines;
  for (int i = 1; i <= 301; ++i) {
    lines.push_back("FUNCTION F" + std::to_string(i) + "(a)");
    lines.push_back("F" + std::to_string(i) + " := a");
    lines.push_back("END");
  }
  EXPECT_EQ(ReadModel(lines), 40);
  EXPECT_EQ(FuncProcCount, 300);
}

TEST_F(RoutinesTest, ARoutineLeftFromAnEarlierReadingYieldsItsNameToAModule) {
  ASSERT_EQ(ReadModel({"FUNCTION F(a)", "F := a", "END"}), 0);
  // The clash is found although the case differs, and the message quotes the name as it was asked
  // for.
  CheckRoutineNameClash("f", true);
  EXPECT_EQ(ErrorNumber, 387);
  EXPECT_EQ(GetMessageText(387), "f is the name of an existing Function;  please use a different name.");
  ClearError();
  // Marks the record as not belonging to the present text. The check then renames it, which frees
  // the name while the record stays in slot 1.
  Routine("F").DefinedAt = -1;
  CheckRoutineNameClash("f", true);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(FuncProcAt(1)->Name, "X1F");
}

// The reader solves an equation of one unknown at once: the routine it calls
// runs before the reading ends, and one that fails leaves the reading in the
// main program.
TEST_F(RoutinesTest, ARoutineRunsWhileTheModelIsRead) {
  // Static, so the lambda can reach them without a capture. They keep their values if the test is
  // run again in one process, hence the reset of the counter.
  static Extended solvedAtOnce[2];
  static int32_t solves = 0;
  solves = 0;
  SolverCalls.solveOneUnknown = [](TEquationRec* eq, TEquationRec*, bool& solved, int32_t&, bool) {
    solved = false;
    // The array has two elements and the model three equations, so a further call must not store a
    // result.
    if (solves >= 2) return;
    // The left side's variable at 0: the residual is minus the right side.
    MainProgramUnit()->Var(eq->Code.at(1)).Value = 0;
    solvedAtOnce[solves++] = EvaluateCode(eq, 0);
  };
  // F(1, 2) skips the block, because 1 > 2 is false, and ends with F = 2. H(-1) leaves H unset and
  // fails during the reading, yet the model must still be read without an error.
  ASSERT_EQ(ReadModel({"FUNCTION F(a, b)", "IF a > b THEN", "F := a", "ENDIF", "F := b", "END", "FUNCTION H(a)",
                       "IF a > 0 THEN H := 1", "END", "y = F(1, 2)", "z = H(-1)", "w = 3"}),
            0)
      << GetMessageText(ErrorNumber);
  ASSERT_EQ(solves, 2);
  EXPECT_EQ(solvedAtOnce[0], -2) << "the GOTO of the IF found its label";
  EXPECT_EQ(Statements().size(), 3u) << "w = 3 is an equation of the main program";
}

// A calls B calls A: the nesting is bounded, the deepest allowed level runs.
TEST_F(RoutinesTest, CallsNestOnlyToTheirBound) {
  // Each level passes n - 1 and adds 1 on the way back, so the result equals x as long as all the
  // levels may run.
  ASSERT_EQ(ReadModel({"FUNCTION A(n)", "IF n <= 0 THEN A := 0 ELSE A := B(n - 1) + 1", "END", "FUNCTION B(n)",
                       "IF n <= 0 THEN B := 0 ELSE B := A(n - 1) + 1", "END", "y = A(x)"}),
            0)
      << GetMessageText(ErrorNumber);
  Set("y", 0);
  // A(x) nests x + 1 calls.
  Set("x", kMaxRoutineNesting - 1);
  EXPECT_EQ(Residual(0), -(kMaxRoutineNesting - 1));
  EXPECT_EQ(ErrorNumber, 0);
  Set("x", kMaxRoutineNesting);
  Residual(0);
  EXPECT_EQ(ErrorNumber, 38);
  // The failed call must unwind every level it entered, or later calls would start with part of
  // the bound used up.
  EXPECT_EQ(RoutineNesting, 0);
}

}  // namespace
}  // namespace ombrel

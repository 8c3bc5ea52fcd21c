/*
 * Checks the steps that work on a statement's text before it is translated: blanks are removed,
 * string constants are moved out of the way and loop limits are worked out to integers. The
 * helpers are called directly, without reading a model, and report through the global ErrorNumber,
 * so ClearError comes before a new check wherever an earlier one may have failed. Loop limits also
 * depend on known variables, the current table run and the open routine, which the tests set up by
 * hand.
 */
#include <gtest/gtest.h>

#include "CompilerFixture.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

class StatementTextTest : public CompilerTest {
 protected:
  // Gives the text or the error as one string, so a table needs a single column for both. An error
  // left from an earlier call would be taken for the result of this one, so ErrorNumber must be 0
  // on entry.
  static std::string WithoutBlanks(const std::string& statement) {
    std::string text = statement;
    RemoveStatementBlanks(text);
    return ErrorNumber == 0 ? text : "error " + std::to_string(ErrorNumber);
  }
  // Sets `name` to a known value as an equation of the model does.
  static void Fix(const std::string& name, Extended value) {
    const int32_t v = FindOrAddVariable(name, 0, 0);
    CurrentProgramUnit->Var(v).Value = value;
    CurrentProgramUnit->Var(v).Status = -1;
  }
};

TEST_F(StatementTextTest, BlanksGoWhereTheyCarryNoMeaning) {
  struct Case {
    const char* statement;
    const char* result;
  };
  // A blank goes when an operator or bracket stands beside it, and so do control characters such
  // as \r and \x01. Blanks inside quotes stay. Between two names a blank cannot be dropped without
  // making a new name, so "a b" is error 9, or 244 after IF.
  const Case cases[] = {
      {"x = a + b", "x=a+b"},
      {"x  =  f( a , b )", "x=f(a,b)"},
      {"x = 'a b'", "x='a b'"},
      {"x$ = 'a  b' + ' c'", "x$='a  b'+' c'"},
      {"x = a\r\x01 + b", "x=a+b"},
      {"x = a b", "error 9"},
      {"IF a b", "error 244"},
      {"GOTO 10", "error 9"},
  };
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(WithoutBlanks(c.statement), c.result) << c.statement;
  }
  ClearError();
  WithoutBlanks("IF a b");
  EXPECT_EQ(ErrorHelpContext, 150);

  ClearError();
  CurrentFromChar = 100;
  EXPECT_EQ(WithoutBlanks("  x=1"), "x=1");
  // Two leading blanks are dropped, so the start moves from 100 to 102 and still points at the x
  // in the source.
  EXPECT_EQ(CurrentFromChar, 102) << "the statement starts at its first character";

  CurrentFuncProc = Routine("F");
  EXPECT_EQ(WithoutBlanks("GOTO 10"), "GOTO 10") << "a GOTO keeps its blanks inside a routine";
  EXPECT_EQ(WithoutBlanks("goto  10"), "goto  10");
}

TEST_F(StatementTextTest, AStringConstantTooLongToKeepRefusesTheStatement) {
  // A string constant becomes a string value of at most 255 characters; a
  // statement whose constant would have to be cut is refused.
  std::string text = "y$='" + std::string(300, 'a') + "'";
  // Entry 0 holds the statement as written; the constants taken out of it follow from entry 1.
  StatementStrings.assign(1, text);
  HideStringConstants(text);
  EXPECT_EQ(ErrorNumber, 794) << "a closing quote that exists is not unmatched";
  EXPECT_EQ(GetMessageText(794),
            "This equation is too long to be compiled: a string constant can hold at most 255 characters.  "
            "Split the text into shorter ones.");

  // The text after a constant is a std::string and has no such limit.
  ClearError();
  text = "y=LOOKUP('T',1,2)" + std::string(300, '+');
  StatementStrings.assign(1, text);
  HideStringConstants(text);
  EXPECT_EQ(ErrorNumber, 0);
  std::string longSum = "y$=CONCAT$('a',b$)";
  for (int i = 0; i < 200; ++i) longSum += "+z";
  // Only 794 is ruled out here, as the test is about the length and not about whether this sum
  // compiles.
  EXPECT_NE(Compile(longSum), 794);

  ClearError();
  text = "y$='ab'+c$";
  StatementStrings.assign(1, text);
  HideStringConstants(text);
  EXPECT_EQ(ErrorNumber, 0);
  // A marker takes the place of the constant, and its characters move to StatementStrings without
  // the quotes. Later steps can then not mistake them for names or operators.
  EXPECT_EQ(text, "y$=\x05&&\x05+c$");
  EXPECT_EQ(StatementStrings, (std::vector<std::string>{"y$='ab'+c$", "ab"}));
}

TEST_F(StatementTextTest, LoopLimitsAreIntegerArithmetic) {
  Fix("N", 10);
  Fix("i", 3);
  Fix("h", 2.5);
  struct Case {
    const char* text;
    int32_t value;
  };
  // Equal operators work from left to right: N-i+1 is 10-3+1 = 8 and 8/4*2 is 4. A quotient is cut
  // towards zero, so 7/2 gives 3 and -7/2 gives -3. A variable is rounded instead, with a half
  // going to the even number, so h = 2.5 counts as 2.
  const Case cases[] = {
      {"N-i+1", 8}, {"12/2/3", 2}, {"8/4*2", 4},  {"-2+5", 3},   {"(i+1)", 4},
      {"2*(i+1)", 8}, {"7/2", 3},  {"-7/2", -3}, {"N/i", 3},    {"h", 2},
      {"N*(N-(i+1))", 60},
  };
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(EvaluateLimitText(c.text, "Duplicate"), c.value) << c.text;
    EXPECT_EQ(ErrorNumber, 0) << c.text;
  }
}

// The value returned on failure differs from case to case, -999, -1 or 0, so only ErrorNumber
// tells whether a limit is valid.
TEST_F(StatementTextTest, LoopLimitErrors) {
  Fix("N", 10);
  AddVariable("K");  // used but never set
  // A zero divisor is a division by zero, also while only compiling.
  for (bool compileOnly : {false, true}) {
    ClearError();
    CompileOnlyMode = compileOnly;
    EXPECT_EQ(EvaluateLimitText("1/0", "Duplicate"), -999);
    EXPECT_EQ(ErrorNumber, 4);
  }
  CompileOnlyMode = false;

  ClearError();
  EXPECT_EQ(EvaluateLimitText("unknown", "Duplicate"), -1);
  EXPECT_EQ(ErrorNumber, 227);
  EXPECT_EQ(ErrorHelpContext, 102);
  // The second argument names the construct for the message and is put in upper case there.
  EXPECT_EQ(MessageParams[1], "DUPLICATE");

  ClearError();
  // A constant with a fraction is refused, unlike a variable with one, which is rounded.
  EXPECT_EQ(EvaluateLimitText("1.5", "Sum"), 0);
  EXPECT_EQ(ErrorNumber, 2);
  EXPECT_EQ(MessageParams[1], "1.5");

  ClearError();
  EXPECT_EQ(EvaluateLimitText("A$", "Sum"), -999);
  EXPECT_EQ(ErrorNumber, 245);

  ClearError();
  CompileOnlyMode = true;
  EXPECT_EQ(EvaluateLimitText("N+K", "Duplicate"), -999);
  EXPECT_EQ(ErrorNumber, 900);
  EXPECT_EQ(ErrorText,
            "Loop limit K cannot be determined at this time.  An error will occur during "
            "calculations unless the loop limit value is set in the Parametric table.");

  ClearError();
  TableSetupCompile = true;
  // The limit K still has no value, but setting up a table must not fail for that, so 2 is used in
  // its place.
  EXPECT_EQ(EvaluateLimitText("K", "Duplicate"), 2) << "tolerated while a table is set up";
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(StatementTextTest, ATableRunGivesItsRunNumberAndColumns) {
  AddVariable("K");
  const int32_t k = FindVariable("K");
  static int32_t column;
  column = k;
  // Plays the column of K in a table: the cell of run 4 holds 40, so K+1 below is 41.
  TableRunLinks.columnCell = [](int32_t variable, int32_t run, Extended& cell, bool& isSet) {
    if (variable != column) return false;
    cell = run * 10.0L;
    isSet = true;
    return true;
  };
  TableCurrentRun = 4;
  EXPECT_EQ(EvaluateLimitText("TABLERUN#", "Duplicate"), 4);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(RecompileEachRun);
  // Cleared so that the next check shows that a column value sets the flag as well, not just
  // TABLERUN#.
  RecompileEachRun = false;
  EXPECT_EQ(EvaluateLimitText("K+1", "Duplicate"), 41);
  EXPECT_TRUE(RecompileEachRun);
  // Outside a run TABLERUN# has no value and is treated like an unknown name.
  TableCurrentRun = 0;
  EXPECT_EQ(EvaluateLimitText("TABLERUN#", "Duplicate"), -1);
  EXPECT_EQ(ErrorNumber, 227);
}

TEST_F(StatementTextTest, LimitsInsideARoutineUseItsLocals) {
  CurrentFuncProc = Routine("F");
  const int32_t n = FindOrAddLocalVariable("n", 0);
  FuncProcs[static_cast<size_t>(CurrentFuncProc)]->Locals[static_cast<size_t>(n)]->Value = 6.5L;
  // The local is rounded before the sum: 6.5 becomes 6 and the result is 7, whereas rounding 7.5
  // at the end would give 8.
  EXPECT_EQ(EvaluateLimitText("n+1", "Sum"), 7) << "6.5 rounds to the even 6";
  EXPECT_EQ(EvaluateLimitText("m", "Sum"), -1);
  EXPECT_EQ(ErrorNumber, 227);
}

}  // namespace
}  // namespace ombrel

/*
 * Checks how the subscripts of array elements are turned into variable names while a statement is
 * compiled. An index expression is worked out at once, so with N = 3 the text X[N+1] becomes the
 * variable X[4]. Most tests compile a whole statement through ElementOf and look at the variable
 * in its code. The last ones hand prepared text straight to the translator, to see ranges spread
 * into elements and a local subscript turned into an ArrayElmt call.
 */
#include <gtest/gtest.h>

#include "CompilerFixture.h"
#include "compiler/Subscripts.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

class SubscriptsTest : public CompilerTest {
 protected:
  void SetUp() override {
    CompilerTest::SetUp();
    // The tests count on N being 3, so SetUp stops here if this cannot be compiled.
    ASSERT_EQ(Compile("N = 3"), 0);
  }
  // The variable the statement "Y = <element>" uses on its right side.
  static std::string ElementOf(const std::string& element) {
    // Each call sets a new variable, Y1, Y2 and so on, so that one test can compile many elements
    // without defining the same variable twice.
    std::string y = "Y" + std::to_string(++statements_);
    if (Compile(y + " = " + element) != 0) return "error " + std::to_string(ErrorNumber);
    const std::vector<int32_t>& code = CurrentEquation->Code;
    // The code starts with two entries for Y, so the right side begins at index 2 with its kind
    // and has the variable's number at 3. The size is checked before either is read. If something
    // else stands there, the rendered code is returned and shows up in the failed comparison.
    return code.size() >= 4 && code[2] == tgVariable ? CurrentProgramUnit->Var(code[3]).Name : Rendered();
  }
  static inline int statements_ = 0;
};

TEST_F(SubscriptsTest, IndexExpressionsAreEvaluatedIntoTheName) {
  struct Case {
    const char* element;
    const char* variable;
  };
  // A fraction is rounded, with a half going to the even number: 5/2 gives 2 and 7/2 gives 4,
  // where a loop limit would cut it to 3. A plain number is kept as written, so X[03] does not
  // become X[3], and 18 digits pass unchanged.
  const Case cases[] = {
      {"X[N+1]", "X[4]"},      {"X[2*N-1]", "X[5]"},  {"X[N/2]", "X[2]"},  {"X[5/2]", "X[2]"},
      {"X[7/2]", "X[4]"},      {"X[1+N*2*2]", "X[13]"}, {"X[10-N*2]", "X[4]"}, {"X[3]", "X[3]"},
      {"X[03]", "X[03]"},      {"X[123456789012345678]", "X[123456789012345678]"},      {"T[N,N+1]", "T[3,4]"}, {"X[-1]", "X[-1]"},  {"T[1,-N]", "T[1,-3]"},
  };
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(ElementOf(c.element), c.variable) << c.element;
  }
}

TEST_F(SubscriptsTest, SubscriptErrors) {
  AddVariable("K");  // used, never set
  struct Case {
    const char* element;
    int32_t error;
  };
  // Parentheses, fractions, empty places and ranges outside an argument list are refused with 14.
  // So are K, which has no value, and M, which does not exist. Of plain numbers, 18 digits are
  // accepted above and 20 are too many here.
  const Case cases[] = {
      {"X[(N)]", 14}, {"X[N+]", 3},   {"X[K]", 14},    {"X[M]", 14},  {"X[]", 14},
      {"X[1..3]", 14}, {"X[A$]", 245}, {"X[N/0]", 4},  {"X[1.5]", 14}, {"X[1]Y", 14},
      {"X[_N]", 14},  {"X[N N]", 9},   {"X[12345678901234567890]", 14}, {"T[1,]", 14},
  };
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(ElementOf(c.element), "error " + std::to_string(c.error)) << c.element;
  }
  ClearError();
  CompileOnlyMode = true;
  EXPECT_EQ(ElementOf("X[N/0]"), "error 4") << "also while only compiling";
}

// The name X[4] depends on the value N had at the time. The ~ in front of the kept text stops the
// next read from taking the equation over unchanged, as N may have another value by then. A
// subscript written as a number needs no such mark.
TEST_F(SubscriptsTest, ASubscriptThatUsesAVariableIsCompiledAgainNextTime) {
  ElementOf("X[N+1]");
  EXPECT_EQ(CurrentEquation->Text.front(), '~');
  ElementOf("X[4]");
  EXPECT_NE(CurrentEquation->Text.front(), '~');
}

TEST_F(SubscriptsTest, UnsetIndexVariablesDuringTableRunsAndTableSetUp) {
  AddVariable("K");
  static int32_t column;
  column = FindVariable("K");
  TableRunLinks.columnCell = [](int32_t variable, int32_t run, Extended& cell, bool& isSet) {
    if (variable != column) return false;
    // In run 4 the cell is 4.4, which shows that a column value is rounded before it becomes a
    // subscript.
    cell = run + 0.4L;
    isSet = true;
    return true;
  };
  TableCurrentRun = 4;
  EXPECT_EQ(ElementOf("X[K]"), "X[4]");
  EXPECT_TRUE(RecompileEachRun);
  EXPECT_EQ(ElementOf("X[TABLERUN#+1]"), "X[5]");
  TableCurrentRun = 0;

  ClearError();
  CompileOnlyMode = true;
  EXPECT_EQ(ElementOf("X[K]"), "error 900");
  EXPECT_EQ(ErrorText,
            "Subscript K cannot be determined at this time.  An error will occur during "
            "calculations unless the subscript value is set in the Parametric table.");
  ClearError();
  TableSetupCompile = true;
  // Read first because the made-up subscripts go on from this count. Each unset subscript gets the
  // next number from 991 on, so two uses of X[K] give two different elements.
  const int32_t before = ToleratedSubscriptCount;
  EXPECT_EQ(ElementOf("X[K]"), "X[" + std::to_string(991 + before) + "]");
  EXPECT_EQ(ElementOf("X[K]"), "X[" + std::to_string(992 + before) + "]");
}

// The values of a sum are collected before they are added, and 25 of them fit. A product is worked
// out as it is read and takes one place, so 41 factors pass where 26 terms do not.
TEST_F(SubscriptsTest, AnIndexExpressionHoldsAtMost25Values) {
  auto ones = [](int n) {
    std::string s = "1";
    for (int i = 1; i < n; ++i) s += "+1";
    return s;
  };
  EXPECT_EQ(ElementOf("X[" + ones(25) + "]"), "X[25]");
  ClearError();
  EXPECT_EQ(ElementOf("X[" + ones(26) + "]"), "error 14");
  ClearError();
  std::string products = "1";
  for (int i = 0; i < 40; ++i) products += "*1";
  EXPECT_EQ(ElementOf("X[" + products + "]"), "X[1]") << "products are applied at once";
}

TEST_F(SubscriptsTest, RangesSpreadOnlyInArgumentLists) {
  // The text as a list function's stage leaves it; the translator spreads the
  // range into its elements.
  std::string text = std::string("(y)=(X[1..3])") + kEndMark;
  NewEquation(text, 1);
  // Without this permission a range is an error, as X[1..3] shows among the subscript errors.
  FunctionRangesAllowed = true;
  TranslateToPostfix(text);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Rendered(), "y X[1] X[2] X[3] 7");

  // Both bounds may be expressions, so N..N+1 is 3..4. The last subscript runs fastest: T[1,3],
  // T[1,4], then T[2,3].
  text = std::string("(y)=(T[1..2,N..N+1])") + kEndMark;
  NewEquation(text, 1);
  FunctionRangesAllowed = true;
  TranslateToPostfix(text);
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Rendered(), "y T[1,3] T[1,4] T[2,3] T[2,4] 7");

  text = std::string("(y)=(X[3..1])") + kEndMark;
  NewEquation(text, 1);
  FunctionRangesAllowed = true;
  TranslateToPostfix(text);
  EXPECT_EQ(Rendered(), "y 7") << "an empty range gives no operand";
}

TEST_F(SubscriptsTest, InsideARoutineALocalSubscriptIsLeftToArrayElmt) {
  CurrentFuncProc = Routine("F");
  // The value of i is known only when the routine runs, so no element name can be formed and the
  // code must carry the subscript itself.
  FindOrAddLocalVariable("i", 0);
  std::string text = std::string("(Y)=(X[i])") + kEndMark;
  NewEquation(text, 1);
  CompilePass = 2;
  TranslateToPostfix(text);
  // The built-in function stage then compiles the call: sub-code 1, the
  // array's name, the subscript and the count of both.
  ASSERT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Rendered(), "L2 (1) 'X' 4 L1 4 (2) 4 234 7") << "Y is the routine's second local, i its first";
}

TEST_F(SubscriptsTest, RewriteAsArrayElementGivesTheCallText) {
  std::string text = std::string("(y)=(x[i,j+1])") + kEndMark;
  // Positions count from 1: the x is character 6 and the closing bracket character 13, which are
  // the Start and End set below.
  int32_t position = 6;
  TNameFrame frame(text, position);
  frame.Start = 6;
  frame.End = 13;
  frame.Name = "x[i,j+1]";
  frame.UpperName = "X[I,J+1]";
  RewriteAsArrayElement(frame);
  EXPECT_EQ(text, std::string("(y)=(ARRAYELMT('X',I,J+1))") + kEndMark);
  // The position is set back to just before the new text, so that the translator reads the call
  // from its first letter.
  EXPECT_EQ(position, 5);
}

}  // namespace
}  // namespace ombrel

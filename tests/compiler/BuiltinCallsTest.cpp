// The built-in function stage: calls of catalogue functions rewritten into
// opcode, sub-code and argument list, the list functions with their index
// ranges, ERROR and WARNING texts, and SUM and PRODUCT in both forms.
#include <gtest/gtest.h>

#include "CompilerFixture.h"
#include "core/Preferences.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

class BuiltinCallsTest : public CompilerTest {
 protected:
  // A constant as Rendered shows it.
  static std::string K(int32_t n) { return "(" + std::to_string(n) + ")"; }
};

TEST_F(BuiltinCallsTest, CallsCompileToTheirOpcodeAfterTheirArguments) {
  struct Case {
    const char* statement;
    const char* code;
  };
  const Case cases[] = {
      {"Y = SIN(X)", "Y X 228 7"},
      {"y = sin(x)", "y x 228 7"},
      // A sub-code is the call's first argument.
      {"Y = BESSEL_J0(X)", "Y (3) X 4 200 7"},
      {"Y = Round(X/2)", "Y (1) X (2) 9 4 247 7"},
      {"Y = mod(a, b)", "Y (4) a 4 b 4 249 7"},
      {"Y = IF(a, b, 1, 2, 3)", "Y a b 4 (1) 4 (2) 4 (3) 4 204 7"},
      {"Y = 2*cos(x)^2", "Y (2) x 229 (2) 11 8 7"},
      {"Y = exp(ln(x))", "Y x 227 225 7"},
      // Without "(" a function's name is a variable; PI is a constant.
      {"Y = SIN + 1", "Y SIN (1) 5 7"},
      {"Y = PI*2", "Y (3.141592654) (2) 8 7"},
      // The names without arguments that are no constant are operands of their own.
      {"Y = TABLERUN#", "Y -6 7"},
      // A call of ARRAYELMT as written counts the array name among its arguments.
      {"Y = ARRAYELMT('X', 2)", "Y (1) 'X' 4 (2) 4 (2) 4 234 7"},
  };
  for (const Case& c : cases) ExpectCode(c.statement, c.code);
  ForgetModel();
  ASSERT_EQ(Compile("Y = pi"), 0);
  EXPECT_EQ(CurrentEquation->Constants, (std::vector<Extended>{3.14159265359L}));
  EXPECT_EQ(CurrentEquation->ConstantUnits, (std::vector<int32_t>{0}));
}

TEST_F(BuiltinCallsTest, AWrongArgumentCountNamesTheFunctionAndItsCount) {
  EXPECT_EQ(Compile("Y = SQRT(A, B)"), 312);
  EXPECT_EQ(MessageParams[1], "sqrt");
  EXPECT_EQ(MessageParams[2], "1");
  EXPECT_EQ(ErrorHelpContext, 120);
  EXPECT_EQ(GetMessageText(312), "The sqrt function should have 1 argument(s).");
  ForgetModel();
  EXPECT_EQ(Compile("Y = IF(a, b)"), 312);
  EXPECT_EQ(MessageParams[2], "5");
}

TEST_F(BuiltinCallsTest, TheFunctionNameTakesTheCaseThePreferenceAsks) {
  Preferences.FunctionNameCase = 2;
  // The calls before SIN lengthen the translated text; SIN is still found.
  MemoryEditor().SetText("y = max(a, b) + error('hot', x) + sin(x)");
  ASSERT_EQ(Compile("y = max(a, b) + error('hot', x) + sin(x)"), 0);
  EXPECT_EQ(MemoryEditor().LineText(0), "y = MAX(a, b) + ERROR('hot', x) + SIN(x)");
}

TEST_F(BuiltinCallsTest, ErrorAndWarningCarryTheirTextAsAnIndex) {
  const int32_t k = StoreStringValue("Too hot");
  ASSERT_EQ(Compile("Y = ERROR('Too hot', T)"), 0);
  EXPECT_EQ(Rendered(), "Y (1) " + K(k) + " 4 T 4 198 7");
  // The text alone leaves an empty last argument: k is followed by 4 twice.
  ForgetModel();
  ASSERT_EQ(Compile("Y = ERROR('Too hot')"), 0);
  EXPECT_EQ(CurrentEquation->Code,
            (std::vector<int32_t>{-2, VariableNumber("Y"), -1, -1, 4, 4, 198, 7}));
  EXPECT_EQ(Rendered(), "Y (1) " + K(k) + " 4 4 198 7");
  ForgetModel();
  ASSERT_EQ(Compile("Y = 2*ERROR('Too hot') + 1"), 0);
  EXPECT_EQ(Rendered(), "Y (2) (1) " + K(k) + " 4 4 198 8 (1) 5 7") << "the + 1 stays outside the call";
  // A text after the value moves to the front; the value stays the last argument.
  ForgetModel();
  ASSERT_EQ(Compile("Y = ERROR(T, 'Too hot')"), 0);
  EXPECT_EQ(Rendered(), "Y (1) " + K(k) + " 4 T 4 198 7");
  // No text: 0; a string variable alone: -1, written with the unary minus.
  ForgetModel();
  ASSERT_EQ(Compile("Y = WARNING(X)"), 0);
  EXPECT_EQ(Rendered(), "Y (20) (0) 4 X 4 198 7");
  ForgetModel();
  ASSERT_EQ(Compile("Y = ERROR(T$)"), 0);
  EXPECT_EQ(Rendered(), "Y (1) (1) 10 4 T$ 4 198 7");
}

TEST_F(BuiltinCallsTest, ListFunctionsCountEveryElementOfAnIndexRange) {
  ASSERT_EQ(Compile("Y = MAX(X[1..3], 7)"), 0);
  EXPECT_EQ(Rendered(), "Y (2) X[1] X[2] X[3] 4 (7) 4 (4) 4 233 7");
  const TArgListRec* list = CurrentEquation->Side().ListCalls.get();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Next, nullptr);
  EXPECT_EQ(CurrentEquation->Side().CallList, nullptr);
  EXPECT_EQ(list->Kind, -3);
  EXPECT_EQ(list->ArgumentCount, 2);
  EXPECT_EQ(list->WordsPerArgument[1], 3);
  EXPECT_EQ(list->WordsPerArgument[2], 1);
  // The range's word names it with "[" and "]" written so that it is no variable name.
  EXPECT_EQ(list->Words, (std::vector<int32_t>{StoreStringValue("X_1..3\x0b"), -1, -1, 0}));

  ForgetModel();
  ASSERT_EQ(Compile("N = 2"), 0);
  ASSERT_EQ(Compile("Y = AVERAGE(A, T[1..N, N..N+1])"), 0);
  EXPECT_EQ(Rendered(), "Y (3) A 4 T[1,2] T[1,3] T[2,2] T[2,3] 4 (5) 4 233 7");
  EXPECT_EQ(CurrentEquation->Side().ListCalls->WordsPerArgument[2], 4);

  ForgetModel();
  ASSERT_EQ(Compile("Y = MIN(X[3..1], 7)"), 0);
  EXPECT_EQ(Rendered(), "Y (1) 4 (7) 4 (1) 4 233 7") << "an empty range gives no value and no count";
  ForgetModel();
  EXPECT_EQ(Compile("Y = MAX(X[1..12001])"), 14);
}

TEST_F(BuiltinCallsTest, SumInIndexFormReadsOneTermPerPiece) {
  ASSERT_EQ(Compile("S = SUM(X[i]*2, i=1,3) + Z"), 0);
  EXPECT_EQ(Rendered(), "S 195 X[1] (2) 8 X[2] (2) 8 5 X[3] (2) 8 5 197 197 4 Z 5 7");
  EXPECT_EQ(PendingPieces, nullptr);
  const TIndexFormRec* form = CurrentEquation->Side().RangeRecords.get();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Expression, "X[i]*2");
  EXPECT_EQ(form->IndexName, "i");
  EXPECT_EQ(form->LowerText, "1");
  EXPECT_EQ(form->UpperText, "3");
  EXPECT_EQ(CurrentEquation->Text, "S=SUM(X[i]*2,i=1,3)+Z") << "numeric limits need no recompiling";

  // Each term is whole before the terms are joined: (X[1]+1)*(X[2]+1).
  ForgetModel();
  ASSERT_EQ(Compile("P = PRODUCT(X[i]+1, i=1,2)"), 0);
  EXPECT_EQ(Rendered(), "P 196 X[1] (1) 5 X[2] (1) 5 8 197 197 4 7");
  // A negative index value is a value of its own: (-1)^2, not -(1^2).
  ForgetModel();
  ASSERT_EQ(Compile("S = SUM(i^2 + X[i+2], i=-1,0)"), 0);
  EXPECT_EQ(Rendered(), "S 195 (1) 10 (2) 11 X[1] 5 (0) (2) 11 X[2] 5 5 197 197 4 7");
}

TEST_F(BuiltinCallsTest, LimitsHeldInVariablesAreShownByValueAndCompiledAgain) {
  ASSERT_EQ(Compile("N = 3"), 0);
  ASSERT_EQ(Compile("S = SUM(X[k], k=N-2, N)"), 0);
  EXPECT_EQ(Rendered(), "S 195 X[1] X[2] 5 X[3] 5 197 197 4 7");
  EXPECT_EQ(CurrentEquation->Text, "~S=SUM(X[k],k=1,3)");

  ForgetModel();
  EXPECT_EQ(Compile("S = SUM(X[k], k=1, M)"), 227);
  EXPECT_EQ(MessageParams[1], "SUM");
  EXPECT_EQ(ErrorHelpContext, 102);
}

TEST_F(BuiltinCallsTest, IndexFormErrors) {
  struct Case {
    const char* statement;
    int32_t error;
    const char* param1;
    int32_t help;
  };
  const Case cases[] = {
      {"S = SUM(X[i], i=3,1)", 235, "", 122},
      {"S = SUM(SUM(X[i,j], j=1,2), i=1,2)", 231, "SUM", 122},
      {"P = product(X[i], i=1,100001)", 780, "PRODUCT", 116},
      // Not the index form: the list form, which takes no operations.
      {"S = SUM(A*2, B)", 232, "SUM", 122},
      {"P = PRODUCT(X[1..3]^2)", 232, "PRODUCT", 116},
  };
  for (const Case& c : cases) {
    ForgetModel();
    EXPECT_EQ(Compile(c.statement), c.error) << c.statement;
    EXPECT_EQ(MessageParams[1], c.param1) << c.statement;
    EXPECT_EQ(ErrorHelpContext, c.help) << c.statement;
    EXPECT_EQ(PendingPieces, nullptr) << c.statement;
    if (c.error == 780) {
      EXPECT_EQ(GetMessageText(780),
                "The index form of the PRODUCT function can have at most 100000 terms.  "
                "Narrow the index range or split the sum.");
    }
    MessageParams[1].clear();
  }
}

TEST_F(BuiltinCallsTest, SumAndProductInListForm) {
  ASSERT_EQ(Compile("S = SUM(A, B)"), 0);
  EXPECT_EQ(Rendered(), "S (4) A 4 B 4 (2) 4 233 7");
  EXPECT_NE(CurrentEquation->Side().ListCalls, nullptr);
  ForgetModel();
  ASSERT_EQ(Compile("P = PRODUCT(X[1..3])"), 0);
  EXPECT_EQ(Rendered(), "P (5) X[1] X[2] X[3] 4 (3) 4 233 7");
}

}  // namespace
}  // namespace ombrel

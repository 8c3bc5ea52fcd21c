#include <gtest/gtest.h>

#include "CompilerFixture.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

class TranslatorTest : public CompilerTest {};

TEST_F(TranslatorTest, XEquals3IsFourWords) {
  ASSERT_EQ(Compile("X = 3"), 0);
  const TEquationRec& eq = *CurrentEquation;
  EXPECT_EQ(eq.Code, (std::vector<int32_t>{-2, VariableNumber("X"), -1, 7}));
  ASSERT_EQ(eq.Constants.size(), 1u);
  EXPECT_EQ(eq.Constants[0], 3.0L);
  EXPECT_EQ(eq.ConstantUnits, (std::vector<int32_t>{0}));
  EXPECT_EQ(eq.Text, "X=3") << "the stored text is the statement without its blanks";
}

TEST_F(TranslatorTest, OperatorsOfEqualRankApplyFromLeftToRight) {
  struct Case {
    const char* statement;
    const char* code;
  };
  // "-" ranks above "+" and "/" above "*": a+b-c is a+(b-c) and a*b/c is a*(b/c),
  // which give the same values; "^" is left-associative and binds tighter than
  // the unary minus.
  const Case cases[] = {
      {"y = a-b-c", "y a b 6 c 6 7"},
      {"y = a+b-c", "y a b c 6 5 7"},
      {"y = a*b/c", "y a b c 9 8 7"},
      {"y = a/b*c", "y a b 9 c 8 7"},
      {"y = -x^2", "y x (2) 11 10 7"},
      {"y = a^b^c", "y a b 11 c 11 7"},
      {"y = a+b*c", "y a b c 8 5 7"},
      {"y = (a+b)*c", "y a b 5 c 8 7"},
      {"y = x*(-z)", "y x z 10 8 7"},
      {"y = -(a+b)", "y a b 5 10 7"},
      {"-y = a", "y 10 a 7"},
      {"y = +a", "y a 7"},
      {"y = a--b", "y a b 5 7"},
      {"y = a+-b", "y a b 6 7"},
      {"y = 2**3", "y (2) (3) 11 7"},
      {"y = 1.5E-3", "y (0.0015) 7"},
      {"y = 2E+3", "y (2000) 7"},
      {"y = 2e3*x", "y (2000) x 8 7"},
      {"y = .5", "y (0.5) 7"},
  };
  for (const Case& c : cases) {
    ForgetModel();
    EXPECT_EQ(Compile(c.statement), 0) << c.statement;
    EXPECT_EQ(Rendered(), c.code) << c.statement;
  }
}

TEST_F(TranslatorTest, ErrorsOfTheStatementAndTheirParameters) {
  struct Case {
    const char* statement;
    int32_t error;
    const char* param1;
  };
  const Case cases[] = {
      {"x = y*-z", 3, ""},
      {"x = y^-z", 3, ""},
      {"x = 1.5X", 376, "X"},
      {"x = 1E400000", 2, "1E400000"},
      {"x = a b", 9, ""},
      {"x = _a", 16, "_"},
      {"x = @a", 16, "@"},
      {"x = a;b", 16, ";"},
      {"x = a:b", 85, ""},
      {"x = 'abc'", 245, ""},
      {"x = (a)'b'", 245, ""},
      // A value followed by a value would leave one that no operator takes.
      {"x = 2(3)", 3, ""},
      {"x = (a)b", 3, ""},
  };
  for (const Case& c : cases) {
    ForgetModel();
    SetMessageParam(1, "");
    EXPECT_EQ(Compile(c.statement), c.error) << c.statement;
    EXPECT_EQ(MessageParams[1], c.param1) << c.statement;
  }
  ClearError();
  Compile("x = 1.5X");
  EXPECT_EQ(MessageParams[2], "1.5X");
  EXPECT_EQ(GetMessageText(376), "Illegal character X was encountered while evaluating 1.5X.");
}

TEST_F(TranslatorTest, TheFirstErrorKeepsTheWordsEmittedBeforeIt) {
  EXPECT_EQ(Compile("y = a + 1.5X"), 376);
  EXPECT_EQ(Rendered(), "y a");
  EXPECT_EQ(CurrentEquation->LeftOutFlag, 0);
}

TEST_F(TranslatorTest, AnUnknownFunctionWaitsForTheSecondPass) {
  CompilePass = 1;
  EXPECT_EQ(Compile("x = foo(y)"), 15);
  EXPECT_EQ(MessageParams[1], "Function foo");
  EXPECT_EQ(ErrorHelpContext, 84);
  EXPECT_EQ(CurrentEquation->Text, "~x=foo(y)") << "compiled again at the next compile";

  ClearError();
  CompilePass = 2;
  EXPECT_EQ(Compile("x = foo(y)"), 378);
  EXPECT_EQ(GetMessageText(378),
            "Function foo is not defined.  Note that this error can also occur because of a missing "
            "multiplication sign (*).");
}

TEST_F(TranslatorTest, NumbersAreReadExactlyWhateverTheirForm) {
  struct Case {
    const char* right;
    Extended value;
  };
  const Case cases[] = {
      {"0", 0.0L},
      {"007", 7.0L},
      {"123456789012345678", 123456789012345678.0L},    // 18 digits, below 2^63
      {"1234567890123456789", 1234567890123456789.0L},  // 19 digits
      {"2E3", 2000.0L},
      {"25e-1", 2.5L},
      {"12.", 12.0L},
  };
  for (const Case& c : cases) {
    ForgetModel();
    ASSERT_EQ(Compile(std::string("x = ") + c.right), 0) << c.right;
    ASSERT_EQ(CurrentEquation->Constants.size(), 1u) << c.right;
    EXPECT_EQ(CurrentEquation->Constants[0], c.value) << c.right;
    EXPECT_EQ(CurrentEquation->ConstantUnits, (std::vector<int32_t>{0})) << c.right;
  }
  ForgetModel();
  EXPECT_EQ(Compile("x = 12q"), 376) << "a letter after digits is no number";
}

TEST_F(TranslatorTest, NumbersCarryTheirUnitsAndAngleMarks) {
  ASSERT_EQ(Compile("y = 3 [m/s]"), 0);
  EXPECT_EQ(Rendered(), "y (3) 7");
  EXPECT_EQ(GetStringValue(CurrentEquation->ConstantUnits[0]), "m/s");

  const std::string units40 = "kg*m^2/s^2/K/mol/A/cd/rad/sr/Hz/x";
  ASSERT_GT(units40.size(), 30u);
  ForgetModel();
  ASSERT_EQ(Compile("y = 3[" + units40 + "]"), 0);
  EXPECT_EQ(GetStringValue(CurrentEquation->ConstantUnits[0]), units40.substr(0, 29));

  ForgetModel();
  ASSERT_EQ(Compile("y = (3)[kg] + x"), 0);
  EXPECT_EQ(Rendered(), "y (3) (1) 8 x 5 7") << "units after a number in parentheses go to a factor 1";
  EXPECT_EQ(GetStringValue(CurrentEquation->ConstantUnits[1]), "kg");
  EXPECT_EQ(Compile("z = (x)[kg]"), 16) << "a group with letters keeps its bracket, which no operand begins with";

  ForgetModel();
  ASSERT_EQ(Compile("y = 1.2RAD"), 0);
  EXPECT_EQ(Rendered(), "y (1.2) -14 7");
  EXPECT_EQ(Compile("y = 30DEG"), 376) << "DEG is a suffix only in complex mode";
  EXPECT_EQ(MessageParams[1], "D");

  main_->ComplexMode = 1;
  ClearError();
  ASSERT_EQ(Compile("z = 30deg"), 0);
  EXPECT_EQ(Rendered(), "z_r ~z_i (30) -13 7");
  ASSERT_EQ(Compile("w = 1.2Rad"), 0);
  EXPECT_EQ(Rendered(), "w_r ~w_i (1.2) -14 7");
}

TEST_F(TranslatorTest, ANestingDeeperThanTheOperatorStackIsRefused) {
  const std::string deep = "y = " + std::string(300, '(') + "1" + std::string(300, ')');
  EXPECT_EQ(Compile(deep), 795);
  EXPECT_EQ(GetMessageText(795),
            "This equation is nested too deeply to be compiled.  Reduce the number of nested "
            "parentheses and function calls.");
  ClearError();
  const std::string nested = "y = " + std::string(250, '(') + "1" + std::string(250, ')');
  EXPECT_EQ(Compile(nested), 0);
  EXPECT_EQ(Rendered(), "y (1) 7");
  // Operators of one rank never pile up, whatever the statement's length.
  std::string sum = "y = a";
  for (int i = 0; i < 400; ++i) sum += "+a";
  EXPECT_EQ(Compile(sum), 0);
  EXPECT_EQ(CurrentEquation->Code.size(), 2u + 401u * 2u + 400u + 1u);
}

TEST_F(TranslatorTest, OperatorMarksTypedIntoTheTextAreRefused) {
  // The translator reads 192 and 193 as the unary minus and the end mark, and
  // 194 to 255 as opcodes where an operand begins.
  struct Case {
    std::string statement;
    int32_t error;
  };
  const Case cases[] = {
      {"y = \xE9lan", 16},          // an opcode where a name begins
      {"y = a\xC0" "b", 16},        // the unary minus inside a name
      {"y = 3\xC1" "+x", 16},       // the end mark after a number
      {"y = (\xFF)", 16},
      {"y = 5<\xE9", 16},          // the angle of a polar value
      {"y = Temp\xE9rature", 0},    // inside a name it is a letter like any other
      {"y$ = '\xC0\xE9'", 0},       // inside quotes it is text
  };
  for (const Case& c : cases) {
    ClearError();
    EXPECT_EQ(Compile(c.statement), c.error) << c.statement;
  }
  EXPECT_EQ(Variable("Temp\xE9rature").Name, "Temp\xE9rature");
}

}  // namespace
}  // namespace ombrel

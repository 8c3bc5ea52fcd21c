// The built-in function opcodes at run time, and the calls that are refused
// until their run-time side exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/UnitConversion.h"
#include "evaluator/EvaluatorFixture.h"
#include "evaluator/RandomGenerator.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::C;
using testing::L;
using testing::S;
using testing::Sep;
using testing::TWord;
using testing::V;
using testing::W;

// Runs the built-in function opcodes through the evaluator and checks value, error number, help
// context and message texts. Fn lays the arguments and separators in the translator's order and
// Call evaluates them in the main program; functions that share an opcode take a sub-code as their
// first argument. Strings travel as indexes into the string store, and Text turns a result back
// into characters. An error stays pending until ClearError, so a test that continues after one
// clears it first. Calls that also need an argument list attach one to the equation through
// pendingList_ before it is evaluated.
class FunctionOpcodeTest : public testing::EvaluatorTest {
 protected:
  // opcode(a1, ..., an) in the translator's order: a1, then each further
  // argument followed by word 4, then the opcode.
  static std::vector<TWord> Fn(int32_t opcode, const std::vector<TWord>& args) {
    // For two arguments a and b the words are a, b, separator, opcode. The first argument has no
    // separator because one would stand for a further argument.
    std::vector<TWord> words;
    for (size_t i = 0; i < args.size(); ++i) {
      words.push_back(args[i]);
      if (i > 0) words.push_back(Sep());
    }
    words.push_back(W(opcode));
    return words;
  }
  static Extended Call(int32_t opcode, const std::vector<TWord>& args) { return Run(Fn(opcode, args)); }
  // The text of a string result.
  static std::string Text(Extended index) { return GetStringValue(static_cast<int32_t>(index)); }

  // Holds an argument list between NewArgList, which makes it, and the Append call that attaches
  // it to the equation.
  std::unique_ptr<TArgListRec> pendingList_;
};

TEST_F(FunctionOpcodeTest, ElementaryFunctions) {
  // The results are compared as doubles within an absolute 1e-15, so a logarithm that is off by
  // 3e-9 would fail.
  struct Case {
    int32_t opcode;
    Extended x, value;
  } cases[] = {
      {opExp, 1, 2.718281828459045L},     {opAbs, -3, 3},
      // The exact common logarithm (ln x / 2.3025851 put LOG10(100) 3e-9 off 2).
      {opLog10, 100, 2}, {opLog10, 1e-300L, -300}, {opLn, 1, 0},
      {opSqrt, 2.25L, 1.5L},               {opSinh, 1, 1.1752011936438014L},
      {opCosh, 1, 1.5430806348152437L},    {opTanh, 1, 0.7615941559557649L},
      {opArcTan, 1, 0.7853981633974483L},  {opSin, 0.5235987755982989L, 0.5L},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(Call(c.opcode, {C(c.x)})), static_cast<double>(c.value), 1e-15)
        << c.opcode;
    EXPECT_EQ(ErrorNumber, 0);
  }
  // Degrees go through the stored angle factor 0.017453293.
  SetAngleUnit(UnitSettings, 0);
  // The stored factor is slightly larger than pi/180, so 30 degrees gives a sine about 1.2e-8
  // above 0.5. The inverse functions divide by it and come out just below 30 and 45.
  EXPECT_NEAR(static_cast<double>(Call(opSin, {C(30)})), 0.500000012472239, 1e-12);
  EXPECT_NEAR(static_cast<double>(Call(opArcSin, {C(0.5L)})), 29.99999917484333, 1e-9);
  EXPECT_NEAR(static_cast<double>(Call(opArcTan, {C(1)})), 44.99999876226499, 1e-9);
}

TEST_F(FunctionOpcodeTest, ElementaryFunctionErrors) {
  // Two kinds of failure: square root and logarithms return -999 and set help context 388, while
  // the inverse sine and cosine return 1 and leave the help context alone.
  struct Case {
    int32_t opcode;
    Extended x, result;
    int32_t error, help;
  } cases[] = {
      {opSqrt, -1, -999, 8, 388}, {opLn, 0, -999, 6, 388}, {opLog10, -5, -999, 6, 388},
      {opArcSin, 2, 1, 11, 0},    {opArcCos, -1.5L, 1, 11, 0},
  };
  for (const Case& c : cases) {
    ClearError();
    // Cleared for each case, otherwise the 388 of the logarithms would still be there when the
    // inverse sine is expected to leave 0.
    ErrorHelpContext = 0;
    EXPECT_EQ(Call(c.opcode, {C(c.x)}), c.result) << c.opcode;
    EXPECT_EQ(ErrorNumber, c.error) << c.opcode;
    EXPECT_EQ(ErrorHelpContext, c.help) << c.opcode;
  }
}

TEST_F(FunctionOpcodeTest, RelationalOperatorsCompareEqualityRelatively) {
  // 1 and 1 + 1e-11 count as equal, but 1e-6 and 2e-6 do not, although they differ by just 1e-6:
  // the difference is judged against the size of the values. The last case has an unknown
  // sub-code, which is left on the stack as the result.
  struct Case {
    int32_t code;
    Extended a, b, value;
  } cases[] = {
      {rcEqual, 1, 1 + 1e-11L, 1},   {rcEqual, 0, 1e-9L, 0},   {rcEqual, 1e-6L, 2e-6L, 0},
      {rcNotEqual, 1, 1 + 1e-11L, 0}, {rcNotEqual, 1e-6L, 2e-6L, 1},
      {rcLess, 1, 2, 1},             {rcGreater, 1, 2, 0},     {rcLessEqual, 2, 2, 1},
      {rcGreaterEqual, 1, 2, 0},     {rcAnd, 1, 0, 0},         {rcAnd, 1, 1, 1},
      {rcOr, 0, 1, 1},               {rcOr, 0, 0, 0},          {12, 1, 2, 12},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(opRelational, {C(c.code), C(c.a), C(c.b)}), c.value)
        << c.code << " " << static_cast<double>(c.a) << " " << static_cast<double>(c.b);
  }
  // (2 > 1) AND 2
  EXPECT_EQ(Run({C(rcAnd), C(rcGreater), C(2), Sep(), C(1), Sep(), W(opRelational), C(2), Sep(),
                 W(opRelational)}),
            -999);
  // The inner comparison 2 > 1 leaves 1, which is a valid truth value. The 2 on the other side of
  // AND is neither 0 nor 1, and that is what error 380 reports.
  EXPECT_EQ(ErrorNumber, 380);
  EXPECT_EQ(ErrorHelpContext, 176);
  ClearError();
  // The opcode needs a sub-code and two operands. With two values on the stack it reports error 89
  // instead of reading below the bottom.
  EXPECT_EQ(Run({C(1), C(2), W(opRelational)}), -999);
  EXPECT_EQ(ErrorNumber, 89);
  EXPECT_EQ(ErrorHelpContext, 150);
}

TEST_F(FunctionOpcodeTest, IfPicksByComparison) {
  // The first two arguments are compared, and the other three are the results for less, equal and
  // greater, in that order.
  EXPECT_EQ(Call(opIf, {C(1), C(2), C(10), C(20), C(30)}), 10);
  EXPECT_EQ(Call(opIf, {C(2), C(2), C(10), C(20), C(30)}), 20);
  EXPECT_EQ(Call(opIf, {C(3), C(2), C(10), C(20), C(30)}), 30);
}

TEST_F(FunctionOpcodeTest, ListFunctions) {
  // Y = MAX(X[1..3], 7) with the elements spread into four values.
  const int32_t y = Var("Y", 9);
  const int32_t x1 = Var("X[1]", 4), x2 = Var("X[2]", 8), x3 = Var("X[3]", -1);
  std::vector<TWord> words = {V(y)};
  // The last argument is the number of values, 4, not counting the sub-code. The maximum of 4, 8,
  // -1 and 7 is 8, so the equation gives 9 - 8 = 1.
  for (TWord w : Fn(opListFunction, {C(lcMax), V(x1), V(x2), V(x3), C(7), C(4)})) words.push_back(w);
  words.push_back(W(owEquals));
  TEquationRec* eq = Code(words);
  // The equation also carries a record of the call's arguments, which is made and attached after
  // its code has been laid.
  NewArgList(-3, "MAX", pendingList_);
  AppendBuiltinCall(pendingList_);
  EXPECT_EQ(EvaluateCode(eq, 0), 1);

  // The maximum starts from -9.99E3998, not from the first value, so values below that are never
  // taken. The average is 18 / 4 = 4.5.
  struct Case {
    int32_t code;
    std::vector<Extended> values;
    Extended result;
  } cases[] = {
      {lcMin, {4, 8, -1, 7}, -1},  {lcAverage, {4, 8, -1, 7}, 4.5L}, {lcSum, {4, 8, -1, 7}, 18},
      {lcProduct, {4, 8, -1, 7}, -224}, {lcMin, {3}, 3},
      {lcMax, {-1e4000L, -2e4000L}, -9.99E3998L},  // the starting maximum stands
      {9, {1, 2}, 9},                              // an unknown sub-code leaves its slot
  };
  for (const Case& c : cases) {
    std::vector<TWord> args = {C(c.code)};
    for (Extended v : c.values) args.push_back(C(v));
    // The count goes last, on top of the stack, because it tells the opcode how many values lie
    // below it.
    args.push_back(C(static_cast<Extended>(c.values.size())));
    EXPECT_EQ(Call(opListFunction, args), c.result) << c.code;
  }
  // The count claims five values where one was pushed. This is caught before the stack is read too
  // far down and ends as a syntax error.
  EXPECT_EQ(Call(opListFunction, {C(lcMax), C(1), C(5)}), 1);
  EXPECT_EQ(ErrorNumber, 9) << "a count beyond the values on the stack";
}

TEST_F(FunctionOpcodeTest, ErrorTextsTakeTheValueInTheirFormat) {
  const int32_t t = Var("T", 2.468L);
  // The format letter and digits after XXX set how the value is written: F2 rounds 2.468 to 2.47,
  // F alone keeps it, and E3 gives an exponent. Without a letter the format is automatic, and a
  // text without XXX is shown unchanged.
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"Temperature XXXF2 too high", "Temperature 2.47 too high"},
      {"Value XXXF", "Value 2.468"},
      {"Value xxxe3!", "Value 2.468E+00!"},
      {"T = XXX, too high", "T = 2.468, too high"},  // automatic format
      {"No value here", "No value here"},
  };
  for (const Case& c : cases) {
    ClearError();
    ModelErrorRaised = false;
    // The message is passed as its index in the string store, followed by the value to be put into
    // it.
    const int32_t k = StoreStringValue(c.text);
    EXPECT_EQ(Run({V(t), C(scError), C(k), Sep(), V(t), Sep(), W(opErrorWarning), W(owEquals)}), 1);
    EXPECT_EQ(ErrorNumber, 100);
    EXPECT_EQ(ErrorText, c.shown);
    EXPECT_TRUE(ModelErrorRaised);
  }
  // A string value: the piece is five characters unless a blank follows the letter.
  ClearError();
  // The format piece "XXXS " is replaced by the text of N$. The second XXX stays as it is, so one
  // place in a message is filled.
  const int32_t name = Var("N$", StoreStringValue("pump"));
  Run({V(t), C(scError), C(StoreStringValue("XXXS in XXX")), Sep(), V(name), Sep(), W(opErrorWarning),
       W(owEquals)});
  EXPECT_EQ(ErrorText, "pump in XXX");

  // Y = ERROR('Too hot'): the text alone, followed by an empty argument.
  ClearError();
  // Two separators in a row stand for an empty argument: nothing was pushed for the second one, so
  // the call must not take a value from the stack for it.
  Run({V(t), C(scError), C(StoreStringValue("Too hot")), Sep(), Sep(), W(opErrorWarning), W(owEquals)});
  EXPECT_EQ(ErrorNumber, 100);
  EXPECT_EQ(ErrorText, "Too hot");

  // ERROR(S$): the text of the string variable.
  ClearError();
  // The text index -1 means that the message is not a constant and is taken from the string
  // variable given as the value.
  Run({V(t), C(scError), C(-1), Sep(), V(name), Sep(), W(opErrorWarning), W(owEquals)});
  EXPECT_EQ(ErrorText, "pump");
}

TEST_F(FunctionOpcodeTest, AnErrorWithoutTextReportsTheParameter) {
  // The message names the place of the error, so the unit needs a known name. Index 0 in the call
  // stands for no text and leads to error 236 with its standard wording.
  main_->Name = "Main";
  const int32_t t = Var("T", 2.468L);
  Run({V(t), C(scError), C(0), Sep(), V(t), Sep(), W(opErrorWarning), W(owEquals)});
  EXPECT_EQ(ErrorNumber, 236);
  EXPECT_EQ(MessageParams[1], "2.4680E+00");
  EXPECT_EQ(MessageParams[2], "Main");
  EXPECT_EQ(ErrorText,
            "Calculations have been halted because a parameter is out of range.  The value of the "
            "parameter is 2.4680E+00 in Main. ");

  ClearError();
  // The 1 makes the routine a procedure, and the message then names it with the word PROCEDURE in
  // front.
  const int32_t f = Routine("Pump", 1);
  const int32_t x = Local(f, "X", 12);
  EvaluateCode(Statement(f, {L(0), C(scError), C(0), Sep(), L(x), Sep(), W(opErrorWarning), W(owEquals)}), f);
  EXPECT_EQ(ErrorNumber, 236);
  EXPECT_EQ(MessageParams[2], "PROCEDURE Pump");
}

TEST_F(FunctionOpcodeTest, AWarningIsReportedAndTheEquationSolvesOn) {
  CaptureWarnings();
  const int32_t t = Var("T", 2.468L);
  const int32_t k = StoreStringValue("Temperature XXXF2 too high");
  // Set to a nonzero value so that the check below shows the warning clearing it, not just leaving
  // it at 0.
  ErrorHelpContext = 5;
  const Extended r =
      Run({V(t), C(scWarning), C(k), Sep(), V(t), Sep(), W(opErrorWarning), C(1), W(owAdd), W(owEquals)});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(ErrorHelpContext, 0);
  EXPECT_TRUE(ErrorText.empty());
  // The warning leaves 20 on the stack, the following 1 makes it 21, and the equation returns
  // 2.468 - 21. The evaluation ran to its end.
  EXPECT_EQ(r, 2.468L - 21) << "the call's value is its sub-code";
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_EQ(warnings_[0], "Temperature 2.47 too high");
  EXPECT_TRUE(forced_);
}

TEST_F(FunctionOpcodeTest, OneArgumentFamily) {
  // Positive halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while -2.5 and
  // -3.5 go up to -2 and -3. Values such as 1e30, too large for an integer type, must pass through
  // unchanged. Sign and step both give 1 at zero.
  struct Case {
    int32_t code;
    Extended x, value;
  } cases[] = {
      {oaRound, 2.5L, 2},        {oaRound, 3.5L, 4},      {oaRound, -2.5L, -2},
      {oaRound, -3.5L, -3},      {oaRound, -2.6L, -3},    {oaRound, 1e30L, 1e30L},
      {oaTrunc, -2.7L, -2},      {oaTrunc, 1e30L, 1e30L}, {oaFloor, -2.5L, -3},
      {oaSign, 0, 1},            {oaSign, -3, -1},        {oaStep, 0, 1},
      {oaStep, -1e-30L, 0},      {oaArcCosh, 2, 1.3169578969248166L},
      {oaArcSinh, 1, 0.881373587019543L},                 {oaArcTanh, 0.5L, 0.5493061443340549L},
      {oaErf, 0.5L, 0.5204998778130465L},                 {oaErfc, 0.5L, 0.4795001221869535L},
      {oaGamma, 5, 24},
  };
  for (const Case& c : cases) {
    // The tolerance is relative for values above 1 and absolute below that, so results near zero
    // are not held to an impossibly small difference.
    EXPECT_NEAR(static_cast<double>(Call(opOneArgFamily, {C(c.code), C(c.x)})), static_cast<double>(c.value),
                1e-13 * std::max(1.0, std::fabs(static_cast<double>(c.value))))
        << c.code << " " << static_cast<double>(c.x);
    EXPECT_EQ(ErrorNumber, 0);
  }
  // The inverse hyperbolic cosine needs an argument of at least 1, and the inverse tangent one
  // strictly between -1 and 1. Outside these ranges both give -999 with error 329.
  EXPECT_EQ(Call(opOneArgFamily, {C(oaArcCosh), C(0.5L)}), -999);
  EXPECT_EQ(ErrorNumber, 329);
  ClearError();
  EXPECT_EQ(Call(opOneArgFamily, {C(oaArcTanh), C(1)}), -999);
  EXPECT_EQ(ErrorNumber, 329);
  ClearError();
  EXPECT_EQ(Call(opBessel, {C(bcJ0), C(0)}), 1);
  EXPECT_NEAR(static_cast<double>(Call(opBessel, {C(bcJ0), C(1)})), 0.7651976866, 1e-7);
  // An unknown sub-code is refused as a syntax error and does not fall back to another Bessel
  // function.
  Call(opBessel, {C(9), C(1)});
  EXPECT_EQ(ErrorNumber, 9);
}

TEST_F(FunctionOpcodeTest, StringFunctions) {
  // Wraps a text as a constant holding its index, the form in which string functions receive their
  // arguments.
  const auto str = [](const std::string& text) { return C(StoreStringValue(text)); };
  EXPECT_EQ(Text(Call(opTwoArgFamily, {C(taConcat), str("Heat "), str("pump")})), "Heat pump");
  EXPECT_EQ(Text(Call(opTwoArgFamily, {C(taConcat), str("a"), C(1e6)})), "a??") << "no such index";
  // Positions count from 1, so "ump" starts at 7 in "Heat pump", and 0 is free to mean not found.
  // The text to look for comes first.
  EXPECT_EQ(Call(opTwoArgFamily, {C(taStringPos), str("ump"), str("Heat pump")}), 7);
  EXPECT_EQ(Call(opTwoArgFamily, {C(taStringPos), str("x"), str("Heat pump")}), 0);
  EXPECT_EQ(Text(Call(opThreeArgFamily, {C(thCopy), str("Compressor"), C(4), C(3)})), "pre");
  // "Compressor" has ten characters, so a copy from 8 ends after "sor" although ten were asked
  // for. A start at 11 gives an empty text and no error.
  EXPECT_EQ(Text(Call(opThreeArgFamily, {C(thCopy), str("Compressor"), C(8), C(10)})), "sor");
  EXPECT_EQ(Text(Call(opThreeArgFamily, {C(thCopy), str("Compressor"), C(11), C(1)})), "");
  EXPECT_EQ(Call(opOneArgFamily, {C(oaStringLen), str("Valve")}), 5);
  EXPECT_EQ(Call(opOneArgFamily, {C(oaStringLen), C(1e6)}), 0);
  EXPECT_EQ(Text(Call(opOneArgFamily, {C(oaUpperCase), str("mixed Case 1")})), "MIXED CASE 1");
  EXPECT_EQ(Text(Call(opOneArgFamily, {C(oaLowerCase), str("Other Text")})), "other text");
  EXPECT_EQ(Text(Call(opOneArgFamily, {C(oaStringText), C(2.5L)})), "2.5");
  EXPECT_EQ(Call(opOneArgFamily, {C(oaStringVal), str("  12.5 ")}), 12.5L);
  // An index raised by 10000 is still recognised as a string, so the number is read from its text
  // "-3E2".
  EXPECT_EQ(Call(opOneArgFamily, {C(oaStringVal), C(StoreStringValue("-3E2") + 10000)}), -300);
  EXPECT_EQ(ErrorNumber, 0);

  // A text that is not a number gives 562 and is named in the message. An index without a text
  // gives 563, as there is nothing to show.
  EXPECT_EQ(Call(opOneArgFamily, {C(oaStringVal), str("abc")}), -999);
  EXPECT_EQ(ErrorNumber, 562);
  EXPECT_EQ(MessageParams[1], "abc");
  ClearError();
  EXPECT_EQ(Call(opOneArgFamily, {C(oaStringVal), C(1e6)}), -999);
  EXPECT_EQ(ErrorNumber, 563);
}

TEST_F(FunctionOpcodeTest, ModAndUncertaintyOf) {
  EXPECT_EQ(Call(opTwoArgFamily, {C(taMod), C(7), C(3)}), 1);
  // The result takes the sign of the first operand because the quotient is cut toward zero: -7 -
  // 3*(-2) = -1, and 7.5 - (-2)*(-3) = 1.5.
  EXPECT_EQ(Call(opTwoArgFamily, {C(taMod), C(-7), C(3)}), -1);
  EXPECT_EQ(Call(opTwoArgFamily, {C(taMod), C(7.5L), C(-2)}), 1.5L);
  EXPECT_EQ(Call(opTwoArgFamily, {C(taMod), C(7), C(0)}), 1);
  EXPECT_EQ(ErrorNumber, 4);
  ClearError();

  const int32_t x = Var("X", 50);
  main_->Var(x).Uncertainty = 0.02L;
  // With this flag the uncertainty is a fraction of the value, so 0.02 stands for 0.02 * 50 = 1.
  main_->Var(x).RelativeUncertaintyFlag = 1;
  ResolveAfterUncertainty = false;
  // The call receives the variable's value and also its number, since the uncertainty is looked up
  // on the variable's record.
  EXPECT_EQ(Call(opTwoArgFamily, {C(taUncertaintyOf), V(x), C(x)}), 0) << "no propagation running";
  EXPECT_FALSE(ResolveAfterUncertainty);
  UncertaintyMode = true;
  EXPECT_EQ(Call(opTwoArgFamily, {C(taUncertaintyOf), V(x), C(x)}), 0.02L * 50);
  // Using an uncertainty while a propagation runs requests another solve through this flag. The
  // call outside a propagation left it off.
  EXPECT_TRUE(ResolveAfterUncertainty);
  // An unset uncertainty counts as 0, and so does that of a variable number that does not exist.
  main_->Var(x).Uncertainty = UnsetValue;
  EXPECT_EQ(Call(opTwoArgFamily, {C(taUncertaintyOf), V(x), C(x)}), 0);
  EXPECT_EQ(Call(opTwoArgFamily, {C(taUncertaintyOf), V(x), C(99)}), 0);
  // Both flags are program-wide and are put back by hand, so that later evaluations do not run as
  // part of a propagation.
  UncertaintyMode = false;
  ResolveAfterUncertainty = false;
}

TEST_F(FunctionOpcodeTest, ConvertTemp) {
  // A scale written as a constant is passed as its string index raised by 20000. A string variable
  // passes the plain index, and the call accepts both.
  const auto scale = [](const std::string& text) { return C(StoreStringValue(text) + 20000); };
  // Letters match in either case. From R to K the value is divided by 1.8, so 18 gives 10, and -40
  // is the same on the C and F scales.
  struct Case {
    std::string from, to;
    Extended t, value;
  } cases[] = {
      {"C", "F", 100, 212}, {"R", "K", 18, 10}, {"c", "k", 0, 273.15L}, {"F", "C", -40, -40},
      {"K", "R", 100, 180},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(static_cast<double>(Call(opThreeArgFamily, {C(thConvertTemp), scale(c.from), scale(c.to), C(c.t)})),
                static_cast<double>(c.value), 1e-12)
        << c.from << c.to;
  }
  // A scale held by a string variable is its plain index.
  const int32_t s = Var("S$", StoreStringValue("K"));
  EXPECT_NEAR(static_cast<double>(Call(opThreeArgFamily, {C(thConvertTemp), V(s), scale("C"), C(300)})), 26.85, 1e-12);
  EXPECT_EQ(ErrorNumber, 0);

  // An unknown scale name returns 1 with error 496, not the temperature unconverted.
  EXPECT_EQ(Call(opThreeArgFamily, {C(thConvertTemp), scale("deg"), scale("C"), C(1)}), 1);
  EXPECT_EQ(ErrorNumber, 496);
  EXPECT_EQ(ErrorHelpContext, 323);
}

TEST_F(FunctionOpcodeTest, RandomOnlyInsideRoutines) {
  EXPECT_EQ(Call(opThreeArgFamily, {C(thRandom), C(0), C(5), C(7)}), 1);
  EXPECT_EQ(ErrorNumber, 623);
  ClearError();

  const int32_t f = Routine("Draw");
  // The arguments are the lower limit 0, the upper limit 5 and the seed 7. The second statement
  // passes kRandomSeedOmitted and so goes on from the state the first one left.
  TEquationRec* seeded = Statement(f, {L(0), C(thRandom), C(0), Sep(), C(5), Sep(), C(7), Sep(),
                                       W(opThreeArgFamily), W(owEquals)});
  TEquationRec* next = Statement(f, {L(0), C(thRandom), C(0), Sep(), C(5), Sep(), C(kRandomSeedOmitted), Sep(),
                                     W(opThreeArgFamily), W(owEquals)});
  // The result local is the left side, so with 0 the residual is minus the drawn number, and the
  // checks negate it. The two evaluations must keep their order.
  FuncProcAt(f)->Locals[0]->Value = 0;
  // 5 - 5 * seed / 2^32 with seed 943430692, then 1178642825 (by hand).
  EXPECT_NEAR(static_cast<double>(-EvaluateCode(seeded, f)), 3.9017021236941, 1e-12);
  EXPECT_NEAR(static_cast<double>(-EvaluateCode(next, f)), 0.8047018328216, 1e-12);
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(FunctionOpcodeTest, UnitSystemTestsTheSettings) {
  // The answer can depend on two settings together: pressure setting 1 satisfies code 8 in SI and
  // code 10 in English.
  struct Case {
    uint8_t system, pressure, temperature, basis, radians, kj;
    int32_t code, value;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 1, 1},  {1, 0, 0, 0, 0, 0, 1, 0},  {1, 0, 0, 0, 0, 0, 2, 1},
      {0, 0, 0, 1, 0, 0, 4, 1},  {0, 0, 0, 1, 0, 0, 3, 0},  {0, 0, 0, 0, 1, 0, 6, 1},
      {0, 0, 0, 0, 0, 0, 7, 1},  {1, 0, 0, 0, 0, 0, 7, 0},  // KPA in English is false
      {1, 0, 0, 0, 0, 0, 9, 1},  {1, 1, 0, 0, 0, 0, 10, 1}, {0, 1, 0, 0, 0, 0, 8, 1},
      {0, 0, 1, 0, 0, 0, 12, 1}, {1, 0, 1, 0, 0, 0, 14, 1}, {1, 0, 0, 0, 0, 0, 13, 1},
      {0, 2, 0, 0, 0, 0, 15, 1}, {0, 3, 0, 0, 0, 0, 16, 1}, {0, 0, 0, 0, 0, 1, 17, 1},
      {0, 0, 0, 0, 0, 0, 17, 0},
  };
  for (const Case& c : cases) {
    // All six settings are written for each case, so a true answer cannot come from the case
    // before.
    UnitSettings.UnitSystem = c.system;
    UnitSettings.PressureUnit = c.pressure;
    UnitSettings.AbsoluteTemperature = c.temperature;
    UnitSettings.MolarBasis = c.basis;
    UnitSettings.AngleRadians = c.radians;
    UnitSettings.EnergyKJ = c.kj;
    EXPECT_EQ(Call(opUnitSystem, {C(c.code)}), c.value) << c.code;
  }
}

TEST_F(FunctionOpcodeTest, ConvertWithUnitsKnownOnlyAtRunTime) {
  // The units table has to be loaded before a conversion at run time can look up a name. It is
  // released at the end of the test.
  LoadUnitsTextFile(testing::SourceFile("data/UNITS.TXT"));
  ASSERT_EQ(ErrorNumber, 0);
  const int32_t from = Var("U$", StoreStringValue("ft"));
  // The 20000 marks the unit as a constant known when the code was laid. The other unit is a
  // variable and has to be read during evaluation.
  const Extended meters = StoreStringValue("m") + 20000;
  EXPECT_NEAR(static_cast<double>(Call(opConvert, {C(9999), V(from), C(meters)})), 0.3048, 1e-15);
  // The factor 2.5 is deliberately not the true 0.3048, so getting it back proves that nothing was
  // worked out again.
  EXPECT_EQ(Call(opConvert, {C(2.5L), C(StoreStringValue("ft") + 20000), C(meters)}), 2.5L)
      << "both units known when compiling: the compiled factor stands";

  main_->Var(from).Value = StoreStringValue("zorkmid");
  EXPECT_EQ(Call(opConvert, {C(9999), V(from), C(meters)}), 1);
  EXPECT_EQ(ErrorNumber, 326);
  EXPECT_EQ(GetMessageText(326).rfind("Unexpected error while evaluating ", 0), 0u);
  // Compared in upper case, so the check does not depend on how the units code writes the name or
  // the sentence.
  EXPECT_NE(AnsiUpperCase(MessageParams[1]).find("ZORKMID IS NOT A RECOGNIZED UNIT"), std::string::npos)
      << MessageParams[1];
  DisposeUnitsTable();
}

TEST_F(FunctionOpcodeTest, ArrayElementsNamedAtRunTime) {
  Var("X[2,3]", 5);
  // The last argument, 3, counts the name and its two indexes. The name is matched without regard
  // to case and the index 3.2 is taken as 3, so the element found is X[2,3].
  EXPECT_EQ(Call(opArrayElement, {C(1), S("x"), C(2), C(3.2L), C(3)}), 5);
  EXPECT_EQ(Call(opArrayElement, {C(1), S("x"), C(4), C(2)}), 1);
  EXPECT_EQ(ErrorNumber, 321);
  EXPECT_EQ(MessageParams[1], "X[4]");
  ClearError();
  // A count of 1 leaves a name without an index, which is an error of its own and is reported
  // before an element is looked for.
  EXPECT_EQ(Call(opArrayElement, {C(1), S("x"), C(1)}), -999);
  EXPECT_EQ(ErrorNumber, 3);
  ClearError();

  // In a routine the element is a local, made when first met.
  const int32_t f = Routine("F");
  TEquationRec* target = Statement(f, {C(1), S("y"), Sep(), C(2), Sep(), C(2), Sep(), W(opArrayElement), C(4),
                                       W(owEquals)});
  EvaluateCode(target, f);
  EXPECT_EQ(ErrorNumber, 0) << "the statement's own target may be undefined";
  ASSERT_NE(target->FirstLocal, nullptr);
  EXPECT_EQ(target->FirstLocal->Name, "Y[2]");
  // Two locals: the routine's result, which exists from the start, and the new element Y[2].
  EXPECT_EQ(FuncProcAt(f)->Locals.size(), 2u);

  // The element now stands on the right side, where its value is needed. It was created without
  // one, so the statement fails with error 37.
  TEquationRec* reader = Statement(f, {L(0), C(1), S("y"), Sep(), C(2), Sep(), C(2), Sep(), W(opArrayElement),
                                       W(owEquals)});
  EvaluateCode(reader, f);
  EXPECT_EQ(ErrorNumber, 37);
  EXPECT_EQ(MessageParams[1], "Y[2]");
  EXPECT_EQ(FuncProcAt(f)->Locals.size(), 2u) << "the element is found again";
}

TEST_F(FunctionOpcodeTest, CallsNotBuiltYetAreRefused) {
  // The refused calls differ in what they return: user functions and modules give 999, the others
  // -999. The caller has to rely on ErrorNumber.
  struct Case {
    std::vector<TWord> words;
    int32_t error, help;
    Extended result;
    std::string param;
  } cases[] = {
      {{C(1), C(3), Sep(), W(opComplexPart)}, 262, 207, -999, ""},
      {{C(1), C(3), Sep(), C(1), Sep(), W(opPolarToRect)}, 262, 0, -999, ""},
      {{C(2), C(1), Sep(), W(opUserFunction)}, 379, 0, 999, "MYFUNC"},
      {{C(1), W(opModuleName)}, 379, 0, 999, ""},
      {{C(1), C(2), Sep(), C(3), Sep(), W(opTemperature)}, 328, 0, -999, ""},
      {{C(1), C(2), Sep(), W(opDensity)}, 328, 0, -999, ""},
      {{C(1), C(2), Sep(), C(3), Sep(), C(88881), Sep(), W(opIntegral)}, 331, 0, -999, ""},
      {{C(1), C(2), Sep(), C(1), Sep(), C(1), Sep(), C(12), Sep(), C(1), Sep(), W(opExternalProcedure)},
       382, 0, -999, "12"},
      {{C(4), C(0), Sep(), C(2), Sep(), C(2), Sep(), W(opExternalFunction)}, 382, 0, -999, "MYFUNC"},
      {{C(taIntegralValue), C(1), Sep(), C(2), Sep(), W(opTwoArgFamily)}, 608, 0, -999, ""},
  };
  for (const Case& c : cases) {
    ClearError();
    ErrorHelpContext = 0;
    // Emptied for each case, so that a name left by the previous message cannot pass for one set
    // here.
    MessageParams[1].clear();
    TEquationRec* eq = Code(c.words);
    // The name in a message comes from this argument list, not from the code words, so it is
    // attached although most of the cases never show it.
    NewArgList(-3, "MYFUNC", pendingList_);
    AppendEquationCall(pendingList_);
    EXPECT_EQ(EvaluateCode(eq, 0), c.result) << c.error;
    EXPECT_EQ(ErrorNumber, c.error);
    EXPECT_EQ(ErrorHelpContext, c.help) << c.error;
    EXPECT_EQ(MessageParams[1], c.param) << c.error;
  }
  // A Module named in an equation is named in the message.
  ClearError();
  TEquationRec* eq = Code({C(1), W(opModuleName)});
  TProgramUnitRec* pump = Module("Pump");
  // The opcode finds the module by the index kept on the equation. Without it, as in the table
  // above, the message has no name to show.
  eq->CalledUnitIndex = pump->UnitIndex;
  // The equation belongs to the main program, so that unit is made current again after the module
  // has been created.
  CurrentProgramUnit = main_;
  EXPECT_EQ(EvaluateCode(eq, 0), 999);
  EXPECT_EQ(MessageParams[1], "Pump");
}

}  // namespace
}  // namespace ombrel

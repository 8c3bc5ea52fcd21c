#include <gtest/gtest.h>

#include "CompilerFixture.h"

namespace ombrel {
namespace {

using testing::CompilerTest;

class NameResolverTest : public CompilerTest {
 protected:
  static inline std::string calls_;

  template <int Slot>
  static bool Declines(TNameFrame& frame) {
    calls_ += std::to_string(Slot);
    return false;
  }
};

TEST_F(NameResolverTest, TheStagesAreTriedInTheirFixedOrder) {
  calls_.clear();
  NameBranches = {Declines<1>, Declines<2>, Declines<3>, Declines<4>, Declines<5>};
  ASSERT_EQ(Compile("y = x"), 0);
  EXPECT_EQ(calls_, "1234512345") << "every stage sees y, then x";
  EXPECT_EQ(Rendered(), "y x 7");
}

TEST_F(NameResolverTest, AStageAcceptsByEmittingOrByRewritingTheText) {
  // PI the way the built-in stage compiles it: a constant in place of the name.
  NameBranches[nbBuiltinFunction] = [](TNameFrame& frame) {
    if (frame.UpperName != "PI") return false;
    AddConstant("", 3.14159L);
    return true;
  };
  // DOUBLE(a) the way a function is compiled: its name becomes an opcode
  // character, the argument list stays and the opcode follows it.
  NameBranches[nbUserFunction] = [](TNameFrame& frame) {
    if (frame.UpperName != "DOUBLE" || !frame.IsCall) return false;
    frame.Text.replace(static_cast<size_t>(frame.Start - 1), frame.Name.size(), 1, static_cast<char>(opSqrt));
    frame.Position = frame.Start - 1;
    return true;
  };
  ASSERT_EQ(Compile("y = 2*PI + double(x+1)^2"), 0);
  EXPECT_EQ(Rendered(), "y (2) (3.14159) 8 x (1) 5 231 (2) 11 5 7");
}

TEST_F(NameResolverTest, TheTranslatorReadsOnThroughPendingPieces) {
  // TWICE(e) as the index form of SUM expands: the call starts with opcode 195,
  // each term is a piece, the last one carries the rest of the statement.
  NameBranches[nbBuiltinFunction] = [](TNameFrame& frame) {
    if (frame.UpperName != "TWICE" || !frame.IsCall) return false;
    const size_t open = static_cast<size_t>(frame.End);
    const size_t close = frame.Text.find(')', open);
    const std::string term = frame.Text.substr(open + 1, close - open - 1);
    AppendPendingPiece(term + "+" + static_cast<char>(opNextPiece));
    AppendPendingPiece(term + "," + static_cast<char>(opIndexEnd) + static_cast<char>(opIndexEnd) +
                       frame.Text.substr(close));
    frame.Text.replace(static_cast<size_t>(frame.Start - 1), std::string::npos,
                       std::string(1, static_cast<char>(opIndexSumStart)) + "(" + static_cast<char>(opNextPiece));
    frame.Position = frame.Start - 1;
    return true;
  };
  ASSERT_EQ(Compile("s = 1 + twice(x*2)"), 0);
  EXPECT_EQ(Rendered(), "s (1) 195 x (2) 8 x (2) 8 5 197 197 4 5 7");
  EXPECT_EQ(PendingPieces, nullptr);
  NameBranches[nbBuiltinFunction] = [](TNameFrame& frame) {
    frame.Text.replace(static_cast<size_t>(frame.Start - 1), frame.Name.size(), 1, static_cast<char>(opNextPiece));
    frame.Position = frame.Start - 1;
    return true;
  };
  EXPECT_EQ(Compile("s = t"), 229) << "no piece is pending";
}

TEST_F(NameResolverTest, AStageThatSetsAnErrorEndsTheStatement) {
  calls_.clear();
  NameBranches[nbBuiltinFunction] = [](TNameFrame& frame) {
    if (frame.UpperName == "SQRT") RaiseError(312, "sqrt", "1");
    return false;
  };
  NameBranches[nbExternalFunction] = Declines<2>;
  EXPECT_EQ(Compile("y = SQRT(a, b)"), 312);
  EXPECT_EQ(calls_, "2") << "only y went on to the next stage";
  EXPECT_EQ(Rendered(), "y");
}

TEST_F(NameResolverTest, AnUnknownNameFollowedByAParenthesisIsAFunction) {
  EXPECT_EQ(Compile("y = x(2)"), 15);
  EXPECT_EQ(MessageParams[1], "Function x");
  EXPECT_EQ(Compile("y = X[1](2)"), 15);
  EXPECT_EQ(MessageParams[1], "Function X[1]");
}

}  // namespace
}  // namespace ombrel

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

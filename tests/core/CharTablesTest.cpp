/*
 * Checks the global character tables that InitCharacterTables builds for a decimal point, a
 * decimal comma and any other separator, which falls back to the comma.
 */
#include <gtest/gtest.h>

#include "core/CharTables.h"
#include "support/EngineTest.h"

namespace ombrel {
namespace {

using testing::EngineTest;

class CharTablesTest : public EngineTest {
 protected:
  // The tables outlive a test, so point mode is set again for whatever runs next.
  void TearDown() override {
    InitCharacterTables('.');
    EngineTest::TearDown();
  }
};

TEST_F(CharTablesTest, PointModeTables) {
  InitCharacterTables('.');
  ASSERT_EQ(PrecedenceString.size(), 12u);
  const char ops[] = ")(,+-=*/";
  // The place in the string gives the number: ')' at index 0 is 2 and '/' at index 7 is 9.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(OperatorWord(ops[i]), i + 2) << ops[i];
  EXPECT_EQ(OperatorWord(kEndMark), 1);
  EXPECT_EQ(OperatorWord(kUnaryMinus), 10);
  EXPECT_EQ(OperatorWord('^'), 11);
  EXPECT_EQ(OperatorWord(':'), 12);
  EXPECT_EQ(DelimiterSet.size(), 19u);
  EXPECT_EQ(TokenDelimiters.size(), 17u);
  EXPECT_EQ(EquationSeparator, ';');
  EXPECT_EQ(ArgumentSeparator, ',');
  EXPECT_EQ(DigitsAndPoint, "0123456789.");
  EXPECT_EQ(NumberCharacters, "0123456789.E+-");
  EXPECT_TRUE(shown().empty());
}

TEST_F(CharTablesTest, CommaModeTables) {
  InitCharacterTables(',');
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(EquationSeparator, ':');
  EXPECT_EQ(ArgumentSeparator, ';');
  EXPECT_EQ(DigitsAndPoint, "0123456789,");
  EXPECT_EQ(NumberCharacters, "0123456789,E+-");
  // The comma holds number 4 in point mode, so a call compiles to the same code in both modes.
  EXPECT_EQ(OperatorWord(';'), 4) << "the argument separator compiles to operator 4";
}

TEST_F(CharTablesTest, OtherSeparatorWarnsAndUsesTheComma) {
  InitCharacterTables('\'');
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].kind, 4);
  EXPECT_EQ(shown()[0].text, GetMessageText(396));
  EXPECT_EQ(DecimalSeparator, ',');
  EXPECT_EQ(EquationSeparator, ':');
}

}  // namespace
}  // namespace ombrel

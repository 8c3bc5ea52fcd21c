// The Equations editor's rules that need no window.
#include <gtest/gtest.h>

#include <string>

#include "core/Preferences.h"
#include "equations/EditorRules.h"

namespace ombrel {
namespace {

std::string Word(const std::string& text, int32_t at) {
  const TCharSpan s = DoubleClickWord(text, at);
  return text.substr(static_cast<size_t>(s.First), static_cast<size_t>(s.Last - s.First));
}

TEST(EditorRulesTest, DoubleClickTakesWholeNamesButBreaksAtOperators) {
  EXPECT_EQ(Word("x = T_1[3] + 2", 5), "T_1[3]");
  EXPECT_EQ(Word("x = T_1[3] + 2", 8), "T_1[3]");
  EXPECT_EQ(Word("s = a+b", 4), "a");
  EXPECT_EQ(Word("s = a+b", 6), "b");
  EXPECT_EQ(Word("speed = 3 [m/s]", 2), "speed");  // the first word from its first character
  EXPECT_EQ(Word("L = 3 [m]", 7), "[m]");
}

TEST(EditorRulesTest, WordBreakCodes) {
  const std::string t = "ab + cd\r\nef";
  EXPECT_EQ(EquationWordBreak(t, 2, WB_ISDELIMITER, false), 1);
  EXPECT_EQ(EquationWordBreak(t, 1, WB_CLASSIFY, false), 0);
  EXPECT_EQ(EquationWordBreak(t, 7, WB_LEFT, false), 5);
  EXPECT_EQ(EquationWordBreak(t, 1, WB_LEFTBREAK, false), 0);
  EXPECT_EQ(EquationWordBreak(t, 5, WB_RIGHT, false), 7);
  EXPECT_EQ(EquationWordBreak(t, 9, WB_RIGHTBREAK, false), 11);
  // Moving left from the start of the next line skips the line end first.
  EXPECT_EQ(EquationWordBreak(t, 9, WB_MOVEWORDLEFT, false), 5);
  EXPECT_EQ(EquationWordBreak(t, 0, WB_MOVEWORDLEFT, false), 0);
  EXPECT_EQ(EquationWordBreak(t, 0, WB_MOVEWORDRIGHT, false), 2);
  EXPECT_EQ(EquationWordBreak(t, 0, WB_MOVEWORDRIGHT, true), 3);
  EXPECT_EQ(EquationWordBreak(t, 7, WB_MOVEWORDRIGHT, false), 11);
  EXPECT_EQ(EquationWordBreak(t, 0, 99, false), 0);
}

TEST(EditorRulesTest, UnmatchedParenthesisIsTheOneShownBold) {
  struct Case {
    const char* line;
    int32_t bold;
  } cases[] = {
      {"x = (a + (b", 9},   // the second "("
      {"x = (a + (b)", 4},  // the first "("
      {"y = a)", 5},
      {"z = (a + b) * (c)", -1},
      {"w = ) (", 4},       // a surplus ")" stops the scan
  };
  for (const Case& c : cases) EXPECT_EQ(UnmatchedParenthesis(c.line), c.bold) << c.line;
  // Only the first 255 characters count.
  EXPECT_EQ(UnmatchedParenthesis(std::string(255, 'a') + "("), -1);
}

TEST(EditorRulesTest, ColorRangeCoversFromOneBeforeFirst) {
  const TCharSpan s = ColorRangeSpan(10, 20);
  EXPECT_EQ(s.First, 9);
  EXPECT_EQ(s.Last, 21);  // characters 9..20
  EXPECT_EQ(ColorRangeSpan(0, 4).First, 0);
  EXPECT_EQ(ColorRangeSpan(-1, 4).Last, 0);

  EXPECT_EQ(ColorRangeStyleOf(8).Color, MakeColor(0, 128, 128));
  EXPECT_EQ(ColorRangeStyleOf(8).Style, -1);
  EXPECT_EQ(ColorRangeStyleOf(9).Color, MakeColor(192, 192, 192));
  const TPreferencesRec saved = Preferences;
  Preferences.CommentColor = {13, 2};
  Preferences.CommentStyle = {1, 7};
  EXPECT_EQ(ColorRangeStyleOf(0).Color, PlotColor(13));
  EXPECT_EQ(ColorRangeStyleOf(0).Style, 1);
  EXPECT_EQ(ColorRangeStyleOf(1).Style, -1);  // an unknown style leaves the style
  Preferences = saved;
}

TEST(EditorRulesTest, TabStopsFollowTheSpacingRule) {
  TTabPixels tabs{};
  ASSERT_TRUE(ComputeTabPixels({50, 100, 0, 0, 0}, tabs));
  for (int32_t k = 1; k <= 15; ++k) EXPECT_EQ(tabs[static_cast<size_t>(k)], k - 1) << k;

  ASSERT_TRUE(ComputeTabPixels({3000, 0, 0, 0, 0}, tabs));
  EXPECT_EQ(tabs[2], 60);
  EXPECT_EQ(tabs[15], 450);

  ASSERT_TRUE(ComputeTabPixels({1000, 2500, 4500, 0, 0}, tabs));
  EXPECT_EQ(tabs[4], 65);
  EXPECT_EQ(tabs[5], 85);
  EXPECT_EQ(tabs[6], 105);

  tabs.fill(-7);
  EXPECT_FALSE(ComputeTabPixels({0, 0, 0, 0, 0}, tabs));
  EXPECT_EQ(tabs[5], 100);
  EXPECT_EQ(tabs[6], -7);  // the editor keeps its own tabs
}

TEST(EditorRulesTest, ContextMenuFollowsTheSelection) {
  TContextMenuState m = PrepareContextMenu("{a = b}\r\n", true, false);
  EXPECT_EQ(m.CommentBraceCaption, "Undo Comment { }");
  EXPECT_EQ(m.CommentQuoteCaption, "Comment \" \"");
  EXPECT_EQ(m.SelLength, 7);  // the line end leaves the selection
  EXPECT_TRUE(m.CommentItems && m.CutCopyPrint && m.Paste);
  EXPECT_FALSE(m.UnitsList);

  m = PrepareContextMenu("\"note\"", false, false);
  EXPECT_EQ(m.CommentBraceCaption, "Comment { }");
  EXPECT_EQ(m.CommentQuoteCaption, "Undo Comment \" \"");
  EXPECT_FALSE(m.Paste);

  m = PrepareContextMenu("", true, true);
  EXPECT_FALSE(m.CommentItems || m.CutCopyPrint || m.Paste);
  EXPECT_TRUE(m.UnitsList);
}

TEST(EditorRulesTest, NameTrimming) {
  EXPECT_EQ(TrimNameText(" (x_1 + "), "x_1");
  EXPECT_EQ(TrimNameText("+-*/"), "");
}

}  // namespace
}  // namespace ombrel

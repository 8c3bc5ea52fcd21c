/*
 * Checks how diagram text is marked up, measured and drawn. Each drawing test puts an item into
 * the fixture's Diagram, paints it on a RecordingCanvas and reads back the recorded pieces with
 * their position, font and colour. Preferences, ResultsCurrent and DiagramEmpty are shared state
 * that steers the painter, so a test sets the ones it relies on before it draws.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/Preferences.h"
#include "diagram/DiagramFixture.h"
#include "diagram/DiagramTextMarkup.h"

namespace ombrel::testing {
namespace {

class DiagramText : public DiagramTest {};

TEST_F(DiagramText, UnitsGetExponentMarks) {
  Preferences.DisplaySubscripts = 1;
  const struct {
    const char* units;
    const char* shown;
  } cases[] = {
      {"m2", "m\\u2"},          {"s-1", "s\\u-1"}, {"W/m2-K", "W/m\\u2-K"}, {"m2/s", "m2/s"},
      {"kJ/kg-K", "kJ/kg-K"},   {"m3 [x]", "m\\u3 [x]"}, {"ohm", "\\sW\\"},
  };
  // W/m2-K gets its mark while m2/s comes back unchanged, so a digit after a letter is not reason
  // enough for an exponent.
  for (const auto& c : cases) EXPECT_EQ(DiagramUnitsText(c.units), c.shown) << c.units;
  Preferences.DisplaySubscripts = 0;
  EXPECT_EQ(DiagramUnitsText("m2"), "m2");
}

TEST_F(DiagramText, SubscriptLowersItsCharactersOnlyWithTheMarkupOn) {
  Preferences.DisplaySubscripts = 1;
  TDiagramTextRec& item = AddItem(dkText, 0, "x_1");
  RecordingCanvas c = Draw(item);
  ASSERT_EQ(c.texts.size(), 2u);
  EXPECT_EQ(c.texts[0].Text, "x");
  EXPECT_EQ(c.texts[1].Text, "1");
  // The item stands at 10, 20 and a character is 7 wide, so the subscript starts where the x ends,
  // at 17.
  EXPECT_EQ(c.texts[1].X, 10 + 7);
  // Integer division: 39 / 8 is 4, which puts the subscript at 24.
  EXPECT_EQ(c.texts[1].Y, 20 + 3 * 13 / 8);  // lowered by 3/8 of the text height
  // The subscript font is the smaller one.
  EXPECT_LT(std::abs(c.texts[1].Font.Height), std::abs(c.texts[0].Font.Height));

  Preferences.DisplaySubscripts = 0;
  TDiagramTextRec& plain = AddItem(dkText, 0, "x_1");
  c = Draw(plain);
  ASSERT_EQ(c.texts.size(), 1u);
  EXPECT_EQ(c.texts[0].Text, "x_1");
}

TEST_F(DiagramText, SuperscriptAndSubscriptShareAColumn) {
  Preferences.DisplaySubscripts = 1;
  RecordingCanvas c = Draw(AddItem(dkText, 0, "A^2_3"));
  ASSERT_EQ(c.texts.size(), 3u);
  EXPECT_EQ(c.texts[1].Text, "2");
  EXPECT_EQ(c.texts[2].Text, "3");
  // The subscript starts again at the right edge of the A instead of following the superscript.
  EXPECT_EQ(c.texts[1].X, c.texts[2].X);
  EXPECT_LT(c.texts[1].Y, 20);
  EXPECT_GT(c.texts[2].Y, 20);
}

TEST_F(DiagramText, SecondUnderscoreInASubscriptIsAComma) {
  Preferences.DisplaySubscripts = 1;
  RecordingCanvas c = Draw(AddItem(dkText, 0, "T_a_b"));
  // The subscript may arrive in several pieces, so whatever lies below the item's top of 20 is
  // joined before comparing.
  std::string lowered;
  for (const auto& t : c.texts)
    if (t.Y > 20) lowered += t.Text;
  EXPECT_EQ(lowered, "a,b");
  EXPECT_EQ(c.texts[0].Text, "T");
}

TEST_F(DiagramText, OutputsShowUnknownAndStaleValues) {
  const int32_t x = AddVar("X", 2.5L);
  main().Var(x).DisplayFormat = {fkFixed, 2};
  main().Var(x).Status = 0;  // not calculated by the last solve
  ResultsCurrent = true;
  RecordingCanvas c = Draw(AddItem(dkOutput, x, ""));
  EXPECT_EQ(Joined(c), "????");

  // After a commit the old value shows, drawn grey.
  main().Var(x).Status = 1;
  ResultsCurrent = false;
  // The output item added above is still the last one, so the same item is drawn in its new state.
  c = Draw(Diagram.TextItems.back());
  EXPECT_EQ(Joined(c), "2.50");
  for (const auto& t : c.texts) EXPECT_EQ(t.Color, kDiagramGrey);

  // A number past the variables shows "????" too.
  EXPECT_EQ(Joined(Draw(AddItem(dkOutput, 99, ""))), "????");
}

TEST_F(DiagramText, OutputWithNameAndUnits) {
  Preferences.DisplaySubscripts = 0;
  const int32_t t = AddVar("T", 300, -1e300L, 1e300L, "K");
  main().Var(t).DisplayFormat = {fkFixed, 1};
  ResultsCurrent = true;
  TDiagramTextRec& item = AddItem(dkOutput, t, "");
  item.Name = item.Units = 1;
  EXPECT_EQ(Joined(Draw(item)), "T = 300.0 [K]");
}

TEST_F(DiagramText, VerticalTextWiderThanHighIsMeasuredTurned) {
  TDiagramTextRec& item = AddItem(dkText, 0, "abcdef");
  item.Orientation = 1;
  Draw(item, false);
  // 6 characters: 42 wide and 13 high, turned.
  EXPECT_EQ(item.Bounds.Right - item.Bounds.Left, 13 + 2);
  // Both directions get 2 extra, which makes the box 15 wide and 44 high.
  EXPECT_EQ(item.Bounds.Bottom - item.Bounds.Top, 42 + 2);
}

TEST_F(DiagramText, UnmeasuredBoundsWidenTheExtentByZero) {
  TDiagramTextRec& item = AddItem(dkText, 0, "ab", 30, 40);
  RecordingCanvas canvas;
  TDiagramDrawState state;
  TDiagramPainter painter(canvas, Diagram.Main, state);
  Diagram.Main.Extent = {10000, 10000, 0, 0};
  // The extent starts inside out so that a first item can set it. An unmeasured bound counts as 0:
  // Left drops from 10000 to 0 and Right stays 0.
  painter.SetMinMax(kNotMeasured, kNotMeasured);
  EXPECT_EQ(Diagram.Main.Extent.Right, 0);
  EXPECT_EQ(Diagram.Main.Extent.Left, 0);
  painter.DrawTextItem(item);
  EXPECT_EQ(Diagram.Main.Extent.Right, 30 + 14 + 2);
  EXPECT_EQ(Diagram.Main.Extent.Bottom, 40 + 13 + 2);
}

TEST_F(DiagramText, EmptyWindowShowsItsThreeLinesUntilItHoldsSomething) {
  DiagramEmpty = true;
  RecordingCanvas c;
  TDiagramDrawState state;
  TDiagramPainter painter(c, Diagram.Main, state);
  EXPECT_TRUE(painter.Paint());
  ASSERT_EQ(c.texts.size(), 3u);
  EXPECT_EQ(c.texts[1].Y - c.texts[0].Y, 20);
  AddItem(dkText, 0, "hello");
  // A second canvas, because the first already holds the three lines; the draw state carries over.
  RecordingCanvas d;
  TDiagramPainter again(d, Diagram.Main, state);
  EXPECT_FALSE(again.Paint());
  EXPECT_FALSE(DiagramEmpty);
  EXPECT_EQ(Joined(d), "hello");
}

}  // namespace
}  // namespace ombrel::testing

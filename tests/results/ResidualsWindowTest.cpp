/*
 * Checks the window that lists a model's equations in block order with their residuals, and what
 * can be done from that list: copy, search, jump to the source and switch unit checking. Tests add
 * equations to Main in whatever order suits them, then Draw activates and paints the window onto a
 * recording canvas. The drawn row is the shared key: the search reports its hit as a row number
 * and a mouse press is turned back into an equation through its row. Anything that affects the
 * listing has to be set before Draw.
 */
#include <gtest/gtest.h>

#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/WindowLinks.h"
#include "results/ResidualsWindow.h"
#include "results/ResultsFixture.h"

namespace ombrel {
namespace {

class ResidualsWindowTest : public testing::ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    window.DrawCanvas = &canvas;
    window.ClientHeight = 400;
    x = AddVar(*main(), "x", 1);
    y = AddVar(*main(), "y", 2);
    t = AddVar(*main(), "t", 3);
  }
  // The source line is fixed at 0, since just the expanded call needs one and sets it afterwards.
  // The default residuals, 1E-12 and 2.5E-3, are those of an equation that counts as solved.
  TEquationRec& AddEquation(const std::string& text, int32_t block, std::vector<int32_t> vars,
                            Extended rel = 1E-12L, Extended res = 2.5E-3L) {
    return ResultsTest::AddEquation(text, 0, block, vars, rel, res);
  }
  void Draw() {
    // Texts of an earlier paint would otherwise still be found by Find and At.
    canvas.texts.clear();
    window.FormActivate();
    window.FormPaint();
  }
  // The equation text drawn on a pixel row, marks resolved: bold as {..}, red as <..>.
  std::string EquationRow(int32_t y0) {
    std::string s;
    bool bold = false;
    bool red = false;
    for (const auto* t : canvas.At(y0)) {
      // Column 35, x = 245, is where the equation starts. Block number and residuals lie to its
      // left and are skipped, so a bold block number adds no mark.
      if (t->X < 35 * 7) continue;
      const bool b = t->Font.Weight == kBoldWeight;
      const bool r = t->Color == MakeColor(255, 0, 0);
      // A mark is written just where the style changes between two pieces. Bold "x" followed by
      // plain " = 1" gives "{x} = 1", and a style still on at the end is closed after the loop.
      if (b != bold) s += b ? "{" : "}";
      if (r != red) s += r ? "<" : ">";
      bold = b;
      red = r;
      s += t->Text;
    }
    if (bold) s += "}";
    if (red) s += ">";
    return s;
  }
  // Row 0 holds the totals, row 1 the titles and row 2 the first equation, at y = 35.
  int32_t Row(int32_t line) const { return line * 15 + 5; }

  TResidualWindow window;
  int32_t x = 0, y = 0, t = 0;
};

TEST_F(ResidualsWindowTest, OneEquationSolvedAlone) {
  AddEquation("x = 1", -1, {x});
  Draw();
  // BlockCount is not set here, yet one block is reported, and with BlockCount 2 the next test
  // expects 3. The equations outside the numbered blocks add one block together, not one apiece.
  EXPECT_EQ(canvas.texts[0].Text, "There is a total of 1 equation in 1 block .");
  EXPECT_EQ(canvas.texts[0].Color, MakeColor(0, 0, 255));
  for (const char* title : {"Block", "Rel. Res.", "Abs. Res.", "Equation"}) {
    ASSERT_NE(canvas.Find(title), nullptr) << title;
    EXPECT_EQ(canvas.Find(title)->Y, Row(1));
  }
  EXPECT_EQ(canvas.Find("Units"), nullptr);
  EXPECT_EQ(canvas.Find("Equation")->X, 35 * 7);
  // Block -1 shows as 0; both residuals in E format with 3 digits.
  EXPECT_EQ(canvas.Find("0")->Y, Row(2));
  EXPECT_EQ(canvas.Find("0")->X, 2 * 7);
  ASSERT_NE(canvas.Find("1.000E-12"), nullptr) << canvas.Dump();
  ASSERT_NE(canvas.Find("2.500E-03"), nullptr) << canvas.Dump();
  EXPECT_EQ(canvas.Find("2.500E-03")->X, 22 * 7);
  EXPECT_EQ(EquationRow(Row(2)), "{x} = 1");
  EXPECT_NE(canvas.Find(GetMessageText(471)), nullptr);
  EXPECT_EQ(canvas.Find(GetMessageText(470)), nullptr);
  // The copy has one more decimal than the drawing, 1.0000E-12 against 1.000E-12, and puts a tab
  // between the columns.
  EXPECT_EQ(window.CopyText(), "0 \t1.0000E-12 \t2.5000E-03 \tx = 1\r\n");
}

TEST_F(ResidualsWindowTest, OrderBoldClaimsAndResidualColumns) {
  main()->BlockCount = 2;
  // Added first but expected last. The order is not plainly numeric either: -1 comes before -2,
  // though -32766 leads.
  AddEquation("y = x + t", 2, {y, x, t}, 1E-12L, -4E-5L);
  AddEquation("x = 3", 1, {x});
  AddEquation("t = 1", -2, {t});
  AddEquation("late = 0", 0, {}, UnsetValue, UnsetValue);
  AddEquation("first = 1", -1, {});
  AddEquation("never", -32766, {}, UnsetValue, UnsetValue);
  // A negative Status makes t a fixed variable.
  main()->Var(t).Status = -1;
  Draw();
  EXPECT_EQ(canvas.texts[0].Text, "There are a total of 6 equations in 3 blocks.");
  std::vector<std::string> rows;
  for (int line = 2; line <= 7; ++line) rows.push_back(EquationRow(Row(line)));
  // Listed as -32766, -1, -2, 0, 1, 2; a variable is bold only in the first block
  // that uses it and a fixed one (t) never.
  EXPECT_EQ(rows, (std::vector<std::string>{"never", "first = 1", "t = 1", "late = 0", "{x} = 3", "{y} = x + t"}));
  // Never computed: "*****" in both columns.
  int stars = 0;
  for (const auto* text : canvas.At(Row(5))) stars += text->Text == "*****";
  EXPECT_EQ(stars, 2);
  // The negative residual's sign stands one column before its magnitude.
  const auto row = canvas.At(Row(7));
  // Sign and magnitude are separate texts, so that the digits of positive and negative residuals
  // line up at column 22.
  bool minus = false;
  for (const auto* text : row) minus |= text->Text == "-" && text->X == 21 * 7;
  EXPECT_TRUE(minus);
  EXPECT_NE(canvas.Find("4.000E-05"), nullptr);
}

TEST_F(ResidualsWindowTest, UnsolvedBlockIsBoldAndIntegrationVariablesRed) {
  main()->BlockCount = 1;
  main()->IntegrationVarCount = 1;
  main()->IntegrationVars[1].VariableNumber = t;
  // A relative residual of 0.5 is far too large for a solved equation, so the block number is
  // drawn bold and message 475 appears.
  TEquationRec& eq = AddEquation("y = integral(x, t, 0, 1)", 1, {y, x, t}, 0.5L, 0.5L);
  eq.OwnSide().IntegralTerms = std::make_unique<TIntegralTerm>();
  // t is named as integration variable both in Main's list, filled from slot 1, and in the
  // equation's own integral term.
  eq.Side().IntegralTerms->IntegrationVariable = t;
  Draw();
  EXPECT_EQ(EquationRow(Row(2)), "{y} = integral({x}, <t>, 0, 1)");
  EXPECT_EQ(canvas.At(Row(2))[0]->Font.Weight, kBoldWeight);
  EXPECT_NE(canvas.Find(GetMessageText(475)), nullptr);
  const auto* note = canvas.Find(GetMessageText(470));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Color, MakeColor(255, 0, 0));
}

TEST_F(ResidualsWindowTest, ComplexModePrefixesTheHalves) {
  main()->ComplexMode = 1;
  AddEquation("z_r = 1", -1, {}).ComplexHalf = 0;
  AddEquation("z_i = 2", -2, {}).ComplexHalf = 1;
  Draw();
  EXPECT_EQ(EquationRow(Row(2)), "(r)  z_r = 1");
  EXPECT_EQ(EquationRow(Row(3)), "(i)  z_i = 2");
}

TEST_F(ResidualsWindowTest, AnExpandedCallShowsItsSourceLine) {
  MemoryEditor().SetText("a = 1\r\n  CALL m(2: y); b = 3\r\n");
  AddEquation("\xFE", -1, {y}).Line = 2;
  Draw();
  EXPECT_EQ(EquationRow(Row(2)), " CALL m(2: {y})");
}

TEST_F(ResidualsWindowTest, FindHonoursCaseAndWholeWordsAndContinues) {
  main()->BlockCount = 3;
  AddEquation("ALPHA = 1", 1, {});
  AddEquation("alphabet = 2", 2, {});
  AddEquation("beta = alpha", 3, {});
  Draw();
  bool notFound = false;
  window.Find("alpha", false, notFound, false, false);
  EXPECT_FALSE(notFound);
  EXPECT_EQ(window.FoundLine, 2);
  // With true the search goes on after the last hit, row 2, and reaches "alphabet" in row 3. With
  // false it starts again from the top.
  window.Find("alpha", true, notFound, false, false);
  EXPECT_EQ(window.FoundLine, 3);
  // Whole words skip "alphabet"; case skips "ALPHA".
  window.Find("alpha", false, notFound, true, true);
  EXPECT_EQ(window.FoundLine, 4);
  // The found line is drawn on yellow.
  canvas.fills.clear();
  window.FormPaint();
  ASSERT_FALSE(canvas.fills.empty());
  EXPECT_EQ(canvas.fills[0].second, MakeColor(255, 255, 0));
  EXPECT_EQ(canvas.fills[0].first.Top, Row(4));
  EXPECT_EQ(platform().beeps, 0);
  window.Find("gamma", true, notFound, false, false);
  EXPECT_TRUE(notFound);
  EXPECT_EQ(platform().beeps, 1);
}

TEST_F(ResidualsWindowTest, APressPicksTheEquationOfItsLine) {
  AddEquation("x = 1", -1, {x});
  TEquationRec& second = AddEquation("y = 2", -2, {y});
  // Unit checking is off for this equation, so the menu offers to enable it, and the click at the
  // end sets the flag to 1.
  second.CheckUnitsFlag = 0;
  // The range is counted from 0 and its end is exclusive: "x = 1" and its line end fill 0 to 6, "y
  // = 2" fills 7 to 11, giving a length of 12 - 7 = 5.
  second.FromChar = 7;
  second.ToChar = 12;
  Draw();
  std::vector<TPoint> menus;
  window.popupMenu = [&menus](const TPoint& p) { menus.push_back(p); };
  // A press on the title row belongs to no equation and must not open the menu.
  window.FormMouseDown(300, Row(1) + 3);
  EXPECT_TRUE(menus.empty());
  window.FormMouseDown(300, Row(3) + 3);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(window.ClickedEquation, &second);
  EXPECT_EQ(window.ToggleUnitsCaption, "Enable Unit Checking");
  MemoryEditor().SetText("x = 1\r\ny = 2\r\n");
  window.JumptoEqns();
  EXPECT_EQ(MemoryEditor().SelStart(), 7);
  EXPECT_EQ(MemoryEditor().SelLength(), 5);
  window.IgnoreUnitConversionErrors1Click();
  EXPECT_EQ(second.CheckUnitsFlag, 1);
}

}  // namespace
}  // namespace ombrel

// With "Check Units automatically" on: the Residuals window's units column,
// the Solution window's count of unit problems and the Debug window's listing.
#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/PostfixCode.h"
#include "core/Preferences.h"
#include "core/UnitConversion.h"
#include "results/DebugWindow.h"
#include "results/ResidualsWindow.h"
#include "results/ResultsFixture.h"
#include "results/SolutionWindow.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

// Gives each test two lengths (x and y in m) and a time (z in s), so "x = y" is consistent and "x
// = z" is not.
class UnitsCheckDisplayTest : public testing::ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    // The units table is shared state outside the fixture: it is loaded once the base is ready and
    // disposed before the base is torn down.
    LoadUnitsTable(testing::SourceFile("data"));
    Preferences.CheckUnitsAutomatically = 1;
    x = AddVar(*main(), "x", 1, {fkAutomatic, 3}, "m");
    y = AddVar(*main(), "y", 2, {fkAutomatic, 3}, "m");
    z = AddVar(*main(), "z", 3, {fkAutomatic, 3}, "s");
  }
  void TearDown() override {
    DisposeUnitsTable();
    ResultsTest::TearDown();
  }
  // "a = b" compiled: both operands, then "=".
  TEquationRec& Equation(const std::string& text, int32_t line, int32_t a, int32_t b) {
    TEquationRec& e = AddEquation(text, line, 1, {});
    e.Code = {tgVariable, a, tgVariable, b, owEquals};
    // -9 differs from both results tested below, 0 for consistent and 100 for inconsistent, so
    // finding either of those proves that the check has run.
    e.UnitCheckStatus = -9;
    return e;
  }
  int32_t x = 0, y = 0, z = 0;
};

TEST_F(UnitsCheckDisplayTest, TheResidualsWindowShowsEachEquationsUnitsStatus) {
  Equation("x = y", 1, x, y);
  Equation("x = z", 2, x, z);
  TEquationRec& off = Equation("y = z", 3, y, z);
  // Metres against seconds would be reported as a problem, but the cleared flag wins: this row
  // shows " X" rather than " ?".
  off.CheckUnitsFlag = 0;
  main()->BlockCount = 1;
  TResidualWindow window;
  window.DrawCanvas = &canvas;
  window.ClientHeight = 400;
  window.FormActivate();
  window.FormPaint();
  ASSERT_NE(canvas.Find("Units"), nullptr);
  ASSERT_NE(canvas.Find(" OK"), nullptr) << canvas.Dump();
  ASSERT_NE(canvas.Find(" ?"), nullptr);
  ASSERT_NE(canvas.Find(" X"), nullptr);
  // The units column starts at character 35, or 245 pixels.
  EXPECT_EQ(canvas.Find(" OK")->X, 35 * 7);
  EXPECT_EQ(main()->FirstEquation->UnitCheckStatus, 0);
  EXPECT_EQ(main()->FirstEquation->Next->UnitCheckStatus, 100);
}

TEST_F(UnitsCheckDisplayTest, TheCheckUnitsItemTellsTheFindingAndOffersTheVariables) {
  TResidualWindow window;
  window.ClickedEquation = &Equation("x = y", 1, x, y);
  THeadlessPlatform& headless = platform();
  headless.shown.clear();
  // For a consistent equation the item just tells the result and returns false, so the caller has
  // no variables to show.
  EXPECT_FALSE(window.CheckUnits1Click());
  ASSERT_EQ(headless.shown.size(), 1u);
  EXPECT_EQ(headless.shown[0].text, GetMessageText(461));
  window.ClickedEquation = &Equation("x = z", 2, x, z);
  // The answer has to be queued before the click, since the headless message box takes it while
  // the call is running. Yes is what makes CheckUnits1Click return true.
  headless.answers.push_back(mrYes);
  EXPECT_TRUE(window.CheckUnits1Click());
  ASSERT_EQ(headless.shown.size(), 2u);
  EXPECT_EQ(headless.shown[1].text,
            "The dimensions of x [m] and z [s] are inconsistent.  Show Variable Information?");
}

TEST_F(UnitsCheckDisplayTest, TheSolutionWindowCountsTheProblems) {
  Equation("x = y", 1, x, y);
  TSolutionWindow window;
  window.DrawCanvas = &canvas;
  window.CurrentPrintLine = -1;
  window.DisplaySolution(60);
  EXPECT_NE(canvas.Find(GetMessageText(461)), nullptr) << canvas.Dump();
  EXPECT_FALSE(window.ChkUnitsButtonVisible);
  Equation("x = z", 2, x, z);
  // Puts the first equation back to its starting status so that both go into the second drawing
  // alike. The count must still be 1, as x and y are both in metres.
  main()->FirstEquation->UnitCheckStatus = -9;
  canvas.texts.clear();
  window.CurrentPrintLine = -1;
  window.DisplaySolution(60);
  const auto* count = canvas.Find("1 potential unit problem was detected.");
  ASSERT_NE(count, nullptr) << canvas.Dump();
  EXPECT_TRUE(window.ChkUnitsButtonVisible);
  // The button stands 25 pixels past the width of the text (38 characters of 7), mid-line.
  EXPECT_EQ(window.ChkUnitsButtonAt.X, 38 * 7 + 25);
  // Half of a 15 pixel line, rounded down, is 7.
  EXPECT_EQ(window.ChkUnitsButtonAt.Y, count->Y + 7);  // lines of 15
}

TEST_F(UnitsCheckDisplayTest, TheDebugWindowListsEachProblemWithItsMessage) {
  Equation("x = y", 1, x, y);
  TEquationRec& bad = Equation("x = z", 2, x, z);
  TDebugWindow window;
  window.DrawCanvas = &canvas;
  window.DebugMode = dmCheckUnits;
  window.FormPaint();
  EXPECT_EQ(canvas.Find("x = y"), nullptr) << "a consistent equation is not listed";
  ASSERT_NE(canvas.Find("x = z"), nullptr) << canvas.Dump();
  EXPECT_NE(canvas.Find("The dimensions of x [m] and z [s] are inconsistent."), nullptr);
  EXPECT_NE(canvas.Find(GetMessageText(462)), nullptr);
  ASSERT_EQ(window.ListedEquations().size(), 1u);
  // Comparing addresses shows that the listing points at the model's own equation record, not at a
  // copy.
  EXPECT_EQ(window.ListedEquations()[0].equation, &bad);
  // DontCheckThisEquation works on the global CheckedEquation, so that must be set first. It also
  // redraws by itself: the canvas is cleared here and FormPaint is not called again.
  CheckedEquation = &bad;
  canvas.texts.clear();
  window.DontCheckThisEquation();
  EXPECT_EQ(canvas.Find("x = z"), nullptr);
  EXPECT_NE(canvas.Find(GetMessageText(461)), nullptr);
}

TEST_F(UnitsCheckDisplayTest, TheCheckUnitsListingScrollsToItsLongestLine) {
  // The text has 5 + 150 + 16 = 171 characters, longer than the message listed with it, so it
  // alone sets the range: 7 + 1197 + 5 + 10 = 1219.
  const std::string text = "x = z" + std::string(150, ' ') + "{a long comment}";
  Equation(text, 1, x, z);
  TDebugWindow window;
  window.DrawCanvas = &canvas;
  window.DebugMode = dmCheckUnits;
  window.FormPaint();
  ASSERT_NE(canvas.Find(text), nullptr) << canvas.Dump();
  // Column 1 of 7 pixels, 7 a character, 5 past the end, then the 10 of the range.
  EXPECT_EQ(window.HorzRange, 7 + 7 * static_cast<int32_t>(text.size()) + 5 + 10);
}

TEST(ComparisonMarksTest, RoutineTextsShowTheirOperators) {
  // Traced through: the mark and the "(1x" after it shrink to a single "(", digit 1 selects ">=",
  // which replaces the comma, and "=0" is cut off. Because 199 is above 127, the byte is negative
  // where char is signed.
  const std::string mark(1, static_cast<char>(199));
  // The mark, a character, the digit and one more go; the first separator at
  // depth 1 becomes the operator; the text is cut before its last "=".
  EXPECT_EQ(TranslateComparisonMarks("q = if(" + mark + "(1x" + "a,b)=0"), "q = if((a>=b)");
}

}  // namespace
}  // namespace ombrel

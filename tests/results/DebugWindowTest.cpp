/*
 * Checks the window that helps a user see why a model cannot be solved: one equation short, too
 * many equations, no suspect at all, or variables sitting at a bound. Each test fills Main's
 * unknowns and equations by hand, paints the window onto a recording canvas and compares the rows
 * of text. The window reaches the model through the global DebugUnit, which SetUp points at Main.
 * Mouse presses are tested after a paint and an activation, because they are matched to the rows
 * drawn and to the time since the window came to the front.
 */
#include <gtest/gtest.h>

#include "core/PostfixCode.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "results/DebugWindow.h"
#include "results/ResultsFixture.h"

namespace ombrel {
namespace {

class DebugWindowTest : public testing::ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    window.DrawCanvas = &canvas;
    window.language = [this] { return language; };
    DebugUnit = main();
  }
  void TearDown() override {
    // Both globals can point into this test's model, so they are cleared before the base class
    // frees the model state.
    DebugUnit = nullptr;
    CheckedEquation = nullptr;
    ResultsTest::TearDown();
  }
  // Status is overwritten with the variable's place in UnknownList, which is filled from slot 1.
  // The third call thus gives Status 3 and UnknownList[3] = v.
  int32_t Unknown(const std::string& name) {
    const int32_t v = AddVar(*main(), name, 0);
    main()->Var(v).Status = static_cast<int16_t>(++main()->UnknownCount);
    main()->UnknownList[static_cast<size_t>(main()->UnknownCount)] = static_cast<int16_t>(v);
    return v;
  }
  // Both residuals start as UnsetValue, as if the equation had never been computed. A test that
  // needs a solved equation sets Residual to 0 through the returned reference.
  TEquationRec& AddEquation(const std::string& text, int32_t line, int32_t block, std::vector<int32_t> vars) {
    return ResultsTest::AddEquation(text, line, block, vars, UnsetValue, UnsetValue);
  }
  // x + y = 10, x - y = 4 and z = x + yy, where yy was meant to be y: one
  // equation short, with yy and z each used once.
  void MisspeltModel() {
    // Four unknowns against three equations make the model one short. The order of creation
    // matters to the tests, which expect z before yy.
    const int32_t x = Unknown("x"), y = Unknown("y"), z = Unknown("z"), yy = Unknown("yy");
    main()->BlockCount = 3;
    AddEquation("x + y = 10", 1, 1, {x, y});
    AddEquation("x - y = 4", 2, 1, {x, y});
    AddEquation("z = x + yy", 3, 3, {z, x, yy});
  }
  // Joins the pieces of one text row with "|". Rows are 13 pixels apart in this window, so row 3
  // is read at y = 39; a row with nothing on it gives an empty string.
  std::string Line(int32_t line) const {
    std::string s;
    for (const auto* t : canvas.At(line * 13)) s += (s.empty() ? "" : "|") + t->Text;
    return s;
  }

  testing::RecordingCanvas canvas;
  TDebugWindow window;
  std::string language = "EN";
};

TEST_F(DebugWindowTest, OneEquationShortListsTheNamesUsedOnce) {
  MisspeltModel();
  window.FormPaint();
  EXPECT_EQ(window.Caption, "Debug");
  EXPECT_EQ(Line(0), GetMessageText(545));
  EXPECT_EQ(canvas.At(0)[0]->Color, MakeColor(0, 0, 255));
  EXPECT_EQ(Line(1), " Variable | Line ");
  EXPECT_EQ(canvas.At(13)[1]->X, 31 * 7);
  // The list's first row is kept for later hits: with 2 here, a press on row 3 means the second
  // name, yy.
  EXPECT_EQ(window.OnceListLine, 2);
  EXPECT_EQ(Line(2), "z|3");
  EXPECT_EQ(Line(3), "yy|3");
  // One column right of its heading at 31, because the heading text " Line " begins with a blank.
  EXPECT_EQ(canvas.At(3 * 13)[1]->X, 32 * 7);
  EXPECT_EQ(Line(6), "Your problem definition is missing one equation that likely involves one or more ");
  EXPECT_EQ(Line(7), "of the following variables.");
  EXPECT_EQ(Line(8), " Variable | Line | Block ");
  EXPECT_EQ(window.SuspectListLine, 9);
  EXPECT_EQ(Line(9), "z|3|3");
  EXPECT_EQ(Line(10), "yy|3|3");
  EXPECT_EQ(Line(13), GetMessageText(549));
  EXPECT_EQ(Line(15), "The blocking order in the |Residuals| window may also help identify the problem.");
  EXPECT_EQ(canvas.At(15 * 13)[1]->Color, MakeColor(0, 128, 0));
  // The 26 characters of "The blocking order in the " stand before the link: 7 + 26 * 7 = 189.
  EXPECT_EQ(window.ResidualsLinkRect.Left, 7 + 26 * 7);
}

TEST_F(DebugWindowTest, AFrenchLocaleGetsTheFrenchHeading) {
  language = "FR";
  MisspeltModel();
  window.FormPaint();
  // Accented letters are expected as single bytes, so the text must not be turned into UTF-8. The
  // 1 is the shortfall, 4 unknowns less 3 equations.
  EXPECT_EQ(Line(6), "Il manque probablement \xE0 votre probl\xE8me 1\xE9quation(s), utilisant  la ou les");
  EXPECT_EQ(Line(7), "variable(s) suivante(s) :");
  EXPECT_EQ(Line(15), GetMessageText(553));
}

TEST_F(DebugWindowTest, TwoExtraneousEquationsHaveNoBlockColumn) {
  const int32_t a = Unknown("a"), b = Unknown("b");
  AddEquation("a = 1", 1, -1, {a}).Residual = 0;
  AddEquation("b = 2", 2, -2, {b}).Residual = 0;
  AddEquation("a + b = 4", 3, 0, {a, b});
  AddEquation("a - b = 0", 4, 0, {a, b});
  window.FormPaint();
  // Every variable is used more than once: no first list; the heading starts on line 0.
  EXPECT_EQ(Line(0), "Your problem definition contains 2 too many equations.  The extraneous");
  EXPECT_EQ(Line(1), "equations likely involve the following variables.");
  EXPECT_EQ(Line(2), " Variable | Line ");
  EXPECT_EQ(Line(3), "a|3");
  EXPECT_EQ(Line(4), "b|3");
}

TEST_F(DebugWindowTest, NoSuspectsSaysSo) {
  const int32_t a = Unknown("a");
  // b occurs in no equation, and the one equation using a is solved. One equation is missing, yet
  // no name can be offered.
  Unknown("b");
  AddEquation("a = 1", 1, -1, {a}).Residual = 0;
  window.FormPaint();
  EXPECT_EQ(Line(0), GetMessageText(545));
  bool sorry = false;
  for (const auto& t : canvas.texts) sorry |= t.Text == GetMessageText(548);
  EXPECT_TRUE(sorry);
}

TEST_F(DebugWindowTest, ConstrainedListsAVariableAtItsBoundOnly) {
  window.DebugMode = dmConstrained;
  const int32_t at = AddVar(*main(), "AtBound", 0, {fkFixed, 2});
  // A value 1E-12 above its lower bound does not count as being at the bound, so this variable
  // must not be listed.
  const int32_t inside = AddVar(*main(), "Inside", 1E-12L);
  const int32_t high = AddVar(*main(), "High", 5, {fkFixed, 1});
  main()->Var(at).Lower = 0;
  main()->Var(at).Upper = 10;
  main()->Var(inside).Lower = 0;
  main()->Var(inside).Upper = 1;
  main()->Var(high).Lower = -1;
  main()->Var(high).Upper = 5;
  // The 0.25 puts this equation into the list under message 554, while the one with residual 0
  // stays out.
  AddEquation("AtBound = Inside", 1, 1, {at, inside}).RelativeResidual = 0.25L;
  AddEquation("High = 5", 2, 2, {high}).RelativeResidual = 0;
  window.FormPaint();
  EXPECT_EQ(window.Caption, "Constrained Variable Information");
  EXPECT_EQ(Line(1), GetMessageText(550));
  EXPECT_EQ(Line(2), "Variable|Value|Lower|Upper|Routine");
  EXPECT_TRUE(canvas.At(26)[0]->Font.Underline);
  EXPECT_EQ(Line(3), "AtBound|0.00|0.00|10.00|Main");
  EXPECT_EQ(Line(4), "High|5.0|-1.0|5.0|Main");
  EXPECT_EQ(Line(7), GetMessageText(554));
  EXPECT_EQ(Line(8), "AtBound = Inside");
  EXPECT_EQ(Line(11), GetMessageText(555));

  // A press on the equation's line opens the menu for it.
  std::vector<TPoint> menus;
  window.popupConstrained = [&menus](const TPoint& p) { menus.push_back(p); };
  window.FormActivate();
  now += 150;
  // 6 pixels into row 8, which spans y = 104 to 116.
  window.FormMouseDown(20, 8 * 13 + 6);
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(CheckedEquation, main()->FirstEquation);
}

TEST_F(DebugWindowTest, APressOnANameSelectsItsUseAfterTheActivationPause) {
  MisspeltModel();
  MemoryEditor().SetText("x + y = 10\r\nx - y = 4\r\nz = x + yy\r\n");
  // An empty selection at the start lets the next check prove that the early press, 50 ms after
  // activation, changed nothing.
  MemoryEditor().SetSelection(0, 0);
  window.FormPaint();
  window.FormActivate();
  now += 50;
  window.FormMouseDown(20, 3 * 13 + 6);
  EXPECT_EQ(MemoryEditor().SelLength(), 0);
  now += 100;
  window.FormMouseDown(20, 3 * 13 + 6);
  // The first two lines take 12 and 11 characters with their line ends, and yy starts 8 into the
  // third: 12 + 11 + 8 = 31.
  EXPECT_EQ(MemoryEditor().SelStart(), 31);
  EXPECT_EQ(MemoryEditor().SelLength(), 2);
}

}  // namespace
}  // namespace ombrel

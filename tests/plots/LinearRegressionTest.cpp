// Linear regression of table columns, driven as the form drives it; the
// coefficients, errors and statistics are worked by hand.
#include <cmath>

#include "analysis/AnalysisFixture.h"
#include "core/ProgramState.h"
#include "plotsetup/LinearRegression.h"
#include "support/RecordingCanvas.h"
#include "tables/TableStore.h"

namespace ombrel::testing {
namespace {

// Marks an empty cell in the column lists below, so a gap can be written in line with the numbers.
constexpr Extended U = UnsetValue;

// Each test fills a table with Lookup, plays the form's clicks through Define, then presses OK and
// reads the dialog's public fields.
class LinearRegressionTest : public AnalysisTest {
 protected:
  // A Lookup table whose columns are named by `names`, one vector per column.
  static void Lookup(const std::vector<std::string>& names, const std::vector<std::vector<Extended>>& columns) {
    // Tests call this several times, so each table starts from a reset model.
    ResetModel();
    // The row count comes from the first column alone, so no other column may be longer than it.
    TTableWindow* w = SetUpTable(tkLookup, static_cast<int32_t>(columns[0].size()), static_cast<int32_t>(names.size()));
    // A failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_NE(w, nullptr);
    for (size_t c = 0; c < names.size(); ++c) {
      w->Columns()[c]->Header = names[c];
      for (size_t r = 0; r < columns[c].size(); ++r) w->Columns()[c]->Values[r] = columns[c][r];
    }
  }
  // Opens the dialog on the Lookup table: dependent `y`, independents `xs`, and the order.
  static void Define(TLinearRegressionDlg& d, int32_t y, const std::vector<int32_t>& xs, int32_t order,
                     bool cross = false) {
    // The kind is set before FormCreate and FormActivate, so the form opens on the Lookup table.
    d.TableKind = tkLookup;
    d.FormCreate();
    d.FormActivate();
    // Setting these fields does not by itself rewrite the equation; the list clicks that follow
    // do, so order and cross terms must be in place first.
    d.Order = order;
    d.CrossTermsBox = cross;
    d.CrossTerms = cross;
    d.ListBox1Index = y;
    d.ListBox1Click();
    // Column numbers are zero-based and shared by both lists. Each selection gets its own click,
    // as when a user picks the columns one at a time.
    for (int32_t x : xs) {
      d.ListBox2Selected[static_cast<size_t>(x)] = true;
      d.ListBox2Click();
    }
  }
};

TEST_F(LinearRegressionTest, EquationFormsAndTheirTermOrder) {
  Lookup({"Y", "X1", "X2"}, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
  TLinearRegressionDlg d;
  Define(d, 0, {1, 2}, 2, true);
  // The constant comes first, then each variable's powers in rising order, then the products. At
  // order 2 that is 1 + 2 * 2 + 1 = 6 terms.
  EXPECT_EQ(d.Equation, "Y=a0+a1*X1+a2*X1^2+a3*X2+a4*X2^2+a5*X1*X2");
  EXPECT_TRUE(d.OKEnabled);
  d.Order = 3;
  d.CrossTermsBoxClick();
  // In a product each exponent runs from 1 to order - 1, the second variable's changing fastest.
  // Order 3 thus gives 1 + 2 * 3 + 2 * 2 = 11 terms, a0 to a10.
  EXPECT_EQ(d.Equation,
            "Y=a0+a1*X1+a2*X1^2+a3*X1^3+a4*X2+a5*X2^2+a6*X2^3+a7*X1*X2+a8*X1*X2^2+a9*X1^2*X2+a10*X1^2*X2^2");
  EXPECT_EQ(d.LastTerm, 10) << "11 coefficients";
  d.Order = 0;
  d.CrossTermsBoxClick();
  // Both independents are still selected here, yet order 0 leaves only the constant.
  EXPECT_EQ(d.Equation, "Y=a0");

  // The dependent column chosen among the independents leaves them; Fit goes off.
  d.ListBox2Selected[0] = true;
  // ListBox1Index is still 0 from Define, so this click claims column 0 for the dependent side.
  // The list clicked last keeps a column that both have chosen.
  d.ListBox1Click();
  EXPECT_FALSE(d.ListBox2Selected[0]);
  // An independent equal to the dependent drops the dependent instead.
  d.ListBox2Selected[0] = true;
  d.ListBox2Click();
  EXPECT_EQ(d.ListBox1Index, -1);
  EXPECT_FALSE(d.OKEnabled);

  // Six order-6 variables with cross terms need more than 41 slots: refused with 419.
  Lookup({"Y", "A", "B", "C", "D", "E", "F"}, std::vector<std::vector<Extended>>(7, {1, 2, 3, 4}));
  TLinearRegressionDlg big;
  Define(big, 0, {1, 2, 3, 4, 5, 6}, 6, true);
  // The constant and 6 * 6 powers already take 37 places, and 15 pairs of variables follow. The
  // index stops at 41 instead of counting on, which marks the form as too large.
  EXPECT_EQ(big.LastTerm, 41);
  big.OKBtnClick();
  ASSERT_FALSE(shown().empty());
  // Four rows are also too few for this form and the columns are all alike, but the coefficient
  // limit is the refusal reported.
  EXPECT_EQ(shown().back().text, "This equation form has exceeded the limit of 40 coefficients.");
  EXPECT_FALSE(big.Results);
}

TEST_F(LinearRegressionTest, AStraightLineWithItsErrorsAndStatistics) {
  // x 1..4, y 1 3 2 5: slope 1.1, intercept 0; residuals 0.1 -0.8 1.3 -0.6 (sum of
  // squares 2.7, rms sqrt(2.7 / 2)); (A'A)^-1 = [[1.5, -0.5], [-0.5, 0.2]], so the
  // errors are sqrt(1.5 * 1.35) and sqrt(0.2 * 1.35); R^2 = 100 * 6.05 / 8.75.
  Lookup({"y", "x"}, {{1, 3, 2, 5}, {1, 2, 3, 4}});
  TLinearRegressionDlg d;
  Define(d, 0, {1}, 1);
  EXPECT_EQ(d.Equation, "y=a0+a1*x");
  d.OKBtnClick();
  ASSERT_TRUE(d.Results);
  EXPECT_EQ(d.OKCaption, "Copy");
  EXPECT_EQ(d.CancelCaption, "Done");
  EXPECT_TRUE(d.StatsEnabled);
  EXPECT_NEAR(static_cast<double>(d.Coefficients[1]), 1.1, 1e-15);
  EXPECT_NEAR(static_cast<double>(d.Coefficients[0]), 0, 1e-15);
  EXPECT_NEAR(static_cast<double>(d.Rms), std::sqrt(1.35), 1e-15);
  EXPECT_NEAR(static_cast<double>(d.StdErrors[0]), std::sqrt(2.025), 1e-15);
  EXPECT_NEAR(static_cast<double>(d.StdErrors[1]), std::sqrt(0.27), 1e-15);
  EXPECT_NEAR(static_cast<double>(d.Bias), 0, 1e-15);
  // The mean of y is 2.75 and its squared deviations sum to 8.75; taking off the residual 2.7
  // leaves 6.05 explained by the line.
  EXPECT_NEAR(static_cast<double>(d.R2), 100 * 6.05 / 8.75, 1e-12);

  TLinRegressStatsDlg stats(d);
  stats.FormActivate();
  EXPECT_EQ(stats.NoPts, "No. points = 4");
  EXPECT_EQ(stats.Rms, "rms = 1.1619E+00");
  EXPECT_EQ(stats.R2, "R^2 = 69.14%");
  // Row 0 holds the headings, so coefficient i stands in row i + 1.
  ASSERT_EQ(stats.Grid.size(), 3u);
  EXPECT_FALSE(stats.VerticalScrollBar);
  EXPECT_EQ(stats.Grid[0][1], "         Value");
  EXPECT_EQ(stats.Grid[0][2], "     Std. Error");
  EXPECT_EQ(stats.Grid[2][0], "    a1");
  EXPECT_EQ(stats.Grid[2][1], "  1.100000E+00");
  EXPECT_EQ(stats.Grid[2][2], "  5.196152E-01");
  // Copy: two lines, each value, a tab and its error; no header, no names.
  const std::string text = stats.GridText();
  // The line break separates the two rows and none follows the last, hence one newline for two
  // lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  EXPECT_NE(text.find("\r\n  1.100000E+00\t  5.196152E-01"), std::string::npos);
  stats.Clipbox = true;
  stats.OKBtnClick();
  EXPECT_EQ(platform().clipboard, text);

  // "Copy" puts the fitted equation on the clipboard and keeps the dialog.
  d.OKBtnClick();
  EXPECT_EQ(platform().clipboard, d.Equation);
  EXPECT_EQ(d.Equation.rfind("y=", 0), 0u);
  // The intercept is zero only to within rounding, so its printed digits and sign are not fixed;
  // just the start and the slope term are matched.
  EXPECT_NE(d.Equation.find("+1.10000000E+00*x"), std::string::npos) << d.Equation;
}

TEST_F(LinearRegressionTest, OrderZeroExclusionsAndCoefficientSigns) {
  Lookup({"y", "x"}, {{1, 2, 3, 6}, {1, 2, 3, 4}});
  TLinearRegressionDlg d;
  Define(d, 0, {1}, 0);
  d.OKBtnClick();
  ASSERT_TRUE(d.Results);
  // Order 0 ignores the selected x: (1 + 2 + 3 + 6) / 4 = 3.
  EXPECT_NEAR(static_cast<double>(d.Coefficients[0]), 3, 1e-15) << "the mean";
  EXPECT_NEAR(static_cast<double>(d.Bias), 0, 1e-15);

  // Through the origin: y 2.1 3.9 6.2 on x 1 2 3 gives a slope of 28.5 / 14.
  Lookup({"y", "x"}, {{2.1L, 3.9L, 6.2L}, {1, 2, 3}});
  TLinearRegressionDlg o;
  Define(o, 0, {1}, 1);
  RecordingCanvas canvas;
  // Drawing comes before the clicks, because the term boxes that the mouse positions are taken
  // from are read after it.
  o.DrawEqn(canvas);
  ASSERT_EQ(o.TermBoxCount, 2);
  const TRect a0 = o.TermBoxes[0];
  EXPECT_TRUE(o.ImageMouseDown((a0.Left + a0.Right) / 2, (a0.Top + a0.Bottom) / 2));
  EXPECT_EQ(o.SelectedTerm, 0);
  EXPECT_EQ(o.ExcludeCaption, "Exclude");
  o.ExcludeBtnClick();
  EXPECT_TRUE(o.Excluded[0]);
  // This click selects the term again, which shows that ExcludeBtnClick had dropped the selection;
  // otherwise it would have deselected it.
  o.ImageMouseDown((a0.Left + a0.Right) / 2, (a0.Top + a0.Bottom) / 2);
  EXPECT_EQ(o.ExcludeCaption, "Include");
  o.ImageMouseDown(a0.Left + 1, a0.Top + 1);
  EXPECT_EQ(o.SelectedTerm, -1) << "a second click deselects";
  o.OKBtnClick();
  ASSERT_TRUE(o.Results);
  // Without a constant the slope is sum(xy) / sum(x^2) = (2.1 + 7.8 + 18.6) / 14.
  EXPECT_NEAR(static_cast<double>(o.Coefficients[1]), 28.5 / 14, 1e-15);
  // An excluded term counts as 0 in the fit but has no error, and the statistics grid shows stars
  // for both.
  EXPECT_EQ(o.Coefficients[0], 0);
  EXPECT_EQ(o.StdErrors[0], UnsetValue);
  TLinRegressStatsDlg stats(o);
  stats.FormActivate();
  EXPECT_EQ(stats.Grid[1][1], "  *****");
  EXPECT_EQ(stats.Grid[1][2], "  *****");
  EXPECT_EQ(stats.GridText().substr(0, 15), "  *****\t  *****");
  EXPECT_EQ(o.Equation.find("a0"), std::string::npos);
  // With the constant gone the first term still carries its plus sign. The search from position 0
  // makes this a test of the beginning only.
  EXPECT_EQ(o.Equation.rfind("y=+2.03571429E+00*x", 0), 0u) << o.Equation;

  // A negative coefficient gets no added "+".
  Lookup({"y", "x"}, {{2.5L, 1, -0.5L}, {0, 1, 2}});
  TLinearRegressionDlg n;
  Define(n, 0, {1}, 1);
  n.OKBtnClick();
  ASSERT_TRUE(n.Results);
  // The points lie exactly on 2.5 - 1.5x. The constant is written without a sign, and the slope's
  // own minus joins the terms.
  EXPECT_EQ(n.Equation, "y=2.50000000E+00-1.50000000E+00*x");
}

TEST_F(LinearRegressionTest, RefusalsAndMissingData) {
  Lookup({"y", "x"}, {{1, 2, 3}, {1, 2, 3}});
  TLinearRegressionDlg d;
  // Order 3 in one variable needs a0 to a3, four coefficients for the three rows.
  Define(d, 0, {1}, 3);
  d.OKBtnClick();
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text, "You can not fit 4 coefficients to 3 data points.");
  EXPECT_FALSE(d.Results);

  Lookup({"y", "x"}, {{1, 2, 3, U, 5}, {1, 2, 3, 4, 5}});
  TLinearRegressionDlg m;
  Define(m, 0, {1}, 1);
  m.OKBtnClick();
  // Row and column are reported counting from 1, so the gap at index 3 of the first column is row
  // 4, column 1.
  EXPECT_EQ(shown().back().text, "Missing data in row 4, column 1");
  EXPECT_FALSE(m.Results);

  // Two equal columns make the normal equations singular.
  Lookup({"y", "a", "b"}, {{1, 2, 4, 8}, {1, 2, 3, 4}, {1, 2, 3, 4}});
  TLinearRegressionDlg s;
  Define(s, 0, {1, 2}, 1);
  // With a and b identical, only the sum of their coefficients is determined, so no unique
  // solution exists. Four rows for three coefficients get past the count check.
  s.OKBtnClick();
  EXPECT_FALSE(s.Results);
  EXPECT_EQ(ErrorNumber, 384);
  EXPECT_EQ(shown().back().text, "Singularity encountered.");
}

TEST_F(LinearRegressionTest, StatisticsWithNothingToDivideByAreNotDefined) {
  // Rows 1..2 of three: the rms over N - 2 and the errors with it have no value;
  // a constant y has no spread for R^2.
  Lookup({"y", "x"}, {{4, 4, 9}, {1, 2, 3}});
  TLinearRegressionDlg d;
  Define(d, 0, {1}, 0);
  d.SpinLast.Value = "2";
  d.OKBtnClick();
  ASSERT_TRUE(d.Results);
  // The last row is typed as text and cuts off the 9; had row 3 been used, the mean would be 17 /
  // 3.
  EXPECT_EQ(d.Coefficients[0], 4);
  TLinRegressStatsDlg stats(d);
  stats.FormActivate();
  EXPECT_EQ(stats.Rms, "rms = not defined");
  EXPECT_EQ(stats.R2, "R^2 = not defined");
  EXPECT_EQ(stats.Grid[1][2], "  not defined");
  EXPECT_EQ(stats.Grid[1][1], "  4.000000E+00");
}

TEST_F(LinearRegressionTest, RowRangesOfParametricAndArraysTables) {
  SetModel({"y = 2*x + 1"});
  std::vector<std::vector<Extended>> runs;
  for (int i = 1; i <= 20; ++i) runs.push_back({static_cast<Extended>(i), static_cast<Extended>(2 * i + 1)});
  ASSERT_NE(MakeTable(20, {"x", "y"}, runs), nullptr);
  // These bounds do not narrow the spin range, which stays 1 to 20, but OK refuses rows outside 3
  // to 8.
  TableFirstRun = 3;
  TableLastRun = 8;
  TLinearRegressionDlg d;
  d.FormCreate();
  d.FormActivate();
  EXPECT_EQ(d.SpinMin, 1);
  EXPECT_EQ(d.SpinMax, 20);
  EXPECT_EQ(d.ListBox1, (std::vector<std::string>{"x", "y"}));
  d.Order = 1;
  // Here the dependent y is the second column and x the first, the reverse of the Lookup tests.
  d.ListBox1Index = 1;
  d.ListBox1Click();
  d.ListBox2Selected[0] = true;
  d.ListBox2Click();
  struct Case {
    const char* first;
    const char* last;
    const char* focus;
  };
  // 2 and 9 lie just outside the permitted runs, and "x" is no number. 7 to 8 lies inside but
  // offers only two rows for two coefficients, and is refused as well.
  for (const Case& c : {Case{"2", "8", "SpinFirst"}, Case{"7", "8", "SpinFirst"}, Case{"3", "9", "SpinLast"},
                        Case{"x", "8", "SpinFirst"}}) {
    // Three of the cases expect the same field, so a focus left over from the previous pass must
    // not satisfy the next.
    d.Focus.clear();
    d.SpinFirst.Value = c.first;
    d.SpinLast.Value = c.last;
    d.OKBtnClick();
    EXPECT_EQ(d.Focus, c.focus) << c.first << ".." << c.last;
    EXPECT_FALSE(d.Results);
  }
  d.SpinFirst.Value = "3";
  d.SpinLast.Value = "8";
  d.OKBtnClick();
  ASSERT_TRUE(d.Results);
  EXPECT_NEAR(static_cast<double>(d.Coefficients[1]), 2, 1e-15);

  // Arrays with base 0: indices 0..9 read table rows 1..10.
  ResetModel();
  // The base is set before the table and the form are made, and the form's spin limits follow it:
  // 0 to 9 for ten rows.
  ArraysFirstIndex = 0;
  TTableWindow* w = SetUpTable(tkArrays, 10, 2);
  ASSERT_NE(w, nullptr);
  for (int r = 0; r < 10; ++r) {
    w->Columns()[0]->Values[static_cast<size_t>(r)] = r;
    w->Columns()[1]->Values[static_cast<size_t>(r)] = 3 * r - 4;
  }
  TLinearRegressionDlg a;
  a.TableKind = tkArrays;
  a.FormCreate();
  a.FormActivate();
  EXPECT_FALSE(a.TableIDVisible);
  EXPECT_EQ(a.SpinMin, 0);
  EXPECT_EQ(a.SpinMax, 9);
  a.Order = 1;
  a.ListBox1Index = 1;
  a.ListBox1Click();
  a.ListBox2Selected[0] = true;
  a.ListBox2Click();
  a.OKBtnClick();
  ASSERT_TRUE(a.Results);
  EXPECT_NEAR(static_cast<double>(a.Coefficients[0]), -4, 1e-15);
  EXPECT_NEAR(static_cast<double>(a.Coefficients[1]), 3, 1e-15);
  EXPECT_EQ(a.LastRow - a.FirstRow + 1, 10);
  // The base belongs to neither the table nor the dialog, so it is put back to 1 by hand.
  ArraysFirstIndex = 1;
}

TEST_F(LinearRegressionTest, SevenCoefficientsScrollTheStatisticsGrid) {
  std::vector<Extended> x, y;
  for (int i = 0; i < 10; ++i) {
    x.push_back(i);
    // An exact cubic, x^3 - 2x, fitted at order 6: a3 must come out as 1 and a1 as -2, with
    // nothing left for the higher powers.
    y.push_back(i * i * i - 2 * i);
  }
  Lookup({"y", "x"}, {y, x});
  TLinearRegressionDlg d;
  Define(d, 0, {1}, 6);
  d.OKBtnClick();
  ASSERT_TRUE(d.Results);
  TLinRegressStatsDlg stats(d);
  stats.FormActivate();
  // One heading row and seven coefficients, a0 to a6.
  EXPECT_EQ(stats.Grid.size(), 8u);
  EXPECT_TRUE(stats.VerticalScrollBar);
  // The tolerance is wider than in the other fits because sums of powers up to 9^12, about 2.8E11,
  // cost digits in the normal equations.
  EXPECT_NEAR(static_cast<double>(d.Coefficients[3]), 1, 1e-9);
  EXPECT_NEAR(static_cast<double>(d.Coefficients[1]), -2, 1e-9);
}

TEST_F(LinearRegressionTest, TheDrawnEquationBreaksLinesAndSubscripts) {
  Lookup({"Y", "X1", "X2"}, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
  TLinearRegressionDlg d;
  // The width is made small before drawing so that the six terms cannot fit on one line.
  d.ClientWidth = 120;
  Define(d, 0, {1, 2}, 2, true);
  RecordingCanvas canvas;
  d.DrawEqn(canvas);
  EXPECT_EQ(d.TermBoxCount, 6);
  // The subscript of a0 is lower and smaller; "*" becomes the middle dot.
  bool lowered = false, dot = false;
  for (const auto& t : canvas.texts) {
    // Among a0 to a5 a lone "0" can only be the subscript of a0, which stands on the first line.
    if (t.Text == "0" && t.Y == 10) lowered = true;
    if (t.Text == "\xB7") dot = true;
  }
  EXPECT_TRUE(lowered);
  EXPECT_TRUE(dot);
  EXPECT_GT(d.TermBoxes[5].Top, d.TermBoxes[0].Top) << "a narrow box wraps";
  EXPECT_EQ(d.TermBoxes[d.TermBoxCount - 1].Left >= 25, true);
  // The range is measured from the last term's line, so it grows as the equation wraps.
  EXPECT_EQ(d.ScrollRange, d.TermBoxes[5].Top + 2 + 20);
}

}  // namespace
}  // namespace ombrel::testing

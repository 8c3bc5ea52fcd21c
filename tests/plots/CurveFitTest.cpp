// Curve fits of plotted data, driven as the forms drive them. Coefficients
// and statistics are worked by hand or, where the text says so, taken from
// numpy.linalg.lstsq / scipy.optimize.curve_fit run on the same points.
#include <cmath>
#include <functional>

#include "analysis/AnalysisFixture.h"
#include "core/NumberText.h"
#include "core/ProgramInit.h"
#include "diagram/DiagramTextDialog.h"
#include "plots/PlotTextDialog.h"
#include "plotsetup/CurveFit.h"
#include "plots/PlotWindow.h"
#include "support/RecordingCanvas.h"

namespace ombrel::testing {
namespace {

class CurveFitTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    BatchMode = false;
    PlotWindow().DisposeAll();
    InitCurveFitSettings();
    ShowCurveFitGuess = nullptr;
  }
  void TearDown() override {
    ShowCurveFitGuess = nullptr;
    ShowCurveFit = nullptr;
    PlotWindow().DisposeAll();
    AnalysisTest::TearDown();
  }

  // A plot shown with one Lookup-table curve of the points, named x and y,
  // in a frame from (50, 40) to (400, 303).
  static TPlotRec& Plot(const std::vector<Extended>& xs, const std::vector<Extended>& ys,
                        const std::string& xName = "x", const std::string& yName = "y") {
    TPlotWindow& w = PlotWindow();
    TPlotRec* p = w.CreateMPRPtr();
    auto c = std::make_unique<TCurveRec>();
    c->NPoints = static_cast<int16_t>(xs.size());
    c->XValues = xs;
    c->YValues = ys;
    c->XName = xName;
    c->YName = yName;
    c->Source = 2;
    c->CurveNumber = 1;
    p->Curves.push_back(std::move(c));
    w.TabIndex = static_cast<int32_t>(PlotList.size()) - 1;
    w.PlotTabControlChange();
    SetShortRect(w.Settings.PlotRect, 50, 40, 400, 303);
    w.MPRFreshen(w.PlotNumber);
    return *p;
  }
  static void Open(TCurveFitDlg& d) {
    d.FormCreate();
    d.FormActivate();
  }
  // Picks a form (tag 201..205) and, for a polynomial, its order.
  static void Form(TCurveFitDlg& d, int32_t tag, int32_t order = -1) {
    while (order >= 0 && d.SpinDIGTag != order) d.SpinDIGUpClick();
    d.FormButtonClick(tag);
  }
  // The guess dialog answers through `edit` on the cells it was given.
  void Guesses(std::function<void(TcfGuessDlg&)> edit) {
    ShowCurveFitGuess = [edit](TcfGuessDlg& g) {
      g.FormActivate();
      if (edit) edit(g);
      g.OKBtnClick();
      return g.ModalResult;
    };
  }
  static void Cells(TcfGuessDlg& g, int32_t coefficient, const std::string& guess, const std::string& lower,
                    const std::string& upper) {
    auto& row = g.Grid[static_cast<size_t>(coefficient + 1)];
    row[1] = guess;
    row[2] = lower;
    row[3] = upper;
  }
  static void UserFit(TCurveFitDlg& d, const std::string& equation) {
    d.FormButtonClick(205);
    d.UserEqn = equation;
    d.UserEqnChange();
    d.OKBtnClick();
  }
};

// x = 1..5, y = 2.1, 3.9, 6.2, 7.8, 10.1 by hand: Sxx = 10, a1 = 19.9 / 10,
// a0 = 6.02 - 3 a1; residuals -0.06, 0.13, -0.18, 0.21, -0.10 sum to 0 and
// their squares to 0.107, so rms = sqrt(0.107 / 4); the inverse normal matrix
// has diagonal 1.1 and 0.1; R^2 = 39.601 / 39.708.
TEST_F(CurveFitTest, StraightLineWithItsStatistics) {
  Plot({1, 2, 3, 4, 5}, {2.1L, 3.9L, 6.2L, 7.8L, 10.1L});
  TCurveFitDlg d;
  Open(d);
  EXPECT_EQ(d.XNameEdit, "x");
  EXPECT_EQ(d.EqnText, "y=a\\d0\\ + a\\d1\\\xB7x");
  d.OKBtnClick();
  ASSERT_TRUE(d.PlotState);
  EXPECT_EQ(d.OKCaption, "Plot");
  EXPECT_NEAR(d.Coefficients[0], 0.05L, 1e-15L);
  EXPECT_NEAR(d.Coefficients[1], 1.99L, 1e-15L);
  EXPECT_NEAR(d.Bias, 0, 1e-15L);
  EXPECT_NEAR(d.Rms, 0.1635543L, 5e-8L);
  EXPECT_NEAR(d.R2, 99.73053L, 5e-6L);
  EXPECT_NEAR(d.StdErrors[0], 0.1715372L, 5e-8L);
  EXPECT_NEAR(d.StdErrors[1], 0.0517204L, 5e-8L);
  EXPECT_EQ(d.EqnText, "y=0.05 + 1.99\xB7x");
  EXPECT_EQ(d.EqnColor, MakeColor(255, 0, 0));

  TCFStatsDlg s(d);
  s.FormActivate();
  EXPECT_EQ(s.NoPts, "No. points = 5");
  EXPECT_EQ(s.Rms, "rms = 1.6355E-01");
  EXPECT_EQ(s.R2, "R^2 = 99.73%");
  EXPECT_EQ(s.Grid[1][1], "  5.000000E-02");
  EXPECT_EQ(s.Grid[2][2], "  5.172040E-02");
  EXPECT_EQ(s.Grid[3][1], "") << "a2 is not in use";
  EXPECT_EQ(s.Grid[0][2], "     Std. Error");
}

struct TExactCase {
  const char* name;
  int32_t tag, order;
  std::vector<Extended> x, y;
  Extended a0, a1;
};

TEST_F(CurveFitTest, SettingsStartAsTheProgramStarts) {
  CurveFitSettings.FitKind = 5;
  CurveFitSettings.UserEquation = "Y = a0";
  InitCurveFitSettings();
  const TCurveFitSettingsRec& s = CurveFitSettings;
  EXPECT_EQ(s.FitKind, 1);
  EXPECT_EQ(s.PolyOrder, 1);
  EXPECT_TRUE(s.PlaceOnPlot);
  EXPECT_FALSE(s.CopyEquation);
  EXPECT_EQ(s.UserEquation, "");
  EXPECT_EQ(s.MaxIterations, 100);
  EXPECT_EQ(s.Iterations, 0);
  EXPECT_EQ(s.StopTolerance, 0.0001L);
  // A new dialog starts from them: order 1 polynomial, legend on, names unknown.
  TCurveFitDlg d;
  d.FormCreate();
  EXPECT_EQ(d.XName, "?9");
  EXPECT_EQ(d.YName, "Y");
  d.FormActivate();
  EXPECT_EQ(d.CheckedTag, 201);
  EXPECT_TRUE(d.LegendBox);
  EXPECT_EQ(d.OKCaption, "Fit");
}

TEST_F(CurveFitTest, EachFormFindsItsExactCoefficients) {
  const TExactCase cases[] = {
      {"line through the origin", 201, 1, {1, 2, 3}, {2, 4, 6}, 0, 2},
      {"y = 2 exp(0.5 x)", 202, -1, {0, 1, 2}, {2, 2 * std::exp(0.5L), 2 * std::exp(1.0L)}, 2, 0.5L},
      {"y = 3 x^2", 203, -1, {1, 2, 4}, {3, 12, 48}, 3, 2},
      {"y = 1 + 2 ln x", 204, -1, {1, 2, 3}, {1, 1 + 2 * std::log(2.0L), 1 + 2 * std::log(3.0L)}, 1, 2},
  };
  for (const TExactCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlotWindow().DisposeAll();
    Plot(c.x, c.y);
    TCurveFitDlg d;
    Open(d);
    Form(d, c.tag, c.order);
    d.OKBtnClick();
    ASSERT_TRUE(d.PlotState);
    EXPECT_NEAR(d.Coefficients[0], c.a0, 1e-12L);
    EXPECT_NEAR(d.Coefficients[1], c.a1, 1e-12L);
    EXPECT_NEAR(d.Rms, 0, 1e-12L);
    EXPECT_NEAR(d.R2, 100, 1e-9L);
  }
}

// References: numpy.linalg.lstsq on the design matrices [1, x, x^2] and
// [1, x] (on ln y for the exponential, on ln x for the logarithmic form),
// standard errors sqrt(diag(inv(A'A))) times the rms over n - 1 (the
// exponential's a1 times the rms of the logarithms).
TEST_F(CurveFitTest, NoisyDataMatchTheLeastSquaresReference) {
  struct TCase {
    const char* name;
    int32_t tag, order;
    std::vector<Extended> y;
    std::vector<Extended> a, se;
    Extended rms, r2;
  } const cases[] = {
      {"quadratic", 201, 2, {1.2L, 3.9L, 9.1L, 16.2L, 24.8L},
       {0.04L, 0.078571428571L, 0.978571428571L}, {0.340084023231L, 0.259166639325L, 0.042378277069L},
       0.158564993434L, 99.972636007594L},
      {"exponential", 202, -1, {3.1L, 4.9L, 8.4L, 13.2L, 22.5L}, {1.862571065055L, 0.495520801991L},
       {0.257489327898L, 0.006909117361L}, 0.245506441281L, 99.922295932398L},
      {"logarithmic", 204, -1, {1.05L, 2.35L, 3.22L, 3.74L, 4.25L}, {1.024043015820L, 1.982203924467L}, {},
       0.037449574467L, 99.911698223366L},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlotWindow().DisposeAll();
    Plot({1, 2, 3, 4, 5}, c.y);
    TCurveFitDlg d;
    Open(d);
    Form(d, c.tag, c.order);
    d.OKBtnClick();
    ASSERT_TRUE(d.PlotState);
    for (size_t i = 0; i < c.a.size(); ++i) EXPECT_NEAR(d.Coefficients[i], c.a[i], 1e-11L) << i;
    for (size_t i = 0; i < c.se.size(); ++i) EXPECT_NEAR(d.StdErrors[i], c.se[i], 1e-11L) << i;
    EXPECT_NEAR(d.Rms, c.rms, 1e-11L);
    EXPECT_NEAR(d.R2, c.r2, 1e-9L);
  }
}

TEST_F(CurveFitTest, EquationTexts) {
  Plot({1, 2, 3}, {1, 2, 3}, "X", "Y");
  TCurveFitDlg d;
  Open(d);
  // Signs of negative values are folded into the term, never "+ -".
  d.Coefficients[0] = 1.2L;
  d.Coefficients[1] = -2.5L;
  d.MakeEqn(true);
  EXPECT_EQ(d.EqnText, "Y=1.2 - 2.5\xB7X");
  d.CopyMode = true;
  d.MakeEqn(true);
  EXPECT_EQ(platform().clipboard, "Y=1.2 - 2.5*X");
  d.CopyMode = false;

  Form(d, 201, 3);
  EXPECT_EQ(d.EqnText, "Y=a\\d0\\ + a\\d1\\\xB7X + a\\d2\\\xB7X\\u2\\ + a\\d3\\\xB7X\\u3\\");
  Form(d, 202);
  EXPECT_EQ(d.EqnText, "Y=a\\d0\\\xB7" "exp(a\\d1\\\xB7X)");
  Form(d, 203);
  EXPECT_EQ(d.EqnText, "Y=a\\d0\\\xB7X\\ua\\d1\\\\");
  // The blank before the signed term and the term's own: two before "+".
  Form(d, 204);
  EXPECT_EQ(d.EqnText, "Y=a\\d0\\  + a\\d1\\\xB7ln(X)");
  d.Coefficients[1] = 2;
  d.CopyMode = true;
  d.MakeEqn(true);
  EXPECT_EQ(platform().clipboard, "Y=1.2  + 2 * ln(X)");
  d.CopyMode = false;

  // Names typed rewrite the equation and the instruction text.
  d.XNameEdit = "T";
  d.YNameEdit = "P";
  d.XNameChange();
  EXPECT_EQ(d.EqnText, "P=a\\d0\\  + a\\d1\\\xB7ln(T)");
  EXPECT_EQ(d.UserEqn,
            "Enter your equation here in the form P = f(T).   The coefficients which are to be determined must be "
            "represented as a0, a1, a2, ... a6.");
  // No X name yet: only the first coefficient.
  d.XNameEdit = "?9";
  d.XNameChange();
  EXPECT_EQ(d.EqnText, "a\\d0\\");

  // The order wraps at both ends.
  d.SpinDIGTag = 6;
  d.SpinDIGUpClick();
  EXPECT_EQ(d.SpinDIGTag, 0);
  d.SpinDIGDownClick();
  EXPECT_EQ(d.SpinDIGTag, 6);
  EXPECT_EQ(CurveFitSettings.PolyOrder, 6);
  EXPECT_EQ(d.CheckedTag, 201);
}

TEST_F(CurveFitTest, DrawTextRaisesLowersAndWraps) {
  Plot({1, 2, 3}, {1, 2, 3}, "X", "Y");
  TCurveFitDlg d;
  Open(d);
  RecordingCanvas canvas;
  d.PaintEqnWidth = 2000;
  d.DrawText(canvas, "a\\d1\\-X\\u2\\", MakeColor(0, 0, 255));
  std::vector<std::pair<std::string, int32_t>> drawn;
  for (const auto& call : canvas.texts) drawn.push_back({call.Text, call.Y});
  ASSERT_EQ(drawn.size(), 5u);
  const int32_t h = canvas.TextHeight("8");
  EXPECT_EQ(drawn[0], (std::pair<std::string, int32_t>{"a", 2}));
  EXPECT_EQ(drawn[1], (std::pair<std::string, int32_t>{"1", 2 + h / 2}));
  EXPECT_EQ(drawn[2], (std::pair<std::string, int32_t>{"\x96", 2})) << "a minus is drawn as the en dash";
  EXPECT_EQ(drawn[4], (std::pair<std::string, int32_t>{"2", 0}));
  // Within 10 pixels of the right edge the line moves down and restarts at 15.
  RecordingCanvas narrow;
  d.PaintEqnWidth = narrow.TextWidth("a") + 10;
  d.DrawText(narrow, "ab", 0);
  ASSERT_EQ(narrow.texts.size(), 2u);
  EXPECT_EQ(narrow.texts[1].X, 15);
  EXPECT_EQ(narrow.texts[1].Y, 2 + narrow.TextHeight("8") + 2);
}

TEST_F(CurveFitTest, RefusedDataAndSingleStatistics) {
  Plot({1, 2, 3, 4, 5}, {1, 0, 3, 4, 2});
  TCurveFitDlg d;
  Open(d);
  Form(d, 201, 5);
  d.OKBtnClick();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "A mininum of 6 data points are required.");
  EXPECT_EQ(shown()[0].kind, akWarningOK);
  EXPECT_FALSE(d.PlotState);
  Form(d, 201, 4);
  d.OKBtnClick();
  EXPECT_TRUE(d.PlotState);

  // A y of 0 has no logarithm.
  Form(d, 202);
  d.OKBtnClick();
  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[1].text, "This equation attempts to raise a negative number to a non-integer power.");
  EXPECT_EQ(ErrorNumber, 5);
  EXPECT_FALSE(d.PlotState);

  // One point: the mean fits it, but nothing is left to divide by; a constant y
  // has no spread for R^2.
  PlotWindow().DisposeAll();
  Plot({2}, {7});
  TCurveFitDlg one;
  Open(one);
  Form(one, 201, 0);
  one.OKBtnClick();
  ASSERT_TRUE(one.PlotState);
  EXPECT_EQ(one.Coefficients[0], 7);
  TCFStatsDlg s(one);
  s.FormActivate();
  EXPECT_EQ(s.Rms, "rms = not defined");
  EXPECT_EQ(s.R2, "R^2 = not defined");
  EXPECT_EQ(s.Grid[1][2], "  not defined");

  // Two equal x values: the normal equations of a line are singular.
  PlotWindow().DisposeAll();
  Plot({2, 2}, {1, 3});
  TCurveFitDlg same;
  Open(same);
  Form(same, 201, 1);
  const size_t before = shown().size();
  same.OKBtnClick();
  ASSERT_EQ(shown().size(), before + 1);
  EXPECT_EQ(shown().back().text, "Singularity encountered.");
  EXPECT_FALSE(same.PlotState);
}

TEST_F(CurveFitTest, PlotAddsTheFittedCurveAndItsLegend) {
  TPlotRec& p = Plot({1, 2, 3, 4, 5}, {2.1L, 3.9L, 6.2L, 7.8L, 10.1L});
  // The first legend row is taken.
  TPlotTextRec* other = PlotWindow().NewText(p.PlotNumber, "taken", 0, 0, 0, 9, 0, 0, 1);
  other->TextLeft = 80;
  other->TextTop = 303 + 12;
  TCurveFitDlg d;
  Open(d);
  d.CopyBox = true;
  d.OKBtnClick();
  d.OKBtnClick();
  EXPECT_EQ(d.ModalResult, mrOK);
  ASSERT_EQ(p.Curves.size(), 2u);
  const TCurveRec& c = *p.Curves[1];
  EXPECT_EQ(c.NPoints, 31);
  EXPECT_EQ(c.Source, -1000 + 2);
  EXPECT_EQ(c.CurveNumber, 2);
  EXPECT_EQ(c.Color, 2);
  EXPECT_EQ(c.Symbol, 0);
  EXPECT_EQ(c.XName, "x");
  ASSERT_EQ(c.XValues.size(), 31u);
  EXPECT_NEAR(c.XValues[0], 1, 1e-15L);
  EXPECT_NEAR(c.XValues[15], 3, 1e-15L);
  EXPECT_NEAR(c.XValues[30], 5, 1e-15L);
  EXPECT_NEAR(c.YValues[30], 0.05L + 1.99L * 5, 1e-14L);
  const TPlotTextRec& legend = *p.TextItems.back();
  EXPECT_EQ(legend.TextString, "y=0.05 + 1.99\xB7x");
  EXPECT_EQ(legend.LegendCurve, 2);
  EXPECT_EQ(legend.TextLeft, 80);
  EXPECT_EQ(legend.TextTop, 303 + 24);
  EXPECT_EQ(legend.Opaque, 1);
  EXPECT_EQ(platform().clipboard, "y=0.05 + 1.99*x");
  EXPECT_TRUE(CurveFitSettings.CopyEquation);
  EXPECT_FALSE(ModelSaved);

  // Exit (or the caption's close box) copies only when the box is enabled.
  platform().clipboard.clear();
  TCurveFitDlg e;
  Open(e);
  e.CopyBox = true;
  e.CloseBoxClick();
  EXPECT_EQ(platform().clipboard, "") << "no fit: the box is disabled";
  e.OKBtnClick();
  e.CloseBoxClick();
  EXPECT_EQ(e.ModalResult, mrCancel);
  EXPECT_EQ(platform().clipboard, "y=0.05 + 1.99*x");
}

TEST_F(CurveFitTest, StatisticsCopyTheSelectedColumns) {
  Plot({1, 2, 3, 4, 5}, {1.2L, 3.9L, 9.1L, 16.2L, 24.8L});
  TCurveFitDlg d;
  Open(d);
  Form(d, 201, 2);
  d.OKBtnClick();
  TCFStatsDlg s(d);
  s.FormActivate();
  const auto& g = s.Grid;
  s.SelLeft = 1, s.SelTop = 1, s.SelRight = 2, s.SelBottom = 7;
  s.GridMouseUp();
  EXPECT_TRUE(s.Clipbox);
  s.OKBtnClick();
  EXPECT_EQ(platform().clipboard,
            g[1][1] + "\t" + g[1][2] + "\r" + g[2][1] + "\t" + g[2][2] + "\r" + g[3][1] + "\t" + g[3][2]);
  s.SelRight = 1;
  s.OKBtnClick();
  EXPECT_EQ(platform().clipboard, g[1][1] + "\r" + g[2][1] + "\r" + g[3][1]);
  // One cell clicked does not ask for a copy.
  TCFStatsDlg t(d);
  t.FormActivate();
  t.GridMouseUp();
  EXPECT_FALSE(t.Clipbox);
}

// y = 2 exp(0.5 x) at x = 0, 1, 2, from guesses 1 and 0.1; and noisy points,
// whose reference is scipy.optimize.curve_fit(a*exp(b*x), p0=[1, 0.1]):
// 1.80376987787, 0.503743675128.
TEST_F(CurveFitTest, UserEquationConvergesFromItsGuesses) {
  Plot({0, 1, 2}, {2, 2 * std::exp(0.5L), 2 * std::exp(1.0L)}, "X", "Y");
  TCurveFitDlg d;
  Open(d);
  // The bounds as the new coefficients have them by default.
  Guesses([](TcfGuessDlg& g) {
    EXPECT_EQ(g.Caption, "Y = a0*exp(a1*X)");
    g.Grid[2][1] = "0.1";
  });
  UserFit(d, " Y = a0*exp(a1*X) ");
  ASSERT_TRUE(d.PlotState) << ErrorNumber;
  EXPECT_TRUE(shown().empty()) << shown()[0].text;
  EXPECT_NEAR(d.Coefficients[0], 2, 1e-6L);
  EXPECT_NEAR(d.Coefficients[1], 0.5L, 1e-6L);
  EXPECT_EQ(d.CoefficientCount, 2);
  EXPECT_EQ(d.R2, -1);
  EXPECT_FALSE(d.UserEqnVisible);
  TCFStatsDlg s(d);
  s.FormActivate();
  EXPECT_EQ(s.R2, "No. iterations = " + std::to_string(CurveFitSettings.Iterations));
  EXPECT_GT(CurveFitSettings.Iterations, 0);
  EXPECT_LE(CurveFitSettings.Iterations, 100);
  // The equation is shown with the values in place of the coefficients.
  EXPECT_EQ(d.EqnText, " Y = 2*EXP(0.5*X) ");

  PlotWindow().DisposeAll();
  Plot({1, 2, 3, 4, 5}, {3.1L, 4.9L, 8.4L, 13.2L, 22.5L}, "X", "Y");
  TCurveFitDlg n;
  Open(n);
  Guesses([](TcfGuessDlg& g) {
    Cells(g, 0, "1", "-1E10", "1E10");
    Cells(g, 1, "0.1", "-1E10", "1E10");
  });
  UserFit(n, "Y = a0*exp(a1*X)");
  ASSERT_TRUE(n.PlotState);
  EXPECT_NEAR(n.Coefficients[0], 1.80376987787L, 1e-4L);
  EXPECT_NEAR(n.Coefficients[1], 0.503743675128L, 1e-5L);
}

// Twelve points fitted with y = a0*exp(a1*x) + a2. The reference, by
// scipy.optimize.curve_fit on the same points from (1, 0.1, 0):
//   a = 2.49265452, 0.20811284, 0.45528422; rms (over n - 1) = 0.0959146849;
//   J = [exp(a1 x), a0 x exp(a1 x), 1] at a, C = inv(J^T J),
//   sqrt(C_ii) x rms = 0.09262767, 0.00304759, 0.14198721
// (curve_fit's own errors, 0.10240373, 0.00336924, 0.15697276, divide by
// n - 3 instead: times sqrt(9 / 11) they are the same).
TEST_F(CurveFitTest, UserEquationStandardErrorsAreThoseOfTheUndampedCovariance) {
  Plot({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {2.9L, 3.6L, 4.1L, 5.2L, 6.3L, 7.4L, 9.2L, 11.1L, 13.6L, 16.8L, 20.3L, 25.1L},
       "X", "Y");
  const Extended a[] = {2.49265452L, 0.20811284L, 0.45528422L};
  const Extended se[] = {0.09262767L, 0.00304759L, 0.14198721L};
  // The default tolerance ends on small improvements; one no step can meet
  // ends on a run of rejected steps, each of which grew lambda tenfold.
  for (const char* tolerance : {"", "1E-30"}) {
    SCOPED_TRACE(tolerance);
    InitCurveFitSettings();
    const std::string tol = tolerance;
    Guesses([tol](TcfGuessDlg& g) {
      Cells(g, 0, "1", "-1E10", "1E10");
      Cells(g, 1, "0.1", "-1E10", "1E10");
      Cells(g, 2, "0", "-1E10", "1E10");
      if (!tol.empty()) g.Tol = tol;
    });
    TCurveFitDlg d;
    Open(d);
    UserFit(d, "Y = a0*exp(a1*X) + a2");
    ASSERT_TRUE(d.PlotState) << ErrorNumber;
    ASSERT_EQ(d.CoefficientCount, 3);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(d.Coefficients[i], a[i], 1e-4L * std::fabs(a[i]) + 1e-5L) << i;
      // The slopes are numerical (steps of 0.5 %): a relative 1E-3.
      EXPECT_NEAR(d.StdErrors[i], se[i], 1e-3L * se[i]) << i;
    }
    EXPECT_NEAR(d.Rms, 0.0959146849L, 1e-7L);
  }
}

TEST_F(CurveFitTest, UserEquationFaults) {
  Plot({1, 2, 3}, {1, 2, 3}, "X", "Y");
  struct TCase {
    const char* equation;
    const char* message;
  } const cases[] = {
      {"Y = a0*T", "Unrecognized variable: T"},
      {"Y = a0", "Equation does not use independent variable X."},
      {"Z = a0*X", "Unrecognized variable: Z"},
      {"a0 = a1*X", "The equation be of the form Y=f(X).  Y was not referenced."},
      {"Y = 2*X", "There are no parameters in this equation.  Parameter names must be a0, a1, ... a9."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.equation);
    platform().shown.clear();
    TCurveFitDlg d;
    Open(d);
    Guesses(nullptr);
    UserFit(d, c.equation);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, c.message);
    EXPECT_FALSE(d.PlotState);
    EXPECT_EQ(d.Focus, "UserEqn");
    EXPECT_TRUE(d.RetryVisible);
  }
  // A syntax error shows the compiler's own message.
  platform().shown.clear();
  TCurveFitDlg d;
  Open(d);
  UserFit(d, "Y = a0*(X");
  EXPECT_EQ(shown().size(), 1u);
  EXPECT_FALSE(d.PlotState);
  d.RetryBtnClick();
  EXPECT_TRUE(d.UserEqnVisible);
  EXPECT_FALSE(d.RetryVisible);
}

TEST_F(CurveFitTest, BoundsDerivativeStepsAndIterationLimit) {
  Plot({0, 1, 2}, {2, 2 * std::exp(0.5L), 2 * std::exp(1.0L)}, "X", "Y");
  TCurveFitDlg d;
  Open(d);
  // a1 wants 0.5 but may not pass 0.3.
  Guesses([](TcfGuessDlg& g) {
    Cells(g, 0, "1", "-1E10", "1E10");
    Cells(g, 1, "0.1", "-1", "0.3");
  });
  UserFit(d, "Y = a0*exp(a1*X)");
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown()[0].text.substr(0, 20), "The value of a1 (0.3");
  EXPECT_EQ(shown()[0].kind, akWarningOK);
  EXPECT_EQ(d.Coefficients[1], 0.3L);

  // From 0 the steps are 1E-6 either way: the slope of 1E12 a^3 there is
  // (1E-18 + 1E-18) / 2E-6 x 1E12 = 1.
  TCurveFitDlg z;
  Open(z);
  z.FormButtonClick(205);
  z.UserEqn = "Y = 1E12*a0^3 + X";
  ASSERT_TRUE(z.CheckUserEqn());
  z.GetSelectedPlotPtr();
  z.FitKind = 5;
  MainProgramUnit()->Var(z.CoefficientVars[0]).Value = 0;
  MainProgramUnit()->Var(z.CoefficientVars[0]).Lower = -1;
  MainProgramUnit()->Var(z.CoefficientVars[0]).Upper = 1;
  Extended y = 0;
  std::vector<Extended> dyda(10, 0);
  z.ModelAndDerivatives(1, y, dyda);
  EXPECT_NEAR(y, 1, 1e-15L);
  EXPECT_NEAR(dyda[0], 1, 1e-9L);

  // Two passes allowed: the third ends the loop with 415, and the fit stands.
  platform().shown.clear();
  TCurveFitDlg l;
  Open(l);
  Guesses([](TcfGuessDlg& g) {
    Cells(g, 0, "1", "-1E10", "1E10");
    Cells(g, 1, "-3", "-1E10", "1E10");
    g.MaxIt = "2";
    g.Tol = "1E-30";
  });
  UserFit(l, "Y = a0*exp(a1*X)");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Maximum number of iterations exceeded.");
  EXPECT_EQ(shown()[0].kind, akInfoOK);
  EXPECT_EQ(CurveFitSettings.Iterations, 3);
  EXPECT_TRUE(l.PlotState);

  // Escape: 58, nothing shown, the last accepted coefficients in the equation.
  platform().shown.clear();
  TCurveFitDlg e;
  Open(e);
  Guesses([](TcfGuessDlg& g) {
    Cells(g, 0, "1", "-1E10", "1E10");
    Cells(g, 1, "0.1", "-1E10", "1E10");
    AbortRequested = true;
  });
  UserFit(e, "Y = a0*exp(a1*X)");
  EXPECT_EQ(ErrorNumber, 58);
  EXPECT_EQ(CurveFitSettings.Iterations, 1);
  EXPECT_TRUE(shown().empty());
  EXPECT_FALSE(e.PlotState);
  EXPECT_EQ(e.EqnText.find("A0"), std::string::npos);
  EXPECT_FALSE(AbortRequested);
  // A repaint keeps the values until the equation changes.
  RecordingCanvas canvas;
  e.PaintEqnPaint(canvas);
  EXPECT_EQ(e.EqnText.find("A0"), std::string::npos);
  e.UserEqnChange();
  EXPECT_FALSE(e.ValuesShown);
}

TEST_F(CurveFitTest, GuessDialogChecksItsCells) {
  Plot({0, 1, 2}, {2, 3, 5}, "X", "Y");
  TCurveFitDlg d;
  Open(d);
  d.FormButtonClick(205);
  d.UserEqn = "Y = a0 + a2*X";
  ASSERT_TRUE(d.CheckUserEqn());
  TVariableRec& a2 = MainProgramUnit()->Var(d.CoefficientVars[2]);
  a2.Guess = 1.5L;
  a2.Lower = -2;
  a2.Upper = 4;
  TcfGuessDlg g(d);
  g.FormActivate();
  EXPECT_EQ(g.Grid[0][1], "         Guess");
  EXPECT_EQ(g.Grid[3][0], "    a2");
  EXPECT_EQ(g.Grid[3][1], "  " + NumberToText(TNumberFormat{fkExponential, 4}, 1.5L));
  EXPECT_EQ(g.Grid[2][1], "") << "a1 is not used";
  EXPECT_EQ(g.MaxIt, "100");
  EXPECT_EQ(g.Tol, NumberToText(TNumberFormat{fkExponential, 3}, 0.0001L));

  Cells(g, 0, "0", "-1", "1");
  // A guess on its lower bound is inside.
  Cells(g, 2, "  -2", "  -2", "  4");
  g.OKBtnClick();
  EXPECT_EQ(g.ModalResult, mrOK);
  EXPECT_EQ(a2.Guess, -2);

  Cells(g, 2, "  -3", "  -2", "  4");
  g.OKBtnClick();
  EXPECT_EQ(g.ModalResult, mrNone);
  ASSERT_FALSE(shown().empty());
  EXPECT_EQ(shown().back().text,
            "The guess value for a2 (-3) is not within the specified lower (-2) and upper (4) limits.");
  EXPECT_EQ(g.SelectedRow, 3);
  EXPECT_EQ(g.SelectedCol, 1);

  Cells(g, 2, "1", "x", "4");
  const size_t boxes = shown().size();
  g.OKBtnClick();
  EXPECT_EQ(g.ModalResult, mrNone);
  EXPECT_EQ(g.SelectedCol, 2);
  EXPECT_EQ(shown().size(), boxes) << "an unreadable cell only beeps";

  Cells(g, 2, "1", "-2", "4");
  g.MaxIt = "1";
  g.OKBtnClick();
  EXPECT_EQ(g.ModalResult, mrNone);
  EXPECT_EQ(g.Focus, "MaxIt");
  g.MaxIt = "50";
  g.Tol = "small";
  g.OKBtnClick();
  EXPECT_EQ(g.Focus, "tol");
  g.Tol = "1E-5";
  g.OKBtnClick();
  EXPECT_EQ(g.ModalResult, mrOK);
  EXPECT_EQ(CurveFitSettings.MaxIterations, 50);
  EXPECT_EQ(CurveFitSettings.StopTolerance, 1e-5L);
}

// The user equation is compiled apart from the model: the model's next
// Solve finds the same solution, and the X and Y it shares keep their values.
TEST_F(CurveFitTest, ModelSolvesAsBeforeAfterAUserEquationFit) {
  const std::vector<std::string> model = {"X = 3", "Y = X^2 + 1"};
  Solve(model);
  ASSERT_EQ(ErrorNumber, 0);
  const Extended solved = Value("Y");
  ASSERT_NEAR(solved, 10, 1e-9L);
  Plot({1, 2, 3}, {2, 4, 6}, "X", "Y");
  TCurveFitDlg d;
  Open(d);
  Guesses([](TcfGuessDlg& g) {
    Cells(g, 0, "1", "-1E10", "1E10");
    Cells(g, 1, "1", "-1E10", "1E10");
  });
  UserFit(d, "Y = a0 + a1*X + NewName*0");
  EXPECT_EQ(shown().size(), 1u) << "NewName is no coefficient";
  platform().shown.clear();
  UserFit(d, "Y = a0 + a1*X");
  ASSERT_TRUE(d.PlotState);
  EXPECT_NEAR(d.Coefficients[1], 2, 1e-6L);
  // The fit's working coefficients are offered by no variable list (the
  // refused equation's NewName was left among the model's variables).
  TDiagTextHost host;
  TDiagTextDlg diagramText(host, 0, -1);
  diagramText.FillList();
  std::vector<std::string> listed;
  for (const auto& e : diagramText.List) listed.push_back(e.Name);
  EXPECT_EQ(listed, (std::vector<std::string>{"NewName", "X", "Y"}));
  TPlotTextDlg plotText(PlotWindow());
  plotText.Kind = TPlotTextDlg::kVariable;
  plotText.HandleTextVar();
  listed.clear();
  for (const auto& e : plotText.VariableBox) listed.push_back(e.Name);
  EXPECT_EQ(listed, (std::vector<std::string>{"NewName", "X", "Y"}));
  d.OKBtnClick();
  EXPECT_EQ(Value("X"), 3);
  EXPECT_EQ(Value("Y"), solved);
  Solve(model);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(shown().empty());
  EXPECT_NEAR(Value("Y"), 10, 1e-9L);
  Solve({"Z = 2", "W = Z*3"});
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(Value("W"), 6);
}

}  // namespace
}  // namespace ombrel::testing

// The Curve Fit dialog on its form, from the Plots menu: a straight line
// fitted and its statistics, a user equation through the guess dialog, and the
// fitted curve added to the Plot window. With OMBREL_CURVEFIT_SHOTS naming a
// folder, the windows are photographed from the X display's root window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/ProgramInit.h"
#include "plotsetup/CurveFit.h"
#include "plots/PlotWindow.h"
#include "plotsetup/forms/CurveFitForm.h"
#include "plots/forms/PlotForm.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

// Opens the curve fit dialog through the frame's menu action and works it from inside, with
// handlers that click its buttons and read its widgets. A handler has to be registered with
// WhenShown before the call that opens its window, because the checks after that call expect it to
// have run already. Two tests first put a plot of five measured points in the Plot window, then
// compare its curve count before and after the dialog. The statistics grid test skips the menu and
// builds its form on hand-filled results.
class CurveFitFormTest : public testing::WindowTest {
 protected:
  void TearDown() override {
    PlotWindow().DisposeAll();
    testing::WindowTest::TearDown();
  }
  // Does nothing unless the environment variable is set, so the calls to it cost an ordinary run
  // nothing. With it set, a non-zero exit status of the import command fails the test.
  static void Shot(QWidget& form, const std::string& name) {
    const char* folder = std::getenv("OMBREL_CURVEFIT_SHOTS");
    if (!folder) return;
    form.raise();
    form.activateWindow();
    // Twenty rounds of 25 ms keep events flowing for about half a second, so the raised window is
    // painted before the screen is read.
    for (int i = 0; i < 20; ++i) {
      QApplication::processEvents();
      QTest::qWait(25);
    }
    const std::string command = "import -window root " + std::string(folder) + "/" + name + ".png";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  // An ASSERT here returns from this helper alone and the calling test carries on. That is why the
  // callers check their own flag afterwards: it stays false if the dialog never opened.
  void RunCurveFit() {
    QApplication::processEvents();
    QAction* item = frame()->Action("CurveFit1");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
  }
  // A plot of measured points of y against x, in the Plot window.
  void ShowPlot() {
    TPlotWindow& w = PlotWindow();
    w.CreateMPRPtr();
    // Picks the last plot in the list, index 0 when there is one. Casting before the subtraction
    // keeps it signed, so an empty list would give -1 and not a huge number.
    w.SelectTab(static_cast<int32_t>(PlotList.size()) - 1);
    w.Settings.PlotRect = {100, 60, 500, 360};
    auto c = std::make_unique<TCurveRec>();
    c->XMin = 0, c->XMax = 6, c->YMin = 0, c->YMax = 25;
    c->XInterval = 1, c->YInterval = 5;
    c->NPoints = 5;
    c->XValues = {1, 2, 3, 4, 5};
    // The values grow by roughly the same factor at each step, so an exponential suits them: the
    // logarithm rises from 1.131 to 3.114 over four steps, about 0.5 per unit of x.
    c->YValues = {3.1L, 4.9L, 8.4L, 13.2L, 22.5L};
    c->XName = "x";
    c->YName = "y";
    c->Source = 2;
    c->LineStyle = lsNone;
    c->Symbol = 1;
    w.Current()->Curves.push_back(std::move(c));
    w.MPRFreshen(w.PlotNumber);
    w.Show();
  }
};

TEST_F(CurveFitFormTest, FitsShowsStatisticsAndPlots) {
  Start();
  InitCurveFitSettings();
  ShowPlot();
  bool seen = false, statsSeen = false;
  testing::WhenShown<TCurveFitForm>([&](TCurveFitForm& form) {
    seen = true;
    ASSERT_EQ(form.ListBox->count(), 1);
    EXPECT_EQ(form.XName->text(), "x");
    EXPECT_TRUE(form.PolyB->isChecked());
    EXPECT_FALSE(form.StatsBtn->isEnabled());
    form.ExpoB->click();
    EXPECT_EQ(form.Dlg.CheckedTag, 202);
    Shot(form, "curvefit-defining");
    // The same button serves twice: this click fits and turns its caption to Plot, and the click
    // at the end of the handler adds the curve.
    form.OKBtn->click();
    ASSERT_TRUE(form.Dlg.PlotState);
    EXPECT_EQ(form.OKBtn->text(), "Plot");
    EXPECT_TRUE(form.StatsBtn->isEnabled());
    Shot(form, "curvefit-fitted");
    // Registered inside the outer handler, just before the click that opens the statistics window
    // on top of the dialog.
    testing::WhenShown<TCFStatsForm>([&](TCFStatsForm& stats) {
      statsSeen = true;
      // This is the factor of a straight line through ln y: slope 0.4955, intercept 0.6220, and
      // exp(0.6220) gives about 1.8626, shown with more digits as 1.86257.
      EXPECT_EQ(stats.Grid->item(0, 0)->text().trimmed().left(6), "1.8625");
      stats.Grid->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, 1), true);
      EXPECT_TRUE(stats.Clipbox->isChecked()) << "a selection of several cells asks for a copy";
      Shot(stats, "curvefit-stats");
      stats.OKBtn->click();
    });
    form.StatsBtn->click();
    EXPECT_TRUE(statsSeen);
    const std::string& copied = platform().clipboard;
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\t'), 2) << "two rows of two cells";
    // A single carriage return means that rows are separated by a line break and none follows the
    // last row.
    EXPECT_EQ(std::count(copied.begin(), copied.end(), '\r'), 1);
    form.OKBtn->click();
  });
  RunCurveFit();
  EXPECT_TRUE(seen);
  ASSERT_EQ(PlotWindow().Current()->Curves.size(), 2u);
  EXPECT_EQ(PlotWindow().Current()->Curves[1]->NPoints, 31);
  if (auto* plot = dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot))) {
    plot->resize(700, 520);
    Shot(*plot, "curvefit-plot");
  }
  // Opened again, the dialog lists the fitted curve too, with the plot behind.
  bool again = false;
  testing::WhenShown<TCurveFitForm>([&](TCurveFitForm& form) {
    again = true;
    EXPECT_EQ(form.ListBox->count(), 2);
    form.move(520, 300);
    Shot(form, "curvefit-again");
    form.reject();
  });
  RunCurveFit();
  EXPECT_TRUE(again);
  EXPECT_EQ(PlotWindow().Current()->Curves.size(), 2u);
}

// Negative values in exponential form are the widest the grid shows: each
// column is wide enough for every one of them.
TEST_F(CurveFitFormTest, TheStatisticsGridShowsNegativeValuesWhole) {
  Start();
  // No fit is run here: the results are written straight into the dialog's data, so the widths can
  // be tested with chosen extremes such as a three-digit exponent.
  TCurveFitDlg fit;
  fit.FitKind = 5;
  fit.NPoints = 12;
  fit.CoefficientCount = 3;
  fit.CoefficientList.fill(-1);
  for (int32_t p = 0; p < 3; ++p) fit.CoefficientList[static_cast<size_t>(p)] = p;
  fit.Coefficients = {-2.256776e3L, -1.234567e-12L, -9.876543e100L};
  fit.StdErrors = {-1.111111e-10L, 2.5e-3L, -8.888888e88L};
  TCFStatsDlg dialog(fit);
  dialog.FormActivate();
  TCFStatsForm form(dialog, frame());
  ASSERT_EQ(form.Grid->item(0, 0)->text().trimmed(), "-2.256776E+03");
  for (int c = 0; c < 2; ++c) {
    const QFontMetrics metrics(form.Grid->font());
    for (int r = 0; r < 3; ++r) {
      const QString text = form.Grid->item(r, c)->text();
      // The text is measured untrimmed, with any padding the cell carries, and 4 more pixels are
      // required.
      EXPECT_GE(form.Grid->columnWidth(c), metrics.horizontalAdvance(text) + 4) << text.toStdString();
    }
  }
}

TEST_F(CurveFitFormTest, UserEquationGoesThroughTheGuessDialog) {
  Start();
  InitCurveFitSettings();
  ShowPlot();
  bool guessSeen = false;
  testing::WhenShown<TCurveFitForm>([&](TCurveFitForm& form) {
    form.UserB->click();
    EXPECT_TRUE(form.UserEqn->isVisible());
    EXPECT_FALSE(form.PaintEqn->isVisible());
    form.UserEqn->setPlainText("y = a0*exp(a1*x)");
    testing::WhenShown<TcfGuessForm>([&](TcfGuessForm& guess) {
      guessSeen = true;
      EXPECT_EQ(guess.windowTitle(), "y = a0*exp(a1*x)");
      // Row 0 belongs to a0 and row 1 to a1. The starting values are 1 and 0.1, so the second has
      // to move well away from its guess to reach the 0.5037 checked below.
      guess.Grid->item(0, 0)->setText("1");
      guess.Grid->item(0, 1)->setText("-100");
      guess.Grid->item(0, 2)->setText("100");
      guess.Grid->item(1, 0)->setText("0.1");
      guess.Grid->item(1, 1)->setText("-100");
      guess.Grid->item(1, 2)->setText("100");
      Shot(guess, "curvefit-guess");
      guess.OKBtn->click();
    });
    form.OKBtn->click();
    EXPECT_TRUE(guessSeen);
    ASSERT_TRUE(form.Dlg.PlotState);
    EXPECT_TRUE(form.PaintEqn->isVisible());
    // Differs from the 0.4955 that a line through ln y gives for the same points, because here the
    // squared differences of y itself are minimised, which gives the large values more weight.
    EXPECT_NEAR(static_cast<double>(form.Dlg.Coefficients[1]), 0.5037, 1e-3);
    Shot(form, "curvefit-user");
    form.reject();
  });
  RunCurveFit();
  EXPECT_TRUE(guessSeen);
  EXPECT_EQ(PlotWindow().Current()->Curves.size(), 1u) << "Exit adds nothing";
}

}  // namespace
}  // namespace ombrel

// The Linear Regression dialog on its form, from the Tables menu: columns
// chosen by clicks, a term excluded by a click on the drawn equation, the fit
// and the statistics dialog. With OMBREL_REGRESSION_SHOTS naming a folder,
// the dialogs are photographed from the X display's root window.
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <string>

#include "plotsetup/LinearRegression.h"
#include "plotsetup/forms/LinearRegressionForm.h"
#include "support/WindowTest.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

class LinearRegressionFormTest : public testing::WindowTest {
 protected:
  static void Shot(QWidget& form, const std::string& name) {
    const char* folder = std::getenv("OMBREL_REGRESSION_SHOTS");
    if (!folder) return;
    form.raise();
    form.activateWindow();
    for (int i = 0; i < 20; ++i) {
      QApplication::processEvents();
      QTest::qWait(25);
    }
    const std::string command = "import -window root " + std::string(folder) + "/" + name + ".png";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(LinearRegressionFormTest, ColumnsClickedFitAndStatistics) {
  Start();
  // y = 1 + 2 x exactly, and a second column z that the fit leaves out by a click.
  TTableWindow* w = SetUpTable(tkLookup, 6, 3);
  ASSERT_NE(w, nullptr);
  const char* names[] = {"y", "x", "z"};
  for (int c = 0; c < 3; ++c) w->Columns()[static_cast<size_t>(c)]->Header = names[c];
  for (int r = 0; r < 6; ++r) {
    w->Columns()[0]->Values[static_cast<size_t>(r)] = 1 + 2 * r;
    w->Columns()[1]->Values[static_cast<size_t>(r)] = r;
    w->Columns()[2]->Values[static_cast<size_t>(r)] = r * r % 5;
  }
  bool seen = false, statsSeen = false;
  testing::WhenShown<TLinearRegressionForm>([&](TLinearRegressionForm& form) {
    seen = true;
    form.ListBox1->setCurrentRow(0);
    emit form.ListBox1->itemClicked(form.ListBox1->item(0));
    form.ListBox2->item(1)->setSelected(true);
    emit form.ListBox2->itemClicked(form.ListBox2->item(1));
    form.ListBox2->item(2)->setSelected(true);
    emit form.ListBox2->itemClicked(form.ListBox2->item(2));
    QApplication::processEvents();
    EXPECT_EQ(form.Dlg.Equation, "y=a0+a1*x+a2*x^2+a3*z+a4*z^2");
    EXPECT_TRUE(form.OKBtn->isEnabled());
    form.Image->repaint();
    // A click on the last term's box selects it; Exclude crosses it out.
    ASSERT_EQ(form.Dlg.TermBoxCount, 5);
    for (int t : {2, 3, 4}) {
      const TRect box = form.Dlg.TermBoxes[static_cast<size_t>(t)];
      QTest::mouseClick(form.Image, Qt::LeftButton, {}, QPoint((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2));
      EXPECT_EQ(form.Dlg.SelectedTerm, t);
      EXPECT_TRUE(form.ExcludeBtn->isEnabled());
      form.ExcludeBtn->click();
    }
    Shot(form, "regression-defining");
    form.OKBtn->click();
    ASSERT_TRUE(form.Dlg.Results);
    EXPECT_EQ(form.OKBtn->text(), "Copy");
    EXPECT_NEAR(static_cast<double>(form.Dlg.Coefficients[0]), 1, 1e-12);
    EXPECT_NEAR(static_cast<double>(form.Dlg.Coefficients[1]), 2, 1e-12);
    EXPECT_EQ(form.Dlg.Coefficients[3], 0);
    Shot(form, "regression-fitted");
    testing::WhenShown<TLinRegressStatsForm>([&](TLinRegressStatsForm& stats) {
      statsSeen = true;
      auto* grid = stats.findChild<QTableWidget*>();
      ASSERT_NE(grid, nullptr);
      EXPECT_EQ(grid->rowCount(), 5);
      EXPECT_EQ(grid->item(2, 0)->text(), "  *****");
      Shot(stats, "regression-stats");
      stats.accept();
    });
    form.StatsBtn->click();
    EXPECT_FALSE(form.Dlg.Results) << "coming back starts the dialog afresh";
    form.reject();
  });
  LinearRegressionCommand();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(statsSeen);
}

}  // namespace
}  // namespace ombrel

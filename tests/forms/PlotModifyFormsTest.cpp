// The plot-changing dialogs on their forms, opened from the Plots menu and
// from each other: Modify Plot with its error bar and automatic-data
// dialogs, Modify Axis and Delete Plot Window. With OMBREL_PLOT_SHOTS naming
// a folder, each dialog is photographed from the X display's root window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <string>

#include "core/ProgramUnits.h"
#include "core/VariableIndex.h"
#include "plots/HotWireDialog.h"
#include "plotsetup/PlotSetupDialog.h"
#include "plots/PlotWindow.h"
#include "plotsetup/forms/PlotModifyForms.h"
#include "support/WindowTest.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

// Each test calls PlotOfATable first, then registers its WhenShown handler and afterwards calls
// the menu handler. The order matters: the results are asserted as soon as the menu call returns,
// so the dialog has to be answered and closed within it. The `seen` flags prove that a handler
// really ran, because expectations inside a handler that is never called would pass silently.
class PlotModifyFormsTest : public testing::WindowTest {
 protected:
  // A solved-looking table of x and y = x^2 over five runs and its plot.
  void PlotOfATable() {
    Start();
    Type("y = x^2");
    main->CheckFormat1Click();
    CurrentProgramUnit = MainProgramUnit();
    // Slot 0 is a filler, so that x and y stand at 1 and 2, the same column numbers SetmyCell is
    // given below.
    ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y"))};
    TTableWindow* w = SetUpTable(tkParametric, 5, 2);
    ASSERT_NE(w, nullptr);
    for (int32_t r = 1; r <= 5; ++r) {
      w->SetmyCell(kShownTable, 0, r, r, 1, 1);
      // The y cells are written directly instead of being solved: runs 1 to 5 hold 1, 4, 9, 16 and
      // 25.
      w->SetmyCell(kShownTable, 0, r * r, r, 2, 1);
    }
    w->MultipleTableRefresh();
    TableFirstRun = 1, TableLastRun = 5;
    // The setup dialog's engine is driven without a form, in the order a user would cause: create,
    // activate, choose, OK. Index 0 is x and index 1 is y, which gives the plot listed later as "y
    // vs x".
    TPlotSetup d;
    d.FormCreate();
    d.FormActivate();
    d.XIndex = 0;
    d.ListBoxXClick();
    d.YSelected[1] = true;
    d.ListBoxYClick();
    d.OKBtnClick();
    d.FormDestroy();
    ASSERT_EQ(PlotList.size(), 1u);
    QApplication::processEvents();
  }
  // The root window of the display as a picture, when asked for.
  static void Shot(QWidget& form, const std::string& name) {
    // An ordinary run leaves here, so it needs neither the `import` tool nor a real X display.
    const char* folder = std::getenv("OMBREL_PLOT_SHOTS");
    if (!folder) return;
    form.raise();
    form.activateWindow();
    // Twenty rounds of 25 ms give the raised window about half a second to be painted; the root
    // window is photographed as it stands at that moment.
    for (int i = 0; i < 20; ++i) {
      QApplication::processEvents();
      QTest::qWait(25);
    }
    const std::string command = "import -window root " + std::string(folder) + "/" + name + ".png";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(PlotModifyFormsTest, ModifyPlotChangesTheColourAndDataAndAsksForErrorBars) {
  PlotOfATable();
  // The curve is read through this reference after the dialog has closed, so OK has to change the
  // existing record in place.
  TCurveRec& c = *PlotList[0]->Curves[0];
  c.AutoUpdate = 1;
  ASSERT_EQ(c.NPoints, 5);
  bool seen = false, errorSeen = false, dataSeen = false;
  testing::WhenShown<TModPlotForm>([&](TModPlotForm& form) {
    seen = true;
    EXPECT_EQ(form.windowTitle(), "Modify Plot 1: Plot 1");
    ASSERT_EQ(form.PlotListBox->count(), 1);
    EXPECT_EQ(form.PlotListBox->item(0)->text(), "1.  y vs x");
    EXPECT_TRUE(form.HotWirePropsB->isEnabled());
    Shot(form, "modify-plot");
    // The Data button opens the automatic-data dialog; Cancel leaves it.
    testing::WhenShown<QDialog>([&](QDialog& data) {
      dataSeen = data.windowTitle() == "Modify Automatic Plot Data";
      Shot(data, "modify-automatic-plot-data");
      data.reject();
    });
    // The handler for the inner dialog is registered before this click, which opens it.
    form.HotWirePropsB->click();
    // The Y error box opens the error bar dialog; 0.1 absolute.
    testing::WhenShown<TErrorBarForm>([&](TErrorBarForm& bars) {
      errorSeen = true;
      EXPECT_EQ(bars.windowTitle(), "Specify Error Bar Information for y");
      bars.IdenticalCB->click();
      Shot(bars, "error-bar");
      bars.Upper.AbsEdit->setText("0.1");
      bars.OKBtn->click();
    });
    form.ErrorBarsYCB->click();
    // The colour is looked up by its item data, not its row, so the check for Color 2 does not
    // depend on the order of the list.
    form.ColorBox->setCurrentIndex(form.ColorBox->findData(2));
    form.OKBtn->click();
  });
  main->ModifyPlot1Click();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(dataSeen);
  EXPECT_TRUE(errorSeen);
  EXPECT_EQ(c.Color, 2);
  ASSERT_EQ(c.YErrorPlus.size(), 5u);
  // Index 4 is the last of the five points. The comparison is exact and in long double: where that
  // type is wider than double, a value that had passed through a double 0.1 would not match.
  EXPECT_EQ(c.YErrorPlus[4], 0.1L);
  EXPECT_EQ(c.YErrorBars, 1);
}

TEST_F(PlotModifyFormsTest, ModifyAxesRefusesABadIntervalThenApplies) {
  PlotOfATable();
  TCurveRec& c = *PlotList[0]->Curves[0];
  bool seen = false;
  testing::WhenShown<TModAxisForm>([&](TModAxisForm& form) {
    seen = true;
    EXPECT_TRUE(form.Xaxis->isChecked());
    Shot(form, "modify-axis");
    form.MaxVE->clear();
    // Typed keys raise the edit signals a user's typing does; setText would not emit textEdited.
    QTest::keyClicks(form.MaxVE, "10");
    form.IntervalV->setText("10");
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == "OK") b->click();
    EXPECT_TRUE(form.isVisible()) << "an interval of the whole range is refused";
    EXPECT_EQ(form.focusWidget(), form.IntervalV);
    // The refused text comes back selected, so that typing replaces it.
    EXPECT_EQ(form.IntervalV->selectedText(), "10");
    form.IntervalV->setText("2");
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == "OK") b->click();
  });
  main->ModifyAxes1Click();
  ASSERT_TRUE(seen);
  EXPECT_EQ(c.XMax, 10);
  // The interval 2 is stored as a count: from 0 to 10 there are 10 / 2 = 5 divisions.
  EXPECT_EQ(c.XDivisions, 5);
}

TEST_F(PlotModifyFormsTest, DeletePlotWindowDeletesTheChosenPlot) {
  PlotOfATable();
  PlotWindow().DuplicatePlot();
  ASSERT_EQ(PlotList.size(), 2u);
  bool seen = false;
  testing::WhenShown<TDeletePlotForm>([&](TDeletePlotForm& form) {
    seen = true;
    ASSERT_EQ(form.PlotListBox->count(), 2);
    EXPECT_EQ(form.PlotListBox->item(1)->text(), " Plot 1(copy)");
    EXPECT_TRUE(form.PlotListBox->item(1)->isSelected()) << "the current plot";
    Shot(form, "delete-plot-window");
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == "Delete") b->click();
  });
  main->DeletePlotWindow1Click();
  ASSERT_TRUE(seen);
  ASSERT_EQ(PlotList.size(), 1u);
  // The copy was the preselected entry, so Delete without another choice removes it and the first
  // plot keeps its caption.
  EXPECT_EQ(PlotWindow().TabCaptions[0], "Plot 1");
}

}  // namespace
}  // namespace ombrel

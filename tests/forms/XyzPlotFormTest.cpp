// The X-Y-Z Plot Setup dialog from the Plots menu's command, and the Plot
// window showing the colour bands, contour lines and 3-D view it makes, with
// the 3-D panel and its limits dialog. With OMBREL_SHOT_DIR set (under a real
// display) each stage is saved as a picture of the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>

#include <cmath>
#include <cstdlib>

#include "core/VariableIndex.h"
#include "plotsetup/ContourSetup.h"
#include "plots/PlotWindow.h"
#include "plotsetup/forms/ContourSetupForm.h"
#include "plots/forms/Panel3DForm.h"
#include "plots/forms/PlotForm.h"
#include "plots/forms/PlotToolBar.h"
#include "tables/TableStore.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

using testing::WhenShown;

class XyzPlotFormTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    testing::WindowTest::SetUp();
    ContourMemory = TContourMemory{};
  }
  void TearDown() override {
    PlotWindow().DisposeAll();
    testing::WindowTest::TearDown();
  }
  // z = sin(x) cos(y) + x y / 10 at 144 scattered points over 0..6 and 0..4.
  void Table() {
    Start();
    Type("z = sin(x)*cos(y) + x*y/10");
    main->CheckFormat1Click();
    CurrentProgramUnit = MainProgramUnit();
    ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y")),
                            static_cast<int16_t>(FindVariable("z"))};
    TTableWindow* w = SetUpTable(tkParametric, 144, 3);
    ASSERT_NE(w, nullptr);
    for (int32_t r = 1; r <= 144; ++r) {
      const double x = ((r - 1) % 12 + 0.5 * std::sin(r * 1.7)) * 0.5 + 0.25, y = ((r - 1) / 12) * 4.0 / 11;
      w->SetmyCell(kShownTable, tkParametric, x, r, 1, 1);
      w->SetmyCell(kShownTable, tkParametric, y, r, 2, 1);
      w->SetmyCell(kShownTable, tkParametric, std::sin(x) * std::cos(y) + x * y / 10, r, 3, 1);
    }
    w->MultipleTableRefresh();
    TableFirstRun = 1, TableLastRun = 144;
  }
  static void Shot(const char* name) {
    const char* dir = std::getenv("OMBREL_SHOT_DIR");
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    if (!dir) return;
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(dir) + "/" + name + ".png", "PNG");
  }
  TPlotForm* PlotForm() { return dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot)); }
};

TEST_F(XyzPlotFormTest, ColourBandsThroughTheDialog) {
  Table();
  bool seen = false;
  WhenShown<TContourSetupDlg>([&](TContourSetupDlg& form) {
    seen = true;
    EXPECT_EQ(form.windowTitle(), "X-Y-Z Plot Setup");
    EXPECT_EQ(form.ListBoxX->currentItem()->text(), "x");
    EXPECT_EQ(form.ListBoxY->currentItem()->text(), "y");
    EXPECT_EQ(form.ListBoxZ->currentItem()->text(), "z");
    EXPECT_TRUE(form.OKBtn->isEnabled());
    EXPECT_FALSE(form.ProgressPanel->isVisible());
    Shot("setup-dialog");
    form.BandsB->click();
    EXPECT_EQ(form.LegendBox->text(), "Include legend");
    EXPECT_FALSE(form.GridX->isVisible());
    Shot("setup-dialog-bands");
    form.OKBtn->click();
  });
  main->ContourPlotCommand();
  ASSERT_TRUE(seen);
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(PlotList[0]->FirstCurve()->PlotType, 5);
  ASSERT_NE(PlotForm(), nullptr);
  EXPECT_TRUE(PlotForm()->isVisible());
  EXPECT_FALSE(PlotForm()->Panel3D->isVisible());
  PlotForm()->resize(800, 500);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  // The tool bar stands right of the legend, whose boxes begin 20 pixels
  // right of the frame and whose labels 50 pixels right of it, not over it.
  const int32_t right = PlotWindow().Settings.PlotRect.Right;
  EXPECT_TRUE(PlotForm()->ToolBar->isVisible());
  EXPECT_GT(PlotForm()->ToolBar->x(), right + 50 + 20);
  Shot("colour-bands");
}

TEST_F(XyzPlotFormTest, ContourLinesWithLevelLabels) {
  Table();
  WhenShown<TContourSetupDlg>([&](TContourSetupDlg& form) {
    form.MinZV->setText("-1");
    form.MaxZV->setText("3");
    form.IntervalVZ->setText("0.25");
    form.OKBtn->click();
  });
  main->ContourPlotCommand();
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(PlotList[0]->FirstCurve()->PlotType, 4);
  EXPECT_GT(PlotList[0]->Curves.size(), 5u);
  EXPECT_EQ(PlotList[0]->TextItems.size(), 2 + PlotList[0]->Curves.size());
  PlotForm()->resize(700, 480);
  Shot("contour-lines");
}

TEST_F(XyzPlotFormTest, ThreeDimensionalViewWithItsPanelAndLimitsDialog) {
  Table();
  WhenShown<TContourSetupDlg>([&](TContourSetupDlg& form) {
    form.Plot3DRB->click();
    EXPECT_FALSE(form.IntervalVZ->isVisible());
    Shot("setup-dialog-3d");
    form.OKBtn->click();
  });
  main->ContourPlotCommand();
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_EQ(PlotList[0]->FirstCurve()->PlotType, 6);
  TPanel3DForm* panel = PlotForm()->Panel3D;
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->ResolutionTB->value(), 50);
  EXPECT_EQ(panel->XValue->text(), panel->View.Panel.XValue.c_str());
  PlotForm()->resize(900, 600);
  Shot("view-3d");
  // The view fills the area below the tab strip.
  const QWidget* area = PlotForm()->Scroller->viewport();
  const TShortRect& view = PlotWindow().Settings.PlotRect;
  EXPECT_EQ(view.Right - view.Left, area->width());
  EXPECT_EQ(view.Bottom - view.Top, area->height());
  // The tool bar stays on the view.
  EXPECT_LT(PlotForm()->ToolBar->geometry().right(), area->width());
  // A drag on the view away from the texts turns the camera and leaves the
  // view where it is.
  const TShortRect before = view;
  const auto camera = panel->View.View.Camera;
  QWidget* plotArea = PlotForm()->PlotArea;
  const QPoint from(area->width() / 2, area->height() / 2), to = from + QPoint(40, 25);
  QTest::mousePress(plotArea, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), plotArea->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(plotArea, &move);
  QTest::mouseRelease(plotArea, Qt::LeftButton, {}, to);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_EQ(PlotWindow().Settings.PlotRect.Left, before.Left);
  EXPECT_EQ(PlotWindow().Settings.PlotRect.Top, before.Top);
  const auto turned = panel->View.View.Camera;
  EXPECT_TRUE(turned.X != camera.X || turned.Y != camera.Y || turned.Z != camera.Z);
  // A small window is widened to hold the whole panel.
  PlotForm()->resize(300, 300);
  PlotWindow().changed();
  EXPECT_GE(panel->width(), panel->minimumSizeHint().width());
  // A turn from the panel's buttons is kept in the plot.
  panel->View.TopBtnClick();
  panel->ResolutionTB->setValue(70);
  EXPECT_EQ(PlotWindow().Settings.View3DTrackBars[4], 70);
  EXPECT_NEAR(static_cast<double>(PlotList[0]->FirstCurve()->XValues[6]), 8.608521, 1e-12);
  panel->View.FrontBtnClick();
  panel->ResolutionTB->setValue(50);
  bool limits = false;
  WhenShown<TScaleMinMaxForm>([&](TScaleMinMaxForm& form) {
    limits = true;
    EXPECT_EQ(form.windowTitle(), "Grid limits for x (X-axis)");
    Shot("grid-limits-dialog");
    form.MinEdit->setText("1,5");
    QTest::keyClick(&form, Qt::Key_Return);
    EXPECT_TRUE(form.isVisible()) << "a decimal comma is refused";
    form.MinEdit->setText("1");
    QTest::keyClick(&form, Qt::Key_Return);
  });
  panel->View.LimitsPopup(1, false);
  EXPECT_TRUE(limits);
}

}  // namespace
}  // namespace ombrel

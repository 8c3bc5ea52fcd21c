// The Plot window's tool bar on a real X display: a rectangle drawn with its
// button and the mouse, selected with its eight handles, and a line drawn
// with Shift held; screenshots are saved beside the build to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QScreen>
#include <QToolButton>

#include "plots/PlotWindow.h"
#include "plots/forms/PlotForm.h"
#include "plots/forms/PlotToolBar.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

class PlotToolBarSessionTest : public testing::WindowTest {};

void Shot(QWidget* window, const char* name) {
  QDir().mkpath(testing::ScreenshotFolder());
  const QString file = testing::ScreenshotFolder() + "/" + name;
  EXPECT_TRUE(window->screen()->grabWindow(0).save(file, "PNG")) << file.toStdString();
}

TEST_F(PlotToolBarSessionTest, ABoxAndALineDrawnWithTheToolBar) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  TPlotWindow& w = PlotWindow();
  TPlotRec& plot = *w.CreateMPRPtr();
  auto curve = std::make_unique<TCurveRec>();
  curve->NPoints = 3;
  curve->XValues = {0, 5, 10};
  curve->YValues = {1, 4, 2};
  curve->XMax = curve->YMax = 10, curve->XInterval = curve->YInterval = 2;
  curve->Color = 2;
  plot.Curves.push_back(std::move(curve));
  w.SelectTab(0);
  w.Show();
  QTest::qWait(300);
  auto* form = dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot));
  ASSERT_NE(form, nullptr);
  TPlotToolBar* tools = form->ToolBar;
  ASSERT_TRUE(tools->isVisible());
  EXPECT_EQ(tools->BoxButton->toolTip(), "Add rectangle ");
  EXPECT_FALSE(tools->AlignButton->isEnabled());

  // The plot widget's point of plot coordinates (x, y).
  QWidget* area = form->PlotArea;
  auto at = [](int x, int y) { return QPoint(x, y - kPlotTabHeight); };
  const TShortRect frameRect = w.Settings.PlotRect;
  const int x0 = frameRect.Left + 60, y0 = frameRect.Top + 40;

  QTest::mouseClick(tools->BoxButton, Qt::LeftButton);
  EXPECT_TRUE(tools->BoxButton->isChecked());
  ASSERT_TRUE(tools->DrawingLayer->isVisible());
  QTest::mousePress(tools->DrawingLayer, Qt::LeftButton, {}, at(x0, y0));
  QTest::mouseMove(tools->DrawingLayer, at(x0 + 70, y0 + 45));
  QTest::qWait(100);
  Shot(form, "plot-toolbar-band.png");
  QTest::mouseRelease(tools->DrawingLayer, Qt::LeftButton, {}, at(x0 + 120, y0 + 70));
  QTest::qWait(50);
  ASSERT_EQ(plot.DrawObjects.size(), 1u);
  EXPECT_EQ(plot.DrawObjects[0]->Bounds,
            (TShortRect{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x0 + 120),
                        static_cast<int16_t>(y0 + 70)}));
  EXPECT_FALSE(tools->BoxButton->isChecked());
  EXPECT_FALSE(tools->DrawingLayer->isVisible());

  // A line with Shift: a drag of (100, 30) lies flat.
  QTest::mouseClick(tools->lineButton, Qt::LeftButton);
  QTest::mousePress(tools->DrawingLayer, Qt::LeftButton, {}, at(x0, y0 + 120));
  QTest::mouseMove(tools->DrawingLayer, at(x0 + 50, y0 + 135));
  QTest::mouseRelease(tools->DrawingLayer, Qt::LeftButton, Qt::ShiftModifier, at(x0 + 100, y0 + 150));
  ASSERT_EQ(plot.DrawObjects.size(), 2u);
  EXPECT_EQ(plot.DrawObjects[1]->Bounds.Bottom, y0 + 120);

  // The rectangle selected shows its eight handles, and with two items Align is enabled.
  plot.DrawObjects[0]->Selected = 1;
  plot.DrawObjects[1]->Selected = 1;
  w.changed();
  QTest::qWait(150);
  EXPECT_TRUE(tools->AlignButton->isEnabled());
  area->update();
  QTest::qWait(100);
  Shot(form, "plot-toolbar-selected.png");
}

}  // namespace
}  // namespace ombrel

// A model with a Parametric table and an x-y plot of it, saved and opened
// again on a real X display: the Plot window shows the plot, and a
// screenshot is saved beside the build for a person to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QScreen>

#include <filesystem>

#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/VariableIndex.h"
#include "files/ModelFiles.h"
#include "plots/PlotWindow.h"
#include "plots/forms/PlotForm.h"
#include "support/WindowTest.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

class PlotSessionTest : public testing::WindowTest {};

TEST_F(PlotSessionTest, AModelsPlotOpensInThePlotWindow) {
  // The test needs a real X display for its windows and screenshots. On another Qt platform it
  // stops here, before anything is opened.
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  Type("y = x^2/5");
  // The mode is a global, so it is switched back straight after the call. Compiling is what
  // creates x and y, which FindVariable looks up below.
  CompileOnlyMode = true;
  CompileEquations(false, false);
  CompileOnlyMode = false;
  ClearError();
  // Columns count from 1 and slot 0 is a filler, so entry 1 is x and entry 2 is y.
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y"))};
  ParametricColumnCount = 2;
  TTableWindow* table = SetUpTable(tkParametric, 6, 2);
  ASSERT_NE(table, nullptr);
  std::vector<Extended> xs, ys;
  for (int run = 1; run <= 6; ++run) {
    // Six runs give x from 0 to 5 and y = x * x / 5, so the last point is (5, 5), exactly at the
    // end of both axes set below.
    const Extended x = run - 1, y = x * x / 5;
    table->SetmyCell(kShownTable, 0, x, run, 1, 1);
    table->SetmyCell(kShownTable, 0, y, run, 2, 0);
    xs.push_back(x);
    ys.push_back(y);
  }
  table->MultipleTableRefresh();

  // The plot as the Plot Setup dialog makes it, through the records.
  TPlotWindow& w = PlotWindow();
  TPlotRec& plot = *w.CreateMPRPtr();
  w.TabCaptions[0] = plot.Title = "Parabola";
  auto curve = std::make_unique<TCurveRec>();
  // The reference stays good after the curve is moved into plot.Curves, because moving a
  // unique_ptr hands over the pointer and leaves the object where it is.
  TCurveRec& c = *curve;
  c.NPoints = 6;
  c.XValues = xs;
  c.YValues = ys;
  c.Source = tkParametric;
  c.TableNumber = 1;
  // The columns are recorded as variable indexes, not as the table positions 1 and 2.
  c.XColumn = ParametricColumnVars[1];
  c.YColumn = ParametricColumnVars[2];
  c.XName = "x";
  c.YName = "y";
  c.XMin = 0, c.XMax = 5, c.XInterval = 1, c.XDivisions = 5;
  c.YMin = 0, c.YMax = 5, c.YInterval = 1, c.YDivisions = 5;
  c.XFormat = c.YFormat = 3;
  c.XDigits = c.YDigits = 3;
  c.Symbol = 2;
  c.Color = 2;
  c.LineStyle = 1;
  c.FirstRow = 1, c.LastRow = 6;
  plot.Curves.push_back(std::move(curve));
  // NewText adds to the selected plot, so the tab must be chosen before the titles and the legend
  // are made.
  w.SelectTab(0);
  // Creates an axis title and then places it by hand. Orientation 0 is used for the x title and 1
  // for the one left of the y axis. The offsets are relative to the plot rectangle, such as 28
  // below its bottom edge.
  auto title = [&](const char* text, int16_t left, int16_t top, uint8_t orientation) {
    TPlotTextRec* t = w.NewText(0, text, orientation, 0, 1, 12, 0, 1, 0);
    t->TextLeft = left;
    t->TextTop = top;
  };
  const TShortRect r = w.Settings.PlotRect;
  title("x", static_cast<int16_t>((r.Left + r.Right) / 2), static_cast<int16_t>(r.Bottom + 28), 0);
  title("y value", static_cast<int16_t>(r.Left - 50), static_cast<int16_t>((r.Top + r.Bottom) / 2 - 30), 1);
  TPlotTextRec* legend = w.NewText(0, "y = x^2/5", 0, 1, 1, 10, 0, 1, 0);
  legend->TextLeft = static_cast<int16_t>(r.Left + 50);
  legend->TextTop = static_cast<int16_t>(r.Top + 12);

  // A second plot: log X, a right axis with error bars, a legend box and an arrow.
  TPlotRec& second = *w.CreateMPRPtr();
  // Makes the second plot current, so that the texts below land on it. The reloaded first plot
  // must still have exactly three.
  w.SelectTab(1);
  // One curve for each y axis: side 1 runs from 0 to 5 in steps of 1, side 2 from 0 to 500 in
  // steps of 100. They share a logarithmic x axis from 1 to 1000, which is why the x values must
  // be above zero.
  for (int side = 1; side <= 2; ++side) {
    auto k = std::make_unique<TCurveRec>();
    k->NPoints = 4;
    k->XValues = {1, 10, 100, 1000};
    k->YValues = side == 1 ? std::vector<Extended>{1, 3, 2, 4} : std::vector<Extended>{100, 250, 300, 450};
    k->CurveNumber = static_cast<int16_t>(side);
    k->XLog = 1, k->XLogTicks = 1, k->XMin = 1, k->XMax = 1000, k->XFormat = 0, k->XDigits = 0;
    k->YSide = static_cast<int16_t>(side);
    k->YMin = 0, k->YMax = side == 1 ? 5 : 500, k->YInterval = side == 1 ? 1 : 100, k->YFormat = 3;
    k->Symbol = side == 1 ? 8 : 17, k->SymbolSize = side == 1 ? 8 : 10;
    k->Color = side == 1 ? 2 : 4;
    k->LineStyle = side == 1 ? lsDashed : lsDashDot;
    // YErrorPlus holds one length for each of the four points.
    if (side == 2) k->YErrorBars = 1, k->YErrorPlus = {20, 30, 25, 40};
    second.Curves.push_back(std::move(k));
  }
  const TShortRect r2 = w.Settings.PlotRect;
  TPlotTextRec* measured = w.NewText(0, "measured", 0, 1, 1, 10, 0, 1, 1);
  measured->TextLeft = static_cast<int16_t>(r2.Left + 40), measured->TextTop = static_cast<int16_t>(r2.Top + 10);
  TPlotTextRec* model = w.NewText(0, "model of T_in", 0, 2, 1, 10, 0, 1, 1);
  model->TextLeft = static_cast<int16_t>(r2.Left + 40), model->TextTop = static_cast<int16_t>(r2.Top + 28);
  TPlotTextRec* tilted = w.NewText(0, "rising", 2, 0, 2, 12, 2, 5, 0);
  tilted->Angle = 30;
  tilted->TextLeft = static_cast<int16_t>(r2.Left + 150), tilted->TextTop = static_cast<int16_t>(r2.Top + 120);
  auto box = std::make_unique<TDrawObjectRec>();
  // The box spans 8 to 130 across and 6 to 48 down from the plot's corner, enough to enclose the
  // legend lines that start at 10 and 28.
  box->Kind = okBox, box->Bounds = {static_cast<int16_t>(r2.Left + 8), static_cast<int16_t>(r2.Top + 6),
                                    static_cast<int16_t>(r2.Left + 130), static_cast<int16_t>(r2.Top + 48)};
  box->ArrowSize = 8, box->FillStyle = 0;
  second.DrawObjects.push_back(std::move(box));
  auto arrow = std::make_unique<TDrawObjectRec>();
  arrow->Kind = okLine, arrow->ArrowHead = 1, arrow->LineColor = 0xFF0000, arrow->ArrowSize = 4;
  arrow->Bounds = {static_cast<int16_t>(r2.Left + 200), static_cast<int16_t>(r2.Top + 30),
                   static_cast<int16_t>(r2.Left + 240), static_cast<int16_t>(r2.Top + 75)};
  second.DrawObjects.push_back(std::move(arrow));
  w.SelectTab(0);

  const std::filesystem::path file = std::filesystem::temp_directory_path() / "ombrel-plot-session.kuv";
  ASSERT_TRUE(SaveModelFile(file.string(), false, false, true)) << GetMessageText(ErrorNumber);
  // Empties the model so that everything checked afterwards must have come from the file. The
  // plot, curve and text references taken above belong to the old records and must not be used
  // past this point.
  ResetModel();
  EXPECT_TRUE(PlotList.empty());
  ASSERT_TRUE(ReadModelFile(false, file.string())) << GetMessageText(ErrorNumber);
  std::filesystem::remove(file);
  ASSERT_EQ(PlotList.size(), 2u);
  // The x title, the y title and the legend.
  ASSERT_EQ(PlotList[0]->TextItems.size(), 3u);
  ASSERT_EQ(PlotList[1]->DrawObjects.size(), 2u);
  w.Show();
  // Runs the event loop for a while so that the window gets shown and painted before it is
  // inspected and photographed.
  QTest::qWait(300);
  auto* form = dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->PlotTabControl->count(), 2);
  EXPECT_EQ(form->PlotTabControl->tabText(0), "Parabola");
  EXPECT_EQ(form->windowTitle(), "Parabola");
  QDir().mkpath(testing::ScreenshotFolder());
  const QString shot = testing::ScreenshotFolder() + "/session-plot.png";
  // Window 0 stands for the whole screen, so the picture shows the frame together with whatever
  // else is on the display.
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(shot, "PNG")) << shot.toStdString();
  // The second tab, chosen by a click on it; its legend shows a subscript.
  Preferences.DisplaySubscripts = 1;
  // A real mouse click instead of SelectTab, so the path from the tab control to the plot window
  // is tested too.
  QTest::mouseClick(form->PlotTabControl, Qt::LeftButton, {}, form->PlotTabControl->tabRect(1).center());
  QTest::qWait(200);
  // PlotNumber counts from 1 while tabRect and SelectTab count from 0. The second plot was given
  // no title, so the caption falls back to its number.
  EXPECT_EQ(w.PlotNumber, 2);
  EXPECT_EQ(form->windowTitle(), "Plot 2");
  const QString shot2 = testing::ScreenshotFolder() + "/session-plot-2.png";
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(shot2, "PNG")) << shot2.toStdString();
}

}  // namespace
}  // namespace ombrel

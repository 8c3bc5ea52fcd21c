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
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  Type("y = x^2/5");
  CompileOnlyMode = true;
  CompileEquations(false, false);
  CompileOnlyMode = false;
  ClearError();
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y"))};
  ParametricColumnCount = 2;
  TTableWindow* table = SetUpTable(tkParametric, 6, 2);
  ASSERT_NE(table, nullptr);
  std::vector<Extended> xs, ys;
  for (int run = 1; run <= 6; ++run) {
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
  TCurveRec& c = *curve;
  c.NPoints = 6;
  c.XValues = xs;
  c.YValues = ys;
  c.Source = tkParametric;
  c.TableNumber = 1;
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
  w.SelectTab(0);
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

  const std::filesystem::path file = std::filesystem::temp_directory_path() / "ombrel-plot-session.kuv";
  ASSERT_TRUE(SaveModelFile(file.string(), false, false, true)) << GetMessageText(ErrorNumber);
  ResetModel();
  EXPECT_TRUE(PlotList.empty());
  ASSERT_TRUE(ReadModelFile(false, file.string())) << GetMessageText(ErrorNumber);
  std::filesystem::remove(file);
  ASSERT_EQ(PlotList.size(), 1u);
  ASSERT_EQ(PlotList[0]->TextItems.size(), 3u);
  w.Show();
  QTest::qWait(300);
  auto* form = dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->PlotTabControl->count(), 1);
  EXPECT_EQ(form->PlotTabControl->tabText(0), "Parabola");
  EXPECT_EQ(form->windowTitle(), "Parabola");
  QDir().mkpath(OMBREL_SCREENSHOT_DIR);
  const QString shot = QString(OMBREL_SCREENSHOT_DIR) + "/session-plot.png";
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(shot, "PNG")) << shot.toStdString();
}

}  // namespace
}  // namespace ombrel

// The X-Y Plot command on a real X display: a model whose Parametric table
// was solved run by run is saved and opened again, the Plot Setup dialog
// lists its columns with the proposed scales, and OK shows the plot. The
// screenshots land beside the build for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <filesystem>

#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/StringValues.h"
#include "core/VariableIndex.h"
#include <QSpinBox>
#include "files/ModelFiles.h"
#include "plots/PlotWindow.h"
#include "plots/forms/PlotForm.h"
#include "plotsetup/forms/PlotSetupForm.h"
#include "solver/analysis/TableRuns.h"
#include "support/WindowTest.h"
#include "tables/TableStore.h"

namespace ombrel {
namespace {

class PlotSetupSessionTest : public testing::WindowTest {};

TEST_F(PlotSetupSessionTest, XYPlotCommandMakesThePlotOfATable) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  Type("y = x^2");
  CompileOnlyMode = true;
  CompileEquations(false, false);
  CompileOnlyMode = false;
  ClearError();
  ParametricColumnVars = {0, static_cast<int16_t>(FindVariable("x")), static_cast<int16_t>(FindVariable("y"))};
  ParametricColumnCount = 2;
  TTableWindow* table = SetUpTable(tkParametric, 10, 2);
  ASSERT_NE(table, nullptr);
  // Fills just the x column, with 1 to 10. The y column is left for SolveTable to work out.
  for (int run = 1; run <= 10; ++run) table->SetmyCell(kShownTable, 0, run, run, 1, 1);
  // The run range is global and has to be set before SolveTable, which takes no arguments.
  TableFirstRun = 1, TableLastRun = 10;
  BatchMode = true;
  SolveTable();
  BatchMode = false;
  ASSERT_EQ(ErrorNumber, 0) << GetMessageText(ErrorNumber);
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "ombrel-plot-setup-session.kuv";
  ASSERT_TRUE(SaveModelFile(file.string(), false, false, true)) << GetMessageText(ErrorNumber);
  ResetModel();
  ASSERT_TRUE(ReadModelFile(false, file.string())) << GetMessageText(ErrorNumber);
  std::filesystem::remove(file);
  // The table is looked up again because the pointer from SetUpTable dates from before the reset.
  ASSERT_NE(TableWindow(tkParametric), nullptr);

  QDir().mkpath(testing::ScreenshotFolder());
  const QString dir = testing::ScreenshotFolder();
  bool seen = false;
  // Must be armed before the command is triggered: trigger() does not return until the dialog
  // closes, and the timer fires inside the dialog's own event loop. Capturing locals by reference
  // works since the test function is still waiting there.
  QTimer::singleShot(400, [&] {
    TPlotSetupDlg* dialog = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TPlotSetupDlg*>(w); d && d->isVisible()) dialog = d;
    // Without a visible dialog nothing is clicked and seen stays false, which the check after the
    // trigger reports.
    if (!dialog) return;
    seen = true;
    EXPECT_EQ(dialog->ListBoxX->count(), 2);
    // Item 1 is the second column, y. The wait lets the selection be handled, after which the
    // proposed minimum must have appeared in its field.
    dialog->ListBoxY->item(1)->setSelected(true);
    QTest::qWait(200);
    EXPECT_FALSE(dialog->MinYV->text().isEmpty());
    dialog->SymbolBox->setCurrentIndex(1);
    dialog->LegendBox->setChecked(true);
    frame()->screen()->grabWindow(0).save(dir + "/session-plot-setup.png", "PNG");
    // Closes the dialog, which lets the waiting trigger() return.
    dialog->OKBtn->click();
  });
  ASSERT_NE(frame()->Action("XYPlot1"), nullptr);
  frame()->Action("XYPlot1")->trigger();
  EXPECT_TRUE(seen);
  ASSERT_EQ(PlotList.size(), 1u);
  ASSERT_EQ(PlotList[0]->Curves.size(), 1u);
  // One point for each of the ten runs.
  EXPECT_EQ(PlotList[0]->Curves[0]->NPoints, 10);
  QTest::qWait(400);
  auto* form = dynamic_cast<TPlotForm*>(frame()->ChildWindow(cwPlot));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(dir + "/session-plot-setup-result.png", "PNG"));
}

// A Lookup table whose first column holds sixty long texts: its labels would
// collide, so OK asks how many to skip.
TEST_F(PlotSetupSessionTest, StringLabelSetupOfATextColumn) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb");
  Start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
  TTableWindow* w = SetUpTable(tkLookup, 60, 2);
  ASSERT_NE(w, nullptr);
  // Columns() and Values count from 0, while the rows below run from 1 to 60, hence r - 1.
  TColumnRec& names = *w->Columns()[0];
  names.Header = "day";
  names.IsString = 1;
  names.Format.kind = fkString;
  w->Columns()[1]->Header = "n";
  for (int32_t r = 1; r <= 60; ++r) {
    // Cells are numeric, so the text goes into the string store and the cell keeps the value that
    // StoreStringValue returns. The column is marked as text both by IsString and by its format
    // kind.
    names.Values[static_cast<size_t>(r - 1)] = StoreStringValue("a long day name " + std::to_string(r));
    w->Columns()[1]->Values[static_cast<size_t>(r - 1)] = r % 7;
  }
  const QString dir = testing::ScreenshotFolder();
  QDir().mkpath(dir);
  bool asked = false;
  QTimer::singleShot(400, [&] {
    TPlotSetupDlg* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* d = dynamic_cast<TPlotSetupDlg*>(widget); d && d->isVisible()) dialog = d;
    if (!dialog) return;
    dialog->ListBoxY->item(1)->setSelected(true);
    // The second timer has to be set before OK is clicked, because that click opens the question
    // about skipped labels and comes back after it has been answered. This callback then runs
    // while the outer one is still inside click().
    QTimer::singleShot(400, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* skip = dynamic_cast<TSkipStrLabelForm*>(widget);
        if (!skip || !skip->isVisible()) continue;
        asked = true;
        frame()->screen()->grabWindow(0).save(dir + "/session-string-labels.png", "PNG");
        // The button is found by its caption, so a changed or translated "OK" would leave the
        // question open and the test waiting.
        for (QPushButton* b : skip->findChildren<QPushButton*>())
          if (b->text() == "OK") b->click();
      }
    });
    dialog->OKBtn->click();
  });
  frame()->Action("XYPlot1")->trigger();
  // Fails if the question never appeared, for example if the labels were thought to fit.
  EXPECT_TRUE(asked);
  ASSERT_EQ(PlotList.size(), 1u);
  EXPECT_GE(PlotList[0]->Curves[0]->XTicksPerDivision, 1);
  QTest::qWait(400);
  EXPECT_TRUE(frame()->screen()->grabWindow(0).save(dir + "/session-string-labels-result.png", "PNG"));
}

}  // namespace
}  // namespace ombrel

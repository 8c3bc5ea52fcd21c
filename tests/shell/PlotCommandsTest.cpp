// The Plots menu's Show Tool Bar, Modify Plot and Modify Axes around their
// dialogs: nothing without a plot; the tool bar shown inside the window.
#include <gtest/gtest.h>

#include "core/ProgramState.h"
#include "plotsetup/ModifyAxisDialog.h"
#include "plotsetup/ModifyPlotDialog.h"
#include "plots/PlotWindow.h"
#include "shell/MainWindow.h"

namespace ombrel {
namespace {

class PlotCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { PlotWindow().DisposeAll(); }
  void TearDown() override {
    PlotWindow().DisposeAll();
    ShowModPlotDlg = nullptr;
    ShowModAxisDlg = nullptr;
  }
  TKUV_D main;
};

TEST_F(PlotCommandsTest, WithoutAPlotNothingHappens) {
  int shown = 0;
  ShowModPlotDlg = [&](TModPlot&) { return ++shown, mrOK; };
  ShowModAxisDlg = [&](TModAxisDlg&) { return ++shown, mrOK; };
  ModelSaved = true;
  main.ShowToolBar1Click();
  main.ModifyPlot1Click();
  main.ModifyAxes1Click();
  EXPECT_TRUE(ModelSaved);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(CurrentPlotNo, 0);
}

TEST_F(PlotCommandsTest, ShowToolBarTogglesAndKeepsItInsideTheWindow) {
  TPlotWindow& w = PlotWindow();
  w.CreateMPRPtr();
  w.Show();
  w.ClientWidth = 500, w.ClientHeight = 400;
  w.ToolBarWidth = 40, w.ToolBarHeight = 150;
  ASSERT_TRUE(w.ToolBarShown);
  ModelSaved = true;
  main.ShowToolBar1Click();
  EXPECT_FALSE(w.ToolBarShown);
  EXPECT_FALSE(ModelSaved);
  w.ToolBarLeft = 480, w.ToolBarTop = -5;
  main.ShowToolBar1Click();
  EXPECT_TRUE(w.ToolBarShown);
  EXPECT_EQ(w.ToolBarLeft, 460);
  EXPECT_EQ(w.ToolBarTop, 0);
  w.ToolBarShown = false;
  w.ToolBarLeft = -3, w.ToolBarTop = 300;
  main.ShowToolBar1Click();
  EXPECT_EQ(w.ToolBarLeft, 0);
  EXPECT_EQ(w.ToolBarTop, 250);
  EXPECT_EQ(PlotList[0]->Settings.ToolBarVisible, 1) << "stored with the plot";
}

TEST_F(PlotCommandsTest, ModifyCommandsOpenTheirDialogsOnThePlotShown) {
  TPlotWindow& w = PlotWindow();
  for (int i = 0; i < 2; ++i) {
    TPlotRec* p = w.CreateMPRPtr();
    p->Curves.push_back(std::make_unique<TCurveRec>());
  }
  w.Show();
  w.SelectTab(1);
  int32_t axis = -1, plot = 0;
  ShowModPlotDlg = [&](TModPlot& d) {
    plot = d.Plot ? d.Plot->PlotNumber : -1;
    return mrCancel;
  };
  ShowModAxisDlg = [&](TModAxisDlg& d) {
    axis = d.Axis;
    return mrCancel;
  };
  main.ModifyPlot1Click();
  EXPECT_EQ(plot, 2);
  main.ModifyAxes1Click();
  EXPECT_EQ(axis, 1);
}

}  // namespace
}  // namespace ombrel

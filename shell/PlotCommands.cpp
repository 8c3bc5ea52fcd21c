// The Plots menu's commands of TKUV_D (shell/MainWindow.h).
#include <algorithm>

#include "shell/MainWindow.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "plotsetup/DeletePlotDialog.h"
#include "plotsetup/ModifyAxisDialog.h"
#include "plotsetup/ModifyPlotDialog.h"
#include "plotsetup/ContourSetup.h"
#include "plotsetup/PlotSetupDialog.h"
#include "plots/PlotWindow.h"
#include "plotsetup/PropertyPlot.h"

namespace ombrel {

void TKUV_D::PlotSetupCommand(bool bar, bool overlay) {
  TPlotWindow& window = PlotWindow();
  if (overlay) {
    if (window.TabCaptions.empty()) return;
    window.SelectTab(std::max(window.TabIndex, 0));
  }
  // A fresh dialog for each command, shown modally and freed.
  TPlotSetup dialog;
  dialog.BarPlot = bar;
  dialog.Overlay = overlay;
  dialog.FormCreate();
  if (ShowPlotSetup) ShowPlotSetup(dialog);
  dialog.FormDestroy();
}

bool TKUV_D::SelectPlot() {
  TPlotWindow& window = PlotWindow();
  if (window.TabCaptions.empty()) {
    CurrentPlotNo = 0;
    return false;
  }
  TChildWindowLink* frame = ChildWindows();
  const bool inFront = frame ? frame->ActiveSlot() == cwPlot : ActiveChildWindow == cwPlot && window.Shown;
  if (!inFront) {
    window.MPRFreshen(window.PlotNumber);
    window.Show();
    if (frame && frame->Exists(cwPlot)) frame->ShowAndFocus(cwPlot);
  }
  CurrentPlotNo = window.PlotNumber;
  return true;
}

void TKUV_D::ModifyPlot1Click() {
  if (!SelectPlot()) return;
  ShowModifyPlot();
}

void TKUV_D::ModifyAxes1Click() {
  if (!SelectPlot()) return;
  ShowModifyAxis(1);
}

void TKUV_D::DeletePlotWindow1Click() { DeletePlotWindowCommand(); }

void TKUV_D::ShowToolBar1Click() {
  if (!SelectPlot()) return;
  TPlotWindow& window = PlotWindow();
  ModelSaved = false;
  if (window.ToolBarShown) {
    window.ToolBarShown = false;
  } else {
    window.ToolBarShown = true;
    window.ToolBarLeft = std::max(0, window.ToolBarLeft);
    window.ToolBarTop = std::max(0, window.ToolBarTop);
    if (window.ClientWidth > 0 && window.ToolBarLeft + window.ToolBarWidth >= window.ClientWidth)
      window.ToolBarLeft = std::max(0, window.ClientWidth - window.ToolBarWidth);
    if (window.ClientHeight > 0 && window.ToolBarTop + window.ToolBarHeight >= window.ClientHeight)
      window.ToolBarTop = std::max(0, window.ClientHeight - window.ToolBarHeight);
  }
  window.Settings.ToolBarVisible = window.ToolBarShown ? 1 : 0;
  window.MPRFreshen(window.PlotNumber);
  window.Show();
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwPlot)) frame->ShowAndFocus(cwPlot);
}

void TKUV_D::PropertyPlot1Click() {
  // Made, shown modally and freed for each command.
  TPropPlotDlg dialog;
  dialog.FormCreate();
  if (ShowPropPlotDlg) ShowPropPlotDlg(dialog);
  dialog.FormDestroy();
}

void TKUV_D::ContourPlotCommand() {
  // A fresh dialog for each command, never an overlay, shown modally and freed.
  TContourSetup dialog;
  dialog.FormCreate();
  if (ShowContourSetup) ShowContourSetup(dialog);
  dialog.FormDestroy();
}

}  // namespace ombrel

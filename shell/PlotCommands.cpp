#include <algorithm>

#include "shell/MainWindow.h"
#include "plots/ContourSetup.h"
#include "plots/PlotSetupDialog.h"
#include "plots/PlotWindow.h"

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

void TKUV_D::ContourPlotCommand() {
  // A fresh dialog for each command, never an overlay, shown modally and freed.
  TContourSetup dialog;
  dialog.FormCreate();
  if (ShowContourSetup) ShowContourSetup(dialog);
  dialog.FormDestroy();
}

}  // namespace ombrel

/*
 * Lists the plots of the Plot window by tab caption and disposes of those marked.
 * DeletePlotWindowCommand runs the dialog in a fixed order: create, activate, show, then
 * DeleteClick on mrOK. Plot numbers are 1-based while the list is 0-based, and a deletion moves
 * later plots down by one, which the Diagram buttons have to follow.
 */
#include "plotsetup/DeletePlotDialog.h"

#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "plots/PlotWindow.h"

namespace ombrel {

std::function<TModalResult(TDeletePlotDlg&)> ShowDeletePlotDlg;

void DeletePlotButtons(int32_t number) {
  if (PlotDiagramLink.deletePlotButtons) PlotDiagramLink.deletePlotButtons(number);
}

void DeletePlotButtonsIn(std::vector<TPlotButtonRef>& buttons, int32_t number) {
  // Going backwards keeps the indices still to be visited valid after an erase. With number 2,
  // buttons for plots 1, 2 and 3 end up as buttons for 1 and 2.
  for (size_t i = buttons.size(); i-- > 0;) {
    TPlotButtonRef& b = buttons[i];
    if (b.Kind != kPlotButtonKind) continue;
    if (b.Plot == number) buttons.erase(buttons.begin() + static_cast<std::ptrdiff_t>(i));
    else if (b.Plot > number) --b.Plot;
  }
}

void TDeletePlotDlg::FormCreate() { DialogShowing = true; }
void TDeletePlotDlg::FormDestroy() { DialogShowing = false; }

void TDeletePlotDlg::FormActivate() {
  const TPlotWindow& window = PlotWindow();
  PlotListBox.clear();
  for (const std::string& caption : window.TabCaptions) PlotListBox.push_back(" " + caption);
  Selected.assign(PlotListBox.size(), false);
  ItemIndex = -1;
  TopIndex = 0;
  if (CurrentPlotNo >= 1 && CurrentPlotNo <= static_cast<int32_t>(PlotListBox.size())) {
    Selected[static_cast<size_t>(CurrentPlotNo - 1)] = true;
    ItemIndex = TopIndex = CurrentPlotNo - 1;
  }
  if (ItemIndex < 0) ItemIndex = 0;
}

void TDeletePlotDlg::DeleteClick() {
  TPlotWindow& window = PlotWindow();
  // Deleting from the highest number down keeps the lower numbers true: with 2 and 4 marked, 4
  // goes first and 2 still names the same plot.
  for (int32_t n = static_cast<int32_t>(PlotListBox.size()); n >= 1; --n) {
    if (static_cast<size_t>(n) > Selected.size() || !Selected[static_cast<size_t>(n - 1)]) continue;
    window.DisposePlot(n);
    DeletePlotButtons(n);
    if (MacroRecording) AppendMacroLine("DeletePlot " + std::to_string(n));
  }
  ModelSaved = false;
  if (!window.TabCaptions.empty()) {
    window.TabIndex = 0;
    window.PlotTabControlChange();
  } else {
    window.Close();
  }
}

void DeletePlotWindowCommand() {
  TPlotWindow& window = PlotWindow();
  window.MPRFreshen(CurrentPlotNo);
  TDeletePlotDlg dialog;
  dialog.FormCreate();
  dialog.FormActivate();
  if (ShowDeletePlotDlg && ShowDeletePlotDlg(dialog) == mrOK) dialog.DeleteClick();
  dialog.FormDestroy();
}

}  // namespace ombrel

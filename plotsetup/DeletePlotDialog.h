// The "Delete Plot Window" dialog (TDeletePlotDlg), engine side: the plots of
// the Plot window in a multi-select list, and the deletion of those chosen.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"

namespace ombrel {

class TDeletePlotDlg {
 public:
  std::string Caption = "Delete Plot Window";
  int32_t HelpContext = 70;
  std::vector<std::string> PlotListBox;  // " " + each tab's caption
  std::vector<bool> Selected;
  int32_t ItemIndex = -1;
  int32_t TopIndex = 0;

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  // Deletes the selected plots, highest first.
  void DeleteClick();
};

// After plot `number` was deleted: the Diagram window's buttons for it go and
// those of later plots show the plot one lower (through PlotDiagramLink).
void DeletePlotButtons(int32_t number);

// A Diagram button as that rule sees it: its kind (0 a plot button) and the plot it shows.
struct TPlotButtonRef {
  int32_t Kind = 0;
  int32_t Plot = 0;
};
constexpr int32_t kPlotButtonKind = 0;
// The rule itself on a button list, walked from its end: plot buttons showing
// `number` are removed, those showing a later plot lowered by one. The Diagram
// window fills PlotDiagramLink.deletePlotButtons with it.
void DeletePlotButtonsIn(std::vector<TPlotButtonRef>& buttons, int32_t number);

// Shows the dialog modally (the form installs it); the result mrOK runs DeleteClick.
extern std::function<TModalResult(TDeletePlotDlg&)> ShowDeletePlotDlg;

// The main window's Delete Plot Window: the plot being edited stored, the dialog shown.
void DeletePlotWindowCommand();

}  // namespace ombrel

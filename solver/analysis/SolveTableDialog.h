// The "Solve Table" dialog (TSolveTableDlg), engine side: one Parametric
// table or all of them, the first and last run as numbers or as the values of
// variables, and the options of the run loop; OK solves.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"

namespace ombrel {

// The dialog is open (set by FormCreate, cleared by FormDestroy).
extern bool SolveTableDialogOpen;

class TSolveTableDlg {
 public:
  static constexpr int32_t kRunChoiceNumber = 0;
  static constexpr int32_t kRunChoiceVariable = 1;

  int32_t SpinFirst = 1, SpinLast = 99999, SpinMaximum = 99999;
  bool SpinsEnabled = true;
  // "All Parametric Tables" first, then the tables' tab captions.
  std::vector<std::string> TableItems;
  int32_t TableIndex = 0;
  bool TableBoxEnabled = true;
  bool UpdateGuessBox = false, StoponErrorBox = true, UseDiagramW = false, UseDiagramEnabled = false;
  bool ShowUnitWarningsCB = false, ShowUnitWarningsEnabled = false, BackwardsCB = false;
  int32_t FirstRunVar = kRunChoiceNumber, LastRunVar = kRunChoiceNumber;
  // The variables that may give a run number, and the choice of each list.
  std::vector<int16_t> VarListItems;
  int32_t FirstVarIndex = -1, LastVarIndex = -1;
  // Whether the Diagram window has input items.
  std::function<bool()> diagramHasInput;
  // The choices are good and the runs begin: the dialog goes before the calculation shows.
  std::function<void()> runsStarting;

  void FormCreate();
  void FormActivate();
  void FormDestroy();
  void TableIDBoxChange(int32_t index);
  void FirstRunVarClick(int32_t choice);
  void LastRunVarClick(int32_t choice);
  // Enter in any control acts as OK.
  TModalResult FormKeyDownEnter() { return OKBtnClick(); }
  // mrOK when the dialog closes, mrNone when it stays open.
  TModalResult OKBtnClick();
};

}  // namespace ombrel

// The analysis dialogs as the Calculate commands open them. The windows fill
// these in; with nothing set a command opens no dialog and answers Cancel.
#pragma once

#include "platform/PlatformServices.h"

namespace ombrel {

struct TAnalysisDialogLinks {
  // "Solve Table", modal; it solves the runs itself on OK.
  TModalResult (*solveTable)() = nullptr;
  // "Find Minimum or Maximum" in table mode, modal.
  TModalResult (*minMaxTable)() = nullptr;
  // "Determine Propagation of Uncertainty", modal; plain mode propagates on OK.
  TModalResult (*uncertainty)(bool tableMode) = nullptr;
};
extern TAnalysisDialogLinks AnalysisDialogLinks;

}  // namespace ombrel

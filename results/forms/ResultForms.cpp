/*
 * Creates the Solution and Residuals windows in their frame slots and connects them to the solver,
 * the model reset and the Print dialog. CreateResultWindows has to run first, since
 * OpenDebugWindow does nothing until the frame pointer is stored. The hooks and print parts hold
 * plain pointers and references to the frame and its windows, so the frame's destruction takes
 * them out again.
 */
#include "results/forms/ResultForms.h"

#include <QMdiArea>

#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "platform/qt/MdiHost.h"
#include "results/forms/DebugForm.h"
#include "results/forms/ResidualForm.h"
#include "results/forms/SolutionForm.h"
#include "results/ResultState.h"
#include "solver/SolverLinks.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"

namespace ombrel {

namespace {

// Null before the result windows are made and again after the frame is destroyed.
TMdiHost* debugFrame = nullptr;

// Fits the solver's two-way flag to a window mode. dmCheckUnits cannot come this way and needs a
// direct call of OpenDebugWindow.
void ShowDebugWindow(TProgramUnitRec* unit, bool fromResidualCheck) {
  OpenDebugWindow(fromResidualCheck ? dmConstrained : dmDebug, unit);
}

}  // namespace

void OpenDebugWindow(uint8_t mode, TProgramUnitRec* unit) {
  if (!debugFrame) return;
  // An existing Debug window is reused. The cast gives null for an empty slot and for a window of
  // another type, and both lead to a new form.
  auto* form = dynamic_cast<TDebugForm*>(debugFrame->ChildWindow(cwDebug));
  if (!form) {
    form = new TDebugForm(debugFrame->MdiArea());
    debugFrame->SetChildWindow(cwDebug, form);
    form->setGeometry(DebugWindowBounds.Left, DebugWindowBounds.Top, DebugWindowBounds.Width,
                      DebugWindowBounds.Height);
  }
  // Mode and unit are set before the window is shown, so that an activation or painting this
  // causes works with the new values. A null unit means the main program.
  form->Engine.DebugMode = mode;
  DebugUnit = unit ? unit : MainProgramUnit();
  debugFrame->ShowAndFocus(cwDebug);
  form->update();
}

TSolutionForm* CreateResultWindows(TMdiHost& frame) {
  auto* solution = new TSolutionForm(frame.MdiArea());
  frame.SetChildWindow(cwSolution, solution);
  auto* residuals = new TResidualForm(frame.MdiArea());
  frame.SetChildWindow(cwResiduals, residuals);
  solution->Residuals = residuals;
  RegisterResultWindows(solution);
  RegisterSolutionWindow(&solution->Engine);
  debugFrame = &frame;
  SolverLinks.showDebugWindow = ShowDebugWindow;
  // A new or opened model starts with the result windows closed and no key
  // variables, notes or selection of the last one.
  SetResetHook(TResetHook::ResultWindows, [&frame] {
    for (int32_t slot : {cwSolution, cwResiduals, cwFormatted})
      if (frame.Exists(slot)) frame.Close(slot);
    // Debug is released and made anew on demand. The Solution and Residuals windows are just
    // closed, because the callbacks here keep pointers to them.
    if (frame.Exists(cwDebug)) frame.Release(cwDebug);
  });
  SetResetHook(TResetHook::ResultSelection, [solution] {
    solution->Engine.LastSelectedVar = solution->Engine.LastSelectedUnit = 0;
    solution->Engine.FormatUndoList.clear();
    ResetResultState();
  });
  // The Print dialog's parts: a Solution tab or the whole Residuals listing.
  auto tabFlags = std::make_shared<std::vector<bool>>();
  // At least 1, so a solution without tabs still offers one item, which ItemName calls "Main".
  auto tabCount = [solution] { return std::max<int32_t>(static_cast<int32_t>(solution->Engine.Tabs.size()), 1); };
  TPrintPart solutionPart;
  solutionPart.Exists = [&frame] { return frame.Exists(cwSolution); };
  solutionPart.Showing = [&frame] { return frame.Shown(cwSolution); };
  solutionPart.ItemCount = tabCount;
  // The flags start empty, so a tab reads as not chosen until it is set. A negative index becomes
  // a huge size_t and fails the same test.
  solutionPart.ItemChosen = [tabFlags](int32_t i) { return static_cast<size_t>(i) < tabFlags->size() && (*tabFlags)[i]; };
  solutionPart.SetItemChosen = [tabFlags, tabCount](int32_t i, bool on) {
    // Fits the flags to the present tabs before writing: going from 3 to 5 tabs adds two unchosen
    // ones, and fewer tabs drop the surplus.
    tabFlags->resize(static_cast<size_t>(tabCount()));
    if (static_cast<size_t>(i) < tabFlags->size()) (*tabFlags)[i] = on;
  };
  solutionPart.ItemName = [solution](int32_t i) {
    const auto& tabs = solution->Engine.Tabs;
    return static_cast<size_t>(i) < tabs.size() ? tabs[static_cast<size_t>(i)].Caption : std::string("Main");
  };
  solutionPart.Print = [solution](int32_t tab) {
    // The job is bound before the tab is printed, and the Residuals part below keeps the same
    // order.
    solution->Engine.BindPrintJob();
    solution->Engine.PrintTab(tab);
  };
  RegisterPrintPart(pkSolution, solutionPart);
  TPrintPart residualPart;
  residualPart.Exists = [&frame] { return frame.Exists(cwResiduals); };
  residualPart.Showing = [&frame] { return frame.Shown(cwResiduals); };
  residualPart.Print = [residuals](int32_t) {
    residuals->Engine.BindPrintJob();
    residuals->Engine.PrintListing();
  };
  RegisterPrintPart(pkResiduals, residualPart);
  // Captures nothing and touches only program-wide state, because the frame is already being torn
  // down when this signal comes.
  QObject::connect(&frame, &QObject::destroyed, [] {
    ClearPrintParts();
    debugFrame = nullptr;
    SolverLinks.showDebugWindow = nullptr;
    SetResetHook(TResetHook::ResultWindows, nullptr);
    SetResetHook(TResetHook::ResultSelection, nullptr);
  });
  return solution;
}

}  // namespace ombrel

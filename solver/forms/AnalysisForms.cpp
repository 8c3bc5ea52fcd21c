/*
 * Fills the engine's dialog hooks with openers for the Min/Max, Solve Table and uncertainty
 * windows, and registers the progress window. Each opener looks up the shared parent when called,
 * so linking again also moves the dialogs opened later.
 */
#include "solver/forms/AnalysisForms.h"

#include <QPointer>
#include <QWidget>

#include "compiler/CompileDriver.h"
#include "solver/analysis/AnalysisDialogs.h"
#include "solver/forms/MinMaxForm.h"
#include "solver/forms/ProgressForm.h"
#include "solver/forms/SolveTableForm.h"
#include "solver/forms/UncertForms.h"

namespace ombrel {

TAnalysisFormLinks AnalysisFormLinks;

namespace {

// The QPointer turns null when its widget is destroyed; dialogs then open without a parent.
QPointer<QWidget>& DialogParent() {
  static QPointer<QWidget> parent;
  return parent;
}

}  // namespace

void LinkAnalysisWindows(QWidget* parent) {
  DialogParent() = parent;
  RegisterProgressForm();
  CompileDriverLinks.minMaxDialog = [] { return RunMinMaxDialog(DialogParent(), false); };
  AnalysisDialogLinks.minMaxTable = [] { return RunMinMaxDialog(DialogParent(), true); };
  AnalysisDialogLinks.solveTable = [] { return RunSolveTableDialog(DialogParent()); };
  AnalysisDialogLinks.uncertainty = [](bool tableMode) { return RunUncertDialog(DialogParent(), tableMode); };
}

}  // namespace ombrel

// The Edit commands routed to the window they act on (the calculator first,
// when it is visible), the Windows menu's commands and the menus' opening.
// Members of TKUV_D (shell/MainWindow.h).
#include "compiler/CompileDriver.h"
#include "core/ProgramState.h"
#include "core/WarningsList.h"
#include "core/WindowLinks.h"
#include "diagram/DiagramClipboard.h"
#include "diagram/DiagramInputs.h"
#include "equations/EquationWindow.h"
#include "equations/FormattedView.h"
#include "platform/PlatformServices.h"
#include "plots/PlotPictures.h"
#include "plots/PlotWindow.h"
#include "shell/MainWindow.h"
#include "tables/TableClipboard.h"
#include "tables/TableEditing.h"
#include "tables/TableGrid.h"
#include "tables/TableUndo.h"

namespace ombrel {

namespace {

constexpr int32_t kMacroWindowTag = 99;

TCalculatorLink* VisibleCalculator() {
  TCalculatorLink* calculator = Calculator();
  return calculator && calculator->Visible() ? calculator : nullptr;
}

// The Macro window's editor while the Macro window is in front.
TMacroEditorLink* FrontMacroEditor() { return ActiveChildWindow == kMacroWindowTag ? MacroEditor() : nullptr; }

// The grid of the table window in front, and whether it edits (Parametric, Lookup).
TTableGrid* FrontTableGrid(bool& editable) {
  const int32_t kind = WindowKindToTableKind(ActiveChildWindow);
  editable = kind == tkParametric || kind == tkLookup;
  TTableGrid* grid = TableGridOf(kind);
  return grid && grid->Window() ? grid : nullptr;
}

bool ShiftDown() { return Platform().KeyDown(TKey::Shift); }

// Shows the table window of `kind` at the front, recording `line`.
void ShowTableWindow(int32_t kind, const std::string& line) {
  TChildWindowLink* frame = ChildWindows();
  const int32_t slot = TableKindToWindowKind(kind);
  if (!TableWindow(kind) || !frame || !frame->Exists(slot)) return;
  frame->ShowAndFocus(slot);
  if (MacroRecording) AppendMacroLine(line);
}

// The tab shown: its caption, "" without one.
std::string ShownTabCaption(int32_t kind) {
  TTableWindow* window = TableWindow(kind);
  return window ? window->TableCaption(window->CurrentTable) : std::string();
}

// A Tables item of the Windows menu: the window alone (tag 0, only with one
// table) or tab `tag`, recorded with `prefix` and the caption shown.
void ShowTableTab(int32_t kind, int32_t tag, const std::string& prefix) {
  TTableWindow* window = TableWindow(kind);
  if (!window || (tag == 0 && window->TableCount() > 1) || tag < 0) return;
  if (tag > 0) window->SelectTab(tag - 1);
  ShowTableWindow(kind, prefix + ShownTabCaption(kind) + "'");
}

}  // namespace

void TKUV_D::MenuClick(const std::string& topName, const TMenuSnapshot& snapshot) {
  // Commands reached through a window that may not exist yet.
  if (TMenuItemRec* item = FindMenuItem(Menu, "Calculator1")) item->Built = Calculator() != nullptr;
  if (TMenuItemRec* item = FindMenuItem(Menu, "Warnings1")) item->Built = CompileDriverLinks.showWarnings != nullptr;
  ApplyMenuRules(topName, Menu, snapshot);
}

void TKUV_D::Undo1Click() {
  if (TCalculatorLink* calculator = VisibleCalculator()) return calculator->Undo();
  switch (ActiveChildWindow) {
    case cwEquations: EquationUndo(); break;
    case cwSolution:
      if (TResultWindowsLink* results = ResultWindows()) results->UndoFormat();
      break;
    case cwPlot: PlotWindow().doUndo(); break;
    case cwDiagram:
      if (DiagramCommandLinks.undo) DiagramCommandLinks.undo();
      break;
    case cwReport:
      if (TReportWindowLink* report = ReportWindow()) report->Undo();
      break;
    default: {  // the Macro window's Undo does nothing
      bool editable = false;
      if (TTableGrid* grid = FrontTableGrid(editable); grid && editable && Undo(*grid->Window())) {
        grid->Sync();
        grid->Repaint();
      }
      break;
    }
  }
}

void TKUV_D::Clear1Click() {
  if (TCalculatorLink* calculator = VisibleCalculator()) return calculator->ClearSelection();
  if (ActiveChildWindow == cwEquations) {
    TEquationsEditor& memo = ActiveMemo();
    if (memo.SelLength() > 0) memo.SetSelText(std::string());
  } else if (TMacroEditorLink* macro = FrontMacroEditor()) {
    macro->ClearSelection();
  } else if (ActiveChildWindow == cwPlot) {
    PlotWindow().CuttoClip();
  } else if (ActiveChildWindow == cwDiagram) {
    if (!DistributableMode && DiagramCommandLinks.deleteSelection) DiagramCommandLinks.deleteSelection();
  } else if (ActiveChildWindow == cwReport) {
    if (TReportWindowLink* report = ReportWindow()) report->ClearSelection();
  } else {
    bool editable = false;
    if (TTableGrid* grid = FrontTableGrid(editable); grid && editable) {
      Clear(*grid);
      if (TTableGrid* still = FrontTableGrid(editable)) still->ClearSelection();
    }
  }
}

void TKUV_D::SelectAll1Click() {
  if (TCalculatorLink* calculator = VisibleCalculator()) return calculator->SelectAll();
  if (ActiveChildWindow == cwEquations) {
    TEquationsEditor& memo = ActiveMemo();
    memo.SetSelection(0, memo.TextLength());
  } else if (ActiveChildWindow == cwSolution) {
    if (TResultWindowsLink* results = ResultWindows()) results->SelectAll();
  } else if (ActiveChildWindow == cwFormatted) {
    if (TFormattedWindowLink* formatted = FormattedWindow()) formatted->SelectAll();
  } else if (ActiveChildWindow == cwPlot) {
    PlotWindow().SelectAllText();
  } else if (ActiveChildWindow == cwDiagram) {
    if (DiagramCommandLinks.selectAll) DiagramCommandLinks.selectAll();
  } else if (ActiveChildWindow == cwReport) {
    if (TReportWindowLink* report = ReportWindow()) report->SelectAll();
  } else {
    bool editable = false;
    if (TTableGrid* grid = FrontTableGrid(editable)) grid->SelectAll();
  }
}

void TKUV_D::Cut1Click() {
  if (TCalculatorLink* calculator = VisibleCalculator()) return calculator->Cut();
  bool editable = false;
  if (ActiveChildWindow == cwEquations) {
    EquationCut();
  } else if (TMacroEditorLink* macro = FrontMacroEditor()) {
    macro->Cut();
  } else if (ActiveChildWindow == cwDiagram) {
    if (DiagramClipLinks.cut) DiagramClipLinks.cut();
  } else if (ActiveChildWindow == cwPlot) {
    PlotWindow().EditCut();
  } else if (ActiveChildWindow == cwReport) {
    if (TReportWindowLink* report = ReportWindow()) report->Cut();
  } else if (TTableGrid* grid = FrontTableGrid(editable); grid && editable) {
    CutToClip(*grid, ShiftDown());
  }
}

void TKUV_D::Copy1Click() {
  if (TCalculatorLink* calculator = VisibleCalculator()) return calculator->Copy();
  switch (ActiveChildWindow) {
    case cwEquations: EquationCopy(); break;
    case cwSolution:
    case cwResiduals:
      if (TResultWindowsLink* results = ResultWindows()) results->CopyToClipboard(ActiveChildWindow);
      break;
    case cwFormatted:
      if (TFormattedWindowLink* formatted = FormattedWindow()) formatted->CopytoClip();
      break;
    case cwPlot: CopyToClip(PlotWindow(), cmClipboard, "", 1); break;
    case cwDiagram:
      if (DiagramClipLinks.copy) DiagramClipLinks.copy();
      break;
    case cwReport:
      if (TReportWindowLink* report = ReportWindow()) report->Copy();
      break;
    case kMacroWindowTag:
      if (TMacroEditorLink* macro = MacroEditor()) macro->Copy();
      break;
    default: {
      bool editable = false;
      if (TTableGrid* grid = FrontTableGrid(editable)) CopytoClip(*grid, ShiftDown());
      break;
    }
  }
}

void TKUV_D::Paste1Click() {
  if (TCalculatorLink* calculator = VisibleCalculator()) return calculator->Paste();
  bool editable = false;
  if (ActiveChildWindow == cwEquations) {
    if (!Platform().ClipboardText().empty()) EquationPaste();
  } else if (TMacroEditorLink* macro = FrontMacroEditor()) {
    macro->Paste();
  } else if (ActiveChildWindow == cwDiagram) {
    if (DiagramClipLinks.paste) DiagramClipLinks.paste();
  } else if (ActiveChildWindow == cwPlot) {
    PlotWindow().EditPaste();
  } else if (ActiveChildWindow == cwReport) {
    if (TReportWindowLink* report = ReportWindow()) report->Paste();
  } else if (TTableGrid* grid = FrontTableGrid(editable); grid && editable) {
    PasteTable(*grid);
  }
}

void TKUV_D::ParametricTable1Click() { ShowTableTab(tkParametric, 0, "Show Parametric '"); }

void TKUV_D::ShowParametricTable(int32_t tag) {
  if (tag >= 1) ShowTableTab(tkParametric, tag, "Show Parametric '");
}

void TKUV_D::Arrays1Click() {
  doWindowControl(cwArrays);
  ShowTableWindow(tkArrays, "Show Arrays");
}

void TKUV_D::IntegralTable1Click() {
  doWindowControl(cwIntegral);
  ShowTableWindow(tkIntegral, "Show IntegralTable");
}

void TKUV_D::LookupTable1Click() { ShowTableTab(tkLookup, 0, "Show LookupTable '"); }

void TKUV_D::ShowLookupTable(int32_t tag) {
  if (tag >= 1) ShowTableTab(tkLookup, tag, "Show LookupTable '");
}

void TKUV_D::EquationBookmarkClick(int32_t line) {
  TEquationsEditor& editor = EquationsEditor();
  if (line <= 0 || editor.LineCount() < line) return;
  // The line before the bookmark's comes to the top, the caret at its start.
  const int32_t at = editor.LineStart(line - 1);
  editor.ShowRange(at, at, line);
}

void TKUV_D::Tile1Click() {
  if (view_) view_->TileWindows();
}

void TKUV_D::Cascade1Click() {
  if (view_) view_->CascadeWindows();
}

void TKUV_D::PlotWindows1Click() {
  doWindowControl(cwPlot);
  // With more plots their submenu is used.
  TChildWindowLink* frame = ChildWindows();
  const TMenuItemRec* item = FindMenuItem(Menu, "PlotWindows1");
  if (!frame || !frame->Exists(cwPlot) || (item && !item->Items.empty())) return;
  frame->ShowAndFocus(cwPlot);
}

void TKUV_D::ShowPlotWindow(int32_t tag) {
  doWindowControl(cwPlot);
  if (tag >= 1 && MenuWindowLinks.showPlot) MenuWindowLinks.showPlot(tag - 1);
}

void TKUV_D::ShowDiagramWindow(int32_t tag) {
  doWindowControl(cwDiagram);
  TMenuWindowLinks& links = MenuWindowLinks;
  const bool inFront = links.diagramInFront && links.diagramInFront(tag);
  if (inFront && !(tag == 0 && DistributableMode)) {
    if (links.toggleDiagramToolBar) links.toggleDiagramToolBar(tag);
  } else if (links.showDiagram) {
    links.showDiagram(tag);
  }
}

void TKUV_D::DiagramWindow1Click() {
  TDiagramCommandLinks& diagram = DiagramCommandLinks;
  if (diagram.hasChildWindows && diagram.hasChildWindows()) return;
  if (ActiveChildWindow == cwNone) return;
  const bool inFront = MenuWindowLinks.diagramInFront && MenuWindowLinks.diagramInFront(0);
  if (!inFront) {
    if (MacroRecording) AppendMacroLine("Show Diagram");
    if (ActiveChildWindow == cwDiagram && diagram.commit && !diagram.commit()) return;
    const bool solved = SolutionValid;
    EnsureCompiled(false);
    EquationsEditor().ClearUndo();
    SolutionValid = solved;
  }
  ShowDiagramWindow(0);
}

void TKUV_D::ShowDiagramToolBarClick() {
  TMenuWindowLinks& links = MenuWindowLinks;
  if (!(links.diagramInFront && links.diagramInFront(0)) && links.showDiagram) links.showDiagram(0);
  if (links.toggleDiagramToolBar) links.toggleDiagramToolBar(0);
}

void TKUV_D::ShowHideToolbars1Click() {
  TDiagramCommandLinks& diagram = DiagramCommandLinks;
  if (diagram.doToolBars) diagram.doToolBars(!(diagram.toolBarShown && diagram.toolBarShown()));
}

void TKUV_D::ShowDebugWindow() {
  doWindowControl(cwDebug);
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwDebug)) frame->ShowAndFocus(cwDebug);
}

void TKUV_D::Warnings1Click() {
  doWindowControl(0);
  if (WarningsPresent && CompileDriverLinks.showWarnings) CompileDriverLinks.showWarnings();
}

void TKUV_D::ReportWindow1Click() {
  if (TReportWindowLink* report = ReportWindow()) report->Show();
}

void TKUV_D::Calculator1Click() {
  doWindowControl(0);
  if (TCalculatorLink* calculator = Calculator()) calculator->Show();
}

}  // namespace ombrel

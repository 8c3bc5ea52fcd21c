// The main window's engine side (TKUV_D): its fields, its creation and exit,
// the idle pass, and the commands of the Calculate, Edit, Search, Windows and
// Help menus built so far. The frame window implements TMainFrameView and
// forwards its menu commands here; with no frame the commands run headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/WindowLinks.h"
#include "shell/IdleRules.h"
#include "shell/MenuStates.h"
#include "shell/MenuTree.h"

namespace ombrel {

class TTableWindow;

// What the commands need of the frame window itself.
class TMainFrameView {
 public:
  virtual ~TMainFrameView() = default;
  // The Find and Replace dialogs, modal.
  virtual void RunFindDialog() = 0;
  virtual void RunReplaceDialog() = 0;
  // Ends the message loop once the window has closed.
  virtual void CloseMainWindow() = 0;
  // The File menu's items changed (the recent files, the Save item's caption).
  virtual void FileMenuChanged() {}
  // The Help menu's items changed ("Help for External Libraries").
  virtual void HelpMenuChanged() {}
  // The top menus' enabled states changed (a distributable program's options).
  virtual void TopMenusChanged() {}
  virtual void SetCaption(const std::string& caption) {}
  // The Equations window's client height cut to whole text lines plus 8 pixels.
  virtual void FitEquationsWindow() {}
  // Windows/Tile and Cascade: the child windows of the frame arranged.
  virtual void TileWindows() {}
  virtual void CascadeWindows() {}
  // The auto-save timer started with that interval, or stopped.
  virtual void SetAutoSaveTimer(bool enabled, int32_t intervalMs) {}
};

// The program-wide names made by the start-up and the main window's creation.
extern std::string InstanceName;          // "KUV", or "KUV(n)" for a further copy (30)
extern std::string MacroFileName;         // the macro file named on the command line (255)
extern bool ShowSplash;
extern std::string PreferencesFileName;   // the preferences file read at start (255)
extern std::string HelpFileName;          // the help file SetHelpFile chose
extern bool IsWin2000;
extern bool NotWin98;

class TKUV_D {
 public:
  TKUV_D();
  ~TKUV_D();

  // Fields.
  bool Calculating = false;
  // The open model's path is the model files' ModelFileName.
  std::string TempFileName;
  // The caption last given to the window (255).
  std::string CaptionText;
  bool ExitingApp = false;
  bool DDEPlaying = false;
  // Set by Escape during a calculation, which ends it without a message.
  bool CloseOnEscape = false;
  // Which of Find and Replace was used last, for Next.
  bool LastSearchWasFind = false;
  bool LastSearchWasReplace = false;
  std::vector<TMenuItemRec> Menu;
  THoverHintState HoverHint;
  bool ManualAvailable = false;
  // The auto-save timer as the frame runs it.
  struct TAutoSaveTimerRec {
    bool Enabled = false;
    int32_t Interval = 0;  // milliseconds
  } AutoSaveTimer;

  void AttachView(TMainFrameView* view) { view_ = view; }

  // The main window's creation: folders, the engine start, the preferences.
  // False when the engine could not start (the defaults are missing).
  bool FormCreate(const std::string& programFolder, const std::string& currentFolder);
  void SetHelpFile();
  // Opens the help file; says so when none is installed.
  void ShowHelp(int32_t helpContext);
  void FixFileNameList();
  void MarkChanged();
  void doWindowControl(int32_t kind) {}
  void DoingCalcsMenuControl() {}
  // The menu-select message is only passed on; Go To Line has no effect.
  void MenuSelect() {}
  void GoToLine1Click() {}

  // A top menu ("File1" ... "Help1") is about to open, or a shortcut of it
  // is about to run: its items take the states of the rules.
  void MenuClick(const std::string& topName, const TMenuSnapshot& snapshot);

  // The idle pass: the front window, then the buttons the frame applies.
  TIdleOutput Idle(TIdleInput in, int32_t frameActiveSlot);

  // File.
  // May the model be discarded? Asks about unsaved changes and saves on Yes.
  bool CanClear();
  // Reads a model file and notes it in the recent-file list; OpenFileName
  // then compiles it unless Ctrl is held.
  void ReadaFile(const std::string& name);
  void OpenFileName(const std::string& name);
  void Open1Click();
  // A recent-file item; `tag` is the file's index in the list.
  void OpenFileItem(int32_t tag);
  void New1Click();
  void Merge1Click();
  // File, Open or Create Macro File: opens the Macro window and records; while
  // recording, closes it. Built with the macro language.
  void MakeMacro1Click();
  // File, Make Distributable Program (shell/StandAlone.cpp).
  void StandAlone1Click();
  // The Help items of a distributable program: the open model's help file
  // and the start-up message.
  void DoStdAloneHelp();
  void ShowStdAloneMessage();
  // The menus changed by a distributable program's model: the frame follows.
  void StdAloneMenusChanged() {
    if (view_) {
      view_->TopMenusChanged();
      view_->FileMenuChanged();
      view_->HelpMenuChanged();
    }
  }
  // Unit checking off for the equations the "{$NC$" directive lists; the
  // directive leaves the text.
  void FixNoUnitCheckInfo();
  // True when the model was written.
  bool Save1Click();
  bool SaveAs1Click();
  void setCaption();
  void Exit1Click();
  // The close request of the window: true when it may close.
  bool FormClose();
  void FormDestroy();

  // Calculate.
  void Solve1Click();
  // The analysis commands: table solve, optimisation, uncertainty propagation.
  void SolveTable1Click();
  void MinMax1Click();
  void MinMaxTable1Click();
  void UncertaintyPropagation1Click();
  void UncertaintyPropagationTable1Click();
  void CheckFormat1Click();
  void UpdateGuesses1Click();
  void ResetGuesses1Click();
  void VariableInformation1Click(bool fromEquations = false);
  void DoDiagramUpdate();
  bool HasUnitErrors();
  // Compiles the model as it stands and lists its unit problems in the Debug window.
  void CheckUnitsClick();

  // Edit: the calculator, when it is visible, takes every command; else the
  // window in front does.
  void Undo1Click();
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void Clear1Click();
  void SelectAll1Click();
  // A bookmark item of the Search menu: `line` is the bookmark's line.
  void EquationBookmarkClick(int32_t line);

  // Search.
  void Find1Click();
  void Replace1Click();
  void Next1Click();

  // Windows.
  void Equations1Click();
  void Solution1Click();
  void Residuals1Click();
  void FormattedEquations1Click();
  void Tile1Click();
  void Cascade1Click();
  void PlotWindows1Click();
  // A Plot Windows item: `tag` is the plot's tab, from 1.
  void ShowPlotWindow(int32_t tag);
  // A Diagram Window item: 0 the main diagram, n the n-th hot area's child.
  void ShowDiagramWindow(int32_t tag);
  // Windows > Diagram Window: shows the Diagram, or in front switches its mode.
  void DiagramWindow1Click();
  void ShowDiagramToolBarClick();
  // Shows or hides the tool bars of the Diagram and of all child diagrams together.
  void ShowHideToolbars1Click();
  void ShowDebugWindow();
  // The table windows; with more tables than one their items' submenus are used.
  void ParametricTable1Click();
  // A Parametric or Lookup Tables item: `tag` is the table's tab, from 1.
  void ShowParametricTable(int32_t tag);
  void Arrays1Click();
  void IntegralTable1Click();
  void LookupTable1Click();
  void ShowLookupTable(int32_t tag);
  // Tables menu. Insert/Delete Vars from a table window's column command
  // (fromMenu false) inserts at InsertColumnPosition.
  void NewParametricTable1Click();
  void InsertDeleteVars1Click(bool fromMenu = true);
  void NewLookupTable1Click();
  // Insert/Delete Runs (kind 1) and Insert/Delete Lookup Rows (kind 2).
  void InsertDeleteRuns(int32_t kind);
  // Delete Parametric Table (kind 1) and Delete Lookup Table (kind 2).
  void DeleteTables(int32_t kind);
  // Plots menu: X-Y Plot and New Plot Window, Bar Plot (bar), Overlay Plot (overlay).
  void PlotSetupCommand(bool bar, bool overlay);
  // The plot shown becomes current, the Plot window brought to the front; false when no plot exists.
  bool SelectPlot();
  void ModifyPlot1Click();
  void ModifyAxes1Click();
  void ShowToolBar1Click();
  void DeletePlotWindow1Click();
  // Plots menu: Property Plot.
  void PropertyPlot1Click();
  // Plots menu: X-Y-Z Plot.
  void ContourPlotCommand();
  void StoreParametricTable1Click();
  void RetrieveParametricTable1Click();
  void OpenLookupTable1Click();
  void AlterValues1Click();
  void InsertDeleteLookupCols1Click();
  void SaveLookupTable1Click();
  int32_t InsertColumnPosition = -1;
  void Warnings1Click();
  void Calculator1Click();
  // Windows > Report Window, and the main tool bar's Report button.
  void ReportWindow1Click();
  // Options: the information dialogs.
  void Constants1Click();
  void UnitConversionInfo1Click();
  void DefaultInfo1Click();
  void FunctionInfo1Click();
  // One library or external routine file loaded with the model open
  // (shell/LibraryCommands.h).
  void LoadOneLibraryFile(const std::string& path);

  // Options: the Preferences dialog on its Unit System, Stop Crit and Options pages.
  void UnitSystem1Click();
  void StopCriteria1Click();
  void Preferences1Click();
  // Appends the UNITS line of the unit settings to the macro lines.
  void RecordUnitsMacroLine();

  // Auto-save: the timer set from the preferences, and its tick.
  void SetAutoSaveTimer(bool enabled, int32_t intervalMs);
  void StartAutoSaveTimer();
  void AutoSaveTimerTimer();

  // Help.
  void HelpIndex1Click();
  void UsingHelp1Click();
  void KUVManual1Click();
  void NewFeatures1Click();
  void KUVInstantUpdate1Click();
  // "Help for External Libraries" rebuilt from the loaded routines' help files.
  void LibraryHelpMenuChanged();
  // An item of that menu: `tag` is the file's index in LibraryHelpFiles.
  void doHelpforLibraryRoutines(int32_t tag);

  // Escape while a calculation runs: it ends at its next check, silently.
  void CancelCalculation();

 private:
  friend class TCalculationGuard;
  void DeleteTempFile();
  // After a read: compiled quietly, unless Ctrl is held, the front window kept.
  void CompileOpenedModel();
  void ReleaseDebugWindow();
  // Before a calculation: a solution never sees the calculator's variables.
  void CloseCalculator();
  // The start the analysis commands share: false while a calculation runs,
  // or for a table command (`table` given) without the Parametric table
  // (message 304); else the calculator is closed and the table's undo copy
  // dropped.
  bool StartAnalysis(TTableWindow** table = nullptr);
  // Message 463 when the equations have unit problems.
  void WarnUnitProblems();
  void CloseResultWindows();
  void ShowSolution();
  // After a solve: the Solution window's caption, the guesses, the window
  // shown; true when it was.
  bool ShowSolveOutcome();
  void ShowWindow(int32_t slot, const char* macroLine);
  // The dialog on page `tab`; true after OK, the model then compiled again.
  bool RunPreferencesDialog(int32_t tab);

  TMainFrameView* view_ = nullptr;
  bool autoSaving_ = false;
};

// The one main window, while it exists.
extern TKUV_D* MainWindow;

// Marks a calculation command as running for its lifetime, so that the busy
// flag is cleared however the command ends.
class TCalculationGuard {
 public:
  explicit TCalculationGuard(TKUV_D& window);
  ~TCalculationGuard();
  TCalculationGuard(const TCalculationGuard&) = delete;
  TCalculationGuard& operator=(const TCalculationGuard&) = delete;

 private:
  TKUV_D& window_;
};

}  // namespace ombrel

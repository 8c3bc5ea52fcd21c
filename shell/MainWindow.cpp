#include "shell/MainWindow.h"

#include "equations/FormattedView.h"

#include <algorithm>
#include <filesystem>

#include "compiler/CompileDriver.h"
#include "shell/EngineStart.h"
#include "compiler/ExternalRoutineLoading.h"
#include "compiler/SolverCalls.h"
#include "diagram/DiagramInputs.h"
#include "core/BuiltInConstants.h"
#include "core/DefaultsFile.h"
#include "core/DisplayFonts.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/FileNames.h"
#include "core/Guesses.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/SettingsFiles.h"
#include "core/ProgramUnits.h"
#include "results/ResultState.h"
#include "core/TextServices.h"
#include "core/RunFile.h"
#include "core/ShortString.h"
#include "core/WindowLinks.h"
#include "equations/EquationWindow.h"
#include "evaluator/HelpWindow.h"
#include "equations/SearchDialogs.h"
#include "files/ModelFiles.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "platform/SystemSettings.h"
#include "properties/steam/SteamCore.h"
#include "shell/FatalError.h"
#include "shell/PreferencesDialog.h"
#include "shell/SaveDialog.h"
#include "shell/StandAlone.h"
#include "units/UnitsCheck.h"
#include "units/UnitsList.h"
#include "units/VarInfoFile.h"

namespace ombrel {

std::string InstanceName = "KUV";
std::string MacroFileName;
bool ShowSplash = true;
std::string PreferencesFileName;
std::string HelpFileName;
bool IsWin2000 = true;
bool NotWin98 = true;
TKUV_D* MainWindow = nullptr;

namespace {

constexpr size_t kSearchSelectionLimit = 99;

std::string InFolder(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

// A file of the program folder named as the Windows program named it, found in any case.
std::string ProgramFile(const std::string& name) {
  if (std::optional<std::string> found = ResolveWindowsPath(name, ProgramFolder)) return *found;
  return InFolder(ProgramFolder, name);
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The editor's selection as a search text: 1 to 99 characters, or nothing.
bool SearchSelection(std::string& text) {
  if (ActiveChildWindow != cwEquations) return false;
  TEquationsEditor& editor = EquationsEditor();
  const int32_t n = editor.SelLength();
  if (n < 1 || static_cast<size_t>(n) > kSearchSelectionLimit) return false;
  text = editor.SelText();
  return true;
}

}  // namespace

TKUV_D::TKUV_D() : Menu(MainMenuTree()) {
  MainWindow = this;
  LibraryLoadLinks.helpMenuChanged = [] {
    if (MainWindow) MainWindow->LibraryHelpMenuChanged();
  };
}

TKUV_D::~TKUV_D() {
  if (MainWindow != this) return;
  MainWindow = nullptr;
  LibraryLoadLinks.helpMenuChanged = nullptr;
}

TCalculationGuard::TCalculationGuard(TKUV_D& window) : window_(window) {
  window_.Calculating = true;
  window_.CloseOnEscape = false;
  // An Escape of an earlier calculation must not cancel this one.
  AbortRequested = false;
  window_.DoingCalcsMenuControl();
}

TCalculationGuard::~TCalculationGuard() {
  window_.Calculating = false;
  window_.DoingCalcsMenuControl();
}

bool TKUV_D::FormCreate(const std::string& programFolder, const std::string& currentFolder) {
  ExitingApp = false;
  DefaultFolder = programFolder;
  ProgramFolder = programFolder;
  HelpFileName = ProgramFile("KUV.HLP");
  PreferenceFolders.assign(3, std::string());
  RecentFiles.clear();
  if (!StartEngine(programFolder, programFolder)) return false;
  PreferencesFileName = InFolder(DefaultFolder, "KUV.PRF");
  if (!DistributableMode) {
    DefaultFolder = currentFolder;
    if (!IsFolder(DefaultFolder)) {
      SetMessageParam(1, currentFolder);
      ErrorHelpContext = kHelpWorkingFolder;
      ShowAlert(GetMessageText(kMsgMissingWorkingFolder), akWarningOK, true);
      ErrorHelpContext = 0;
      DefaultFolder = ProgramFolder;
    }
    const std::string local = InFolder(DefaultFolder, "KUV.PRF");
    std::string readFrom = local;
    if (IsOrdinaryFile(local) && !DefaultIsProgramFolder()) {
      PreferencesFileName = local;
      AddSearchFolder(DefaultFolder);
    } else {
      // The user's own preferences, else the program folder's as the defaults;
      // Exit writes the user's.
      DefaultFolder = ProgramFolder;
      PreferencesFileName = SettingsFile("KUV.PRF");
      readFrom = SettingsFileToRead("KUV.PRF");
    }
    if (IsOrdinaryFile(readFrom) && ReadPreferences(readFrom)) {
      FixFileNameList();
      CreateDisplayFonts();
    }
  }
  if (DistributableMode && !StdAloneFormCreate(*this)) return false;
  LastSearchWasFind = LastSearchWasReplace = false;
  SetHelpFile();
  Calculating = false;
  DoingCalcsMenuControl();
  DDEPlaying = false;
  UnloadingLibraries = false;
  TempFileName.clear();
  InstallModelFileLinks();
  if (!FatalErrorLinks.saveModel)
    FatalErrorLinks.saveModel = [](const std::string& path) { return SaveModelFile(path, false, false, false); };
  ManualAvailable = IsOrdinaryFile(ProgramFile("KUV_MANUAL.PDF")) && DesktopOpenerAvailable();
  if (TMenuItemRec* manual = FindMenuItem(Menu, "KUVManual1")) manual->Built = ManualAvailable;
  PreferencesDialogLinks.setAutoSaveTimer = [](bool enabled, int32_t intervalMs) {
    if (MainWindow) MainWindow->SetAutoSaveTimer(enabled, intervalMs);
  };
  StartAutoSaveTimer();
  return true;
}

void TKUV_D::SetHelpFile() {
  const bool french = UserLanguage().compare(0, 2, "FR") == 0 &&
                      ResolveWindowsPath("KUV_FRA.HLP", DefaultFolder).has_value();
  HelpFileName = ProgramFile(french ? "KUV_FRA.HLP" : "KUV.HLP");
}

void TKUV_D::ShowHelp(int32_t helpContext) {
  (void)helpContext;  // the desktop opens a help file at its start
  SetMessageParam(1, HelpFileName);
  if (!IsOrdinaryFile(HelpFileName)) {
    ShowAlert(GetMessageText(kMsgNoHelpInstalled), akInfoOK, false);
  } else if (!Platform().ShowHelpFile(HelpFileName)) {
    ShowAlert(GetMessageText(kMsgHelpFileNotShown), akInfoOK, false);
  }
}

void TKUV_D::KUVManual1Click() {
  if (GetAssociatedProgram("PDF").empty()) {
    SetMessageParam(1, "A program that opens PDF documents");
    ShowAlert(GetMessageText(kMsgWasNotFound), akWarningOK, false);
    // Nothing here will open it for the rest of the run.
    ManualAvailable = false;
    if (TMenuItemRec* manual = FindMenuItem(Menu, "KUVManual1")) manual->Built = false;
    if (view_) view_->HelpMenuChanged();
    return;
  }
  const std::string manual = ProgramFile("KUV_MANUAL.PDF");
  if (!IsOrdinaryFile(manual)) {
    Platform().Beep();
    return;
  }
  RunFileAndWait(manual);
}

void TKUV_D::LibraryHelpMenuChanged() {
  if (TMenuItemRec* help = FindMenuItem(Menu, "HelpforExternalLibraries1")) {
    BuildLibraryHelpItems(*help, LibraryHelpFiles);
    if (view_) view_->HelpMenuChanged();
  }
}

void TKUV_D::doHelpforLibraryRoutines(int32_t tag) {
  if (tag < 0 || static_cast<size_t>(tag) >= LibraryHelpFiles.size()) return;
  const std::string& entry = LibraryHelpFiles[static_cast<size_t>(tag)];
  std::string path = entry;
  path.erase(std::remove(path.begin(), path.end(), '&'), path.end());
  // The list holds the files' real paths, so a "&" that names a folder stays.
  if (!IsOrdinaryFile(path) && IsOrdinaryFile(entry)) path = entry;
  SetMessageParam(1, path);
  if (!IsOrdinaryFile(path)) {
    ShowAlert(GetMessageText(kMsgNoHelpInstalled), akInfoOK, true);
    return;
  }
  // The help window shows the file; only a file an outside viewer takes
  // (a help engine's file, HTML, PDF) leaves the program.
  THelpWindow request;
  request.HelpFileName = path;
  request.SubjectName = UpperCase(std::filesystem::path(path).stem().string());
  request.HasSections = false;
  request.JoinLines = true;
  request.ListingMode = false;
  ShowHelpRequest(request);
}

void TKUV_D::FixFileNameList() {
  if (TMenuItemRec* file = FindMenuItem(Menu, "File1")) {
    ombrel::FixFileNameList(file->Items, RecentFiles, Preferences.RecentFileCount);
    if (view_) view_->FileMenuChanged();
  }
}

void TKUV_D::MarkChanged() { ModelSaved = false; }

TIdleOutput TKUV_D::Idle(TIdleInput in, int32_t frameActiveSlot) {
  if (frameActiveSlot != cwNone) ActiveChildWindow = frameActiveSlot;
  // Complex mode follows the compiled text; the caption follows it here.
  setCaption();
  in.FrontTag = ActiveChildWindow;
  TIdleOutput out = IdleRules(in);
  if (!out.Updated) return out;
  Calculating = false;
  DoingCalcsMenuControl();
  DDEPlaying = false;
  return out;
}

void TKUV_D::Exit1Click() {
  if (!(DistributableMode || BatchMode || CanClear())) return;
  ExitingApp = true;
  UnloadingLibraries = true;
  if (!DistributableMode && !BatchMode && PrepareSettingsWrite(PreferencesFileName))
    WritePreferences(PreferencesFileName);
  ClearError();
  ResetModel();
  DisposeSteamConstants();
  if (TChildWindowLink* frame = ChildWindows()) {
    for (int32_t slot = cwEquations; slot <= cwReport; ++slot) {
      if (frame->Exists(slot) && frame->Shown(slot)) frame->Close(slot);
    }
  }
  if (!TempFileName.empty()) {
    std::error_code ec;
    std::filesystem::remove(TempFileName, ec);
  }
  if (view_) view_->CloseMainWindow();
}

bool TKUV_D::FormClose() {
  if (Calculating) {
    // Closing while a calculation runs stops it; the window stays for the answer.
    CancelCalculation();
    return false;
  }
  if (!ExitingApp) Exit1Click();
  return ExitingApp;
}

void TKUV_D::FormDestroy() {
  SaveDefaultUnitsList();
  StopEngine();
}

void TKUV_D::CancelCalculation() {
  if (!Calculating) return;
  ErrorNumber = kErrCancelled;
  AbortRequested = true;
  CloseOnEscape = true;
}

void TKUV_D::ReleaseDebugWindow() {
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwDebug)) frame->Release(cwDebug);
}

void TKUV_D::CloseCalculator() {
  if (TCalculatorLink* calculator = Calculator()) calculator->Close();
}

void TKUV_D::CloseResultWindows() {
  // A new calculation starts: the last uncertainty or min/max results go with their windows.
  UncertaintyDone = MinMaxDone = false;
  TChildWindowLink* frame = ChildWindows();
  if (!frame) return;
  for (int32_t slot : {cwSolution, cwResiduals, cwArrays, cwIntegral}) {
    if (frame->Exists(slot)) frame->Close(slot);
  }
}

void TKUV_D::ShowSolution() {
  TChildWindowLink* frame = ChildWindows();
  if (!frame) return;
  if (frame->Exists(cwIntegral)) frame->ShowAndFocus(cwIntegral);
  if (frame->Exists(cwSolution)) frame->ShowAndFocus(cwSolution);
}

bool TKUV_D::ShowSolveOutcome() {
  TResultWindowsLink* results = ResultWindows();
  if (SolutionValid) {
    if (results) results->SetSolutionCaption("Solution");
    if (ErrorNumber == 0) UpdateAllGuesses();
    if (results && results->VarinSolution()) {
      ShowSolution();
      return true;
    }
  } else if (results) {
    results->SetSolutionCaption(GetMessageText(kMsgLastIterationValues));
  }
  return false;
}

void TKUV_D::Solve1Click() {
  ClearError();
  if (Calculating) return;
  CloseCalculator();
  TableCurrentRun = 0;
  UncertaintyMode = UncertaintyTableMode = false;
  ReleaseDebugWindow();
  TDiagramCommandLinks& diagram = DiagramCommandLinks;
  const bool diagramInFront = diagram.inFront && diagram.inFront();
  if (diagram.commit && !diagram.commit()) return;
  if (diagramInFront && diagram.hasInput && diagram.hasInput() && diagram.activate) diagram.activate();
  TCalculationGuard busy(*this);
  MinMaxRunning = false;
  CloseResultWindows();
  CompileOnlyMode = false;
  CheckOnlyCompile = false;
  if (MacroRecording) AppendMacroLine("Solve");
  CompileEquations(false, true);
  if (diagram.afterRun) diagram.afterRun();
  if (SolutionValid && diagramInFront && diagram.hasInputOrOutput && diagram.hasInputOrOutput()) {
    if (ErrorNumber == 0) UpdateAllGuesses();
    if (TResultWindowsLink* results = ResultWindows()) results->SetSolutionCaption("Solution");
    if (diagram.bringToFront) diagram.bringToFront();
    return;
  }
  if (ShowSolveOutcome()) {
    std::string file;
    bool append = false;
    if (MacroRecording && AskSaveAppend && AskSaveAppend(GetMessageText(kMsgSaveSolutionCaption), file, append))
      AppendMacroLine("SaveSolution " + file + (append ? "  /APPEND" : ""));
  }
}

void TKUV_D::CheckFormat1Click() {
  CloseCalculator();
  TCalculationGuard busy(*this);
  UncertaintyMode = UncertaintyTableMode = false;
  ReleaseDebugWindow();
  ClearCommentList();
  EquationsChanged();
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwFormatted)) frame->Close(cwFormatted);
  ActiveChildWindow = cwNone;
  ClearCompiledEquations();
  CompileOnlyMode = true;
  CompileEquations(true, false);
}

void TKUV_D::UpdateGuesses1Click() {
  if (ShowAlert(GetMessageText(kMsgUpdateGuesses), akInfoYesNo, false) != mrYes) return;
  UpdateGuesses(-1);
  if (MacroRecording) AppendMacroLine("UpdateGuesses");
}

void TKUV_D::ResetGuesses1Click() {
  if (BatchMode) {
    ResetGuesses(0);
    return;
  }
  if (ShowAlert(GetMessageText(kMsgResetGuesses), akInfoYesNo, false) != mrYes) return;
  ResetGuesses(0);
  if (MacroRecording) AppendMacroLine("ResetGuesses");
}

void TKUV_D::DoDiagramUpdate() {
  ClearError();
  CheckOnlyCompile = true;
  CompiledCurrent = false;
  struct TAfterwards {
    ~TAfterwards() {
      EquationsEditor().ClearUndo();
      if (ErrorNumber > 0) CompiledCurrent = false;
      ClearError();
    }
  } afterwards;
  TQuietCompile quiet;
  EnsureCompiled(true);
  if (ErrorNumber <= 0) SolverCalls.solveSingleUnknownEquations(false);
}

bool TKUV_D::HasUnitErrors() { return CheckModelUnits(); }

void TKUV_D::CheckUnitsClick() {
  const TProgramUnitRec* main = MainProgramUnit();
  if (Calculating || (main && main->ComplexMode != 0)) return;
  ClearError();
  const bool solved = SolutionValid;
  CheckOnlyCompile = true;
  CompiledCurrent = false;
  {
    TCalculationGuard busy(*this);
    EnsureCompiled(true);
  }
  EquationsEditor().ClearUndo();
  CheckOnlyCompile = false;
  SolutionValid = solved;
  if (ErrorNumber != 0) return;
  if (TResultWindowsLink* results = ResultWindows()) results->ShowUnitsCheck();
}

void TKUV_D::Find1Click() {
  if (ActiveChildWindow == cwNone) return;
  FindDialogState.SearchKind = ActiveChildWindow;
  std::string selected;
  if (SearchSelection(selected)) FindDialogState.SearchText = selected;
  if (view_) view_->RunFindDialog();
  LastSearchWasFind = true;
  LastSearchWasReplace = false;
}

void TKUV_D::Replace1Click() {
  LastSearchWasFind = false;
  LastSearchWasReplace = true;
  std::string selected;
  if (SearchSelection(selected)) ReplaceDialogState.SearchText = selected;
  if (view_) view_->RunReplaceDialog();
}

void TKUV_D::Next1Click() {
  if (ActiveChildWindow == cwEquations) {
    if (LastSearchWasFind) {
      MoveSelectionStartOn();
      EquationFind(FindDialogState.SearchText, FindDialogState.SearchOptions);
    } else if (LastSearchWasReplace) {
      // As the Replace button: the occurrence selected is replaced and the next selected.
      const TReplaceDialogState& r = ReplaceDialogState;
      EquationReplace(r.SearchText, r.ReplaceText, r.SearchOptions, false);
      MoveSelectionStartOn();
      EquationFind(r.SearchText, r.SearchOptions);
    }
  } else if (ActiveChildWindow == cwResiduals) {
    if (TResultWindowsLink* results = ResultWindows()) {
      TFindDialogState& f = FindDialogState;
      results->FindInResiduals(f.SearchText, true, f.FirstSearch, f.Controls.WholeWord, f.Controls.MatchCase);
    }
  }
}

void TKUV_D::ShowWindow(int32_t slot, const char* macroLine) {
  doWindowControl(slot);
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(slot)) frame->ShowAndFocus(slot);
  if (MacroRecording) AppendMacroLine(macroLine);
}

void TKUV_D::Equations1Click() { ShowWindow(cwEquations, "Show EquationWindow"); }
void TKUV_D::Solution1Click() { ShowWindow(cwSolution, "Show Solution"); }
void TKUV_D::Residuals1Click() { ShowWindow(cwResiduals, "Show Residuals"); }

void TKUV_D::FormattedEquations1Click() {
  const bool solved = SolutionValid;
  EnsureCompiled(false);
  if (ErrorNumber == 0) {
    SolutionValid = solved;
    if (TFormattedWindowLink* formatted = FormattedWindow()) formatted->ShowAtCaret();
  }
  EquationsEditor().ClearUndo();
}

}  // namespace ombrel

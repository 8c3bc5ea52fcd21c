#include "shell/Startup.h"

#include "compiler/CompileDriver.h"
#include "compiler/UserLibraryFolders.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ModelReset.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "shell/CrashRecovery.h"
#include "shell/RunningCopies.h"
#include "shell/StandAlone.h"

namespace ombrel {

TStartupOutcome RunStartup(const TParameters& params, const std::string& programFolder,
                           const std::string& currentFolder, TKUV_D& main, TStartupView& view,
                           TInstanceNames* names) {
  DistributableMode = false;
  ActiveChildWindow = cwNone;
  view.CreateMainWindow(main);
  if (!main.FormCreate(programFolder, currentFolder)) return {false, 1};
  view.SetApplicationTitle("KUV");
  InstanceName = "KUV";

  const TRunningCopyResult copy = NumberRunningCopy(params, names, names != nullptr);
  if (!copy.Proceed) return {false, 0};
  InstanceName = copy.InstanceName;

  BatchMode = MacroWindowRunning = DDEActive = HiddenStart = false;
  const TStartupSwitches switches = ReadStartupSwitches(params);
  BatchMode = switches.BatchMode;
  HiddenStart = switches.HiddenStart;
  ShowSplash = switches.ShowSplash;
  MacroFileName = switches.MacroFileName;

  view.CreateChildWindows();
  view.SetApplicationTitle(InstanceName);
  view.ShowMainWindow(BatchMode || HiddenStart);
  view.SplashBeforeLibraries();
  {
    // The user libraries load as for the full program.
    const bool distributable = DistributableMode;
    DistributableMode = false;
    ReadExternals();
    DistributableMode = distributable;
  }
  view.SplashAfterLibraries();
  if (DistributableMode) {
    ShowStdAloneStartupMessage();
    if (TMenuItemRec* options = FindMenuItem(main.Menu, "Options1")) options->Enabled = false;
  }

  ResetModel();
  main.SetHelpFile();
  EquationsEditor().ClearText();
  if (!BatchMode) view.ShowEquationsWindow();
  ModelSaved = true;

  const std::string& first = switches.FirstParameter;
  if (!BatchMode && !first.empty() && !HiddenStart && !DistributableMode && !IsSwitchParameter(first))
    main.ReadaFile(first);
  if (!BatchMode && !HiddenStart && !DistributableMode) {
    // What a session that ended abnormally left behind.
    const std::string model = !ModelFileName.empty() ? ModelFileName : RecentFiles.empty() ? std::string() : RecentFiles.front();
    OfferRecoveredModel(main, currentFolder, model);
  }
  main.setCaption();
  if (!view.CtrlHeld()) {
    ClearError();
    CheckOnlyCompile = true;
    main.DoDiagramUpdate();
    if (!CompiledCurrent) {
      TQuietCompile quiet;
      EnsureCompiled(false);
    }
    main.FixNoUnitCheckInfo();
    CheckOnlyCompile = false;
    ClearError();
  }
  if (ActiveChildWindow == cwEquations) view.FocusEditor();

  // The macro interpreter stands above the shell: the program plays it next.
  if (BatchMode) return {false, 0, true};
  if (DistributableMode) {
    StdAloneLinks.setApplicationTitle = [&view](const std::string& title) { view.SetApplicationTitle(title); };
    RunStdAloneStartup(main, params, view.CtrlHeld());
    StdAloneLinks.setApplicationTitle = nullptr;
  }
  EquationsEditor().ClearUndo();
  return {true, 0};
}

}  // namespace ombrel

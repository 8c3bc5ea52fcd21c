#include "shell/StandAlone.h"

#include <algorithm>
#include <filesystem>

#include "compiler/CompileDriver.h"
#include "compiler/ExternalRoutineLoading.h"
#include "core/BuiltInConstants.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/FuncProcs.h"
#include "core/MessageNumbers.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/PropertyCatalog.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "evaluator/HelpWindow.h"
#include "evaluator/LookupFileList.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "shell/MainWindow.h"
#include "units/VarInfoFile.h"

namespace ombrel {

TStdAloneLinks StdAloneLinks;

namespace {

constexpr size_t kKeptHelpItems = 6;

std::string WithoutExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

TMenuItemRec PlainItem(const char* name, const std::string& caption) {
  TMenuItemRec item;
  item.Name = name;
  item.Caption = caption;
  item.Built = true;
  return item;
}

void Enable(std::vector<TMenuItemRec>& menu, const char* name, bool on) {
  if (TMenuItemRec* item = FindMenuItem(menu, name)) item->Enabled = on;
}

const TStdAloneSlotRec* OpenSlot() { return StdAloneInfo.Slot(DistributableModelNumber); }

}  // namespace

bool StdAloneFormCreate(TKUV_D& main, const std::string& programFile) {
  DistributableProgramPath = programFile.empty() ? OwnProgramPath() : programFile;
  if (!ReadStdAloneInfoOf(DistributableProgramPath, StdAloneInfo)) {
    RaiseError(kMsgDamagedDistributable, DistributableProgramPath);
    ShowAlert(GetMessageText(kMsgDamagedDistributable), akErrorOK, true);
    return false;
  }
  DistributableModelNumber = 1;
  // Constants.txt is not part of the program file: the program's own copy stands in.
  if (!ConstantsAvailable) LoadConstantsText(EmbeddedConstantsText());
  RecentFiles.clear();
  for (int32_t i = 1; i <= StdAloneInfo.ModelCount; ++i) RecentFiles.push_back(StdAloneInfo.Slot(i)->FileName);
  Preferences.RecentFileCount = static_cast<int16_t>(RecentFiles.size());
  if (TMenuItemRec* help = FindMenuItem(main.Menu, "Help1"); help && !help->Items.empty()) {
    const auto last = help->Items.end() - 1;
    TMenuItemRec separator = PlainItem("N92", "-");
    TMenuItemRec message = PlainItem("ShowStdAloneMessage", GetMessageText(kMsgDisplayStartupMessage));
    help->Items.insert(last, {separator, message});
  }
  if (TMenuItemRec* file = FindMenuItem(main.Menu, "File1")) FixStdAloneFileItems(file->Items, StdAloneInfo);
  return true;
}

void FixStdAloneFileItems(std::vector<TMenuItemRec>& fileMenu, const TStdAloneInfoRec& info) {
  while (fileMenu.size() > kFixedFileItems) fileMenu.pop_back();
  if (info.ModelCount <= 0) return;
  fileMenu.push_back(PlainItem("N16", "-"));
  // Item k opens model k, so its number and its name agree.
  for (int32_t i = 0; i < info.ModelCount && i < kStdAloneSlots; ++i) {
    TMenuItemRec item = PlainItem("OpenFileItem", std::to_string(i + 1) + ". " + info.Slot(i + 1)->FileName);
    item.Tag = i;
    fileMenu.push_back(std::move(item));
  }
}

bool ReadStdAloneModel(TKUV_D& main) {
  const std::string program = DistributableProgramPath.empty() ? OwnProgramPath() : DistributableProgramPath;
  int32_t slot = DistributableModelNumber;
  std::string bytes;
  TStdAloneInfoRec info;
  if (!ReadStdAloneModelOf(program, info, slot, bytes)) {
    RaiseError(kMsgDamagedDistributable, program);
    ShowAlert(GetMessageText(kMsgDamagedDistributable), akErrorOK, false);
    return false;
  }
  StdAloneInfo = info;
  DistributableModelNumber = slot;
  const std::string folder = std::filesystem::path(program).parent_path().string();
  const std::string modelName = StdAloneInfo.Slot(slot)->FileName;
  // An embedded model is the file's bytes as they were: read in the form its
  // own name gives, under that name, as Open reads the file.
  const std::string asModel = (std::filesystem::path(folder) / FileNameOf(modelName)).string();
  const bool read = ReadModelFileBytes(false, asModel, bytes);
  // The model's name stays the one the list shows; nothing is saved over the program.
  ModelFileName = modelName;
  if (StdAloneLinks.setApplicationTitle) StdAloneLinks.setApplicationTitle(WithoutExtension(FileNameOf(program)));
  if (TMenuItemRec* help = FindMenuItem(main.Menu, "Help1")) AddStdAloneHelpItems(help->Items);
  if (UpperCase(modelName).find(".KUV") != std::string::npos) {
    const std::string varFile = NameBeforeKuv(modelName) + ".VAR";
    if (FileExistsOnPath(varFile)) {
      std::string found = varFile;
      if (std::optional<std::string> p = ResolveWindowsPath(varFile, CurrentFolder())) found = *p;
      CurrentProgramUnit = MainProgramUnit();
      LoadVarInfoFile(found, true, false);
      AddSearchFolder(std::filesystem::path(found).parent_path().string());
    }
  }
  PlaceStdAloneWindows();
  ModelSaved = true;
  return read;
}

void PlaceStdAloneWindows() {
  if (!DistributableMode) return;
  TChildWindowLink* frame = ChildWindows();
  if (!frame) return;
  const int32_t slot = DistributableModelNumber;
  if (StdAloneInfo.Option(slot, soDiagramForemost) && frame->Exists(cwDiagram)) frame->ShowAndFocus(cwDiagram);
  if (!StdAloneInfo.Option(slot, soEquationsVisible)) frame->Close(cwEquations);
  if (!StdAloneInfo.Option(slot, soFormattedVisible) && frame->Exists(cwFormatted)) frame->Close(cwFormatted);
  // No Diagram window shows anything yet: the Equations window stands in front.
  const bool diagramEmpty = !frame->Exists(cwDiagram);
  if (diagramEmpty && StdAloneInfo.Option(slot, soEquationsVisible)) frame->ShowAndFocus(cwEquations);
}

void ApplyStdAloneMenus(std::vector<TMenuItemRec>& menu) {
  if (!DistributableMode) return;
  const int32_t slot = DistributableModelNumber;
  Enable(menu, "Options1", false);
  // Open Lookup Table, when the model allows it, keeps its menu open to the user.
  Enable(menu, "Tables1", StdAloneInfo.Option(slot, soTablesMenu) || StdAloneInfo.Option(slot, soLookupTable));
  Enable(menu, "Plots1", StdAloneInfo.Option(slot, soPlotsMenu));
  Enable(menu, "Equations1", StdAloneInfo.Option(slot, soEquationsVisible));
  Enable(menu, "FormattedEquations1", StdAloneInfo.Option(slot, soFormattedVisible));
  Enable(menu, "LookupTables1", StdAloneInfo.Option(slot, soLookupTable));
}

void RunStdAloneStartup(TKUV_D& main, const TParameters& params, bool ctrlHeld) {
  if (StdAloneInfo.ForceUSSettings) {
    DecimalSeparator = '.';
    InitCharacterTables('.');
  }
  RegisterOutsideFluidProcedure();
  DistributableModelNumber = ReadConfigSwitch(params);
  ReadStdAloneModel(main);
  if (!ctrlHeld) {
    ClearError();
    CheckOnlyCompile = true;
    const int32_t active = ActiveChildWindow;
    main.DoDiagramUpdate();
    if (!CompiledCurrent) {
      TQuietCompile quiet;
      EnsureCompiled(true);
    }
    ActiveChildWindow = active;
    CheckOnlyCompile = false;
    ClearError();
  }
  ApplyStdAloneMenus(main.Menu);
  main.StdAloneMenusChanged();
}

std::string StdAloneHelpPath() {
  const TStdAloneSlotRec* slot = OpenSlot();
  if (!slot || slot->HelpFile.empty()) return std::string();
  const std::string program = DistributableProgramPath.empty() ? OwnProgramPath() : DistributableProgramPath;
  return ResolveHelpPath(slot->HelpFile, std::filesystem::path(program).parent_path().string());
}

void OpenStdAloneHelpFile() {
  const TStdAloneSlotRec* slot = OpenSlot();
  const std::string path = StdAloneHelpPath();
  if (!slot || path.empty()) return;
  if (!IsOrdinaryFile(path)) {
    SetMessageParam(1, path);
    ShowAlert(GetMessageText(kErrFileNotFound), akWarningOK, false);
    return;
  }
  THelpWindow request;
  request.HelpFileName = path;
  request.SubjectName = slot->FileName;
  request.HasSections = false;
  request.ListingMode = false;
  ShowHelpRequest(request);
}

void AddStdAloneHelpItems(std::vector<TMenuItemRec>& helpMenu) {
  if (helpMenu.size() > kKeptHelpItems) helpMenu.resize(kKeptHelpItems);
  if (StdAloneInfo.ShowMessage)
    helpMenu.insert(helpMenu.begin() + static_cast<ptrdiff_t>(helpMenu.size()),
                    PlainItem("ShowStdAloneMessage", "View startup message"));
  const TStdAloneSlotRec* slot = OpenSlot();
  if (slot && !slot->HelpFile.empty()) {
    const size_t at = std::min(kKeptHelpItems, helpMenu.size());
    helpMenu.insert(helpMenu.begin() + static_cast<ptrdiff_t>(at),
                    PlainItem("DoStdAloneHelp", "Help for " + FileNameOf(slot->MenuText)));
  }
}

void ShowStdAloneStartupMessage() {
  if (!StdAloneInfo.ShowMessage) return;
  const std::string program = DistributableProgramPath.empty() ? OwnProgramPath() : DistributableProgramPath;
  Platform().CaptionedMessageBox(akInfoOK, FileNameOf(program), StdAloneInfo.Message);
}

// ---- TKUV_D's commands of a distributable program ---------------------------

void TKUV_D::DoStdAloneHelp() { OpenStdAloneHelpFile(); }

void TKUV_D::ShowStdAloneMessage() { ShowStdAloneStartupMessage(); }

void TKUV_D::StandAlone1Click() {
  ClearCompiledEquations();
  {
    TQuietCompile quiet;
    EnsureCompiled(false);
  }
  EquationsEditor().ClearUndo();
  if (StdAloneLinks.runSetupDialog) StdAloneLinks.runSetupDialog();
}

}  // namespace ombrel

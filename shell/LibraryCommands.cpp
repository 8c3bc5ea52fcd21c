#include "shell/LibraryCommands.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <new>
#include <optional>

#include "compiler/ExternalRoutineLoading.h"
#include "compiler/LibraryManagerFile.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FuncProcs.h"
#include "core/MessageNumbers.h"
#include "core/ModelReset.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "evaluator/FunctionInfo.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "core/PropertyCatalog.h"
#include "platform/FileDialogs.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "shell/MainWindow.h"

namespace ombrel {

namespace {

// The folder current before a load is current again however the load ends.
class TKeptFolder {
 public:
  TKeptFolder() : folder_(CurrentFolder()) {}
  ~TKeptFolder() {
    std::error_code ec;
    std::filesystem::current_path(folder_, ec);
  }
  TKeptFolder(const TKeptFolder&) = delete;
  TKeptFolder& operator=(const TKeptFolder&) = delete;

 private:
  std::string folder_;
};

std::string LibraryExtension(const std::string& path) { return CutTo(UpperCase(FileExtension(path)), 4); }

bool SamePath(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

// Routines and units read from `path`.
bool LibraryLoaded(const std::string& path) {
  for (size_t u = 1; u < ProgramUnits.size(); ++u)
    if (ProgramUnits[u] && SamePath(ProgramUnits[u]->LibraryPath, path)) return true;
  for (int32_t k = 1; k <= FuncProcCount; ++k)
    if (const TFuncProcRec* f = FuncProcAt(k); f && SamePath(f->LibraryPath, path)) return true;
  return false;
}

void UnloadLibrary(const std::string& path) {
  for (size_t u = 1; u < ProgramUnits.size(); ++u)
    if (ProgramUnits[u] && SamePath(ProgramUnits[u]->LibraryPath, path)) ProgramUnits[u]->IsLibrary = 0;
  for (int32_t k = 1; k <= FuncProcCount; ++k)
    if (TFuncProcRec* f = FuncProcAt(k); f && SamePath(f->LibraryPath, path)) f->IsLibrary = 0;
}

// Unlinks the records of `list` whose shared library is `path`; true when one was.
template <class TRec>
bool UnloadExternal(std::vector<std::unique_ptr<TRec>>& list, const std::string& path) {
  bool unloaded = false;
  for (auto it = list.begin(); it != list.end();) {
    if (*it && SamePath((*it)->DLLPath, path)) {
      if ((*it)->FirstOfFile) FreeSharedLibrary((*it)->Module);
      it = list.erase(it);
      unloaded = true;
    } else {
      ++it;
    }
  }
  return unloaded;
}

template <class TRec>
bool ExternalLoaded(const std::vector<std::unique_ptr<TRec>>& list, const std::string& path) {
  return std::any_of(list.begin(), list.end(), [&](const auto& rec) { return rec && SamePath(rec->DLLPath, path); });
}

// The entries of the library list for `path` no longer show.
void MarkUnloaded(const std::string& path) {
  for (std::string& entry : LoadedLibraries) {
    const std::string file = entry.substr(0, entry.find('\x01'));
    if (SamePath(file, path) && !entry.ends_with("~")) entry += '~';
  }
}

}  // namespace

void LoadOneLibraryFile(const std::string& path) {
  const TKeptFolder folder;
  if (LibraryExtension(path) != ".LIB") {
    LoadLibraryFile(path, BatchMode);
    LoadingLibrary = false;
    return;
  }
  TEquationsEditor& editor = EquationsEditor();
  const int32_t start = editor.SelStart(), length = editor.SelLength();
  const bool saved = ModelSaved;
  std::string text;
  std::vector<TEquationsEditor::THighlight> highlights;
  try {
    text = editor.Text();
    text.reserve(text.size() + 2);
    highlights = editor.Highlights();
  } catch (const std::bad_alloc&) {
    if (BatchMode) {
      ErrorNumber = kErrOutOfMemory;
    } else {
      ShowAlert(GetMessageText(kErrOutOfMemory), akInfoOK, false);
      Platform().SetCursor(TCursorKind::Normal);
    }
    return;
  }
  LoadLibraryFile(path, BatchMode);
  editor.ClearText();
  editor.SetText(text);
  editor.SetHighlights(highlights);
  editor.Repaint();
  editor.SetSelection(start, length);
  ModelSaved = saved;
  SortRoutines(1, FuncProcCount);
  // What was compiled last was the library's text, and the sort moved the
  // routines compiled code names by slot.
  CompiledCurrent = false;
  LoadingLibrary = false;
}

void TKUV_D::LoadOneLibraryFile(const std::string& path) { ombrel::LoadOneLibraryFile(path); }

void LoadLibrary1Click() {
  TFileDialogRec dialog;
  dialog.Title = "Load Library";
  dialog.Filter =
      "KUV library files (*.LIB)|*.LIB|Fortran DLL files (*.FDL)|*.FDL|C/Pascal functions (*.DLF)|*.DLF|"
      "C/Pascal procs (*.DLP)|*.DLP|External library (*.DLL)|*.DLL|Real fluid property files (*.MHE)|*.MHE|"
      "Ideal gas property files (*.IDG)|*.IDG|All Types (*.*)|*.*";
  dialog.MultiSelect = true;
  dialog.FileMustExist = true;
  if (FileDialogs().Run(dialog)) {
    std::vector<std::string> files = dialog.FileNames;
    if (files.empty() && !dialog.FileName.empty()) files.push_back(dialog.FileName);
    if (!files.empty()) AddSearchFolder(std::filesystem::path(files.front()).parent_path().string());
    SolutionValid = false;
    if (TChildWindowLink* frame = ChildWindows()) {
      for (int32_t slot : {cwSolution, cwResiduals})
        if (frame->Exists(slot)) frame->Close(slot);
    }
    Platform().SetCursor(TCursorKind::Hourglass);
    ClearError();
    for (const std::string& path : files) {
      LoadingLibrary = true;
      ErrorText.clear();
      if (MacroRecording) AppendMacroLine("LoadLib " + path);
      const std::string ext = LibraryExtension(path);
      if (ext == ".MHE" || ext == ".IDG") {
        AddFluidFile(path);
      } else {
        LoadOneLibraryFile(path);
      }
      if (ErrorNumber > 0) {
        // A library's text goes through the model reader, which has shown its failure already.
        if (ext != ".LIB") ShowAlert(ErrorText.empty() ? GetMessageText(ErrorNumber) : ErrorText, akErrorOK, true);
        break;
      }
    }
    ClearError();
    ClearCompiledEquations();
    DisposeFuncProcs();
    Platform().SetCursor(TCursorKind::Normal);
  }
  LoadingLibrary = false;
  EquationsEditor().Repaint();
  BuildLibraryHelpMenu();
}

void ApplyAutoLoad() {
  std::vector<std::string> lines;
  for (const TLibraryManagerLine& line : ReadLibraryManager(LibraryManagerReadPath()).Lines) lines.push_back(line.Text);
  std::sort(lines.begin(), lines.end());
  for (const std::string& raw : lines) {
    const std::string line = TrimLeft(raw);
    if (line.size() <= 2) continue;
    const char flag = static_cast<char>(std::toupper(static_cast<unsigned char>(line.back())));
    const std::string listed = UpperCase(line.substr(0, line.size() - 2));
    // The list is written upper case; the file keeps the case it has on disk.
    const std::string path = ResolveWindowsPath(listed, "/").value_or(listed);
    const std::string ext = LibraryExtension(path);
    bool unloaded = false;
    if (ext == ".LIB") {
      if (LibraryLoaded(path)) {
        if (flag == 'N') {
          UnloadLibrary(path);
          unloaded = true;
        }
      } else if (flag == 'Y') {
        LoadOneLibraryFile(path);
      }
    } else if (ext == ".DLP" || ext == ".FDL" || ext == ".DLF") {
      const bool functions = ext == ".DLF";
      const bool loaded = functions ? ExternalLoaded(ExternalFunctions, path) : ExternalLoaded(ExternalProcedures, path);
      if (loaded && flag == 'N') {
        unloaded = functions ? UnloadExternal(ExternalFunctions, path) : UnloadExternal(ExternalProcedures, path);
      } else if (!loaded && flag == 'Y') {
        LoadOneLibraryFile(path);
      }
    }
    // Textbook menu files wait for the textbook menus; other files take
    // effect at the next start.
    if (unloaded) MarkUnloaded(path);
    ClearError();
  }
  // The compiled equations name routines by their slots, which the freeing
  // below moves: the model compiles again at its next command.
  ClearCompiledEquations();
  DisposeFuncProcs();
  Platform().SetCursor(TCursorKind::Normal);
  LoadingLibrary = false;
  EquationsEditor().Repaint();
  BuildLibraryHelpMenu();
}

void InstallFunctionInfoLinks() {
  FunctionInfoLinks.loadedLibraries = [] { return LoadedLibraries; };
  FunctionInfoLinks.loadedDLLFiles = [] { return LoadedDLLFiles; };
  FunctionInfoLinks.applyAutoLoad = ApplyAutoLoad;
  // The help of built-in functions and substances is looked for with the
  // default folder current; the folder left becomes a search folder.
  FunctionInfoLinks.showHelp = [](int32_t context) {
    if (!MainWindow) return;
    const TKeptFolder folder;
    AddSearchFolder(CurrentFolder());
    std::error_code ec;
    std::filesystem::current_path(DefaultFolder, ec);
    MainWindow->ShowHelp(context);
  };
}

}  // namespace ombrel

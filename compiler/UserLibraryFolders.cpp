#include "compiler/UserLibraryFolders.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "compiler/ExternalRoutineLoading.h"
#include "compiler/LibraryManagerFile.h"
#include "core/DefaultsFile.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FuncProcs.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/SettingsFiles.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "platform/PathResolver.h"
#include "platform/UserFolders.h"

namespace ombrel {

bool LibraryManagerActive = false;
std::vector<std::string> TextbookMenuFiles;
TUserLibraryLinks UserLibraryLinks;

namespace {

// One listing of a folder: every entry's name sorted, and which of them are
// (not hidden) files and folders. A folder is listed once per scan.
struct TFolderListing {
  std::vector<std::string> names;
  std::vector<std::string> files, folders;
};

TFolderListing ListFolder(const std::string& folder) {
  TFolderListing listing;
  for (TFolderEntry& entry : FolderEntries(folder)) {
    if (entry.name[0] != '.') {
      if (entry.file) {
        listing.files.push_back(entry.name);
      } else if (entry.folder) {
        listing.folders.push_back(entry.name);
      }
    }
    listing.names.push_back(std::move(entry.name));
  }
  return listing;
}

// The scan's state: the list (when used), the folder being scanned and its listing.
struct TScan {
  TLibraryManagerList list;
  std::string folder;
  TFolderListing listing;
};
TScan* ActiveScan = nullptr;

// The files of the folder being scanned whose extension is `ext` in any case,
// hidden ones excepted, sorted by name.
std::vector<std::string> FilesOfType(const TScan& scan, const std::string& ext) {
  std::vector<std::string> names;
  for (const std::string& name : scan.listing.files) {
    if (UpperCase(FileExtension(name)) == ext) names.push_back(name);
  }
  return names;
}

void LoadLibraries(TScan& scan, const std::vector<std::string>& names) {
  const uint8_t allowEqual = Preferences.AllowEqualInFunctions;
  Preferences.AllowEqualInFunctions = 1;
  LoadingLibrary = true;
  for (const std::string& name : names) {
    LoadLibraryFile(name, false);
    EquationsEditor().ClearText();
    std::error_code ec;
    std::filesystem::current_path(scan.folder, ec);
  }
  SortRoutines(1, FuncProcCount);
  ModelSaved = true;
  LoadingLibrary = false;
  Preferences.AllowEqualInFunctions = allowEqual;
  BuildLibraryHelpMenu();
}

void ScanType(TScan& scan, const std::string& ext) {
  std::vector<std::string> names;
  for (const std::string& name : FilesOfType(scan, ext)) {
    if (LibraryManagerActive) {
      const std::string full = scan.folder + "/" + name;
      scan.list.MarkSeen(full);
      if (scan.list.Find(full, 'N')) continue;
      if (!scan.list.Find(full, 'Y')) scan.list.AddLoadLine(full);
    }
    names.push_back(name);
  }
  if (ext == ".LIB") {
    LoadLibraries(scan, names);
    return;
  }
  for (const std::string& name : names) {
    if (ext == ".TXB") {
      const std::string path = scan.folder + "/" + name;
      if (UserLibraryLinks.addTextbookMenu) UserLibraryLinks.addTextbookMenu(path);
      if (!LibraryManagerActive) TextbookMenuFiles.push_back(path);
      break;
    }
    if (ext == ".DLL") {
      LoadRoutineDLL(scan.folder, name);
    } else if (ext == ".DLP" || ext == ".FDL" || ext == ".DLF") {
      RegisterUnopenedRoutine(name, scan.listing.names);
    }
    // A loader may have changed the current folder.
    std::error_code ec;
    std::filesystem::current_path(scan.folder, ec);
  }
}

bool MakeCurrent(const std::string& folder) {
  std::error_code ec;
  std::filesystem::current_path(folder, ec);
  return !ec;
}

std::string AbsoluteFolder(const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(folder, ec);
  return ec ? folder : p.lexically_normal().string();
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec);
}

// Whether the file of a line "path Y" or "path N" is still there.
bool ListedFileExists(const std::string& text) {
  if (text.size() < 3 || text[text.size() - 2] != ' ') return false;
  const std::optional<std::string> file = ResolveWindowsPath(text.substr(0, text.size() - 2), "/");
  return file && IsOrdinaryFile(*file);
}

bool RoutinesLoadedFrom(const std::string& path) {
  for (const auto& rec : ExternalFunctions) {
    if (SameFile(rec->DLLPath, path)) return true;
  }
  for (const auto& rec : ExternalProcedures) {
    if (SameFile(rec->DLLPath, path)) return true;
  }
  return false;
}

}  // namespace

void ScanUserLibFolder(const std::string& folder) {
  if (folder.empty() || CtrlKeyDown() || !ActiveScan) return;
  TScan& scan = *ActiveScan;
  const std::string noted = CurrentFolder();
  AddSearchFolder(noted);
  scan.folder = AbsoluteFolder(folder);
  if (!IsFolderPath(scan.folder) || !MakeCurrent(scan.folder)) {
    MakeCurrent(noted);
    LoadingLibrary = false;
    return;
  }
  scan.listing = ListFolder(".");
  const std::vector<std::string> subfolders = scan.listing.folders;
  for (const char* ext : {".TXB", ".DLL", ".DLP", ".DLF", ".FDL", ".LIB"}) ScanType(scan, ext);
  const std::string top = scan.folder;
  for (const std::string& name : subfolders) {
    scan.folder = top + "/" + name;
    if (!MakeCurrent(scan.folder)) continue;
    scan.listing = ListFolder(".");
    for (const char* ext : {".DLL", ".DLP", ".DLF", ".FDL", ".LIB", ".TXB"}) ScanType(scan, ext);
    MakeCurrent(top);
  }
  MakeCurrent(noted);
}

void ReadExternals(bool writeList) {
  ExternalProcedureCount = 0;
  ExternalFunctionCount = 0;
  TScan scan;
  ActiveScan = &scan;
  const std::string managerPath = LibraryManagerPath();
  // The list is the user's own (or the working folder's), never the program
  // folder's: it governs the scan wherever it can be kept.
  LibraryManagerActive = !managerPath.empty() && !InProgramFolder(managerPath) &&
                         UserFolderWritable(std::filesystem::path(managerPath).parent_path().string());
  if (LibraryManagerActive) scan.list = ReadLibraryManager(LibraryManagerReadPath());
  TextbookMenuFiles.clear();
  std::optional<TListingMemo> listings(std::in_place);
  ScanUserLibFolder(ProgramFolder + "/USERLIB");
  const std::string program = UpperCase(ProgramFolder), defaults = UpperCase(DefaultFolder);
  if (!DefaultFolder.empty() && defaults != program &&
      !(program.find("PROGRAM FILES/") != std::string::npos && defaults.find("PROGRA~") != std::string::npos)) {
    ScanUserLibFolder(DefaultFolder + "/USERLIB");
  }
  if (PreferenceFolders.size() > 1 && IsFolderPath(PreferenceFolders[1])) ScanUserLibFolder(PreferenceFolders[1]);
  ActiveScan = nullptr;
  // The list below is written into a folder just read.
  listings.reset();
  if (!LibraryManagerActive || !writeList) return;
  // A file confirmed for an $INCLUDE lies outside the scanned folders: its
  // line stays while the file does. Dropping it lost the confirmation at every
  // start, and an unattended run could never load the file.
  for (TLibraryManagerLine& line : scan.list.Lines) {
    if (!line.Seen && ListedFileExists(line.Text)) line.Seen = true;
  }
  scan.list.DropUnseen();
  if (!UpdateLibraryManager(managerPath, scan.list)) {
    const std::filesystem::path folder = std::filesystem::path(managerPath).parent_path();
    if (IsFolderPath(folder.string())) {
      SetMessageParam(1, managerPath);
      ShowAlert(GetMessageText(kMsgSaveFailed), akErrorOK, true);
    }
  }
}

void IncludeExternalRoutines(const std::string& path) {
  const std::string managerPath = LibraryManagerPath();
  TLibraryManagerList list = ReadLibraryManager(LibraryManagerReadPath());
  // A file whose routines are loaded already was confirmed (or is the
  // user's own), also when its line could not be written.
  if (!RoutinesLoadedFrom(path) && !list.Find(path, 'Y')) {
    SetMessageParam(1, path);
    if (BatchMode) {
      RaiseError(kErrUnconfirmedRoutines, path);
      return;
    }
    if (ShowAlert(GetMessageText(kMsgConfirmRoutines), akWarningYesNo, false) != mrYes) {
      ErrorNumber = kErrCancelled;
      return;
    }
    for (TLibraryManagerLine& line : list.Lines) line.Seen = true;
    list.AddLoadLine(path);
    WriteLibraryManager(managerPath, list);
  }
  const std::string folder = CurrentFolder();
  LoadLibraryFile(path, true);
  MakeCurrent(folder);
}

}  // namespace ombrel

#include "compiler/ExternalRoutineLoading.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>

#include "compiler/CompileDriver.h"
#include "compiler/SourceReader.h"
#include "core/WindowLinks.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FuncProcs.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "evaluator/externals/ExternalRoutines.h"
#include "platform/PathResolver.h"

namespace ombrel {

std::vector<std::string> LoadedLibraries;
std::vector<std::string> LoadedDLLFiles;
std::vector<std::string> LibraryHelpFiles;
TLibraryLoadLinks LibraryLoadLinks;

namespace {

constexpr size_t kRoutineNameCapacity = 30;

std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// `name` cut before the first occurrence of `mark` (compared in upper case).
std::string CutBefore(const std::string& name, const std::string& mark) {
  const size_t at = UpperCase(name).find(mark);
  return at == std::string::npos ? name : name.substr(0, at);
}

// The file `name` of the current folder in any case, as an absolute path; a
// shared library is never looked for along a search path.
std::string FileInCurrentFolder(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const std::optional<std::string> found = ResolveWindowsPath(name, CurrentFolder());
  if (!found) return WithSlash(CurrentFolder()) + name;
  return std::filesystem::absolute(*found).string();
}

void ShowLoadError(int32_t number, const std::string& p1, const std::string& p2 = std::string()) {
  SetMessageParam(1, p1);
  if (!p2.empty()) SetMessageParam(2, p2);
  ShowAlert(GetMessageText(number), akErrorOK, true);
}

// The first of `candidates` that exists, or "".
std::string FirstExisting(std::initializer_list<std::string> candidates) {
  for (const std::string& path : candidates) {
    if (IsOrdinaryFile(path)) return path;
  }
  return std::string();
}

// The file `path` names, found in any case (routine names come upper-cased, as
// Windows compared them); `path` itself when there is none.
std::string InAnyCase(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  const std::optional<std::string> found = ResolveWindowsPath(path.substr(slash + 1), path.substr(0, slash + 1));
  return found ? *found : path;
}

// What both kinds of record share while they are loaded.
struct TLoadedRoutine {
  std::string name, exportName, helpFile, loadFolder, dllPath;
  TLibraryHandle module = nullptr;
  void* entry = nullptr;
};

// Steps 3 to 7 of a load: the module opened (unless given) and the export
// found; false when the record is dropped (the message has been shown).
bool OpenRoutine(const std::string& fileName, const std::string& dllName, TLibraryHandle module,
                 const std::string& routineName, const std::string& extension, int32_t missingExport,
                 TLoadedRoutine& r) {
  r.loadFolder = CurrentFolder();
  AddSearchFolder(r.loadFolder);
  if (module) {
    r.helpFile = dllName;
    if (std::find(LoadedDLLFiles.begin(), LoadedDLLFiles.end(), dllName) == LoadedDLLFiles.end())
      LoadedDLLFiles.push_back(dllName);
    r.name = CutTo(routineName, kRoutineNameCapacity);
    r.exportName = r.name;
    r.module = module;
    r.dllPath = WithSlash(r.loadFolder) + fileName;
  } else {
    r.helpFile = fileName;
    r.name = CutBefore(CutTo(UpperCase(fileName), kRoutineNameCapacity), extension);
    r.dllPath = FileInCurrentFolder(fileName);
    r.module = LoadSharedLibrary(r.dllPath);
    if (!r.module) {
      ShowLoadError(kErrUnexpectedRead, "0", r.name);
      return false;
    }
    r.exportName = UpperCase(fileName).substr(0, r.name.size());
  }
  r.entry = FindLibraryExport(r.module, r.exportName);
  if (!r.entry) {
    ShowLoadError(missingExport, r.name);
    if (!module) FreeSharedLibrary(r.module);
    return false;
  }
  const std::string folder = WithSlash(r.loadFolder);
  if (module) {
    std::string help = dllName;
    const size_t dll = UpperCase(help).find(".DLL");
    if (dll != std::string::npos) help.replace(dll, 4, ".HLP");
    r.helpFile = FirstExisting({InAnyCase(folder + help), InAnyCase(folder + r.name + ".HTM")});
  } else {
    r.helpFile = FirstExisting({InAnyCase(folder + r.name + ".HLP"), InAnyCase(folder + r.name + ".HTM")});
  }
  return true;
}

void FillRecord(TExternalRoutineRec& rec, const TLoadedRoutine& r, uint8_t first, int32_t number) {
  rec.HelpFile = r.helpFile;
  rec.LoadFolder = r.loadFolder;
  rec.DLLPath = r.dllPath;
  rec.Module = r.module;
  rec.FirstOfFile = first;
  rec.Name = r.name;
  rec.Number = number;
}

// The key under which a routine counts as registered: upper case, cut before its first ".".
std::string RegistrationKey(const std::string& name) { return CutBefore(UpperCase(name), "."); }

// When a library file named by $INCLUDE was last compiled whole into the
// tables: a later reading that finds it unchanged takes the routines as they are.
struct TIncludedLibrary {
  std::string fullName;
  std::filesystem::file_time_type time;
  uintmax_t size = 0;
};
std::vector<TIncludedLibrary> IncludedLibraries;
// The library files being compiled by the reading, innermost last.
std::vector<std::string> LibrariesInRead;

std::optional<TIncludedLibrary> LibraryStamp(const std::string& path, const std::string& fullName) {
  std::error_code ec;
  const auto time = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return TIncludedLibrary{fullName, time, size};
}

// A library file: compiled in library mode into the routine tables, by a
// compile of its own or, named by $INCLUDE, by the reading in progress. False
// when nothing was read.
bool LoadLibraryText(const std::string& notedFolder, const std::string& fileName, bool quiet, bool withinRead) {
  const std::string libraryPath = WithSlash(notedFolder) + fileName;
  const std::string fullName = UpperCase(libraryPath);
  bool loaded = false;
  for (int32_t k = 1; k <= FuncProcCount && !loaded; ++k) {
    const TFuncProcRec* routine = FuncProcAt(k);
    loaded = routine && UpperCase(routine->LibraryPath) == fullName;
  }
  for (size_t u = 1; u < ProgramUnits.size() && !loaded; ++u) {
    loaded = UpperCase(ProgramUnits[u]->LibraryPath) == fullName;
  }
  const std::string extension = FileExtension(libraryPath);
  const std::string stem = libraryPath.substr(0, libraryPath.size() - extension.size());
  const std::string helpFile =
      FirstExisting({InAnyCase(stem + ".HLP"), InAnyCase(stem + ".HTM"), InAnyCase(stem + ".PDF")});
  std::optional<TIncludedLibrary> stamp;
  if (withinRead) {
    stamp = LibraryStamp(libraryPath, fullName);
    const auto same = [&](const TIncludedLibrary& d) {
      return stamp && d.fullName == fullName && d.time == stamp->time && d.size == stamp->size;
    };
    const auto at = std::find_if(IncludedLibraries.begin(), IncludedLibraries.end(), same);
    if (loaded && at != IncludedLibraries.end()) return false;
    // A library that includes itself, directly or not, is compiled once.
    if (std::find(LibrariesInRead.begin(), LibrariesInRead.end(), fullName) != LibrariesInRead.end()) return false;
    std::erase_if(IncludedLibraries, [&](const TIncludedLibrary& d) { return d.fullName == fullName; });
  }
  if (loaded && !quiet) {
    const std::string question = "Library file " + fileName + " has been previously loaded.  Reload?";
    if (ShowAlert(question, akWarningOKCancel, false) != mrOK) return false;
  }
  if (!LibraryLoadLinks.readLibraryFile) {
    SetMessageParam(1, fileName);
    SetMessageParam(2, CutTo(UpperCase(extension), 4));
    ShowAlert(GetMessageText(kErrIncludeKindNotRead), akErrorOK, true);
    return false;
  }
  const size_t unitsBefore = ProgramUnits.size();
  // A library that includes this one has routines of its own under way: they
  // are marked once it is done.
  std::vector<int32_t> includerRoutines;
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    TFuncProcRec* routine = FuncProcAt(k);
    if (!routine) continue;
    if (routine->CreatedWhileLoading) includerRoutines.push_back(k);
    routine->CreatedWhileLoading = 0;
  }
  const std::string includerPath = LoadingLibraryPath;
  LoadingLibraryPath = libraryPath;
  if (withinRead) {
    // A library that needs the second pass is read again by it.
    const bool secondPass = SecondPassNeeded;
    SecondPassNeeded = false;
    LibrariesInRead.push_back(fullName);
    if (LibraryLoadLinks.readLibraryFile(libraryPath)) CompileLibraryText(EquationsEditor().Text());
    LibrariesInRead.pop_back();
    if (ErrorNumber == 0 && !AbortRequested && !SecondPassNeeded && stamp) IncludedLibraries.push_back(*stamp);
    SecondPassNeeded = SecondPassNeeded || secondPass;
  } else if (LibraryLoadLinks.readLibraryFile(libraryPath)) {
    CheckOnlyCompile = false;
    CompileEquations(true, false);
  }
  const std::string entry = helpFile.empty() ? libraryPath : libraryPath + '\x01' + helpFile;
  if (std::find(LoadedLibraries.begin(), LoadedLibraries.end(), entry) == LoadedLibraries.end())
    LoadedLibraries.push_back(entry);
  bool marked = false;
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    TFuncProcRec* routine = FuncProcAt(k);
    // The model's own routines have no help path either: only what this load compiled is the library's.
    if (!routine || !routine->CreatedWhileLoading) continue;
    routine->IsLibrary = 1;
    routine->LibraryPath = libraryPath;
    routine->CreatedWhileLoading = 0;
    routine->TextPositions = {-1, -1};
    routine->HelpPath = helpFile.empty() ? "$" : helpFile;
    marked = true;
  }
  for (size_t u = 1; u < ProgramUnits.size(); ++u) {
    TProgramUnitRec& unit = *ProgramUnits[u];
    if (u < unitsBefore && !unit.LibraryPath.empty()) continue;
    // Units that a library included by this one compiled carry their own file.
    const auto itsOwn = [&](const std::string& loaded) {
      return loaded == unit.LibraryPath || loaded.starts_with(unit.LibraryPath + '\x01');
    };
    if (unit.LibraryPath != libraryPath && std::any_of(LoadedLibraries.begin(), LoadedLibraries.end(), itsOwn))
      continue;
    unit.IsLibrary = 1;
    unit.TextFrom = unit.TextTo = -1;
    unit.LibraryPath = libraryPath;
    unit.HelpPath = !helpFile.empty() ? helpFile : (marked ? "$" : "");
  }
  if (withinRead) {
    for (int32_t k : includerRoutines) {
      if (TFuncProcRec* routine = FuncProcAt(k)) routine->CreatedWhileLoading = 1;
    }
    LoadingLibraryPath = includerPath;
  }
  return true;
}

}  // namespace

void LoadExternalFunction(const std::string& folder, const std::string& fileName, const std::string& dllName,
                          uint8_t first, TLibraryHandle module, const std::string& routineName) {
  const std::string name = routineName.empty() ? fileName : routineName;
  if (FindExternalFunctionByName(RegistrationKey(name))) return;
  ++ExternalFunctionCount;
  TLoadedRoutine r;
  if (!OpenRoutine(fileName, dllName, module, name, ".DLF", kErrFunctionNotInLibrary, r)) return;
  auto rec = std::make_unique<TExternalFunctionRec>();
  FillRecord(*rec, r, first, ExternalFunctionCount);
  rec->Entry = reinterpret_cast<TExternalFunctionEntry>(r.entry);
  ExternalFunctions.push_back(std::move(rec));
}

void LoadExternalProcedure(const std::string& folder, const std::string& fileName, const std::string& dllName,
                           uint8_t first, uint8_t standard, TLibraryHandle module, const std::string& routineName) {
  const std::string name = routineName.empty() ? UpperCase(fileName) : routineName;
  if (FindExternalProcedureByName(RegistrationKey(name))) return;
  bool fortran = standard == 0;
  std::string extension;
  if (!module) {
    const std::string upper = UpperCase(fileName);
    if (upper.find(".DLP") != std::string::npos) {
      extension = ".DLP";
      fortran = false;
    } else if (upper.find(".FDL") != std::string::npos) {
      extension = ".FDL";
      fortran = true;
    } else {
      return;
    }
  }
  ++ExternalProcedureCount;
  TLoadedRoutine r;
  if (!OpenRoutine(fileName, dllName, module, name, extension, kErrProcedureNotInLibrary, r)) return;
  auto rec = std::make_unique<TExternalProcedureRec>();
  FillRecord(*rec, r, first, ExternalProcedureCount);
  rec->Fortran = fortran ? 1 : 0;
  if (fortran) {
    rec->FortranEntry = reinterpret_cast<TFortranProcedureEntry>(r.entry);
    rec->LastInputs = std::make_unique<std::array<double, kRememberedValues>>();
    rec->LastOutputs = std::make_unique<std::array<double, kRememberedValues>>();
    rec->LastInputs->fill(std::numeric_limits<double>::infinity());
    rec->LastOutputs->fill(std::numeric_limits<double>::infinity());
  } else {
    rec->Entry = reinterpret_cast<TStandardProcedureEntry>(r.entry);
  }
  rec->LastString = -1;
  ExternalProcedures.push_back(std::move(rec));
}

void RegisterUnopenedRoutine(const std::string& fileName, const std::vector<std::string>& folderNames) {
  const std::string upper = UpperCase(fileName);
  const bool function = FileExtension(upper) == ".DLF";
  // As a load names it: a procedure's kind is the first of the marks its name holds.
  const std::string extension = function                                ? ".DLF"
                                : upper.find(".DLP") != std::string::npos ? ".DLP"
                                : upper.find(".FDL") != std::string::npos ? ".FDL"
                                                                          : "";
  if (extension.empty()) return;
  if (function ? static_cast<bool>(FindExternalFunctionByName(RegistrationKey(fileName)))
               : static_cast<bool>(FindExternalProcedureByName(RegistrationKey(upper))))
    return;
  std::unique_ptr<TExternalRoutineRec> rec;
  if (function) {
    rec = std::make_unique<TExternalFunctionRec>();
    rec->Number = ++ExternalFunctionCount;
  } else {
    auto procedure = std::make_unique<TExternalProcedureRec>();
    procedure->Number = ++ExternalProcedureCount;
    procedure->Fortran = extension == ".FDL" ? 1 : 0;
    if (procedure->Fortran) {
      procedure->LastInputs = std::make_unique<std::array<double, kRememberedValues>>();
      procedure->LastOutputs = std::make_unique<std::array<double, kRememberedValues>>();
      procedure->LastInputs->fill(std::numeric_limits<double>::infinity());
      procedure->LastOutputs->fill(std::numeric_limits<double>::infinity());
    }
    procedure->LastString = -1;
    rec = std::move(procedure);
  }
  rec->LoadFolder = CurrentFolder();
  AddSearchFolder(rec->LoadFolder);
  rec->Name = CutBefore(CutTo(upper, kRoutineNameCapacity), extension);
  rec->DeferredExport = upper.substr(0, rec->Name.size());
  const std::string folder = WithSlash(rec->LoadFolder);
  rec->DLLPath = folder + fileName;
  rec->FirstOfFile = 1;
  for (const char* help : {".HLP", ".HTM"}) {
    const std::string* entry = MatchListedEntry(folderNames, rec->Name + help);
    if (entry && IsOrdinaryFile(folder + *entry)) {
      rec->HelpFile = folder + *entry;
      break;
    }
  }
  if (function) {
    ExternalFunctions.emplace_back(static_cast<TExternalFunctionRec*>(rec.release()));
  } else {
    ExternalProcedures.emplace_back(static_cast<TExternalProcedureRec*>(rec.release()));
  }
}

void LoadRoutineDLL(const std::string& folder, const std::string& fileName) {
  TLibraryHandle module = LoadSharedLibrary(FileInCurrentFolder(fileName));
  if (!module) return;
  const std::string dllName = UpperCase(fileName);
  uint8_t first = 1;
  const char* const lists[] = {"DLFNames", "DLPNames", "FDLNames"};
  for (int32_t kind = 0; kind < 3; ++kind) {
    auto names = reinterpret_cast<TNameListEntry>(FindLibraryExport(module, lists[kind]));
    if (!names) continue;
    std::string buffer(kNameListBuffer, '\0');
    try {
      names(buffer.data());
    } catch (...) {
      continue;
    }
    buffer.resize(std::min(buffer.find('\0'), kNameListBuffer - 1));
    size_t start = 0;
    while (start <= buffer.size()) {
      size_t comma = buffer.find(',', start);
      if (comma == std::string::npos) comma = buffer.size();
      const std::string piece = CutTo(buffer.substr(start, comma - start), 255);
      start = comma + 1;
      if (piece.empty()) continue;
      if (kind == 0) {
        LoadExternalFunction(folder, fileName, dllName, first, module, piece);
      } else {
        LoadExternalProcedure(folder, fileName, dllName, first, kind == 1 ? 1 : 0, module, piece);
      }
      first = 0;
    }
  }
}

namespace {

// False when no library text was read.
bool LoadLibraryFileAs(const std::string& path, bool quiet, bool withinRead) {
  LoadingLibrary = true;
  const std::string noted = CurrentFolder();
  AddSearchFolder(noted);
  std::string fileName = path;
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    std::string folder = path.substr(0, slash);
    fileName = path.substr(slash + 1);
    if (folder.empty()) folder = "/";
    AddSearchFolder(folder);
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
  }
  const std::string ext = CutTo(UpperCase(FileExtension(fileName)), 4);
  if (ext == ".DLL") {
    LoadRoutineDLL(noted, fileName);
  } else if (ext == ".DLP") {
    LoadExternalProcedure(noted, fileName, std::string(), 1, 1, nullptr, std::string());
  } else if (ext == ".FDL") {
    LoadExternalProcedure(noted, fileName, std::string(), 1, 0, nullptr, std::string());
  } else if (ext == ".DLF") {
    LoadExternalFunction(noted, fileName, std::string(), 1, nullptr, std::string());
  } else {
    return LoadLibraryText(slash != std::string::npos ? CurrentFolder() : noted, fileName, quiet, withinRead);
  }
  return false;
}

}  // namespace

void LoadLibraryFile(const std::string& path, bool quiet) { LoadLibraryFileAs(path, quiet, false); }

void IncludeLibraryFile(const std::string& path) {
  // The model's own later $INCLUDE names are relative to its folder, not the library's.
  const std::string kept = CurrentFolder();
  const bool read = LoadLibraryFileAs(path, true, true);
  std::error_code ec;
  std::filesystem::current_path(kept, ec);
  // The help files of the routines just loaded join the Help menu.
  if (read) BuildLibraryHelpMenu();
}

void RegisterOutsideFluidProcedure() {
  auto rec = std::make_unique<TExternalProcedureRec>();
  rec->Name = rec->DLLPath = "VERAVEZ6";
  rec->Fortran = 1;
  rec->Number = ++ExternalProcedureCount;
  rec->LastString = -1;
  rec->LastInputs = std::make_unique<std::array<double, kRememberedValues>>();
  rec->LastOutputs = std::make_unique<std::array<double, kRememberedValues>>();
  for (int32_t i = 1; i <= kRememberedValues; ++i) {
    (*rec->LastInputs)[static_cast<size_t>(i - 1)] = -(990.0 + i);
    (*rec->LastOutputs)[static_cast<size_t>(i - 1)] = -(990.0 + i);
  }
  ExternalProcedures.push_back(std::move(rec));
}

void SortRoutines(int32_t low, int32_t high) {
  if ((low + high) / 2 <= 0 || high > FuncProcCount) return;
  std::sort(FuncProcs.begin() + low, FuncProcs.begin() + high + 1,
            [](const std::unique_ptr<TFuncProcRec>& a, const std::unique_ptr<TFuncProcRec>& b) {
              if (!a || !b) return static_cast<bool>(a) && !b;
              return a->UpperName < b->UpperName;
            });
  // A routine's locals name it by its slot.
  for (int32_t k = low; k <= high; ++k) {
    TFuncProcRec* routine = FuncProcAt(k);
    if (!routine) continue;
    for (const auto& local : routine->Locals) {
      if (local) local->RoutineNumber = k;
    }
  }
}

void BuildLibraryHelpMenu() {
  LibraryHelpFiles.clear();
  const auto add = [](const std::string& path) {
    if (path.size() <= 3) return;
    const auto at = std::lower_bound(LibraryHelpFiles.begin(), LibraryHelpFiles.end(), path);
    if (at == LibraryHelpFiles.end() || *at != path) LibraryHelpFiles.insert(at, path);
  };
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    const TFuncProcRec* routine = FuncProcAt(k);
    if (routine && routine->IsLibrary) add(routine->HelpPath);
  }
  for (const auto& rec : ExternalFunctions) add(rec->HelpFile);
  for (const auto& rec : ExternalProcedures) add(rec->HelpFile);
  if (LibraryLoadLinks.helpMenuChanged) LibraryLoadLinks.helpMenuChanged();
}

void ResetLibraryLoading() {
  DisposeExternalRoutines();
  ExternalFunctionCount = ExternalProcedureCount = 0;
  LoadedLibraries.clear();
  LoadedDLLFiles.clear();
  LibraryHelpFiles.clear();
  IncludedLibraries.clear();
}

}  // namespace ombrel

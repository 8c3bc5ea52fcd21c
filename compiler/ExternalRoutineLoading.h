// Loading of user libraries: library files (equation text compiled in library
// mode) and the external routines of shared libraries, registered in the
// lists of evaluator/externals/ExternalRoutines.h. The calling contract with the shared
// libraries is written in platform/SharedLibrary.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/SharedLibrary.h"

namespace ombrel {

// One entry per loaded library file: its path, or its path, the character 1
// and its help file's path.
extern std::vector<std::string> LoadedLibraries;
// The upper-case names of the shared libraries that supplied routines through
// a name list.
extern std::vector<std::string> LoadedDLLFiles;
// The help files of the loaded routines, sorted and without repeats.
extern std::vector<std::string> LibraryHelpFiles;

// What loading needs of the model-file reader and the main window.
struct TLibraryLoadLinks {
  // Reads a library file into the Equations window; false when it failed (the
  // reader has set ErrorNumber).
  bool (*readLibraryFile)(const std::string& path) = nullptr;
  // The "Help for External Libraries" menu is rebuilt from LibraryHelpFiles.
  void (*helpMenuChanged)() = nullptr;
};
extern TLibraryLoadLinks LibraryLoadLinks;

// Loads one file by its extension (".DLL", ".DLP", ".FDL", ".DLF", else a
// library file). `path` is a Linux path, or a file name in the current folder.
// The file's folder becomes the current folder and stays current. `quiet`
// suppresses the reload question of a library file.
void LoadLibraryFile(const std::string& path, bool quiet);
// A library file named by $INCLUDE: compiled by the reading in progress
// without the reload question, and passed over when the same file, unchanged,
// was compiled so before. The current folder is kept.
void IncludeLibraryFile(const std::string& path);

// Registers one external function: with `module` nullptr the shared library
// named by `fileName` in the current folder (a ".DLF" exporting its base name
// in upper case); with a module, `routineName` of that module.
void LoadExternalFunction(const std::string& folder, const std::string& fileName, const std::string& dllName,
                          uint8_t first, TLibraryHandle module, const std::string& routineName);
// The same for procedures. With a module `standard` 1 registers a procedure of
// the standard form, 0 one of the FORTRAN form; without, the extension decides.
void LoadExternalProcedure(const std::string& folder, const std::string& fileName, const std::string& dllName,
                           uint8_t first, uint8_t standard, TLibraryHandle module, const std::string& routineName);
// The start-up scan's form of the two for a ".DLF", ".DLP" or ".FDL" file
// `fileName` of the current folder, whose entries are `folderNames` (sorted):
// the routine is registered as a load would register it, help file included,
// and its library is opened at its first use (see ExternalRoutines.h), so a
// run that never calls it never maps it.
void RegisterUnopenedRoutine(const std::string& fileName, const std::vector<std::string>& folderNames);
// Opens a ".DLL" and registers every routine its name lists announce; a file
// that cannot be opened or announces nothing registers nothing, silently.
void LoadRoutineDLL(const std::string& folder, const std::string& fileName);

// Appends the record of the outside fluid-property procedure VERAVEZ6, which
// has no file of its own: a distributable program registers it after the
// user-library scan (the full program finds VERAVEZ6.FDL in USERLIB).
void RegisterOutsideFluidProcedure();

// Sorts slots low..high (from 1) of FuncProcs by upper-case name.
void SortRoutines(int32_t low, int32_t high);
// Rebuilds LibraryHelpFiles and tells the main window.
void BuildLibraryHelpMenu();

// The loader's state as the run starts: no library and no routine loaded.
void ResetLibraryLoading();

}  // namespace ombrel

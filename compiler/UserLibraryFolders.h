// The start-up scan of the user-library folders (each named USERLIB): every
// textbook menu, shared library, external routine and library file found is
// loaded, unless LibraryManager.txt switches it off; and the loading of
// compiled routines named by a model's $INCLUDE, which needs the user's word.
#pragma once

#include <string>
#include <vector>

namespace ombrel {

// 1 when the scan used LibraryManager.txt (the folder that keeps it can be written).
extern bool LibraryManagerActive;
// The textbook menu files found while LibraryManagerActive is 0.
extern std::vector<std::string> TextbookMenuFiles;

struct TUserLibraryLinks {
  // The main window's textbook file becomes `path` and its menu is added.
  void (*addTextbookMenu)(const std::string& path) = nullptr;
};
extern TUserLibraryLinks UserLibraryLinks;

// The whole start-up scan: the program folder's USERLIB, the default folder's
// when it is another, and the preferences' user-library folder. Without
// `writeList` the list is only read.
void ReadExternals(bool writeList = true);
// One folder and its direct subfolders; nothing while Ctrl is held.
void ScanUserLibFolder(const std::string& folder);

// $INCLUDE of a ".DLF", ".DLP" or ".FDL" (`path` absolute): loaded only when
// LibraryManager.txt lists it with " Y" or the user confirms in a question
// naming it, which adds its line. Under BatchMode an unlisted file is refused
// with error 920. A refusal ends the reading.
void IncludeExternalRoutines(const std::string& path);

}  // namespace ombrel

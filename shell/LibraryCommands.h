// Loading one user library while a model is open, and the Auto Load of the
// Function Information dialog, which loads and unloads libraries by the
// marks of LibraryManager.txt.
#pragma once

#include <string>

namespace ombrel {

// A library file (".LIB") passes through the Equations editor: the user's
// text, selection and saved state are kept around the read, and the routines
// are sorted by name after it. Compiled routines (".DLF", ".DLP", ".FDL",
// ".DLL") go to the loader directly. The current folder is the one before the
// call on every path. A failure is left in ErrorNumber.
void LoadOneLibraryFile(const std::string& path);

// File, Load Library: the files chosen are loaded in order, fluid files
// (".MHE", ".IDG") as user substances; the first failure is shown and the
// files after it stay unloaded. The user's own routines go, library routines
// stay; "Help for External Libraries" is rebuilt whatever happened.
void LoadLibrary1Click();

// The files of LibraryManager.txt in the default folder's USERLIB: a library
// or external routine marked "N" that is loaded is unloaded (its entries in
// LoadedLibraries get "~"), one marked "Y" that is not loaded is loaded.
// Textbook menu files are passed over. The routines no longer kept are freed.
void ApplyAutoLoad();

// Gives the Function Information dialog what it needs of the loader and of
// the main window.
void InstallFunctionInfoLinks();

}  // namespace ombrel

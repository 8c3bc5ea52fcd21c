// Saving and reading models: the binary model file (".KUV"), the library file
// (".LIB") and plain equation text (any other extension). The form follows the
// extension of the name. Everything runs headless: the text comes and goes
// through the Equations editor (EquationsEditor()), the rest through the
// engine's records.
//
// A save builds the whole file in memory and writes it to a temporary file of
// the same folder that is renamed over the old one, so a failed save leaves
// the old file as it was. A read checks every count and length against the
// bytes present; a damaged file gives a numbered message naming the section,
// keeps what was read before it, and leaves the model untitled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// The forms of a model file, which its name's extension selects.
enum class TModelFileForm { Binary, Library, Export, ExternalRoutines, Plain };
// That extension: from the last "." of the last component of a Windows or
// Linux path, trailing blanks removed, upper-cased and cut to four characters
// with its dot (".KUVX" and a name ".KUV" are binary models); "" when none.
std::string ModelFileExtension(const std::string& name);
// ".KUV" binary, ".LIB" library, ".XPT" export, ".DLF", ".DLP" and ".FDL"
// compiled routines (which no model reader reads), any other plain text.
// The writer, the reader and the main window's commands all follow it.
TModelFileForm ModelFileForm(const std::string& name);

// Saves the model to `fileName` in the form of its extension. `purge` keeps
// only the variables in use (binary models); `quiet` (auto-save, reports)
// leaves ModelSaved and the "~" copy alone. Failures are shown as messages and
// left in ErrorNumber; true after a good save. `oldFormat` writes models and
// libraries in the layout of version 5.182 (files/OldModelFile.h); ".XPT" is
// the text export (files/XptFile.h), which leaves ModelSaved and the name alone.
bool SaveModelFile(const std::string& fileName, bool oldFormat, bool purge, bool quiet);

// The quiet copy of a model that auto-save writes: its folder, then "~", then
// its file name.
std::string AutoSaveFileName(const std::string& modelFileName);

// Reads `fileName` into the model (after a reset), or with `merge` inserts its
// equations at the caret of the Equations editor. While LoadingLibrary is set
// the model is not reset and the text replaces the editor's (the library
// loader keeps the user's text around the call). True when the file was read
// whole; failures are shown as messages and left in ErrorNumber.
bool ReadModelFile(bool merge, const std::string& fileName);
// The same for the bytes of a file read already; `fileName` gives the form and
// names the file in messages.
bool ReadModelFileBytes(bool merge, const std::string& fileName, const std::string& bytes);

// The bytes of each form, as SaveModelFile writes them (for callers that write
// elsewhere, such as the distributable program).
bool BuildModelFileBytes(std::vector<uint8_t>& bytes, bool purge);
bool BuildLibraryFileBytes(std::vector<uint8_t>& bytes);
std::string PlainTextFileBytes();

// The file the model was read from or last saved to (not by a quiet save);
// empty while the model is untitled, so that Save asks for a name.
extern std::string ModelFileName;
// Set when plots of an older file could not be kept: the next save over it
// warns first.
extern bool OldPlotsDropped;

// Gives the fatal-error hook and the model reset what they need of the files.
void InstallModelFileLinks();

}  // namespace ombrel

// The rules the model commands apply to names and lists (the form a name
// selects is the files' own rule, ModelFileForm): the ".KUV" name offered for
// a model read from another form, the recent-file list, the save dialog's filter index and the
// main window's caption. Paths may be Windows or Linux paths; only the last
// component's extension ever counts, so a dot in a folder name changes nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// The name without the extension of its last component.
std::string ModelNameWithoutExtension(const std::string& name);
// The folder part of a Windows or Linux path, without its last separator;
// "" for a bare name.
std::string ModelFolder(const std::string& name);
// The name as a binary model: its extension replaced by ".KUV", or ".KUV"
// appended when it has none.
std::string ModelNameAsKUV(const std::string& name);

// The recent-file list is oldest first. Opening a file moves it to the end
// (names of 3 characters or fewer are not kept) and keeps at most `count`.
void NoteOpenedModel(std::vector<std::string>& recent, const std::string& name, int32_t count);
// Save As appends a path not yet listed and keeps at most six.
void NoteSavedAsModel(std::vector<std::string>& recent, const std::string& path);
constexpr size_t kSaveAsRecentLimit = 6;

// The save dialog's filter, and the filter index of a model's extension:
// 1 ".KUV", 2 ".LIB", 3 ".XPT", 4 ".TXT", any other 1.
extern const char* const kSaveDialogFilter;
int32_t SaveDialogFilterIndex(const std::string& name);

// The main window's caption: "KUV:  " and the path, with " -  (Complex Mode)"
// in complex mode; at most 255 characters.
std::string MainCaption(const std::string& modelFileName, bool complexMode);
constexpr size_t kCaptionCapacity = 255;

}  // namespace ombrel

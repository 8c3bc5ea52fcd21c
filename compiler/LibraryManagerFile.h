// LibraryManager.txt, the list of the user-library folders' files: one line
// per file of the user-library folders, its full path, a blank and "Y" (load
// it) or "N" (do not). Lines are matched without regard to case; the lines
// the program adds are upper case; the order is the order read, new lines at
// the end. A line whose file was not met by the last scan is dropped when the
// list is written back.
#pragma once

#include <string>
#include <vector>

namespace ombrel {

struct TLibraryManagerLine {
  std::string Text;   // as read or added
  bool Seen = false;  // met by the scan
};

struct TLibraryManagerList {
  std::vector<TLibraryManagerLine> Lines;

  // The line `path` + " Y" or + " N", compared without regard to case; nullptr for none.
  TLibraryManagerLine* Find(const std::string& path, char mark);
  // Adds the upper-case line path + " Y", marked seen.
  void AddLoadLine(const std::string& path);
  // Marks path + " N" seen, or else path + " Y".
  void MarkSeen(const std::string& path);
  void DropUnseen();
};

// The lines of the file's bytes (CR LF, CR or LF; empty lines are skipped),
// each not seen.
TLibraryManagerList ParseLibraryManager(const std::string& bytes);
// The list as the file holds it, each line ended by CR LF.
std::string FormatLibraryManager(const TLibraryManagerList& list);

// The file's path to write: the USERLIB folder of a default folder other
// than the program folder (in any case), else the user's own list in the
// settings folder (core/SettingsFiles.h).
std::string LibraryManagerPath();
// The file to read: that one when it exists, else the program folder's
// USERLIB list as the default.
std::string LibraryManagerReadPath();
// Reads the file; an empty list when it does not exist or cannot be read.
TLibraryManagerList ReadLibraryManager(const std::string& path);
// Writes the list through a temporary file, making its folder; false when
// that failed or `path` lies in the program folder.
bool WriteLibraryManager(const std::string& path, const TLibraryManagerList& list);

// The file as the selection list edits it: one item per line of more than
// two characters, in sorted order, left-trimmed; the last character is the
// flag ("Y" in any case loads) and the characters before the blank ahead of
// it the file name.
struct TLibraryChoice {
  std::string Name;
  bool Load = false;
};
std::vector<TLibraryChoice> LibraryChoicesOf(const TLibraryManagerList& list);
// Replaces the file by one line per choice, name + " Y" or " N"; false when
// that failed.
bool WriteLibraryChoices(const std::string& path, const std::vector<TLibraryChoice>& choices);

}  // namespace ombrel

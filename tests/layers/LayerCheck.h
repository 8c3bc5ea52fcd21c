// The floors of the source tree: which folder may include which. The table
// lives in tests/layers/Floors.txt; the check reads every `#include "..."` of
// the program's files against it and returns every violation at once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ombrel::layers {

enum class TFloorKind {
  Engine,      // on a numbered floor
  PlatformQt,  // above the engine, below every forms/
  Forms,       // the windows
  App,         // main() and the program's own start-up
  Outside      // tests, benches, tools: not checked
};

struct TFloorEntry {
  std::string Folder;  // relative to the source folder; "*/name" matches any folder so named
  TFloorKind Kind = TFloorKind::Engine;
  double Floor = 0;  // engine folders only
};

struct TFloorTable {
  std::vector<TFloorEntry> Entries;

  // The entry a file (relative to the source folder) stands on, or nullptr.
  const TFloorEntry* Place(const std::filesystem::path& relativeFile) const;
};

// Lines of "folder floor", `#` starting a comment. A bad line adds
// "line N: ..." to `errors`.
TFloorTable ReadFloorTable(const std::string& text, std::vector<std::string>& errors);

enum class TViolationKind {
  NotOnAFloor,  // a folder of source files the table does not list
  UpInclude,    // an include of the file's own floor, a higher one, or above the engine
  FolderLoop,   // engine folders that include each other
  ShellInclude  // a file outside shell/ and app/ that includes a shell/ header
};

struct TViolation {
  TViolationKind Kind;
  std::string File;     // relative to the source folder; for a loop, the folders in it
  std::string Include;  // as written; for a loop, the includes that close it
  std::string Why;
};

// Every violation of the source tree at `root`, sorted by kind, then file.
// Includes that resolve to no file in the tree (system and third-party
// headers, generated files) do not count.
std::vector<TViolation> CheckLayers(const std::filesystem::path& root, const TFloorTable& table);

const char* KindName(TViolationKind kind);

// One line a violation, then the counts by kind.
std::string DescribeViolations(const std::vector<TViolation>& violations);

}  // namespace ombrel::layers

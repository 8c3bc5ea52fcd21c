#include "fuzz/LibraryManagerHarness.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "compiler/LibraryManagerFile.h"

namespace ombrel::fuzz {

void ReadLibraryManagerFromBytes(const uint8_t* data, size_t size) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("librarymanager-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "LibraryManager.txt").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  TLibraryManagerList list = ReadLibraryManager(path);
  // The selection list's items: written as name + " Y"/" N" and read back
  // they are the same names and flags.
  const std::vector<TLibraryChoice> choices = LibraryChoicesOf(list);
  for (const TLibraryChoice& c : choices) {
    if (c.Name.empty() || c.Name[0] == ' ') std::abort();
  }
  const std::string choicesPath = (folder / "choices.txt").string();
  if (!WriteLibraryChoices(choicesPath, choices)) std::abort();
  auto key = [](const std::vector<TLibraryChoice>& v) {
    std::vector<std::pair<std::string, bool>> keys;
    for (const TLibraryChoice& c : v) keys.emplace_back(c.Name, c.Load);
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  if (key(LibraryChoicesOf(ReadLibraryManager(choicesPath))) != key(choices)) std::abort();
  for (const TLibraryManagerLine& line : list.Lines) {
    if (line.Text.empty() || line.Seen || line.Text.find_first_of("\r\n") != std::string::npos) std::abort();
  }
  // Every line is found again by the path it names.
  for (const TLibraryManagerLine& line : std::vector<TLibraryManagerLine>(list.Lines)) {
    if (line.Text.size() < 3 || line.Text[line.Text.size() - 2] != ' ') continue;
    const char mark = line.Text.back();
    if (mark != 'Y' && mark != 'N') continue;
    const std::string named = line.Text.substr(0, line.Text.size() - 2);
    if (!list.Find(named, mark)) std::abort();
    list.MarkSeen(named);
  }
  list.AddLoadLine("/USERLIB/NEW.DLF");
  const size_t kept = list.Lines.size();
  if (!WriteLibraryManager(path, list)) std::abort();
  const TLibraryManagerList again = ReadLibraryManager(path);
  if (again.Lines.size() != kept) std::abort();
  for (size_t i = 0; i < kept; ++i) {
    if (again.Lines[i].Text != list.Lines[i].Text) std::abort();
  }
  list.DropUnseen();
  if (!list.Find("/userlib/new.dlf", 'Y')) std::abort();
  std::filesystem::remove_all(folder);
}

}  // namespace ombrel::fuzz

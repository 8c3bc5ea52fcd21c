/*
 * Keeps the list of library files to load or to skip as lines of text, a path with its mark at the
 * end. Lines read from the file start unmarked, so a scan has to go through MarkSeen and
 * AddLoadLine before DropUnseen, which removes what is left unmarked. The selection list takes
 * another way: it turns the lines into pairs of name and flag and writes them back as a whole new
 * list.
 */
#include "compiler/LibraryManagerFile.h"

#include <algorithm>
#include <optional>

#include "core/BinaryIO.h"
#include "core/FileNames.h"
#include "core/ProgramState.h"
#include "core/SettingsFiles.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "platform/PathResolver.h"

namespace ombrel {

namespace {

constexpr size_t kLineCapacity = 1024;

std::string LineFor(const std::string& path, char mark) { return path + ' ' + mark; }

}  // namespace

// Both sides are upper-cased whole, mark included, so "c:\lib\a.lib y" is found for the path
// "C:\LIB\A.LIB" and 'Y'. The pointer leads into Lines and must not be kept once lines are added
// or dropped.
TLibraryManagerLine* TLibraryManagerList::Find(const std::string& path, char mark) {
  const std::string key = AnsiUpperCase(LineFor(path, mark));
  for (TLibraryManagerLine& line : Lines) {
    if (AnsiUpperCase(line.Text) == key) return &line;
  }
  return nullptr;
}

void TLibraryManagerList::AddLoadLine(const std::string& path) {
  Lines.push_back({AnsiUpperCase(LineFor(path, 'Y')), true});
}

void TLibraryManagerList::MarkSeen(const std::string& path) {
  // With both marks present for one path, the "N" line is kept and the "Y" line falls to
  // DropUnseen.
  TLibraryManagerLine* line = Find(path, 'N');
  if (!line) line = Find(path, 'Y');
  if (line) line->Seen = true;
}

void TLibraryManagerList::DropUnseen() {
  std::erase_if(Lines, [](const TLibraryManagerLine& line) { return !line.Seen; });
}

TLibraryManagerList ParseLibraryManager(const std::string& bytes) {
  TLibraryManagerList list;
  for (std::string& text : SplitTextLines(bytes, kLineCapacity)) {
    if (!text.empty()) list.Lines.push_back({std::move(text), false});
  }
  return list;
}

std::string FormatLibraryManager(const TLibraryManagerList& list) {
  std::string bytes;
  for (const TLibraryManagerLine& line : list.Lines) bytes += line.Text + "\r\n";
  return bytes;
}

std::string LibraryManagerPath() {
  // The user's own list lies in the settings folder itself, with nothing to scan beside it.
  return SettingsFile(DefaultIsProgramFolder() ? "LibraryManager.txt" : "USERLIB\\LibraryManager.txt");
}

std::string LibraryManagerReadPath() {
  const std::string own = LibraryManagerPath();
  // Without a program folder there is no default to fall back on, so the own path is returned even
  // if no file lies there.
  if (IsOrdinaryFile(own) || ProgramFolder.empty()) return own;
  const std::optional<std::string> shipped = ResolveWindowsPath("USERLIB\\LibraryManager.txt", ProgramFolder);
  return shipped && IsOrdinaryFile(*shipped) ? *shipped : own;
}

TLibraryManagerList ReadLibraryManager(const std::string& path) {
  if (!IsOrdinaryFile(path)) return {};
  TBinaryReader reader(true);
  if (!reader.Open(path)) return {};
  std::string bytes(reader.Size(), '\0');
  if (!bytes.empty() && !reader.ReadBytes(bytes.data(), bytes.size())) return {};
  return ParseLibraryManager(bytes);
}

bool WriteLibraryManager(const std::string& path, const TLibraryManagerList& list) {
  if (!PrepareSettingsWrite(path)) return false;
  const std::string bytes = FormatLibraryManager(list);
  TBinaryWriter writer(true);
  writer.WriteBytes(bytes.data(), bytes.size());
  return writer.Commit(path);
}

std::vector<TLibraryChoice> LibraryChoicesOf(const TLibraryManagerList& list) {
  std::vector<std::string> lines;
  for (const TLibraryManagerLine& line : list.Lines) lines.push_back(line.Text);
  // Sorted as the list shows them: without regard to case, ties by their bytes.
  std::stable_sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
    const std::string ua = UpperCase(a), ub = UpperCase(b);
    return ua != ub ? ua < ub : a < b;
  });
  std::vector<TLibraryChoice> choices;
  for (const std::string& text : lines) {
    const size_t start = text.find_first_not_of(' ');
    // A usable line has a name of at least one character, the blank and the flag: "  C:\A.LIB y"
    // gives the name "C:\A.LIB" and Load true.
    if (start == std::string::npos || text.size() - start <= 2) continue;
    const std::string line = text.substr(start);
    choices.push_back({line.substr(0, line.size() - 2), UpperCase(line.substr(line.size() - 1)) == "Y"});
  }
  return choices;
}

bool WriteLibraryChoices(const std::string& path, const std::vector<TLibraryChoice>& choices) {
  TLibraryManagerList list;
  for (const TLibraryChoice& c : choices) list.Lines.push_back({c.Name + (c.Load ? " Y" : " N"), true});
  return WriteLibraryManager(path, list);
}

}  // namespace ombrel

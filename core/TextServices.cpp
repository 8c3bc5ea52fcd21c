#include "core/TextServices.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ShortString.h"
#include "platform/PathResolver.h"

namespace ombrel {

std::vector<std::string> SearchFolders;

void StripQuotes(std::string& text) {
  size_t before = text.size();
  text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
  size_t count = before - text.size();
  if (count != 0 && count != 2) RaiseError(kErrUnmatchedQuote, "");
}

void TrimToLength(std::string& text, size_t maxLen) {
  text = TrimLeft(text);
  CutInPlace(text, maxLen);
  text = TrimRight(text);
  CutInPlace(text, maxLen);
}

void RemoveBlanks(std::string& text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
}

std::string IntToShortStr(int64_t n, size_t maxLen) { return CutTo(std::to_string(n), maxLen); }

void SplitFirstWord(std::string& line, std::string& word) {
  word.clear();
  line = TrimLeft(line);
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '[') ++depth;
    else if (c == ']') --depth;
    else if (c == '\'') quoted = !quoted;
    else if (depth == 0 && !quoted &&
             (c == '\t' || c == '\n' || c == ' ' || c == '=' || c == ArgumentSeparator)) {
      word = TrimRight(CutTo(std::string_view(line).substr(0, i), kShortStringCapacity));
      line = TrimLeft(std::string_view(line).substr(i + 1));
      return;
    }
  }
  word = line;
  line.clear();
}

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string WorkingFolder() {
  char buf[4096];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string(".");
}

}  // namespace

void AddSearchFolder(const std::string& folder) {
  std::string name = TrimLeft(folder);
  if (name.empty()) return;
  // Names from models are Windows paths in any case; the resolved path stands for
  // the folder, so two spellings of one folder make one entry.
  std::optional<std::string> resolved = ResolveWindowsPath(name, WorkingFolder());
  if (!resolved || !IsFolder(*resolved)) {
    ThrottledBeep();
    return;
  }
  char real[PATH_MAX];
  std::string path = realpath(resolved->c_str(), real) ? std::string(real) : *resolved;
  if (std::find(SearchFolders.begin(), SearchFolders.end(), path) == SearchFolders.end())
    SearchFolders.push_back(path);
}

bool FileExistsOnPath(const std::string& name) {
  if (SameTextNoCase(name, "CLIPBOARD")) return true;
  if (HasFolderPart(name)) return ResolveWindowsPath(name, WorkingFolder()).has_value();
  if (ResolveWindowsPath(name, WorkingFolder())) return true;
  for (const std::string& folder : SearchFolders) {
    if (chdir(folder.c_str()) != 0) continue;
    if (ResolveWindowsPath(name, folder)) return true;
  }
  return false;
}

Extended GetFileDate(const std::string& path) {
  std::optional<std::string> resolved = ResolveWindowsPath(path, WorkingFolder());
  struct stat st;
  if (!resolved || stat(resolved->c_str(), &st) != 0) return 0;
  std::tm local{};
  time_t t = st.st_mtime;
  localtime_r(&t, &local);
  // Days from 30 December 1899 to 1 January 1970 are 25569; local time, as file
  // dates are shown.
  Extended days = 25569.0L + static_cast<Extended>(t + local.tm_gmtoff) / 86400.0L;
  return days;
}

bool PutClipboardText(const std::string& text) {
  if (text.empty()) return false;
  return Platform().SetClipboardText(text);
}

std::vector<std::string> SplitTextLines(const std::string& bytes, size_t capacity) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(CutTo(std::string_view(bytes).substr(start, end - start), capacity));
    if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return lines;
}

}  // namespace ombrel

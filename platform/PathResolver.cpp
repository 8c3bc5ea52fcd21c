#include "platform/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "platform/TextCodec.h"

namespace ombrel {

namespace {

std::array<std::string, 26>& DriveRoots() {
  static std::array<std::string, 26> roots = [] {
    std::array<std::string, 26> r;
    r.fill("/");
    return r;
  }();
  return roots;
}

bool Exists(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0;
}

// Upper case of the Windows-1252 form of a UTF-8 name, for case-blind matching.
std::string FoldedName(const std::string& utf8) {
  std::string s = Utf8ToWin1252(utf8);
  for (char& c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 32);
    // Letters a-grave .. y-acute (not the division sign) upper-case by 32.
    else if (u >= 0xE0 && u <= 0xFE && u != 0xF7) c = static_cast<char>(u - 32);
  }
  return s;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The entry of `folder` that `raw` stands for, or nothing. The bytes are tried
// as they stand first (a name that came from the file system), then as the
// Windows-1252 text that names in models are.
std::optional<std::string> MatchEntry(const std::string& folder, const std::string& raw) {
  if (raw == "." || raw == "..") return raw;
  if (Exists(Join(folder, raw))) return raw;
  std::string name = Win1252ToUtf8(raw);
  if (Exists(Join(folder, name))) return name;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return std::nullopt;
  std::string want = FoldedName(name);
  std::vector<std::string> matches;
  while (dirent* e = readdir(dir)) {
    if (FoldedName(e->d_name) == want) matches.emplace_back(e->d_name);
  }
  closedir(dir);
  if (matches.empty()) return std::nullopt;
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

struct TSplitPath {
  std::string root;  // "" for a relative path
  std::vector<std::string> parts;
};

TSplitPath SplitPath(const std::string& path, const std::string& baseFolder) {
  TSplitPath out;
  std::string rest = path;
  if (rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) && rest[1] == ':') {
    out.root = DriveRoots()[std::toupper(static_cast<unsigned char>(rest[0])) - 'A'];
    rest.erase(0, 2);
  } else if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) {
    out.root.assign(1, '/');
  } else {
    out.root = baseFolder.empty() ? "." : baseFolder;
  }
  std::string part;
  for (char c : rest) {
    if (c == '\\' || c == '/') {
      if (!part.empty()) out.parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) out.parts.push_back(part);
  return out;
}

}  // namespace

void SetDriveRoot(char letter, const std::string& folder) {
  int i = std::toupper(static_cast<unsigned char>(letter)) - 'A';
  if (i >= 0 && i < 26) DriveRoots()[i] = folder;
}

const std::string* MatchListedEntry(const std::vector<std::string>& sortedNames, const std::string& written) {
  const auto exact = [&sortedNames](const std::string& name) -> const std::string* {
    const auto at = std::lower_bound(sortedNames.begin(), sortedNames.end(), name);
    return at != sortedNames.end() && *at == name ? &*at : nullptr;
  };
  if (const std::string* found = exact(written)) return found;
  const std::string name = Win1252ToUtf8(written);
  if (const std::string* found = exact(name)) return found;
  const std::string want = FoldedName(name);
  for (const std::string& entry : sortedNames) {
    if (FoldedName(entry) == want) return &entry;
  }
  return nullptr;
}

std::optional<std::string> ResolveWindowsPath(const std::string& path,
                                              const std::string& baseFolder) {
  if (path.empty()) return std::nullopt;
  // Network paths name no local folder.
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return std::nullopt;
  TSplitPath split = SplitPath(path, baseFolder);
  std::string current = split.root;
  if (!Exists(current)) return std::nullopt;
  for (const std::string& part : split.parts) {
    std::optional<std::string> entry = MatchEntry(current, part);
    if (!entry) return std::nullopt;
    current = Join(current, *entry);
  }
  return current;
}

std::string WindowsPathForReading(const std::string& path, const std::string& baseFolder) {
  std::optional<std::string> found = ResolveWindowsPath(path, baseFolder);
  return found ? *found : path;
}

std::optional<std::string> ResolveWindowsPathForWrite(const std::string& path,
                                                      const std::string& baseFolder) {
  if (path.empty() || (path.size() >= 2 && path[0] == '\\' && path[1] == '\\'))
    return std::nullopt;
  TSplitPath split = SplitPath(path, baseFolder);
  if (split.parts.empty()) return std::nullopt;
  std::string current = split.root;
  if (!Exists(current)) return std::nullopt;
  for (size_t i = 0; i + 1 < split.parts.size(); ++i) {
    std::optional<std::string> entry = MatchEntry(current, split.parts[i]);
    if (!entry) return std::nullopt;
    current = Join(current, *entry);
  }
  const std::string& leaf = split.parts.back();
  std::optional<std::string> existing = MatchEntry(current, leaf);
  return Join(current, existing ? *existing : Win1252ToUtf8(leaf));
}

std::string FileNamePart(const std::string& path) {
  size_t p = path.find_last_of("\\/:");
  return p == std::string::npos ? path : path.substr(p + 1);
}

bool HasFolderPart(const std::string& name) { return name.find_first_of("\\/:") != std::string::npos; }

}  // namespace ombrel

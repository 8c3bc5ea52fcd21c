#include "platform/PathResolver.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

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
  const std::string want = FoldedName(name);
  for (const TFolderEntry& entry : FolderEntries(folder.empty() ? "." : folder)) {
    if (FoldedName(entry.name) == want) return entry.name;
  }
  return std::nullopt;
}

struct TListedFolder {
  std::string folder;
  std::vector<TFolderEntry> entries;
};
// The listings of the outermost TListingMemo alive, and how many are.
std::vector<TListedFolder> MemoListings;
int MemoDepth = 0;

std::vector<TFolderEntry> ListFolder(const std::string& folder) {
  std::vector<TFolderEntry> entries;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return entries;
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    TFolderEntry entry{name};
    if (e->d_type == DT_DIR) {
      entry.folder = true;
    } else if (e->d_type == DT_REG) {
      entry.file = true;
    } else if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      if (stat(Join(folder, name).c_str(), &st) == 0) {
        entry.folder = S_ISDIR(st.st_mode);
        entry.file = S_ISREG(st.st_mode);
      }
    }
    entries.push_back(std::move(entry));
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const TFolderEntry& a, const TFolderEntry& b) { return a.name < b.name; });
  return entries;
}

// The folder as a key that does not change with the current folder.
std::string ListingKey(const std::string& folder) {
  std::string key = folder;
  if (key.empty() || key[0] != '/') {
    char buffer[4096];
    const std::string current = getcwd(buffer, sizeof buffer) ? buffer : ".";
    key = key.empty() || key == "." ? current : Join(current, key);
  }
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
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

std::vector<TFolderEntry> FolderEntries(const std::string& folder) {
  if (MemoDepth == 0) return ListFolder(folder);
  const std::string key = ListingKey(folder);
  for (const TListedFolder& listed : MemoListings) {
    if (listed.folder == key) return listed.entries;
  }
  MemoListings.push_back({key, ListFolder(folder)});
  return MemoListings.back().entries;
}

TListingMemo::TListingMemo() { ++MemoDepth; }
TListingMemo::~TListingMemo() {
  if (--MemoDepth == 0) MemoListings.clear();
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

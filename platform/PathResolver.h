// Finds the Linux file that a path written in a model, macro or setting names.
// Those paths are Windows paths in Windows-1252: "\" separators, drive letters
// and names in any case.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ombrel {

// An existing file or folder for `path`, taken from `baseFolder` when relative;
// nothing when some part of the path does not exist. Each component matches an
// entry of the same name in any case (an exact match first, else the first match
// in byte order). The result is a UTF-8 Linux path.
std::optional<std::string> ResolveWindowsPath(const std::string& path,
                                              const std::string& baseFolder);

// The entry of one folder, given as the sorted names of its listing, that the
// last part `written` of a path stands for as ResolveWindowsPath would match
// it; nullptr for none. Saves listing the folder again for each name.
const std::string* MatchListedEntry(const std::vector<std::string>& sortedNames, const std::string& written);

// One entry of a folder's listing ("." and ".." left out); `folder` and
// `file` follow a symbolic link.
struct TFolderEntry {
  std::string name;
  bool folder = false;
  bool file = false;
};
// The entries of `folder` (relative to the current folder when relative) in
// byte order of their names. While a TListingMemo lives, each folder is
// listed once and later calls answer from that listing.
std::vector<TFolderEntry> FolderEntries(const std::string& folder);

// A stretch of work that writes into none of the folders it reads, such as a
// start-up reading its settings, lists and libraries. Nested ones share the
// outermost's listings, forgotten when it ends.
class TListingMemo {
 public:
  TListingMemo();
  ~TListingMemo();
  TListingMemo(const TListingMemo&) = delete;
  TListingMemo& operator=(const TListingMemo&) = delete;
};

// The file `path` names when it resolves, else `path` as written, so that
// the reader that opens it reports the failure with the name the user gave.
std::string WindowsPathForReading(const std::string& path, const std::string& baseFolder);

// A path at which a file may be created: the folder part must resolve; an
// existing leaf in other case is reused, else the leaf is kept as written.
std::optional<std::string> ResolveWindowsPathForWrite(const std::string& path,
                                                      const std::string& baseFolder);

// The Linux folder that stands for a drive letter (every letter is "/" until set).
void SetDriveRoot(char letter, const std::string& folder);

// The last component of a Windows or Linux path ("C:\A\Pump.LKT" -> "Pump.LKT").
std::string FileNamePart(const std::string& path);
// Whether a Windows or Linux path has a folder or drive part (a "\", "/" or ":").
bool HasFolderPart(const std::string& name);

}  // namespace ombrel

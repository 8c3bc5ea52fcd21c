#include "platform/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ombrel {

namespace {

constexpr const char* kProgramName = "ombrel";

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry;
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return std::string();
}

std::string BaseFolder(const char* variable, const char* underHome) {
  if (const char* value = std::getenv(variable); value && value[0] == '/')
    return (std::filesystem::path(value) / kProgramName).string();
  const std::string home = HomeFolder();
  if (home.empty()) return std::string();
  return (std::filesystem::path(home) / underHome / kProgramName).string();
}

}  // namespace

std::string UserConfigFolder() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }

std::string UserStateFolder() { return BaseFolder("XDG_STATE_HOME", ".local/state"); }

bool MakeUserFolder(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::filesystem::path made;
  for (const auto& part : std::filesystem::path(folder)) {
    made /= part;
    if (std::filesystem::is_directory(made, ec)) continue;
    // The rule's folders are private to the user.
    if (::mkdir(made.c_str(), 0700) != 0 && !std::filesystem::is_directory(made, ec)) return false;
  }
  return std::filesystem::is_directory(folder, ec);
}

bool UserFolderWritable(const std::string& folder) {
  if (folder.empty()) return false;
  std::error_code ec;
  std::filesystem::path p(folder);
  while (!p.empty() && !std::filesystem::exists(p, ec)) {
    if (p == p.parent_path()) break;
    p = p.parent_path();
  }
  return std::filesystem::is_directory(p, ec) && ::access(p.c_str(), W_OK | X_OK) == 0;
}

}  // namespace ombrel

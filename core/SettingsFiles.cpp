#include "core/SettingsFiles.h"

#include <unistd.h>

#include <filesystem>
#include <optional>

#include "core/FileNames.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "platform/PathResolver.h"
#include "platform/UserFolders.h"

namespace ombrel {

namespace {

bool SameFolder(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return a == b;
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

std::string InFolder(const std::string& folder, const std::string& name) {
  if (std::optional<std::string> found = ResolveWindowsPathForWrite(name, folder)) return *found;
  std::string linux = name;
  for (char& c : linux)
    if (c == '\\') c = '/';
  return (std::filesystem::path(folder) / linux).string();
}

}  // namespace

bool DefaultIsProgramFolder() { return DefaultFolder.empty() || SameFolder(DefaultFolder, ProgramFolder); }

bool InProgramFolder(const std::string& path) {
  if (ProgramFolder.empty()) return false;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(path, ec).lexically_normal().parent_path();
  // The program's own USERLIB belongs to it as well.
  if (SameFolder(folder.string(), ProgramFolder)) return true;
  return UpperCase(folder.filename().string()) == "USERLIB" && SameFolder(folder.parent_path().string(), ProgramFolder);
}

std::string SettingsFolder() { return DefaultIsProgramFolder() ? UserConfigFolder() : DefaultFolder; }

std::string LogFolder() { return DefaultIsProgramFolder() ? UserStateFolder() : DefaultFolder; }

std::string SettingsFile(const std::string& name) {
  const std::string folder = SettingsFolder();
  return folder.empty() ? std::string() : InFolder(folder, name);
}

std::string UserSettingsFile(const std::string& name) {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : InFolder(folder, name);
}

std::string SettingsFileToRead(const std::string& name) {
  const std::string own = SettingsFile(name);
  if (!own.empty() && IsOrdinaryFile(own)) return own;
  if (!ProgramFolder.empty())
    if (std::optional<std::string> found = ResolveWindowsPath(name, ProgramFolder); found && IsOrdinaryFile(*found))
      return *found;
  return own;
}

bool PrepareSettingsWrite(const std::string& path) {
  if (path.empty() || InProgramFolder(path)) return false;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  return MakeUserFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace ombrel

// The user's own folders of a program a test starts: in the test's folder,
// never the home of whoever runs the tests.
#pragma once

#include <string>
#include <vector>

namespace ombrel::testing {

// The variables that name the user's folders; a test leaves the inherited ones out.
inline bool IsUserFolderVariable(const std::string& entry) {
  return entry.starts_with("XDG_CONFIG_HOME=") || entry.starts_with("XDG_STATE_HOME=");
}

// Settings under `folder`/config, the macro log under `folder`/state.
inline std::vector<std::string> UserFolderVariables(const std::string& folder) {
  return {"XDG_CONFIG_HOME=" + folder + "/config", "XDG_STATE_HOME=" + folder + "/state"};
}

}  // namespace ombrel::testing

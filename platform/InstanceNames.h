// Names that exist while any running copy of the program holds them, in place of
// the named mutexes that number the running copies. Each name is a lock file in
// a folder private to the user; a copy holds a shared lock on every name it
// touched until it ends (the system drops the locks of a copy that dies).
#pragma once

#include <string>
#include <vector>

namespace ombrel {

class TInstanceNames {
 public:
  TInstanceNames() = default;
  ~TInstanceNames();
  TInstanceNames(const TInstanceNames&) = delete;
  TInstanceNames& operator=(const TInstanceNames&) = delete;

  // "$XDG_RUNTIME_DIR/ombrel"; empty when the variable is not set.
  static std::string DefaultFolder();

  // Makes the folder (0700) when it is missing and checks it: a folder, not a
  // symbolic link, owned by the user, closed to everyone else. False when it is
  // unsafe or cannot be made; no name can be created then.
  bool Open(const std::string& folder);
  // Holds `name` from now on; `existed` tells whether another holder had it.
  // False when the name cannot be made.
  bool Create(const std::string& name, bool& existed);
  // Keeps other copies from creating names until Release, so that two copies
  // starting at once do not take the same number.
  bool LockNumbering();
  void UnlockNumbering();
  // Releases every name.
  void Close();

 private:
  int OpenFile(const std::string& name);

  int folder_ = -1;
  int numbering_ = -1;
  std::vector<int> held_;
};

}  // namespace ombrel

// The folders of the user's own files, by the desktop's base-directory rule:
// settings under $XDG_CONFIG_HOME (else ~/.config), what the program records
// of its runs under $XDG_STATE_HOME (else ~/.local/state), each in a folder
// "ombrel". A variable that is empty or holds a relative path counts as unset.
// The program's own folder is shared by every user and may be read-only: it
// holds the defaults and is never written.
#pragma once

#include <string>

namespace ombrel {

// "" when neither the variable nor a home folder is known.
std::string UserConfigFolder();
std::string UserStateFolder();

// Makes `folder` and its missing parents (mode 0700); true when it is a folder.
bool MakeUserFolder(const std::string& folder);

// Whether a file could be created in `folder`: the folder, or its nearest
// existing parent when it is not there yet, may be written.
bool UserFolderWritable(const std::string& folder);

}  // namespace ombrel

// Where the program reads and writes the files it keeps for the user: the
// preferences (KUV.PRF), the report settings (KUV_TEX.ini), the library list
// (LibraryManager.txt) and the macro log (KUVMacro.log). A default folder
// other than the program folder (the working folder holding KUV.PRF, a
// model's working-folder directive) keeps them as it always did. Otherwise
// they are the user's own, in the user's folders; the program folder's copies
// are the defaults read when the user has none. The program folder is shared
// by every user and never written.
#pragma once

#include <string>

namespace ombrel {

// The default folder is the program folder (or no default folder is set).
bool DefaultIsProgramFolder();
// `path` lies in the program folder.
bool InProgramFolder(const std::string& path);

// The folder of the settings files, and of the macro log.
std::string SettingsFolder();
std::string LogFolder();

// `name` (a Windows or Linux relative path, any case) in the settings folder:
// the file to write.
std::string SettingsFile(const std::string& name);
// `name` in the user's own settings folder, whatever the default folder is.
std::string UserSettingsFile(const std::string& name);
// The file to read: the settings folder's when it is there, else the program
// folder's default, else the settings folder's (which does not exist).
std::string SettingsFileToRead(const std::string& name);
// Makes the folder of `path` when missing. False for a path in the program
// folder, or a folder that cannot be made or written.
bool PrepareSettingsWrite(const std::string& path);

}  // namespace ombrel

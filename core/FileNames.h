// Small questions about files and folders that several services ask.
#pragma once

#include <optional>
#include <string>

// The readers' service, which holds ReadWholeFile.
#include "core/FileReading.h"

namespace ombrel {

// The process's working folder ("." when it cannot be read).
std::string CurrentFolder();
// The extension of a Windows or Linux path's last component, with its dot;
// "" when it has none.
std::string FileExtension(const std::string& path);
bool IsOrdinaryFile(const std::string& path);
bool IsFolderPath(const std::string& path);
bool IsExecutableFile(const std::string& path);
// The path of the running program's own file ("" when the system does not say).
std::string OwnProgramPath();

}  // namespace ombrel

// What is left of the model when the program is ended by a fatal signal
// (SIGSEGV, SIGABRT, SIGBUS, SIGFPE): while the model has changes, the bytes
// of its file are kept ready, and the signal handler writes them as
// KUVERROR.KUV with system calls alone before the process ends as the signal
// would end it. At the next start that file, or an auto-save copy newer than
// its model, is offered; nothing is deleted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

class TKUV_D;

// The crash file in `folder`.
std::string CrashFilePath(const std::string& folder);

// Installs the handler of the four signals, once per process (on a stack of
// its own, so that a stack overflow is caught too).
void InstallFatalSignalHandlers();

// The bytes the handler writes to `path`; empty bytes: nothing to write.
void KeepRecoveryBytes(const std::vector<uint8_t>& bytes, const std::string& path);
bool RecoveryBytesKept();

// Builds the model file's bytes for the handler when the model has changes
// (the crash file goes into the current folder), drops them when it has none.
// False when it cannot be done now (a calculation, a dialog, a copy being
// written): the caller tries again later.
bool KeepModelRecoverable(TKUV_D& main);

// At start: a crash file in `currentFolder`, else an auto-save copy of
// `model` newer than the model, is named in a question (833, 834); Yes opens
// it. True when a file was opened.
bool OfferRecoveredModel(TKUV_D& main, const std::string& currentFolder, const std::string& model);

}  // namespace ombrel

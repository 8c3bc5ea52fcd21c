// What happens when a command fails with an exception that nothing handled:
// the model is saved as KUVERROR.KUV in the current folder, a box names the
// equation being processed and where the model went, and the program ends.
// Nothing of this runs in a signal handler.
#pragma once

#include <string>

namespace ombrel {

// The exit status of a program ended by a fatal error.
constexpr int kFatalExitStatus = 70;

struct TFatalErrorLinks {
  // Saves the model to `path`; true after a good save. Filled by the model
  // files; while empty, nothing is saved.
  bool (*saveModel)(const std::string& path) = nullptr;
  // The box with its caption; while empty, a platform box with the caption
  // in front of the text.
  void (*showBox)(const std::string& caption, const std::string& text) = nullptr;
  // Ends the process with `status` (the default exits at once).
  void (*endProgram)(int status) = nullptr;
};
extern TFatalErrorLinks FatalErrorLinks;

// The box's caption and text for exit status `status`; `saved` after a good save.
std::string FatalErrorCaption(int status);
std::string FatalErrorText(bool saved);
// Saves the model, shows the box and ends the program (returns only when the
// end link returns, as in tests).
void HandleFatalError(int status);

}  // namespace ombrel

// Numbering of the copies of the program that run at once: the first is "KUV",
// a further one "KUV(n)" with n from 2 to 10, and a further copy asks whether
// to start unless the marker file KUV.NWM exists in the default folder.
#pragma once

#include <string>

#include "platform/InstanceNames.h"
#include "shell/CommandLine.h"

namespace ombrel {

struct TRunningCopyResult {
  bool Proceed = true;            // false: the user declined another copy
  std::string InstanceName = "KUV";
  int32_t CopyNumber = 1;
};

// The "Warning" dialog that asks whether to start another copy: true for Yes,
// with the state of "Do not show this dialog next time". Unset: message 391
// in a Yes/No box.
extern bool (*AskAnotherCopy)(bool& doNotAskAgain);

// Numbers this copy through `names` (already opened; nullptr or a closed set
// when the lock folder is unsafe: no numbering, as with "/MULT").
TRunningCopyResult NumberRunningCopy(const TParameters& params, TInstanceNames* names, bool namesUsable);

}  // namespace ombrel

#include "shell/FatalError.h"

#include <cstdlib>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ModelRecords.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "platform/PlatformServices.h"
#include "shell/MainWindow.h"

namespace ombrel {

TFatalErrorLinks FatalErrorLinks;

namespace {

constexpr const char* kCrashFile = "KUVERROR.KUV";

void ExitAtOnce(int status) { std::_Exit(status); }

// The equation a running calculation was processing, when one was.
const TEquationRec* EquationBeingProcessed() {
  if (!MainWindow || !MainWindow->Calculating || !CurrentProgramUnit) return nullptr;
  return CurrentProgramUnit->LastEquation;
}

}  // namespace

std::string FatalErrorCaption(int status) { return "Unexpected fatal error #" + std::to_string(status); }

std::string FatalErrorText(bool saved) {
  std::string text;
  const TEquationRec* eq = EquationBeingProcessed();
  if (eq && !eq->Text.empty()) {
    text = "Error while processing the following equation:\r" + eq->Text + "\r\r";
  } else {
    text = "\r";
  }
  text += saved ? std::string("Your file has been saved in ") + kCrashFile : GetMessageText(kMsgCrashNotSaved);
  return text;
}

void HandleFatalError(int status) {
  bool saved = false;
  if (!DistributableMode && FatalErrorLinks.saveModel) {
    try {
      saved = FatalErrorLinks.saveModel(kCrashFile);
    } catch (...) {
      saved = false;
    }
  }
  try {
    if (FatalErrorLinks.showBox) {
      FatalErrorLinks.showBox(FatalErrorCaption(status), FatalErrorText(saved));
    } else {
      Platform().MessageBox(akErrorOK, FatalErrorCaption(status) + "\r" + FatalErrorText(saved), 0);
    }
  } catch (...) {
  }
  (FatalErrorLinks.endProgram ? FatalErrorLinks.endProgram : ExitAtOnce)(status);
}

}  // namespace ombrel

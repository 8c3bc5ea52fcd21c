// The Help menu's commands that go through the help window or a message;
// members of TKUV_D (shell/MainWindow.h).
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/MessageNumbers.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "evaluator/HelpWindow.h"
#include "platform/PathResolver.h"
#include "shell/MainWindow.h"
#include "shell/StandAlone.h"

namespace ombrel {

void TKUV_D::HelpIndex1Click() {
  // A distributable program opens its embedded model's help, never this one.
  if (DistributableMode) {
    if (!StdAloneHelpPath().empty()) DoStdAloneHelp();
    return;
  }
  SetHelpFile();
  ShowHelp(0);
}

// No help viewer here has help on itself: the program's help file opens.
void TKUV_D::UsingHelp1Click() {
  SetHelpFile();
  ShowHelp(0);
}

void TKUV_D::NewFeatures1Click() {
  THelpWindow request;
  const std::string name = "NewFeatures.htm";
  if (std::optional<std::string> found = ResolveWindowsPath(name, DefaultFolder)) {
    request.HelpFileName = *found;
  } else {
    request.HelpFileName = DefaultFolder + "/" + name;
  }
  request.SubjectName = "NEWFEATURES";
  request.HasSections = false;
  request.JoinLines = true;
  request.ListingMode = false;
  ShowHelpRequest(request);
}

// No update server is reached: new versions come with the installation.
void TKUV_D::KUVInstantUpdate1Click() {
  if (DistributableMode) return;
  SetMessageParam(1, ProgramVersion);
  ErrorHelpContext = 0;
  ShowAlert(GetMessageText(kMsgUpdatesFromInstall), akInfoOK, false);
}

}  // namespace ombrel

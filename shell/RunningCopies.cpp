/*
 * Numbers this instance by creating names until one did not exist yet, and asks the user before a
 * further copy goes on. The names are tried between LockNumbering and UnlockNumbering; the
 * question comes afterwards, so an open prompt does not hold the lock. A marker file, once
 * present, suppresses the question.
 */
#include "shell/RunningCopies.h"

#include <fstream>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/FileNames.h"
#include "core/ProgramState.h"
#include "core/SettingsFiles.h"

namespace ombrel {

namespace {

constexpr int32_t kMaxCopies = 10;

// This box has no "do not ask again" choice, so an answer given here never writes the marker.
bool AskWithBox(bool& doNotAskAgain) {
  doNotAskAgain = false;
  return ShowAlert(GetMessageText(kMsgAnotherCopy), akInfoYesNo, false) == mrYes;
}

std::string CopyName(int32_t n) { return n == 1 ? "KUVApp" : "KUVApp(" + std::to_string(n) + ")"; }

constexpr const char* kMarkerName = "KUV.NWM";

}  // namespace

bool (*AskAnotherCopy)(bool& doNotAskAgain) = nullptr;

TRunningCopyResult NumberRunningCopy(const TParameters& params, TInstanceNames* names, bool namesUsable) {
  TRunningCopyResult result;
  if (HasMultSwitch(params) || !names || !namesUsable) return result;
  names->LockNumbering();
  bool another = false, existed = false;
  names->Create(CopyName(1), existed);
  another = existed;
  int32_t n = 2;
  // With KUVApp and KUVApp(2) taken, j reaches 3, KUVApp(3) is new, and n becomes 3.
  for (int32_t j = 1; j < kMaxCopies && existed;) {
    ++j;
    names->Create(CopyName(j), existed);
    if (existed) {
      another = true;
    } else {
      n = j;
    }
  }
  names->UnlockNumbering();
  if (!another) return result;

  if (!IsOrdinaryFile(SettingsFileToRead(kMarkerName))) {
    bool doNotAskAgain = false;
    const bool yes = (AskAnotherCopy ? AskAnotherCopy : AskWithBox)(doNotAskAgain);
    if (!yes) {
      result.Proceed = false;
      return result;
    }
    // Reached only after a yes, so declining is never remembered.
    if (const std::string marker = SettingsFile(kMarkerName); doNotAskAgain && PrepareSettingsWrite(marker)) {
      std::ofstream out(marker, std::ios::binary | std::ios::trunc);
      out << "N\r\n";
    }
  }
  result.InstanceName = "KUV(" + std::to_string(n) + ")";
  result.CopyNumber = n;
  return result;
}

}  // namespace ombrel

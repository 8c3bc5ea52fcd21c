#include "shell/CrashRecovery.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "shell/AutoSave.h"
#include "shell/MainWindow.h"

namespace ombrel {

namespace {

constexpr const char* kCrashFile = "KUVERROR.KUV";
constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};

// Two slots: the handler reads the one `ready` names while the other is
// rebuilt, so it never sees bytes half replaced and needs no lock.
struct TRecoverySlot {
  std::vector<uint8_t> bytes;
  std::string path;
  std::string temporary;
};
std::array<TRecoverySlot, 2> slots;
std::atomic<int> ready{-1};
static_assert(std::atomic<int>::is_always_lock_free);

void WriteText(const char* text) {
  const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Only async-signal-safe calls from here on: the heap may be what failed.
extern "C" void OnFatalSignal(int signal) {
  const int which = ready.load();
  if (which >= 0) {
    const TRecoverySlot& slot = slots[static_cast<size_t>(which)];
    // Into a temporary first: a crash file of an earlier session stays whole
    // unless this one is complete.
    const int fd = open(slot.temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool saved = false;
    if (fd >= 0) {
      saved = WriteAll(fd, slot.bytes.data(), slot.bytes.size());
      if (close(fd) != 0) saved = false;
      if (saved) saved = rename(slot.temporary.c_str(), slot.path.c_str()) == 0;
      if (!saved) unlink(slot.temporary.c_str());
    }
    WriteText(saved ? "KUV: fatal error; the model was saved in " : "KUV: fatal error; the model could not be saved in ");
    WriteText(slot.path.c_str());
    WriteText("\n");
  }
  // The handler was reset to the default as it started: the signal ends the
  // process as it would have without us (core dump included).
  raise(signal);
  _exit(128 + signal);
}

}  // namespace

std::string CrashFilePath(const std::string& folder) {
  return (std::filesystem::path(folder) / kCrashFile).string();
}

void InstallFatalSignalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  static std::array<char, 1 << 16> alternateStack;
  stack_t stack{};
  stack.ss_sp = alternateStack.data();
  stack.ss_size = alternateStack.size();
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
}

void KeepRecoveryBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
  if (bytes.empty()) {
    ready.store(-1);
    return;
  }
  const int next = ready.load() == 0 ? 1 : 0;
  TRecoverySlot& slot = slots[static_cast<size_t>(next)];
  slot.bytes = bytes;
  slot.path = path;
  const std::filesystem::path p(path);
  slot.temporary = (p.parent_path() / ("." + p.filename().string() + ".part")).string();
  ready.store(next);
}

bool RecoveryBytesKept() { return ready.load() >= 0; }

bool KeepModelRecoverable(TKUV_D& main) {
  if (DistributableMode || BatchMode || LoadingLibrary) {
    KeepRecoveryBytes({}, {});
    return true;
  }
  // Half-way through a command the model may not be whole.
  if (main.Calculating || (AutoSaveLinks.modalWindowOpen && AutoSaveLinks.modalWindowOpen())) return false;
  if (ModelSaved && !EquationsEditor().Modified()) {
    KeepRecoveryBytes({}, {});
    return true;
  }
  const int32_t error = ErrorNumber;
  TProgramUnitRec* const unit = CurrentProgramUnit;
  std::vector<uint8_t> bytes;
  if (BuildModelFileBytes(bytes, false)) KeepRecoveryBytes(bytes, CrashFilePath(CurrentFolder()));
  CurrentProgramUnit = unit;
  ErrorNumber = error;
  return true;
}

bool OfferRecoveredModel(TKUV_D& main, const std::string& currentFolder, const std::string& model) {
  namespace fs = std::filesystem;
  std::string found;
  int32_t question = 0;
  const std::string crash = CrashFilePath(currentFolder);
  if (IsOrdinaryFile(crash)) {
    found = crash;
    question = kMsgCrashFileFound;
  } else if (!model.empty() && ModelFileForm(model) == TModelFileForm::Binary) {
    const std::string copy = AutoSaveFileName(model);
    std::error_code ec, missing;
    const auto copyTime = fs::last_write_time(copy, ec);
    const auto modelTime = fs::last_write_time(model, missing);
    if (!ec && IsOrdinaryFile(copy) && (missing || copyTime > modelTime)) {
      found = copy;
      question = kMsgNewerAutoSaveCopy;
    }
  }
  if (found.empty()) return false;
  SetMessageParam(1, found);
  if (ShowAlert(GetMessageText(question), akWarningYesNo, false) != mrYes) return false;
  if (!main.CanClear()) return false;
  main.ReadaFile(found);
  return ModelFileName == found;
}

}  // namespace ombrel

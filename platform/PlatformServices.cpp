#include "platform/PlatformServices.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <time.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

extern char** environ;

namespace ombrel {

std::vector<TModalResult> ButtonsOfKind(int32_t kind) {
  switch (kind) {
    case akWarningOKCancel: return {mrOK, mrCancel};
    case akErrorYesNo:
    case akInfoYesNo:
    case akWarningYesNo: return {mrYes, mrNo};
    case akInfoYesNoAll: return {mrYes, mrNo, mrAll};
    case akInfoYesNoCancel:
    case akQuestionYesNoCancel: return {mrYes, mrNo, mrCancel};
    default: return {mrOK};
  }
}

namespace {
TPlatformServices* installed = nullptr;
}

THeadlessPlatform& HeadlessPlatform() {
  static THeadlessPlatform headless;
  return headless;
}

TPlatformServices& Platform() { return installed ? *installed : HeadlessPlatform(); }

void InstallPlatform(TPlatformServices* services) { installed = services; }

const char* ClipboardFormatMime(int32_t format) {
  switch (format) {
    case kClipDrawObjects: return "application/x-ombrel-diagram-objects";
    case kClipDiagramItems: return "application/x-ombrel-diagram-items";
    case kClipPlotTexts: return "application/x-ombrel-plot-texts";
    default: return "";
  }
}

bool THeadlessPlatform::SetClipboardBytes(const TClipboardBytes& formats) {
  TClipboardContent content;
  content.Bytes = formats;
  return SetClipboardContent(content);
}

bool THeadlessPlatform::SetClipboardContent(const TClipboardContent& content) {
  for (const auto& entry : content.Bytes)
    if (*ClipboardFormatMime(entry.first) == 0) return false;
  clipboard = content.Text;
  clipboardRtf = content.Rtf;
  clipboardBytes = content.Bytes;
  clipboardSvg = content.Svg;
  clipboardImage = content.Image;
  if (!content.Svg.empty() || !content.Image.Empty()) ++picturesSet;
  return true;
}

bool THeadlessPlatform::ClipboardBytes(int32_t format, std::vector<uint8_t>& bytes) {
  const auto found = clipboardBytes.find(format);
  if (found == clipboardBytes.end()) return false;
  bytes = found->second;
  return true;
}

TModalResult THeadlessPlatform::MessageBox(int32_t kind, const std::string& text,
                                           int32_t helpContext) {
  TModalResult answer = ButtonsOfKind(kind).front();
  if (!answers.empty()) {
    answer = answers.front();
    answers.pop_front();
  }
  shown.push_back({kind, text, helpContext, answer, {}});
  return answer;
}

TModalResult THeadlessPlatform::CaptionedMessageBox(int32_t kind, const std::string& caption,
                                                    const std::string& text) {
  const TModalResult answer = MessageBox(kind, text, 0);
  shown.back().caption = caption;
  return answer;
}

uint32_t MonotonicTickCount() {
  // The coarse clock is read without leaving user space and without a
  // serialising counter read, at a few milliseconds' resolution: finer than
  // the tick count it stands for, and cheap enough to read at every
  // evaluation, as the user-break poll does.
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ticks =
      static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u);
  return ticks == 0 ? 1 : ticks;
}

uint32_t ElapsedTicks(uint32_t start, uint32_t end) {
  if (start == 0) return 0;
  const uint32_t elapsed = end - start;
  // Nothing measured lasts half the count's range (24 days): such a span is
  // an end before its start.
  return elapsed > 0x7FFFFFFFu ? 0 : elapsed;
}

uint32_t THeadlessPlatform::TickCount() {
  if (clock) return *clock;
  return MonotonicTickCount();
}

bool THeadlessPlatform::KeyDown(TKey key) {
  switch (key) {
    case TKey::Ctrl: return ctrlDown;
    case TKey::Shift: return shiftDown;
    case TKey::Escape: return escapeDown;
    case TKey::Alt: return altDown;
  }
  return false;
}

bool THeadlessPlatform::TakePendingEscape() {
  if (pendingEscapes <= 0) return false;
  --pendingEscapes;
  return true;
}

bool THeadlessPlatform::OpenDocument(const std::string& pathOrUrl) {
  openedDocuments.push_back(pathOrUrl);
  if (!allowOutsidePrograms) return true;
  return SpawnProgram("xdg-open", {pathOrUrl}, false) == 0;
}

bool THeadlessPlatform::ShowHelpFile(const std::string& path) {
  helpFiles.push_back(path);
  if (!allowOutsidePrograms) return true;
  return SpawnProgram("xdg-open", {path}, false) == 0;
}

int THeadlessPlatform::StartProgram(const std::string& program,
                                    const std::vector<std::string>& args, bool wait,
                                    const std::string& workingFolder, const TProgramLimits& limits) {
  startRequests.push_back({program, args, wait, workingFolder, limits});
  if (!allowOutsidePrograms) return 0;
  return SpawnProgram(program, args, wait, workingFolder, limits);
}

int SpawnProgram(const std::string& program, const std::vector<std::string>& args, bool wait,
                 const std::string& workingFolder, const TProgramLimits& limits) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The inherited environment with the given settings taking the place of
  // any of the same name.
  std::vector<char*> envp;
  for (const std::string& e : limits.environment) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; e && *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& own : limits.environment)
      replaced = replaced || std::string_view(own).substr(0, own.find('=')) == name;
    if (!replaced) envp.push_back(*e);
  }
  envp.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp searches PATH for a bare name, as a desktop would; no shell is involved.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  if (!wait) return 0;
  int status = 0;
  if (limits.timeLimitSeconds > 0) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (true) {
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (done < 0 && errno != EINTR) return -1;
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      const int64_t elapsedMs = (static_cast<int64_t>(now.tv_sec) - start.tv_sec) * 1000 +
                                (static_cast<int64_t>(now.tv_nsec) - start.tv_nsec) / 1000000;
      if (elapsedMs >= int64_t{limits.timeLimitSeconds} * 1000) {
        kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return -1;
      }
      const timespec pause{0, 20 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  } else {
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return -1;
    }
  }
  if (WIFEXITED(status)) {
    // posix_spawnp reports a missing program through the child's exit status 127.
    return WEXITSTATUS(status);
  }
  return -1;
}

}  // namespace ombrel

#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/MacroWords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ShownEquationError.h"
#include "core/MessageNumbers.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "core/SettingsFiles.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "platform/TextCodec.h"
#include "shell/macros/MacroCommands.h"
#include "shell/macros/MacroMessages.h"
#include "shell/macros/MacroWordCommands.h"
#include "core/FileNames.h"

namespace ombrel {

std::vector<std::string> MacroParameters;
bool MacroParametersGiven = false;
bool MacroFromDiagramButton = false;
TMacroLinks MacroLinks;

namespace {

TMacroWindowLink* macroWindow = nullptr;

// The running macro's source and log.
struct TMacroRun {
  bool fromWindow = false;
  std::ifstream file;
  int32_t counter = -1;
  int logFd = -1;
};
TMacroRun* running = nullptr;

std::string NowText() {
  std::time_t t = MacroLinks.clock ? MacroLinks.clock() : std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  const size_t n = std::strftime(buf, sizeof buf, "%x %X", &local);
  return std::string(buf, n);
}

// The log is written straight to the file, line by line, so that it can be read
// while the macro runs; a link planted in its place is not followed.
int OpenLog(const std::string& path, int& ioResult) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    ioResult = errno;
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
    ioResult = errno ? errno : EINVAL;
    ::close(fd);
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool WriteLogLine(int fd, const std::string& line) {
  const std::string bytes = line + "\r\n";
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A command-line run has no one to answer a box: each takes its default
// button and its text goes to the log.
class TUnattendedPlatform : public TPlatformServices {
 public:
  explicit TUnattendedPlatform(TPlatformServices& inner) : inner_(inner) {}
  TModalResult MessageBox(int32_t kind, const std::string& text, int32_t) override {
    // Without a log the caller reports the outcome.
    WriteMacroLog("*** Message *** " + text);
    return ButtonsOfKind(kind).front();
  }
  TModalResult CaptionedMessageBox(int32_t kind, const std::string&, const std::string& text) override {
    return MessageBox(kind, text, 0);
  }
  void Beep() override {}
  bool SetClipboardText(const std::string& text) override { return inner_.SetClipboardText(text); }
  std::string ClipboardText() override { return inner_.ClipboardText(); }
  uint32_t TickCount() override { return inner_.TickCount(); }
  bool KeyDown(TKey key) override { return inner_.KeyDown(key); }
  bool TakePendingEscape() override { return inner_.TakePendingEscape(); }
  void PumpMessages() override { inner_.PumpMessages(); }
  void SetCursor(TCursorKind kind) override { inner_.SetCursor(kind); }
  TCursorKind Cursor() override { return inner_.Cursor(); }
  bool OpenDocument(const std::string& pathOrUrl) override { return inner_.OpenDocument(pathOrUrl); }
  int StartProgram(const std::string& program, const std::vector<std::string>& args, bool wait,
                   const std::string& workingFolder = "", const TProgramLimits& limits = {}) override {
    return inner_.StartProgram(program, args, wait, workingFolder, limits);
  }
  bool ChooseFolder(const std::string&, std::string&) override { return false; }
  bool ShowHelpFile(const std::string&) override { return false; }

 private:
  TPlatformServices& inner_;
};

bool IsWholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 9) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The first word of `upper`, as SplitFirstWord gives it.
std::string FirstWord(const std::string& upper) {
  std::string rest = upper, word;
  SplitFirstWord(rest, word);
  return word;
}

bool RowMatches(const TMacroRow& row, const std::string& upper, const std::string& trimmedUpper,
                const std::string& firstWord) {
  std::string_view keys(row.keyword);
  while (true) {
    const size_t bar = keys.find('|');
    const std::string_view key = keys.substr(0, bar);
    bool hit = false;
    switch (row.test) {
      case TMacroTest::Begins: hit = upper.starts_with(key); break;
      case TMacroTest::FirstWordStarts: hit = firstWord.starts_with(key); break;
      case TMacroTest::FirstWordIs: hit = firstWord == key; break;
      case TMacroTest::FirstWordContains: hit = firstWord.find(key) != std::string::npos; break;
      case TMacroTest::TrimmedStarts: hit = trimmedUpper.starts_with(key); break;
      case TMacroTest::WholeLineIs: hit = Trim(upper) == key; break;
      case TMacroTest::Contains: hit = upper.find(key) != std::string::npos; break;
      case TMacroTest::TrimmedContains: hit = trimmedUpper.find(key) != std::string::npos; break;
    }
    if (hit) return true;
    if (bar == std::string_view::npos) return false;
    keys.remove_prefix(bar + 1);
  }
}

}  // namespace

void RegisterMacroWindow(TMacroWindowLink* link) { macroWindow = link; }

void RaiseMacroUnrecognized(const std::string& line) {
  SetMessageParam(1, CutTo(Trim(line), kMessageParamCapacity));
  ErrorNumber = kErrMacroUnrecognized;
  ReportMacroError(GetMessageText(kErrMacroUnrecognized));
}

void MacroLog(const TMacroLine& line, const std::string& text) {
  if (line.logging) WriteMacroLog(text);
}

std::string AfterKeyword(const std::string& text) {
  std::string rest = text, word;
  SplitFirstWord(rest, word);
  return rest;
}

std::string NextWord(std::string& rest) {
  std::string word;
  SplitFirstWord(rest, word);
  return word;
}

std::optional<int32_t> ReadWhole(const std::string& text) {
  if (!IsWholeNumber(text) || text.size() > 9) return std::nullopt;
  return std::stoi(text);
}

bool ReadPointNumber(const std::string& text, Extended& value) {
  if (text.empty()) return false;
  std::string t = text;
  if (DecimalSeparator != '.') {
    if (t.find(DecimalSeparator) != std::string::npos) return false;
    std::replace(t.begin(), t.end(), '.', DecimalSeparator);
  }
  return TryTextToExtended(t, value);
}

std::optional<int32_t> WholeNumber(const std::string& text, const TMacroLine& line) {
  const std::optional<int32_t> n = ReadWhole(text);
  if (!n) RaiseError(kErrMacroWholeNumber, CutTo(Trim(line.typed), kMessageParamCapacity));
  return n;
}

std::string MacroLogPath() { return LogFolder() + "/KUVMacro.log"; }

bool MacroLogOpen() { return running && running->logFd >= 0; }

void WriteMacroLog(const std::string& line) {
  if (MacroLogOpen()) WriteLogLine(running->logFd, line);
}

void ReportMacroError(const std::string& text) {
  if (MacroWindowRunning) {
    RaiseFreeTextError(kErrFreeText, text);
  } else {
    WriteMacroLog(text);
  }
}

bool ReplaceMacroParameters(std::string& line, const std::vector<std::string>& parameters) {
  std::string out;
  size_t i = 0;
  while (i < line.size()) {
    const size_t p = line.find("%%", i);
    if (p == std::string::npos) break;
    size_t end = p + 2;
    while (end < line.size() && line[end] != ' ' && line[end] != ',' && line[end] != ';' &&
           line[end] != ArgumentSeparator && line.compare(end, 2, "..") != 0)
      ++end;
    const std::string number = line.substr(p + 2, end - p - 2);
    if (!IsWholeNumber(number)) return false;
    const long k = std::stol(number);
    // A reference to a parameter not given stops the replacement there.
    if (k < 1 || k > static_cast<long>(parameters.size())) break;
    out.append(line, i, p - i);
    out += parameters[static_cast<size_t>(k - 1)];
    i = end;
  }
  out.append(line, std::min(i, line.size()));
  line = CutTo(out, kMacroLineCapacity);
  return true;
}

std::string ReadMacroLine() {
  ClearError();
  if (!running) return std::string();
  std::string line;
  if (running->fromWindow) {
    ++running->counter;
    if (macroWindow && running->counter < macroWindow->LineCount()) line = macroWindow->Line(running->counter);
  } else if (running->file.is_open()) {
    std::getline(running->file, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  CutInPlace(line, kMacroLineCapacity);
  if (line.find("//") != std::string::npos) return " ";
  if (MacroParametersGiven) {
    const std::string asRead = line;
    if (!ReplaceMacroParameters(line, MacroParameters)) {
      RaiseError(kErrMacroWholeNumber, CutTo(asRead, kMessageParamCapacity));
      return asRead;
    }
  }
  return line;
}

bool EndOfMacro() {
  if (!running) return true;
  if (running->fromWindow) return !macroWindow || running->counter + 1 >= macroWindow->LineCount();
  return !running->file.is_open() || running->file.peek() == std::char_traits<char>::eof();
}

void DoMacroCommand(const std::string& line, bool& matched, bool logging) {
  matched = false;
  ForgetShownEquationError();
  TMacroLine macro;
  macro.upper = AnsiUpperCase(line);
  macro.typed = TrimLeft(line);
  macro.logging = logging;
  const std::string trimmedUpper = TrimLeft(macro.upper);
  const std::string firstWord = FirstWord(macro.upper);
  for (const TMacroRow& row : kMacroRows) {
    if (!RowMatches(row, macro.upper, trimmedUpper, firstWord)) continue;
    matched = true;
    if (!row.handler) {
      RaiseMacroUnrecognized(Trim(line));
      break;
    }
    macro.text = row.form == TMacroForm::Upper ? macro.upper : macro.typed;
    row.handler(macro);
    break;
  }
  if (!matched && !Trim(line).empty()) RaiseMacroUnrecognized(Trim(line));
  if (ErrorNumber > 0) ThrottledBeep();
}

TMacroOutcome PlayMacro(const std::string& source, bool quitAtEnd, const std::vector<std::string>* parameters,
                        bool fromDiagramButton) {
  TMacroOutcome outcome;
  outcome.LogPath = MacroLogPath();
  TMacroRun run;
  TMacroRun* const outer = running;
  const bool windowRunning = MacroWindowRunning;
  const std::vector<std::string> outerParameters = MacroParameters;
  const bool outerGiven = MacroParametersGiven, outerDiagram = MacroFromDiagramButton;

  run.fromWindow = UpperCase(source) == "MACROWINDOW";
  MacroWindowRunning = run.fromWindow;
  bool sourceRead = run.fromWindow;
  if (!run.fromWindow) {
    // A path written on Windows, or in another case, still finds its file.
    const std::optional<std::string> file = ResolveWindowsPath(source, CurrentFolder());
    if (file) run.file.open(*file, std::ios::binary);
    sourceRead = run.file.is_open();
  }
  ResetWordApplication();
  if (MacroLinks.resetWordApplication) MacroLinks.resetWordApplication();
  MacroParameters = parameters ? *parameters : std::vector<std::string>();
  MacroParametersGiven = parameters != nullptr;
  MacroFromDiagramButton = fromDiagramButton;

  std::unique_ptr<TUnattendedPlatform> unattended;
  TPlatformServices* const previousPlatform = &Platform();
  if (quitAtEnd) {
    unattended = std::make_unique<TUnattendedPlatform>(*previousPlatform);
    InstallPlatform(unattended.get());
  }
  auto restore = [&] {
    if (unattended) InstallPlatform(previousPlatform);
    running = outer;
    MacroParameters = outerParameters;
    MacroParametersGiven = outerGiven;
    MacroFromDiagramButton = outerDiagram;
    if (!run.fromWindow) MacroWindowRunning = windowRunning;
  };

  int ioResult = 0;
  // The user's log folder is made at the first run; the open tells any failure.
  PrepareSettingsWrite(outcome.LogPath);
  run.logFd = OpenLog(outcome.LogPath, ioResult);
  if (run.logFd >= 0 && !WriteLogLine(run.logFd, "Starting execution of " + source + " at: " + NowText()))
    ioResult = errno ? errno : EIO;
  if (run.logFd < 0 || ioResult != 0) {
    if (run.logFd >= 0) {
      WriteLogLine(run.logFd, "I/O Error " + std::to_string(ioResult));
      ::close(run.logFd);
    }
    // The program goes on: the macro does not run and nothing is lost.
    SetMessageParam(1, outcome.LogPath);
    SetMessageParam(2, std::to_string(ioResult));
    outcome.End = TMacroEnd::LogNotWritable;
    outcome.LastError = GetMessageText(kErrMacroLogNotWritable);
    ShowAlert(outcome.LastError, akErrorOK, true);
    restore();
    if (quitAtEnd && MacroLinks.terminate) MacroLinks.terminate();
    return outcome;
  }
  running = &run;

  do {
    const std::string line = ReadMacroLine();
    if (ErrorNumber <= 0) {
      if (!line.empty() && line[0] == ';') {
        WriteMacroLog(line);
      } else {
        bool matched = false;
        DoMacroCommand(line, matched, true);
      }
    }
    if (ErrorNumber > 0) {
      if (ErrorNumber != kErrFreeText) ErrorText = GetMessageText(ErrorNumber);
      WriteMacroLog("*** Error *** " + ErrorText);
      // The statement the Equations window selects for this error, as the solve shows it.
      const TShownEquationError& shown = LastShownEquationError();
      const bool same = ErrorNumber == kErrFreeText ? shown.text == ErrorText : shown.number == ErrorNumber;
      if (const std::string statement = ShownErrorStatement(); same && !statement.empty())
        WriteMacroLog("Line " + std::to_string(shown.line) + ": " + statement);
      outcome.End = TMacroEnd::StoppedAtError;
      outcome.LastError = ErrorText;
      if (MacroWindowRunning) {
        if (macroWindow) macroWindow->SelectLine(run.counter);
        ShowAlert(ErrorText, akErrorOK, true);
      }
    }
  } while (!EndOfMacro() && ErrorNumber <= 0);

  if (run.file.is_open()) run.file.close();
  WriteMacroLog("Stopping at: " + NowText());
  ::close(run.logFd);
  run.logFd = -1;
  if (outcome.End == TMacroEnd::RanToEnd && !sourceRead) outcome.End = TMacroEnd::SourceUnreadable;
  restore();
  if (quitAtEnd && MacroLinks.terminate) MacroLinks.terminate();
  return outcome;
}

}  // namespace ombrel

namespace ombrel {

int PlayCommandLineMacro(const std::string& file) {
  const TMacroOutcome outcome = PlayMacro(file, true);
  const int status = static_cast<int>(outcome.End);
  if (status != 0) {
    std::string error = outcome.LastError;
    if (outcome.End == TMacroEnd::SourceUnreadable) {
      SetMessageParam(1, file);
      error = GetMessageText(kErrFileNotFound);
    }
    std::fprintf(stderr, "%s\n%s\n", Win1252ToUtf8(outcome.LogPath).c_str(), Win1252ToUtf8(error).c_str());
  }
  return status;
}

}  // namespace ombrel

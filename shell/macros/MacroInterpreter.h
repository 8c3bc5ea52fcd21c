// The macro interpreter: reads the lines of a macro file or of the Macro
// window, replaces the parameters a Diagram button passes, hands each line to
// the dispatcher (MacroCommands.h), writes KUVMacro.log and stops at the first
// error.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace ombrel {

constexpr size_t kMacroLineCapacity = 255;

// The parameters of the macro a Diagram button runs; "%%k" in a line stands
// for entry k (from 1). Empty (and unused) for every other caller.
extern std::vector<std::string> MacroParameters;
extern bool MacroParametersGiven;
// The running macro was started by a Diagram button.
extern bool MacroFromDiagramButton;

// The Macro window's memo as the interpreter reads it.
class TMacroWindowLink {
 public:
  virtual ~TMacroWindowLink() = default;
  virtual int32_t LineCount() const = 0;
  virtual std::string Line(int32_t index) const = 0;
  // Selects line `index` (from 0), to show where a macro failed.
  virtual void SelectLine(int32_t index) = 0;
};
void RegisterMacroWindow(TMacroWindowLink* link);

// What the interpreter asks of the program around it.
struct TMacroLinks {
  // The application should end (QUIT, the end of a command-line macro).
  void (*terminate)() = nullptr;
  // The word processor's automation object is let go.
  void (*resetWordApplication)() = nullptr;
  // The date and time the log's start and stop lines give.
  std::time_t (*clock)() = nullptr;
};
extern TMacroLinks MacroLinks;

// How a whole macro ended, for the command line's exit status.
enum class TMacroEnd : int32_t {
  RanToEnd = 0,
  StoppedAtError = 1,
  SourceUnreadable = 2,
  LogNotWritable = 3,
};
struct TMacroOutcome {
  TMacroEnd End = TMacroEnd::RanToEnd;
  std::string LastError;  // the text of the error that stopped it
  std::string LogPath;
};

// Runs a whole macro: `source` is a file path or "MACROWINDOW" (any case).
// `parameters` (nullptr for none) are a Diagram button's.
TMacroOutcome PlayMacro(const std::string& source, bool quitAtEnd,
                        const std::vector<std::string>* parameters = nullptr, bool fromDiagramButton = false);

// The reading of the running macro; PlayMacro opens and closes it.
std::string ReadMacroLine();
bool EndOfMacro();
// Replaces the "%%k" references of `line` in one pass from the left; inserted
// text is not searched again. False, with the line unchanged, when a reference
// does not end in a whole number.
bool ReplaceMacroParameters(std::string& line, const std::vector<std::string>& parameters);

// Runs one line. `matched` tells whether a command took it; with `logging` the
// commands write their progress lines to the log.
void DoMacroCommand(const std::string& line, bool& matched, bool logging);
// A command's own error text: error 100 while the Macro window plays, else a
// line of the log.
void ReportMacroError(const std::string& text);

// The log while a macro runs: one line, flushed. Nothing while none is open.
void WriteMacroLog(const std::string& line);
bool MacroLogOpen();
// The log's path in DefaultFolder.
std::string MacroLogPath();

}  // namespace ombrel

namespace ombrel {

// A macro file named on the command line, played unattended: the exit status
// (0 ran to its end, 1 stopped at an error, 2 file unreadable, 3 log not
// writable); a status other than 0 prints the log's path and the last error
// on standard error.
int PlayCommandLineMacro(const std::string& file);

}  // namespace ombrel

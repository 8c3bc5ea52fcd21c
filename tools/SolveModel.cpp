// A development driver: solves the model of a plain equation text file as the
// Solve command does and lists the main program's variables, one per line,
// NAME<TAB>VALUE<TAB>UNITS, in the Solution window's order. On failure the
// messages go to standard error and the exit status is 1. The Warnings list
// follows on standard error; warnings alone leave the exit status at 0.
// Usage: solve <model file>
//
// It runs unattended: nothing waits, and every message box answers with its
// default button. The program folder is the executable's folder; a working
// folder that holds KUV.PRF supplies the preferences, as at the program's start.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "compiler/CompileDriver.h"
#include "compiler/EngineStart.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/Guesses.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/WindowLinks.h"
#include "evaluator/WarningsList.h"
#include "platform/PlatformServices.h"
#include "platform/TextCodec.h"

namespace ombrel {
namespace {

constexpr int kSolved = 0;
constexpr int kNotSolved = 1;
constexpr int kCannotRun = 2;

// The editor's lines end in CR LF; a file may end them in LF alone.
std::string WithCrLf(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text += '\r';
    text += bytes[i];
  }
  return text;
}

// As the main window does at start: the working folder becomes the default
// folder when it holds the preferences file, which is then read.
void ReadWorkingFolderPreferences() {
  const std::string folder = CurrentFolder();
  const std::string path = (std::filesystem::path(folder) / "KUV.PRF").string();
  if (!IsOrdinaryFile(path)) return;
  DefaultFolder = folder;
  ReadPreferences(path);
}

// The Solve command's road: compile, and solve what compiled.
void SolveEquations() {
  ClearError();
  TableCurrentRun = 0;
  UncertaintyMode = UncertaintyTableMode = false;
  MinMaxRunning = false;
  CompileOnlyMode = false;
  CheckOnlyCompile = false;
  CompileEquations(false, true);
  if (ErrorNumber == 0 && SolutionValid) UpdateAllGuesses();
}

void PrintSolution() {
  TProgramUnitRec* main = MainProgramUnit();
  for (int32_t p = 1; p <= main->OrderedCount; ++p) {
    const int16_t number = main->OrderedVariables[static_cast<size_t>(p)];
    if (!main->HasVariable(number)) continue;
    const TVariableRec& v = main->Var(number);
    // The variables of each Module call stored in Main are no main-program variables.
    if (!v.Name.empty() && v.Name[0] == '@') continue;
    std::string value;
    if (v.IsString) {
      value = GetStringValue(static_cast<int32_t>(v.Value));
    } else {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%.15Lg", v.Value);
      value = buffer;
    }
    std::printf("%s\t%s\t%s\n", Win1252ToUtf8(v.Name).c_str(), Win1252ToUtf8(value).c_str(),
                Win1252ToUtf8(v.Units).c_str());
  }
}

// The messages of a failed solve: those the solve showed, then the error it left.
void PrintFailure() {
  for (const THeadlessPlatform::TShownBox& box : HeadlessPlatform().shown)
    std::fprintf(stderr, "%s\n", Win1252ToUtf8(box.text).c_str());
  const int32_t number = ErrorNumber;
  if (number <= 0 || (number == kErrCancelled && !HeadlessPlatform().shown.empty())) return;
  const std::string text =
      number == kErrFreeText || number == kErrEvaluatorWarning ? ErrorText : GetMessageText(number);
  std::fprintf(stderr, "Error %d: %s\n", number, Win1252ToUtf8(text).c_str());
}

void PrintWarnings() {
  for (const std::string& text : WarningTexts()) std::fprintf(stderr, "%s\n", Win1252ToUtf8(text).c_str());
}

int Run(const std::string& modelPath) {
  const std::optional<std::string> bytes = ReadWholeFile(modelPath);
  if (!bytes) {
    SetMessageParam(1, modelPath);
    std::fprintf(stderr, "Error %d: %s\n", kErrFileNotFound, GetMessageText(kErrFileNotFound).c_str());
    return kCannotRun;
  }
  const std::string folder = std::filesystem::path(OwnProgramPath()).parent_path().string();
  BatchMode = true;
  if (!StartEngine(folder, folder)) {
    PrintFailure();
    StopEngine();
    return kCannotRun;
  }
  ReadWorkingFolderPreferences();
  // What the start-up reported and could live with (a bad line of the
  // constants file, say) is told now; the failure report holds the solve's own.
  for (const THeadlessPlatform::TShownBox& box : HeadlessPlatform().shown)
    std::fprintf(stderr, "%s\n", Win1252ToUtf8(box.text).c_str());
  HeadlessPlatform().shown.clear();
  MemoryEditor().SetText(WithCrLf(*bytes));
  SolveEquations();
  const bool solved = ErrorNumber == 0 && SolutionValid;
  if (solved) {
    PrintSolution();
  } else {
    PrintFailure();
  }
  PrintWarnings();
  StopEngine();
  return solved ? kSolved : kNotSolved;
}

}  // namespace
}  // namespace ombrel

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <model file>\n", argc > 0 ? argv[0] : "solve");
    return ombrel::kCannotRun;
  }
  return ombrel::Run(argv[1]);
}

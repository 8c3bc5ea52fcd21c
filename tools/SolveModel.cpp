// A development driver: solves the model of a plain equation text file as the
// Solve command does and lists the main program's variables, one per line,
// NAME<TAB>VALUE<TAB>UNITS, in the Solution window's order. On failure the
// messages go to standard error, with the line and the text of the statement
// that failed, and the exit status is 1; a model that cannot be read or an
// engine that cannot start gives 2. The Warnings list follows on standard
// error; warnings alone leave the exit status at 0.
// With --units, a solved model's units check follows the solution:
// LINE<TAB>STATUS<TAB>TEXT for each equation whose status is neither 0 nor 354.
// With --save FILE (or --save=FILE), the solved model is then saved to FILE in the form its
// name selects (ModelFileForm: ".KUV" binary model, ".LIB" library, any other
// plain text); a save that fails gives exit status 2.
// Usage: solve [--units] [--save FILE] <model file>
// Every model file the program opens (binary model, library, text) is read
// as Open reads it.
//
// It runs unattended: nothing waits, and every message box answers with its
// default button; each box shown, from the start-up to the end of the read,
// goes to standard error, a question with the answer it took. The program
// folder is the executable's folder; a working folder that holds KUV.PRF
// supplies the preferences, and the USERLIB folders are scanned for library
// routines, as at the program's start; nothing is written at the start.
// The model's folder then becomes the current folder, as Open makes it, so
// that the files it names without a folder are found beside it.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "compiler/CompileDriver.h"
#include "compiler/UserLibraryFolders.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/Guesses.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/StringValues.h"
#include "core/TextServices.h"
#include "core/WarningsList.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "platform/TextCodec.h"
#include "shell/EngineStart.h"
#include "units/UnitsCheck.h"
#include "units/UnitsList.h"
#include "units/VarInfoFile.h"

namespace ombrel {
namespace {

constexpr int kSolved = 0;
constexpr int kNotSolved = 1;
constexpr int kCannotRun = 2;

// The Equations editor of the run: it keeps where the last error was shown.
class TReportingEditor : public TTextEditor {
 public:
  void ShowRange(int32_t start, int32_t stop, int32_t line) override {
    TTextEditor::ShowRange(start, stop, line);
    shown = true;
    shownStart = start;
    shownStop = stop;
    shownLine = line;
  }
  bool shown = false;
  int32_t shownStart = 0, shownStop = 0, shownLine = 0;
};

TReportingEditor Editor;

// Prints a message text of the engine (Windows-1252) as a line of standard error.
void PrintError(int32_t number, const std::string& text) {
  std::fprintf(stderr, "Error %d: %s\n", number, Win1252ToUtf8(text).c_str());
}

const char* ButtonName(TModalResult answer) {
  switch (answer) {
    case mrOK: return "OK";
    case mrCancel: return "Cancel";
    case mrYes: return "Yes";
    case mrNo: return "No";
    case mrAll: return "All";
    default: return "none";
  }
}

// A box as a line of standard error; no one is there to answer a question,
// which took its default button: the line says which.
void PrintBox(const THeadlessPlatform::TShownBox& box) {
  std::string line = Win1252ToUtf8(box.text);
  if (ButtonsOfKind(box.kind).size() > 1) line += std::string(" [answered ") + ButtonName(box.answer) + "]";
  std::fprintf(stderr, "%s\n", line.c_str());
}

// The boxes shown so far, told and then forgotten.
void PrintShownBoxes() {
  for (const THeadlessPlatform::TShownBox& box : HeadlessPlatform().shown) PrintBox(box);
  HeadlessPlatform().shown.clear();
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
  const int32_t number = ErrorNumber;
  const std::string text =
      number == kErrFreeText || number == kErrEvaluatorWarning ? ErrorText : GetMessageText(number);
  std::vector<THeadlessPlatform::TShownBox>& shown = HeadlessPlatform().shown;
  // A box that showed the error itself is told once, with its number.
  if (number > 0 && !shown.empty() && shown.back().text == text) shown.pop_back();
  for (const THeadlessPlatform::TShownBox& box : shown) PrintBox(box);
  if (number <= 0 || (number == kErrCancelled && !shown.empty())) return;
  PrintError(number, text);
  if (!Editor.shown) return;
  // The statement as the Equations window selects it.
  const std::string model = Editor.Text();
  const int32_t size = static_cast<int32_t>(model.size());
  const size_t from = static_cast<size_t>(std::clamp<int32_t>(Editor.shownStart, 0, size));
  const size_t to = static_cast<size_t>(std::clamp<int32_t>(Editor.shownStop, 0, size));
  std::string statement = to > from ? model.substr(from, to - from) : std::string();
  while (!statement.empty() && (statement.back() == '\r' || statement.back() == '\n')) statement.pop_back();
  std::fprintf(stderr, "Line %d: %s\n", Editor.shownLine, Win1252ToUtf8(statement).c_str());
}

// The Debug window's units listing, as lines.
void PrintUnitsCheck() {
  constexpr int32_t kHelpDebugUnits = 259;
  constexpr int32_t kTableMissing = 354;
  for (auto& u : ProgramUnits) {
    if (!u) continue;
    CurrentProgramUnit = u.get();
    for (TEquationRec* e = u->FirstEquation; e; e = e->Next) {
      ErrorNumber = 0;
      ErrorText.clear();
      CheckEquationUnits(e, kHelpDebugUnits, 0, 0);
      const int32_t status = ErrorNumber;
      ErrorNumber = 0;
      if (status == 0 || status == kTableMissing) continue;
      const std::string text = status == kErrFreeText || !ErrorText.empty() ? ErrorText : GetMessageText(status);
      std::printf("%d\t%d\t%s\n", e->Line, status, Win1252ToUtf8(text).c_str());
    }
  }
  CurrentProgramUnit = MainProgramUnit();
}

void PrintWarnings() {
  for (const std::string& text : WarningTexts()) std::fprintf(stderr, "%s\n", Win1252ToUtf8(text).c_str());
}

// The start-up ends the program when it cannot read the defaults: here the
// start returns false instead, and the tool tells why.
void KeepRunning() {}

int Run(const std::string& modelArgument, bool units, const std::string& saveArgument) {
  std::error_code ec;
  const std::filesystem::path modelPath = std::filesystem::absolute(modelArgument, ec);
  const std::string modelFile = ec ? modelArgument : modelPath.string();
  {
    std::string bytes;
    TReadFailure failure;
    int32_t ioResult = 0;
    if (!ReadFileBytes(modelFile, bytes, failure, ioResult)) {
      RaiseReadFailure(failure, ioResult, modelArgument);
      PrintError(ErrorNumber, GetMessageText(ErrorNumber));
      return kCannotRun;
    }
  }
  const std::filesystem::path savePath = saveArgument.empty() ? std::filesystem::path() : std::filesystem::absolute(saveArgument, ec);
  const std::string folder = std::filesystem::path(OwnProgramPath()).parent_path().string();
  BatchMode = true;
  SetProgramEndHandler(KeepRunning);
  RegisterEquationsEditor(&Editor);
  // The start reads its settings, lists and libraries and writes nothing:
  // each folder is listed once.
  std::optional<TListingMemo> startListings(std::in_place);
  if (!StartEngine(folder, folder)) {
    PrintFailure();
    StopEngine();
    return kCannotRun;
  }
  ReadWorkingFolderPreferences();
  InstallModelFileLinks();
  // The start-up's scan: JANAF and the user's own routines answer a CALL.
  // The library list is only read: the tool writes nothing at its start.
  ReadExternals(false);
  startListings.reset();
  const std::string modelFolder = modelPath.parent_path().string();
  if (chdir(modelFolder.c_str()) == 0) AddSearchFolder(Utf8ToWin1252(modelFolder));
  // What the start-up reported and could live with (a bad line of the
  // constants file, say) is told now; the failure report holds the solve's own.
  PrintShownBoxes();
  if (!ReadModelFile(false, modelFile)) {
    PrintFailure();
    StopEngine();
    RegisterEquationsEditor(nullptr);
    return kCannotRun;
  }
  // What the read said and went on from: a newer version, a setting reset.
  PrintShownBoxes();
  SolveEquations();
  const bool solved = ErrorNumber == 0 && SolutionValid;
  if (solved) {
    PrintSolution();
    if (units) PrintUnitsCheck();
  } else {
    PrintFailure();
  }
  PrintWarnings();
  bool saved = true;
  if (!savePath.empty()) {
    HeadlessPlatform().shown.clear();
    saved = SaveModelFile(savePath.string(), false, false, false);
    if (!saved) PrintFailure();
  }
  StopEngine();
  RegisterEquationsEditor(nullptr);
  if (!saved) return kCannotRun;
  return solved ? kSolved : kNotSolved;
}

}  // namespace
}  // namespace ombrel

int main(int argc, char** argv) {
  bool units = false;
  std::string save, model;
  bool usage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--units") {
      units = true;
    } else if (arg == "--save" && i + 1 < argc) {
      save = argv[++i];
    } else if (arg.starts_with("--save=")) {
      save = arg.substr(7);
    } else if (model.empty() && !arg.starts_with("--")) {
      model = arg;
    } else {
      usage = true;
    }
  }
  if (usage || model.empty()) {
    std::fprintf(stderr, "usage: %s [--units] [--save FILE] <model file>\n", argc > 0 ? argv[0] : "solve");
    return ombrel::kCannotRun;
  }
  return ombrel::Run(model, units, save);
}

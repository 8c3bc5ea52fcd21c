// The macro commands for models, calculations and settings. Each calls the
// handler of the menu command it repeats; their progress lines go to the log.
// Declared in shell/macros/MacroCommands.h and shell/macros/MacroWords.h.

#include <cctype>
#include <optional>

#include "compiler/CompileDriver.h"
#include "compiler/ExternalRoutineLoading.h"
#include "compiler/UserLibraryFolders.h"
#include "core/ErrorState.h"
#include "core/ShownEquationError.h"
#include "core/FileNames.h"
#include "core/Guesses.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/RunFile.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/UnitSettings.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "platform/TextCodec.h"
#include "results/SolutionWindow.h"
#include "shell/LibraryCommands.h"
#include "shell/MainWindow.h"
#include "shell/macros/MacroCommands.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/MacroMessages.h"
#include "shell/macros/MacroWords.h"
#include "solver/MinMaxSettings.h"
#include "solver/analysis/TableRuns.h"
#include "tables/TableStore.h"

namespace ombrel {

namespace {

// Carries out single macro lines: a command typically cuts its keyword off the line, reads the
// words after it, logs what it is about to do and then acts. Most read line.text; those where the
// case of a path must survive read line.typed. Failures go out through RaiseError or
// ReportMacroError. Some commands steer the calculation through shared state, such as the table's
// run range or the MinMaxMode flag, which has to be set before the call that solves or compiles.
bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  // A drive letter counts only with a slash after the colon: "C:\a.exe" passes, while "C:a.exe"
  // depends on that drive's current folder and does not.
  return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
         (path[2] == '\\' || path[2] == '/');
}

// The lambdas in the table capture nothing, so they convert to this plain function pointer and the
// table can be constexpr.
struct TUnitWord {
  const char* word;
  void (*apply)(TUnitSettingsRec& s);
};
// Each word sets the system it belongs to along with its own choice.
constexpr TUnitWord kUnitWords[] = {
    {"C", [](TUnitSettingsRec& s) { s.UnitSystem = 0, s.AbsoluteTemperature = 0; }},
    {"F", [](TUnitSettingsRec& s) { s.UnitSystem = 1, s.AbsoluteTemperature = 0; }},
    {"K", [](TUnitSettingsRec& s) { s.UnitSystem = 0, s.AbsoluteTemperature = 1; }},
    {"R", [](TUnitSettingsRec& s) { s.UnitSystem = 1, s.AbsoluteTemperature = 1; }},
    {"KPA", [](TUnitSettingsRec& s) { s.UnitSystem = 0, s.PressureUnit = 0; }},
    {"PSIA", [](TUnitSettingsRec& s) { s.UnitSystem = 1, s.PressureUnit = 0; }},
    {"BAR", [](TUnitSettingsRec& s) { s.UnitSystem = 0, s.PressureUnit = 1; }},
    {"ATM", [](TUnitSettingsRec& s) { s.UnitSystem = 1, s.PressureUnit = 1; }},
    {"MASS", [](TUnitSettingsRec& s) { s.MolarBasis = 0; }},
    {"MOLAR", [](TUnitSettingsRec& s) { s.MolarBasis = 1; }},
    {"RAD", [](TUnitSettingsRec& s) { SetAngleUnit(s, 1); }},
    {"DEG", [](TUnitSettingsRec& s) { SetAngleUnit(s, 0); }},
    {"PA", [](TUnitSettingsRec& s) { s.UnitSystem = 0, s.PressureUnit = 2; }},
    {"MPA", [](TUnitSettingsRec& s) { s.UnitSystem = 0, s.PressureUnit = 3; }},
    {"J", [](TUnitSettingsRec& s) { s.UnitSystem = 0, s.EnergyKJ = 0; }},
    {"KJ", [](TUnitSettingsRec& s) { s.UnitSystem = 0, s.EnergyKJ = 1; }},
};

}  // namespace

// When the resolver gives no path the name goes on unchanged, so the writer that receives it is
// the one to meet the problem.
std::string PathForWrite(const std::string& name) {
  if (std::optional<std::string> p = ResolveWindowsPathForWrite(name, CurrentFolder())) return *p;
  return name;
}

// The result tells three cases apart: its default when the line does not begin with the keyword, 0
// when it does but names no usable file, 1 when `file` is filled. The keyword is compared as a
// prefix of the first word.
TSaveCommand ParseSaveCommand(const std::string& keyword, const std::string& line) {
  TSaveCommand command;
  std::string rest = line;
  if (!UpperCase(NextWord(rest)).starts_with(keyword)) return command;
  // These two commands name their table before the file, so that word must be taken first or it
  // would be read as the file.
  if (keyword == "SAVETABLE" || keyword == "SAVELOOK") command.table = NextWord(rest);
  command.result = 0;
  const std::string file = CutTo(NextWord(rest), kShortStringCapacity);
  // Three characters or fewer, such as a bare "C:\", count as no file name.
  if (file.size() <= 3) return command;
  command.result = 1;
  command.file = file;
  // The search covers all that is left of the line, so both "APPEND" and "/APPEND" switch it on.
  command.append = UpperCase(rest).find("APPEND") != std::string::npos;
  return command;
}

void MacroOpen(const TMacroLine& line) {
  // The whole remainder is the path; it is not split into words, so blanks inside a name survive.
  const std::string file = TrimLeft(line.text.substr(5));
  MacroLog(line, "Opening " + file);
  if (!FileExistsOnPath(file)) {
    RaiseError(kErrFileNotFound, file);
    return;
  }
  const std::string path = WindowsPathForReading(file, CurrentFolder());
  // A pipe or a device is no model; the reader would say so and the macro go on.
  if (!IsOrdinaryFile(path)) {
    RaiseError(kErrNotAFile, file);
    return;
  }
  if (MainWindow) MainWindow->ReadaFile(path);
}

void MacroUnits(const TMacroLine& line) {
  std::string rest = AfterKeyword(line.text);
  MacroLog(line, "Setting the Unit Sytem to " + rest);
  // Words apply from left to right and a later one wins where both set the same field. "KPA F"
  // first gives UnitSystem 0 and PressureUnit 0, then F turns UnitSystem to 1, which leaves the
  // pair that PSIA sets. A word not in the table is passed over.
  for (std::string word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
    const std::string upper = UpperCase(word);
    for (const TUnitWord& unit : kUnitWords)
      if (upper == unit.word) unit.apply(UnitSettings);
  }
  // Called once after the last word, so the settings are announced as a whole and not in their
  // intermediate states.
  UnitSettingsStored();
}

void MacroQuit(const TMacroLine& line) {
  MacroLog(line, "Quitting");
  // While the Macro window plays, or without a main window, the command ends with its log line and
  // nothing closes.
  if (MacroWindowRunning || !MainWindow) return;
  // A Diagram button's macro runs under BatchMode, where Exit asks nothing:
  // one click must not lose unsaved changes.
  if (MacroFromDiagramButton && !MainWindow->CanClear()) return;
  MainWindow->Exit1Click();
  if (MacroLinks.terminate) MacroLinks.terminate();
}

void MacroSolveTable(const TMacroLine& line) {
  MinMaxMode = false;
  TTableWindow* table = TableWindow(tkParametric);
  if (!table) {
    RaiseError(kErrNoParametricForMacro);
    return;
  }
  TableFirstRun = 1;
  // The full range is the default; a range on the line replaces it further down.
  TableLastRun = TableRows[tkParametric];
  std::string rest = AfterKeyword(line.text);
  std::string name = NextWord(rest);
  StripQuotes(name);
  ClearError();
  int32_t number = 0;
  // `number` is the table's number counted from 1; for a name that is not found the command ends
  // before a tab is changed or a run solved.
  if (!table->ExistingName(name, number)) return;
  std::string word = NextWord(rest);
  // The word before the range is optional: "RUNS 2..5" and "2..5" read alike.
  if (word.starts_with("ROW") || word.starts_with("RUN")) word = NextWord(rest);
  std::string first = word, last;
  // In "2..5" the dots stand at index 1, so `first` is "2" and `last` is "5". Without dots the two
  // bounds are separate words, as in "2 5".
  if (const size_t dots = word.find(".."); dots != std::string::npos) {
    first = word.substr(0, dots);
    last = TrimLeft(word.substr(dots + 2));
  } else if (!word.empty()) {
    last = NextWord(rest);
  }
  table->SelectTab(number - 1);
  // The run count of the table now current; a range that does not read keeps it.
  TableLastRun = TableRows[tkParametric];
  // The last run is read only when the first one is a whole number, so half a range never applies
  // its end alone.
  if (const std::optional<int32_t> f = ReadWhole(first)) {
    TableFirstRun = *f;
    if (const std::optional<int32_t> l = ReadWhole(last)) TableLastRun = *l;
  }
  MacroLog(line, "Solving Table '" + table->TableCaption(0) + "'" + "  Runs " + std::to_string(TableFirstRun) + ".." +
                std::to_string(TableLastRun));
  SolveTable();
  // The window showed why the table could not be solved and went on; a macro
  // stops there, so that no later line saves a table of unset values.
  const TShownEquationError& shown = LastShownEquationError();
  // An error number already set stops the macro by itself, and without a shown error there is
  // nothing to pass on.
  if (ErrorNumber > 0 || shown.number <= 0) return;
  if (TableSolveStopped()) {
    RaiseFreeTextError(kErrFreeText, shown.text);
  } else if (!LastTableRunLists().Errors.empty()) {
    // Runs that failed while the others went on are told, as the window tells them.
    ReportMacroError(shown.text);
  }
}

void MacroSolve(const TMacroLine& line) {
  MacroLog(line, "Solving " + ModelFileName);
  if (MainWindow) MainWindow->Solve1Click();
}

void MacroSaveSol(const TMacroLine& line) {
  const TSaveCommand save = ParseSaveCommand("SAVESOL", line.text);
  if (save.result != 1) return;
  MacroLog(line, "Saving Solution Window to file " + save.file);
  const std::string path = PathForWrite(save.file);
  if (TSolutionWindow* window = SolutionWindow()) {
    window->SaveSolution(path, save.append);
  } else {
    // With no Solution window open, a temporary one that is never shown writes the file.
    TSolutionWindow unshown;
    unshown.SaveSolution(path, save.append);
  }
}

void MacroLoadLib(const TMacroLine& line) {
  std::string rest = AfterKeyword(line.text);
  const std::string file = NextWord(rest);
  MacroLog(line, "Loading library file " + file);
  if (!FileExistsOnPath(file)) {
    RaiseError(kErrMacroLibraryNotLoaded, file);
    return;
  }
  const std::string path = WindowsPathForReading(file, CurrentFolder());
  // The dot and the first three letters decide the kind, in either case: "x.dll" gives ".DLL" and
  // takes the compiled branch.
  const std::string extension = UpperCase(FileExtension(file)).substr(0, 4);
  ClearError();
  // Compiled code loads only once confirmed, as $INCLUDE of it does.
  if (extension == ".DLF" || extension == ".DLP" || extension == ".FDL" || extension == ".DLL") {
    IncludeExternalRoutines(path);
  } else {
    LoadOneLibraryFile(path);
  }
}

void MacroSave(const TMacroLine& line) {
  // The keyword is matched in upper case; the path keeps the case it was typed in.
  std::string rest = AfterKeyword(line.typed);
  const std::string file = NextWord(rest);
  MacroLog(line, "Saving " + file);
  SaveModelFile(PathForWrite(file), false, false, false);
}

void MacroMerge(const TMacroLine& line) {
  const std::string rest = Trim(AfterKeyword(line.typed));
  // For "MERGE part.mod /120" this splits off the file "part.mod" and the position "120". Without
  // " /" the whole rest is the file, and the empty position means the end of the text.
  const size_t slash = rest.find(" /");
  const std::string file = TrimRight(rest.substr(0, slash));
  std::string position = slash == std::string::npos ? std::string() : Trim(rest.substr(slash + 2));
  MacroLog(line, "Merging " + file + "  /" + position);
  TEquationsEditor& editor = EquationsEditor();
  int32_t at = -1;
  bool atEnd = position.empty();
  if (!atEnd) {
    // A doubled slash is tolerated: "//120" reaches this point as "/120" and loses the extra one.
    if (position[0] == '/') position.erase(0, 1);
    bool negative = !position.empty() && position[0] == '-';
    // The sign is taken off before the number is read and put back after. A position that is not
    // whole ends the command with the editor untouched.
    const std::optional<int32_t> n = WholeNumber(negative ? position.substr(1) : position, line);
    if (!n) return;
    at = negative ? -*n : *n;
    atEnd = at > editor.TextLength();
  }
  if (atEnd) {
    // The line break keeps the merged text from running on in the last existing line. The length
    // is asked again afterwards because the text has grown.
    editor.SetText(editor.Text() + "\r\n");
    editor.SetSelection(editor.TextLength(), 0);
  } else {
    editor.SetSelection(at < 0 ? 0 : at, 0);
  }
  // The selection set above is the place of the merge, so it has to be in position before the file
  // is read.
  ReadModelFile(true, WindowsPathForReading(file, CurrentFolder()));
}

void MacroNew(const TMacroLine& line) {
  MacroLog(line, "NEW");
  if (MainWindow) MainWindow->New1Click();
}

void MacroUpdateGuess(const TMacroLine& line) {
  MacroLog(line, "Updating guess values");
  UpdateGuesses(-1);
}

void MacroResetGuess(const TMacroLine& line) {
  MacroLog(line, "Reseting guess values");
  if (MainWindow) MainWindow->ResetGuesses1Click();
}

void MacroStopCrit(const TMacroLine& line) {
  std::string rest = AfterKeyword(line.text);
  while (!rest.empty()) {
    // Words go in pairs: "IT 100 RES 1E-6" sets the iterations, then the residual. After an
    // unknown key its value is put back, so a pass still uses up one word and the loop ends.
    const std::string key = NextWord(rest);
    const std::string value = NextWord(rest);
    if (key == "IT" || key == "TIME") {
      // A value that is not whole ends the command here; pairs read before it have already taken
      // effect.
      const std::optional<int32_t> n = WholeNumber(value, line);
      if (!n) return;
      (key == "IT" ? StopCriteria.MaxIterations : StopCriteria.MaxElapsedSeconds) = *n;
    } else if (key == "RES" || key == "VAR") {
      Extended x = 0;
      int32_t errorPos = 0;
      TextToExtended(value, x, errorPos);
      (key == "RES" ? StopCriteria.RelativeResidual : StopCriteria.ChangeInVariables) = x;
    } else if (!value.empty()) {
      // An unknown word is skipped: the word after it is the next keyword.
      rest = value + " " + rest;
    }
  }
}

void MacroMinMax(const TMacroLine& line) {
  std::string rest = line.text;
  const std::string keyword = UpperCase(NextWord(rest));
  CurrentProgramUnit = MainProgramUnit();
  // The line is read into a copy, so an unknown name or too many variables leaves the stored
  // settings as they were.
  TMinMaxSettingsRec settings = MinMaxSettings;
  settings.Maximize = keyword == "MAXIMIZE";
  const std::string objective = NextWord(rest);
  // Without a main program unit no name can be looked up, so the index is 0 and the objective is
  // reported as missing.
  const int32_t objectiveIndex = CurrentProgramUnit ? FindVariable(objective) : 0;
  if (objectiveIndex <= 0) {
    RaiseError(kErrMacroNoVariable, objective);
    return;
  }
  settings.Objective = static_cast<int16_t>(objectiveIndex);
  int32_t count = 0;
  for (std::string name = NextWord(rest); !name.empty(); name = NextWord(rest)) {
    const int32_t v = FindVariable(name);
    if (v <= 0) {
      RaiseError(kErrMacroNoVariable, name);
      return;
    }
    // Names beyond the limit are not stored but still counted, so the error can give the real
    // number.
    if (count < kMaxIndependentVariables) settings.Variables[static_cast<size_t>(count)] = static_cast<int16_t>(v);
    ++count;
  }
  if (count > kMaxIndependentVariables) {
    RaiseError(kErrMacroTooManyIndependents, std::to_string(count), std::to_string(kMaxIndependentVariables));
    return;
  }
  settings.Count = static_cast<int16_t>(count);
  MinMaxSettings = settings;
  MacroLog(line, line.typed);
  // The line gives what the Min/Max dialog would: the search runs without it.
  auto dialog = CompileDriverLinks.minMaxDialog;
  CompileDriverLinks.minMaxDialog = nullptr;
  // These flags put the compile and solve below in Min/Max mode. They are lowered and the dialog
  // link is put back afterwards, so that later commands run normally.
  MinMaxMode = true;
  MinMaxRunning = true;
  CompileOnlyMode = false;
  CompileEquations(false, true);
  MinMaxRunning = false;
  MinMaxMode = false;
  CompileDriverLinks.minMaxDialog = dialog;
}

void MacroCheck(const TMacroLine& line) {
  ClearError();
  // The flag must hold only during this compile; left on, it would turn later ones into mere
  // checks.
  CheckOnlyCompile = true;
  EnsureCompiled(true);
  CheckOnlyCompile = false;
}

void MacroRun(const TMacroLine& line) {
  const std::string target = Trim(line.typed.size() > 4 ? line.typed.substr(4) : std::string());
  if (target.empty()) return;
  const std::vector<std::string> words = SplitCommandLine(target);
  // A document named whole (blanks and all) opens; otherwise the first word is the program.
  const bool wholeFile = ResolveWindowsPath(target, CurrentFolder()).has_value();
  const std::string program = wholeFile || words.empty() ? target : words.front();
  if (BatchMode) {
    // The comma expression sets the message parameter first and then yields the message number, so
    // the text is built with the program's name in it.
    ReportMacroError(GetMessageText((SetMessageParam(1, program), kErrMacroRunUnattended)));
    RaiseError(kErrMacroRunUnattended, program);
    return;
  }
  // A relative name would start a different program depending on the current folder.
  if (!IsAbsolutePath(program)) {
    RaiseError(kErrMacroRunNotAbsolute, program);
    return;
  }
  std::optional<std::string> file = ResolveWindowsPath(program, CurrentFolder());
  // Folders are excluded separately, since on Unix-like systems they too carry the execute
  // permission.
  const bool runnable = file && IsExecutableFile(*file) && !IsFolderPath(*file);
  std::string args;
  for (size_t k = 1; !wholeFile && k < words.size(); ++k) args += (k > 1 ? " " : "") + words[k];
  SetMessageParam(1, program);
  SetMessageParam(2, args);
  const int32_t question = runnable ? kMsgMacroRunQuestion : kMsgMacroOpenQuestion;
  // The question shows the program and its arguments; any answer but Yes ends the command with
  // nothing started.
  if (ShowAlert(GetMessageText(question), akWarningYesNo, false) != mrYes) return;
  if (!runnable) {
    if (!RunFileAndWait(wholeFile ? target : program)) ThrottledBeep();
    return;
  }
  std::vector<std::string> argv;
  for (size_t k = 1; k < words.size(); ++k) argv.push_back(Win1252ToUtf8(words[k]));
  if (Platform().StartProgram(*file, argv, true) == -1) ThrottledBeep();
}

}  // namespace ombrel

/*
 * Places, edits and runs the buttons that sit on diagram windows. A released button comes in
 * through ButtonReleased, which in run mode hands a copy of its record to the action for its kind;
 * outside run mode EditButton opens the set-up dialog and writes the result back into the record.
 * The tool handlers build new records and add them to Diagram.Buttons, then sync and repaint the
 * window. Drawing, opening models, solving and playing macros go through the hooks in
 * DiagramButtonLinks, which are tested before each call, so an unset hook means a skipped step or
 * a built-in default.
 */
#include "diagram/DiagramButtons.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "compiler/CompileDriver.h"
#include "compiler/SourceReader.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/NumberText.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/RunFile.h"
#include "core/ShortString.h"
#include "core/TableStoreLink.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "core/WindowLinks.h"
#include "diagram/DiagramButtonDialogs.h"
#include "diagram/DiagramObjectEdit.h"
#include "diagram/DiagramSelection.h"
#include "platform/FileDialogs.h"
#include "platform/InputBox.h"
#include "platform/PathResolver.h"
#include "platform/TextCodec.h"
#include "plots/PlotRecords.h"
#include "plots/PlotWindow.h"
#include "printing/PrintJob.h"
#include "printing/PrintServices.h"
#include "solver/ParametricRuns.h"
#include "solver/analysis/TableRuns.h"
#include "tables/LookupTableFiles.h"
#include "tables/TableGrid.h"
#include "tables/TableStore.h"

namespace ombrel {

// Hooks to the rest of the program. Any of them may be unset.
TDiagramButtonLinks DiagramButtonLinks;
// The diagram window that the return button of the plot window goes back to, or -1 for none.
// PlotButtonAction sets it and the returnToDiagram link uses it up.
int32_t PlotReturnWindow = -1;

namespace {

// Last places and captions by window number. Map nodes don't move, so a reference from
// ButtonMemoryOf survives insertions for other windows, but not ForgetButtonMemory.
std::map<int32_t, TWindowButtonMemory> memory;
// Trimmed link targets the user has agreed to start. The key is the whole command line, so the
// same program with other arguments asks again.
std::set<std::string> confirmedTargets;

void Repaint(int32_t window) {
  if (DiagramButtonLinks.repaint) DiagramButtonLinks.repaint(window);
}
void SyncButtons(int32_t window) {
  if (DiagramButtonLinks.syncButtons) DiagramButtonLinks.syncButtons(window);
}
// The output is preset to 500 by 250, which stands when no hook is set.
void ClientSize(int32_t window, int32_t& width, int32_t& height) {
  width = 500, height = 250;
  if (DiagramButtonLinks.clientSize) DiagramButtonLinks.clientSize(window, width, height);
}

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// coordinate.
int16_t I16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

TPlotButtonRec NewButton(int32_t window, uint8_t kind) {
  TPlotButtonRec b;
  b.Window = window;
  b.Kind = kind;
  b.Visible = true;
  return b;
}

// Accepts a number only if it fills the trimmed text: " 3 " gives 3, while "3a" and blanks are
// refused. On refusal `n` keeps its old value.
bool ValidNumber(const std::string& text, int32_t& n) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  const long v = std::strtol(t.c_str(), &end, 10);
  if (*end != 0) return false;
  n = static_cast<int32_t>(v);
  return true;
}

// Programs and the files a desktop may run as programs; everything else is a document.
bool IsProgramTarget(const std::string& target, std::string& program, std::string& args) {
  // The target is tried as one file name first, so a path with spaces is not split into a program
  // and arguments.
  const std::optional<std::string> file = ResolveWindowsPath(target, CurrentFolder());
  const std::string extension = UpperCase(FileExtension(target));
  if (file) {
    program = target;
    args.clear();
    // Folders are ruled out before the executable test, since a folder may carry an execute
    // permission too.
    if (IsFolderPath(*file)) return false;
    return IsExecutableFile(*file) || extension == ".EXE" || extension == ".SH" || extension == ".DESKTOP";
  }
  // Not a file: a command line, which only a program can take.
  const std::vector<std::string> words = SplitCommandLine(target);
  program = words.empty() ? target : words.front();
  args.clear();
  // Rejoined with single spaces for the question to the user; the start itself uses the unsplit
  // target.
  for (size_t k = 1; k < words.size(); ++k) args += (k > 1 ? " " : "") + words[k];
  return true;
}

void OpenLookupTarget(const TPlotButtonRec& button) {
  TFileDialogRec d;
  d.Title = "Open Lookup File";
  d.FileMustExist = true;
  d.Filter = "KUV Lookup files (*.LKT)|*.LKT|Text Lookup files (*.TXT)|*.TXT|CSV data files (*.CSV)|*.CSV|All types (*.*)|*.*";
  const std::string target = UpperCase(button.Target);
  // Filter indexes count from 1 in the order of d.Filter. The first match wins, and a target with
  // none of the three patterns, such as "*.LKT", gets 1.
  d.FilterIndex = target.find("TXT") != std::string::npos   ? 2
                  : target.find("CSV") != std::string::npos ? 3
                  : target.find("*.*") != std::string::npos ? 4
                                                            : 1;
  if (!FileDialogs().Run(d)) return;
  const std::string path = d.FileName;
  AddSearchFolderOf(path);
  std::string name = FileNamePart(path);
  const std::string ext = UpperCase(FileExtension(name));
  // Each of these extensions is four characters with its dot, so "DATA.CSV" is looked up as
  // "DATA". Other extensions stay in the name.
  if (ext == ".LKT" || ext == ".TXT" || ext == ".CSV") name = name.substr(0, name.size() - 4);
  TTableWindow* lookup = TableWindow(tkLookup);
  int32_t number = 0;
  // A table name that already exists is not opened a second time. The number found for it is not
  // used here.
  if (lookup && !lookup->ExistingName(name, number)) OpenLookupFile(path);
}

// The skip-confirmations flag for the duration of one command.
struct TSkipGuard {
  bool kept;
  // The old value is saved before the new one is set, and the destructor puts it back on every way
  // out of the scope.
  explicit TSkipGuard(bool skip) : kept(CalcButtonSkipConfirmations) { CalcButtonSkipConfirmations = skip; }
  ~TSkipGuard() { CalcButtonSkipConfirmations = kept; }
};

void Call(const std::function<void()>& f) {
  if (f) f();
}

// Remembers the place, appends the record and marks the model as changed. The caller still has to
// sync and repaint the window.
void AddPlacedButton(const TPlotButtonRec& b) {
  ButtonMemoryOf(b.Window).LastPlaced = b.Bounds;
  Diagram.Buttons.push_back(b);
  ModelSaved = false;
}

// A caption wider than the size asked for widens the button.
void TakeDialogBounds(TPlotButtonRec& b, int32_t left, int32_t top, int32_t width, int32_t height) {
  b.Bounds = ButtonBounds(left, top, std::max(width, ButtonCaptionWidth(b.Caption, !b.HasGlyph)), height);
}

void TakePlotDialog(TPlotButtonRec& b, const TDiagPlotButtonDlg& d) {
  b.Tag = d.PlotNumber;
  b.Caption = d.Caption;
  b.HasGlyph = d.ShowBitmap;
  TakeDialogBounds(b, d.Left, d.Top, d.Width, d.Height);
}

void TakeLinkDialog(TPlotButtonRec& b, const TDiagLinkButtonDlg& d) {
  b.Tag = d.Tag;
  b.Action = d.Action;
  b.GlyphNumber = static_cast<int16_t>(d.Picture);
  // A picture number below 1 stands for a button without a picture.
  b.HasGlyph = d.Picture >= 1;
  b.Caption = d.Caption;
  b.Target = d.Target;
  TakeDialogBounds(b, d.Left, d.Top, d.Width, d.Height);
}

}  // namespace

// Decides whether a click acts or a button can be edited: ButtonReleased runs actions when this is
// true, and EditButton returns. A window without a record counts as being in run mode, as does one
// with its tool bar hidden.
bool DiagramRunMode(int32_t window) {
  if (DistributableMode) return true;
  const TDiagramWindowRec* w = DiagramWindow(window);
  return !w || !w->ToolBarShown;
}

TShortRect ButtonBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  // The sums are made in 64 bits so that they can't overflow before the clamp. Near the limit the
  // button shrinks: left 32760 and width 75 give a right edge of 32767.
  return {I16(left), I16(top), I16(int64_t{left} + width), I16(int64_t{top} + height)};
}

// Grows to the right with the left edge fixed; a button that is wide enough already is left alone.
void WidenButton(TShortRect& bounds, int32_t width) {
  if (bounds.Right - bounds.Left < width) bounds.Right = I16(int64_t{bounds.Left} + width);
}

int32_t ButtonCaptionWidth(const std::string& caption, bool noGlyph) {
  if (DiagramButtonLinks.captionWidth) return DiagramButtonLinks.captionWidth(caption, noGlyph);
  // An estimate for when no hook measures the text: "Link" gives 7 * (4 + 4) = 56, or 76 with a
  // picture.
  return 7 * static_cast<int32_t>(caption.size() + 4) + (noGlyph ? 0 : 20);
}

// Asking for a window not seen before creates its entry with default values.
TWindowButtonMemory& ButtonMemoryOf(int32_t window) { return memory[window]; }
void ForgetButtonMemory() { memory.clear(); }

void ButtonReleased(int32_t index, bool dragged) {
  if (index < 0 || index >= static_cast<int32_t>(Diagram.Buttons.size())) return;
  TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(index)];
  if (dragged) ModelSaved = false;
  // Ends the drag before the run mode test, so it is cleared even when no action follows.
  b.Dragging = 0;
  if (!DiagramRunMode(b.Window)) return;
  // A copy: the action may change the list.
  const TPlotButtonRec button = b;
  switch (button.Kind) {
    case bkPlot: PlotButtonAction(button); break;
    case bkLink: LinkButtonAction(button); break;
    case bkPrint: PrintButtonAction(button.Window); break;
    case bkCalculate:
      doCalcButtonSolve(button.Window, button.Tag, button.TableNumber, button.SkipConfirmations != 0);
      break;
    default: break;
  }
}

void PlotButtonAction(const TPlotButtonRec& button) {
  // Tags count plots from 1 and SelectTab takes an index from 0. A button whose plot number is out
  // of range does nothing.
  if (button.Tag < 1 || button.Tag > static_cast<int32_t>(PlotList.size())) return;
  TPlotWindow& plots = PlotWindow();
  plots.SelectTab(button.Tag - 1);
  // Set before the window is shown, so that the return button knows where to go.
  PlotReturnWindow = button.Window;
  plots.ReturnButtonShown = true;
  plots.Show();
  if (DiagramButtonLinks.showPlotWindow) DiagramButtonLinks.showPlotWindow();
  else if (TChildWindowLink* frame = ChildWindows()) frame->ShowAndFocus(cwPlot);
}

void DeleteDiagramPlotButtons(int32_t number) {
  // Runs backwards so that erasing an entry doesn't shift those still to be visited. Deleting plot
  // 2 from buttons with tags 1, 2, 3 leaves tags 1 and 2, the latter being the old 3.
  for (size_t i = Diagram.Buttons.size(); i-- > 0;) {
    TPlotButtonRec& b = Diagram.Buttons[i];
    if (b.Kind != bkPlot) continue;
    if (b.Tag == number) Diagram.Buttons.erase(Diagram.Buttons.begin() + static_cast<std::ptrdiff_t>(i));
    else if (b.Tag > number) --b.Tag;
  }
  std::set<int32_t> windows;
  for (const TPlotButtonRec& b : Diagram.Buttons) windows.insert(b.Window);
  // Window 0 is synced even if no button is left on it.
  windows.insert(0);
  for (int32_t w : windows) SyncButtons(w);
}

void RenumberDiagramPlotButtons(const std::map<int32_t, int32_t>& oldToNew) {
  for (TPlotButtonRec& b : Diagram.Buttons) {
    if (b.Kind != bkPlot) continue;
    // Each tag is looked up once by its old number, so a swap such as 1 to 2 and 2 to 1 works.
    // Plots not in the map keep their number.
    const auto at = oldToNew.find(b.Tag);
    if (at != oldToNew.end()) b.Tag = at->second;
  }
}

void InstallPlotButtonLinks() {
  PlotDiagramLink.deletePlotButtons = [](int32_t n) { DeleteDiagramPlotButtons(n); };
  PlotDiagramLink.renumberPlotButtons = [](const std::map<int32_t, int32_t>& m) { RenumberDiagramPlotButtons(m); };
  PlotDiagramLink.returnToDiagram = [] {
    // Without a remembered window the return goes to window 0. The memory is cleared so that a
    // later return doesn't reuse it.
    const int32_t window = PlotReturnWindow < 0 ? 0 : PlotReturnWindow;
    PlotReturnWindow = -1;
    PlotWindow().ReturnButtonShown = false;
    if (DiagramButtonLinks.showWindow) DiagramButtonLinks.showWindow(window);
  };
}

// Link buttons.

bool StartLinkTarget(const std::string& targetIn) {
  const std::string target = Trim(targetIn);
  if (target.empty()) return false;
  std::string program, args;
  if (!IsProgramTarget(target, program, args)) return RunFileAndWait(target);
  // Unattended runs refuse programs before the list of confirmed targets is consulted, so an
  // earlier Yes doesn't count here.
  if (BatchMode) {
    SetMessageParam(1, program);
    ShowAlert(GetMessageText(kMsgLinkStartUnattended), akWarningOK, false);
    return false;
  }
  if (!confirmedTargets.count(target)) {
    SetMessageParam(1, program);
    SetMessageParam(2, args.empty() ? std::string("(none)") : args);
    if (ShowAlert(GetMessageText(kMsgLinkStartQuestion), akWarningYesNo, false) != mrYes) return false;
    // Stored before the start, so a target that fails to run isn't asked about again until
    // ForgetConfirmedLinkTargets.
    confirmedTargets.insert(target);
  }
  return RunFileAndWait(target);
}

void ForgetConfirmedLinkTargets() { confirmedTargets.clear(); }

// Dispatches on the link action; the target text means a file, a number or a macro line depending
// on it.
void LinkButtonAction(const TPlotButtonRec& button) {
  switch (button.Action) {
    case laDocument: StartLinkTarget(button.Target); break;
    case laModelFile:
      if (!FileExistsOnPath(button.Target)) {
        SetMessageParam(1, button.Target);
        ShowAlert(GetMessageText(kMsgFileNotFound), akWarningOK, false);
      } else if (!DiagramButtonLinks.canClear || DiagramButtonLinks.canClear()) {
        if (DiagramButtonLinks.openModel) DiagramButtonLinks.openModel(button.Target);
      }
      break;
    case laDistributedModel: {
      int32_t n = 0;
      // In distributable mode a target that is not a number is ignored without a message; outside
      // it the user is told that the link can't work.
      if (DistributableMode && ValidNumber(button.Target, n)) {
        if (DiagramButtonLinks.openDistributedModel) DiagramButtonLinks.openDistributedModel(n);
      } else if (!DistributableMode) {
        SetMessageParam(1, button.Target);
        ShowAlert(GetMessageText(kMsgDistributableOnly), akWarningOK, false);
      }
      break;
    }
    case laChildWindow: {
      int32_t n = 0;
      // Valid numbers run from 1 to the count of hot areas, so 0 is refused here.
      if (ValidNumber(button.Target, n) && n >= 1 && n <= static_cast<int32_t>(Diagram.HotAreas.size()) &&
          DiagramButtonLinks.showWindow)
        DiagramButtonLinks.showWindow(n);
      break;
    }
    case laMacroFile: PlayButtonMacro(button.Target); break;
    case laLookupFile: OpenLookupTarget(button); break;
    default: break;
  }
}

// Splits the text after a macro's file name into arguments and replaces names of main program
// variables by their formatted values. With a comma as separator, "A[1,2], 5" gives "A[1,2]" and
// "5", because separators inside brackets don't split. A space splits even there. On failure
// `args` is empty.
bool SplitMacroArguments(const std::string& restIn, std::vector<std::string>& args) {
  std::string rest = Trim(restIn);
  const char separator = ArgumentSeparator;
  TProgramUnitRec* main = MainProgramUnit();
  // `rest` is trimmed on every round: each argument starts at its front.
  while (!rest.empty()) {
    int depth = 0;
    size_t end = std::string::npos;
    for (size_t k = 0; k < rest.size(); ++k) {
      const char c = rest[k];
      if (c == '(' || c == ')') {
        ErrorNumber = kMsgIllegalName;
        SetMessageParam(1, std::string(1, c));
        ShowAlert(GetMessageText(kMsgIllegalName), akErrorOK, true);
        // Earlier rounds may already have added arguments, and a refused list must not be half
        // filled.
        args.clear();
        return false;
      }
      if (c == '[') ++depth;
      else if (c == ']' && depth > 0) --depth;
      else if (c == ' ' || (c == separator && depth == 0)) {
        end = k;
        break;
      }
    }
    std::string arg = rest.substr(0, end);
    rest = end == std::string::npos ? std::string() : Trim(rest.substr(end + 1));
    // Two separators in a row, or a space before a separator, leave an empty piece here. It is
    // dropped, so "1,,2" gives two arguments and can't skip a position.
    if (arg.empty()) continue;
    if (((arg[0] >= 'A' && arg[0] <= 'Z') || (arg[0] >= 'a' && arg[0] <= 'z')) && main) {
      TProgramUnitRec* kept = CurrentProgramUnit;
      // FindVariable works without a unit parameter, so the main unit is made current for the
      // lookup and the former one restored straight after.
      CurrentProgramUnit = main;
      const int32_t v = FindVariable(arg);
      CurrentProgramUnit = kept;
      // A name that isn't found stays in the list as plain text.
      if (v > 0 && main->HasVariable(v)) {
        const TVariableRec& var = main->Var(v);
        arg = var.IsString ? FormatValue(TNumberFormat{fkString, 0}, var.Value) : FormatValue(var.DisplayFormat, var.Value);
      }
    }
    args.push_back(arg);
  }
  return true;
}

bool PlayButtonMacro(const std::string& targetIn) {
  // Upper case makes the search for the extension independent of case. The file name and arguments
  // passed on are therefore upper case too.
  const std::string target = UpperCase(targetIn);
  const size_t at = target.find(".EMF");
  if (at == std::string::npos) {
    ErrorNumber = kMsgMacroNeedsEmf;
    ErrorHelpContext = kHelpMacroNeedsEmf;
    ShowAlert(GetMessageText(kMsgMacroNeedsEmf), akErrorOK, true);
    return false;
  }
  // The file ends with the first ".EMF"; the rest is the argument list. "calc.emf 5" gives the
  // file "CALC.EMF" and the argument "5".
  const std::string file = Trim(target.substr(0, at + 4));
  if (!FileExistsOnPath(file)) {
    SetMessageParam(1, file);
    ShowAlert(GetMessageText(kMsgFileNotFound), akErrorOK, true);
    return false;
  }
  std::vector<std::string> args;
  if (!SplitMacroArguments(target.substr(at + 4), args)) return false;
  if (DiagramButtonLinks.playMacro) DiagramButtonLinks.playMacro(file, args);
  return true;
}

// Print buttons.

void PrintButtonAction(int32_t window) {
  const std::string model = DiagramButtonLinks.modelFileName ? DiagramButtonLinks.modelFileName() : std::string();
  // An unset PreparePrintDevice counts as ready. If preparation fails, no job is begun or ended,
  // but the flags are reset and the window repainted all the same.
  bool ready = !PreparePrintDevice || PreparePrintDevice();
  PrintPreviewing = false;
  // Set for the whole job and cleared again before the repaint, so that the repaint isn't taken
  // for printing.
  Printing = true;
  if (ready && BeginPrintJob(model.empty() ? std::string("(Untitled)") : model, 1)) {
    if (DiagramButtonLinks.printWindow) DiagramButtonLinks.printWindow(window);
    EndPrintJob(false);
  } else if (ready) {
    EndPrintJob(true);
  }
  Printing = false;
  Repaint(window);
}

// Calculate buttons.

bool RunRangeFromVariables(int32_t runs, int16_t firstVariable, int16_t lastVariable, int32_t& first, int32_t& last) {
  const TProgramUnitRec* main = MainProgramUnit();
  const int32_t count = main ? main->VariableCount() : 0;
  auto fromVariable = [&](int16_t variable, int32_t low, int32_t fallback, int32_t& run) {
    if (variable < 1 || variable > count) return true;
    const TVariableRec& v = main->Var(variable);
    const Extended value = v.Value;
    // Values that aren't finite or are 2e9 and more in size count as 0, which lies below the range
    // and so takes the warning path. Otherwise the value is rounded: 3.6 selects run 4.
    const int64_t rounded =
        std::isfinite(static_cast<double>(value)) && std::fabs(value) < 2e9L ? std::llround(static_cast<double>(value)) : 0;
    if (rounded >= low && rounded <= runs) {
      run = static_cast<int32_t>(rounded);
      return true;
    }
    // With warnings switched off the fallback is taken silently.
    if (Preferences.DisplayWarnings) {
      SetMessageParam(1, v.Name);
      SetMessageParam(2, std::to_string(low));
      SetMessageParam(3, std::to_string(runs));
      SetMessageParam(4, std::to_string(rounded));
      if (ShowAlert(GetMessageText(kMsgRunVariableOutOfRange), akWarningYesNo, true) != mrYes) return false;
    }
    run = fallback;
    return true;
  };
  if (!fromVariable(firstVariable, 1, 1, first)) return false;
  // The last run is checked against the first just found. With 10 runs and a first run of 4, a
  // value of 2 is out of range and, once accepted, falls back to 10.
  return fromVariable(lastVariable, first, runs, last);
}

// Solves the selected table over the chosen runs. True means that the solve was started, not that
// it went well; doCalcButtonSolve checks the error state afterwards.
bool SolveTableForButton(bool minMax) {
  ClearError();
  ErrorHelpContext = 0;
  TTableWindow* window = ParametricWindow();
  if (!window || !window->RegisterEdit()) return false;
  if (CompileDriverLinks.closeFormattedEquations) CompileDriverLinks.closeFormattedEquations();
  MinMaxMode = MinMaxRunning = minMax;
  const int32_t runs = TableRunCount();
  // The upper limits are raised to at least the lower ones, as std::clamp requires, even for a
  // table without runs.
  int32_t first = std::clamp(RunRangeFirst, 1, std::max(1, runs));
  int32_t last = std::clamp(RunRangeLast, first, std::max(first, runs));
  // A last run below 1 means up to the end: with 10 runs, first 3 and last 0, the clamp gives 3
  // and this line makes it 10.
  if (RunRangeLast < 1) last = runs;
  if (!RunRangeFromVariables(runs, window->FirstRunVariable, window->LastRunVariable, first, last)) return false;
  TableFirstRun = first;
  TableLastRun = last;
  SolveTable();
  if (TTableGrid* grid = TableGridOf(tkParametric)) grid->Repaint();
  return true;
}

// Carries out a calculate button: 0 solve, 1 solve table, 2 min/max, 3 min/max table. With `skip`
// the table cases solve here directly; without it they go to the ordinary command hooks, which get
// no table number.
void doCalcButtonSolve(int32_t window, int32_t calculation, int32_t tableNumber, bool skip) {
  if (!DiagramRunMode(window)) return;
  ClearError();
  ErrorHelpContext = 0;
  auto tables = [&](bool minMax) {
    TTableWindow* parametric = ParametricWindow();
    if (!parametric) return;
    const bool keptUseDiagram = UseDiagramInputFlag;
    const int32_t count = parametric->TableCount();
    for (int32_t t = 0; t < count; ++t) {
      // Table number 0 takes every table in turn; n takes the n-th, whose tab index is n - 1.
      if (tableNumber != 0 && tableNumber != t + 1) continue;
      parametric->SelectTab(t);
      if (!minMax) UseDiagramInputFlag = true;
      const bool solved = SolveTableForButton(minMax);
      // Restored after each table and before the test below, so that leaving the loop early can't
      // leave the flag set.
      if (!minMax) UseDiagramInputFlag = keptUseDiagram;
      // The first table that is refused or ends with errors stops the rest.
      if (!solved || ErrorNumber != 0 || TableSolveRefused || !LastTableRunLists().Errors.empty()) break;
    }
    MinMaxRunning = false;
  };
  {
    // The inner block limits the guard to the calculation: the flag is back before the window is
    // shown.
    TSkipGuard guard(skip);
    switch (calculation) {
      case 0: Call(DiagramButtonLinks.solve); break;
      case 1:
        if (!skip) Call(DiagramButtonLinks.solveTable);
        else tables(false);
        break;
      case 2: Call(DiagramButtonLinks.minMax); break;
      case 3:
        if (!skip) Call(DiagramButtonLinks.minMaxTable);
        else tables(true);
        break;
      default: break;
    }
  }
  if (DiagramButtonLinks.showWindow) DiagramButtonLinks.showWindow(window);
  Repaint(window);
}

// The tools.

void MakeCalcButtonClick(int32_t window) {
  TPlotButtonRec b = NewButton(window, bkCalculate);
  b.Tag = 0;
  b.Caption = "Calculate";
  b.HasGlyph = true;
  const int32_t width = ButtonCaptionWidth(b.Caption, false);
  int32_t left = 50, top = 100;
  // The last calculate button of this window in the list decides, and the new one goes 10 pixels
  // right and down of it: after one at 50, 100 comes 60, 110.
  for (const TPlotButtonRec& other : Diagram.Buttons)
    if (other.Window == window && other.Kind == bkCalculate) left = other.Bounds.Left + 10, top = other.Bounds.Top + 10;
  int32_t cw = 0, ch = 0;
  ClientSize(window, cw, ch);
  // Pulls the button back up when it would start below the window. With a height of 250, a top of
  // 260 becomes 225.
  if (top > ch) top = std::max(0, ch - 25);
  b.Bounds = ButtonBounds(left, top, width, 25);
  b.SkipConfirmations = 0;
  b.TableNumber = 0;
  AddPlacedButton(b);
  SyncButtons(window);
  Repaint(window);
}

void PlotButtonClick(int32_t window) {
  // With no plots there is nothing to link to, so the dialog isn't opened.
  if (PlotList.empty()) return;
  TDiagPlotButtonDlg d;
  d.PlotNumber = -1;
  d.ShowBitmap = true;
  d.Left = 10, d.Top = 10, d.Width = 75, d.Height = 25;
  if (RunButtonDialog(d, ButtonDialogViews.plot) == mrOK) {
    TPlotButtonRec b = NewButton(window, bkPlot);
    TakePlotDialog(b, d);
    AddPlacedButton(b);
  }
  // Done after Cancel as well, so the selection is dropped either way.
  UnselectWindow(window);
  SyncButtons(window);
  Repaint(window);
}

void KUVLinkClick(int32_t window) {
  TDiagLinkButtonDlg d;
  // -1 for tag and action marks a new button that has no earlier setting.
  d.Tag = -1;
  d.Action = -1;
  d.Picture = 2;
  d.Caption = "Link";
  d.Left = 10, d.Top = 10, d.Width = 60, d.Height = 25;
  if (RunButtonDialog(d, ButtonDialogViews.link) == mrOK) {
    TPlotButtonRec b = NewButton(window, bkLink);
    TakeLinkDialog(b, d);
    AddPlacedButton(b);
  }
  UnselectWindow(window);
  SyncButtons(window);
  Repaint(window);
}

// Works as a switch: a print button on the window is removed, with its place and caption
// remembered, and the next call puts it back from that memory.
void MakePrintButtonClick(int32_t window) {
  TWindowButtonMemory& m = ButtonMemoryOf(window);
  for (size_t i = 0; i < Diagram.Buttons.size(); ++i) {
    const TPlotButtonRec& b = Diagram.Buttons[i];
    if (b.Kind != bkPrint || b.Window != window) continue;
    // The memory must be filled before the erase, which invalidates `b`.
    m.PrintLeft = b.Bounds.Left;
    m.PrintTop = b.Bounds.Top;
    m.PrintCaption = CutTo(b.Caption, 30);
    Diagram.Buttons.erase(Diagram.Buttons.begin() + static_cast<std::ptrdiff_t>(i));
    SyncButtons(window);
    Repaint(window);
    return;
  }
  TPlotButtonRec b = NewButton(window, bkPrint);
  b.Tag = window;
  b.HasGlyph = true;
  b.Caption = m.PrintCaption;
  b.GlyphNumber = 0;
  int32_t left = m.PrintLeft, top = m.PrintTop;
  // A remembered place below 1 in either direction, as for a window with nothing stored, falls
  // back to 10, 10.
  if (left < 1 || top < 1) left = 10, top = 10;
  int32_t cw = 0, ch = 0;
  ClientSize(window, cw, ch);
  // Keeps part of the button in view if the window has become smaller: at a width of 500 the left
  // edge is at most 475.
  if (left > cw - 25) left = std::max(0, cw - 25);
  if (top > ch - 15) top = std::max(0, ch - 15);
  b.Bounds = ButtonBounds(left, top, ButtonCaptionWidth(b.Caption, false), 25);
  b.Action = 0;
  b.Target.clear();
  AddPlacedButton(b);
  SyncButtons(window);
  Repaint(window);
}

namespace {

void ToggleWindowButton(TWindowButton& button) {
  button.Visible = !button.Visible;
  if (button.Visible) {
    // An empty rectangle means the button has no size yet. Hiding leaves the bounds alone, so a
    // sized button returns with the size it had.
    if (button.Bounds.Right <= button.Bounds.Left || button.Bounds.Bottom <= button.Bounds.Top) {
      const int32_t width = std::max(60, ButtonCaptionWidth(button.Caption, true));
      button.Bounds = ButtonBounds(button.Bounds.Left, button.Bounds.Top, width, 25);
    }
    // The size is taken before the edges move. A button from -20 to 40 has width 60 and is shifted
    // to 0 to 60.
    const int16_t w = button.Bounds.Right - button.Bounds.Left, h = button.Bounds.Bottom - button.Bounds.Top;
    if (button.Bounds.Left < 0) button.Bounds.Left = 0, button.Bounds.Right = w;
    if (button.Bounds.Top < 0) button.Bounds.Top = 0, button.Bounds.Bottom = h;
  }
  ModelSaved = false;
}

}  // namespace

void MakeSaveButtonClick(int32_t window) {
  // The save and load buttons exist once, in the record of the main diagram, so other windows are
  // ignored.
  if (window != 0) return;
  ToggleWindowButton(Diagram.Main.SaveButton);
  SyncButtons(0);
}

void MakeLoadButtonClick(int32_t window) {
  if (window != 0) return;
  ToggleWindowButton(Diagram.Main.LoadButton);
  SyncButtons(0);
}

void EditButton(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(Diagram.Buttons.size())) return;
  TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(index)];
  // Copied because the refresh at the end needs it after `remove` may have erased the record that
  // `b` refers to.
  const int32_t window = b.Window;
  if (DiagramRunMode(window)) return;
  const auto remove = [&] { Diagram.Buttons.erase(Diagram.Buttons.begin() + index); };
  switch (b.Kind) {
    case bkPlot: {
      if (PlotList.empty()) return;
      TDiagPlotButtonDlg d;
      d.PlotNumber = b.Tag;
      d.Caption = b.Caption;
      d.ShowBitmap = b.HasGlyph;
      ShowButtonBounds(d, b.Bounds);
      const TModalResult r = RunButtonDialog(d, ButtonDialogViews.plot);
      if (r == mrOK) {
        TakePlotDialog(b, d);
      } else if (r == mrYes) {
        // The plot and link dialogs answer mrYes for deletion. `b` must not be used after this.
        remove();
      }
      break;
    }
    case bkLink: {
      TDiagLinkButtonDlg d;
      d.Tag = b.Tag;
      d.Action = b.Action;
      d.Picture = b.GlyphNumber;
      d.Target = b.Target;
      d.Caption = b.Caption;
      ShowButtonBounds(d, b.Bounds);
      const TModalResult r = RunButtonDialog(d, ButtonDialogViews.link);
      if (r == mrOK) {
        TakeLinkDialog(b, d);
      } else if (r == mrYes) {
        remove();
      }
      break;
    }
    case bkPrint: {
      if (DistributableMode) return;
      std::string answer = b.Caption;
      // Cancelling the input leaves the caption and the bounds as they were.
      if (!InputBoxes().Ask(GetMessageText(kMsgPrintCaption), GetMessageText(kMsgCaptionPrompt), answer)) return;
      b.Caption = CutTo(answer, 255);
      WidenButton(b.Bounds, ButtonCaptionWidth(b.Caption, !b.HasGlyph));
      break;
    }
    case bkCalculate: {
      // Calculate buttons also need the main window out of run mode, not just their own.
      if (DistributableMode || DiagramRunMode(0)) return;
      TCalcButtonDlg d;
      d.Caption = b.Caption;
      d.Action = b.Tag;
      d.ShowBitmap = b.HasGlyph;
      d.SkipConfirmations = b.SkipConfirmations != 0;
      d.TableChoice = b.TableNumber;
      ShowButtonBounds(d, b.Bounds);
      const TModalResult r = RunButtonDialog(d, ButtonDialogViews.calc);
      if (r == mrAbortDelete) {
        // Deleting a calculate button hides it instead of erasing it, so the indexes of the other
        // buttons stay the same.
        b.Visible = false;
      } else if (r == mrOK) {
        ModelSaved = false;
        b.Tag = d.Action;
        b.TableNumber = d.TableChoice;
        b.SkipConfirmations = d.SkipConfirmations ? 1 : 0;
        b.Caption = d.Caption;
        // A button without a caption gets the picture even if it was switched off, so that its
        // face isn't blank. This must come before the bounds, whose width depends on it.
        b.HasGlyph = d.ShowBitmap || b.Caption.empty();
        TakeDialogBounds(b, d.Left, d.Top, d.Width, d.Height);
      }
      break;
    }
    default: return;
  }
  SyncButtons(window);
  Repaint(window);
}

}  // namespace ombrel

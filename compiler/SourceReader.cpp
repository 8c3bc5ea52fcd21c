#include "compiler/SourceReader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>
#include <optional>

#include "compiler/CompileDriver.h"
#include "compiler/CompileProgress.h"
#include "compiler/CompileStatement.h"
#include "compiler/DiagramInputs.h"
#include "compiler/Directives.h"
#include "compiler/DuplicateLoops.h"
#include "compiler/ModuleCalls.h"
#include "compiler/Names.h"
#include "compiler/ReaderState.h"
#include "compiler/RoutineHeaders.h"
#include "compiler/RoutineStatements.h"
#include "compiler/SolverCalls.h"
#include "compiler/StatementStages.h"
#include "compiler/StatementText.h"
#include "compiler/TextMatching.h"
#include "compiler/VariableOrder.h"
#include "core/CharTables.h"
#include "core/CodeBuffers.h"
#include "core/CompileSummary.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/FuncProcs.h"
#include "core/ModelReset.h"
#include "core/NumericUtils.h"
#include "core/PostfixCode.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/WarningsList.h"
#include "core/WindowLinks.h"
#include "platform/PathResolver.h"
#include "solver/ProgressWindow.h"
#include "solver/SolverLinks.h"

namespace ombrel {

int32_t CurrentLineNumber = 0;
bool ReadingIncludedFile = false;
std::vector<int32_t> LineStartTable;
std::vector<TIncludeRec> IncludeList;
std::vector<std::string> SkippedLines;
TIncludeLinks IncludeLinks;
TReaderState Reader;

namespace {

// In place, as TrimRight does it: no copy for each line read.
void DropTrailingBlanks(std::string& text) { text.erase(text.find_last_not_of(' ') + 1); }

// A library's statements outside its routines belong to no model: they are
// passed over.
bool ReadingLibraryText = false;

constexpr int32_t kFirstInternalLabel = 30000;
constexpr int32_t kDirectiveColor = 8;
constexpr int32_t kInactiveColor = 9;
constexpr size_t kIncludeWordLength = 9;  // "$INCLUDE "

const char* const kIncludeFilter =
    "Text files (.TXT)|*.TXT|KUV Library files (.LIB)|*.LIB|FORTRAN DLLs (.FDL)|*.FDL|"
    "C/Pascal functions (.DLF)|*.DLF|C/Pascal procs (.DLP)|*.DLP|Variable Info files (*.VAR)|*.VAR|"
    "KUV Preference Files (*.PRF)|*.PRF|Units List Files (*.UNT)|*.UNT|";

bool StartsWithWord(const std::string& text, std::string_view word) {
  return StartsWithNoCase(Trim(text), word);
}

void NoteLineStart(int32_t line, int32_t position) {
  if (line < 0) return;
  if (LineStartTable.size() <= static_cast<size_t>(line)) LineStartTable.resize(static_cast<size_t>(line) + 1);
  LineStartTable[static_cast<size_t>(line)] = position;
}

// The next line of the buffer (not of the Diagram queue); empty at its end.
void TakeBufferLine(std::string& line) {
  TReaderState& r = Reader;
  line.clear();
  if (r.position >= r.buffer.size()) return;
  size_t end = r.buffer.find("\r\n", r.position);
  if (end == std::string::npos) end = r.buffer.size();
  line.assign(r.buffer, r.position, end - r.position);
}

// The next line: a queued Diagram input once the main program has begun and no
// Module is open, else the next line of the buffer. True for a queued input.
bool ReadNextLine(std::string& line) {
  if (!DiagramInputQueue.empty() && MainEquationSeen && CurrentModule == 0) {
    line = DiagramInputQueue.front();
    DiagramInputQueue.erase(DiagramInputQueue.begin());
    return true;
  }
  TakeBufferLine(line);
  return false;
}

// The statements after a separator, at their place; true when they came from
// the Diagram queue.
bool TakePendingRest(std::string& line) {
  const TReaderState& r = Reader;
  line = r.rest;
  CurrentFromChar = r.restFrom;
  CurrentToChar = r.restTo;
  return r.restFromDiagram;
}

// Statements after a separator of a line read from a file are read before the
// file's next line, at the place of the line that included the file.
void ProcessPendingRests(int32_t fromChar, int32_t toChar) {
  TReaderState& r = Reader;
  while (r.restPending && ErrorNumber == 0 && !AbortRequested) {
    const std::string rest = r.rest;
    CurrentFromChar = fromChar;
    CurrentToChar = toChar;
    ProcessSourceLine(rest, r.restFromDiagram);
  }
}

// The Diagram input "$INCLUDE name": the lines of a text file as Diagram inputs.
void IncludeDiagramFile(const std::string& line) {
  const size_t at = UpperCase(line).find("$INCLUDE ");
  const std::string name = Trim(line.substr(at + kIncludeWordLength));
  if (!FileExistsOnPath(name)) {
    ErrorText = GetMessageText(kMsgDiagramInputError);
    SetMessageParam(1, name + GetMessageText(kMsgIncludeReferenced));
    ErrorNumber = kErrFileNotFound;
    ReportReadError();
    return;
  }
  const std::optional<std::string> path = ResolveWindowsPath(name, CurrentFolder());
  if (!path || UpperCase(FileExtension(name)) != ".TXT") {
    ErrorText = GetMessageText(kMsgDiagramInputError);
    SetMessageParam(1, line);
    ErrorNumber = kErrDiagramIncludeNotText;
    ReportReadError();
    return;
  }
  const std::optional<TTextFile> file = ReadTextFile(*path, name);
  if (!file) {
    ErrorText = GetMessageText(kMsgDiagramInputError);
    ReportReadError();
    return;
  }
  for (const std::string& fileLine : SplitTextLines(file->text)) {
    if (ErrorNumber != 0 || AbortRequested) break;
    CurrentFromChar = CurrentToChar = -1;
    ProcessStatement(fileLine, true);
    ProcessPendingRests(-1, -1);
  }
}

// The file dialog for an $INCLUDE file that was not found; the chosen path
// takes the old name's place in the text. False when cancelled.
bool BrowseForInclude(std::string& name) {
  std::string chosen;
  const std::string ext = UpperCase(FileExtension(name));
  const char* const kinds[] = {".LIB", ".FDL", ".DLF", ".DLP", ".VAR", ".PRF", ".UNT"};
  int32_t filterIndex = 1;
  for (int32_t k = 0; k < 7; ++k) {
    if (ext == kinds[k]) filterIndex = k + 2;
  }
  if (!IncludeLinks.browseForFile || !IncludeLinks.browseForFile(name, kIncludeFilter, filterIndex, chosen))
    return false;
  AddSearchFolderOf(chosen);
  ReplaceInEquationsText(name, chosen);
  name = chosen;
  return true;
}

// An $INCLUDE file that cannot be read ends the read with its message at the line.
void ReadIncludedTextFile(const std::string& path, const std::string& name) {
  ++CurrentLineNumber;
  const std::optional<TTextFile> file = ReadTextFile(path, name);
  if (!file) {
    ShowEquationError(ErrorNumber, CurrentFromChar, CurrentToChar, CurrentLineNumber);
    return;
  }
  std::vector<std::string> lines = SplitTextLines(file->text);
  const char savedSeparator = SourceDecimalSeparator;
  SourceDecimalSeparator = DecimalSeparator;
  if (!lines.empty() && lines[0].compare(0, 4, "{$DS") == 0) {
    if (lines[0].size() > 4) SourceDecimalSeparator = lines[0][4];
    lines[0].erase(0, 6);
  }
  const bool wasIncluded = ReadingIncludedFile;
  ReadingIncludedFile = true;
  const int32_t fromChar = CurrentFromChar, toChar = CurrentToChar;
  for (std::string& line : lines) {
    if (ErrorNumber != 0 || AbortRequested) break;
    const size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    ConvertDecimalCommas(line);
    CurrentFromChar = fromChar;
    CurrentToChar = toChar;
    ProcessSourceLine(line, false);
    ProcessPendingRests(fromChar, toChar);
  }
  ReadingIncludedFile = wasIncluded;
  SourceDecimalSeparator = savedSeparator;
}

// A library file compiled into the model. Its text passes through the
// Equations window, so the window and what the file reader sets are kept
// around the loader; the reader's own state too, as the library's lines are
// read by this same reading.
void IncludeLibrary(const std::string& path) {
  TEquationsEditor& editor = EquationsEditor();
  std::string text;
  try {
    text = editor.Text();
  } catch (const std::bad_alloc&) {
    ShowAlert(GetMessageText(kMsgNoMemoryForText), akInfoOK, true);
    ErrorNumber = kErrCancelled;
    return;
  }
  const std::vector<TEquationsEditor::THighlight> highlights = editor.Highlights();
  const TReaderState saved = Reader;
  const int32_t line = CurrentLineNumber;
  const int32_t fromChar = CurrentFromChar, toChar = CurrentToChar;
  const bool compileOnly = CompileOnlyMode;
  const bool loading = LoadingLibrary;
  const bool modelSaved = ModelSaved;
  const char separator = SourceDecimalSeparator;
  LoadingLibrary = true;
  IncludeLinks.loadLibrary(path);
  CompileOnlyMode = compileOnly;
  LoadingLibrary = loading;
  ModelSaved = modelSaved;
  SourceDecimalSeparator = separator;
  const int32_t error = ErrorNumber;
  editor.SetText(text);
  editor.SetHighlights(highlights);
  if (!loading) editor.SetReadingLock(true);
  Reader = saved;
  ErrorNumber = error;
  CurrentLineNumber = line;
  CurrentFromChar = fromChar;
  CurrentToChar = toChar;
  // An error inside the library was shown while its text filled the window:
  // the model's $INCLUDE line is where the user looks next.
  if (error != 0 && error != kErrCancelled && !loading) editor.ShowRange(fromChar, toChar, line + 1);
}

// A line of the Equations text that begins with "$INCLUDE".
void IncludeStep(const std::string& line) {
  std::string name = TrimLeft(line);
  name = Trim(name.size() > kIncludeWordLength ? name.substr(kIncludeWordLength) : std::string());
  StripQuotes(name);
  if (ErrorNumber != 0) {
    ShowEquationError(ErrorNumber, CurrentFromChar, CurrentToChar, CurrentLineNumber + 1);
    return;
  }
  if (!FileExistsOnPath(name)) {
    SetMessageParam(1, name);
    ErrorText = GetMessageText(kMsgBrowseForFile);
    if (ShowAlert(ErrorText, akWarningYesNo, false) != mrYes || !BrowseForInclude(name)) {
      ErrorNumber = kErrCancelled;
      return;
    }
  }
  const std::optional<std::string> path = ResolveWindowsPath(name, CurrentFolder());
  if (!path) {
    ErrorNumber = kErrCancelled;
    return;
  }
  const size_t slash = path->rfind('/');
  if (slash != std::string::npos) AddSearchFolder(path->substr(0, slash == 0 ? 1 : slash));
  IncludeList.push_back({"$Include " + name, CurrentLineNumber});

  const std::string ext = CutTo(UpperCase(FileExtension(name)), 4);
  // A kind of file whose reader is not installed ends the read: passing it
  // over would solve the model without what the file holds.
  const auto refused = [&](bool readerInstalled) {
    if (readerInstalled) return false;
    RaiseError(kErrIncludeKindNotRead, name, ext);
    ShowEquationError(ErrorNumber, CurrentFromChar, CurrentToChar, CurrentLineNumber + 1);
    return true;
  };
  if (ext == ".KUV") {
    ErrorNumber = kErrIncludeModelFile;
    ShowEquationError(ErrorNumber, CurrentFromChar, CurrentToChar, CurrentLineNumber + 1);
  } else if (ext == ".VAR") {
    if (!refused(IncludeLinks.loadVarInfoFile)) IncludeLinks.loadVarInfoFile(*path);
  } else if (ext == ".DLF" || ext == ".DLP" || ext == ".FDL") {
    if (refused(IncludeLinks.loadExternalRoutines)) return;
    IncludeLinks.loadExternalRoutines(*path);
    ++CurrentLineNumber;
    LoadingLibrary = false;
    if (ErrorNumber != 0 && ErrorNumber != kErrCancelled)
      ShowEquationError(ErrorNumber, CurrentFromChar, CurrentToChar, CurrentLineNumber);
  } else if (ext == ".LIB") {
    if (!refused(IncludeLinks.loadLibrary)) IncludeLibrary(*path);
  } else if (ext == ".PRF") {
    ReadPreferences(*path);
  } else if (ext == ".UNT") {
    if (!refused(IncludeLinks.loadUnitList)) IncludeLinks.loadUnitList(*path);
  } else {
    ReadIncludedTextFile(*path, name);
  }
}

// Stages 4 and 5: the statement stages, then the statement compiler.
void CompileThroughStages(std::string& statement, bool fromDiagram) {
  Compiling.Update(CurrentLineNumber);
  ReadingOutsideText = ReadingIncludedFile || LoadingLibrary || fromDiagram;
  if (ErrorNumber != 0 || OfferToStatementStages(statement)) return;
  if (ReadingLibraryText && CurrentFuncProc == 0 && CurrentModule == 0) return;
  const std::string text = statement;
  TEquationRec* const before = CurrentEquation;
  const int32_t fromChar = CurrentFromChar, toChar = CurrentToChar;
  CompileStatement(statement, fromChar, toChar, CurrentLineNumber);
  if (ErrorNumber == 0) SettleCompiledStatement(text, before, fromChar, toChar, fromDiagram);
}

void ClearReuseChainOnError() {
  TProgramUnitRec* main = MainProgramUnit();
  // Nothing new was made: the main program keeps its old equations for the next read.
  if (main && main->FirstEquation == ReuseChain) {
    ReuseChain = nullptr;
    return;
  }
  DisposeEquationChain(ReuseChain);
}

void PrepareRead() {
  InstallReaderResetHooks();
  SetupForWarnings();
  CompileStartTime = Platform().TickCount();
  Reader.ctrlKnown = false;
  // A library read inside the model's read leaves the model's requests alone.
  if (!LoadingLibrary) ClearDirectiveRequests();
  TProgramUnitRec* main = MainProgramUnit();
  CurrentProgramUnit = main;
  main->IntegrationVarCount = 0;
  main->LastEquation = nullptr;
  if (!LoadingLibrary) {
    ReadingIncludedFile = false;
    IncludeList.clear();
  }
  Platform().SetCursor(TCursorKind::Hourglass);
  ClearCommentList();
  DetachedCompile = false;
  DisposeDuplicates();
  ResetModuleCallState();
  LineStartTable.assign(1, 0);
  const TDiagramInputSource* diagram = DiagramInputSource();
  if (LoadingLibrary || ProgressDlg || BatchMode || DDEActive || (diagram && diagram->Updating())) {
    Compiling.FormHide();
  } else {
    Compiling.Show();
  }
  AbortRequested = false;
  Reader = TReaderState();
  ReuseChain = main->FirstEquation;
  DropMarkedFromReuseChain();
  CurrentFuncProc = 0;
  CurrentModule = 0;
  MainEquationSeen = false;
  ClearStatementState();
  RoutineOrder.clear();
  ResetRoutineCompileState(false);

  for (auto& unit : ProgramUnits) {
    unit->ExpansionCount = 0;
    unit->InPlace = 0;
    unit->CallTexts.clear();
    unit->CommonVariables.clear();
    unit->UpdateFlag = 0;
    if ((unit.get() == main && DoLastPass) || LoadingLibrary || unit->IsLibrary) continue;
    unit->Complete = 0;
    unit->DeferredCalls.clear();
    if (CompilePass == 1) {
      unit->HeaderRead = 0;
      unit->WasCalled = 0;
    }
    unit->UnknownCount = 0;
    unit->OrderedCount = 0;
    unit->EquationCount = 0;
    for (TVariableRec& v : unit->Variables) v.Status = 0;
  }
  main->WasCalled = 1;
  main->HeaderRead = 1;
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    TFuncProcRec* routine = FuncProcAt(k);
    if (!routine) continue;
    routine->DefinedAt = -1;
    routine->LayoutFlags = {};
    routine->CallCount = 0;
    if (CompilePass == 1) {
      routine->WasCalled = 0;
      routine->DefinedInThisReading = 0;
    }
  }
  CurrentEquation = nullptr;
  ClearError();
  CurrentFromChar = CurrentToChar = 0;
  CurrentLineNumber = 0;
}

// The lines of the Equations text, with the Diagram inputs read after the
// first equation of the main program.
void ReadModelText(bool showCheckSummary) {
  TReaderState& r = Reader;
  TEquationsEditor& editor = EquationsEditor();
  if (!LoadingLibrary) {
    QueueDiagramInputs();
    if (ErrorNumber != 0) {
      if (!CompileOnlyMode || showCheckSummary) {
        ShowAlert(ErrorText, akInfoOK, true);
      } else {
        ClearError();
      }
      SolutionValid = false;
      AbortRequested = true;
    }
  }
  try {
    r.buffer = editor.Text();
  } catch (const std::bad_alloc&) {
    ShowAlert(GetMessageText(kMsgNoMemoryForText), akErrorOK, true);
    ErrorNumber = kErrOutOfMemory;
    return;
  }
  ExpectEquationRecords(static_cast<size_t>(std::count(r.buffer.begin(), r.buffer.end(), '\n')) + 1);
  if (!LoadingLibrary) {
    editor.SetReadingLock(true);
    editor.UnhiliteRange(0, -1);
  }
  std::string line;
  while (true) {
    if ((r.position >= r.buffer.size() && !r.restPending) || ErrorNumber != 0) {
      MainEquationSeen = true;
      while ((!DiagramInputQueue.empty() || r.restPending) && ErrorNumber == 0 && !AbortRequested) {
        bool fromDiagram = true;
        if (r.restPending) {
          fromDiagram = TakePendingRest(line);
        } else {
          line = DiagramInputQueue.front();
          DiagramInputQueue.erase(DiagramInputQueue.begin());
        }
        ProcessSourceLine(line, fromDiagram);
      }
      break;
    }
    if (AbortRequested) break;
    bool fromDiagram = false;
    if (r.restPending) {
      fromDiagram = TakePendingRest(line);
    } else {
      fromDiagram = ReadNextLine(line);
      if (!fromDiagram) {
        const int32_t start = static_cast<int32_t>(r.position);
        CurrentLineNumber = editor.LineFromChar(start);
        r.position += line.size() + 2;
        NoteLineStart(CurrentLineNumber + 1, static_cast<int32_t>(r.position));
        if (line.empty()) continue;
        CurrentFromChar = start;
      }
    }
    // A queued input is whole; a line of the text ending in "&" takes the next.
    while (!fromDiagram && !line.empty() && line.back() == '&') {
      line.pop_back();
      ++CurrentLineNumber;
      std::string next;
      TakeBufferLine(next);
      if (r.position < r.buffer.size()) r.position += next.size() + 2;
      NoteLineStart(CurrentLineNumber + 1, static_cast<int32_t>(r.position));
      line += next;
    }
    CurrentToChar = CurrentFromChar + static_cast<int32_t>(line.size());
    if (!fromDiagram && r.comment.depth == 0 && StartsWithWord(line, "$INCLUDE")) {
      IncludeStep(line);
    } else {
      ProcessSourceLine(line, fromDiagram);
    }
  }
}

// A read without error whose unit uses variables: the summary of a check, or
// the solve.
void FinishCleanRead(TProgramUnitRec& unit, bool showCheckSummary, bool setupIntegralTable,
                     bool& solveRan) {
  SortModuleVariables(1, unit.OrderedCount);
  if (setupIntegralTable && CompileDriverLinks.setupIntegralTable) {
    CompileDriverLinks.setupIntegralTable();
    if (ErrorNumber != 0) {
      CurrentFromChar = CurrentToChar = 0;
      SolutionValid = false;
      ReportReadError();
      return;
    }
  }
  if (CompileOnlyMode) {
    if (!showCheckSummary) return;
    if (SolverLinks.integrals.numberIntegrationVariables)
      SolverLinks.integrals.numberIntegrationVariables(unit.IntegrationVarCount);
    std::string summary;
    CompileSummaryText(unit, 0, summary);
    if (!BatchMode) {
      ShowAlert(summary, akInfoOK, false);
    } else if (!LoadingLibrary) {
      // An unattended check answers with the summary; the main equations of
      // a library being loaded are no failure of the load.
      RaiseFreeTextError(kErrFreeText, summary);
    }
  } else if (!LoadingLibrary && (CompilePass == 2 || !SecondPassNeeded)) {
    // What the solve leaves stands: it discards the model when the user
    // declines the Debug window.
    CompiledCurrent = true;
    SolveAfterCompile();
    solveRan = true;
  }
}

void EndOfReading(bool showCheckSummary, bool setupIntegralTable, const TEquationsEditor::TView& view) {
  TReaderState& r = Reader;
  TEquationsEditor& editor = EquationsEditor();
  DiagramInputLine = false;
  ReadingOutsideText = false;
  if (!IfStack.empty() && ErrorNumber == 0) {
    // Shown at the directive that opened the block.
    CurrentFromChar = IfStack.back().FromChar;
    CurrentToChar = IfStack.back().ToChar;
    CurrentLineNumber = IfStack.back().Line;
    SetMessageParam(1, IfStack.back().Text);
    ErrorNumber = kErrIfMissingEndif;
    ErrorHelpContext = kHelpConditional;
    ReportReadError();
  } else if (DoLastCollecting && ErrorNumber == 0) {
    ErrorNumber = kErrDoLastNotClosed;
    ErrorHelpContext = kHelpDoLast;
    ReportReadError();
  }
  const int32_t textLength = static_cast<int32_t>(r.buffer.size());
  std::string().swap(r.buffer);
  if (DuplicateLoopOpen() && ErrorNumber == 0 && !AbortRequested) {
    ErrorHelpContext = kHelpLimitCommand;
    ErrorNumber = kErrDuplicateNotClosed;
    CurrentFromChar = r.lastGoodFrom;
    ReportReadError();
  }
  DisposeDuplicates();
  if (LineStartTable.back() < textLength) LineStartTable.push_back(textLength);
  CompileEndTime = Platform().TickCount();
  Compiling.FormHide();
  editor.SetHideSelection(true);
  if (!LoadingLibrary) editor.SetReadingLock(false);
  if (ErrorNumber == 0 && !LoadingLibrary) {
    editor.RestoreView(view);
    if (ActiveChildWindow == cwEquations) editor.BringForward();
  }
  // A routine or Module stopped inside its body, or never closed, still
  // holds the rest of the main program's old chain: its own leftovers go.
  LeaveUnitReuseChain();
  if (ErrorNumber == 0) {
    DisposeReuseChainRest();
  } else {
    ClearReuseChainOnError();
  }
  // What the units check found belongs to the text before this compile.
  ForgetUnitsChecks();
  for (int32_t k = 1; k <= FuncProcCount; ++k) {
    if (TFuncProcRec* routine = FuncProcAt(k)) {
      routine->CachedLocals.clear();
      routine->CacheValid = 0;
    }
  }
  if (!CompileOnlyMode && CurrentProgramUnit) {
    for (TEquationRec* eq = CurrentProgramUnit->FirstEquation; eq; eq = eq->Next) {
      if (!eq->LeftOutFlag) eq->Residual = UnsetValue;
    }
  }

  bool solveRan = false;
  if (ErrorNumber == 0 && !AbortRequested) {
    CheckRoutineParameters();
    if (CompilePass == 1 && SecondPassNeeded) return;
    TProgramUnitRec* unit = CurrentProgramUnit;
    if (ErrorNumber != 0) {
      ReportReadError();
    } else if (r.comment.depth > 0) {
      ErrorNumber = kErrOpenComment;
      CurrentFromChar = r.commentStart;
      CurrentToChar = textLength;
      ReportReadError();
    } else {
      SolutionValid = true;
      // Equations without a single variable still go to the solve, whose
      // one-unknown pass tells error 21 of the first ("3 = 4" solved silently).
      if (unit && (unit->OrderedCount > 0 || unit->FirstEquation))
        FinishCleanRead(*unit, showCheckSummary, setupIntegralTable, solveRan);
    }
  }
  if (ErrorNumber != 0) {
    SolutionValid = false;
    CompiledCurrent = false;
  } else {
    if (CompileDriverLinks.resetSolutionCaption) CompileDriverLinks.resetSolutionCaption();
    // A read that stopped early without an error (a Diagram input that could
    // not be taken) compiled only part of the model.
    if (!solveRan && !AbortRequested) CompiledCurrent = true;
  }
  Platform().SetCursor(TCursorKind::Normal);
}

}  // namespace

void ReadEquationSource(bool showCheckSummary, bool setupIntegralTable) {
  if (!MainProgramUnit()) {
    RaiseError(kErrStackError);
    return;
  }
  PrepareRead();
  const TEquationsEditor::TView view = EquationsEditor().SaveView();
  if (DoLastPass) {
    CurrentProgramUnit = MainProgramUnit();
    const std::vector<std::string> statements = DoLastList;
    for (const std::string& statement : statements) {
      if (ErrorNumber != 0 || AbortRequested) break;
      ProcessSourceLine(statement, false);
      ProcessPendingRests(CurrentFromChar, CurrentToChar);
    }
  } else {
    ReadModelText(showCheckSummary);
  }
  EndOfReading(showCheckSummary, setupIntegralTable, view);
}

void CompileLibraryText(const std::string& text) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main) {
    RaiseError(kErrStackError);
    return;
  }
  // The routines come where the model's own come, ahead of every equation:
  // the chain of the model's equations waits meanwhile.
  TEquationRec* const current = CurrentEquation;
  TEquationRec* const last = main->LastEquation;
  const bool mainSeen = MainEquationSeen;
  const int32_t routine = CurrentFuncProc, module = CurrentModule;
  TProgramUnitRec* const unit = CurrentProgramUnit;
  const bool wasIncluded = ReadingIncludedFile;
  CurrentEquation = nullptr;
  main->LastEquation = nullptr;
  MainEquationSeen = false;
  CurrentFuncProc = CurrentModule = 0;
  CurrentProgramUnit = main;
  ReadingIncludedFile = ReadingLibraryText = true;
  // The caller keeps the reader's state: the library's comments and rests are its own.
  Reader = TReaderState();
  const int32_t fromChar = CurrentFromChar, toChar = CurrentToChar;
  const std::vector<std::string> lines = SplitTextLines(text);
  for (size_t k = 0; k < lines.size() && ErrorNumber == 0 && !AbortRequested; ++k) {
    std::string line = lines[k];
    while (!line.empty() && line.back() == '&' && k + 1 < lines.size()) {
      line.pop_back();
      line += lines[++k];
    }
    CurrentFromChar = fromChar;
    CurrentToChar = toChar;
    if (Reader.comment.depth == 0 && StartsWithWord(line, "$INCLUDE")) {
      IncludeStep(line);
    } else {
      ProcessSourceLine(line, false);
    }
    ProcessPendingRests(fromChar, toChar);
  }
  ReadingLibraryText = false;
  ReadingIncludedFile = wasIncluded;
  CurrentEquation = current;
  main->LastEquation = last;
  MainEquationSeen = mainSeen;
  if (ErrorNumber != 0 || AbortRequested) return;
  if (CurrentFuncProc != 0 || CurrentModule != 0) {
    RaiseError(kErrRoutineNotClosed);
    ReportReadError();
    AbortRequested = true;
    return;
  }
  CurrentFuncProc = routine;
  CurrentModule = module;
  CurrentProgramUnit = unit;
}

void ProcessSourceLine(std::string line, bool fromDiagram) {
  DropTrailingBlanks(line);
  DiagramInputLine = fromDiagram;
  if (!IfLinesActive && !StartsWithWord(line, "$ELSE") && !StartsWithWord(line, "$ENDIF")) {
    EquationsEditor().ColorRange(CurrentFromChar, CurrentToChar, kInactiveColor);
    // Counted as a statement read is, so that the line number is this line's.
    if (!Reader.restPending && !ReadingIncludedFile) ++CurrentLineNumber;
    Reader.restPending = false;
    // A block inside a skipped block is skipped whole, its $ELSE and $ENDIF included.
    if (StartsIfDirective(line)) SkipNestedIfDirective(line);
    if (CurrentProgramUnit == MainProgramUnit() && CurrentFuncProc == 0) SkippedLines.push_back(line);
    return;
  }
  if (!fromDiagram) {
    ProcessStatement(std::move(line), false);
    return;
  }
  CurrentFromChar = CurrentToChar = -1;
  if (UpperCase(line).find("$INCLUDE ") != std::string::npos) {
    IncludeDiagramFile(line);
  } else {
    ProcessStatement(std::move(line), true);
  }
}

void ProcessStatement(std::string statement, bool fromDiagram) {
  TReaderState& r = Reader;
  if (DoLastCollecting) {
    // Statements are collected one by one, so that the statements after a
    // separator are collected too and a block may end within a line.
    KeepRestAfterSeparator(statement, fromDiagram);
    if (StartsWithWord(statement, "$ENDDOLAST")) {
      DoLastCollecting = false;
      if (!ReadingIncludedFile && !LoadingLibrary && !fromDiagram)
        EquationsEditor().ColorRange(CurrentFromChar, CurrentToChar, kDirectiveColor);
    } else if (StartsWithWord(statement, "$DOLAST")) {
      ErrorNumber = kErrDoLastNotClosed;
      ReportReadError();
      AbortRequested = true;
    } else {
      DoLastList.push_back(statement);
    }
    return;
  }
  if (!r.restPending && !ReadingIncludedFile) ++CurrentLineNumber;
  const bool split = KeepRestAfterSeparator(statement, fromDiagram);
  CleanControlCharacters(statement);
  const bool quoteFirst = !statement.empty() && statement[0] == '"';
  StripComments(statement);
  if (split && quoteFirst && r.removedCount > 0) CurrentFromChar += r.removedCount;
  // The blanks a comment leaves at the end would read as a missing operator.
  DropTrailingBlanks(statement);
  statement.erase(0, std::min(statement.find_first_not_of(' '), statement.size()));

  if (ErrorNumber == 0 && !statement.empty()) {
    try {
      CompileThroughStages(statement, fromDiagram);
    } catch (const std::bad_alloc&) {
      RaiseError(kErrOutOfMemory);
    } catch (const std::exception&) {
      RaiseError(kErrInternalCompile);
    }
  }
  if (TableSetupCompile && ErrorNumber == kErrTableValueColumn) {
    ClearError();
    if (CurrentEquation) CurrentEquation->Text.clear();
  }
  if (ErrorNumber == 0) {
    r.lastGoodFrom = CurrentFromChar;
    return;
  }
  if (ErrorNumber == kErrMissingFunction && CompilePass == 1) {
    ClearError();
    SecondPassNeeded = true;
    return;
  }
  if (fromDiagram) {
    ErrorText = CutTo("Diagram input error: " + statement, kShortStringCapacity);
    CurrentFromChar = CurrentToChar = 0;
  }
  ReportReadError();
  AbortRequested = true;
}

namespace {

// Reading the key state costs a round trip to the display server, more than
// compiling a statement: it is read at most every 250 ms, as the keyboard is
// polled during a calculation.
bool CtrlHeldWhileReading() {
  TReaderState& r = Reader;
  const uint32_t now = Platform().TickCount();
  if (!r.ctrlKnown || now - r.ctrlReadAt >= 250) {
    r.ctrlHeld = CtrlKeyDown();
    r.ctrlReadAt = now;
    r.ctrlKnown = true;
  }
  return r.ctrlHeld;
}

}  // namespace

void SettleCompiledStatement(const std::string& text, TEquationRec* before, int32_t fromChar, int32_t toChar,
                  bool fromDiagram) {
  TEquationRec* eq = CurrentEquation;
  if (!eq || eq == before) return;
  // Equations of included files and diagram inputs stand nowhere in the text.
  if (fromDiagram || ReadingOutsideText) eq->OutsideText = 1;
  if (CurrentFuncProc == 0 && CurrentModule == 0 && !eq->LeftOutFlag && eq->SingleSolveAllowed &&
      !CtrlHeldWhileReading()) {
    bool solved = false;
    int32_t blockCounter = 0;
    // A user routine that fails leaves CurrentFuncProc at itself, for the
    // message; the reading goes on in the main program.
    SolverCalls.solveOneUnknown(eq, nullptr, solved, blockCounter, false);
    ClearError();
    CurrentFuncProc = 0;
    if (CurrentProgramUnit) CurrentProgramUnit->LastEquation = eq;
  }
  const TProgramUnitRec* unit = CurrentProgramUnit;
  if (!unit || !unit->ComplexMode || ErrorNumber != 0 || CurrentFuncProc != 0 || eq->ComplexHalf != 0) return;
  if (eq->RealPartMark) return;
  if (eq->SingleOperand) {
    eq->ComplexHalf = 1;
    return;
  }
  // The first equation stands for the real part, a second for the imaginary part.
  std::string again = text;
  CompileStatement(again, fromChar, toChar, CurrentLineNumber);
  if (ErrorNumber == 0 && CurrentEquation && CurrentEquation != eq) CurrentEquation->ComplexHalf = 1;
}

bool KeepRestAfterSeparator(std::string& statement, bool fromDiagram) {
  TReaderState& r = Reader;
  const int32_t sep = FindStatementSeparator(statement);
  if (sep <= 0) {
    r.restPending = false;
    return false;
  }
  r.rest = statement.substr(static_cast<size_t>(sep));
  r.restFrom = CurrentFromChar + sep;
  r.restTo = CurrentToChar;
  r.restFromDiagram = fromDiagram;
  r.restPending = true;
  statement.resize(static_cast<size_t>(sep - 1));
  CurrentToChar = CurrentFromChar + sep - 1;
  return true;
}

int32_t FindStatementSeparator(std::string& statement) {
  const bool decimalComma = DecimalSeparator == ',';
  if (decimalComma) {
    for (const char* word : {"CALL", "PROCEDURE", "MODULE", "SUBPROGRAM"}) {
      if (StartsWithWord(statement, word)) return 0;
    }
  }
  // The comment state the statement starts in, followed as StripComments will.
  TCommentState comment = Reader.comment;
  comment.ended = false;
  bool quoted = false;
  for (size_t i = 0; i < statement.size();) {
    size_t mark = std::string::npos;
    if (comment.depth != 0) mark = FindCommentMark(comment, statement, i);
    // Outside comments the marks and the separator are looked for in one walk.
    const bool marks = !comment.ended;
    for (; comment.depth == 0 && i < statement.size(); ++i) {
      const char c = statement[i];
      if (marks && (c == '{' || c == '}' || c == '"')) {
        mark = i;
        break;
      }
      if (c == '\'') quoted = !quoted;
      if (quoted || c != EquationSeparator) continue;
      const int32_t position = static_cast<int32_t>(i) + 1;
      if (!decimalComma) return position;
      if (i + 1 == statement.size()) {
        statement.pop_back();
        return 0;
      }
      const std::string before = statement.substr(0, i);
      const bool label = Trim(before).find_first_not_of(DigitsAndPoint) == std::string::npos;
      if (label || UpperCase(before).find("CALL ") != std::string::npos ||
          UpperCase(statement).find("INTEGRALTABLE") == 1 || statement[i + 1] == '=')
        continue;
      return position;
    }
    if (mark == std::string::npos) break;
    ApplyCommentMark(comment, statement[mark]);
    i = mark + 1;
  }
  return 0;
}

void CleanControlCharacters(std::string& text) {
  const size_t lineFeed = text.find('\n');
  if (lineFeed != std::string::npos) text[lineFeed] = ' ';
  const size_t eof = text.find('\x1A');
  if (eof != std::string::npos) text[eof] = ' ';
  for (char& c : text) {
    if (c == '\t' || c == '\0') c = ' ';
  }
}

void DropMarkedFromReuseChain() {
  TEquationRec** link = &ReuseChain;
  for (int32_t walked = 0; *link && walked < kMaxVariables; ++walked) {
    if (!(*link)->Text.empty() && (*link)->Text[0] == '~') {
      DisposeEquation(*link);
    } else {
      link = &(*link)->Next;
    }
  }
  if (TProgramUnitRec* main = MainProgramUnit()) main->FirstEquation = ReuseChain;
}

void DisposeReuseChainRest() {
  TProgramUnitRec* main = MainProgramUnit();
  if (main && ReuseChain && main->FirstEquation == ReuseChain) main->FirstEquation = nullptr;
  DisposeEquationChain(ReuseChain);
}

void CheckRoutineParameters() {
  if (CurrentFuncProc != 0 || CurrentModule != 0) {
    RaiseError(kErrRoutineNotClosed);
    return;
  }
  for (int32_t i = 1; i <= FuncProcCount; ++i) {
    const TFuncProcRec* routine = FuncProcAt(i);
    if (!routine) continue;
    // Locals 1.. are the parameters, inputs before outputs.
    const size_t parameters = std::min(routine->Locals.empty() ? 0 : routine->Locals.size() - 1,
                                       static_cast<size_t>(std::max(routine->ParameterCount + routine->OutputCount, 0)));
    for (size_t p = 1; p <= parameters; ++p) {
      const std::string& parameter = routine->Locals[p]->UpperName;
      for (int32_t j = 1; j <= i; ++j) {
        const TFuncProcRec* other = FuncProcAt(j);
        if (!other || !other->StandsInText() || other->UpperName != parameter) continue;
        RaiseError(kErrParameterIsFunction, other->Name);
        CurrentFromChar = routine->HeaderFrom;
        CurrentToChar = routine->HeaderTo;
        CurrentLineNumber = routine->HeaderLine;
        return;
      }
    }
    ResolveGotoLabels(i);
    if (ErrorNumber != 0) return;
  }
}

void ResolveGotoLabels(int32_t index) {
  TFuncProcRec* routine = FuncProcAt(index);
  if (!routine) return;
  // False (with the error) for a GOTO whose label is not exactly once in the routine.
  auto resolve = [routine](TEquationRec* eq) {
    if (eq->Code.size() != 2 || eq->Code[0] != tgLabel) return true;
    const int32_t label = eq->Code[1];
    TEquationRec* target = nullptr;
    int32_t count = 0;
    for (TEquationRec* s = routine->FirstStatement; s; s = s->Next) {
      if (s->Side().Label != label) continue;
      ++count;
      target = s;
    }
    if (count == 1) {
      eq->OwnSide().GotoTarget = target;
      eq->OwnSide().IfBranch.reset();
      return true;
    }
    const bool internal = label >= kFirstInternalLabel;
    if (count > 1) {
      internal ? RaiseError(kErrIfNesting) : RaiseError(kErrLabelTwice, std::to_string(label));
    } else {
      internal ? RaiseError(kErrEndifMissing) : RaiseError(kErrLabelNotFound, std::to_string(label));
    }
    CurrentFromChar = routine->HeaderFrom;
    CurrentToChar = routine->HeaderTo;
    CurrentLineNumber = routine->HeaderLine;
    return false;
  };
  for (TEquationRec* eq = routine->FirstStatement; eq; eq = eq->Next) {
    if (!resolve(eq)) return;
    if (!eq->Side().IfBranch) continue;
    if (eq->Side().IfBranch->WhenTrue && !resolve(eq->Side().IfBranch->WhenTrue)) return;
    if (eq->Side().IfBranch && eq->Side().IfBranch->WhenFalse && !resolve(eq->Side().IfBranch->WhenFalse)) return;
  }
}

void ReportReadError() {
  Compiling.FormHide();
  if (ErrorNumber == kErrModuleNotSquare && CurrentProgramUnit) {
    TProgramUnitRec* unit = CurrentProgramUnit;
    EquationsEditor().SetSelection(unit->TextFrom, unit->TextTo - unit->TextFrom);
    std::string summary;
    CompileSummaryText(*unit, 0, summary);
    if (ShowAlert(summary + GetMessageText(kMsgShowDebug), akErrorYesNo, false) == mrYes) {
      const int32_t error = ErrorNumber;
      ClearError();
      SolverCalls.blockEquations();
      if (ErrorNumber == 0 && SolverLinks.showDebugWindow) SolverLinks.showDebugWindow(unit, false);
      ErrorNumber = error;
    } else {
      ClearCompiledEquations();
    }
  } else {
    ShowEquationError(ErrorNumber, CurrentFromChar, CurrentToChar + 1, CurrentLineNumber);
  }
  if (CurrentEquation) CurrentEquation->Text.clear();
}

void AddSearchFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) AddSearchFolder(path.substr(0, slash));
}

// The reader holds a copy of the text: it takes the changed text and moves its
// place by the change, which lies in the line just read or before it.
void ResumeAfterTextChange(int64_t delta) {
  TReaderState& r = Reader;
  if (r.buffer.empty()) return;
  r.buffer = EquationsEditor().Text();
  r.position = static_cast<size_t>(std::max<int64_t>(0, static_cast<int64_t>(r.position) + delta));
}

bool ReplaceInEquationsText(const std::string& name, const std::string& replacement) {
  TEquationsEditor& editor = EquationsEditor();
  const size_t at = editor.Text().find(name, static_cast<size_t>(std::max(CurrentFromChar, 0)));
  if (at == std::string::npos) return false;
  editor.SetSelection(static_cast<int32_t>(at), static_cast<int32_t>(name.size()));
  editor.SetSelText(replacement);
  ResumeAfterTextChange(static_cast<int64_t>(replacement.size()) - static_cast<int64_t>(name.size()));
  return true;
}

void ReplaceEquationsLine(int32_t line, const std::string& text) {
  TEquationsEditor& editor = EquationsEditor();
  if (line < 0 || line >= editor.LineCount()) return;
  const int64_t before = static_cast<int64_t>(editor.LineText(line).size());
  editor.ReplaceLine(line, text);
  ResumeAfterTextChange(static_cast<int64_t>(text.size()) - before);
}

}  // namespace ombrel

// The File menu's model commands: Open, the recent files, New, Merge, Save and
// Save As, the question before a model is discarded, and the caption.
#include "shell/ModelCommands.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <vector>

#include "compiler/CompileDriver.h"
#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/PreferencesFile.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/TextServices.h"
#include "core/WindowLinks.h"
#include "diagram/DiagramInputs.h"
#include "equations/EquationWindow.h"
#include "files/ModelFileState.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "platform/PlatformServices.h"
#include "shell/MainWindow.h"
#include "shell/ModelFileRules.h"
#include "shell/SaveDialog.h"
#include "shell/StandAlone.h"

namespace ombrel {

// Captions and patterns alternate, split by bars, so each entry needs both halves.
const char* const kOpenDialogFilter =
    "KUV (*.KUV)|*.KUV|Text (*.TXT)|*.TXT|Import (*.XPT)|*.XPT|Library files (*.LIB)|*.LIB|All types (*.*)|*.*";
const char* const kMergeDialogFilter =
    "KUV (*.KUV)|*.KUV|Text (*.TXT)|*.TXT|Import (*.XPT)|*.XPT|All types (*.*)|*.*";

namespace {

// Only the opening of the directive; the closing brace is searched for separately and the line
// numbers stand between them.
constexpr const char* kNoUnitCheckMark = "{$NC$";
// Ten digits are enough for the largest 32-bit number, 2147483647. Longer words end the list
// before any conversion is tried.
constexpr size_t kLineNumberDigits = 10;
// Fewer unused variables than this are not worth a purge.
constexpr int32_t kPurgeOfferAbove = 100;
constexpr const char* kSaveItemDesignCaption = "&Save";

bool CtrlHeld() { return Platform().KeyDown(TKey::Ctrl); }

// The compiled equation on `line` in the units that take part in the model.
TEquationRec* CompiledEquationOnLine(int32_t line) {
  // Unit 0 is searched even if it was not called; later units count only when called, and
  // libraries never do. The first match in unit order is returned, or null if no equation has that
  // line.
  for (size_t u = 0; u < ProgramUnits.size(); ++u) {
    TProgramUnitRec* unit = ProgramUnits[u].get();
    if (!unit || unit->IsLibrary || (u > 0 && !unit->WasCalled)) continue;
    for (TEquationRec* e = unit->FirstEquation; e; e = e->Next) {
      if (e->Line == line) return e;
    }
  }
  return nullptr;
}

TFileDialogRec OpenDialog(const char* title, const char* filter) {
  TFileDialogRec d;
  d.Title = title;
  d.Filter = filter;
  d.DefaultExt = "KUV";
  d.FileName = "*.KUV";
  d.FileMustExist = true;
  d.PathMustExist = true;
  if (!PreferenceFolders.empty()) d.InitialDir = PreferenceFolders[0];
  return d;
}

void SetSaveItemCaption(TKUV_D& window, const std::string& caption) {
  if (TMenuItemRec* save = FindMenuItem(window.Menu, "Save1")) save->Caption = caption;
}

}  // namespace

// A variable is used when its Status is not 0 or when it heads a Parametric table column. With 150
// variables, 30 of them with a Status and 5 others only in columns, the result is 115.
int32_t CountUnusedVariables() {
  const TProgramUnitRec* main = MainProgramUnit();
  if (!main) return 0;
  const int32_t count = main->VariableCount();
  // One element more than there are variables, because their numbers start at 1; element 0 is not
  // used.
  std::vector<uint8_t> inTable(static_cast<size_t>(count) + 1);
  std::vector<int32_t> columns;
  if (CompileDriverLinks.parametricColumnVariables && CompileDriverLinks.parametricColumnVariables(columns)) {
    for (int32_t v : columns) {
      // A column may name a variable the main unit does not have, so the number is checked before
      // it serves as an index.
      if (main->HasVariable(v)) inTable[static_cast<size_t>(v)] = 1;
    }
  }
  int32_t used = 0;
  for (int32_t i = 1; i <= count; ++i) {
    if (main->Var(i).Status != 0 || inTable[static_cast<size_t>(i)]) ++used;
  }
  return count - used;
}

// Reads numbers separated by spaces and stops at the first word that is not one, keeping those
// before it: "12 40 x7 9" gives 12 and 40.
std::vector<int32_t> NoUnitCheckNumbers(const std::string& numbers) {
  std::vector<int32_t> lines;
  size_t pos = 0;
  for (;;) {
    while (pos < numbers.size() && numbers[pos] == ' ') ++pos;
    if (pos >= numbers.size()) return lines;
    size_t end = numbers.find(' ', pos);
    if (end == std::string::npos) end = numbers.size();
    if (end - pos > kLineNumberDigits) return lines;
    int32_t line = 0;
    const char* first = numbers.data() + pos;
    const char* last = numbers.data() + end;
    const std::from_chars_result r = std::from_chars(first, last, line);
    // The pointer test catches words that only begin with a number, such as "12a"; the error code
    // catches words without digits and values too large for 32 bits.
    if (r.ec != std::errc() || r.ptr != last) return lines;
    lines.push_back(line);
    pos = end;
  }
}

// Works on compiled equations, so it has to follow a compile. The first line without an equation
// ends the walk, and the numbers after it are not applied.
void ApplyNoUnitCheckLines(const std::vector<int32_t>& lines) {
  for (int32_t line : lines) {
    TEquationRec* eq = CompiledEquationOnLine(line);
    if (!eq) return;
    eq->CheckUnitsFlag = 0;
  }
}

// True tells the caller that it may discard the model. No question is asked while a library loads,
// or for a saved model that is untitled or in the binary form. A model kept in another form, such
// as text, is asked about even when saved, because Yes writes it under its KUV name.
bool TKUV_D::CanClear() {
  if (LoadingLibrary) return true;
  const bool binary = ModelFileName.empty() || ModelFileForm(ModelFileName) == TModelFileForm::Binary;
  if (ModelSaved && binary) return true;
  const std::string asKUV = ModelNameAsKUV(ModelFileName);
  std::string question;
  if (ModelFileName.empty()) {
    question = GetMessageText(kMsgUntitledChanged);
  } else if (ModelSaved) {
    // The message texts take their file names from these numbered parameters, so they are set
    // before the text is fetched.
    SetMessageParam(1, ModelFileName);
    SetMessageParam(2, asKUV);
    question = GetMessageText(kMsgSaveAsModelFile);
  } else {
    SetMessageParam(1, ModelFileName);
    question = GetMessageText(kMsgModelFileChanged);
  }
  const TModalResult answer =
      Platform().CaptionedMessageBox(akQuestionYesNoCancel, GetMessageText(kMsgFileChangedCaption), question);
  if (answer == mrNo) return true;
  // Any answer other than Yes or No, such as Cancel, keeps the model.
  if (answer != mrYes) return false;
  const std::string previous = ModelFileName;
  // Save1Click writes to whatever ModelFileName holds, so the new name must be in place before the
  // call; it is put back if the save fails.
  if (!binary) ModelFileName = asKUV;
  // The model goes only once it is safe on disk.
  if (Save1Click()) return true;
  ModelFileName = previous;
  return false;
}

void TKUV_D::DeleteTempFile() {
  if (!TempFileName.empty()) {
    // With an error code, a file that is missing or in use raises no exception, and the name is
    // forgotten either way.
    std::error_code ec;
    std::filesystem::remove(TempFileName, ec);
  }
  TempFileName.clear();
}

void TKUV_D::ReadaFile(const std::string& name) {
  // A distributable program's models are embedded in its own file.
  if (DistributableMode) {
    SetAutoSaveTimer(false, 0);
    const auto at = std::find(RecentFiles.begin(), RecentFiles.end(), name);
    // Model numbers start at 1, so the third name in the list gives 3. A name not in the list
    // opens model 1.
    DistributableModelNumber = at == RecentFiles.end() ? 1 : static_cast<int32_t>(at - RecentFiles.begin()) + 1;
    ReadStdAloneModel(*this);
    StdAloneMenusChanged();
    return;
  }
  DeleteTempFile();
  // The argument may be ModelFileName itself, as when Open1Click calls. Assigning it to itself
  // does no harm, and the reader gets its own copy because the name can be cleared during the
  // read.
  ModelFileName = name;
  if (MacroRecording) AppendMacroLine(GetMessageText(kMsgOpenMacroLine) + ModelFileName);
  // A file that could not be read, or only in part, leaves the model untitled.
  ReadModelFile(false, std::string(name));
  // An empty name after the read is the sign of failure. It keeps the file out of the recent list
  // and gives the Save item its plain caption.
  const bool read = !ModelFileName.empty();
  if (DiagramCommandLinks.modelRead) DiagramCommandLinks.modelRead();
  if (!CtrlHeld()) DoDiagramUpdate();
  if (view_) view_->FitEquationsWindow();
  // Set after the read and the diagram and window steps, so nothing they did to the flag leaves a
  // newly opened model marked as changed.
  ModelSaved = true;
  if (read) NoteOpenedModel(RecentFiles, ModelFileName, Preferences.RecentFileCount);
  setCaption();
  SetSaveItemCaption(*this, read ? GetMessageText(kMsgSaveMenuCaption) + ModelFileName : kSaveItemDesignCaption);
  // Has to follow NoteOpenedModel, since the menu items are made from the list which that call
  // updates.
  FixFileNameList();
  EquationsEditor().ClearUndo();
}

void TKUV_D::CompileOpenedModel() {
  // Holding Ctrl while opening skips the compile and the no-unit-check step together.
  if (CtrlHeld()) return;
  ClearError();
  // Remembered because the compile may bring another window to the front; it is put back and shown
  // again below.
  const int32_t active = ActiveChildWindow;
  {
    TQuietCompile quiet;
    if (!CloseOnEscape) EnsureCompiled(true);
  }
  // Comes after the compile because the flags are set on compiled equations.
  FixNoUnitCheckInfo();
  ActiveChildWindow = active;
  if (TChildWindowLink* frame = ChildWindows(); frame && active != cwNone && frame->Exists(active))
    frame->ShowAndFocus(active);
}

void TKUV_D::OpenFileName(const std::string& name) {
  ReadaFile(name);
  CompileOpenedModel();
  // ReadaFile has already cleared the undo record, but FixNoUnitCheckInfo may since have cut its
  // directive out of the text, so it is cleared again.
  EquationsEditor().ClearUndo();
}

void TKUV_D::Open1Click() {
  if (!CanClear()) return;
  SolutionValid = false;
  TFileDialogRec dialog = OpenDialog("Open KUV file", kOpenDialogFilter);
  if (!FileDialogs().Run(dialog)) return;
  // Reached only after a file was chosen; a cancelled dialog keeps the temporary file and the
  // model's name.
  DeleteTempFile();
  ModelFileName = dialog.FileName;
  if (const std::string folder = ModelFolder(ModelFileName); !folder.empty()) AddSearchFolder(folder);
  OpenFileName(ModelFileName);
}

// The tag counts from 0 and has two meanings: in a distributable program it selects an embedded
// model, otherwise an entry of RecentFiles.
void TKUV_D::OpenFileItem(int32_t tag) {
  if (DistributableMode) {
    if (tag < 0 || tag >= StdAloneInfo.ModelCount) return;
    // Tag 2 opens model 3.
    DistributableModelNumber = tag + 1;
    ReadStdAloneModel(*this);
    ApplyStdAloneMenus(Menu);
    // A model whose Plots are off keeps no Lookup table window open.
    if (!StdAloneInfo.Option(DistributableModelNumber, soPlotsMenu))
      if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwLookup)) frame->Close(cwLookup);
    {
      TQuietCompile quiet;
      EnsureCompiled(false);
    }
    EquationsEditor().ClearUndo();
    StdAloneMenusChanged();
    return;
  }
  // The sign is tested first, since a negative tag cast to size_t would become a huge number.
  if (tag < 0 || static_cast<size_t>(tag) >= RecentFiles.size()) return;
  // Taken before the question: a Save As on the way may reorder the list.
  const std::string path = RecentFiles[static_cast<size_t>(tag)];
  if (!CanClear()) return;
  SolutionValid = false;
  if (!FileExistsOnPath(path)) {
    SetMessageParam(1, path);
    ShowAlert(GetMessageText(kMsgRecentFileGone), akWarningOK, true);
    // A file that is gone loses its entry, and the menu is rebuilt at once so that the remaining
    // Tags match the shorter list.
    std::erase(RecentFiles, path);
    FixFileNameList();
    return;
  }
  ModelFileName = path;
  if (const std::string folder = ModelFolder(path); !folder.empty()) {
    // A folder that cannot be entered is ignored, and the file is still opened by its path.
    std::error_code ec;
    std::filesystem::current_path(folder, ec);
  }
  if (ModelFileForm(path) == TModelFileForm::Library) {
    for (size_t u = 1; u < ProgramUnits.size(); ++u) {
      if (ProgramUnits[u]) ProgramUnits[u]->IsLibrary = 0;
    }
  }
  ReadaFile(path);
  CompileOpenedModel();
  EquationsEditor().ClearUndo();
}

void TKUV_D::New1Click() {
  // CanClear runs in batch mode too, but its refusal does not stop the command there.
  if (!CanClear() && !BatchMode) return;
  ResetModel();
  DeleteTempFile();
  ModelFileName.clear();
  TEquationsEditor& editor = EquationsEditor();
  editor.ClearText();
  editor.ClearUndo();
  // Kept equal to the length of the text, which is now empty.
  EquationWindow.LastTextLength = 0;
  if (TChildWindowLink* frame = ChildWindows(); frame && frame->Exists(cwEquations)) frame->ShowAndFocus(cwEquations);
  // Set after the text is emptied, so that clearing the editor does not count as a change.
  ModelSaved = true;
  if (MacroRecording) AppendMacroLine("NEW");
  setCaption();
  SetSaveItemCaption(*this, kSaveItemDesignCaption);
  if (view_) view_->FileMenuChanged();
}

void TKUV_D::Merge1Click() {
  SolutionValid = false;
  TFileDialogRec dialog = OpenDialog("Merge KUV file at cursor position", kMergeDialogFilter);
  if (FileDialogs().Run(dialog)) {
    const std::string& file = dialog.FileName;
    // Written before the read, while SelStart still gives the place of insertion: a cursor at 120
    // ends the line with "  /120".
    if (MacroRecording)
      AppendMacroLine(GetMessageText(kMsgMergeMacroLine) + file + "  /" + std::to_string(EquationsEditor().SelStart()));
    if (const std::string folder = ModelFolder(file); !folder.empty()) AddSearchFolder(folder);
    ReadModelFile(true, file);
  }
  ModelSaved = false;
}

void TKUV_D::FixNoUnitCheckInfo() {
  TEquationsEditor& editor = EquationsEditor();
  const std::string text = editor.Text();
  const size_t start = text.find(kNoUnitCheckMark);
  // When the mark is missing this is npos as well, so the single test below covers both a missing
  // mark and a missing brace.
  const size_t close = start == std::string::npos ? start : text.find('}', start);
  if (close != std::string::npos) {
    const size_t mark = std::char_traits<char>::length(kNoUnitCheckMark);
    // For "{$NC$12 40}" at the start of the text the mark takes 5 characters and the brace is at
    // 10, so 10 - 0 - 5 = 5 characters remain: "12 40". The selection below takes all 11, brace
    // included.
    const std::string numbers = text.substr(start + mark, close - start - mark);
    // Taking the directive out is no edit of the model.
    const bool loading = LoadingLibrary;
    LoadingLibrary = true;
    editor.SetSelection(static_cast<int32_t>(start), static_cast<int32_t>(close + 1 - start));
    editor.SetSelText(std::string());
    LoadingLibrary = loading;
    EquationWindow.LastTextLength = editor.TextLength();
    // Anywhere but at the end, the later equations' places moved.
    if (close + 1 != text.size()) CompiledCurrent = false;
    NoUnitCheckLines = NoUnitCheckNumbers(numbers);
  }
  // A model file's directive left the text as it was read.
  ApplyNoUnitCheckLines(NoUnitCheckLines);
  ModelSaved = true;
  editor.SetSelection(0, 0);
}

// False means that nothing was saved, by failure or by a cancelled dialog; CanClear relies on this
// to keep the model.
bool TKUV_D::Save1Click() {
  if (ModelFileName.empty()) return SaveAs1Click();
  return SaveModelFile(ModelFileName, false, false, false);
}

bool TKUV_D::SaveAs1Click() {
  const int32_t unused = CountUnusedVariables();
  // The count is used only when the compile is current or stopped because of too many variables.
  // At 100 unused variables there is no offer, at 101 there is.
  const bool offerPurge = unused > kPurgeOfferAbove && (CompiledCurrent || ErrorNumber == kErrTooManyVariables);
  TMySaveDialog save(offerPurge ? "PURGEVARS" : "SAVEASOLD", offerPurge ? unused : 0);
  TFileDialogRec& d = save.Dialog;
  d.FileName = ModelNameWithoutExtension(ModelFileName);
  d.DefaultExt = "KUV";
  d.Filter = kSaveDialogFilter;
  d.FilterIndex = SaveDialogFilterIndex(ModelFileName);
  d.OverwritePrompt = true;
  d.PathMustExist = true;
  // A model that already has a name gets no starting folder from the preferences.
  if (ModelFileName.empty() && !PreferenceFolders.empty()) d.InitialDir = PreferenceFolders[0];
  if (!save.Execute()) return false;
  // Any answer but OK ends the command before a file is written.
  if (save.OldFormat && ShowAlert(GetMessageText(kMsgOldFormatSave), akWarningOKCancel, false) != mrOK) return false;
  const std::string path = d.FileName;
  if (const std::string folder = ModelFolder(path); !folder.empty()) AddSearchFolder(folder);
  // A failed save keeps the name, the caption and the list as they were.
  if (!SaveModelFile(path, save.OldFormat, save.PurgeVariables, false)) return false;
  ModelFileName = path;
  setCaption();
  SetSaveItemCaption(*this, GetMessageText(kMsgSaveMenuCaption) + path);
  NoteSavedAsModel(RecentFiles, path);
  FixFileNameList();
  return true;
}

void TKUV_D::setCaption() {
  const TProgramUnitRec* main = MainProgramUnit();
  const std::string caption = MainCaption(ModelFileName, main && main->ComplexMode);
  // CaptionText holds the caption last passed on, so an unchanged one does not reach the window
  // again. A change of ComplexMode alone can alter the caption, not only a new file name.
  if (caption == CaptionText) return;
  CaptionText = caption;
  if (view_) view_->SetCaption(caption);
}

}  // namespace ombrel

/*
 * Carries out the clicks and caption edits of the buttons in a diagram window: saving and loading
 * Main's variable information, opening help, moving between windows, and changing button text and
 * bounds. The run-mode handlers obtain a file name and pass it to the file or help routines; the
 * edit-mode ones change the window's record, mark the model unsaved and have the buttons
 * synchronised. Repainting, synchronising and window switching go through DiagramButtonLinks,
 * where an unset link is skipped. Window 0 is the main diagram and window n belongs to HotAreas[n
 * - 1].
 */
#include "diagram/DiagramVarFile.h"

#include <algorithm>
#include <optional>

#include "compiler/SourceReader.h"
#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/Guesses.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "diagram/DiagramButtonDialogs.h"
#include "diagram/DiagramButtons.h"
#include "diagram/DiagramInputs.h"
#include "evaluator/HelpWindow.h"
#include "platform/FileDialogs.h"
#include "platform/InputBox.h"
#include "platform/PathResolver.h"
#include "units/VarInfoFile.h"

namespace ombrel {

namespace {

std::string ModelPath() { return DiagramButtonLinks.modelFileName ? DiagramButtonLinks.modelFileName() : std::string(); }

// Either kind of slash ends the folder. A bare name gives "", and so does a file directly under
// "/".
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool IsKuv(const std::string& path) { return UpperCase(FileExtension(path)) == ".KUV"; }

void Repaint(int32_t window) {
  if (DiagramButtonLinks.repaint) DiagramButtonLinks.repaint(window);
}
void SyncButtons(int32_t window) {
  if (DiagramButtonLinks.syncButtons) DiagramButtonLinks.syncButtons(window);
}

bool AskCaption(int32_t captionMessage, std::string& answer) {
  return InputBoxes().Ask(GetMessageText(captionMessage), GetMessageText(kMsgCaptionPrompt), answer);
}

}  // namespace

std::string DefaultInputsFileName(const std::string& modelPath) {
  if (modelPath.empty()) return std::string();
  // A path with another extension is offered unchanged. Past this test the last four characters
  // are the extension, so "C:\a\pump.kuv" is cut to "C:\a\pump" and becomes "C:\a\pump.VAR".
  if (!IsKuv(modelPath)) return modelPath;
  return modelPath.substr(0, modelPath.size() - 4) + ".VAR";
}

std::vector<std::string> DiagramInputLines(const std::string& modelPath) {
  const TProgramUnitRec* main = MainProgramUnit();
  // Without a main unit there are no lines, and WriteDiagramInputs then commits an output with no
  // bytes.
  if (!main) return {};
  // The builder's model line carries the path as given: the upper-cased one.
  return MergeVarInfoLines({}, *main, IsKuv(modelPath) ? UpperCase(modelPath) : std::string());
}

bool WriteDiagramInputs(const std::string& path, const std::string& modelPath) {
  TBinaryWriter out;
  for (const std::string& line : DiagramInputLines(modelPath)) {
    out.WriteBytes(line.data(), line.size());
    out.WriteBytes("\r\n", 2);
  }
  return out.Commit(path);
}

void SaveDiagramInputs() {
  // Runs before the lines are built from Main's variables, and therefore even when the dialog is
  // cancelled afterwards.
  UpdateGuesses(-1);
  const std::string model = ModelPath();
  TFileDialogRec d;
  d.Save = true;
  d.Title = "Save Diagram Inputs";
  d.Filter = "Variable Input file (*.VAR)|*.VAR";
  d.DefaultExt = "VAR";
  d.FileName = DefaultInputsFileName(model);
  if (FileDialogs().Run(d)) {
    AddSearchFolderOf(d.FileName);
    WriteDiagramInputs(d.FileName, model);
  }
  Repaint(0);
}

void LoadDiagramInputs() {
  TFileDialogRec d;
  d.Title = "Load Diagram Inputs";
  d.Filter = "Variable Input File (*.VAR)|*.VAR";
  d.DefaultExt = "VAR";
  // A chosen name that cannot be found changes no variables; only the repaint below still happens.
  if (FileDialogs().Run(d) && FileExistsOnPath(d.FileName)) {
    AddSearchFolderOf(d.FileName);
    LoadVarInfoFile(d.FileName, true, true);
    UpdateInputs();
    // All windows are invalidated, not just the main one, because child windows can show inputs
    // too.
    if (DiagramLinks.invalidateAllWindows) DiagramLinks.invalidateAllWindows();
  }
  Repaint(0);
}

std::string FindHelpTarget(const std::string& target, const std::string& modelPath) {
  if (!HasFolderPart(target) && !modelPath.empty()) {
    // Looked for beside the model without changing the working folder.
    const std::string folder = FolderOf(modelPath);
    if (!folder.empty())
      if (const std::optional<std::string> beside = ResolveWindowsPath(target, folder))
        if (IsOrdinaryFile(*beside)) return *beside;
  }
  // Reached by a target with a folder part, by one not found beside the model, and when there is
  // no model path. The target is returned as given, whereas the branch above returns the resolved
  // path.
  if (FileExistsOnPath(target)) return target;
  SetMessageParam(1, target);
  ShowAlert(GetMessageText(kMsgFileNotFound), akErrorOK, true);
  return std::string();
}

void HelpButtonClick(int32_t window) {
  const TDiagramWindowRec* w = DiagramWindow(window);
  if (!w) return;
  const std::string file = FindHelpTarget(w->HelpTarget, ModelPath());
  // An empty name means FindHelpTarget has already shown its alert.
  if (!file.empty()) {
    THelpWindow request;
    request.HelpFileName = file;
    // The index relies on DiagramWindow having accepted the number above.
    request.SubjectName =
        window == 0 ? std::string("Diagram Window") : Diagram.HotAreas[static_cast<size_t>(window - 1)].Name;
    ShowHelpRequest(request);
  }
  Repaint(window);
}

void GotoDBtnClick(int32_t window) {
  if (DiagramButtonLinks.showWindow) DiagramButtonLinks.showWindow(0);
  if (window != 0 && DiagramButtonLinks.closeWindow) DiagramButtonLinks.closeWindow(window);
}

void UpaLevelBtnClick(int32_t window) {
  int32_t owner = 0;
  if (window >= 1 && window <= static_cast<int32_t>(Diagram.HotAreas.size()))
    owner = Diagram.HotAreas[static_cast<size_t>(window - 1)].OwnerWindow;
  // An unknown window or an owner out of range leads to the main diagram. With three hot areas,
  // owner 2 shows window 2, while owner 5 shows window 0.
  if (owner < 1 || owner > static_cast<int32_t>(Diagram.HotAreas.size())) owner = 0;
  if (DiagramButtonLinks.showWindow) DiagramButtonLinks.showWindow(owner);
  // The window being left is closed last; the main diagram is never closed.
  if (window != 0 && DiagramButtonLinks.closeWindow) DiagramButtonLinks.closeWindow(window);
}

void SaveButtonCaption() {
  if (DistributableMode) return;
  TWindowButton& b = Diagram.Main.SaveButton;
  std::string answer = b.Caption;
  if (!AskCaption(kMsgSaveCaption, answer)) return;
  // Emptying the caption hides the button and leaves its old caption in the record.
  if (answer.empty()) {
    b.Visible = false;
  } else {
    // The cut comes before the measuring, so the width fits the text that is really kept.
    b.Caption = CutTo(answer, 255);
    WidenButton(b.Bounds, ButtonCaptionWidth(b.Caption, true));
  }
  ModelSaved = false;
  SyncButtons(0);
}

void LoadButtonCaption() {
  if (DistributableMode) return;
  TWindowButton& b = Diagram.Main.LoadButton;
  std::string answer = b.Caption;
  if (!AskCaption(kMsgLoadCaption, answer)) return;
  // Unlike the Save button, an empty answer is stored here and visibility is not touched.
  b.Caption = CutTo(answer, 255);
  WidenButton(b.Bounds, ButtonCaptionWidth(b.Caption, true));
  ModelSaved = false;
  SyncButtons(0);
}

void NavigationButtonCaption(int32_t window, bool upLevel) {
  TDiagramWindowRec* w = DiagramWindow(window);
  if (!w || window == 0 || DistributableMode) return;
  TWindowButton& b = upLevel ? w->UpLevelButton : w->GotoButton;
  std::string answer = b.Caption;
  if (!AskCaption(upLevel ? kMsgUpLevelCaption : kMsgHomeCaption, answer)) return;
  b.Caption = CutTo(answer, 255);
  // An empty rectangle means that PlaceNavigationButtons still chooses the place, so there is no
  // remembered width to adjust.
  if (!RememberedRectEmpty(b.Bounds)) WidenButton(b.Bounds, ButtonCaptionWidth(b.Caption, true));
  ModelSaved = false;
  SyncButtons(window);
}

void HelpButtonSetup(int32_t window) {
  TDiagramWindowRec* w = DiagramWindow(window);
  if (!w) return;
  TWindowButton& b = w->HelpButton;
  THelpButtonInfoDlg d;
  d.Caption = b.Caption;
  d.HelpTarget = w->HelpTarget;
  d.ShowBitmap = !w->HelpNoGlyph;
  ShowButtonBounds(d, b.Bounds);
  // A button without a size yet starts the dialog at 75 by 25.
  if (d.Width <= 0) d.Width = 75;
  if (d.Height <= 0) d.Height = 25;
  if (RunButtonDialog(d, ButtonDialogViews.help) == mrOK) {
    b.Caption = d.Caption;
    const std::string file = Trim(d.HelpTarget);
    // A blank target does not overwrite the stored one, but it hides the button, as an empty
    // caption does.
    if (!file.empty()) w->HelpTarget = file;
    if (file.empty() || d.Caption.empty()) b.Visible = false;
    w->HelpNoGlyph = !d.ShowBitmap;
    b.Bounds = ButtonBounds(d.Left, d.Top, d.Width, d.Height);
    ModelSaved = false;
  }
  SyncButtons(window);
}

void HelpButtonRightPress(int32_t window) {
  TDiagramWindowRec* w = DiagramWindow(window);
  if (!w || DistributableMode) return;
  // Taken before the dialog, which replaces Bounds on OK; the earlier width is handed to
  // WidenButton afterwards.
  const int32_t width = w->HelpButton.Bounds.Right - w->HelpButton.Bounds.Left;
  HelpButtonSetup(window);
  WidenButton(w->HelpButton.Bounds, width);
  SyncButtons(window);
}

void AddHelpBtnClick(int32_t window) {
  TDiagramWindowRec* w = DiagramWindow(window);
  if (!w) return;
  TWindowButton& b = w->HelpButton;
  b.Visible = !b.Visible;
  ModelSaved = false;
  // Hiding needs no dialog. Showing first gives the button a usable place and then opens the
  // set-up, which can hide it again if the target or caption is left empty.
  if (b.Visible) {
    if (RememberedRectEmpty(b.Bounds)) b.Bounds = {10, 10, 85, 35};
    // Both sizes are taken before the edges move. A button from -20 to 55 is 75 wide and ends up
    // from 0 to 75.
    const int16_t width = b.Bounds.Right - b.Bounds.Left, height = b.Bounds.Bottom - b.Bounds.Top;
    if (b.Bounds.Left < 0) b.Bounds.Left = 0, b.Bounds.Right = width;
    if (b.Bounds.Top < 0) b.Bounds.Top = 0, b.Bounds.Bottom = height;
    HelpButtonSetup(window);
  }
  SyncButtons(window);
  Repaint(window);
}

bool RememberedRectEmpty(const TShortRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

void PlaceNavigationButtons(int32_t clientWidth, int32_t clientHeight, const TWindowButton& home,
                            const TWindowButton& up, int32_t homeWidth, int32_t homeHeight, int32_t upWidth,
                            int32_t upHeight, TShortRect& homeAt, TShortRect& upAt) {
  // With a client of 600 by 400, a home button of 80 by 25 and an up button of 90 by 25, home goes
  // to (520, 375) and up to (430, 375). The up button's place counts homeWidth even when the home
  // button has a remembered rectangle of its own.
  homeAt = RememberedRectEmpty(home.Bounds)
               ? ButtonBounds(clientWidth - homeWidth, clientHeight - homeHeight, homeWidth, homeHeight)
               : home.Bounds;
  upAt = RememberedRectEmpty(up.Bounds)
             ? ButtonBounds(clientWidth - homeWidth - upWidth, clientHeight - upHeight, upWidth, upHeight)
             : up.Bounds;
}

}  // namespace ombrel

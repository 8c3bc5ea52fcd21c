/*
 * Switches macro recording on and off, plays the Macro window's text and writes it to a file,
 * leaving the widgets to a form reached through MacroWindowFormLinks. MakeMacro1Click picks the
 * file, keeps its name in MacroWindowFileName and hands the form a caption and the file's present
 * lines; MacroWindowMayClose later saves under that same name. MacroRecording is the shared
 * switch, changed by the menu command, by Play and by the window's closing. The two layout
 * functions are plain arithmetic whose results the form applies.
 */
#include "shell/macros/MacroWindow.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "platform/FileDialogs.h"
#include "platform/PathResolver.h"
#include "shell/MainWindow.h"
#include "shell/macros/MacroInterpreter.h"
#include "shell/macros/MacroMessages.h"

namespace ombrel {

std::string MacroWindowFileName;
TMacroWindowFormLinks MacroWindowFormLinks;

std::string MacroWindowCaption(const std::string& fileName) {
  SetMessageParam(1, CutTo(fileName, kMessageParamCapacity));
  return GetMessageText(kMsgMacroWindowCaption);
}

std::vector<std::string> ReadMacroFileLines(const std::string& path) {
  const std::optional<std::string> file = ResolveWindowsPath(path, CurrentFolder());
  if (!file) return {};
  // ErrorNumber is put back after the read, so a file that cannot be read shows only as an empty
  // list.
  const int32_t kept = ErrorNumber;
  const std::optional<TTextFile> text = ReadTextFile(*file, path);
  ErrorNumber = kept;
  return text ? SplitTextLines(text->text) : std::vector<std::string>();
}

bool SaveMacroLines(const std::string& path, const std::vector<std::string>& lines) {
  std::vector<uint8_t> bytes;
  for (const std::string& line : lines) {
    bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  // A path that cannot be resolved is tried as it was given.
  const std::string target = ResolveWindowsPathForWrite(path, CurrentFolder()).value_or(path);
  if (ReplaceFileBytes(target, bytes)) return true;
  ReportIOError(errno ? errno : 5);
  return false;
}

TMacroWindowLayout MacroWindowLayout(int32_t width, int32_t height) {
  TMacroWindowLayout l;
  // For 780 x 86 pixels, playLeft is 709, playTop 15, helpTop 55 and memoWidth 699, which leaves
  // 10 pixels on each side of the buttons.
  l.playLeft = width - kMacroButtonWidth - 10;
  l.playTop = (height - kMacroButtonHeight) / 4;
  l.helpLeft = l.playLeft;
  l.helpTop = l.playTop + 40;
  l.memoWidth = width - kMacroButtonWidth - 20;
  l.memoHeight = height;
  return l;
}

TMacroDock DockMacroWindow(int32_t clientWidth, int32_t clientHeight, int32_t frameHeight, int32_t equationsTop,
                           int32_t equationsHeight) {
  TMacroDock d;
  d.width = clientWidth;
  d.top = clientHeight - frameHeight;
  // With a dock top of 484 and Equations at 10 with height 500, only 474 pixels remain, so 474 is
  // returned; a height of 400 fits and leaves -1.
  if (d.top - equationsTop < equationsHeight) d.equationsHeight = std::max(0, d.top - equationsTop);
  return d;
}

void TKUV_D::MakeMacro1Click() {
  if (MacroRecording) {
    if (MacroWindowFormLinks.close) MacroWindowFormLinks.close();
    MacroRecording = false;
    return;
  }
  TFileDialogRec dialog;
  dialog.Save = true;
  dialog.Title = "Enter filename of new or existing macro file";
  dialog.Filter = "KUV Macro Files (*.emf)|*.emf|Text Files (*.txt)|*.txt|All Files (*.*)|*.*";
  dialog.DefaultExt = "emf";
  dialog.OverwritePrompt = true;
  if (PreferenceFolders.size() > 2) dialog.InitialDir = PreferenceFolders[2];
  if (!FileDialogs().Run(dialog)) return;
  MacroWindowFileName = CutTo(dialog.FileName, kShortStringCapacity);
  const std::string folder = std::filesystem::path(MacroWindowFileName).parent_path().string();
  if (!folder.empty()) AddSearchFolder(folder);
  // The extension is added before the existence test, so the test, the caption and the later save
  // all use the same name.
  if (FileExtension(MacroWindowFileName).empty()) MacroWindowFileName += ".emf";
  const std::vector<std::string> lines =
      FileExistsOnPath(MacroWindowFileName) ? ReadMacroFileLines(MacroWindowFileName) : std::vector<std::string>();
  if (MacroWindowFormLinks.create) MacroWindowFormLinks.create(MacroWindowCaption(MacroWindowFileName), lines);
  // Set only after the form is created: creating it closes an older window, and that closing ends
  // in MacroWindowClosed, which turns recording off.
  MacroRecording = true;
}

void PlayMacroWindow() {
  MacroRecording = false;
  MacroWindowRunning = true;
  PlayMacro("MACROWINDOW", false);
  MacroWindowRunning = false;
  MacroRecording = true;
}

bool MacroWindowMayClose(bool modified, const std::vector<std::string>& lines) {
  if (!modified) return true;
  // Any answer but Yes lets the window close and drops the changes.
  if (ShowAlert("Save macro in file " + MacroWindowFileName + "?", akInfoYesNo, false) != mrYes) return true;
  return SaveMacroLines(MacroWindowFileName, lines);
}

void MacroWindowClosed() { MacroRecording = false; }

}  // namespace ombrel

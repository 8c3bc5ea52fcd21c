/*
 * Turns a textbook menu file into a main-menu item and opens the problem chosen from it. The file
 * is read twice: once to build the menu, where each group item carries its number as Tag, and
 * again when the dialog opens, to list the problems of that number, so both readers must count
 * groups alike. The shared Textbook record carries the file name, help path and problem name
 * between these steps, and its FileName must be set before either read. Opening a problem also
 * puts its help item in the Help menu, which the next problem or textbook takes away again.
 */
#include "shell/TextbookMenu.h"

#include <filesystem>
#include <optional>

#include "compiler/UserLibraryFolders.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/FileReading.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "evaluator/HelpWindow.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "platform/PathResolver.h"
#include "shell/MainWindow.h"

namespace ombrel {

TTextbookState Textbook;
TTextbookLinks TextbookLinks;

namespace {

constexpr int32_t kMsgTextbookFormat = 394;
constexpr int32_t kMsgTextbookLine = 421;
constexpr int32_t kMsgHelpFor = 536;
// The menu's groups start at line 7, the dialog counts them from line 6.
constexpr size_t kMenuFirstLine = 6;
constexpr size_t kDialogFirstLine = 5;

// True for ">" and ">>" lines alike. The line must be trimmed already, since only its first
// character is tested.
bool IsGroup(const std::string& trimmed) { return !trimmed.empty() && trimmed[0] == '>'; }

// On failure `lines` keeps what it held before.
bool ReadTextbookFile(const std::string& path, std::vector<std::string>& lines) {
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return false;
  lines = TextbookLines(*bytes);
  return true;
}

std::string FolderOf(const std::string& path) {
  return std::filesystem::path(path).parent_path().string();
}

void ReportTextbookFileError() {
  SetMessageParam(1, Textbook.FileName);
  ShowAlert(GetMessageText(kMsgTextbookLine), akErrorOK, true);
}

// A problem's help file, where the help window will find it; "" when nowhere.
std::string FindHelpFile(const std::string& name, const std::string& textbookFolder) {
  if (name.empty()) return std::string();
  const std::string path = TextbookPath(name, textbookFolder);
  if (IsOrdinaryFile(path)) return path;
  // Only a bare name is looked for in the search folders. "p1.hlp" is tried in each of them in
  // list order and the first ordinary file wins, while "help\p1.hlp" is tried at its textbook path
  // alone.
  if (name.find_first_of("\\/") != std::string::npos) return std::string();
  for (const std::string& folder : SearchFolders) {
    if (std::optional<std::string> found = ResolveWindowsPath(name, folder); found && IsOrdinaryFile(*found))
      return *found;
  }
  return std::string();
}

TMenuItemRec MenuItem(const char* name, const std::string& caption, int32_t tag) {
  TMenuItemRec item;
  item.Name = name;
  item.Caption = caption;
  item.Tag = tag;
  item.Built = true;
  return item;
}

// The pointer leads into main.Menu itself, so it must be fetched again after items are added to or
// removed from that list. It is null when the menu has no "Help1" item, and the callers test for
// that.
TMenuItemRec* HelpMenu(TKUV_D& main) { return FindMenuItem(main.Menu, "Help1"); }

constexpr const char* kTextbookHelpSeparator = "TextbookHelpSeparator";

// The Help menu without the items of the last problem; true when it had some.
bool TrimHelpMenu(TKUV_D& main) {
  TMenuItemRec* help = HelpMenu(main);
  if (!help) return false;
  return std::erase_if(help->Items, [](const TMenuItemRec& item) {
           return item.Name == kTextbookHelpItem || item.Name == kTextbookHelpSeparator;
         }) > 0;
}

// The help window with the file as it is, not a section of it.
void ShowHelpFile(const std::string& file, const std::string& title) {
  // The link, when set, replaces the built-in help request altogether.
  if (TextbookLinks.showHelp) return TextbookLinks.showHelp(file, title);
  THelpWindow request;
  request.HelpFileName = file;
  request.SubjectName = title;
  request.HasSections = false;
  request.JoinLines = true;
  request.ListingMode = false;
  ShowHelpRequest(request);
}

void MenusChanged() {
  if (TextbookLinks.menusChanged) TextbookLinks.menusChanged();
}

}  // namespace

std::vector<std::string> TextbookLines(const std::string& bytes) { return SplitTextLines(bytes, kTextbookLineLimit); }

// The number is compared as text, so a long row of digits cannot overflow. After an optional "+"
// and any leading zeros exactly "1" must remain: "+001" passes, while "0", "10", "-1" and "1.0"
// fail.
bool TextbookFormatOK(const std::vector<std::string>& lines) {
  if (lines.size() < 2) return false;
  std::string t = Trim(lines[1]);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return false;
  const size_t first = t.find_first_not_of('0');
  return first != std::string::npos && t.substr(first) == "1";
}

TMenuItemRec BuildTextbookMenu(const std::vector<std::string>& lines) {
  TMenuItemRec top = MenuItem(kTextbookMenuName, lines.empty() ? std::string() : lines[0], 0);
  top.Checked = true;
  int32_t number = 0;
  // An index is kept, not a pointer, because adding to top.Items can move the items already in it.
  size_t parent = std::string::npos;  // the last ">" group among top.Items
  for (size_t i = kMenuFirstLine; i < lines.size(); ++i) {
    const std::string t = Trim(lines[i]);
    if (!IsGroup(t)) continue;
    // Nested groups take a number too: ">A", ">>B", ">C" give A the tag 1, B inside it the tag 2
    // and C the tag 3. GroupProblems finds its group by the same count.
    ++number;
    if (t.size() >= 2 && t[1] == '>') {
      TMenuItemRec item = MenuItem(kTextbookGroupItem, t.substr(2), number);
      if (parent == std::string::npos) {
        top.Items.push_back(std::move(item));
      } else {
        top.Items[parent].Items.push_back(std::move(item));
      }
    } else {
      top.Items.push_back(MenuItem(kTextbookGroupItem, t.substr(1), number));
      parent = top.Items.size() - 1;
    }
  }
  return top;
}

// "Ex 1|ex1.mod|ex1.hlp|" gives all three fields, but without the last "|" HelpFile stays empty.
// The record is emptied first and filled only once two bars are found, so a false return leaves
// every field empty. Spaces around a field are kept.
bool ParseProblemLine(const std::string& line, TTextbookProblemRec& problem) {
  problem = TTextbookProblemRec();
  const size_t p1 = line.find('|');
  if (p1 == std::string::npos) return false;
  const size_t p2 = line.find('|', p1 + 1);
  if (p2 == std::string::npos) return false;
  problem.Name = line.substr(0, p1);
  problem.ModelFile = line.substr(p1 + 1, p2 - p1 - 1);
  const size_t p3 = line.find('|', p2 + 1);
  if (p3 == std::string::npos) return true;
  problem.HelpFile = line.substr(p2 + 1, p3 - p2 - 1);
  const size_t p4 = line.find('|', p3 + 1);
  if (p4 != std::string::npos) problem.Fourth = line.substr(p3 + 1, p4 - p3 - 1);
  return true;
}

bool GroupProblems(const std::vector<std::string>& lines, int32_t number, std::vector<TTextbookProblemRec>& problems) {
  problems.clear();
  size_t i = kDialogFirstLine;
  int32_t count = 0;
  // Stops one line past the wanted group: for number 2, with groups at indexes 6 and 9, i ends at
  // 10, the first line that can hold a problem.
  while (count < number && i < lines.size()) {
    if (IsGroup(Trim(lines[i]))) ++count;
    ++i;
  }
  // A number beyond the last group is no format error: the list is empty and the result true.
  if (count < number) return true;
  for (; i < lines.size(); ++i) {
    const std::string t = Trim(lines[i]);
    // A ">>" line ends the list as well, so the problems below a nested group belong to that group
    // and not to the one around it.
    if (IsGroup(t)) break;
    if (t.empty() || t[0] == ';') continue;
    TTextbookProblemRec problem;
    if (!ParseProblemLine(t, problem)) return false;
    problems.push_back(std::move(problem));
  }
  return true;
}

// A leading "..\" does not mean the textbook folder's parent: "..\Ex\a.mod" becomes "Ex\a.mod"
// under DefaultFolder wherever the textbook lies. The result may name a file that does not exist,
// so callers test it before opening.
std::string TextbookPath(const std::string& path, const std::string& textbookFolder) {
  std::string base = textbookFolder;
  std::string rest = path;
  if (path.rfind("..\\", 0) == 0 || path.rfind("../", 0) == 0) {
    base = DefaultFolder;
    rest = path.substr(3);
  } else if (!path.empty() && (path[0] == '\\' || path[0] == '/' || (path.size() >= 2 && path[1] == ':'))) {
    base.clear();
  }
  if (std::optional<std::string> found = ResolveWindowsPath(rest, base)) return *found;
  return base.empty() ? rest : (std::filesystem::path(base) / rest).string();
}

void TIndexDlg::FormActivate() {
  HelpEnabled = false;
  // The model field is empty while the dialog opens: the caption then names no file.
  Caption = ModelFile.empty() ? std::string("Select Problem") : "Select problem from " + ModelFile;
  TextbookFolder = FolderOf(Textbook.FileName);
  std::vector<std::string> lines;
  // The list, the selection and OK are reset before the file is read, so an unreadable file leaves
  // a dialog in which nothing can be accepted.
  Problems.clear();
  ItemIndex = -1;
  OKEnabled = false;
  if (!ReadTextbookFile(Textbook.FileName, lines)) {
    ReportIOError(2);
    return;
  }
  for (size_t t = 0; t < Titles.size(); ++t) Titles[t] = t + 2 < lines.size() ? lines[t + 2] : std::string();
  if (!GroupProblems(lines, ProblemIndex, Problems)) ReportTextbookFileError();
  // Goes through the click handler so that OK and Help are set as for a choice by hand. After a
  // malformed line this still applies to a single problem listed before it.
  if (Problems.size() == 1) theListClick(0);
}

// An index outside the list leaves the earlier selection as it was. The help file is looked up
// here, so Help is enabled only when a file was found for this problem.
void TIndexDlg::theListClick(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= Problems.size()) return;
  ItemIndex = index;
  OKEnabled = true;
  HelpFile = FindHelpFile(Problems[static_cast<size_t>(index)].HelpFile, TextbookFolder);
  HelpEnabled = !HelpFile.empty();
}

// ModelFile is passed on as the textbook spells it. TextBookItemClick turns it into a full path
// after the dialog returns mrOK.
void TIndexDlg::OKBtnClick() {
  if (ItemIndex < 0 || static_cast<size_t>(ItemIndex) >= Problems.size()) return;
  ProblemName = Problems[static_cast<size_t>(ItemIndex)].Name;
  ModelFile = Problems[static_cast<size_t>(ItemIndex)].ModelFile;
}

void TIndexDlg::HelpBtnClick() {
  if (HelpFile.empty() || !IsOrdinaryFile(HelpFile) || ItemIndex < 0) return;
  ShowHelpFile(HelpFile, GetMessageText(kMsgHelpFor) + Problems[static_cast<size_t>(ItemIndex)].Name);
}

void RemoveTextBookMenu(TKUV_D& main) {
  const size_t before = main.Menu.size();
  std::erase_if(main.Menu, [](const TMenuItemRec& item) { return item.Name == kTextbookMenuName; });
  // The Help menu is trimmed in a statement of its own, so it happens whether or not a textbook
  // item was removed. The menus are reported changed only when something went.
  const bool helpTrimmed = TrimHelpMenu(main);
  if (main.Menu.size() != before || helpTrimmed) MenusChanged();
}

void AddTextBookMenu(TKUV_D& main) {
  // The old menu goes before the new file is read, so an unreadable file or a wrong format leaves
  // no textbook menu at all.
  RemoveTextBookMenu(main);
  std::vector<std::string> lines;
  if (!ReadTextbookFile(Textbook.FileName, lines)) {
    ReportIOError(2);
    return;
  }
  if (!TextbookFormatOK(lines)) {
    ShowAlert(GetMessageText(kMsgTextbookFormat), akErrorOK, true);
    return;
  }
  main.Menu.push_back(BuildTextbookMenu(lines));
  MenusChanged();
}

void TextBookItemClick(TKUV_D& main, int32_t tag) {
  TIndexDlg dialog;
  dialog.ProblemIndex = tag;
  dialog.FormActivate();
  const TModalResult result = TextbookLinks.showIndexDlg ? TextbookLinks.showIndexDlg(dialog) : mrCancel;
  // The open model is given up only after a problem was accepted. If CanClear refuses, the model
  // and the textbook record stay as they are.
  if (result != mrOK || !main.CanClear()) return;
  SolutionValid = false;
  const std::string folder = FolderOf(Textbook.FileName);
  const std::string model = TextbookPath(dialog.ModelFile, folder);
  const std::string help =
      dialog.Problems.empty() || dialog.ItemIndex < 0
          ? std::string()
          : dialog.Problems[static_cast<size_t>(dialog.ItemIndex)].HelpFile;
  Textbook.HelpFile = help.empty() ? std::string() : TextbookPath(help, folder);
  if (!IsOrdinaryFile(model)) {
    // The open model keeps its name: a Save must not write it under the problem's.
    SetMessageParam(1, model);
    ShowAlert(GetMessageText(kErrFileNotFound), akWarningOK, true);
    return;
  }
  std::error_code ec;
  // The error code keeps a failed folder change from throwing. The model is then still opened by
  // the path already worked out.
  std::filesystem::current_path(FolderOf(model), ec);
  main.OpenFileName(model);
  Textbook.ProblemName = dialog.ProblemName;
  // The last problem's items go before new ones are added, so the Help menu holds at most one
  // separator and one textbook entry. A problem without help leaves neither.
  TrimHelpMenu(main);
  if (!help.empty()) {
    if (TMenuItemRec* menu = HelpMenu(main)) {
      TMenuItemRec separator = MenuItem(kTextbookHelpSeparator, "-", 0);
      separator.Built = false;
      menu->Items.push_back(std::move(separator));
      menu->Items.push_back(MenuItem(kTextbookHelpItem, GetMessageText(kMsgHelpFor) + dialog.ProblemName, 0));
    }
  }
  MenusChanged();
}

// The file is tested at each call, as it may have disappeared since the problem was opened. With
// no help file there is only a beep.
void doTextBookHelp() {
  if (!Textbook.HelpFile.empty() && IsOrdinaryFile(Textbook.HelpFile)) {
    ShowHelpFile(Textbook.HelpFile, Textbook.ProblemName);
  } else {
    Platform().Beep();
  }
}

void LoadTextbook1Click(TKUV_D& main) {
  TFileDialogRec dialog;
  dialog.Title = "Load Textbook (.TXB) File";
  dialog.Filter = "Textbook file (*.TXB)|*.TXB";
  dialog.DefaultExt = "TXB";
  dialog.FileMustExist = true;
  if (!FileDialogs().Run(dialog)) return;
  // AddTextBookMenu takes no path and reads this field, so it must be set first.
  Textbook.FileName = dialog.FileName;
  AddSearchFolder(FolderOf(dialog.FileName));
  AddTextBookMenu(main);
}

void InstallTextbookLinks() {
  UserLibraryLinks.addTextbookMenu = [](const std::string& path) {
    // MainWindow is tested when the link is called, not when it is installed, so installing may
    // come before the window exists. A textbook reported before then is ignored and Textbook keeps
    // its file name.
    if (!MainWindow) return;
    Textbook.FileName = path;
    AddTextBookMenu(*MainWindow);
  };
}

}  // namespace ombrel

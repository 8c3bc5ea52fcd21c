// Textbook menus: a textbook menu file (".TXB") adds an item to the end of the
// main menu whose entries each list a group of example problems; choosing one
// in the Select Problem dialog opens its model, and its help file gets an
// item at the end of the Help menu.
//
// The file is text, each line cut to 255 characters:
//   1      the caption of the main-menu item
//   2      the format, an integer that must be 1
//   3..5   the title lines of the Select Problem dialog
//   6      a header line, not shown
//   7 on   ">caption" a group, ">>caption" a group inside the last ">" one
//          (numbered 1, 2 ... in file order, both kinds counted); the lines
//          after a group up to the next ">" line are its problems,
//          "name|model|help|fourth|" (help and fourth each taken only when a
//          "|" follows it); empty lines and lines beginning ";" are skipped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PlatformServices.h"
#include "shell/MenuTree.h"

namespace ombrel {

class TKUV_D;

constexpr size_t kTextbookLineLimit = 255;
// The names of the items a textbook adds, each handled with its Tag.
inline constexpr const char* kTextbookGroupItem = "TextBookItem";
inline constexpr const char* kTextbookHelpItem = "TextbookHelpItem";
inline constexpr const char* kTextbookMenuName = "TextbookMenu";

struct TTextbookProblemRec {
  std::string Name, ModelFile, HelpFile, Fourth;
};

// The file's lines as the reader takes them: every line bounded.
std::vector<std::string> TextbookLines(const std::string& bytes);
// Line 2 holds the format 1.
bool TextbookFormatOK(const std::vector<std::string>& lines);
// The textbook's main-menu item (checked, captioned from line 1) with one item
// per group; a ">>" group before any ">" one goes under the textbook item itself.
TMenuItemRec BuildTextbookMenu(const std::vector<std::string>& lines);
// The problems of group `number`; false at a malformed problem line, the
// problems before it listed.
bool GroupProblems(const std::vector<std::string>& lines, int32_t number, std::vector<TTextbookProblemRec>& problems);
// A problem line's fields; false without two "|".
bool ParseProblemLine(const std::string& line, TTextbookProblemRec& problem);

// A path named in a textbook: "..\" or "../" starts at the default folder, "\",
// "/" or a drive letter is absolute, anything else starts at `textbookFolder`;
// found in any case. `path` as written when nothing of that name exists.
std::string TextbookPath(const std::string& path, const std::string& textbookFolder);

// The main window's textbook menu.
struct TTextbookState {
  std::string FileName;     // the textbook menu file in use (255)
  std::string HelpFile;     // of the problem last opened (255)
  std::string ProblemName;  // (255)
};
extern TTextbookState Textbook;

// The Select Problem dialog (TIndexDlg), engine side.
class TIndexDlg {
 public:
  int32_t ProblemIndex = 0;
  std::string ModelFile, ProblemName, HelpFile, TextbookFolder;
  std::string Caption = "Select Problem";
  std::array<std::string, 3> Titles;
  std::vector<TTextbookProblemRec> Problems;
  int32_t ItemIndex = -1;
  bool OKEnabled = false;
  bool HelpEnabled = false;

  // Reads the textbook file: the titles and the group's problems; a single
  // problem is selected. Message 421 at a malformed line.
  void FormActivate();
  void theListClick(int32_t index);
  void OKBtnClick();
  void HelpBtnClick();
};

struct TTextbookLinks {
  // Shows the Select Problem dialog modally; without it the dialog is cancelled.
  std::function<TModalResult(TIndexDlg&)> showIndexDlg;
  // The help window shows `file` with `title` (an outside viewer may take it);
  // without it the help window's own request runs.
  std::function<void(const std::string& file, const std::string& title)> showHelp;
  // The main menu gained or lost its textbook item.
  std::function<void()> menusChanged;
};
extern TTextbookLinks TextbookLinks;

// Builds the menu of Textbook.FileName at the end of `main`'s menu (the old one removed).
void AddTextBookMenu(TKUV_D& main);
// Removes it, and the Help menu's items of the last problem.
void RemoveTextBookMenu(TKUV_D& main);
// A group item: the dialog, then the chosen problem's model opened.
void TextBookItemClick(TKUV_D& main, int32_t tag);
void doTextBookHelp();
// File, Load Textbook.
void LoadTextbook1Click(TKUV_D& main);
// Fills UserLibraryLinks.addTextbookMenu for the start-up scan.
void InstallTextbookLinks();

}  // namespace ombrel

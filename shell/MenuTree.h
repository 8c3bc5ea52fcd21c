// The main menu as data: every item with its caption, shortcut and help
// context, and whether its command is built. The window makes its menus from
// this tree, so a command missing from the program shows as a disabled item.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

struct TMenuItemRec {
  std::string Name;       // the item's name; its command is Name + "Click"
  std::string Caption;    // "-" for a separator
  std::string Shortcut;   // as written in the menu ("Ctrl+N", "F2"), "" for none
  int32_t HelpContext = 0;
  bool Built = false;     // the command exists
  bool Visible = true;
  // Set by the rules when the menu opens; an item whose command is not built
  // stays disabled whatever they say.
  bool Enabled = true;
  bool Checked = false;
  int32_t Tag = 0;
  std::vector<TMenuItemRec> Items;

  bool IsSeparator() const { return Caption == "-"; }
  // What the menu shows: a submenu opens whatever its own command.
  bool Offered() const { return Enabled && (Built || !Items.empty()); }
};

// File, Edit, Search, Options, Calculate, Tables, Plots, Windows, Help.
std::vector<TMenuItemRec> MainMenuTree();
// The item of that name anywhere in the tree, or nullptr.
TMenuItemRec* FindMenuItem(std::vector<TMenuItemRec>& tree, const std::string& name);

// The File menu's fixed items (the last is Exit); the recent files follow them.
constexpr size_t kFixedFileItems = 18;

// Rebuilds the recent-file items behind the fixed items: a separator, then one
// item per file of `recentFiles` (a list kept oldest first), the newest first,
// captioned "1. " + name and so on, its Tag the file's index in the list. Nothing follows Exit when
// `recentFileCount` (the preference) is 0.
void FixFileNameList(std::vector<TMenuItemRec>& fileMenu, const std::vector<std::string>& recentFiles,
                     int32_t recentFileCount);

// A library help file's caption: its name without folder, cut before ".HLP"
// or ".HTM" in any case; a ".PDF" stays.
std::string LibraryHelpCaption(const std::string& path);
// Rebuilds "Help for External Libraries": one item per help file in order,
// its Tag the file's index; disabled while there is none.
void BuildLibraryHelpItems(TMenuItemRec& menu, const std::vector<std::string>& helpFiles);

}  // namespace ombrel

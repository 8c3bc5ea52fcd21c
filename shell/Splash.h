// The splash window and About box (TAboutBox), engine side: its lines, the
// test that decides whether it offers the Preferences dialog, the keys that
// end its wait, and the choice among several textbook menu files after the
// library scan.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ombrel {

class TKUV_D;

// "6.927-3D (10/16/03)", with "Distributable Version " in front in a distributable program.
std::string SplashVersionLine(bool distributable);
// The system's name and its kernel's major and minor release: "Linux 6.1".
std::string SplashSystemLine();
std::string SplashSystemLine(const std::string& sysname, const std::string& release);

// Whether `folder` takes a new file: a file of a name no other has is created
// exclusively (never through a link), written and deleted; no existing file
// is touched.
bool FolderWritable(const std::string& folder);

struct TSplashButtonsRec {
  bool PreferencesVisible = true;
  int32_t ContinueLeft = -1;  // -1 where the form places it beside Preferences
};
// Unless distributable the folder is tested (a failure clears ProgramFolderWritable);
// when it takes files and the preferences file exists, or in a distributable
// program, only Continue shows, centred in a form `formWidth` wide.
TSplashButtonsRec SplashButtons(bool distributable, const std::string& defaultFolder,
                                const std::string& preferencesFile, int32_t formWidth, int32_t continueWidth);

enum class TSplashAction { None, Continue, Preferences };
// A key pressed while the splash waits: Enter, Escape and "C" continue, "P"
// opens the Preferences dialog; nothing with Ctrl held.
TSplashAction SplashKey(int32_t keyCode, bool ctrl);

// "P" or the Preferences button: the dialog on its first page; after OK the
// tool bar and the recent-file items follow the preferences. True after OK.
bool SplashPreferences(TKUV_D& main);

// The names the "Select .TXB file" dialog lists: without folder and without
// their last four characters.
std::vector<std::string> TextbookChoiceNames(const std::vector<std::string>& files);
// After the splash: with the scan not under LibraryManager.txt and more than
// one textbook file found, `choose` gives the index picked (the last one
// offered first) or -1 for Cancel; the chosen menu is built, Cancel removes any.
void ChooseTextbookAfterSplash(TKUV_D& main, const std::function<int32_t(const std::vector<std::string>&)>& choose);

// The distributable program's three about lines, from its information
// record; empty entries without one.
struct TSplashLinks {
  std::function<std::array<std::string, 3>()> distributableAboutLines;
};
extern TSplashLinks SplashLinks;

}  // namespace ombrel

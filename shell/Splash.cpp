#include "shell/Splash.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "compiler/UserLibraryFolders.h"
#include "core/DefaultsFile.h"
#include "core/FileNames.h"
#include "core/TextServices.h"
#include "core/Preferences.h"
#include "core/DisplayFonts.h"
#include "shell/MainWindow.h"
#include "shell/PreferencesDialog.h"
#include "shell/TextbookMenu.h"

namespace ombrel {

TSplashLinks SplashLinks;

std::string SplashVersionLine(bool distributable) {
  const std::string version = std::string("6.927") + "-3D" + " (10/16/03)";
  return distributable ? "Distributable Version " + version : version;
}

std::string SplashSystemLine(const std::string& sysname, const std::string& release) {
  int major = 0, minor = 0;
  std::sscanf(release.c_str(), "%d.%d", &major, &minor);
  char line[300];
  std::snprintf(line, sizeof line, "%s %d.%d", sysname.c_str(), major, minor);
  return line;
}

std::string SplashSystemLine() {
  utsname name{};
  if (uname(&name) != 0) return SplashSystemLine("Unknown", "");
  return SplashSystemLine(name.sysname, name.release);
}

bool FolderWritable(const std::string& folder) {
  std::random_device seed;
  for (int attempt = 0; attempt < 8; ++attempt) {
    const std::string path =
        (std::filesystem::path(folder) / ("KUV-" + std::to_string(::getpid()) + "-" + std::to_string(seed()) + ".tmp"))
            .string();
    // Exclusive and without following a link: a file the user keeps is never opened.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    const bool written = ::write(fd, "test\r\n", 6) == 6;
    const bool closed = ::close(fd) == 0;
    ::unlink(path.c_str());
    return written && closed;
  }
  return false;
}

TSplashButtonsRec SplashButtons(bool distributable, const std::string& defaultFolder,
                                const std::string& preferencesFile, int32_t formWidth, int32_t continueWidth) {
  TSplashButtonsRec r;
  bool writable = true;
  if (!distributable) {
    writable = FolderWritable(defaultFolder);
    if (!writable) ProgramFolderWritable = false;
  }
  if (distributable || (writable && IsOrdinaryFile(preferencesFile))) {
    r.PreferencesVisible = false;
    r.ContinueLeft = (formWidth - continueWidth) / 2;
  }
  return r;
}

TSplashAction SplashKey(int32_t keyCode, bool ctrl) {
  if (ctrl) return TSplashAction::None;
  switch (keyCode) {
    case 13:
    case 27:
    case 'C': return TSplashAction::Continue;
    case 'P': return TSplashAction::Preferences;
    default: return TSplashAction::None;
  }
}

bool SplashPreferences(TKUV_D& main) {
  TModalResult result = mrCancel;
  {
    TPreferencesDlg dialog;
    dialog.PixelsPerInch = ScreenPixelsPerInch();
    dialog.FormCreate();
    dialog.TabIndex = ppUnitSystem;
    dialog.TabSetClick();
    if (PreferencesDialogLinks.showModal) result = PreferencesDialogLinks.showModal(dialog);
    if (result != mrOK) dialog.CancelBtnClick();
    dialog.FormDestroy();
  }
  if (result != mrOK) return false;
  if (PreferencesDialogLinks.setSpeedbarVisible) PreferencesDialogLinks.setSpeedbarVisible(!Preferences.SpeedbarHidden);
  if (Preferences.RecentFileCount == 0) main.FixFileNameList();
  return true;
}

std::vector<std::string> TextbookChoiceNames(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  for (const std::string& file : files) {
    std::string name = std::filesystem::path(file).filename().string();
    name.resize(name.size() > 4 ? name.size() - 4 : 0);
    names.push_back(name);
  }
  return names;
}

void ChooseTextbookAfterSplash(TKUV_D& main, const std::function<int32_t(const std::vector<std::string>&)>& choose) {
  if (LibraryManagerActive || TextbookMenuFiles.size() < 2) return;
  const int32_t chosen = choose ? choose(TextbookChoiceNames(TextbookMenuFiles)) : -1;
  if (chosen >= 0 && static_cast<size_t>(chosen) < TextbookMenuFiles.size()) {
    Textbook.FileName = TextbookMenuFiles[static_cast<size_t>(chosen)];
    AddSearchFolder(std::filesystem::path(Textbook.FileName).parent_path().string());
    AddTextBookMenu(main);
  } else {
    RemoveTextBookMenu(main);
  }
}

}  // namespace ombrel

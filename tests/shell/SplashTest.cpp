// The splash window's engine side: its lines, the folder test, the buttons it
// shows, the keys that end its wait and the textbook choice after it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "compiler/UserLibraryFolders.h"
#include "core/DefaultsFile.h"
#include "core/Preferences.h"
#include "shell/MainWindow.h"
#include "shell/PreferencesDialog.h"
#include "shell/Splash.h"
#include "shell/TextbookMenu.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

namespace fs = std::filesystem;

// Checks the splash window's logic without drawing it: text lines, key actions, button states, and
// the two steps that may follow, a textbook choice or the Preferences dialog. The plain tests call
// free functions and compare what they return, while the fixture builds a started engine and a
// main form so that the later steps have a menu to change. The user's part is played by callbacks
// that return an index or a dialog result. Much of the state is global (ProgramFolderWritable,
// TextbookMenuFiles, LibraryManagerActive, Preferences), so tests set it before a call and the
// fixture or the test restores it.
TEST(Splash, VersionAndSystemLines) {
  EXPECT_EQ(SplashVersionLine(false), "6.927-3D (10/16/03)");
  EXPECT_EQ(SplashVersionLine(true), "Distributable Version 6.927-3D (10/16/03)");
  // Only the first two numbers of a release are kept, so "6.1.0-18-amd64" gives 6.1; a release
  // without a second number, as "5" below, gets ".0".
  EXPECT_EQ(SplashSystemLine("Linux", "6.1.0-18-amd64"), "Linux 6.1");
  EXPECT_EQ(SplashSystemLine("Linux", "5"), "Linux 5.0");
  // The real release differs by machine, so only the start of the line is compared; rfind from
  // position 0 can match nowhere else.
  EXPECT_EQ(SplashSystemLine().rfind("Linux ", 0), 0u);
}

TEST(Splash, KeysThatEndTheWait) {
  // Carriage return (13) and Escape (27) act like C. With Ctrl down the same letters do nothing.
  const struct {
    int32_t key;
    bool ctrl;
    TSplashAction action;
  } cases[] = {{'C', false, TSplashAction::Continue}, {13, false, TSplashAction::Continue},
               {27, false, TSplashAction::Continue},  {'P', false, TSplashAction::Preferences},
               {'C', true, TSplashAction::None},      {'P', true, TSplashAction::None},
               {'X', false, TSplashAction::None},     {1, false, TSplashAction::None}};
  for (const auto& c : cases) EXPECT_EQ(SplashKey(c.key, c.ctrl), c.action) << c.key << " ctrl " << c.ctrl;
}

// The two names differ only in case, so they are separate entries on a case-sensitive file system.
// Writing through the first would change "kept", and writing through the link would change the
// target in the other folder.
TEST(Splash, TheFolderTestTouchesNoFileOfTheUsers) {
  testing::TempFolder folder;
  // A file of the old test's name, and a link of that name to a file elsewhere.
  std::ofstream(folder / "KUV.tmp") << "kept";
  testing::TempFolder other;
  std::ofstream(other / "target.txt") << "elsewhere";
  fs::create_symlink(other / "target.txt", folder / "KUV.TMP");
  EXPECT_TRUE(FolderWritable(folder.path()));
  std::ifstream kept(folder / "KUV.tmp");
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "kept");
  std::ifstream target(other / "target.txt");
  target >> text;
  EXPECT_EQ(text, "elsewhere");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    (void)entry;
    ++files;
  }
  // Two entries remain, the file and the link. A third would be a probe file left behind.
  EXPECT_EQ(files, 2) << "the test's own file is gone";
  EXPECT_FALSE(FolderWritable(folder / "missing"));
}

TEST(Splash, PreferencesOfferedOnAFirstRunOrAFolderThatTakesNoFile) {
  testing::TempFolder folder;
  const std::string prefs = folder / "KUV.PRF";
  // Set to true beforehand so that the false seen after the missing folder can only come from
  // SplashButtons, which stores its folder test here.
  ProgramFolderWritable = true;
  TSplashButtonsRec first = SplashButtons(false, folder.path(), prefs, 470, 75);
  EXPECT_TRUE(first.PreferencesVisible);
  std::ofstream(prefs) << "x";
  TSplashButtonsRec later = SplashButtons(false, folder.path(), prefs, 470, 75);
  EXPECT_FALSE(later.PreferencesVisible);
  // A lone Continue button is centred: (470 - 75) / 2 is 197 in whole numbers.
  EXPECT_EQ(later.ContinueLeft, (470 - 75) / 2);
  TSplashButtonsRec unwritable = SplashButtons(false, folder / "missing", prefs, 470, 75);
  EXPECT_TRUE(unwritable.PreferencesVisible);
  EXPECT_FALSE(ProgramFolderWritable);
  ProgramFolderWritable = true;
  EXPECT_FALSE(SplashButtons(true, folder / "missing", prefs, 470, 75).PreferencesVisible);
  EXPECT_TRUE(ProgramFolderWritable) << "a distributable program tests nothing";
}

class SplashTextbookTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    // The form is created before the textbook files are written, so the tests themselves decide
    // what TextbookMenuFiles holds.
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    const char* book = "Book\r\n1\r\na\r\nb\r\nc\r\nh\r\n>A\r\n";
    for (const char* name : {"ONE.TXB", "TWO.TXB"}) {
      std::ofstream(folder / name, std::ios::binary) << book;
      files.push_back(folder / name);
    }
    LibraryManagerActive = false;
  }
  void TearDown() override {
    // These globals outlive the fixture and would carry a textbook into the next test.
    TextbookMenuFiles.clear();
    Textbook = TTextbookState();
    StartedEngineTest::TearDown();
  }
  // Looks only at the last menu item, where a textbook's menu is added.
  bool HasTextbookMenu() { return main.Menu.back().Name == kTextbookMenuName; }
  testing::TempFolder folder;
  TKUV_D main;
  std::vector<std::string> files;
};

TEST_F(SplashTextbookTest, SeveralTextbookFilesAreOfferedAndOneIsNot) {
  TextbookMenuFiles = files;
  std::vector<std::string> offered;
  ChooseTextbookAfterSplash(main, [&](const std::vector<std::string>& names) {
    offered = names;
    // Picks the last name offered: two names give index 1, which must lead to files[1].
    return static_cast<int32_t>(names.size()) - 1;
  });
  EXPECT_EQ(offered, (std::vector<std::string>{"ONE", "TWO"}));
  ASSERT_TRUE(HasTextbookMenu());
  EXPECT_EQ(Textbook.FileName, files[1]);
  // A result of -1 is Cancel. The menu from the choice above is still there, so this shows a
  // removal and not just a missing add.
  ChooseTextbookAfterSplash(main, [](const std::vector<std::string>&) { return -1; });
  EXPECT_FALSE(HasTextbookMenu()) << "Cancel removes it";
  TextbookMenuFiles = {files[0]};
  bool asked = false;
  // The comma expression sets the flag and then returns 0, so being asked at all leaves a trace.
  ChooseTextbookAfterSplash(main, [&](const std::vector<std::string>&) { return asked = true, 0; });
  EXPECT_FALSE(asked);
  // Under LibraryManager.txt nothing is asked either.
  TextbookMenuFiles = files;
  LibraryManagerActive = true;
  ChooseTextbookAfterSplash(main, [&](const std::vector<std::string>&) { return asked = true, 0; });
  EXPECT_FALSE(asked);
  LibraryManagerActive = false;
}

TEST_F(SplashTextbookTest, PreferencesFromTheSplashOpenOnTheFirstPageAndTheBarFollows) {
  // Static, so the lambda below can write it without a capture.
  static bool barShown = true;
  int32_t page = -1;
  PreferencesDialogLinks.setSpeedbarVisible = [](bool on) { barShown = on; };
  PreferencesDialogLinks.showModal = [&page](TPreferencesDlg& d) {
    page = d.TabIndex;
    // The check box says "shown" and the preference says "hidden", so unchecking it must store 1.
    d.SpeedbarCB.Checked = false;
    d.OKBtnClick();
    return mrOK;
  };
  const TPreferencesRec saved = Preferences;
  EXPECT_TRUE(SplashPreferences(main));
  EXPECT_EQ(page, 0);
  EXPECT_EQ(Preferences.SpeedbarHidden, 1);
  EXPECT_FALSE(barShown);
  // Cancel: nothing follows.
  barShown = true;
  // barShown is true again while the stored preference still hides the bar, so a stray update
  // after Cancel would turn it false.
  PreferencesDialogLinks.showModal = [](TPreferencesDlg&) { return mrCancel; };
  EXPECT_FALSE(SplashPreferences(main));
  EXPECT_TRUE(barShown);
  // The hooks and Preferences are global; both go back so that later tests start from their usual
  // values.
  PreferencesDialogLinks = TPreferencesDialogLinks();
  Preferences = saved;
}

}  // namespace
}  // namespace ombrel

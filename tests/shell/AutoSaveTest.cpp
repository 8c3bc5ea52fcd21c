// Auto-save on a started engine, its ticks driven by hand: the quiet "~" copy
// beside a named model with the editor left as it was, the question for an
// untitled model, and the states in which a tick does nothing. Then the Help
// menu's commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "evaluator/HelpWindow.h"
#include "files/ModelFiles.h"
#include "platform/FileDialogs.h"
#include "shell/AutoSave.h"
#include "shell/MainWindow.h"
#include "support/FakeFrame.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

// Calls the auto-save tick and the Help commands directly on a main window object, with a fake
// frame, an editor held in memory and scripted dialogs, so no test waits for a real timer. SetUp
// leaves a named, modified and unsaved model with the timer enabled, a state in which a tick
// writes its copy; the tests then change a condition and look at files, editor state and messages.
// The flags, hooks and registered pointers are global to the process, so TearDown resets them
// before the fixture's members are destroyed.
class AutoSaveTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    RegisterEquationsEditor(nullptr);
    RegisterChildWindows(&frame);
    InstallFileDialogs(&dialogs);
    // Each of these flags makes a tick do nothing, so one left on by an earlier test would keep
    // the copy from being written.
    MacroRecording = MacroWindowRunning = DDEActive = DialogShowing = DistributableMode = false;
    ASSERT_TRUE(main.FormCreate(testing::BuiltProgramFolder(), folder.path()));
    frame.exists = {cwEquations};
    AutoSaveLinks = TAutoSaveLinks();
    // Hands out the scripted answers in order and counts the questions. With none left it answers
    // Cancel, which switches auto-save off, so a repeated question comes to an end instead of
    // looping.
    AutoSaveLinks.askForName = [this] {
      ++asked;
      if (answers.empty()) return mrCancel;
      const TModalResult r = answers.front();
      answers.erase(answers.begin());
      return r;
    };
    main.SetAutoSaveTimer(true, 600000);
    // Only the name is set and no file is created, which lets a test check that a tick leaves
    // PUMP.KUV itself unwritten.
    ModelFileName = folder / "PUMP.KUV";
    ModelSaved = false;
    TTextEditor& editor = MemoryEditor();
    editor.SetText("x = 1\r\ny = 2\r\nz = x + y\r\n");
    editor.SetModified(true);
    // The first line takes 7 characters with its line end, so offset 9 is in the second line and
    // the selection is "= 2". Selection and first visible line are not 0, so putting them back can
    // be told from resetting them.
    editor.SetSelection(9, 3);
    editor.firstVisibleLine = 1;
  }
  void TearDown() override {
    // The hook captures this fixture, and the dialogs and the frame are its members; all three are
    // detached here, before they go away.
    AutoSaveLinks = TAutoSaveLinks();
    InstallFileDialogs(nullptr);
    RegisterChildWindows(nullptr);
    MacroRecording = MacroWindowRunning = DDEActive = DialogShowing = DistributableMode = false;
    ModelFileName.clear();
    MemoryEditor().SetText("");
    StartedEngineTest::TearDown();
  }
  // The copy lies in the model's own folder under the same name with "~" in front.
  bool CopyWritten() { return IsOrdinaryFile(folder / "~PUMP.KUV"); }

  testing::TempFolder folder;
  testing::FakeFrame frame;
  THeadlessFileDialogs dialogs;
  TKUV_D main;
  // Used up from the front, one for each question asked.
  std::vector<TModalResult> answers;
  int asked = 0;
};

TEST_F(AutoSaveTest, TheTimerFollowsThePreferenceAtStart) {
  // The timer runs only for a positive number of minutes outside distributable mode. The interval
  // is in milliseconds, so 10 minutes give 600000; it is checked only for the cases where the
  // timer is enabled.
  struct Case {
    int16_t minutes;
    bool distributable;
    bool enabled;
  } cases[] = {{10, false, true}, {1, false, true}, {0, false, false}, {-5, false, false}, {10, true, false}};
  for (const Case& c : cases) {
    Preferences.AutoSaveMinutes = c.minutes;
    DistributableMode = c.distributable;
    main.StartAutoSaveTimer();
    EXPECT_EQ(main.AutoSaveTimer.Enabled, c.enabled) << c.minutes;
    if (c.enabled) { EXPECT_EQ(main.AutoSaveTimer.Interval, c.minutes * 60000); }
  }
}

TEST_F(AutoSaveTest, ANamedModelIsCopiedQuietlyAndTheEditorStaysAsItWas) {
  main.AutoSaveTimerTimer();
  ASSERT_TRUE(CopyWritten());
  EXPECT_EQ(main.TempFileName, folder / "~PUMP.KUV");
  // The copy is not a save of the model: the model keeps its name, stays marked as unsaved, and
  // its own file is not created.
  EXPECT_EQ(ModelFileName, folder / "PUMP.KUV");
  EXPECT_FALSE(ModelSaved);
  EXPECT_FALSE(IsOrdinaryFile(folder / "PUMP.KUV"));
  const TTextEditor& editor = MemoryEditor();
  EXPECT_EQ(editor.SelStart(), 9);
  EXPECT_EQ(editor.SelLength(), 3);
  EXPECT_EQ(editor.firstVisibleLine, 1);
  EXPECT_FALSE(editor.readingLocked);
  EXPECT_TRUE(shown().empty());

  // The copy reads back as the model.
  const std::string text = MemoryEditor().Text();
  // Reading the copy replaces the editor's text, so the text was kept first for the comparison.
  ASSERT_TRUE(ReadModelFile(false, folder / "~PUMP.KUV"));
  EXPECT_EQ(MemoryEditor().Text(), text);
}

TEST_F(AutoSaveTest, AFailedCopyStillPutsTheEditorBack) {
  // The folder "gone" does not exist, so the copy cannot be created and the tick takes its failure
  // path.
  ModelFileName = folder / "gone/PUMP.KUV";
  ErrorNumber = 0;
  main.AutoSaveTimerTimer();
  EXPECT_FALSE(shown().empty());  // the save says why
  // The error number was 0 before the tick and must be 0 after it, so a failed copy leaves no
  // error behind for later work.
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_EQ(MemoryEditor().SelStart(), 9);
  EXPECT_EQ(MemoryEditor().SelLength(), 3);
  EXPECT_EQ(MemoryEditor().firstVisibleLine, 1);
  EXPECT_FALSE(MemoryEditor().readingLocked);
}

TEST_F(AutoSaveTest, NothingIsWrittenInTheseStates) {
  // Each entry puts its state on with true and takes it off with false, so the next one starts
  // from the state SetUp made. The last two turn the flag round, because there "on" means an
  // unmodified editor or a stopped timer.
  const std::vector<std::pair<const char*, std::function<void(bool)>>> states = {
      {"BatchMode", [](bool on) { BatchMode = on; }},
      {"MacroRecording", [](bool on) { MacroRecording = on; }},
      {"MacroWindowRunning", [](bool on) { MacroWindowRunning = on; }},
      {"DDEActive", [](bool on) { DDEActive = on; }},
      {"DistributableMode", [](bool on) { DistributableMode = on; }},
      {"DialogShowing", [](bool on) { DialogShowing = on; }},
      {"Calculating", [this](bool on) { main.Calculating = on; }},
      {"a modal window", [](bool on) {
         AutoSaveLinks.modalWindowOpen = on ? std::function<bool()>([] { return true; }) : nullptr;
       }},
      {"an unmodified editor", [](bool on) { MemoryEditor().SetModified(!on); }},
      {"the timer stopped", [this](bool on) { main.AutoSaveTimer.Enabled = !on; }},
  };
  for (const auto& [name, set] : states) {
    set(true);
    main.AutoSaveTimerTimer();
    set(false);
    // Nothing deletes the copy between the rounds, so once one state lets it be written the later
    // ones fail too; the first name reported is the one to look at.
    EXPECT_FALSE(CopyWritten()) << name;
  }
  // With all the states off again the same call writes the copy, which shows that the states
  // above, and nothing else in the set-up, held it back.
  main.AutoSaveTimerTimer();
  EXPECT_TRUE(CopyWritten());
}

TEST_F(AutoSaveTest, AnUntitledModelAsksForANameUntilItHasOne) {
  ModelFileName.clear();
  // Save File As..., the Save As cancelled; asked again; Save File As..., a name.
  answers = {mrOK, mrOK};
  // The first file dialog is cancelled and leaves the model untitled, so the question comes a
  // second time; the second dialog gives a name. That makes two questions for two queued answers.
  dialogs.answers.push_back({false, "", 0, {}, {}, {}});
  dialogs.answers.push_back({true, folder / "named.KUV", 0, {}, {}, {}});
  main.AutoSaveTimerTimer();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(ModelFileName, folder / "named.KUV");
  EXPECT_TRUE(IsOrdinaryFile(folder / "named.KUV"));
  // Once the model has a name the timer is running, at the interval SetUp gave it.
  EXPECT_TRUE(main.AutoSaveTimer.Enabled);
  EXPECT_EQ(main.AutoSaveTimer.Interval, 600000);
}

TEST_F(AutoSaveTest, DisableAutosaveStopsFurtherTicks) {
  ModelFileName.clear();
  answers = {mrCancel};
  main.AutoSaveTimerTimer();
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(main.AutoSaveTimer.Enabled);
  // The Cancel above stopped the timer, and a tick with a stopped timer returns before asking, so
  // the count stays at 1. No file dialog was opened either time.
  main.AutoSaveTimerTimer();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(dialogs.shown.empty());
}

// Adds to the auto-save fixture a hook that collects the captions of help windows instead of
// showing them, and a search path that a test can replace.
class HelpCommandsTest : public AutoSaveTest {
 protected:
  void SetUp() override {
    AutoSaveTest::SetUp();
    HelpWindowLinks.show = [this](const THelpWindow& w) { shownCaptions.push_back(w.Caption); };
  }
  void TearDown() override {
    HelpWindowLinks = THelpWindowLinks();
    // An empty savedPath means that no test step replaced the search path, so there is nothing to
    // put back.
    if (!savedPath.empty()) setenv("PATH", savedPath.c_str(), 1);
    AutoSaveTest::TearDown();
  }
  void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  // The search path holds a desktop opener, or none.
  void DesktopOpener(bool present) {
    // The real path is kept on the first call only; a second call would otherwise save the
    // replacement. The new path holds just the one folder, so an opener installed on the machine
    // is not found. The script stays in the folder once written, so a call with false has to come
    // before one with true.
    if (savedPath.empty()) savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    const std::string bin = folder / "bin";
    std::filesystem::create_directories(bin);
    if (present) {
      Write(bin + "/xdg-open", "#!/bin/sh\n");
      std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
    }
    setenv("PATH", bin.c_str(), 1);
  }
  std::vector<std::string> shownCaptions;
  std::string savedPath;
};

TEST_F(HelpCommandsTest, TheUpdateCheckNamesThisVersion) {
  main.KUVInstantUpdate1Click();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text,
            "This copy of KUV is version 6.927.  New versions come from the package or the build that this copy was "
            "installed from.");
  EXPECT_EQ(shown()[0].kind, akInfoOK);
  DistributableMode = true;
  // In distributable mode the command shows nothing, so the count stays at the one message from
  // before.
  main.KUVInstantUpdate1Click();
  EXPECT_EQ(shown().size(), 1u);
}

TEST_F(HelpCommandsTest, NewFeaturesGoThroughTheHelpWindow) {
  DefaultFolder = folder.path();
  Write(DefaultFolder + "/NewFeatures.htm", "<HTML><BODY>new</BODY></HTML>");
  main.NewFeatures1Click();
  EXPECT_TRUE(shownCaptions.empty());
  // The file begins as HTML and goes to the desktop as a document, with no help window. Below, the
  // same file name with plain text opens the help window, so the content decides and not the
  // extension.
  ASSERT_EQ(platform().openedDocuments.size(), 1u);
  EXPECT_EQ(std::filesystem::path(platform().openedDocuments[0]).filename(), "NewFeatures.htm");
  // A list kept as text is shown in the window under its own title.
  Write(DefaultFolder + "/NewFeatures.htm", "Version 6.927: the help window.");
  main.NewFeatures1Click();
  EXPECT_EQ(shownCaptions, std::vector<std::string>{"KUV New Features List"});
}

TEST_F(HelpCommandsTest, TheManualNeedsAViewerAndItsFile) {
  ProgramFolder = folder.path();
  DesktopOpener(false);
  main.KUVManual1Click();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "A program that opens PDF documents was not found.");
  EXPECT_EQ(shown()[0].kind, akWarningOK);
  // Without a viewer the command also takes its own menu item away. The later calls still work
  // because they call the handler directly and do not go through the menu.
  EXPECT_FALSE(FindMenuItem(main.Menu, "KUVManual1")->Built);

  DesktopOpener(true);
  main.KUVManual1Click();
  // With a viewer but no manual in the program folder the command only beeps; once the file is
  // written, the next call opens it. The message count stays at 1 through both.
  EXPECT_EQ(platform().beeps, 1);
  EXPECT_TRUE(platform().openedDocuments.empty());
  Write(folder / "KUV_MANUAL.PDF", "%PDF-1.4");
  main.KUVManual1Click();
  ASSERT_EQ(platform().openedDocuments.size(), 1u);
  EXPECT_EQ(std::filesystem::path(platform().openedDocuments[0]).filename(), "KUV_MANUAL.PDF");
  EXPECT_EQ(shown().size(), 1u);
}

TEST_F(HelpCommandsTest, HelpIndexAndUsingHelpOpenTheHelpFile) {
  ProgramFolder = folder.path();
  Write(folder / "KUV.HLP", "?_help");
  main.HelpIndex1Click();
  main.UsingHelp1Click();
  // Both commands open the same help file from the program folder, so it is listed twice. In
  // distributable mode the index command adds no third entry.
  EXPECT_EQ(platform().helpFiles, (std::vector<std::string>{folder / "KUV.HLP", folder / "KUV.HLP"}));
  DistributableMode = true;
  main.HelpIndex1Click();
  EXPECT_EQ(platform().helpFiles.size(), 2u);
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace ombrel

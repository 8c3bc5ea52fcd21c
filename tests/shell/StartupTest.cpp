// The main block's order and the first model, through a recording view.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "shell/EngineStart.h"
#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/FileReading.h"
#include "core/ModelReset.h"
#include "core/ProgramInit.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/WindowLinks.h"
#include "files/ModelFiles.h"
#include "shell/MainWindow.h"
#include "shell/Startup.h"
#include "support/StartedEngine.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

// Runs the program's start without real windows and checks the order of its steps and the state it
// leaves. RunStartup gets a view that turns calls into strings, so a whole start can be compared
// as one list. The fixture writes a small model file, and each test passes other parameters: a
// model, a switch, a macro file or a missing name. The results are then read from the outcome, the
// view's steps, the messages shown and globals such as CompiledCurrent and BatchMode.
class RecordingStartupView : public TStartupView {
 public:
  void CreateMainWindow(TKUV_D&) override { steps.push_back("main window"); }
  void SetApplicationTitle(const std::string& title) override { steps.push_back("title " + title); }
  void CreateChildWindows() override { steps.push_back("child windows"); }
  void ShowMainWindow(bool minimised) override { steps.push_back(minimised ? "minimised" : "shown"); }
  void ShowEquationsWindow() override {
    // Unlike the other hooks this one also changes program state, making the Equations window the
    // active child.
    steps.push_back("equations window");
    ActiveChildWindow = cwEquations;
  }
  void FocusEditor() override { steps.push_back("focus"); }
  bool CtrlHeld() override { return ctrl; }

  std::vector<std::string> steps;
  bool ctrl = false;
};

// Keeps the view and the main form as members, so a test can set the view up before Start and read
// both afterwards.
class StartupTest : public testing::StartedEngineTest {
 protected:
  void SetUp() override {
    StartedEngineTest::SetUp();
    // With no editor registered, the model text is read back through MemoryEditor().
    RegisterEquationsEditor(nullptr);
    // The file has a leading directive and mixed-in bare line feeds on purpose; the first test
    // checks what becomes of both.
    std::ofstream(folder / "pump.txt", std::ios::binary) << "{$DS.}x = 2*y\ny = 3\n";
  }
  void TearDown() override {
    // A hidden start or a macro start sets these globals, which would change the next test's
    // start.
    BatchMode = HiddenStart = false;
    MemoryEditor().SetText("");
    StartedEngineTest::TearDown();
  }
  // The last argument is the store of instance names. It is null here, so only the test of a
  // second copy, which calls RunStartup itself, exercises that question.
  TStartupOutcome Start(const TParameters& params) {
    return RunStartup(params, testing::BuiltProgramFolder(), folder.path(), main, view, nullptr);
  }

  testing::TempFolder folder;
  RecordingStartupView view;
  TKUV_D main;
};

TEST_F(StartupTest, AModelFileIsOpenedAndCompiledQuietly) {
  const TStartupOutcome outcome = Start({folder / "pump.txt"});
  EXPECT_TRUE(outcome.RunLoop);
  EXPECT_EQ(view.steps, (std::vector<std::string>{"main window", "title KUV", "child windows", "title KUV",
                                                  "shown", "equations window", "focus"}));
  // The "{$DS.}" directive is gone from the text, and each bare "\n" has become "\r\n".
  EXPECT_EQ(MemoryEditor().Text(), "x = 2*y\r\ny = 3\r\n");
  EXPECT_TRUE(CompiledCurrent);
  EXPECT_TRUE(ModelSaved);
  EXPECT_EQ(ErrorNumber, 0);
  EXPECT_TRUE(shown().empty());  // the quiet compile shows nothing
  EXPECT_EQ(ModelFileName, folder / "pump.txt");
  EXPECT_EQ(main.CaptionText, "KUV:  " + (folder / "pump.txt"));
  EXPECT_EQ(InstanceName, "KUV");
}

// The directive names equation 2, so the first equation keeps its unit check (flag 1) and the
// second loses it (flag 0). The directive itself and the line break before it do not all stay in
// the text: it ends after "[m]\r\n".
TEST_F(StartupTest, TheFirstModelsUnitCheckDirectiveIsApplied) {
  std::ofstream(folder / "nc.txt", std::ios::binary) << "a = 1\r\nb = 2 [m]\r\n{$NC$ 2 }";
  EXPECT_TRUE(Start({folder / "nc.txt"}).RunLoop);
  EXPECT_EQ(MemoryEditor().Text(), "a = 1\r\nb = 2 [m]\r\n");
  const TEquationRec* first = MainProgramUnit()->FirstEquation;
  // Stops the test here if there are fewer than two equations, since both pointers are followed
  // below.
  ASSERT_TRUE(first && first->Next);
  EXPECT_EQ(first->CheckUnitsFlag, 1);
  EXPECT_EQ(first->Next->CheckUnitsFlag, 0);
}

// The unclosed bracket in the second line makes the compile fail. The failure shows no message and
// leaves the model uncompiled, but the text is open and the message loop still runs.
TEST_F(StartupTest, AModelWithAnErrorOpensQuietlyWithTheSelectionAtItsStart) {
  std::ofstream(folder / "bad.txt", std::ios::binary) << "a = 1\nb = (2\n";
  EXPECT_TRUE(Start({folder / "bad.txt"}).RunLoop);
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(MemoryEditor().SelStart(), 0);
  EXPECT_EQ(MemoryEditor().SelLength(), 0);  // typing replaces nothing
  EXPECT_FALSE(CompiledCurrent);
  EXPECT_FALSE(BatchMode);
}

// The first object holds the name "KUVApp" and the second opens the same lock path, so the start
// finds a running copy and asks. The answer No gives exit status 0 and ends the steps after the
// title, before child windows are made.
TEST_F(StartupTest, NoToAnotherCopyEndsBeforeAnyWindowShows) {
  testing::TempFolder locks;
  TInstanceNames first, second;
  ASSERT_TRUE(first.Open(locks / "ombrel"));
  bool existed = true;
  ASSERT_TRUE(first.Create("KUVApp", existed));  // running: copy 1
  ASSERT_TRUE(second.Open(locks / "ombrel"));
  // The answer is queued before the start, because the question comes up inside RunStartup.
  platform().answers = {mrNo};
  const TStartupOutcome outcome =
      RunStartup({folder / "pump.txt"}, testing::BuiltProgramFolder(), folder.path(), main, view, &second);
  EXPECT_FALSE(outcome.RunLoop);
  EXPECT_EQ(outcome.ExitStatus, 0);
  EXPECT_EQ(view.steps, (std::vector<std::string>{"main window", "title KUV"}));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, GetMessageText(391));
}

TEST_F(StartupTest, CtrlHeldOpensWithoutCompiling) {
  // Ctrl is reported in two places, the view and the platform, and both are set so that they
  // agree.
  view.ctrl = platform().ctrlDown = true;
  EXPECT_TRUE(Start({folder / "pump.txt"}).RunLoop);
  EXPECT_EQ(MemoryEditor().Text(), "x = 2*y\r\ny = 3\r\n");
  EXPECT_FALSE(CompiledCurrent);
}

TEST_F(StartupTest, HideStartsMinimisedWithoutAModel) {
  EXPECT_TRUE(Start({"/HIDE"}).RunLoop);
  EXPECT_TRUE(HiddenStart);
  // Four steps come before the window is shown (main window, title, child windows, title), so
  // index 4 is the show step.
  EXPECT_EQ(view.steps[4], "minimised");
  EXPECT_EQ(MemoryEditor().Text(), "");
  EXPECT_TRUE(shown().empty());
}

// The test writes no run.emf: the start only records the name and leaves the playing to the caller
// through PlayMacroFile. BatchMode is on and the window is minimised.
TEST_F(StartupTest, AMacroFileIsPlayedInsteadOfTheMessageLoop) {
  const TStartupOutcome outcome = Start({folder / "run.emf"});
  EXPECT_FALSE(outcome.RunLoop);
  EXPECT_TRUE(outcome.PlayMacroFile);
  EXPECT_TRUE(BatchMode);
  EXPECT_EQ(MacroFileName, folder / "run.emf");
  // No Equations window; the reset made it the front window all the same.
  EXPECT_EQ(view.steps, (std::vector<std::string>{"main window", "title KUV", "child windows", "title KUV",
                                                  "minimised", "focus"}));
}

// Exactly one message is expected, and RunLoop stays true with an empty editor.
TEST_F(StartupTest, AMissingModelFileIsReportedAndTheStartGoesOn) {
  EXPECT_TRUE(Start({folder / "missing.txt"}).RunLoop);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "File " + (folder / "missing.txt") + " was not found.");
  EXPECT_EQ(MemoryEditor().Text(), "");
}

}  // namespace
}  // namespace ombrel

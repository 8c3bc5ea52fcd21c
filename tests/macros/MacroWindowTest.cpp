// The Macro window's engine side: the File command, the layout, Play and the
// save offered on closing.
#include <filesystem>

#include "MacroFixture.h"
#include "platform/FileDialogs.h"
#include "shell/macros/MacroWindow.h"

namespace ombrel {
namespace {

using testing::MacroTest;

struct TCreated {
  std::string caption;
  std::vector<std::string> lines;
};
// Filled by the capture-free lambdas in SetUp, which is why these stand outside the fixture.
std::vector<TCreated> created;
int closes = 0;

class MacroWindowTest : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    created.clear();
    closes = 0;
    MacroWindowFormLinks.create = [](const std::string& caption, const std::vector<std::string>& lines) {
      created.push_back({caption, lines});
    };
    MacroWindowFormLinks.close = [] { ++closes; };
    HeadlessFileDialogs().answers.clear();
    HeadlessFileDialogs().shown.clear();
  }
  void TearDown() override {
    MacroWindowFormLinks = TMacroWindowFormLinks();
    // PlayRecordsNothingAndResumesRecording ends with recording still on, so the flag has to be
    // cleared here.
    MacroRecording = false;
    MacroTest::TearDown();
  }
  // Queues the answer for one file dialog. It must be called before the click that opens the
  // dialog; with no answer queued the dialog counts as cancelled.
  void Choose(const std::string& path) {
    THeadlessFileDialogs::TAnswer answer;
    answer.FileName = path;
    HeadlessFileDialogs().answers.push_back(answer);
  }
};

TEST_F(MacroWindowTest, ANameWithoutExtensionRecordsIntoAnEmfFile) {
  Choose(folder / "run");
  main.MakeMacro1Click();
  ASSERT_EQ(created.size(), 1u);
  EXPECT_EQ(MacroWindowFileName, folder / "run.emf");
  EXPECT_EQ(created[0].caption, "Building Macro Command List in " + (folder / "run.emf"));
  EXPECT_TRUE(created[0].lines.empty());
  EXPECT_TRUE(MacroRecording);
  ASSERT_EQ(HeadlessFileDialogs().shown.size(), 1u);
  EXPECT_EQ(HeadlessFileDialogs().shown[0].DefaultExt, "emf");
  EXPECT_TRUE(HeadlessFileDialogs().shown[0].OverwritePrompt);

  // The same item while recording closes the window; the next opens a fresh one.
  main.MakeMacro1Click();
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(MacroRecording);
  // Choosing a file that exists loads its lines into the new window, without their line ends.
  Write(folder / "old.emf", "OPEN a.KUV\r\nSOLVE\r\n");
  Choose(folder / "old.emf");
  main.MakeMacro1Click();
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[1].lines, (std::vector<std::string>{"OPEN a.KUV", "SOLVE"}));

  // Cancel changes nothing.
  main.MakeMacro1Click();
  // The click above only ended the recording. This one opens the dialog, finds no queued answer
  // and so creates no window.
  main.MakeMacro1Click();
  EXPECT_EQ(created.size(), 2u);
  EXPECT_FALSE(MacroRecording);
}

TEST_F(MacroWindowTest, TheControlsFollowTheClientArea) {
  // The top of the play button is (100 - 25) / 4 = 18.75, cut to 18.
  const TMacroWindowLayout l = MacroWindowLayout(300, 100);
  EXPECT_EQ(l.playLeft, 229);
  EXPECT_EQ(l.playTop, 18);
  EXPECT_EQ(l.helpLeft, 229);
  EXPECT_EQ(l.helpTop, 58);
  EXPECT_EQ(l.memoWidth, 219);
  EXPECT_EQ(l.memoHeight, 100);
  // (91 - 25) / 4 drops its fraction: 16.
  EXPECT_EQ(MacroWindowLayout(780, 91).playTop, 16);

  // A height of 120 docked at the bottom of 600 puts the top at 480. The equations' 590 would
  // reach past that and is cut to 480, while 300 already fits and yields -1 in place of a new
  // height.
  const TMacroDock d = DockMacroWindow(1000, 600, 120, 0, 590);
  EXPECT_EQ(d.top, 480);
  EXPECT_EQ(d.width, 1000);
  EXPECT_EQ(d.equationsHeight, 480);
  EXPECT_EQ(DockMacroWindow(1000, 600, 120, 0, 300).equationsHeight, -1);
}

// Unchanged text closes without a question. Answering No closes and writes no file, Yes saves
// first, and only a save that fails returns false, so the text is not lost.
TEST_F(MacroWindowTest, ClosingAChangedTextAsksOnceAndAFailedSaveKeepsTheWindow) {
  MacroWindowFileName = folder / "keep.emf";
  EXPECT_TRUE(MacroWindowMayClose(false, {"SOLVE"}));
  EXPECT_TRUE(shown().empty());

  platform().answers = {mrNo};
  EXPECT_TRUE(MacroWindowMayClose(true, {"SOLVE"}));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Save macro in file " + (folder / "keep.emf") + "?");
  EXPECT_FALSE(std::filesystem::exists(folder / "keep.emf"));

  platform().answers = {mrYes};
  EXPECT_TRUE(MacroWindowMayClose(true, {"OPEN a.KUV", "SOLVE"}));
  // Read in binary so that the CR LF after each line, the last one included, is compared as
  // written.
  std::ifstream in(folder / "keep.emf", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "OPEN a.KUV\r\nSOLVE\r\n");

  // The missing folder makes the save fail after the Yes, so the last message shown is the error,
  // not the question.
  MacroWindowFileName = folder / "no-such-folder/x.emf";
  platform().answers = {mrYes};
  EXPECT_FALSE(MacroWindowMayClose(true, {"SOLVE"}));
  EXPECT_EQ(shown().back().kind, akErrorOK) << "the I/O message";
}

// Recording is on when Play starts, yet the played lines must not be added to the recorded ones,
// and the flag must be on again afterwards. The value of x shows that the macro really ran.
TEST_F(MacroWindowTest, PlayRecordsNothingAndResumesRecording) {
  testing::FakeMacroWindow window;
  RegisterMacroWindow(&window);
  Type("x = 5\r\n");
  window.lines = {"SOLVE", "UPDATEGUESS"};
  MacroRecording = true;
  PlayMacroWindow();
  EXPECT_TRUE(RecordedMacroLines().empty());
  EXPECT_TRUE(MacroRecording);
  EXPECT_FALSE(MacroWindowRunning);
  EXPECT_EQ(Value("x"), 5);
}

}  // namespace
}  // namespace ombrel

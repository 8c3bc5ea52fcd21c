// Audio-visual buttons: the frame sizes read from generated AVI, MPEG and WAV
// files, the dialog's rules, and the rules that load, play, repeat and place
// the player, with a fake player.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "core/VariableIndex.h"
#include "diagram/AviHeader.h"
#include "diagram/DiagramFixture.h"
#include "diagram/MovieButtons.h"
#include "fuzz/AviHeaderHarness.h"
#include "support/CorpusReplay.h"
#include "support/FakeMediaPlayer.h"
#include "support/MovieFiles.h"
#include "support/TestFolders.h"

namespace ombrel::testing {
namespace {

// Gives each test real movie files in a folder of its own, a fake player and the control that
// drives it. The dialog is never shown: the control's showDialog link is answered here by filling
// in the boxes and pressing OK, so a test sees the same path from dialog to button to player as a
// user's click would take.
class MovieButtons : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    // The process number keeps test programs that run at the same time out of each other's files.
    folder = std::filesystem::temp_directory_path() / ("ombrel-movies-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    avi = (folder / "tiny.avi").string();
    mpg = (folder / "clip.mpg").string();
    wav = (folder / "ding.wav").string();
    WriteBytes(avi, TinyAvi(40, 30, {0xFF0000, 0x00FF00, 0x0000FF}));
    WriteBytes(mpg, MpegHead(352, 240));
    WriteBytes(wav, TinyWav());
    // Stands in for the user. With no fill set the dialog is accepted as it opened, and the
    // control receives whatever OK answers, a refusal included.
    control.Links.showDialog = [this](TDiagAVIDlg& dlg) {
      if (fill) fill(dlg);
      return dlg.OKBtnClick();
    };
  }
  void TearDown() override {
    std::filesystem::remove_all(folder);
    DiagramTest::TearDown();
  }
  // A button made through the tool with the file and the place given.
  int32_t AddButton(const std::string& file, int16_t left, int16_t top, int16_t width, int16_t height,
                    bool repeat = false, bool showPlayer = false) {
    fill = [&](TDiagAVIDlg& dlg) {
      dlg.AVIFileEdit.Value = file;
      // Has to come before the size boxes are set: the change handler writes the movie's frame
      // size into them, and the asked-for size must replace that.
      dlg.AVIFileEditChange();
      dlg.LeftE.Value = std::to_string(left);
      dlg.TopE.Value = std::to_string(top);
      dlg.WidthE.Value = std::to_string(width);
      dlg.HeightE.Value = std::to_string(height);
      dlg.AutoRepeatCB = repeat;
      dlg.ButtonsCB = showPlayer;
    };
    // The result is the new button's index in Diagram.Buttons, or -1 when the dialog is cancelled.
    return control.MovieButtonClick(0);
  }

  std::filesystem::path folder;
  std::string avi, mpg, wav;
  // Declared before control, which is constructed with it; members are built in the order they are
  // declared.
  FakeMediaPlayer player;
  TMovieControl control{player};
  std::function<void(TDiagAVIDlg&)> fill;
};

TEST_F(MovieButtons, FrameSizesComeFromTheFilesOwnHeaders) {
  std::vector<uint8_t> topDown = TinyAvi(64, 48, {0x102030});
  // The stored height is negative but the expected one is 48, so the sign must be dropped.
  SetLE32(topDown, 0xB4, static_cast<uint32_t>(-48));  // strf's height: a top-down bitmap
  std::vector<uint8_t> cut = TinyAvi(40, 30, {0});
  // The width at 0xB0 is still there, but the height at 0xB4 is gone; half a size must not be
  // reported.
  cut.resize(0xB4);  // ends inside the format block
  std::vector<uint8_t> oversized = TinyAvi(40, 30, {0});
  // So near the signed 32-bit limit that adding 16 to it would overflow, which tests the bounds
  // check as well as the size.
  SetLE32(oversized, 0xA8, 0x7FFFFFF0u);  // strf claims more bytes than the file has
  std::vector<uint8_t> huge = TinyAvi(40, 30, {0});
  // Button sides are 16-bit signed numbers, which end at 32767.
  SetLE32(huge, 0xB0, 40000);  // wider than a button can be
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool read;
    int32_t width, height;
  } cases[] = {
      {"avi", TinyAvi(40, 30, {0xFF0000}), true, 40, 30},
      {"top-down avi", topDown, true, 64, 48},
      {"mpeg", MpegHead(352, 240), true, 352, 240},
      {"small mpeg", MpegHead(320, 176), true, 320, 176},
      {"wav", TinyWav(), false, -1, -1},
      {"cut avi", cut, false, -1, -1},
      {"oversized chunk", oversized, false, -1, -1},
      {"too wide", huge, false, -1, -1},
      {"empty", {}, false, -1, -1},
  };
  for (const Case& c : cases) {
    // The same neutral name serves for every case, so the kind of file has to be told from its
    // bytes and not from its extension.
    const std::string path = (folder / "case.bin").string();
    WriteBytes(path, c.bytes);
    // Starting at -1 shows that a failed read leaves both results as they were.
    int32_t w = -1, h = -1;
    EXPECT_EQ(ReadMovieFrameSize(path, w, h), c.read) << c.name;
    EXPECT_EQ(w, c.width) << c.name;
    EXPECT_EQ(h, c.height) << c.name;
  }
  int32_t w = 0, h = 0;
  EXPECT_FALSE(ReadMovieFrameSize((folder / "absent.avi").string(), w, h));
}

TEST_F(MovieButtons, TheFileNameSetsTheSizeBoxes) {
  struct Case {
    std::string file;
    const char *width, *height;
    bool lockEnabled;
    int16_t frameWidth, frameHeight;  // after OK
  } cases[] = {
      {avi, "40", "30", true, 40, 30},
      {mpg, "352", "240", true, 352, 240},
      {wav, "352", "240", false, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh dialog for each file, so the 352 x 240 shown for the sound file is what the handler
    // gives a file without a frame, not a leftover of the MPEG case.
    TDiagAVIDlg dlg;
    dlg.FormActivate();
    dlg.AVIFileEdit.Value = c.file;
    dlg.AVIFileEditChange();
    EXPECT_EQ(dlg.WidthE.Value, c.width) << c.file;
    EXPECT_EQ(dlg.HeightE.Value, c.height) << c.file;
    EXPECT_EQ(dlg.LockAspectEnabled, c.lockEnabled) << c.file;
    // The frame sizes are compared after OK, so a refusal ends the test here.
    ASSERT_EQ(dlg.OKBtnClick(), mrOK) << c.file;
    EXPECT_EQ(dlg.FrameWidth, c.frameWidth) << c.file;
    EXPECT_EQ(dlg.FrameHeight, c.frameHeight) << c.file;
  }
}

TEST_F(MovieButtons, OkRefusesAMissingFileAndBadEntries) {
  TDiagAVIDlg dlg;
  dlg.FormActivate();
  EXPECT_FALSE(dlg.DeleteVisible);
  EXPECT_EQ(dlg.LeftE.Value, "25");
  EXPECT_EQ(dlg.WidthE.Value, "0");
  dlg.AVIFileEdit.Value = (folder / "absent.avi").string();
  // mrNone means the dialog stays open, with the focus on the box to be corrected.
  EXPECT_EQ(dlg.OKBtnClick(), mrNone);
  EXPECT_EQ(dlg.Focus, "AVIFileEdit");
  EXPECT_EQ(platform().beeps, 1);
  // Set without calling the change handler, so the size boxes keep their 0 for the last check of
  // this test.
  dlg.AVIFileEdit.Value = avi;
  // A negative number, a fraction, nothing, and two words. A single word would not do here, since
  // a place may be the name of a variable.
  for (const char* bad : {"-5", "1.5", "", "a b"}) {
    // Cleared so that each round proves the focus was set again.
    dlg.Focus.clear();
    dlg.TopE.Value = bad;
    EXPECT_EQ(dlg.OKBtnClick(), mrNone) << bad;
    EXPECT_EQ(dlg.Focus, "TopE") << bad;
  }
  // Width and height 0 become 25 x 25.
  dlg.TopE.Value = "25";
  ASSERT_EQ(dlg.OKBtnClick(), mrOK);
  EXPECT_EQ(dlg.Width, 25);
  EXPECT_EQ(dlg.Height, 25);
}

TEST_F(MovieButtons, APlaceMayNameAVariable) {
  // Through the variable index, as a compiled model has it.
  AddVariable("X");
  // Variables are numbered from 1, so the count is also the number of the one just added.
  const int32_t x = main().VariableCount();
  main().Var(x).Value = 300;
  TDiagAVIDlg dlg;
  // Differs from X's 300 on purpose: an existing variable keeps its value, and the button's 40
  // must not overwrite it.
  dlg.Left = 40;
  dlg.FormActivate();
  dlg.AVIFileEdit.Value = avi;
  dlg.LeftE.Value = "X";
  dlg.TopE.Value = "Ytop";  // new: it takes the button's coordinate
  ASSERT_EQ(dlg.OKBtnClick(), mrOK);
  // Entry 0 belongs to the left side and entry 1 to the top.
  EXPECT_EQ(dlg.Variables[0], x);
  ASSERT_EQ(main().VariableCount(), 2);
  EXPECT_EQ(dlg.Variables[1], 2);
  EXPECT_EQ(main().Var(2).Value, 25);
  EXPECT_EQ(main().Var(1).Value, 300);
  // Shown again by name.
  TDiagAVIDlg again;
  // Only the variable numbers are handed over; the dialog has to look the names up from them.
  again.Variables = dlg.Variables;
  again.FormActivate();
  EXPECT_EQ(again.LeftE.Value, "X");
  EXPECT_EQ(again.TopE.Value, "Ytop");
}

TEST_F(MovieButtons, LockedRatioRecomputesTheOtherSide) {
  TDiagAVIDlg dlg;
  dlg.FormActivate();
  dlg.AVIFileEdit.Value = avi;
  dlg.AVIFileEditChange();  // 40 x 30
  dlg.WidthE.Value = "100";
  // Typing alone recomputes nothing; leaving the box does. The ratio is locked from the start, so
  // 100 * 30 / 40 gives a height of 75.
  dlg.WidthEExit();
  EXPECT_EQ(dlg.HeightE.Value, "75");
  dlg.HeightE.Value = "45";
  // The other way round: 45 * 40 / 30 gives a width of 60.
  dlg.HeightEExit();
  EXPECT_EQ(dlg.WidthE.Value, "60");
  // A width that is no whole number beeps and leaves the height.
  dlg.WidthE.Value = "";
  dlg.WidthEExit();
  EXPECT_EQ(dlg.HeightE.Value, "45");
  EXPECT_EQ(platform().beeps, 1);
  // Unlocked, leaving a box changes nothing.
  dlg.LockAspectCB = false;
  dlg.WidthE.Value = "200";
  dlg.WidthEExit();
  EXPECT_EQ(dlg.HeightE.Value, "45");
  // A sound file's frame 0 x 0: no division by a zero side.
  TDiagAVIDlg sound;
  sound.FormActivate();
  sound.HeightE.Value = "50";
  sound.HeightEExit();
  EXPECT_EQ(sound.WidthE.Value, "0");
}

TEST_F(MovieButtons, TheToolAddsAButtonShowingItsFirstFrame) {
  const int32_t b = AddButton(avi, 30, 40, 80, 60);
  ASSERT_EQ(b, 0);
  // Refers into Diagram.Buttons, so it is read only before the next button is added.
  const TPlotButtonRec& rec = Diagram.Buttons[0];
  EXPECT_EQ(rec.Kind, bkMovie);
  EXPECT_EQ(rec.Target, avi);
  EXPECT_EQ(rec.Bounds.Left, 30);
  EXPECT_EQ(rec.Bounds.Right, 110);
  EXPECT_EQ(rec.Bounds.Bottom, 100);
  // The file's own frame width is kept apart from the width of 80 at which the button shows it.
  EXPECT_EQ(rec.FrameWidth, 40);
  EXPECT_FALSE(rec.HasGlyph);
  // Paused at position 0 is how the first frame comes to be seen without the movie running.
  EXPECT_EQ(player.mode, TMediaPlayer::mpPaused);
  EXPECT_EQ(player.position, 0);
  EXPECT_TRUE(player.autoRewind);
  EXPECT_EQ(player.button, 0);
  EXPECT_EQ(player.displayWidth, 80);
  EXPECT_EQ(control.CurrentButton(0), 0);
  EXPECT_FALSE(player.visible);
  // A sound file gets the audio image; a button of no size is 25 x 25.
  const int32_t s = AddButton(wav, 10, 10, 0, 0);
  EXPECT_TRUE(ShowsSoundGlyph(Diagram.Buttons[static_cast<size_t>(s)]));
  EXPECT_TRUE(Diagram.Buttons[static_cast<size_t>(s)].HasGlyph);
  EXPECT_EQ(Diagram.Buttons[static_cast<size_t>(s)].Bounds.Right, 35);
  EXPECT_EQ(Diagram.Buttons[static_cast<size_t>(s)].Bounds.Bottom, 35);
  // Cancel adds nothing.
  control.Links.showDialog = [](TDiagAVIDlg&) { return mrCancel; };
  EXPECT_EQ(control.MovieButtonClick(0), -1);
  EXPECT_EQ(Diagram.Buttons.size(), 2u);
}

TEST_F(MovieButtons, ARepeatingMoviePlaysAgainUntilEditMode) {
  bool run = true;
  // Holds run by reference, so changing the variable below changes the mode the control is told.
  control.Links.runMode = [&](int32_t) { return run; };
  const int32_t b = AddButton(avi, 30, 40, 80, 60, true);
  control.LeftButtonDown(b, true);
  EXPECT_EQ(player.mode, TMediaPlayer::mpPlaying);
  for (int round = 0; round < 3; ++round) {
    player.RunToEnd();
    // The test passes the player's end-of-play notice on by hand; this call is what starts the
    // next round.
    control.MediaPlayer1Notify();
    EXPECT_EQ(player.mode, TMediaPlayer::mpPlaying) << round;
    EXPECT_EQ(player.position, 0) << round;
  }
  run = false;
  control.ToEditMode(0);
  EXPECT_EQ(player.mode, TMediaPlayer::mpStopped);
  player.RunToEnd();
  // A notice that arrives after the change to edit mode must not start the movie again.
  control.MediaPlayer1Notify();
  EXPECT_EQ(player.mode, TMediaPlayer::mpStopped);
  // Without the option a movie stays at its end.
  run = true;
  const int32_t once = AddButton(avi, 200, 40, 80, 60);
  control.PlayMovie(once);
  player.RunToEnd();
  control.MediaPlayer1Notify();
  EXPECT_EQ(player.mode, TMediaPlayer::mpStopped);
  // Play after the end starts again from the beginning.
  control.PlayMovie(once);
  EXPECT_EQ(player.position, 0);
  EXPECT_EQ(player.mode, TMediaPlayer::mpPlaying);
}

TEST_F(MovieButtons, PlayAfterPauseResumes) {
  const int32_t b = AddButton(avi, 30, 40, 80, 60, false, true);
  control.PlayMovie(b);
  EXPECT_TRUE(player.visible);
  // A place in the middle, to tell resuming from starting over.
  player.position = 400;
  control.MediaPlayer1Click(TMediaPlayer::btPause);
  EXPECT_EQ(player.mode, TMediaPlayer::mpPaused);
  // Emptied so that the log holds just what Play causes: one Resume, with no loading or seeking.
  player.log.clear();
  control.MediaPlayer1Click(TMediaPlayer::btPlay);
  EXPECT_EQ(player.mode, TMediaPlayer::mpPlaying);
  EXPECT_EQ(player.position, 400);
  EXPECT_EQ(player.log, (std::vector<std::string>{"Resume"}));
  // Step and Back move by a frame.
  control.MediaPlayer1Click(TMediaPlayer::btStep);
  // A frame lasts 200 here, so one step leads from 400 to 600 and two steps back lead to 200.
  EXPECT_EQ(player.position, 600);
  control.MediaPlayer1Click(TMediaPlayer::btBack);
  control.MediaPlayer1Click(TMediaPlayer::btBack);
  EXPECT_EQ(player.position, 200);
  // A click on the button itself pauses a playing movie when it has no player row.
  const int32_t quiet = AddButton(avi, 200, 40, 80, 60);
  control.LeftButtonDown(quiet, true);
  EXPECT_EQ(player.mode, TMediaPlayer::mpPlaying);
  control.LeftButtonDown(quiet, true);
  EXPECT_EQ(player.mode, TMediaPlayer::mpPaused);
  control.LeftButtonDown(quiet, true);
  EXPECT_EQ(player.mode, TMediaPlayer::mpPlaying);
}

TEST_F(MovieButtons, ThePlayerSitsUnderTheButtonInsideTheWindow) {
  // The fraction does not reach the screen: the last case below works out with 300.
  const int32_t v = AddVar("XPOS", 300.4L);
  struct Case {
    const char* name;
    int16_t left, width, variable;
    int32_t playerLeft;
  } cases[] = {
      {"centred", 100, 201, 0, 130},
      {"narrow at the left edge", 0, 60, 0, 0},
      {"narrow near the edge", 20, 60, 0, 0},
      {"placed by a variable", 25, 61, static_cast<int16_t>(v), 260},
  };
  // The player's left side is the button's middle less 70, but not below 0. Centred: 100 + 100 -
  // 70 = 130. Near the edge: 20 + 30 - 70 is negative and becomes 0. By variable: 300 + 30 - 70 =
  // 260, with the stored left of 25 ignored. The top is 2 below the button's bottom of 90.
  for (const Case& c : cases) {
    // Buttons are put in directly, without dialog or file, and the list is emptied so that each
    // case is button 0.
    Diagram.Buttons.clear();
    TPlotButtonRec b;
    b.Kind = bkMovie;
    b.Bounds = {c.left, 50, static_cast<int16_t>(c.left + c.width), 90};
    // 0 stands for no variable, and then the stored bounds count.
    b.Variables[0] = c.variable;
    Diagram.Buttons.push_back(b);
    control.PositionMediaPlayerButtons(0);
    EXPECT_EQ(player.left, c.playerLeft) << c.name;
    EXPECT_EQ(player.top, 92) << c.name;
    EXPECT_EQ(player.window, 0) << c.name;
  }
}

TEST_F(MovieButtons, PropertiesChangeOrDeleteTheButton) {
  AddButton(avi, 30, 40, 80, 60);
  const int32_t s = AddButton(wav, 200, 40, 30, 30);
  // Run mode: the dialog does not open.
  int shown = 0;
  // Checks that the dialog opens with the button's own file and size, then swaps the sound for a
  // movie.
  control.Links.showDialog = [&](TDiagAVIDlg& dlg) {
    ++shown;
    EXPECT_TRUE(dlg.DeleteVisible);
    EXPECT_EQ(dlg.AVIFileEdit.Value, wav);
    EXPECT_EQ(dlg.WidthE.Value, "30");
    dlg.AVIFileEdit.Value = mpg;
    dlg.AVIFileEditChange();
    return dlg.OKBtnClick();
  };
  EXPECT_FALSE(control.RightButtonDown(s, false));
  EXPECT_EQ(shown, 0);
  // False although the button changed: the result is true only when the button was deleted, as
  // further down.
  EXPECT_FALSE(control.RightButtonDown(s, true));
  EXPECT_EQ(shown, 1);
  const TPlotButtonRec& changed = Diagram.Buttons[static_cast<size_t>(s)];
  EXPECT_EQ(changed.Target, mpg);
  EXPECT_EQ(changed.FrameWidth, 352);
  EXPECT_FALSE(changed.HasGlyph);
  // The new file's frame size replaced the old 30 in the box before OK.
  EXPECT_EQ(changed.Bounds.Right - changed.Bounds.Left, 352);
  EXPECT_EQ(player.file, mpg);
  control.Links.showDialog = [](TDiagAVIDlg& dlg) { return dlg.DeleteBtnClick(); };
  EXPECT_TRUE(control.RightButtonDown(0, true));
  // The list closes up, so the remaining button moves from index 1 to 0.
  ASSERT_EQ(Diagram.Buttons.size(), 1u);
  EXPECT_EQ(Diagram.Buttons[0].Target, mpg);
  // After a deletion the player is closed and no button is current, even though a movie button
  // remains.
  EXPECT_EQ(player.mode, TMediaPlayer::mpNotReady);
  EXPECT_EQ(control.CurrentButton(0), -1);
}

TEST_F(MovieButtons, ActivationLoadsEachMovieAndShowsItsPlayer) {
  TPlotButtonRec b;
  b.Kind = bkMovie;
  b.Target = avi;
  // Starts 10 outside the window. Activation moves the button in and keeps its width of 80, so the
  // right side goes from 70 to 80.
  b.Bounds = {-10, 5, 70, 65};
  b.Options[moShowPlayer] = 1;
  Diagram.Buttons.push_back(b);
  control.Activate(0);
  EXPECT_EQ(Diagram.Buttons[0].Bounds.Left, 0);
  EXPECT_EQ(Diagram.Buttons[0].Bounds.Right, 80);
  EXPECT_EQ(player.file, avi);
  EXPECT_EQ(player.mode, TMediaPlayer::mpPaused);
  EXPECT_TRUE(player.visible);
  // The mode changes only hide and show the player's row; Reset also closes the file and forgets
  // the current button.
  control.ToEditMode(0);
  EXPECT_FALSE(player.visible);
  control.ToRunMode(0);
  EXPECT_TRUE(player.visible);
  control.Reset();
  EXPECT_FALSE(player.visible);
  EXPECT_EQ(player.mode, TMediaPlayer::mpNotReady);
  EXPECT_EQ(control.CurrentButton(0), -1);
}

TEST(AviHeaderCorpusTest, ReplaysTheFuzzCorpus) {
  // Asking for more than 0 makes an empty corpus fail instead of passing unnoticed.
  EXPECT_GT(ReplayCorpus(testing::CorpusFolder("aviheader"), fuzz::RunAviHeaderFromBytes), 0);
}

// Run once by hand (--gtest_also_run_disabled_tests) to seed the corpus.
TEST(AviHeaderCorpusTest, DISABLED_WriteSeeds) {
  const std::filesystem::path folder = testing::CorpusFolder("aviheader");
  std::filesystem::create_directories(folder);
  auto seed = [&](const std::string& name, uint8_t selector, const std::vector<uint8_t>& bytes) {
    // The first byte of a seed is the selector and the rest is the file's content. The vector is
    // filled with the selector throughout, and the copy then overwrites everything after the first
    // byte.
    std::vector<uint8_t> file(1 + bytes.size(), selector);
    std::copy(bytes.begin(), bytes.end(), file.begin() + 1);
    WriteBytes((folder / name).string(), file);
  };
  std::vector<uint8_t> avi = TinyAvi(8, 6, {0xFF0000});
  seed("avi", 0, avi);
  seed("avi-file", 2, avi);
  // Shortened only now, after both whole AVI seeds have been written from the same bytes.
  avi.resize(0xB4);
  seed("avi-cut", 0, avi);
  seed("mpeg", 1, MpegHead(352, 240));
  seed("mpeg-file", 2, MpegHead(720, 576));
  seed("wav", 2, TinyWav(16));
}

}  // namespace
}  // namespace ombrel::testing

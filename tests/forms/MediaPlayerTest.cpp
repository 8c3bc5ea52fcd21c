// Audio-visual buttons in the Diagram window: the tool with its dialog, the
// faces of movie and sound buttons, and one real playback of a generated AVI
// through the multimedia back end (QT_MEDIA_BACKEND picks it; the test is
// skipped when none can be loaded). Run under a real display
// (QT_QPA_PLATFORM=xcb) the tests leave screenshots in /tmp/shots/media.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <filesystem>

#include "diagram/DiagramRecords.h"
#include "diagram/forms/DiagramForm.h"
#include "diagram/forms/MediaPlayer.h"
#include "diagram/forms/MovieButtonDlg.h"
#include "support/MovieFiles.h"
#include "support/WindowTest.h"

namespace ombrel {
namespace {

using testing::MpegHead;
using testing::TinyAvi;
using testing::TinyWav;
using testing::WriteBytes;

// Drives the Diagram window's movie and sound buttons through real widgets and reads the outcome
// from Diagram.Buttons, the pixels of the faces and the player they share. SetUp writes small
// media files, Open starts the program and brings up the Diagram window, and a test then either
// goes through the tool's dialog or pushes button records itself. The movie frames are solid
// colours, so one pixel from the middle of a face tells which frame it shows. Frames arrive while
// events are processed, so colours are polled with a timeout, not read once.
class MediaPlayerTest : public testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    avi = folder.path() + "/tiny.avi";
    wav = folder.path() + "/ding.wav";
    mpg = folder.path() + "/clip.mpg";
    // Red, green, blue, yellow, cyan: five frames of 200 ms.
    WriteBytes(avi, TinyAvi(40, 30, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF}));
    WriteBytes(wav, TinyWav());
    WriteBytes(mpg, MpegHead(352, 240));
  }
  // Null when the child window is not a TDiagramForm. Callers use the result unchecked, so Open
  // must have run first.
  TDiagramForm* diagram() { return dynamic_cast<TDiagramForm*>(frame()->ChildWindow(cwDiagram)); }
  // Start comes first because diagram() looks the window up in the frame. The events are processed
  // so that the resize has taken effect before a test reads geometry.
  void Open() {
    Start();
    diagram()->BringToFront();
    diagram()->resize(520, 330);
    QApplication::processEvents();
  }
  void Shot(QWidget* w, const char* name) {
    // The offscreen platform has no real display, so no picture is saved there and the calls to
    // Shot cost nothing.
    if (QGuiApplication::platformName() == "offscreen") return;
    std::filesystem::create_directories("/tmp/shots/media");
    w->grab().save(QString("/tmp/shots/media/%1.png").arg(name));
  }
  // The colour in the middle of button `button`'s face.
  QRgb Middle(int32_t button) {
    // A button without a face yields 0, which is black and none of the movies' colours, so a
    // polling test just goes on waiting until the face exists.
    TMovieButton* face = DiagramMovies()->FaceOf(button);
    if (!face) return 0;
    const QImage img = face->grab().toImage();
    // The mask drops the alpha byte, so an opaque red of 0xFFFF0000 compares equal to 0xFF0000.
    return img.pixel(img.width() / 2, img.height() / 2) & 0xFFFFFF;
  }
  std::string avi, wav, mpg;
};

TEST_F(MediaPlayerTest, TheToolsDialogMakesAMovieAndASoundButton) {
  Open();
  diagram()->SetEditMode(true);
  ASSERT_TRUE(diagram()->ToolButtons[12]->isEnabled());
  // The handler is set up before the click because the dialog is already finished when the click
  // returns: the new record is checked right after it.
  testing::WhenShown<TDiagAVIDlgForm>([&](TDiagAVIDlgForm& dlg) {
    EXPECT_FALSE(dlg.DeleteBtn->isVisible());
    EXPECT_TRUE(dlg.SoundCB->isChecked());
    EXPECT_TRUE(dlg.LockAspectCB->isChecked());
    // Naming the movie fills in its own frame size, 40 by 30.
    dlg.AVIFileEdit->setText(QString::fromStdString(avi));
    EXPECT_EQ(dlg.WidthE->text(), "40");
    EXPECT_EQ(dlg.HeightE->text(), "30");
    dlg.WidthE->setText("120");
    // setText does not emit editingFinished, so the signal is sent by hand. With the aspect
    // locked, a width of 120 then gives a height of 120 * 30 / 40 = 90.
    emit dlg.WidthE->editingFinished();
    EXPECT_EQ(dlg.HeightE->text(), "90");
    dlg.ButtonsCB->setChecked(true);
    Shot(&dlg, "dialog");
    dlg.OKBtn->click();
  });
  diagram()->ToolButtons[12]->click();
  ASSERT_EQ(Diagram.Buttons.size(), 1u);
  EXPECT_EQ(Diagram.Buttons[0].Kind, bkMovie);
  // Right is left plus width: 145 less the width of 120 puts the button at 25, and 115 less the
  // height of 90 gives 25 for the top as well.
  EXPECT_EQ(Diagram.Buttons[0].Bounds.Right, 145);
  EXPECT_EQ(Diagram.Buttons[0].Bounds.Bottom, 115);
  testing::WhenShown<TDiagAVIDlgForm>([&](TDiagAVIDlgForm& dlg) {
    dlg.AVIFileEdit->setText(QString::fromStdString(wav));
    // A sound has no picture, so there is no aspect to lock.
    EXPECT_FALSE(dlg.LockAspectCB->isEnabled());
    dlg.LeftE->setText("200");
    dlg.TopE->setText("120");
    // A size of zero is accepted for a sound: the button becomes 25 by 25, which gives the right
    // edge of 200 + 25 = 225 checked below.
    dlg.WidthE->setText("0");
    dlg.HeightE->setText("0");
    dlg.OKBtn->click();
  });
  diagram()->ToolButtons[12]->click();
  ASSERT_EQ(Diagram.Buttons.size(), 2u);
  EXPECT_EQ(Diagram.Buttons[1].FrameWidth, 0);
  EXPECT_EQ(Diagram.Buttons[1].Bounds.Right, 225);
  QApplication::processEvents();
  TMovieButton* sound = DiagramMovies()->FaceOf(1);
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->geometry(), QRect(200, 120, 25, 25));
  // The audio image is drawn on the face.
  const QImage face = sound->grab().toImage();
  // Counts pixels with a grey value below 100. A blank light face would give none, while the drawn
  // image must give more than 20.
  int dark = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) dark += qGray(face.pixel(x, y)) < 100;
  EXPECT_GT(dark, 20);
  (void)QTest::qWaitFor([&] { return DiagramMovies()->GlyphOf(0) != nullptr; }, 3000);
  // The result of the wait above is dropped on purpose: without a back end no frame may come, and
  // the picture only matters for the screenshot.
  diagram()->Area->repaint();
  QApplication::processEvents();
  Shot(diagram(), "edit-mode");
  // A missing file keeps the dialog open.
  testing::WhenShown<TDiagAVIDlgForm>([&](TDiagAVIDlgForm& dlg) {
    dlg.AVIFileEdit->setText(QString::fromStdString(folder.path() + "/absent.avi"));
    dlg.OKBtn->click();
    EXPECT_TRUE(dlg.isVisible());
    // The refused OK left the dialog open, so it has to be cancelled here for the click that
    // opened it to return.
    dlg.CancelBtn->click();
  });
  diagram()->ToolButtons[12]->click();
  EXPECT_EQ(Diagram.Buttons.size(), 2u);
}

TEST_F(MediaPlayerTest, TheRowOfButtonsIsFiveButtonsWide) {
  Open();
  TMediaPlayerControls row(diagram()->Area);
  EXPECT_EQ(row.size(), QSize(141, 20));
  std::vector<TMediaPlayer::TButton> pressed;
  row.clicked = [&](TMediaPlayer::TButton b) { pressed.push_back(b); };
  // The buttons are pressed in the order of their enum values, 0 to 4, so the list below also
  // fixes that order.
  for (int i = 0; i < 5; ++i) row.Button(static_cast<TMediaPlayer::TButton>(i))->click();
  EXPECT_EQ(pressed, (std::vector<TMediaPlayer::TButton>{TMediaPlayer::btPlay, TMediaPlayer::btPause,
                                                         TMediaPlayer::btStop, TMediaPlayer::btStep,
                                                         TMediaPlayer::btBack}));
  // QRect::right() is left + width - 1, so 140 means that the last button ends exactly at the edge
  // of the 141 pixel row.
  EXPECT_EQ(row.Button(TMediaPlayer::btBack)->geometry().right(), 140);
}

TEST_F(MediaPlayerTest, AGeneratedMoviePlaysInItsButton) {
  Open();
  TDiagramMovies& movies = *DiagramMovies();
  if (!movies.Player.Available())
    GTEST_SKIP() << "no multimedia back end could be loaded (QT_MEDIA_BACKEND="
                 << qEnvironmentVariable("QT_MEDIA_BACKEND").toStdString() << ")";
  diagram()->SetEditMode(false);
  TPlotButtonRec b;
  b.Kind = bkMovie;
  b.Target = avi;
  b.Bounds = {60, 40, 220, 160};
  b.FrameWidth = 40;
  b.FrameHeight = 30;
  b.Options = {1, 0, 1, 1};
  Diagram.Buttons.push_back(b);
  // The record was pushed without the dialog, so the controls must be brought in line with
  // Diagram.Buttons before the movie is used.
  diagram()->SyncControls();
  movies.Control.StepMovie(0);
  // The first frame, paused at the start.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Middle(0) == 0xFF0000; }, 5000)) << std::hex << Middle(0);
  EXPECT_EQ(movies.Player.Mode(), TMediaPlayer::mpPaused);
  EXPECT_EQ(movies.Player.Position(), 0);
  ASSERT_NE(movies.GlyphOf(0), nullptr);
  // The button is 160 by 120, so (80, 60) is its middle. That point lies outside a 40 by 30 image,
  // so the glyph must hold the frame scaled up to the button.
  EXPECT_EQ(movies.GlyphOf(0)->toImage().pixel(80, 60) & 0xFFFFFF, 0xFF0000u);
  // Five frames of 200 ms.
  EXPECT_EQ(movies.Player.Length(), 1000);
  // Step and Back move by one frame's duration.
  movies.Control.MediaPlayer1Click(TMediaPlayer::btStep);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Middle(0) == 0x00FF00; }, 5000)) << std::hex << Middle(0);
  EXPECT_EQ(movies.Player.FrameDuration(), 200);
  EXPECT_EQ(movies.Player.Position(), 200);
  movies.Control.MediaPlayer1Click(TMediaPlayer::btBack);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Middle(0) == 0xFF0000; }, 5000)) << std::hex << Middle(0);
  // Played through: the row of buttons under it, the last frame kept at the end.
  movies.Control.PlayMovie(0);
  ASSERT_NE(movies.Player.Controls(), nullptr);
  EXPECT_TRUE(movies.Player.Controls()->isVisible());
  // The row is centred under the button and 2 pixels below it: 60 + (160 - 141) / 2 = 69 in whole
  // pixels, and 160 + 2 = 162.
  EXPECT_EQ(movies.Player.Controls()->geometry(), QRect(69, 162, 141, 20));
  // Either of two neighbouring frames will do, which gives the poll a span of 400 ms to catch
  // instead of 200.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Middle(0) == 0x0000FF || Middle(0) == 0xFFFF00; }, 5000));
  Shot(diagram(), "run-mode");
  EXPECT_TRUE(QTest::qWaitFor([&] { return movies.Player.Mode() == TMediaPlayer::mpStopped; }, 5000));
  EXPECT_EQ(movies.Player.Position(), movies.Player.Length());
  EXPECT_TRUE(QTest::qWaitFor([&] { return Middle(0) == 0x00FFFF; }, 2000)) << std::hex << Middle(0);
  // With the repeat option it plays again from the start at each end, until edit mode.
  Diagram.Buttons[0].Options[moRepeat] = 1;
  movies.Control.PlayMovie(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Middle(0) == 0x00FFFF; }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return Middle(0) == 0xFF0000 || Middle(0) == 0x00FF00; }, 3000)) << std::hex << Middle(0);
  EXPECT_EQ(movies.Player.Mode(), TMediaPlayer::mpPlaying);
  diagram()->SetEditMode(true);
  EXPECT_FALSE(movies.Player.Controls()->isVisible());
  EXPECT_EQ(movies.Player.Mode(), TMediaPlayer::mpStopped);
  // Longer than the whole movie of 1000 ms, so a repeat still pending after the switch to edit
  // mode would show up here.
  QTest::qWait(1300);
  EXPECT_EQ(movies.Player.Mode(), TMediaPlayer::mpStopped);
}

TEST_F(MediaPlayerTest, EveryMovieButtonShowsItsFirstFrame) {
  Open();
  if (!DiagramMovies()->Player.Available()) GTEST_SKIP() << "no multimedia back end could be loaded";
  const std::string second = folder.path() + "/second.avi";
  // Starts with blue and has red second, so a face showing the wrong frame or the other movie's
  // picture is told apart.
  WriteBytes(second, TinyAvi(16, 16, {0x0000FF, 0xFF0000}));
  for (const std::string& file : {avi, second}) {
    TPlotButtonRec b;
    b.Kind = bkMovie;
    b.Target = file;
    // Buttons 100 wide with gaps of 20: the first starts at 20, the second at 20 + 120 = 140. The
    // casts are needed because a size_t sum may not be narrowed inside braces.
    const int16_t left = static_cast<int16_t>(20 + 120 * Diagram.Buttons.size());
    b.Bounds = {left, 30, static_cast<int16_t>(left + 100), 100};
    b.FrameWidth = b.FrameHeight = 16;
    Diagram.Buttons.push_back(b);
  }
  // Activation loads each movie in turn; the player keeps only the last.
  diagram()->FormActivate();
  // Both colours must hold at the same moment, so loading the second movie may not wipe the
  // picture of the first.
  EXPECT_TRUE(QTest::qWaitFor([&] { return Middle(0) == 0xFF0000 && Middle(1) == 0x0000FF; }, 5000))
      << std::hex << Middle(0) << " " << Middle(1);
  EXPECT_EQ(DiagramMovies()->Player.DisplayButton(), 1);
}

}  // namespace
}  // namespace ombrel

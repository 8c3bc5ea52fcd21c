// The media player of the diagram windows (MediaPlayer1): a multimedia player
// whose video frames are drawn inside the audio-visual button that plays,
// its row of five buttons (Play, Pause, Stop, Step, Back), the buttons'
// faces on the diagram, and the glue that gives the engine's rules
// (diagram/MovieButtons.h) their windows.
#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "diagram/MovieButtons.h"

class QAudioOutput;
class QMediaPlayer;
class QToolButton;
class QVideoFrame;
class QVideoSink;

namespace ombrel {

class TDiagramForm;

// The player's row of buttons, 141 x 20 pixels.
class TMediaPlayerControls : public QWidget {
 public:
  explicit TMediaPlayerControls(QWidget* parent);
  std::function<void(TMediaPlayer::TButton)> clicked;
  QToolButton* Button(TMediaPlayer::TButton which) const { return buttons_[which]; }

 private:
  QToolButton* buttons_[5] = {};
};

// The player: mode, position and frames as the engine's interface has them.
// Playing ends keep the position and the frame shown (Stop pauses), so that
// a movie stopped at its end is seen to be there.
class TQtMediaPlayer : public TMediaPlayer {
 public:
  TQtMediaPlayer();
  ~TQtMediaPlayer() override;

  TMode Mode() const override { return mode_; }
  void Open(const std::string& file) override;
  void Close() override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Resume() override;
  void Step() override;
  void Back() override;
  int64_t Position() const override;
  void SetPosition(int64_t ms) override;
  int64_t Length() const override;
  void SetAutoRewind(bool on) override { autoRewind_ = on; }
  void SetSound(bool on) override;
  void SetDisplay(int32_t button, int32_t width, int32_t height) override;
  void PlaceControls(int32_t window, int32_t left, int32_t top) override;
  void ShowControls(bool visible) override;
  bool ControlsVisible() const override;

  // The multimedia back end could be loaded.
  bool Available() const;
  // The button the frames are drawn in, and the last frame (null before one came).
  int32_t DisplayButton() const { return display_; }
  const QImage& Frame() const { return frame_; }
  // One frame's duration in ms: from the frames' own times, else 40.
  int64_t FrameDuration() const;
  TMediaPlayerControls* Controls() const { return controls_; }

  // Called after each notification: a frame shown while not playing, the end.
  std::function<void()> notify;
  // A new frame for the display button.
  std::function<void(int32_t button)> frameShown;
  // The diagram surface of window n, where the row of buttons goes.
  std::function<QWidget*(int32_t window)> surfaceOf;

 private:
  void Ensure() const;
  void FrameArrived(const QVideoFrame& frame);
  void StatusChanged(int status);
  void Apply();
  QMediaPlayer* player_ = nullptr;
  QVideoSink* sink_ = nullptr;
  QAudioOutput* audio_ = nullptr;
  QPointer<TMediaPlayerControls> controls_;
  TMode mode_ = mpNotReady;
  bool loaded_ = false, atEnd_ = false, autoRewind_ = true, controlsShown_ = false;
  int64_t wanted_ = 0;  // the position asked for before the file was loaded
  int64_t frameUs_ = 0;
  int32_t display_ = -1;
  QImage frame_;
};

// The face of an audio-visual button on a diagram: the playing movie, its
// kept frame (glyph), or the audio image of a sound file.
class TMovieButton : public QWidget {
 public:
  TMovieButton(TDiagramForm& form, int32_t button, QWidget* parent);
  int32_t Index() const { return button_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TDiagramForm& form_;
  int32_t button_;
  bool dragging_ = false;
  QPoint last_;
};

// The audio image of sound files (image 28 of the main window's list).
void DrawSoundGlyph(QPainter& painter, const QRect& r);

// The player and the rules for all diagram windows; made with the main window.
class TDiagramMovies {
 public:
  TDiagramMovies();
  TQtMediaPlayer Player;
  TMovieControl Control{Player};

  // Makes the faces of window `form`'s audio-visual buttons anew.
  void Sync(TDiagramForm& form);
  // The faces follow their records (painting moves them by their variables);
  // the surface's right and bottom grow to hold the player's row.
  void Follow(TDiagramForm& form, int32_t& right, int32_t& bottom);
  void UpdateGlyph(int32_t button);
  // The model reset: the player closed and hidden, the kept frames dropped.
  void Reset();
  const QPixmap* GlyphOf(int32_t button) const;
  TMovieButton* FaceOf(int32_t button) const;

 private:
  // The first frame of a button the player has not shown yet, read by a
  // player of its own, so that every movie button shows its picture.
  void LoadFirstFrame(int32_t button);
  void Deleted(int32_t button);
  std::map<int32_t, std::vector<QPointer<TMovieButton>>> faces_;  // by window
  std::map<int32_t, QPixmap> glyphs_;                             // by button
  std::set<std::pair<int32_t, std::string>> firstFrameAsked_;
  QObject loaders_;  // the first-frame players, which end with it
};

// The one set of the program; null before the main Diagram window exists.
TDiagramMovies* DiagramMovies();
void InstallDiagramMovies(std::unique_ptr<TDiagramMovies> movies);

}  // namespace ombrel

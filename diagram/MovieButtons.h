// Audio-visual buttons of diagram windows (buttons of kind bkMovie): the
// "Audio-Visual File properties" dialog (TDiagAVIDlg) engine side, the one
// media player that shows their movies inside the button and plays their
// sounds, and the rules that add such buttons, load a movie's first frame,
// play, repeat, and place the player's row of buttons under the button.
//
// The player is an interface: the Diagram window gives the real one, tests a
// fake. Positions and lengths are milliseconds.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "diagram/DiagramRecords.h"
#include "platform/PlatformServices.h"
#include "plots/DialogEdit.h"

namespace ombrel {

// The player's row of buttons: Play, Pause, Stop, Step and Back.
constexpr int32_t kMediaPlayerWidth = 141;
constexpr int32_t kMediaPlayerHeight = 20;
// The frame size a movie file is taken to have until its own is read.
constexpr int16_t kDefaultFrameWidth = 352;
constexpr int16_t kDefaultFrameHeight = 240;
// The side of a button given no size.
constexpr int16_t kDefaultMovieSide = 25;

enum TMovieOption : size_t { moSound = 0, moRepeat = 1, moKeepAspect = 2, moShowPlayer = 3 };

class TMediaPlayer {
 public:
  enum TMode { mpNotReady, mpStopped, mpPlaying, mpPaused, mpOpen };
  enum TButton { btPlay, btPause, btStop, btStep, btBack };
  virtual ~TMediaPlayer() = default;

  virtual TMode Mode() const = 0;
  // Opens `file`: stopped at position 0, or not ready when it cannot be opened.
  virtual void Open(const std::string& file) = 0;
  virtual void Close() = 0;
  // Plays from the position; at the end with auto-rewind, from the start.
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Playing ends; the position and the frame shown stay.
  virtual void Stop() = 0;
  virtual void Resume() = 0;
  // One frame's duration forward or back, the player paused there.
  virtual void Step() = 0;
  virtual void Back() = 0;
  virtual int64_t Position() const = 0;
  virtual void SetPosition(int64_t ms) = 0;
  virtual int64_t Length() const = 0;
  virtual void SetAutoRewind(bool on) = 0;
  virtual void SetSound(bool on) = 0;
  // The movie is drawn inside button `button` of Diagram.Buttons, in the
  // rectangle (0, 0, width, height) of the button.
  virtual void SetDisplay(int32_t button, int32_t width, int32_t height) = 0;
  // The row of buttons: on window `window` at (left, top), shown or hidden.
  virtual void PlaceControls(int32_t window, int32_t left, int32_t top) = 0;
  virtual void ShowControls(bool visible) = 0;
  virtual bool ControlsVisible() const = 0;
};

// What the rules need of the windows; empty members do nothing.
struct TMovieWindowLinks {
  // The button takes the picture under it as its face (UpdateMovieGlyph).
  std::function<void(int32_t button)> updateGlyph;
  // The window repaints (its controls follow the records).
  std::function<void(int32_t window)> repaint;
  // The dialog is shown modally; it returns its modal result.
  std::function<TModalResult(class TDiagAVIDlg&)> showDialog;
  // Button `button` left Diagram.Buttons (the later ones moved down by one).
  std::function<void(int32_t button)> buttonDeleted;
  // The window is in run mode (a repeating movie plays again only then).
  std::function<bool(int32_t window)> runMode;
};

// The dialog is open (FormCreate to FormDestroy).
extern bool DiagAVIDialogOpen;

class TDiagAVIDlg {
 public:
  // Exchanged with the caller.
  int32_t Button = -1;  // the button's index in Diagram.Buttons; -1 for a new one
  int32_t Tag = -1;
  std::string FileName;
  std::array<uint8_t, 4> Options{1, 0, 1, 0};  // by TMovieOption
  int16_t Left = 25, Top = 25, Width = 0, Height = 0;
  int16_t FrameWidth = 0, FrameHeight = 0;
  std::array<int16_t, 4> Variables{};  // left, top, width, height; 0 none
  int32_t ScreenWidth = 1920, ScreenHeight = 1080;

  std::string Caption = "Audio-Visual File properties";
  int32_t HelpContext = 443;
  std::string Focus;  // the edit a refusal focused
  TDialogEdit AVIFileEdit{"AVIFileEdit", &Focus};
  TDialogEdit LeftE{"LeftE", &Focus}, TopE{"TopE", &Focus}, WidthE{"WidthE", &Focus}, HeightE{"HeightE", &Focus};
  bool SoundCB = true, AutoRepeatCB = false, LockAspectCB = true, ButtonsCB = false;
  bool LockAspectEnabled = true;
  bool DeleteVisible = true;
  TModalResult ModalResult = mrNone;
  static constexpr const char* kBrowseTitle = "Select audio-visual file";
  static constexpr const char* kBrowseFilter =
      "audio-visual files (.avi)|*.avi|motion picture files (.mpg)|*.mpg|sound files (*.wav)|*.wav|all files (*.*)|*.*";

  void FormCreate();
  void FormDestroy();
  void FormActivate();
  // `chosen` empty: the browse dialog was cancelled.
  void BrowseExtClick(const std::string& chosen);
  void AVIFileEditChange();
  void WidthEExit();
  void HeightEExit();
  void LockAspectCBExit();
  // The frame size of `file` into FrameWidth and FrameHeight (352 x 240 when
  // the file has no video stream); "Lock aspect ratio" is enabled only when
  // the size was read.
  bool ReadAviFrameSize(const std::string& file);
  // mrOK, or mrNone with the dialog left open.
  TModalResult OKBtnClick();
  TModalResult DeleteBtnClick() { return ModalResult = mrYes; }

 private:
  bool ReadEntry(TDialogEdit& edit, int32_t limit, int16_t& variable, int16_t& value);
  void KeepRatio(TDialogEdit& from, TDialogEdit& to, int16_t fromFrame, int16_t toFrame, int16_t fallback);
};

// A sound file (no frame size) shows the audio image as its face.
inline bool ShowsSoundGlyph(const TPlotButtonRec& b) { return b.FrameWidth <= 0 || b.FrameHeight <= 0; }

// The audio-visual buttons and the one player of all diagram windows.
class TMovieControl {
 public:
  explicit TMovieControl(TMediaPlayer& player) : player_(player) {}
  TMediaPlayer& Player() { return player_; }
  TMovieWindowLinks Links;

  // The window's current audio-visual button (an index of Diagram.Buttons), -1 none.
  int32_t CurrentButton(int32_t window) const;
  void SetCurrentButton(int32_t window, int32_t button);

  // The tool: the dialog for a new button; on OK the button; its index or -1.
  int32_t MovieButtonClick(int32_t window);
  // Loads the button's movie and shows its first frame, paused at 0.
  void StepMovie(int32_t button);
  void PlayMovie(int32_t button);
  void PositionMediaPlayerButtons(int32_t button);
  // After each notification of the player.
  void MediaPlayer1Notify();
  // A press of one of the player's buttons.
  void MediaPlayer1Click(TMediaPlayer::TButton which);

  // The button's own presses: the left one in run mode plays or pauses; the
  // right one (edit mode) opens the dialog; true when the button was deleted.
  void LeftButtonDown(int32_t button, bool runMode);
  bool RightButtonDown(int32_t button, bool editMode);
  // Mode switches of a window.
  void ToEditMode(int32_t window);
  void ToRunMode(int32_t window);
  // Activation of a window: each of its audio-visual buttons shows its first frame.
  void Activate(int32_t window);
  // The model reset: the player stopped, closed and hidden.
  void Reset();

 private:
  bool Valid(int32_t button) const;
  void Display(int32_t button);
  TMediaPlayer& player_;
  std::vector<int32_t> current_;  // by window number
  int32_t open_ = -1;             // the button whose movie the player holds
};

}  // namespace ombrel

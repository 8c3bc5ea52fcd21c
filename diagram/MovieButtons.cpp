/*
 * Audio-visual buttons are made, edited, loaded and played here through one shared player. The
 * dialog half turns typed entries into a file, options, bounds and variable numbers; the control
 * half copies these into records in Diagram.Buttons and drives the player from them. Buttons are
 * addressed by index, so `current_` (one per window) and `open_` (whose movie the player holds)
 * must be kept in step with that list. Opening a movie sets `open_`, then the display, and only
 * then starts or pauses it. Player notifications come back through MediaPlayer1Notify, which
 * handles the end of a movie and repeating.
 */
#include "diagram/MovieButtons.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "core/CharTables.h"
#include "core/ErrorState.h"
#include "core/ProgramState.h"
#include "core/ProgramUnits.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "core/VariableIndex.h"
#include "diagram/AviHeader.h"
#include "diagram/DiagramDraw.h"
#include "diagram/DiagramObjectEdit.h"
#include "diagram/HotAreaDialog.h"

namespace ombrel {

bool DiagAVIDialogOpen = false;

namespace {

std::string UpperExtension(const std::string& file) { return UpperCase(std::filesystem::path(file).extension().string()); }

// Succeeds only if the whole trimmed text is one integer: "12" passes, while "12.5" stops at the
// point and fails, as do "+5", an empty text and a number too big for 32 bits.
bool ReadWholeNumber(const std::string& text, int32_t& value) {
  const std::string t = Trim(text);
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  return !t.empty() && ec == std::errc() && end == t.data() + t.size();
}

// Variable numbers are 1-based, so 0 (no variable) and a number past the end of Main's list both
// give nullptr. Callers use that as the sign to fall back on the plain number.
TVariableRec* MainVariable(int32_t v) {
  TProgramUnitRec* main = MainProgramUnit();
  if (!main || v < 1 || v > main->VariableCount()) return nullptr;
  return &main->Var(v);
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundToInt(Extended v) { return static_cast<int32_t>(std::lround(static_cast<double>(v))); }

// Keeps a right or bottom edge from wrapping to a negative number when stored in 16 bits: 32000 +
// 1000 becomes 32767.
int16_t Clamp16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767)); }

// The movie as the player opens it: found on the search path, else as written.
std::string MovieFilePath(const std::string& target) {
  if (target.empty() || !FileExistsOnPath(target)) return target;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(target, ec);
  // The error-code form of absolute() reports failure through `ec`, and the name is then used as
  // written.
  return ec ? target : full.string();
}

}  // namespace

// ---- the dialog ----

void TDiagAVIDlg::FormCreate() { DiagAVIDialogOpen = true; }
void TDiagAVIDlg::FormDestroy() { DiagAVIDialogOpen = false; }

// The caller's fields must be filled in before this runs, since the boxes are loaded from them
// here. Only an existing button (index 0 or more) offers Delete.
void TDiagAVIDlg::FormActivate() {
  DeleteVisible = Button >= 0;
  AVIFileEdit.Value = FileName;
  SoundCB = Options[moSound] != 0;
  AutoRepeatCB = Options[moRepeat] != 0;
  LockAspectCB = Options[moKeepAspect] != 0;
  ButtonsCB = Options[moShowPlayer] != 0;
  LockAspectEnabled = true;
  // Numbers that no longer name a variable of Main are dropped, so the box shows the stored
  // coordinate instead.
  for (int16_t& v : Variables)
    if (!MainVariable(v)) v = 0;
  // A bound variable is shown by name, so that pressing OK on an unchanged box reads the same
  // binding back.
  auto show = [](TDialogEdit& edit, int16_t variable, int16_t value) {
    const TVariableRec* var = MainVariable(variable);
    edit.Value = var ? var->Name : std::to_string(value);
  };
  show(LeftE, Variables[0], Left);
  show(TopE, Variables[1], Top);
  // Width and height always open as numbers, and their bindings are cleared to match. A variable
  // name typed into either box binds it again in OKBtnClick.
  Variables[2] = Variables[3] = 0;
  WidthE.Value = Width > 0 ? std::to_string(Width) : "0";
  HeightE.Value = Height > 0 ? std::to_string(Height) : "0";
  ModalResult = mrNone;
}

void TDiagAVIDlg::BrowseExtClick(const std::string& chosen) {
  if (chosen.empty()) return;
  // The folder joins the search folders before the edit changes, because AVIFileEditChange looks
  // the file up at once.
  AddSearchFolder(std::filesystem::path(chosen).parent_path().string());
  AVIFileEdit.Value = chosen;
  AVIFileEditChange();
}

// A missing file returns before anything is touched. For a file that exists, the default size and
// the disabled lock are set first, so they are what remains if reading the size fails.
bool TDiagAVIDlg::ReadAviFrameSize(const std::string& file) {
  if (file.empty() || !FileExistsOnPath(file)) return false;
  FrameWidth = kDefaultFrameWidth;
  FrameHeight = kDefaultFrameHeight;
  LockAspectEnabled = false;
  int32_t w = 0, h = 0;
  if (!ReadMovieFrameSize(file, w, h)) return false;
  FrameWidth = static_cast<int16_t>(w);
  FrameHeight = static_cast<int16_t>(h);
  LockAspectEnabled = true;
  return true;
}

void TDiagAVIDlg::AVIFileEditChange() {
  const std::string file = Trim(AVIFileEdit.Value);
  if (file.empty() || !FileExistsOnPath(file)) return;
  // For other extensions the boxes get the default size first, and a size that can be read then
  // replaces it. An .AVI whose size cannot be read leaves the boxes as they were.
  if (UpperExtension(file) != ".AVI") {
    WidthE.Value = std::to_string(kDefaultFrameWidth);
    HeightE.Value = std::to_string(kDefaultFrameHeight);
  }
  if (ReadAviFrameSize(file)) {
    WidthE.Value = std::to_string(FrameWidth);
    HeightE.Value = std::to_string(FrameHeight);
  }
}

// Scales one side to match the other by the frame's proportions. With a 352 x 240 frame, a width
// of 176 gives 240 * 176 / 352 = 120. An entry that is not a whole number, such as a variable's
// name, only beeps and leaves the other box alone.
void TDiagAVIDlg::KeepRatio(TDialogEdit& from, TDialogEdit& to, int16_t fromFrame, int16_t toFrame, int16_t fallback) {
  int32_t value = 0;
  if (!ReadWholeNumber(from.Value, value)) {
    Platform().Beep();
    return;
  }
  // A frame side not known yet (a sound file) is taken as the default movie's.
  const int32_t side = fromFrame < 1 ? fallback : fromFrame;
  to.Value = std::to_string(RoundToInt(static_cast<Extended>(toFrame) * value / side));
}

void TDiagAVIDlg::WidthEExit() {
  if (LockAspectCB) KeepRatio(WidthE, HeightE, FrameWidth, FrameHeight, kDefaultFrameWidth);
}

// The height's frame side may be 0 too: it is taken as the default's, where a
// division by it would fail.
void TDiagAVIDlg::HeightEExit() {
  if (LockAspectCB) KeepRatio(HeightE, WidthE, FrameHeight, FrameWidth, kDefaultFrameHeight);
}

void TDiagAVIDlg::LockAspectCBExit() { KeepRatio(WidthE, HeightE, FrameWidth, FrameHeight, kDefaultFrameWidth); }

// A number or the name of a variable of Main, as the hot areas' entries are read.
bool TDiagAVIDlg::ReadEntry(TDialogEdit& edit, int32_t limit, int16_t& variable, int16_t& value) {
  // The current coordinate goes in with the text, since ReadPositionEntry gives it to a variable
  // it has to create.
  int32_t read = value;
  bool refused = false;
  ReadPositionEntry(edit.Value, limit, variable, refused, read);
  // Values above 32767 are refused here because the narrowing below could not hold them.
  if (refused || read > 32767) {
    ModalResult = mrNone;
    edit.SetFocus();
    Platform().Beep();
    return false;
  }
  value = static_cast<int16_t>(read);
  return true;
}

// Checks the file first, then the four entries. On refusal the result stays mrNone with the
// offending box focused, though fields accepted before that point keep their new values.
TModalResult TDiagAVIDlg::OKBtnClick() {
  const std::string file = Trim(AVIFileEdit.Value);
  if (file.empty() || !FileExistsOnPath(file)) {
    ModalResult = mrNone;
    AVIFileEdit.SetFocus();
    Platform().Beep();
    return ModalResult;
  }
  FileName = file.substr(0, 255);
  Options = {static_cast<uint8_t>(SoundCB), static_cast<uint8_t>(AutoRepeatCB), static_cast<uint8_t>(LockAspectCB),
             static_cast<uint8_t>(ButtonsCB)};
  // The || chain stops at the first refused entry, so the focus stays on that box and there is a
  // single beep.
  if (!ReadEntry(LeftE, ScreenWidth - 10, Variables[0], Left) || !ReadEntry(TopE, ScreenHeight - 10, Variables[1], Top) ||
      !ReadEntry(WidthE, ScreenWidth, Variables[2], Width) || !ReadEntry(HeightE, ScreenHeight, Variables[3], Height))
    return ModalResult;
  if (Width < 1) Width = kDefaultMovieSide;
  if (Height < 1) Height = kDefaultMovieSide;
  // A zero frame size is how a sound file is marked: ShowsSoundGlyph tests for it, so any other
  // file must leave here with both sides at least 1.
  if (UpperExtension(FileName) == ".WAV") {
    FrameWidth = FrameHeight = 0;
  } else if (FrameWidth < 1 || FrameHeight < 1) {
    FrameWidth = kDefaultFrameWidth;
    FrameHeight = kDefaultFrameHeight;
  }
  return ModalResult = mrOK;
}

// ---- the buttons and the player ----

bool TMovieControl::Valid(int32_t button) const {
  return button >= 0 && button < static_cast<int32_t>(Diagram.Buttons.size()) &&
         Diagram.Buttons[static_cast<size_t>(button)].Kind == bkMovie;
}

// A remembered index may have gone stale, so it counts only if it still names a movie button lying
// on this same window; otherwise the answer is -1.
int32_t TMovieControl::CurrentButton(int32_t window) const {
  if (window < 0 || window >= static_cast<int32_t>(current_.size())) return -1;
  const int32_t b = current_[static_cast<size_t>(window)];
  return Valid(b) && Diagram.Buttons[static_cast<size_t>(b)].Window == window ? b : -1;
}

void TMovieControl::SetCurrentButton(int32_t window, int32_t button) {
  if (window < 0) return;
  // Windows skipped over by the growth get -1, meaning no current button.
  if (window >= static_cast<int32_t>(current_.size())) current_.resize(static_cast<size_t>(window) + 1, -1);
  current_[static_cast<size_t>(window)] = button;
}

void TMovieControl::Display(int32_t button) {
  const TShortRect& r = Diagram.Buttons[static_cast<size_t>(button)].Bounds;
  player_.SetDisplay(button, r.Right - r.Left, r.Bottom - r.Top);
}

int32_t TMovieControl::MovieButtonClick(int32_t window) {
  TDiagAVIDlg dlg;
  dlg.FormCreate();
  dlg.FormActivate();
  // With no dialog linked, the press counts as a cancel and nothing is added.
  const TModalResult result = Links.showDialog ? Links.showDialog(dlg) : mrCancel;
  dlg.FormDestroy();
  if (result != mrOK) return -1;
  TPlotButtonRec b;
  b.Kind = bkMovie;
  b.Window = window;
  b.Visible = true;
  b.Options = dlg.Options;
  b.FrameWidth = dlg.FrameWidth;
  b.FrameHeight = dlg.FrameHeight;
  b.Tag = dlg.Tag;
  b.Target = dlg.FileName;
  b.Bounds = {dlg.Left, dlg.Top, Clamp16(dlg.Left + dlg.Width), Clamp16(dlg.Top + dlg.Height)};
  b.Variables = dlg.Variables;
  b.HasGlyph = ShowsSoundGlyph(b);
  b.Dragging = 0;
  Diagram.Buttons.push_back(b);
  // The record must already be in the list, because StepMovie and PositionMediaPlayerButtons look
  // it up by this index.
  const int32_t index = static_cast<int32_t>(Diagram.Buttons.size()) - 1;
  player_.SetAutoRewind(true);
  StepMovie(index);
  PositionMediaPlayerButtons(index);
  player_.ShowControls(b.Options[moShowPlayer] != 0);
  ModelSaved = false;
  UnselectWindow(window);
  if (Links.repaint) Links.repaint(window);
  return index;
}

// Opens the file afresh even if this button's movie is already loaded, so a changed Target takes
// effect.
void TMovieControl::StepMovie(int32_t button) {
  if (!Valid(button)) return;
  const TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(button)];
  SetCurrentButton(b.Window, button);
  const TMediaPlayer::TMode mode = player_.Mode();
  if (mode == TMediaPlayer::mpOpen || mode == TMediaPlayer::mpPaused || mode == TMediaPlayer::mpStopped ||
      mode == TMediaPlayer::mpPlaying)
    player_.Close();
  player_.Open(MovieFilePath(b.Target));
  open_ = button;
  Display(button);
  // The first frame stays shown: the start, paused.
  player_.SetPosition(0);
  player_.Pause();
  // The face is refreshed last, once the player is paused on the first frame.
  if (Links.updateGlyph) Links.updateGlyph(button);
}

// Continues a paused movie and starts a stopped one. If this button's movie is already playing,
// `ready` is false, so it is closed, reopened and played from the start.
void TMovieControl::PlayMovie(int32_t button) {
  if (!Valid(button)) return;
  const TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(button)];
  SetCurrentButton(b.Window, button);
  if (b.Options[moShowPlayer]) {
    player_.ShowControls(true);
    PositionMediaPlayerButtons(button);
  } else {
    player_.ShowControls(false);
  }
  const TMediaPlayer::TMode mode = player_.Mode();
  // The player holds one file: another button's movie is closed first.
  const bool ready = mode == TMediaPlayer::mpOpen || mode == TMediaPlayer::mpPaused || mode == TMediaPlayer::mpStopped;
  if (!ready || open_ != button) {
    if (mode != TMediaPlayer::mpNotReady) player_.Close();
    player_.Open(MovieFilePath(b.Target));
    open_ = button;
  }
  Display(button);
  // The mode is asked for again, because reopening above may have changed it. A movie left paused
  // at 0 by StepMovie starts through Resume.
  if (player_.Mode() == TMediaPlayer::mpPaused) player_.Resume();
  else player_.Play();
  player_.SetSound(b.Options[moSound] != 0);
}

void TMovieControl::PositionMediaPlayerButtons(int32_t button) {
  if (!Valid(button)) return;
  const TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(button)];
  int32_t x = b.Bounds.Left;
  if (const TVariableRec* var = MainVariable(b.Variables[0])) x = RoundToInt(var->Value);
  const int32_t width = b.Bounds.Right - b.Bounds.Left;
  // Centres the row under the button: at x = 100 and width 341 it starts at 100 + (341 - 141) / 2
  // = 200. A 25-wide button at x = 0 would give -58, which is raised to 0.
  const int32_t left = std::max(0, x + (width - kMediaPlayerWidth) / 2);
  player_.PlaceControls(b.Window, left, b.Bounds.Bottom + 2);
}

void TMovieControl::MediaPlayer1Notify() {
  if (!Valid(open_)) return;
  const int32_t button = open_;
  if (Links.updateGlyph) Links.updateGlyph(button);
  const int64_t length = player_.Length();
  // Taken before Stop and reused for the repeat test below. A length of 0 never counts as the end,
  // which would otherwise make it repeat at once.
  const bool atEnd = length > 0 && player_.Position() >= length;
  if (atEnd && player_.Mode() == TMediaPlayer::mpPlaying) player_.Stop();
  const TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(button)];
  // With no runMode link, every window counts as running.
  const bool running = !Links.runMode || Links.runMode(b.Window);
  if (b.Options[moRepeat] && running && atEnd && player_.Mode() == TMediaPlayer::mpStopped) PlayMovie(button);
}

void TMovieControl::MediaPlayer1Click(TMediaPlayer::TButton which) {
  switch (which) {
    // With no movie open, `open_` is -1 and PlayMovie returns without doing anything.
    case TMediaPlayer::btPlay: PlayMovie(open_); break;
    case TMediaPlayer::btPause:
      // The player's own Pause button pauses, and a second press goes on.
      if (player_.Mode() == TMediaPlayer::mpPlaying) player_.Pause();
      else if (player_.Mode() == TMediaPlayer::mpPaused) player_.Resume();
      break;
    case TMediaPlayer::btStop: player_.Stop(); break;
    case TMediaPlayer::btStep: player_.Step(); break;
    case TMediaPlayer::btBack: player_.Back(); break;
  }
}

void TMovieControl::LeftButtonDown(int32_t button, bool runMode) {
  if (!Valid(button)) return;
  const TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(button)];
  if (!runMode) {
    if (player_.Mode() == TMediaPlayer::mpPlaying) player_.Stop();
    if (Links.updateGlyph) Links.updateGlyph(button);
    return;
  }
  // The player may hold another button's movie, so this one is loaded before its mode is consulted
  // below.
  if (CurrentButton(b.Window) != button || open_ != button) {
    player_.Stop();
    player_.ShowControls(false);
    player_.Close();
    player_.Open(MovieFilePath(b.Target));
    open_ = button;
    Display(button);
    SetCurrentButton(b.Window, button);
  }
  // When the player's row is shown, the press only brings it up; playing is then left to the row's
  // own buttons.
  if (b.Options[moShowPlayer]) {
    PositionMediaPlayerButtons(button);
    player_.ShowControls(true);
  } else if (player_.Mode() == TMediaPlayer::mpPlaying) {
    player_.Pause();
    if (Links.updateGlyph) Links.updateGlyph(button);
  } else {
    PlayMovie(button);
  }
}

// Selects the button and stops any playing even outside edit mode; only edit mode goes on to the
// dialog, where mrOK rewrites the record and mrYes deletes it.
bool TMovieControl::RightButtonDown(int32_t button, bool editMode) {
  if (!Valid(button)) return false;
  const int32_t window = Diagram.Buttons[static_cast<size_t>(button)].Window;
  UnselectWindow(window);
  SetCurrentButton(window, button);
  if (player_.Mode() == TMediaPlayer::mpPlaying) player_.Stop();
  if (!editMode) return false;
  TDiagAVIDlg dlg;
  {
    const TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(button)];
    dlg.Button = button;
    dlg.Tag = b.Tag;
    dlg.FileName = b.Target;
    dlg.Options = b.Options;
    dlg.Left = b.Bounds.Left;
    dlg.Top = b.Bounds.Top;
    dlg.Width = static_cast<int16_t>(b.Bounds.Right - b.Bounds.Left);
    dlg.Height = static_cast<int16_t>(b.Bounds.Bottom - b.Bounds.Top);
    dlg.FrameWidth = b.FrameWidth;
    dlg.FrameHeight = b.FrameHeight;
    dlg.Variables = b.Variables;
  }
  dlg.FormCreate();
  dlg.FormActivate();
  const TModalResult result = Links.showDialog ? Links.showDialog(dlg) : mrCancel;
  dlg.FormDestroy();
  bool deleted = false;
  if (result == mrOK) {
    TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(button)];
    b.Target = dlg.FileName;
    b.Options = dlg.Options;
    b.FrameWidth = dlg.FrameWidth;
    b.FrameHeight = dlg.FrameHeight;
    b.HasGlyph = ShowsSoundGlyph(b);
    b.Bounds = {dlg.Left, dlg.Top, Clamp16(dlg.Left + dlg.Width), Clamp16(dlg.Top + dlg.Height)};
    b.Variables = dlg.Variables;
    StepMovie(button);
    PositionMediaPlayerButtons(button);
    ModelSaved = false;
  } else if (result == mrYes) {
    // The selection is cleared while the index still names this button; after the erase, the next
    // button slides into that index.
    SetCurrentButton(window, -1);
    player_.Close();
    open_ = -1;
    Diagram.Buttons.erase(Diagram.Buttons.begin() + button);
    // Indexes above the erased one move down: after button 3 goes, a stored 5 becomes 4, while -1
    // and lower indexes stay.
    for (int32_t& c : current_)
      if (c > button) --c;
    if (Links.buttonDeleted) Links.buttonDeleted(button);
    ModelSaved = false;
    deleted = true;
  }
  if (Links.repaint) Links.repaint(window);
  return deleted;
}

void TMovieControl::ToEditMode(int32_t window) {
  player_.ShowControls(false);
  if (player_.Mode() == TMediaPlayer::mpPlaying) {
    player_.Stop();
    // The glyph is refreshed after Stop, so the face shows the frame where playing ended.
    if (const int32_t b = CurrentButton(window); b >= 0 && Links.updateGlyph) Links.updateGlyph(b);
  }
}

void TMovieControl::ToRunMode(int32_t window) {
  const int32_t b = CurrentButton(window);
  if (b < 0 || !Diagram.Buttons[static_cast<size_t>(b)].Options[moShowPlayer]) return;
  PositionMediaPlayerButtons(b);
  player_.ShowControls(true);
}

// Each visible movie button is opened in turn to capture its first frame, so the last one ends up
// current and still loaded in the player.
void TMovieControl::Activate(int32_t window) {
  SetCurrentButton(window, -1);
  for (int32_t i = 0; i < static_cast<int32_t>(Diagram.Buttons.size()); ++i) {
    TPlotButtonRec& b = Diagram.Buttons[static_cast<size_t>(i)];
    if (b.Kind != bkMovie || b.Window != window || !b.Visible) continue;
    // Right must be worked out before Left is zeroed, or the width is lost: -10..40 becomes 0..50.
    if (b.Bounds.Left < 0) b.Bounds.Right = Clamp16(b.Bounds.Right - b.Bounds.Left), b.Bounds.Left = 0;
    if (b.Bounds.Top < 0) b.Bounds.Bottom = Clamp16(b.Bounds.Bottom - b.Bounds.Top), b.Bounds.Top = 0;
    StepMovie(i);
    if (b.Options[moShowPlayer]) {
      PositionMediaPlayerButtons(i);
      player_.ShowControls(true);
    }
  }
}

// Forgets all button indexes too, since they would mean nothing against a new list of buttons.
void TMovieControl::Reset() {
  if (player_.Mode() == TMediaPlayer::mpPlaying) player_.Stop();
  player_.Close();
  player_.ShowControls(false);
  current_.clear();
  open_ = -1;
}

}  // namespace ombrel

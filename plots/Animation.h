// Plot animation: the frames of a plot's curves, texts and drawn objects
// shown one after another in the Plot window, once or in a loop, or written
// frame by frame to picture files. Playing runs on a timer that the window
// drives (no nested event loop), so the user's commands run between frames;
// every command but the panel's ends a running animation first, so that no
// command sees, saves or removes the items it hid.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plots/PlotRecords.h"

namespace ombrel {

constexpr size_t kMaxAnimationFrames = 200;

struct TAnimationEntry {
  enum TKind : uint8_t { PlotRec, PlotObject, PlotText };
  TKind Kind = PlotRec;
  size_t Index = 0;  // in the plot's curves, drawn objects or text items
};
struct TAnimationFrame {
  int32_t Frame = 0;
  std::vector<TAnimationEntry> Items;
};

// The distinct absolute frame numbers of the plot's items in increasing
// order (the smallest 200), each with the items it shows: those of its own
// frame, those shown from an earlier frame on (negative) and those always
// shown (0). Curves first, then drawn objects, then text items.
std::vector<TAnimationFrame> BuildAnimationFrames(const TPlotRec& plot);
// The wait between frames in milliseconds for an animation speed (1 slow .. 100 fast).
int32_t AnimationWait(int32_t speed);
// The file of frame `position` (from 1) when saving to `fileName`: its last
// four characters give way to "_", the position and `extension`.
std::string AnimationFrameFile(const std::string& fileName, const std::string& extension, int32_t position);

// The plot's picture written to a file: mode 1 a bitmap, 2 a JPEG of
// `quality`, 3 the picture form; false when it was not written. The Plot
// window's pictures fill it; unset, nothing can be saved.
extern std::function<bool(int32_t mode, const std::string& fileName, int32_t quality)> PlotCopyToClip;

class TPlotAnimation {
 public:
  enum TButton { bNone, bStart, bPause, bStop };

  bool AnimationRunning = false;
  bool AnimationStopRequest = false;
  bool PauseDown = false;
  TButton ButtonDown = bNone;  // of the start, pause and stop group
  bool LoopDown = false;

  // Draws the plot (DisplayPlot); asks to be called back by Tick after `ms`;
  // invalidates the window; shows or hides the panel. Unset, nothing happens.
  std::function<void()> displayPlot;
  std::function<void(int32_t ms)> schedule;
  std::function<void()> invalidate;

  // Plays in the window (saveFrames clear) or writes one file per frame and
  // returns (saveFrames set), on the Plot window's current plot.
  void Animate(bool saveFrames, const std::string& extension, const std::string& fileName);
  // The timer: the next frame when its wait is over, the end after the last pass.
  void Tick();
  void StartAnimationBClick() { Animate(false, "", ""); }
  // Down: each tick starts the wait again; released: the start button shows down.
  void PauseAnimationBClick(bool down);
  // Ends the run: the frames left in this pass are drawn without waiting.
  void StopAnimationBClick();
  void LoopBClick();
  // The panel's close: ends the run, no animation for the plot, panel hidden.
  void AnimateXClick();
  // Escape in the Plot window.
  void EscapePressed() {
    AnimationStopRequest = true;
    Tick();
  }
  // Ends a running animation at once, every item shown again (before any other command acts).
  void EndRun();
  // The frame shown now (position in the table, from 0); -1 when not running.
  int32_t FramePosition() const { return AnimationRunning ? position_ : -1; }
  const std::vector<TAnimationFrame>& Frames() const { return frames_; }

 private:
  TPlotRec* LivePlot() const;
  void ShowFrame(size_t position);
  void Finish();
  std::vector<TAnimationFrame> frames_;
  TPlotRec* plot_ = nullptr;
  int32_t position_ = 0;
  uint32_t waitStart_ = 0;
  int32_t wait_ = 0;
};

// The program's one animation (of the Plot window's current plot).
TPlotAnimation& PlotAnimation();
// Installs the ending of a running animation before every command and the
// plot information dialog's Save (a picture, or an animation frame by frame).
void InstallPlotAnimationLinks();

}  // namespace ombrel

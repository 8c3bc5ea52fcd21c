/*
 * Animates a plot by hiding and showing its own items, without copying them. Animate builds a
 * table of frames, shows the first and asks for a timer call; Tick moves on when the wait is over,
 * and Finish puts the items back in view. Saving uses the same table but writes its files in one
 * pass before Animate returns. The plot pointer is kept between ticks, so LivePlot has to confirm
 * it before each use.
 */
#include "plots/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "core/ProgramState.h"
#include "core/WindowLinks.h"
#include "platform/PlatformServices.h"
#include "plots/PlotPainter.h"
#include "plots/PlotWindow.h"
#include "tables/TabInfoDialog.h"

namespace ombrel {

std::function<bool(int32_t mode, const std::string& fileName, int32_t quality)> PlotCopyToClip;

namespace {

// With e = -3 the item shows in frames 3, 4, 5 and on but not in 2; with e = 3 in frame 3 alone.
bool InFrame(int32_t e, int32_t f) { return std::abs(e) == f || e == 0 || (e < 0 && -e < f); }

}  // namespace

std::vector<TAnimationFrame> BuildAnimationFrames(const TPlotRec& plot) {
  // The set sorts the numbers and drops repeats. Items numbered 0, -1 and 2 give frames 0, 1 and
  // 2, which show one, two and three items.
  std::set<int32_t> numbers;
  for (const auto& c : plot.Curves) numbers.insert(std::abs(c->AnimationFrame));
  for (const auto& o : plot.DrawObjects) numbers.insert(std::abs(o->AnimationFrame));
  for (const auto& t : plot.TextItems) numbers.insert(std::abs(t->AnimationFrame));
  std::vector<TAnimationFrame> frames;
  for (int32_t f : numbers) {
    // Numbers come in increasing order, so the highest are cut, and an item whose own number is
    // cut stays hidden for the whole run.
    if (frames.size() >= kMaxAnimationFrames) break;
    TAnimationFrame frame;
    frame.Frame = f;
    for (size_t i = 0; i < plot.Curves.size(); ++i)
      if (InFrame(plot.Curves[i]->AnimationFrame, f)) frame.Items.push_back({TAnimationEntry::PlotRec, i});
    for (size_t i = 0; i < plot.DrawObjects.size(); ++i)
      if (InFrame(plot.DrawObjects[i]->AnimationFrame, f)) frame.Items.push_back({TAnimationEntry::PlotObject, i});
    for (size_t i = 0; i < plot.TextItems.size(); ++i)
      if (InFrame(plot.TextItems[i]->AnimationFrame, f)) frame.Items.push_back({TAnimationEntry::PlotText, i});
    frames.push_back(std::move(frame));
  }
  return frames;
}

int32_t AnimationWait(int32_t speed) {
  // The wait falls with the logarithm: speed 1 gives 5000 ms, 10 gives 2510 and 100 gives 20. Zero
  // or less has no logarithm, so -9 is used and gives 27410 ms.
  const double log = speed > 0 ? std::log10(static_cast<double>(speed)) : -9.0;
  return static_cast<int32_t>(std::lround((5 - 2.49 * log) * 1000));
}

std::string AnimationFrameFile(const std::string& fileName, const std::string& extension, int32_t position) {
  // run.bmp at position 3 becomes run_3.bmp; a name under four characters leaves an empty stem.
  const std::string stem = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
  return stem + "_" + std::to_string(position) + extension;
}

TPlotAnimation& PlotAnimation() {
  static TPlotAnimation animation;
  return animation;
}

TPlotRec* TPlotAnimation::LivePlot() const {
  // A plot deleted while the run waited is not touched again.
  for (const auto& p : PlotList)
    if (p.get() == plot_) return plot_;
  return nullptr;
}

void TPlotAnimation::ShowFrame(size_t position) {
  TPlotRec* plot = LivePlot();
  if (!plot || position >= frames_.size()) return;
  for (auto& c : plot->Curves) {
    // The sign marks visibility and the magnitude keeps the style, so hiding twice does no harm.
    // Curves numbered 0 are hidden here too and return through the frame's list.
    c->LineStyle = static_cast<int16_t>(-std::abs(c->LineStyle));
    c->Symbol = static_cast<int16_t>(-std::abs(c->Symbol));
  }
  for (auto& o : plot->DrawObjects)
    if (o->AnimationFrame != 0) o->AnimationHidden = 1;
  for (auto& t : plot->TextItems)
    if (t->AnimationFrame != 0) t->AnimationValue = -1;
  for (const TAnimationEntry& e : frames_[position].Items) {
    switch (e.Kind) {
      case TAnimationEntry::PlotRec:
        if (e.Index < plot->Curves.size()) {
          TCurveRec& c = *plot->Curves[e.Index];
          c.LineStyle = static_cast<int16_t>(std::abs(c.LineStyle));
          c.Symbol = static_cast<int16_t>(std::abs(c.Symbol));
        }
        break;
      case TAnimationEntry::PlotObject:
        if (e.Index < plot->DrawObjects.size()) plot->DrawObjects[e.Index]->AnimationHidden = 0;
        break;
      case TAnimationEntry::PlotText:
        if (e.Index < plot->TextItems.size()) plot->TextItems[e.Index]->AnimationValue = 0;
        break;
    }
  }
}

void TPlotAnimation::Animate(bool saveFrames, const std::string& extension, const std::string& fileName) {
  // A run in progress is ended first, because its hidden items must be back in view before the new
  // run starts.
  if (AnimationRunning) EndRun();
  AnimationStopRequest = false;
  TPlotWindow& window = PlotWindow();
  plot_ = window.Current();
  frames_ = plot_ ? BuildAnimationFrames(*plot_) : std::vector<TAnimationFrame>{};
  AnimationRunning = true;
  PlotOutput.AnimationRunning = true;
  position_ = 0;
  if (frames_.empty()) return Finish();
  if (saveFrames) {
    // One pass without waiting, which Escape cannot stop; a frame not written ends it.
    const int32_t mode = extension == ".jpg" ? 2 : extension == ".bmp" ? 1 : 3;
    for (size_t i = 0; i < frames_.size(); ++i) {
      position_ = static_cast<int32_t>(i);
      ShowFrame(i);
      const std::string file = AnimationFrameFile(fileName, extension, static_cast<int32_t>(i + 1));
      if (!PlotCopyToClip || !PlotCopyToClip(mode, file, 99)) break;
    }
    return Finish();
  }
  ButtonDown = bStart;
  wait_ = AnimationWait(window.Settings.AnimationSpeed);
  ShowFrame(0);
  if (displayPlot) displayPlot();
  waitStart_ = Platform().TickCount();
  if (schedule) schedule(wait_);
}

void TPlotAnimation::Tick() {
  if (!AnimationRunning) return;
  // Tested before the pause, so Escape also ends a paused run. Below, each path that keeps the run
  // alive must call schedule again.
  if (AnimationStopRequest || !LivePlot()) return Finish();
  const uint32_t now = Platform().TickCount();
  if (PauseDown) {
    waitStart_ = now;
    if (schedule) schedule(wait_);
    return;
  }
  // A call that comes early only waits out the rest: 2000 ms into a wait of 2510 asks for another
  // 510.
  const int32_t elapsed = static_cast<int32_t>(ElapsedTicks(waitStart_, now));
  if (elapsed < wait_) {
    if (schedule) schedule(wait_ - elapsed);
    return;
  }
  ++position_;
  if (position_ >= static_cast<int32_t>(frames_.size())) {
    // Loop mode starts another pass; play-once mode ends.
    if (PlotWindow().Settings.AnimationMode == 1) return Finish();
    position_ = 0;
  }
  ShowFrame(static_cast<size_t>(position_));
  if (displayPlot) displayPlot();
  waitStart_ = now;
  if (schedule) schedule(wait_);
}

void TPlotAnimation::PauseAnimationBClick(bool down) {
  PauseDown = down;
  if (down) {
    ButtonDown = bPause;
  } else {
    ButtonDown = bStart;
    waitStart_ = Platform().TickCount();
  }
}

void TPlotAnimation::StopAnimationBClick() {
  if (!AnimationRunning) {
    ButtonDown = bStop;
    return;
  }
  // The rest of this pass without waiting; no new pass.
  for (size_t i = static_cast<size_t>(position_) + 1; i < frames_.size() && LivePlot(); ++i) {
    position_ = static_cast<int32_t>(i);
    ShowFrame(i);
    if (displayPlot) displayPlot();
  }
  Finish();
}

void TPlotAnimation::LoopBClick() {
  uint8_t& mode = PlotWindow().Settings.AnimationMode;
  // From 0 as well as from 2 a click selects 1, play once. Tick reads the mode at the end of a
  // pass, so a change during play counts from then.
  mode = mode == 1 ? 2 : 1;
  LoopDown = mode == 2;
}

void TPlotAnimation::AnimateXClick() {
  TPlotWindow& window = PlotWindow();
  if (AnimationRunning) Finish();
  window.Settings.AnimationMode = 0;
  window.AnimatePanelShown = false;
  ModelSaved = false;
  if (window.changed) window.changed();
}

void TPlotAnimation::EndRun() {
  // The guard keeps Finish from setting the stop button and invalidating the window when nothing
  // runs.
  if (AnimationRunning) Finish();
}

void TPlotAnimation::Finish() {
  AnimationStopRequest = false;
  // Items are restored while plot_ is still set, since LivePlot needs it; a deleted plot skips
  // this, but the flags below are still reset.
  if (TPlotRec* plot = LivePlot()) {
    for (auto& c : plot->Curves) {
      c->LineStyle = static_cast<int16_t>(std::abs(c->LineStyle));
      c->Symbol = static_cast<int16_t>(std::abs(c->Symbol));
    }
    for (auto& o : plot->DrawObjects) o->AnimationHidden = 0;
    for (auto& t : plot->TextItems) t->AnimationValue = 0;
  }
  frames_.clear();
  plot_ = nullptr;
  PauseDown = false;
  AnimationRunning = false;
  PlotOutput.AnimationRunning = false;
  ButtonDown = bStop;
  if (invalidate) invalidate();
}

void InstallPlotAnimationLinks() {
  EndPlotAnimationHook = [] { PlotAnimation().EndRun(); };
  TabInfoLinks.savePicture = [](const std::string& path, const std::string& extension, bool animated) {
    if (animated) {
      PlotAnimation().Animate(true, extension, path);
      return true;
    }
    // Any other extension, also one in capitals, takes mode 3.
    const int32_t mode = extension == ".jpg" ? 2 : extension == ".bmp" ? 1 : 3;
    return PlotCopyToClip && PlotCopyToClip(mode, path, 99);
  };
}

}  // namespace ombrel

// A media player that plays nothing: it keeps its mode, position and the
// places it was told, and logs its commands. A movie lasts one second and a
// frame 200 ms; the end of a movie comes when a test calls RunToEnd.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "diagram/MovieButtons.h"

namespace ombrel::testing {

class FakeMediaPlayer : public TMediaPlayer {
 public:
  TMode Mode() const override { return mode; }
  void Open(const std::string& f) override {
    log.push_back("Open " + f);
    file = f;
    position = 0;
    mode = std::filesystem::exists(f) ? mpStopped : mpNotReady;
  }
  void Close() override {
    log.push_back("Close");
    mode = mpNotReady;
  }
  void Play() override {
    log.push_back("Play");
    if (mode == mpNotReady) return;
    if (autoRewind && position >= length) position = 0;
    mode = mpPlaying;
  }
  void Pause() override {
    log.push_back("Pause");
    if (mode != mpNotReady) mode = mpPaused;
  }
  void Stop() override {
    log.push_back("Stop");
    if (mode != mpNotReady) mode = mpStopped;
  }
  void Resume() override {
    log.push_back("Resume");
    if (mode != mpNotReady) mode = mpPlaying;
  }
  void Step() override {
    position = std::min(length, position + frame);
    if (mode != mpNotReady) mode = mpPaused;
  }
  void Back() override {
    position = std::max<int64_t>(0, position - frame);
    if (mode != mpNotReady) mode = mpPaused;
  }
  int64_t Position() const override { return position; }
  void SetPosition(int64_t ms) override { position = std::clamp<int64_t>(ms, 0, length); }
  int64_t Length() const override { return mode == mpNotReady ? 0 : length; }
  void SetAutoRewind(bool on) override { autoRewind = on; }
  void SetSound(bool on) override { sound = on; }
  void SetDisplay(int32_t b, int32_t w, int32_t h) override {
    button = b;
    displayWidth = w;
    displayHeight = h;
  }
  void PlaceControls(int32_t w, int32_t l, int32_t t) override {
    window = w;
    left = l;
    top = t;
  }
  void ShowControls(bool v) override { visible = v; }
  bool ControlsVisible() const override { return visible; }

  // The movie played to its end: the player stops there.
  void RunToEnd() {
    position = length;
    mode = mpStopped;
  }

  TMode mode = mpNotReady;
  std::string file;
  int64_t position = 0, length = 1000, frame = 200;
  bool autoRewind = false, sound = false, visible = false;
  int32_t button = -1, displayWidth = 0, displayHeight = 0;
  int32_t window = -1, left = 0, top = 0;
  std::vector<std::string> log;
};

}  // namespace ombrel::testing

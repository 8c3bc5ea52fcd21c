// The engine side of the "Compiling line " window: a small window on top that
// shows the line being compiled and has an Abort button. The window implements
// TCompileProgressView and registers itself; with none registered nothing is
// drawn, and an abort can still come through AbortRequested.
#pragma once

#include <cstdint>

namespace ombrel {

// What the window was sent since it was last asked.
enum class TCompileInput {
  None,
  AbortClick,  // a left button press inside the Abort button
  KeyPress,    // any key but Shift
  ShiftKey,
};

class TCompileProgressView {
 public:
  virtual ~TCompileProgressView() = default;
  // Borderless, on top, centred on the screen, line label "0".
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void ShowLineNumber(int32_t number) = 0;
  // Takes one pending keyboard or mouse message of the window from the queue.
  virtual TCompileInput TakeInput() = 0;
};

// The window registers itself when it is made; nullptr unregisters it.
void RegisterCompileProgressView(TCompileProgressView* view);

class TCompiling {
 public:
  // Shows the window with line 0 (none in a program started hidden).
  void Show();
  // Hides it; the shown flag is cleared.
  void FormHide();
  // Called for every statement with the line counter: shows the number and
  // processes pending messages, at most every kUpdateInterval ms (the first
  // call after Show always). An abort (the button, a key but Shift, or
  // AbortRequested set by anyone) becomes error 58 and leaves the current
  // unit without a last equation.
  void Update(int32_t number);
  bool Shown() const { return shown_; }
  static constexpr uint32_t kUpdateInterval = 50;
  // The tick of the last Update.
  uint32_t LastProgressTime = 0;

 private:
  bool shown_ = false;
  bool updated_ = false;
};

extern TCompiling Compiling;

}  // namespace ombrel

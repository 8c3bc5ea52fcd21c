// The Macro window's engine side: the File command that opens or closes it and
// switches recording, its placement and layout, Play, and the saving of its
// lines as a macro file. The form (shell/macros/forms) shows the memo.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// The macro file shown in the Macro window (255).
extern std::string MacroWindowFileName;

// What the File command asks of the form.
struct TMacroWindowFormLinks {
  // Frees any Macro window and makes a new one docked at the bottom of the
  // frame, with `caption` and the memo holding `lines`, shown in front.
  void (*create)(const std::string& caption, const std::vector<std::string>& lines) = nullptr;
  // Closes the Macro window; its closing offers to save a changed text.
  void (*close)() = nullptr;
};
extern TMacroWindowFormLinks MacroWindowFormLinks;

// The caption: message 538 with the file name cut to 120 characters.
std::string MacroWindowCaption(const std::string& fileName);
// The lines a macro file holds (none when it does not exist or cannot be read).
std::vector<std::string> ReadMacroFileLines(const std::string& path);
// Writes the lines with CR LF ends, in place of the old file only once the new
// one is whole; false after an I/O failure, which is reported.
bool SaveMacroLines(const std::string& path, const std::vector<std::string>& lines);

// The controls' places for a client area of `width` x `height` pixels.
struct TMacroWindowLayout {
  int32_t playLeft = 0, playTop = 0, helpLeft = 0, helpTop = 0, memoWidth = 0, memoHeight = 0;
};
constexpr int32_t kMacroButtonWidth = 61;
constexpr int32_t kMacroButtonHeight = 25;
TMacroWindowLayout MacroWindowLayout(int32_t width, int32_t height);

// The Macro window docked along the bottom of the frame's client area, and
// the Equations window's new height when it reaches below its top (-1: kept).
struct TMacroDock {
  int32_t left = 0, top = 0, width = 0, clientHeight = 86;
  int32_t equationsHeight = -1;
};
// `frameHeight` is the window's height with its frame for the client height 86.
TMacroDock DockMacroWindow(int32_t clientWidth, int32_t clientHeight, int32_t frameHeight, int32_t equationsTop,
                           int32_t equationsHeight);

// Play: the memo's text runs with recording suspended.
void PlayMacroWindow();
// The window is about to close: a changed text is offered for saving once.
// False keeps it open (its save failed).
bool MacroWindowMayClose(bool modified, const std::vector<std::string>& lines);
// The window is gone: recording is off.
void MacroWindowClosed();

}  // namespace ombrel

// What the model file carries for records that have no engine owner of their
// own yet: the child windows' places, the uncertainty settings block, the
// colour dialog's custom colours. Each
// window refreshes its record before a save; a model read headless writes
// back what it read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// The file's version text and the version it stands for.
inline constexpr const char* kModelVersionText = "6.927";

// One child window's stored record (19 bytes in the file).
struct TStoredWindowRec {
  int16_t Left = 20, Top = 20, Right = 40, Bottom = 40;
  uint8_t Shown = 0;
  int16_t WordA = 0;      // kind 4: first run; kind 7: drawing offset x
  int16_t WordB = 0;      // kind 4: last run; kind 7: drawing offset y
  int16_t StackPosition = 0;
  int16_t Reserved = 0;
  int16_t Flags = 0;      // kind 4: Solve Table choices; kind 9: selected plot tab
  bool Held = false;      // read from a file or refreshed by its window
};

// Window kinds 1 to 9 (index 0 unused) and the kind in front (negative:
// maximised; 12 the Report window).
extern std::array<TStoredWindowRec, 10> StoredWindows;
extern int16_t StoredActiveWindow;
// The window kinds a read shows again, in the order they are shown: the
// last one ends in front (the stored stack positions, largest first).
std::vector<int32_t> StoredWindowShowOrder();
// Puts each stored window back in its place, then shows the windows stored
// open in the stored order (the Plot window on its stored tab).
void RestoreStoredWindows();
// The Solve Table dialog's choices as the windows section carries them.
constexpr int16_t kUpdateGuessValues = 1;
constexpr int16_t kStopIfError = 2;
constexpr int16_t kUseDiagramInput = 4;

// The uncertainty-propagation settings block, stored whole.
constexpr size_t kUncertaintyBlockSize = 607;
extern std::array<uint8_t, kUncertaintyBlockSize> UncertaintySettingsBlock;

// The colour dialog's custom colours ("ColorA=000000" ...); not model state.
extern std::vector<std::string> CustomColorEntries;
void ResetCustomColors();

// The default printer prints landscape (set by the printing services, and
// by the reader from a file's header).
extern bool PrinterIsLandscape;

// The lines of the equations whose units check was off when the file was
// written, as its "{$NC$" directive listed them; the compile switches their
// check off again, and a save before any compile lists them again.
extern std::vector<int32_t> NoUnitCheckLines;

// The state above as a new model has it (not the custom colours), and the
// diagram's records.
void ResetModelFileState();

}  // namespace ombrel

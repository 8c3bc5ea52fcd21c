// What the window macro commands (SHOW, PRINTSETUP, COPY) need of windows
// the engine does not hold: the Plot window and the system's printers. A link not set acts as a window that does not exist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

struct TMacroWindowLinks {
  int32_t (*plotCount)() = nullptr;
  // The caption of plot tab `index` (from 0).
  std::string (*plotCaption)(int32_t index) = nullptr;
  // Makes plot `index` (-1: the one shown) the shown plot and brings the Plot
  // window to the front.
  void (*showPlot)(int32_t index) = nullptr;
  // Makes plot `index` the shown plot and copies it to the clipboard.
  void (*copyPlot)(int32_t index) = nullptr;
  // The system's printer list, and the choice of one (-1: the default printer).
  std::vector<std::string> (*printers)() = nullptr;
  void (*selectPrinter)(int32_t index) = nullptr;
  void (*setLandscape)(bool landscape) = nullptr;
  void (*setCopies)(int32_t copies) = nullptr;
};
extern TMacroWindowLinks MacroWindowLinks;

}  // namespace ombrel

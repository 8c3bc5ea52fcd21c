// The program's command line: a model or ".EMF" macro file as the first
// parameter, "/HIDE" as the first, "/NOSPLASH" as the second of two, "/MULT"
// anywhere, and "/" with a number from 1 to 10 choosing the model of a
// distributable program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ombrel {

// The parameters after the program's name, as given.
using TParameters = std::vector<std::string>;

struct TStartupSwitches {
  bool BatchMode = false;        // the first parameter is a macro file
  bool HiddenStart = false;      // "/HIDE" first
  bool ShowSplash = true;        // false for "/NOSPLASH" as the second of two
  std::string MacroFileName;     // (255)
  std::string FirstParameter;    // (255)
};

// A switch is "/" and a word with no further "/": on Linux "/home/a/b.txt" is a
// file, not a switch.
bool IsSwitchParameter(const std::string& param);

TStartupSwitches ReadStartupSwitches(const TParameters& params);
// "/MULT" in any parameter, any case: the copy is neither numbered nor asked about.
bool HasMultSwitch(const TParameters& params);
// The configuration number of a distributable program, 1..10; 1 without one.
int16_t ReadConfigSwitch(const TParameters& params);

}  // namespace ombrel

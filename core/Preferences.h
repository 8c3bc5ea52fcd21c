// The preference settings: the working copy that commands and directives change
// and the stored copy that the preferences file keeps.
#pragma once

#include <cstdint>

namespace ombrel {

struct TPreferencesRec {
  // "Display warning messages": warnings raised by equations are shown.
  bool DisplayWarnings = true;
  // Stored offset 3. "Display uniform case for variable names": later
  // occurrences of a variable take the spelling of its first use.
  bool UniformVariableCase = false;
};

extern TPreferencesRec Preferences;
extern TPreferencesRec DefaultPreferences;

}  // namespace ombrel

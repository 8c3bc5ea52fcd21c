// The preference settings: the working copy that commands and directives change
// and the stored copy that the preferences file keeps.
#pragma once

#include <cstdint>

namespace ombrel {

struct TPreferencesRec {
  // "Display warning messages": warnings raised by equations are shown.
  bool DisplayWarnings = true;
};

extern TPreferencesRec Preferences;
extern TPreferencesRec DefaultPreferences;

}  // namespace ombrel

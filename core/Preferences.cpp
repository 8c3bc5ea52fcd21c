#include "core/Preferences.h"

namespace ombrel {

TPreferencesRec Preferences;
TPreferencesRec DefaultPreferences;

}  // namespace ombrel
